/*
 * Builds the options dialog from tables of pages, panels and controls, and ties the controls to
 * settings keys. FormCreate makes the widgets once; FormShow then reloads them at each showing. A
 * user's change is mostly written at once through FJournal: StoreOptions makes the changes final,
 * reject rolls them back, and done runs FormClose once per showing. FLoading is raised while code
 * fills the controls, so that their change signals write nothing. The per-highlighter pages share
 * one chooser row, and Styles.Section with FChoice decides whose values they read and write.
 */
#include "ui/forms/OptionsForm.h"

#include "platform/ProfileFiles.h"
#include "platform/SurfaceScript.h"
#include "platform/qt/QtSurface.h"
#include "settings/ColorHelpers.h"
#include "settings/HighlighterSettings.h"
#include "settings/OptionControls.h"
#include "settings/Settings.h"
#include "textbuf/MemIni.h"
#include "textbuf/unitCharsetMap.h"
#include "ui/LanguageFiles.h"
#include "ui/SyntaxChoice.h"
#include "ui/forms/OptionsFormHost.h"
#include "ui/forms/VisualStyles.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QValidator>
#include <QVBoxLayout>
#include <QWhatsThis>

#include <algorithm>
#include <cmath>
#include <stdexcept>

using zelvo::OptionControl;
using zelvo::OptionKind;
using zelvo::OptionWrite;

namespace {

QString Q(std::u16string_view s)
{
    // The length is passed along because a view need not end in a null character.
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

// The face a font box shows for a configured name: the one the editor paints it with, so a
// configured "Consolas" shows as the free face standing in for it, as in the editor.
QFont PaintedFace(const QString& family)
{
    // No name, no lookup: an empty family goes to QFont as it is.
    if (family.isEmpty())
        return QFont(family);
    zelvo::FontSpec request;
    request.family = family.toStdU16String();
    return QFont(Q(zelvo::FontFaceOf(request, zelvo::QtSurfaceFactory())));
}

// The characters a filtered box takes, typed or pasted: the others are dropped.
class FilterValidator final : public QValidator {
public:
    FilterValidator(zelvo::OptionFilter filter, QObject* parent) : QValidator(parent), FFilter(filter) {}
    State validate(QString& input, int& pos) const override
    {
        // The text is rewritten in place and the answer is Acceptable whatever was typed, so a
        // refused character vanishes without blocking the edit. The cursor moves back by one for
        // each character dropped before it: where the filter refuses letters, "1a2" with the
        // cursor at 2 becomes "12" with the cursor at 1.
        QString kept;
        int before = pos;
        for (int i = 0; i < input.size(); ++i) {
            if (zelvo::OptionFilterAccepts(FFilter, input[i].unicode()))
                kept += input[i];
            else if (i < pos)
                --before;
        }
        input = kept;
        pos = std::max(0, before);
        return Acceptable;
    }

private:
    zelvo::OptionFilter FFilter;
};

// A result entry: the text before the match, the match in bold (blue when not selected), the rest.
class FindDelegate final : public QStyledItemDelegate {
public:
    // Keeps a reference to the search box, not its text, so each paint marks the match for what is
    // typed at that moment. The box has to outlive the painting of the list.
    FindDelegate(const QLineEdit& search, QObject* parent) : QStyledItemDelegate(parent), FSearch(search) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Seven pixels more than the font's height. The baseline in paint shares them out above
        // and below the text.
        size.setHeight(QFontMetrics(option.font).height() + 7);
        return size;
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = option.palette;
        painter->save();
        painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
        const QString text = index.data().toString();
        const std::u16string entry = text.toStdU16String();
        const std::u16string search = FSearch.text().toStdU16String();
        // The offset counts UTF-16 units. QString counts the same way, so it can cut the QString
        // below without conversion.
        const std::size_t at = zelvo::OptionSearchIndex::MatchAt(entry, search);
        const QColor normal =
            selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text);
        QFont plain = option.font;
        QFont bold = plain;
        bold.setBold(true);
        int x = option.rect.left() + 2;
        // Centres ascent and descent in the row. With an ascent of 12, a descent of 4 and a row of
        // 23 the baseline lies (23 + 12 - 4) / 2 = 15 below the top, which leaves 3 pixels above
        // the text and 4 below it.
        const int baseline =
            option.rect.top() +
            (option.rect.height() + QFontMetrics(plain).ascent() - QFontMetrics(plain).descent()) / 2;
        // Each part moves x on by its width in its own font. The three parts must therefore be
        // drawn from left to right, and the bold one measured as bold.
        auto draw = [&](const QString& part, const QFont& font, const QColor& color) {
            painter->setFont(font);
            painter->setPen(color);
            painter->drawText(x, baseline, part);
            x += QFontMetrics(font).horizontalAdvance(part);
        };
        // An entry without a match is drawn plain. Its offset must not reach the cuts below, where
        // it would be taken for a position.
        if (at == std::u16string_view::npos) {
            draw(text, plain, normal);
        } else {
            const auto n = static_cast<qsizetype>(search.size());
            const auto a = static_cast<qsizetype>(at);
            draw(text.left(a), plain, normal);
            // Blue would be hard to read on the selection's background, so a selected row keeps
            // its own text colour and shows the match by weight alone.
            draw(text.mid(a, n), bold, selected ? normal : QColor(0, 0, 255));
            draw(text.mid(a + n), plain, normal);
        }
        painter->restore();
    }

private:
    const QLineEdit& FSearch;
};

// The tree's rows: as high as the text "Tq" plus 8 pixels at 96 dpi.
class TreeRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Zero leaves the height to the base class. FormShow sets the real value, since it depends on
    // the tree's font and the monitor's dpi, and then lays the tree out again.
    int height = 0;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (height > 0)
            size.setHeight(height);
        return size;
    }
};

// Runs parallel to kFieldNames. FormCreate takes the menu captions by the same index, so entry i
// goes with the key 035 + i; a new field must keep all three in step.
constexpr const char* kFieldTexts[] = {"$(FileName)",  "$(FilePath)", "$(FileDir)", "$(PageNumber)",
                                       "$(TotalPage)", "$(CurrDate)", "$(CurrTime)"};
// The object names of the menu's actions, in the order of kFieldTexts.
constexpr std::u16string_view kFieldNames[] = {u"mpFileName",  u"mpFilePath", u"mpFileDir", u"mpPageNumber",
                                               u"mpTotalPage", u"mpDate",     u"mpTime"};

// The page boxes of the header and footer, in the order of TPageOption after poNone.
constexpr const char* kPageBoxes[] = {"txtPageHLeft", "txtPageHCenter", "txtPageHRight",
                                      "txtPageFLeft", "txtPageFCenter", "txtPageFRight"};
// Runs parallel to kPageBoxes: button i stands for the option poHLeft + i, and PageOptionClick
// turns that option back into box i.
constexpr const char* kPageButtons[] = {"btnPageHLeft", "btnPageHCenter", "btnPageHRight",
                                        "btnPageFLeft", "btnPageFCenter", "btnPageFRight"};

// The width of the column that holds the individual boxes of the per-highlighter pages.
constexpr int kIndividualColumn = 80;

bool IsKind(const OptionControl& row, std::initializer_list<OptionKind> kinds)
{
    for (OptionKind k : kinds)
        if (row.kind == k)
            return true;
    return false;
}

} // namespace

// ---- TCollapsiblePanel

TCollapsiblePanel::TCollapsiblePanel(const QString& name, const QString& caption, QWidget* parent)
    : QWidget(parent)
{
    // The header and body names are made from this one. FPanels is keyed by it, and
    // FillFunctionList and GotoFoundOption find the panel through it.
    setObjectName(name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FHeader = new QToolButton(this);
    FHeader->setObjectName(name + QStringLiteral("Header"));
    // The property is what the style sheet of ApplyStyleColours selects headers by; the body
    // carries the same property with another value.
    FHeader->setProperty("panelPart", QStringLiteral("header"));
    FHeader->setText(caption);
    FHeader->setCheckable(true);
    // Checked means expanded. This is set before toggled is connected at the end, so SetExpanded
    // does not run during construction and the arrow has to be set by hand below.
    FHeader->setChecked(true);
    FHeader->setArrowType(Qt::DownArrow);
    FHeader->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FHeader->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    FHeader->setFocusPolicy(Qt::StrongFocus);
    FHeader->setAutoRaise(false);
    QFont bold = FHeader->font();
    bold.setBold(true);
    FHeader->setFont(bold);
    layout->addWidget(FHeader);
    FBody = new QWidget(this);
    FBody->setObjectName(name + QStringLiteral("Body"));
    FBody->setProperty("panelPart", QStringLiteral("body"));
    layout->addWidget(FBody);
    connect(FHeader, &QToolButton::toggled, this, &TCollapsiblePanel::SetExpanded);
}

QString TCollapsiblePanel::Caption() const
{
    return FHeader->text();
}

// The header's check state is the one record of whether the panel is open; no second flag has to
// be kept equal to it.
bool TCollapsiblePanel::Expanded() const
{
    return FHeader->isChecked();
}

void TCollapsiblePanel::SetExpanded(bool expanded)
{
    // Called from code and also by the header's own toggled signal. Setting the check state from
    // code emits toggled and enters this method a second time, but that inner call finds the state
    // unchanged, so the signal does not repeat and the recursion ends there.
    FHeader->setChecked(expanded);
    FHeader->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    FBody->setVisible(expanded);
}

// ---- TOptionColorBox

TOptionColorBox::TOptionColorBox(QWidget* parent) : QPushButton(parent)
{
    setMinimumSize(64, 24);
}

// Stores and repaints without any signal, so loading a colour cannot be taken for a user's choice.
// The write hangs on the click in ConnectControl.
void TOptionColorBox::SetColor(TColor color)
{
    FColor = color;
    update();
}

void TOptionColorBox::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    const QRect swatch = rect().adjusted(6, 6, -6, -6);
    // clNone is no paintable colour: the button's face shows through inside the frame.
    if (FColor != clNone)
        painter.fillRect(swatch, zelvo::ToQColor(FColor));
    painter.setPen(palette().color(QPalette::WindowText));
    // A one-pixel pen draws the right and bottom lines just outside the given rectangle, so it is
    // made one smaller to stay on the swatch's edge.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}

// ---- TOptionHintWindow

TOptionHintWindow::TOptionHintWindow(QWidget* parent) : QLabel(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FHintWnd"));
    setWordWrap(true);
    setMargin(4);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAutoFillBackground(true);
    QPalette colors = palette();
    colors.setColor(QPalette::Window, colors.color(QPalette::ToolTipBase));
    colors.setColor(QPalette::WindowText, colors.color(QPalette::ToolTipText));
    setPalette(colors);
    // Only ShowAt starts this timer and CheckPointer stops it. The window has to watch the pointer
    // itself, as the pointer can leave without the window getting an event.
    TimerHelpHints = new QTimer(this);
    TimerHelpHints->setInterval(1000);
    connect(TimerHelpHints, &QTimer::timeout, this, &TOptionHintWindow::CheckPointer);
}

void TOptionHintWindow::ShowAt(const QString& text, const QPoint& pointer, int maxWidth)
{
    setText(text);
    // The width of the text on one line, with margin and frame on both sides and two spare pixels
    // that keep rounding from wrapping the last word. A text of 500 pixels with a margin of 4 and
    // a frame of 1 asks for 512; with a maxWidth of 273 it gets 273 and wraps.
    const int natural = QFontMetrics(font()).horizontalAdvance(text) + 2 * margin() + 2 * frameWidth() + 2;
    const int width = std::max(1, std::min(natural, maxWidth));
    // The height follows from the width because the label wraps. A label that cannot tell its
    // height for a width answers with -1, and the size hint stands in.
    resize(width, heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height());
    // Has to follow resize, as both coordinates use the final size. For a pointer at y 500 and a
    // height of 40 the top comes to 462.
    move(pointer.x() - this->width() / 2, pointer.y() + 2 - height());
    show();
    raise();
    TimerHelpHints->start();
}

void TOptionHintWindow::CheckPointer()
{
    // Widened to the left and up: the pointer stands just below the window.
    if (!geometry().adjusted(-10, -10, 0, 0).contains(QCursor::pos())) {
        hide();
        TimerHelpHints->stop();
    }
}

// ---- TOptionDialog

TOptionDialog::TOptionDialog(std::unique_ptr<zelvo::OptionsFormHost> host, QWidget* parent)
    : QDialog(parent ? parent : &host->Window()), FHost(std::move(host)), FJournal(FHost->SettingsStore())
{
    // The base class is built before FHost takes the pointer over, so the initialiser above may
    // still ask host for its window. FJournal is built from FHost and so must be declared after
    // it. The name set here is also the one the style sheet selects the dialog by.
    setObjectName(QStringLiteral("OptionDialog"));
    FormCreate();
}

TOptionDialog::~TOptionDialog() = default;

QString TOptionDialog::Text(std::u16string_view section, std::u16string_view key,
                            std::u16string_view def) const
{
    return Q(FHost->Language().Text(section, key, def));
}

// The order matters: BuildPages fills FControls, FPanels and FPages, and ConnectSpecialControls
// looks its controls up there, with FEncodings already filled. The tree, list and button signals
// are connected after both, so building does not set off a page change or a write.
void TOptionDialog::FormCreate()
{
    setWindowTitle(Text(u"Hints", u"013"));
    setSizeGripEnabled(true);
    auto* outer = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    txtFind = new QLineEdit(this);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setPlaceholderText(Text(u"Misc", u"364", u"Search"));
    txtFind->setClearButtonEnabled(true);
    txtFind->addAction(QIcon::fromTheme(QStringLiteral("edit-find")), QLineEdit::LeadingPosition);
    txtFind->installEventFilter(this);
    btnOpenAllPanels = new QToolButton(this);
    btnOpenAllPanels->setObjectName(QStringLiteral("btnOpenAllPanels"));
    btnOpenAllPanels->setText(QStringLiteral("\u25BC"));
    btnCloseAllPanels = new QToolButton(this);
    btnCloseAllPanels->setObjectName(QStringLiteral("btnCloseAllPanels"));
    btnCloseAllPanels->setText(QStringLiteral("\u25B2"));
    top->addWidget(txtFind, 1);
    top->addWidget(btnOpenAllPanels);
    top->addWidget(btnCloseAllPanels);
    outer->addLayout(top);

    auto* middle = new QHBoxLayout;
    ElTree1 = new QTreeWidget(this);
    ElTree1->setObjectName(QStringLiteral("ElTree1"));
    ElTree1->setHeaderHidden(true);
    ElTree1->setRootIsDecorated(false);
    ElTree1->setMaximumWidth(220);
    ElTree1->setItemDelegate(new TreeRowDelegate(ElTree1));
    // The last group entry met. Page entries hang below it, so the table must begin with a group.
    QTreeWidgetItem* group = nullptr;
    for (const zelvo::OptionPage& page : zelvo::OptionTree()) {
        auto* item = page.group ? new QTreeWidgetItem(ElTree1) : new QTreeWidgetItem(group);
        item->setText(0, Text(u"Options Side", page.captionKey));
        if (page.group) {
            group = item;
            // Zero marks a group, which has no page of its own; SelectTreeItem moves on from such
            // an item.
            item->setData(0, Qt::UserRole, 0);
            QFont bold = item->font(0);
            bold.setBold(true);
            item->setFont(0, bold);
        }
    }
    // Pages are numbered from 1 in tree order, so the tag is the page index plus one: tag 4 is
    // page 3. The code that searches the tree by tag relies on this offset.
    int tag = 0;
    for (QTreeWidgetItemIterator it(ElTree1); *it; ++it)
        if ((*it)->parent())
            (*it)->setData(0, Qt::UserRole, ++tag);
    PageControl = new QStackedWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    middle->addWidget(ElTree1);
    middle->addWidget(PageControl, 1);
    outer->addLayout(middle, 1);

    auto* bottom = new QHBoxLayout;
    btnHelp = new QPushButton(QStringLiteral("?"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setAutoDefault(false);
    BitBtn1 = new QPushButton(Text(u"Buttons", u"100", u"OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Enter in the dialog presses this button. While the search list is open, StoreOptions turns
    // that into a jump to the chosen entry.
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(Text(u"Buttons", u"101", u"Cancel"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    btnApply = new QPushButton(Text(u"Buttons", u"153", u"Apply"), this);
    btnApply->setObjectName(QStringLiteral("btnApply"));
    btnApply->setAutoDefault(false);
    // Switched on by TimerChanged once the settings store reports a change.
    btnApply->setEnabled(false);
    bottom->addWidget(btnHelp);
    bottom->addStretch(1);
    bottom->addWidget(BitBtn1);
    bottom->addWidget(BitBtn2);
    bottom->addWidget(btnApply);
    outer->addLayout(bottom);

    // A child of the dialog that belongs to no layout: FilterSearchList places it by hand over the
    // pages. It is made after txtFind, which its delegate refers to.
    ListBoxFind = new QListWidget(this);
    ListBoxFind->setObjectName(QStringLiteral("ListBoxFind"));
    ListBoxFind->setItemDelegate(new FindDelegate(*txtFind, ListBoxFind));
    ListBoxFind->installEventFilter(this);
    ListBoxFind->hide();

    popPageOptions = new QMenu(this);
    popPageOptions->setObjectName(QStringLiteral("popPageOptions"));
    for (std::size_t i = 0; i < std::size(kFieldTexts); ++i) {
        // The language keys run from 035 for the first field to 041 for the seventh, padded to
        // three digits.
        const std::u16string key = QString::asprintf("%03d", static_cast<int>(35 + i)).toStdU16String();
        QAction* item = popPageOptions->addAction(Text(u"Print", key));
        item->setObjectName(Q(kFieldNames[i]));
        const QString field = QString::fromLatin1(kFieldTexts[i]);
        connect(item, &QAction::triggered, this, [this, field] { PageOptionClick(field); });
        // Separators follow the third and fifth fields, which sets the file names, the page
        // numbers and the date and time apart.
        if (i == 2 || i == 4)
            popPageOptions->addSeparator();
    }

    // The list is kept because the encoding boxes store no code page: their index is looked up in
    // FEncodings by LoadEncoding and WriteEncoding.
    FEncodings.clear();
    FillEncodingList(FEncodings, false, false);

    BuildPages();
    ConnectSpecialControls();

    TimerChanged = new QTimer(this);
    TimerChanged->setObjectName(QStringLiteral("TimerChanged"));
    TimerChanged->setInterval(2000);
    // Asks the store every two seconds instead of having each control report its change. It only
    // switches the button on; StoreOptions switches it off.
    connect(TimerChanged, &QTimer::timeout, this, [this] {
        if (!btnApply->isEnabled() && FHost->SettingsStore().Modified())
            btnApply->setEnabled(true);
    });
    TimerChanged->start();

    connect(txtFind, &QLineEdit::textChanged, this, &TOptionDialog::FilterSearchList);
    connect(ListBoxFind, &QListWidget::itemClicked, this, [this] { GotoFoundOption(); });
    connect(ElTree1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { SelectTreeItem(item); });
    connect(btnOpenAllPanels, &QToolButton::clicked, this, [this] { SetAllPanels(true); });
    connect(btnCloseAllPanels, &QToolButton::clicked, this, [this] { SetAllPanels(false); });
    connect(BitBtn1, &QPushButton::clicked, this, &TOptionDialog::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TOptionDialog::BitBtn2Click);
    connect(btnApply, &QPushButton::clicked, this, &TOptionDialog::btnApplyClick);
    // Starts Qt's help mode. The click that follows arrives in eventFilter, which shows the hint
    // itself.
    connect(btnHelp, &QPushButton::clicked, this, [] { QWhatsThis::enterWhatsThisMode(); });
    resize(820, 600);
    UpdateThemes();
}

void TOptionDialog::BuildPages()
{
    for (int p = 0; p < zelvo::kOptionPageCount; ++p) {
        // Pages are numbered without the groups between them, so the page number has to be turned
        // into a place in the tree table first.
        const zelvo::OptionPage& page =
            zelvo::OptionTree()[static_cast<std::size_t>(zelvo::OptionTreeItemOfPage(p))];
        auto* scroll = new QScrollArea(PageControl);
        scroll->setObjectName(Q(page.name));
        scroll->setWidgetResizable(true);
        auto* stack = new QWidget(scroll);
        stack->setObjectName(Q(page.name) + QStringLiteral("Stack"));
        // The sheet of ApplyStyleColours finds the scroll area and its content by this property.
        scroll->setProperty("optionPage", true);
        stack->setProperty("optionPage", true);
        auto* panels = new QVBoxLayout(stack);
        // Panels and controls appear in the order of their tables; moving a table row moves the
        // control on the page.
        for (const zelvo::OptionPanel& panel : zelvo::OptionPanels()) {
            if (panel.page != p)
                continue;
            auto* box = new TCollapsiblePanel(
                Q(panel.name), Text(panel.captionSection, panel.captionKey, panel.captionDefault), stack);
            FPanels.insert(box->objectName(), box);
            panels->addWidget(box);
            // The panel's body and each of its group boxes lay their rows out alike; a
            // group box's radio buttons are exclusive among themselves only.
            struct Area {
                QWidget* parent;
                QGridLayout* grid;
                // Open after a label row: further controls join it on the right of the label. Null
                // means that the next control starts a row of its own.
                QHBoxLayout* rowBox = nullptr;
                // Open while headings follow one another in the table; the next control that is
                // neither a heading nor an individual box closes it.
                QHBoxLayout* headings = nullptr;
                QHash<QString, int> rows; // the grid row of each control
            };
            // Column 0 holds the labels and column 1 the controls, which take the spare width. A
            // control without a label spans both.
            auto makeArea = [](QWidget* parent) {
                auto* grid = new QGridLayout(parent);
                grid->setColumnStretch(1, 1);
                return Area{parent, grid, nullptr, nullptr, {}};
            };
            // Keyed by the name of the group box; the empty name is the panel's body.
            QHash<QString, Area> areas;
            areas.insert(QString(), makeArea(box->Body()));
            // The individual boxes of the per-highlighter pages stand in a last column.
            if (p == 3 || p == 4)
                areas[QString()].grid->setColumnMinimumWidth(2, kIndividualColumn);
            // The order of the table carries meaning: a group box must come before its members,
            // whose area is made with it, and an individual box after the controls it stands
            // beside, whose rows must be known by then.
            for (const OptionControl& row : zelvo::OptionControls()) {
                if (row.page != p || row.panel != panel.name)
                    continue;
                Area& area = areas[Q(row.group)];
                QWidget* control = BuildControl(row, area.parent);
                if (row.place == zelvo::OptionPlace::Individual) {
                    PlaceIndividualBox(row, control, area.grid, area.rows);
                    continue;
                }
                if (row.place == zelvo::OptionPlace::Heading) {
                    // Column headings over the controls of the label rows below them.
                    if (!area.headings) {
                        area.headings = new QHBoxLayout;
                        area.grid->addLayout(area.headings, area.grid->rowCount(), 1);
                    }
                    static_cast<QLabel*>(control)->setAlignment(Qt::AlignCenter);
                    area.headings->addWidget(control, 1);
                    continue;
                }
                area.headings = nullptr;
                const bool labelRow = row.kind == OptionKind::Label && !row.buddy.empty();
                const bool ownRow = labelRow || row.place == zelvo::OptionPlace::Alone ||
                                    IsKind(row, {OptionKind::Check, OptionKind::Radio, OptionKind::Group});
                if (row.kind == OptionKind::Group)
                    areas.insert(Q(row.name), makeArea(control));
                // Joins the open label row. That row is the last one of the grid, so its number is
                // the row count less one.
                if (!ownRow && area.rowBox) {
                    // Colour buttons share their row evenly, as the headings above them do.
                    area.rowBox->addWidget(control, row.kind == OptionKind::ColourButton ? 1 : 0);
                    area.rows.insert(Q(row.name), area.grid->rowCount() - 1);
                    continue;
                }
                // An empty QGridLayout already counts one row, so the first control goes to row 1
                // and row 0 stays empty. On pages 3 and 4 the highlighter chooser takes row 0 of
                // the first panel.
                const int r = area.grid->rowCount();
                area.rows.insert(Q(row.name), r);
                if (labelRow) {
                    area.grid->addWidget(control, r, 0);
                    area.rowBox = new QHBoxLayout;
                    area.grid->addLayout(area.rowBox, r, 1);
                } else {
                    area.grid->addWidget(control, r, 0, 1, 2);
                    area.rowBox = nullptr;
                }
            }
        }
        panels->addStretch(1);
        scroll->setWidget(stack);
        FPages.push_back(scroll);
        PageControl->addWidget(scroll);
    }
    // Done once all pages exist, because a label usually stands before its buddy. GotoFoundOption
    // uses the buddy to decide what gets the focus and whether the option is disabled.
    for (const OptionControl& row : zelvo::OptionControls())
        if (!row.buddy.empty())
            if (auto* label = qobject_cast<QLabel*>(FControls.value(Q(row.name))))
                label->setBuddy(FControls.value(Q(row.buddy)));
    // Connected after building, so that filling lists and setting ranges sends nothing to the
    // settings. The handlers keep a reference to the table row, so the table must live as long as
    // the dialog.
    for (const OptionControl& row : zelvo::OptionControls())
        ConnectControl(row, FControls.value(Q(row.name)));
    // Each check box named by a rule runs the whole of ApplyEnablings when toggled, since the
    // rules and the ownership of values overlap.
    for (const zelvo::OptionEnabling& rule : zelvo::OptionEnablings()) {
        auto* check = Control<QCheckBox>(Q(rule.check));
        if (check)
            connect(check, &QCheckBox::toggled, this, &TOptionDialog::ApplyEnablings);
    }
}

void TOptionDialog::PlaceIndividualBox(const OptionControl& box, QWidget* control, QGridLayout* grid,
                                       const QHash<QString, int>& rows)
{
    // Looks through the whole table, not just this panel, for the controls whose key belongs to
    // the box's group. All of them are entered in FIndividualBoxes; the first one with a row in
    // this area decides where the box stands.
    int r = -1;
    for (const OptionControl& row : zelvo::OptionControls()) {
        if (row.place == zelvo::OptionPlace::Individual || !row.key || !row.key->perHighlighter ||
            zelvo::HighlighterSettings::GroupHead(*row.key) != box.key)
            continue;
        if (r < 0)
            r = rows.value(Q(row.name), -1);
        FIndividualBoxes.insert(Q(row.name), static_cast<QCheckBox*>(control));
    }
    // Without such a row the box falls back to row 0.
    grid->addWidget(control, std::max(r, 0), 2, Qt::AlignCenter);
    // Hidden until LoadHighlighterControls finds a highlighter for which the boxes are to be
    // shown.
    control->hide();
}

QWidget* TOptionDialog::BuildControl(const OptionControl& row, QWidget* parent)
{
    const QString caption = row.captionKey.empty()
                                ? Q(row.caption)
                                : Text(row.captionSection, row.captionKey, row.captionDefault);
    // Each kind sets this in its own branch. A new kind needs a branch here, as the lines after
    // the switch use the pointer unchecked.
    QWidget* control = nullptr;
    switch (row.kind) {
    case OptionKind::Check:
        control = new QCheckBox(caption, parent);
        break;
    case OptionKind::Radio:
        control = new QRadioButton(caption, parent);
        break;
    case OptionKind::Label:
        control = new QLabel(caption, parent);
        break;
    case OptionKind::Button: {
        auto* button = new QPushButton(caption, parent);
        button->setAutoDefault(false);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // As wide as its caption plus 16 pixels, but at least 28: a caption of 9 pixels gives 25
        // and so 28, one of 45 gives 61.
        button->setMaximumWidth(std::max(28, QFontMetrics(button->font()).horizontalAdvance(caption) + 16));
        control = button;
        break;
    }
    case OptionKind::Edit: {
        auto* edit = new QLineEdit(Q(row.caption), parent);
        edit->setMinimumWidth(160);
        if (row.filter != zelvo::OptionFilter::None)
            edit->setValidator(new FilterValidator(row.filter, edit));
        control = edit;
        break;
    }
    case OptionKind::Spin: {
        auto* spin = new QSpinBox(parent);
        // Equal limits mean that the key states no range, and the box keeps QSpinBox's own 0 to
        // 99.
        if (row.key && row.key->min != row.key->max)
            spin->setRange(row.key->min, row.key->max);
        control = spin;
        break;
    }
    case OptionKind::List: {
        auto* list = new QComboBox(parent);
        // A filter implies free typing, so the list becomes editable; the validator sits on its
        // line edit.
        if (row.filter != zelvo::OptionFilter::None) {
            list->setEditable(true);
            list->lineEdit()->setValidator(new FilterValidator(row.filter, list));
        }
        if (row.key)
            for (std::u16string_view value : zelvo::OfferedValues(*row.key))
                list->addItem(Q(value));
        control = list;
        break;
    }
    case OptionKind::FontList:
        control = new QFontComboBox(parent);
        break;
    case OptionKind::SizeList: {
        auto* sizes = new QComboBox(parent);
        sizes->setEditable(true);
        for (int size : QFontDatabase::standardSizes())
            sizes->addItem(QString::number(size));
        sizes->lineEdit()->setValidator(new FilterValidator(zelvo::OptionFilter::Digits, sizes));
        control = sizes;
        break;
    }
    case OptionKind::ColourEdit:
    case OptionKind::ColourButton:
        control = new TOptionColorBox(parent);
        break;
    case OptionKind::Group:
        control = new QGroupBox(caption, parent);
        break;
    }
    control->setObjectName(Q(row.name));
    // Zero means no help. The property is how eventFilter recognises a control that answers the
    // help click, and ShowHelpHint reads the number back from it.
    if (row.help != 0)
        control->setProperty("HelpContext", row.help);
    // A wheel turned to scroll the page must not change a number or list the pointer passes.
    const bool wheelTakesFocus =
        qobject_cast<QAbstractSpinBox*>(control) || qobject_cast<QComboBox*>(control);
    // StrongFocus leaves out focus by wheel. It works together with eventFilter, which turns the
    // wheel away from a box without focus.
    if (wheelTakesFocus)
        control->setFocusPolicy(Qt::StrongFocus);
    if (row.help != 0 || wheelTakesFocus)
        control->installEventFilter(this);
    // The registry through which the rest of the dialog reaches its controls. Names must be
    // unique: a second control of the same name would replace the first.
    FControls.insert(control->objectName(), control);
    return control;
}

namespace {

// Keys whose change makes every editor choose its highlighter again, or recompute its folds.
bool IsHighlighterOption(const zelvo::SettingInfo* key)
{
    // Keys are compared by address, so this holds only for table rows that point at the very same
    // key objects.
    return key == &zelvo::kEditorMiscHtmlMultiSyntax.info ||
           key == &zelvo::kEditorMiscAllowSyntaxInStrings.info;
}

bool IsFoldingOption(const zelvo::SettingInfo* key)
{
    return key == &zelvo::kEditorMiscAllowFolding.info ||
           key == &zelvo::kEditorMiscAlwaysShowFoldIcons.info ||
           key == &zelvo::kEditorMiscFoldComments.info || key == &zelvo::kEditorMiscIgnoreFolds.info ||
           key == &zelvo::kEditorMiscIgnoreFoldsNr.info ||
           key == &zelvo::kEditorMiscOnlyDisplayNamedFolds.info;
}

std::int32_t ReadChoice(const zelvo::Settings& settings, const zelvo::SettingInfo& key)
{
    // A yes or no key reads as 1 or 0, so radio buttons can stand for it with the values 1 and 0,
    // just as they do for a number.
    if (key.form == zelvo::SettingForm::Bool)
        return settings.Read(zelvo::SettingKey<bool>{key}) ? 1 : 0;
    return settings.Read(zelvo::SettingKey<std::int32_t>{key});
}

void WriteChoice(zelvo::Settings& settings, const zelvo::SettingInfo& key, std::int32_t value)
{
    // The counterpart of ReadChoice: for a yes or no key any value but 0 is stored as true.
    if (key.form == zelvo::SettingForm::Bool)
        settings.Write(zelvo::SettingKey<bool>{key}, value != 0);
    else
        settings.Write(zelvo::SettingKey<std::int32_t>{key}, value);
}

} // namespace

void TOptionDialog::ConnectControl(const OptionControl& row, QWidget* control)
{
    // Controls with another write mode are left to ConnectSpecialControls and StoreOptions.
    if (!control || row.write != OptionWrite::OnChange)
        return;
    auto write = [this, &row] {
        if (!FLoading)
            WriteControl(row);
    };
    // The order of the casts matters. A colour box is a push button too, but not checkable, so it
    // passes on to the last branch. A font box is a combo box too, which is why the row's kind is
    // tested as well. The activated signal comes from the user only, while toggled, textChanged
    // and valueChanged also follow a change by code and need the FLoading test.
    if (auto* check = qobject_cast<QAbstractButton*>(control); check && check->isCheckable())
        connect(check, &QAbstractButton::toggled, this, write);
    else if (auto* list = qobject_cast<QComboBox*>(control); list && row.kind == OptionKind::List)
        connect(list, &QComboBox::activated, this, write);
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        connect(edit, &QLineEdit::textChanged, this, write);
    else if (auto* spin = qobject_cast<QSpinBox*>(control))
        connect(spin, &QSpinBox::valueChanged, this, write);
    else if (auto* colour = qobject_cast<TOptionColorBox*>(control))
        connect(colour, &QPushButton::clicked, this, [this, colour, write] {
            const TColor chosen = ColorSelection(colour->Color());
            // ColorSelection gives back the old colour when the choice is cancelled or unreadable,
            // so neither case writes.
            if (chosen == colour->Color())
                return;
            colour->SetColor(chosen);
            write();
        });
}

void TOptionDialog::WriteControl(const OptionControl& row)
{
    if (!row.key)
        return;
    // These values belong to a highlighter's section, not to one fixed key. The tab rule runs
    // after the write because it may have to write the second tab box as well.
    if (row.key->perHighlighter) {
        WriteHighlighterControl(row);
        if (row.name == u"cbTabAsSpaces")
            ApplyTabRule(true);
        return;
    }
    // Goes through the journal rather than straight to the store, so that reject can take the
    // change back.
    zelvo::Settings settings(FJournal);
    QWidget* control = FControls.value(Q(row.name));
    if (auto* radio = qobject_cast<QRadioButton*>(control)) {
        // Only the chosen button of a group writes; the others follow from its key.
        if (!radio->isChecked())
            return;
        WriteChoice(settings, *row.key, row.value);
        if (row.also)
            WriteChoice(settings, *row.also, row.value);
        ReloadChoices(row);
    } else if (auto* check = qobject_cast<QAbstractButton*>(control); check && check->isCheckable()) {
        // An inverse box shows the opposite of its key: ticked, with inverse set, it writes false.
        settings.Write(zelvo::SettingKey<bool>{*row.key}, check->isChecked() != row.inverse);
        ReloadChoices(row);
    } else if (auto* list = qobject_cast<QComboBox*>(control); list && row.kind == OptionKind::List) {
        // The key's form decides how the chosen text is stored; WriteTyped takes the text in both
        // cases.
        if (row.key->form == zelvo::SettingForm::Text)
            settings.WriteTyped(zelvo::SettingKey<std::u16string>{*row.key},
                                list->currentText().toStdU16String());
        else
            settings.WriteTyped(zelvo::SettingKey<std::int32_t>{*row.key},
                                list->currentText().toStdU16String());
    } else if (auto* edit = qobject_cast<QLineEdit*>(control))
        settings.Write(zelvo::SettingKey<std::u16string>{*row.key}, edit->text().toStdU16String());
    else if (auto* spin = qobject_cast<QSpinBox*>(control))
        settings.Write(zelvo::SettingKey<std::int32_t>{*row.key}, spin->value());
    else if (auto* colour = qobject_cast<TOptionColorBox*>(control))
        settings.Write(zelvo::SettingKey<std::int32_t>{*row.key}, colour->Color());
    // Collected over all writes and handed to the host by btnApplyClick. The early returns above,
    // for the per-highlighter keys, do not pass here.
    FHighlighterOptionsChanged = FHighlighterOptionsChanged || IsHighlighterOption(row.key);
    FFoldingOptionsChanged = FFoldingOptionsChanged || IsFoldingOption(row.key);
}

void TOptionDialog::ReloadChoices(const OptionControl& written)
{
    // Boxes that share a key, or whose key is coupled to the written one, show what the
    // write left in the file.
    const bool wasLoading = FLoading;
    // Without this each box set below would write its value and start another reload. The former
    // value is put back rather than false, because the caller may itself be loading.
    FLoading = true;
    for (const OptionControl& row : zelvo::OptionControls())
        if (&row != &written && row.page == written.page && row.write == OptionWrite::OnChange &&
            IsKind(row, {OptionKind::Check, OptionKind::Radio}))
            LoadControl(row);
    FLoading = wasLoading;
}

void TOptionDialog::LoadControl(const OptionControl& row)
{
    // Per-highlighter values are shown by LoadHighlighterControls, and the custom controls are
    // filled by code of their own.
    if (!row.key || row.key->perHighlighter || row.write == OptionWrite::Custom)
        return;
    zelvo::Settings settings(FJournal);
    QWidget* control = FControls.value(Q(row.name));
    if (auto* radio = qobject_cast<QRadioButton*>(control)) {
        // Setting one button of a group unchecks the others; a button is never unset.
        if (ReadChoice(settings, *row.key) == row.value &&
            (!row.also || ReadChoice(settings, *row.also) == row.value))
            radio->setChecked(true);
    } else if (auto* check = qobject_cast<QAbstractButton*>(control); check && check->isCheckable())
        check->setChecked(settings.Read(zelvo::SettingKey<bool>{*row.key}) != row.inverse);
    else if (auto* list = qobject_cast<QComboBox*>(control); list && row.kind == OptionKind::List) {
        // Both forms are compared as text, since the list's entries are text.
        const QString stored =
            row.key->form == zelvo::SettingForm::Text
                ? Q(settings.Read(zelvo::SettingKey<std::u16string>{*row.key}))
                : QString::number(settings.Read(zelvo::SettingKey<std::int32_t>{*row.key}));
        // An editable list can show a value it does not offer. A fixed one gets index -1 for it
        // and shows no entry, and the stored value stays as it was.
        if (list->isEditable())
            list->setEditText(stored);
        else
            list->setCurrentIndex(list->findText(stored));
    } else if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(Q(settings.Read(zelvo::SettingKey<std::u16string>{*row.key})));
    else if (auto* spin = qobject_cast<QSpinBox*>(control))
        spin->setValue(settings.Read(zelvo::SettingKey<std::int32_t>{*row.key}));
    else if (auto* colour = qobject_cast<TOptionColorBox*>(control))
        colour->SetColor(settings.Read(zelvo::SettingKey<std::int32_t>{*row.key}));
}

void TOptionDialog::ConnectSpecialControls()
{
    // The map font sizes: automatic (stored as 0), then 1 to 7.
    QComboBox* mapSize = Control<QComboBox>(QStringLiteral("cboDocumentMapFontSize"));
    mapSize->addItem(Text(u"Options EditMisc", u"153"));
    for (int size = 1; size <= 7; ++size)
        mapSize->addItem(QString::number(size));
    // The chooser and its label travel together between the first panels of pages 3 and 4.
    FChooserRow = new QWidget(Panel(QStringLiteral("scExPanel30"))->Body());
    FChooserRow->setObjectName(QStringLiteral("HighlighterChooser"));
    auto* chooser = new QGridLayout(FChooserRow);
    chooser->setContentsMargins(0, 0, 0, 0);
    chooser->setColumnStretch(1, 1);
    chooser->addWidget(FControls.value(QStringLiteral("lblHighlighterInfo")), 0, 0);
    chooser->addWidget(FControls.value(QStringLiteral("cboHighlighter")), 0, 1);
    QLabel* mode = Control<QLabel>(QStringLiteral("lblHighlighterMode"));
    mode->setWordWrap(true);
    chooser->addWidget(mode, 1, 0, 1, 2);
    static_cast<QGridLayout*>(Panel(QStringLiteral("scExPanel30"))->Body()->layout())
        ->addWidget(FChooserRow, 0, 0, 1, 2);
    connect(Control<QComboBox>(QStringLiteral("cboHighlighter")), &QComboBox::activated, this,
            &TOptionDialog::SelectHighlighterSettings);
    // Listens to clicked, not toggled: LoadHighlighterControls ticks these boxes from code, and
    // toggled would then start another write and reload.
    for (const OptionControl& row : zelvo::OptionControls())
        if (row.place == zelvo::OptionPlace::Individual)
            connect(Control<QCheckBox>(Q(row.name)), &QCheckBox::clicked, this,
                    [this, &row] { IndividualBoxClicked(row); });
    QLabel* fontMessage = Control<QLabel>(QStringLiteral("lblFontMessage"));
    fontMessage->setWordWrap(true);
    fontMessage->clear();
    connect(Control<QFontComboBox>(QStringLiteral("TextFont")), &QFontComboBox::currentFontChanged, this,
            &TOptionDialog::UpdateFontMessage);
    // Plain text's own switch, whichever page shows it.
    QCheckBox* plainText = Control<QCheckBox>(QStringLiteral("cbAllowPlainTextHighlighting"));
    // Shown by LoadHighlighterControls when the plain text highlighter is chosen.
    plainText->hide();
    connect(plainText, &QCheckBox::toggled, this, [this](bool checked) {
        if (!FLoading)
            zelvo::HighlighterSettings(FJournal).Change(zelvo::kTextHighlighter,
                                                        zelvo::kHighlighterTextHighlightEnabled, checked);
    });

    // The first entry is renamed only after the list is filled. The number of entries stays the
    // same, so a box's index still fits FEncodings.
    for (const char* name : {"cboDefaultEncoding", "cboDefaultOpenEncoding"}) {
        QComboBox* box = Control<QComboBox>(QString::fromLatin1(name));
        for (const std::u16string& entry : FEncodings)
            box->addItem(Q(entry));
        if (box->count() > 0)
            box->setItemText(0, Text(u"Options EditMisc", u"042"));
    }
    connect(Control<QComboBox>(QStringLiteral("cboDefaultEncoding")), &QComboBox::activated, this, [this] {
        WriteEncoding(QStringLiteral("cboDefaultEncoding"), zelvo::kEditorMiscDefaultEncoding.info);
    });
    connect(Control<QComboBox>(QStringLiteral("cboDefaultOpenEncoding")), &QComboBox::activated, this,
            [this] {
                WriteEncoding(QStringLiteral("cboDefaultOpenEncoding"),
                              zelvo::kEditorMiscDefaultOpenEncoding.info);
            });

    for (const auto& [name, which] :
         {std::pair{"cboNewDefaultType", zelvo::LineBreakSetting::NewDocuments},
          std::pair{"cboOpenDefaultType", zelvo::LineBreakSetting::OpenedFiles}}) {
        QComboBox* box = Control<QComboBox>(QString::fromLatin1(name));
        // The index is cast to TSysTextType when it is written, so these three entries must keep
        // the order of that type's values.
        for (std::u16string_view key : {u"089", u"090", u"091"})
            box->addItem(Text(u"Options EditMisc", key));
        // The pairs exist only while the loop runs; the handler gets a copy of its own.
        const zelvo::LineBreakSetting setting = which;
        connect(box, &QComboBox::activated, this, [this, setting](int index) {
            if (index >= 0)
                zelvo::Settings(FJournal).WriteLineBreak(setting, static_cast<TSysTextType>(index));
        });
    }

    connect(Control<QComboBox>(QStringLiteral("cboBlankHighlighter")), &QComboBox::activated, this,
            [this](int index) {
                // The first two entries are stored as the digits 0 and 1. Any later one is stored
                // under the syntax name the host finds for its caption.
                std::u16string value = u"0";
                if (index == 1)
                    value = u"1";
                else if (index > 1)
                    value =
                        FHost
                            ->SyntaxFromCaption(
                                Control<QComboBox>(QStringLiteral("cboBlankHighlighter"))->itemText(index))
                            .toStdU16String();
                zelvo::Settings(FJournal).Write(zelvo::kEditorMiscBlankHighlighter, value);
            });

    for (const auto& [box, key] : {std::pair{"cboMemoFontQuality", &zelvo::kCustomizeMemoFontQuality},
                                   std::pair{"cboMenuFontQuality", &zelvo::kCustomizeFontQuality},
                                   std::pair{"cboUIFontQuality", &zelvo::kCustomizeGUIFontQuality}}) {
        QComboBox* list = Control<QComboBox>(QString::fromLatin1(box));
        // The index is the stored quality. LoadOptions clamps to the same range of 0 to 6.
        for (int quality = 0; quality <= 6; ++quality)
            list->addItem(QString::number(quality));
        const QString name = QString::fromLatin1(box);
        const auto* setting = key;
        connect(list, &QComboBox::currentIndexChanged, this, [this, name, setting](int index) {
            // The label is renewed during loading too, and only the write is held back.
            UpdateQualityLabel(name);
            if (!FLoading && index >= 0)
                zelvo::Settings(FJournal).Write(*setting, index);
        });
    }

    // The fonts: the interface fonts write their [Customize] keys, the others the chosen
    // highlighter's.
    for (const OptionControl& row : zelvo::OptionControls()) {
        // The kinds that need the font and size handling, and two controls that belong here by
        // name. A spin box or list whose key is not per highlighter can pass this test as well;
        // the handler below then decides what to do with it.
        if (!IsKind(row, {OptionKind::FontList, OptionKind::SizeList, OptionKind::Spin}) &&
            row.name != u"txtMarginPosition" && row.name != u"cboDocumentMapFontSize")
            continue;
        QWidget* control = FControls.value(Q(row.name));
        const OptionControl* r = &row;
        // A per-highlighter key goes to the chosen section. The font box is tested before the
        // general combo box, which it also is, since its family must be stored and not the text
        // being typed.
        auto changed = [this, r] {
            if (FLoading)
                return;
            if (r->key->perHighlighter)
                WriteHighlighterControl(*r);
            else if (auto* font = qobject_cast<QFontComboBox*>(FControls.value(Q(r->name))))
                zelvo::Settings(FJournal).Write(zelvo::SettingKey<std::u16string>{*r->key},
                                                font->currentFont().family().toStdU16String());
            else if (auto* size = qobject_cast<QComboBox*>(FControls.value(Q(r->name))))
                zelvo::Settings(FJournal).Write(zelvo::SettingKey<std::u16string>{*r->key},
                                                size->currentText().toStdU16String());
        };
        if (auto* font = qobject_cast<QFontComboBox*>(control))
            connect(font, &QFontComboBox::currentFontChanged, this, changed);
        else if (auto* list = qobject_cast<QComboBox*>(control))
            connect(list, &QComboBox::currentTextChanged, this, changed);
        else if (auto* spin = qobject_cast<QSpinBox*>(control))
            connect(spin, &QSpinBox::valueChanged, this, changed);
    }

    for (std::size_t i = 0; i < std::size(kPageButtons); ++i) {
        QPushButton* button = Control<QPushButton>(QString::fromLatin1(kPageButtons[i]));
        // The options are counted on from poHLeft in the order of kPageButtons, so those enum
        // values must follow one another without a gap.
        const auto option = static_cast<TPageOption>(poHLeft + static_cast<int>(i));
        connect(button, &QPushButton::clicked, this,
                [this, option, button] { PageOptionsPopup(option, button); });
    }

    for (const auto& [button, box] : {std::pair{"btnFolder", "txtBackupFolder"},
                                      std::pair{"btnNewFileSaveFolder", "txtNewFileSaveFolder"}}) {
        QLineEdit* edit = Control<QLineEdit>(QString::fromLatin1(box));
        // The box's present folder goes in as the starting value, and the text changes only when
        // the host reports a choice.
        connect(Control<QPushButton>(QString::fromLatin1(button)), &QPushButton::clicked, this, [this, edit] {
            QString folder = edit->text();
            if (FHost->SelectFolder(folder))
                edit->setText(folder);
        });
    }

    QLineEdit* delimiters = Control<QLineEdit>(QStringLiteral("txtEditDelimiters"));
    // Lets eventFilter renew the character label after a key or a mouse click has moved the
    // cursor.
    delimiters->installEventFilter(this);
    QLabel* delimiterChar = Control<QLabel>(QStringLiteral("lblEditDelimiterChar"));
    delimiterChar->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A character's name can be longer than the panel is wide.
    delimiterChar->setWordWrap(true);
}

void TOptionDialog::ApplyEnablings()
{
    // Three steps whose order counts: first all per-highlighter controls are enabled, then the
    // rules switch some off, and last the controls not owned by the chosen highlighter are
    // disabled. With the ownership step earlier, a rule could enable such a control again.
    for (const OptionControl& row : zelvo::OptionControls())
        if (row.key && row.key->perHighlighter && row.place != zelvo::OptionPlace::Individual)
            FControls.value(Q(row.name))->setEnabled(true);
    for (const zelvo::OptionEnabling& rule : zelvo::OptionEnablings()) {
        auto* check = Control<QCheckBox>(Q(rule.check));
        QWidget* control = FControls.value(Q(rule.control));
        // Enabled when the box is ticked, or when it is not ticked for an inverse rule. If several
        // rules name one control, the last one in the table wins.
        if (check && control)
            control->setEnabled(check->isChecked() != rule.inverse);
    }
    auto* spaces = Control<QCheckBox>(QStringLiteral("cbTabAsSpaces"));
    // Without spaces for tabs, ApplyTabRule holds this box ticked, so it offers no choice then.
    Control<QCheckBox>(QStringLiteral("cbPreserveTabs"))->setEnabled(spaces->isChecked());
    // A control showing the global value while a highlighter is chosen is not the
    // highlighter's to change.
    for (const OptionControl& row : zelvo::OptionControls())
        if (row.key && row.key->perHighlighter && row.place != zelvo::OptionPlace::Individual &&
            !OwnsValue(row))
            FControls.value(Q(row.name))->setEnabled(false);
}

QCheckBox* TOptionDialog::IndividualBoxOf(const OptionControl& row) const
{
    // Null for a control that no individual box governs; OwnsValue counts on that answer.
    return FIndividualBoxes.value(Q(row.name));
}

bool TOptionDialog::OwnsValue(const OptionControl& row) const
{
    // A value may be changed here when the global values are being edited, when the chosen
    // highlighter shows no individual boxes, when no box governs the control, or when its box is
    // ticked. In the remaining case the control merely shows the global value.
    QCheckBox* box = IndividualBoxOf(row);
    return FChoice.global || !FChoice.boxesShown || !box || box->isChecked();
}

void TOptionDialog::UpdateQualityLabel(const QString& box)
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("cboMemoFontQuality"), QStringLiteral("lblMemoFontQuality")},
        {QStringLiteral("cboMenuFontQuality"), QStringLiteral("lblMenuFontQuality")},
        {QStringLiteral("cboUIFontQuality"), QStringLiteral("lblUIFontQuality")}};
    QLabel* label = Control<QLabel>(labels.value(box));
    const int quality = Control<QComboBox>(box)->currentIndex();
    // The captions start at key 134, so a quality of 2 shows the text 136. With no entry chosen
    // the label keeps its text.
    if (label && quality >= 0)
        label->setText(Text(u"Options Customize", QString::number(134 + quality).toStdU16String()));
}

void TOptionDialog::LoadEncoding(const QString& box, const zelvo::SettingInfo& key)
{
    zelvo::Settings settings(FJournal);
    const zelvo::SettingKey<std::int32_t> setting{key};
    // Absent: the system ANSI code page, found by its name like any other.
    const int codePage =
        settings.Exists(key) ? FJournal.ReadInteger(key.section, key.key, 0) : settings.ReadCodePage(setting);
    // Set by index, which does not emit activated, so loading cannot write the code page back.
    Control<QComboBox>(box)->setCurrentIndex(zelvo::EncodingEntryOf(FEncodings, codePage));
}

void TOptionDialog::WriteEncoding(const QString& box, const zelvo::SettingInfo& key)
{
    const int index = Control<QComboBox>(box)->currentIndex();
    // The counterpart of LoadEncoding: the box's index is turned into a code page through the same
    // list.
    zelvo::Settings(FJournal).Write(zelvo::SettingKey<std::int32_t>{key},
                                    zelvo::EncodingEntryCodePage(FEncodings, index));
}

void TOptionDialog::FillHighlighterList()
{
    zelvo::Settings settings(FJournal);
    std::vector<std::pair<QString, std::u16string>> named; // display name, section
    const std::u16string list = settings.Read(zelvo::kSyntaxlistList);
    // Both the count and the list must say that there are highlighters; otherwise the chooser
    // holds just the fixed entries and the script ones.
    if (settings.Read(zelvo::kSyntaxlistCount) > 0 && !list.empty()) {
        for (const std::u16string& section : zelvo::SplitBars(list)) {
            const QString name = Q(FHost->SyntaxDisplayName(section));
            // Two sections can share a display name. The first one listed is kept, as the chooser
            // could not tell them apart.
            if (std::none_of(named.begin(), named.end(), [&](const auto& n) { return n.first == name; }))
                named.emplace_back(name, section);
        }
        std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
            return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
        });
    }
    // Filled in step with the entries after the four fixed ones: section i belongs to entry i + 4.
    // With three named highlighters, FastScriptCpp is entry 7 and section 3. Choose gets this list
    // together with the chooser's index, so an entry added above must not break the offset.
    FHighlighterSections.clear();
    QStringList entries{
        Text(u"Options EditMisc", u"218", u"Source default"), Text(u"Options EditMisc", u"220", u"Text"),
        Text(u"Options EditMisc", u"221", u"ASCII Art"), QStringLiteral("-----------------------")};
    for (const auto& [name, section] : named) {
        entries << name;
        FHighlighterSections.push_back(section);
    }
    for (const char* script : {"FastScriptCpp", "FastScriptJS", "FastScriptPas", "FastScriptVB"}) {
        entries << QString::fromLatin1(script);
        FHighlighterSections.push_back(QString::fromLatin1(script).toStdU16String());
    }
    QComboBox* chooser = Control<QComboBox>(QStringLiteral("cboHighlighter"));
    // Refilling changes the current index, but the chooser is connected through activated, which
    // code does not set off.
    chooser->clear();
    chooser->addItems(entries);
    QComboBox* blank = Control<QComboBox>(QStringLiteral("cboBlankHighlighter"));
    blank->clear();
    blank->addItems(entries.mid(2));
}

void TOptionDialog::LoadOptions()
{
    // Holds back the handlers that answer to changes made by code, for the whole of the loading
    // below.
    FLoading = true;
    zelvo::Settings settings(FJournal);
    for (const OptionControl& row : zelvo::OptionControls())
        LoadControl(row);
    LoadEncoding(QStringLiteral("cboDefaultEncoding"), zelvo::kEditorMiscDefaultEncoding.info);
    LoadEncoding(QStringLiteral("cboDefaultOpenEncoding"), zelvo::kEditorMiscDefaultOpenEncoding.info);
    // The remainder keeps the index on one of the three entries whatever number comes back: 4
    // would show entry 1.
    Control<QComboBox>(QStringLiteral("cboNewDefaultType"))
        ->setCurrentIndex(settings.ReadLineBreak(zelvo::LineBreakSetting::NewDocuments) % 3);
    Control<QComboBox>(QStringLiteral("cboOpenDefaultType"))
        ->setCurrentIndex(settings.ReadLineBreak(zelvo::LineBreakSetting::OpenedFiles) % 3);

    QComboBox* blank = Control<QComboBox>(QStringLiteral("cboBlankHighlighter"));
    const std::u16string stored = settings.Read(zelvo::kEditorMiscBlankHighlighter);
    // A single digit from 0 to 2 is taken as the index itself. Anything else is a syntax name
    // looked up by its caption, with the first entry shown if the list lacks it.
    if (stored == u"0" || stored == u"1" || stored == u"2")
        blank->setCurrentIndex(stored[0] - u'0');
    else
        blank->setCurrentIndex(std::max(0, blank->findText(Q(FHost->SyntaxDisplayName(stored)))));

    for (const auto& [box, key] : {std::pair{"cboMemoFontQuality", &zelvo::kCustomizeMemoFontQuality},
                                   std::pair{"cboMenuFontQuality", &zelvo::kCustomizeFontQuality},
                                   std::pair{"cboUIFontQuality", &zelvo::kCustomizeGUIFontQuality}}) {
        // A stored value outside the list is brought to its nearest end, so 9 shows as 6. The
        // label is set by an explicit call because an unchanged index emits no signal.
        Control<QComboBox>(QString::fromLatin1(box))->setCurrentIndex(std::clamp(settings.Read(*key), 0, 6));
        UpdateQualityLabel(QString::fromLatin1(box));
    }
    LoadHighlighterControls();
    // Must be false before the loop below: the writes reload related boxes, and later changes by
    // the user have to count again.
    FLoading = false;
    // Loading writes the shown values back, as a user's change would: check boxes, radio
    // buttons, edit boxes and spin boxes, not drop-down lists.
    for (const OptionControl& row : zelvo::OptionControls())
        if (row.write == OptionWrite::OnChange && row.key && !row.key->perHighlighter &&
            IsKind(row, {OptionKind::Check, OptionKind::Radio, OptionKind::Edit, OptionKind::Spin}))
            WriteControl(row);
    // Last, because both the check boxes and the ownership of values must be settled before the
    // controls are enabled or disabled.
    ApplyEnablings();
    UpdateDelimiterChar();
}

void TOptionDialog::LoadHighlighterControls()
{
    // May be called while LoadOptions is already loading, so the former state is kept and put back
    // at the end.
    const bool wasLoading = FLoading;
    FLoading = true;
    zelvo::HighlighterSettings highlighters(FJournal);
    // With no section chosen yet, the controls show the global values.
    const std::u16string highlighter =
        Styles.Section.empty() ? std::u16string(zelvo::kGlobalHighlighter) : Styles.Section;
    // The individual boxes first: a checked one copies the value K shows into K's section,
    // an unchecked one takes K's keys of its group away, so that K then shows the global value.
    for (const OptionControl& row : zelvo::OptionControls()) {
        if (row.place != zelvo::OptionPlace::Individual)
            continue;
        QCheckBox* box = Control<QCheckBox>(Q(row.name));
        box->setVisible(!FChoice.global && FChoice.boxesShown);
        // The global values have no individual settings, so the box is just cleared and nothing is
        // stored or removed.
        if (FChoice.global) {
            box->setChecked(false);
            continue;
        }
        // A highlighter without visible boxes counts as having all its values itself, so
        // SetOwnValue is called with true for each group.
        box->setChecked(!FChoice.boxesShown || highlighters.HasOwnValue(highlighter, *row.key));
        highlighters.SetOwnValue(highlighter, *row.key, box->isChecked());
    }
    // The plain text switch is left out because it is read from the text highlighter's section
    // below, whichever highlighter is chosen.
    for (const OptionControl& row : zelvo::OptionControls())
        if (row.key && row.key->perHighlighter && row.place != zelvo::OptionPlace::Individual &&
            row.key != &zelvo::kHighlighterTextHighlightEnabled.info)
            ShowHighlighterValue(row, highlighter);
    QCheckBox* plainText = Control<QCheckBox>(QStringLiteral("cbAllowPlainTextHighlighting"));
    plainText->setChecked(
        highlighters.Individual(zelvo::kTextHighlighter, zelvo::kHighlighterTextHighlightEnabled));
    plainText->setVisible(!FChoice.global && FChoice.highlighter == zelvo::kTextHighlighter);
    // With false this corrects what the boxes show and enable, but stores nothing: loading a
    // highlighter must not change its tab setting.
    ApplyTabRule(false);
    UpdateFontMessage();
    FLoading = wasLoading;
}

void TOptionDialog::ShowHighlighterValue(const OptionControl& row, const std::u16string& highlighter)
{
    const zelvo::HighlighterSettings highlighters(FJournal);
    QWidget* control = FControls.value(Q(row.name));
    // The widget decides how the value is read: check boxes as yes or no, edit boxes as text. The
    // rest go by the key's form.
    if (auto* check = qobject_cast<QCheckBox*>(control)) {
        check->setChecked(highlighters.Individual(highlighter, zelvo::HighlighterKey<bool>{*row.key}));
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(
            Q(highlighters.Individual(highlighter, zelvo::HighlighterKey<std::u16string>{*row.key})));
        return;
    }
    if (row.key->form == zelvo::SettingForm::Integer) {
        const std::int32_t value =
            highlighters.Individual(highlighter, zelvo::HighlighterKey<std::int32_t>{*row.key});
        // A number goes into an editable list as text but picks an entry by index in a fixed one,
        // where it is held within the list: 9 in a list of eight entries picks index 7.
        if (auto* list = qobject_cast<QComboBox*>(control); list && list->isEditable())
            list->setEditText(QString::number(value));
        else if (list)
            list->setCurrentIndex(std::clamp(value, 0, list->count() - 1));
        return;
    }
    const QString value =
        Q(highlighters.Individual(highlighter, zelvo::HighlighterKey<std::u16string>{*row.key}));
    // Again the font box comes before the general combo box. It shows the face that stands in for
    // the configured name, so the two names may differ.
    if (auto* font = qobject_cast<QFontComboBox*>(control))
        font->setCurrentFont(PaintedFace(value));
    else if (auto* size = qobject_cast<QComboBox*>(control))
        size->setEditText(value);
    else if (auto* spin = qobject_cast<QSpinBox*>(control))
        spin->setValue(value.toInt());
}

void TOptionDialog::ApplyTabRule(bool write)
{
    // Spaces for tabs off: tab characters are kept, whatever the other box said.
    auto* spaces = Control<QCheckBox>(QStringLiteral("cbTabAsSpaces"));
    auto* preserve = Control<QCheckBox>(QStringLiteral("cbPreserveTabs"));
    // Runs before the early return, since a change of the first box alters what may be enabled in
    // both cases.
    ApplyEnablings();
    if (spaces->isChecked())
        return;
    const bool wasLoading = FLoading;
    // The tick is set quietly; whether it is also stored is decided below by the caller's wish and
    // by ownership.
    FLoading = true;
    preserve->setChecked(true);
    FLoading = wasLoading;
    // A highlighter showing the global value keeps no key of its own for it.
    const OptionControl& row = *zelvo::FindOptionControl(u"cbPreserveTabs");
    // FLoading is tested after it was put back, so this asks whether the caller was loading, not
    // whether the lines above were.
    if (write && !FLoading && OwnsValue(row))
        WriteHighlighterControl(row);
}

void TOptionDialog::WriteHighlighterControl(const OptionControl& row)
{
    QWidget* control = FControls.value(Q(row.name));
    // Stores the index, not the text, because the first entry is a translated word that stands for
    // 0. With no section chosen it goes to the editor's general key.
    if (row.name == u"cboDocumentMapFontSize") {
        const int size = qobject_cast<QComboBox*>(control)->currentIndex();
        if (Styles.Section.empty())
            zelvo::Settings(FJournal).Write(zelvo::kEditorMiscDocumentMapFontSize, size);
        else
            zelvo::HighlighterSettings(FJournal).Change(
                Styles.Section, zelvo::HighlighterKey<std::int32_t>{*row.key}, std::int32_t{size});
        return;
    }
    if (auto* check = qobject_cast<QCheckBox*>(control)) {
        // Without a section there is nowhere to put the value, and the change is dropped.
        if (!Styles.Section.empty())
            zelvo::HighlighterSettings(FJournal).Change(Styles.Section, zelvo::HighlighterKey<bool>{*row.key},
                                                        check->isChecked());
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        if (!Styles.Section.empty())
            zelvo::HighlighterSettings(FJournal).Change(Styles.Section,
                                                        zelvo::HighlighterKey<std::u16string>{*row.key},
                                                        edit->text().toStdU16String());
        return;
    }
    QString value;
    // Most derived type first: the font box would otherwise be read as a plain list.
    if (auto* font = qobject_cast<QFontComboBox*>(control))
        value = font->currentFont().family();
    else if (auto* list = qobject_cast<QComboBox*>(control))
        value = list->currentText();
    else if (auto* spin = qobject_cast<QSpinBox*>(control))
        value = spin->text();
    if (Styles.Section.empty()) {
        // No highlighter chosen yet: the hex view's own font, name and size together.
        if (row.name == u"HexFont" || row.name == u"HexFontSize") {
            zelvo::Settings settings(FJournal);
            settings.Write(
                zelvo::kHexGeneralFont,
                Control<QFontComboBox>(QStringLiteral("HexFont"))->currentFont().family().toStdU16String());
            settings.Write(zelvo::kHexGeneralFontSize,
                           Control<QComboBox>(QStringLiteral("HexFontSize"))->currentText().toStdU16String());
        }
        return;
    }
    zelvo::HighlighterSettings highlighters(FJournal);
    // ChangeTyped is used where the text stands for a number, in an integer key or from a spin box
    // kept under a text key; font names and sizes are passed to Change as they are.
    if (row.key->form == zelvo::SettingForm::Integer)
        highlighters.ChangeTyped(Styles.Section, zelvo::HighlighterKey<std::int32_t>{*row.key},
                                 value.toStdU16String());
    else if (row.kind == OptionKind::Spin)
        highlighters.ChangeTyped(Styles.Section, zelvo::HighlighterKey<std::u16string>{*row.key},
                                 value.toStdU16String());
    else
        highlighters.Change(Styles.Section, zelvo::HighlighterKey<std::u16string>{*row.key},
                            value.toStdU16String());
}

void TOptionDialog::SelectHighlighterSettings(int index)
{
    // Cleared until the new choice is known, so that nothing in between is written to the
    // highlighter being left.
    Styles.Section.clear();
    Control<QCheckBox>(QStringLiteral("cbAllowPlainTextHighlighting"))->hide();
    FChoice = zelvo::HighlighterSettings::Choose(index, FHighlighterSections);
    QComboBox* chooser = Control<QComboBox>(QStringLiteral("cboHighlighter"));
    // Choose may settle on another entry than the one asked for, and the box follows it. Setting
    // the index does not emit activated, so this method is not entered again.
    if (chooser->currentIndex() != FChoice.entry)
        chooser->setCurrentIndex(FChoice.entry);
    FHighlighterIndex = FChoice.entry;
    // From here on reading and writing go to the new section, so this must come before the
    // controls are loaded.
    Styles.Section = FChoice.highlighter;
    Control<QLabel>(QStringLiteral("lblHighlighterMode"))
        ->setText(Text(u"Options EditMisc", FChoice.captionKey));
    LoadHighlighterControls();
}

void TOptionDialog::UpdateFontMessage()
{
    QLabel* message = Control<QLabel>(QStringLiteral("lblFontMessage"));
    message->clear();
    // The plain text highlighter gets no warning, whatever its font; the message has been cleared
    // above.
    if (!FChoice.global && FChoice.highlighter == zelvo::kTextHighlighter)
        return;
    // A font whose bold letters take another width than its regular ones is no fixed-width font.
    QFont regular = Control<QFontComboBox>(QStringLiteral("TextFont"))->currentFont();
    const int points = Control<QComboBox>(QStringLiteral("TextFontSize"))->currentText().toInt();
    // An empty or unreadable size counts as 10 points, as setPointSize takes positive values only.
    regular.setPointSize(points > 0 ? points : 10);
    QFont bold = regular;
    bold.setBold(true);
    const QString sample = QStringLiteral("WXM");
    // If WXM measures 30 pixels in regular and 33 in bold, columns would shift with bold text and
    // the warning appears.
    if (QFontMetrics(regular).horizontalAdvance(sample) != QFontMetrics(bold).horizontalAdvance(sample))
        message->setText(Text(u"Messages", u"086"));
}

void TOptionDialog::IndividualBoxClicked(const OptionControl& box)
{
    // The global values have no section of their own to copy a value to or remove it from.
    if (Styles.Section.empty() || FChoice.global)
        return;
    zelvo::HighlighterSettings(FJournal).SetOwnValue(Styles.Section, *box.key,
                                                     Control<QCheckBox>(Q(box.name))->isChecked());
    // Ticking copies the value and unticking uncovers the global one, so what the controls show
    // and whether they can be changed must both be worked out again.
    LoadHighlighterControls();
}

void TOptionDialog::LoadInterfaceFonts()
{
    const bool wasLoading = FLoading;
    FLoading = true;
    zelvo::Settings settings(FJournal);
    const QFont menu = FHost->MenuFont();
    const QFont gui = QApplication::font();
    auto load = [&](const char* nameBox, const char* sizeBox, const zelvo::SettingKey<std::u16string>& name,
                    const zelvo::SettingKey<std::u16string>& size, const QFont& fallback) {
        // Existence is tested rather than the value, so a missing key shows the font really in
        // use.
        const QString family = settings.Exists(name.info) ? Q(settings.Read(name)) : fallback.family();
        auto* font = Control<QFontComboBox>(QString::fromLatin1(nameBox));
        // The box is left alone when it already shows the family.
        if (font->currentFont().family() != family)
            font->setCurrentFont(QFont(family));
        // The size whatever the family: a family the box already showed left the size box at
        // its first entry.
        const QString points =
            settings.Exists(size.info) ? Q(settings.Read(size)) : QString::number(fallback.pointSize());
        Control<QComboBox>(QString::fromLatin1(sizeBox))->setEditText(points);
    };
    load("cboMenuFont", "cboMenuFontSize", zelvo::kCustomizeFont, zelvo::kCustomizeFontSize, menu);
    load("cboGUIFont", "cboGUIFontSize", zelvo::kCustomizeGUIFont, zelvo::kCustomizeGUIFontSize, gui);
    FLoading = wasLoading;
    // Read quietly first, then written back openly, so the key and what hangs on it match the box,
    // as LoadOptions does for the other pages.
    if (const OptionControl* row = zelvo::FindOptionControl(u"cbxSystemFonts")) {
        FLoading = true;
        LoadControl(*row);
        FLoading = wasLoading;
        WriteControl(*row);
    }
    ApplyEnablings();
}

void TOptionDialog::UpdateDelimiterChar()
{
    QLineEdit* box = Control<QLineEdit>(QStringLiteral("txtEditDelimiters"));
    const std::u16string text = box->text().toStdU16String();
    // The cursor's place picks the character described, so the label has to be renewed when the
    // cursor moves as well as when the text changes.
    const std::u16string label = zelvo::DelimiterCharText(
        text, static_cast<std::size_t>(box->cursorPosition()),
        [this](char32_t code) { return FHost->UnicodeDescription(code).toStdU16String(); });
    Control<QLabel>(QStringLiteral("lblEditDelimiterChar"))->setText(Q(label));
}

void TOptionDialog::PageOptionsPopup(TPageOption option, QWidget* button)
{
    // The six buttons share one menu. The option is remembered here so that PageOptionClick knows
    // which box gets the field.
    FPageOption = option;
    popPageOptions->popup(button->mapToGlobal(QPoint(button->width() + 1, 0)));
}

void TOptionDialog::PageOptionClick(const QString& field)
{
    // No button has opened the menu yet, so there is no box to index.
    if (FPageOption == poNone)
        return;
    // The third button gives poHLeft + 2 and so index 2, txtPageHRight. The field is added at the
    // end of the text, wherever the cursor stands.
    QLineEdit* box = Control<QLineEdit>(QString::fromLatin1(kPageBoxes[FPageOption - poHLeft]));
    box->setText(box->text() + field);
}

TColor TOptionDialog::ColorSelection(TColor color)
{
    QString chosen;
    if (!FHost->WebColorDialog(Q(zelvo::ColorToHex(color, false)), chosen))
        return color;
    // The text comes back from a dialog and may be no colour at all; the old colour is then
    // returned, which the caller takes for no change.
    try {
        return zelvo::HexToColor(chosen.toStdU16String());
    } catch (const std::invalid_argument&) {
        return color;
    }
}

// ---- showing, the tree and the panels

void TOptionDialog::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for instance when a minimised window
    // returns. Loading again then would throw away the state of the open dialog.
    if (!event->spontaneous()) {
        FClosed = false;
        FormShow();
    }
    // The base dialog centres the frame over the window, but the frame's size is known only
    // once the window manager has framed the dialog: at the first showing the point is taken
    // for the client area, which every later showing put a title bar lower. The window's own
    // frame stands in for the dialog's until then.
    const bool framed = frameGeometry() != geometry();
    QDialog::showEvent(event);
    if (!event->spontaneous() && !framed && !testAttribute(Qt::WA_Moved) && parentWidget()) {
        const QWidget* owner = parentWidget()->window();
        // How far the owner's client area lies inside its frame. With the frame at (100, 100) and
        // the client area at (101, 130) the dialog is moved by (1, 30).
        const QPoint frame = owner->geometry().topLeft() - owner->frameGeometry().topLeft();
        if (!frame.isNull()) {
            move(pos() + frame);
            setAttribute(Qt::WA_Moved, false); // centred again at the next showing
        }
    }
}

void TOptionDialog::FormShow()
{
    // Ends what an earlier showing left in the journal, before LoadOptions writes anything. A
    // later Rollback then reaches back to this point, or to the last StoreOptions, which also
    // calls Forget.
    FJournal.UpdateFile();
    FJournal.Forget();
    FillHighlighterList();
    setFont(QApplication::font());
    const int dpi = FHost->MonitorDpi();
    // The padding grows with the monitor: at 144 dpi it is 8 * 144 / 96 = 12 pixels.
    static_cast<TreeRowDelegate*>(ElTree1->itemDelegate())->height =
        QFontMetrics(ElTree1->font()).boundingRect(QStringLiteral("Tq")).height() +
        static_cast<int>(std::lround(8.0 * dpi / 96.0));
    ElTree1->doItemsLayout();
    ApplyStyleColours();
    LoadOptions();
    ElTree1->expandAll();
    // Filled at the first showing only, after the pages have their captions; a later showing uses
    // the same entries.
    if (FunctionList.Empty())
        FillFunctionList();
    const int page = std::max(0, FHost->LastOptionPage());
    QTreeWidgetItem* item = nullptr;
    // The remembered page is held between 0 and the last page, then raised by one to match the
    // tags: page 3 looks for tag 4.
    for (QTreeWidgetItemIterator it(ElTree1); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == std::min(page, zelvo::kOptionPageCount - 1) + 1)
            item = *it;
    ElTree1->setCurrentItem(item);
    // Called directly as well, because an item that was already current at the last closing emits
    // no change, and its page would not be set up.
    SelectTreeItem(item);
    // Uses the store and not the journal: the window's size is no option and must survive a
    // cancelled dialog. FormClose writes it the same way.
    zelvo::Settings settings(FHost->SettingsStore());
    resize(settings.ReadPixels(zelvo::kWindowOptionsWidth, dpi, zelvo::ScaleTo96(width(), dpi)),
           settings.ReadPixels(zelvo::kWindowOptionsHeight, dpi, zelvo::ScaleTo96(height(), dpi)));
    txtFind->setFocus();
    // The panel buttons stand one pixel above and below the search box.
    const int findHeight = txtFind->sizeHint().height();
    for (QToolButton* button : {btnOpenAllPanels, btnCloseAllPanels})
        button->setFixedSize(findHeight + 2, findHeight + 2);
    // The individual boxes' column, as wide as the monitor's whole scale factor makes it.
    const int column = kIndividualColumn * std::max(1, static_cast<int>(std::lround(dpi / 96.0)));
    for (const zelvo::OptionPanel& panel : zelvo::OptionPanels())
        if (panel.page == 3 || panel.page == 4)
            if (auto* grid = qobject_cast<QGridLayout*>(Panel(Q(panel.name))->Body()->layout()))
                grid->setColumnMinimumWidth(2, column);
}

void TOptionDialog::UpdateThemes()
{
    // Read before the colours are applied, since they depend on it. The value is kept because
    // FormShow applies the colours again without reading it.
    FStyleBorder = zelvo::Settings(FHost->SettingsStore()).Read(zelvo::kVisualThemesStyleBorder);
    ApplyStyleColours();
}

namespace {

QString SheetColour(TColor color)
{
    return zelvo::ToQColor(color).name();
}

} // namespace

void TOptionDialog::ApplyStyleColours()
{
    const QPalette palette = QApplication::palette();
    auto role = [&palette](QPalette::ColorRole r) {
        return zelvo::FromQColor(palette.color(QPalette::Active, r));
    };
    const bool styled = zelvo::ApplicationStyleName() != zelvo::kPlainStyleName;
    const TColor text = role(QPalette::WindowText);
    const TColor selection = role(QPalette::Highlight);
    const TColor selectionText = role(QPalette::HighlightedText);
    TColor page, tree, header, body;
    QString strip;
    if (styled) {
        // The style's panel colour, its tree a shade lighter, panel headers a shade darker.
        page = role(QPalette::Window);
        tree = zelvo::LightenColor(page, 8);
        header = zelvo::DarkenColor(page, 8);
        body = zelvo::LightenColor(page, 4);
    } else {
        page = clWhite;
        const TColor face = role(QPalette::Button);
        tree = zelvo::LightenColor(face, 8);
        header = face;
        body = role(QPalette::Base);
        strip = QStringLiteral("QDialog#OptionDialog { background-color: %1; }\n").arg(SheetColour(face));
    }
    // A style's sheet gives every widget the page's colour: the controls on a panel's body let
    // the body show through. Without a style sheet they draw no background of their own, and a
    // rule of this sheet would take the plain style's boxes from the check boxes.
    const QString controls =
        styled ? QStringLiteral(
                     "QWidget[panelPart=\"body\"] QLabel, QWidget[panelPart=\"body\"] QCheckBox, "
                     "QWidget[panelPart=\"body\"] QRadioButton, QWidget[panelPart=\"body\"] QGroupBox "
                     "{ background-color: transparent; }\n")
               : QString();
    // The arguments fill the last text only; strip has its own and controls has none. In order
    // they are page, text, body, header, tree, selection and selected text, and the numbers in the
    // sheet must follow that order.
    const QString sheet =
        strip + controls +
        QStringLiteral("QStackedWidget#PageControl, QScrollArea[optionPage=\"true\"], "
                       "QScrollArea[optionPage=\"true\"] > "
                       "QWidget, QWidget[optionPage=\"true\"] { background-color: %1; color: %2; }\n"
                       "QWidget[panelPart=\"body\"] { background-color: %3; color: %2; }\n"
                       "QToolButton[panelPart=\"header\"] { background-color: %4; color: %2; border: none; "
                       "padding: 3px; }\n"
                       "QTreeWidget#ElTree1 { background-color: %5; color: %2; }\n"
                       "QTreeWidget#ElTree1::item:selected { background-color: %6; color: %7; }\n"
                       "QListWidget#ListBoxFind { background-color: %1; color: %2; }\n")
            .arg(SheetColour(page), SheetColour(text), SheetColour(body), SheetColour(header),
                 SheetColour(tree), SheetColour(selection), SheetColour(selectionText));
    setStyleSheet(sheet);
    // The result list draws its entries itself, from its palette.
    QPalette list = ListBoxFind->palette();
    list.setColor(QPalette::Base, zelvo::ToQColor(page));
    list.setColor(QPalette::Text, zelvo::ToQColor(text));
    ListBoxFind->setPalette(list);
    // Reset first: an invalid colour is the sign for paintEvent to draw no border, and a change
    // from a style to the plain look must leave it that way.
    FBorderColour = QColor();
    if (styled && FStyleBorder)
        FBorderColour =
            zelvo::ToQColor(qGray(zelvo::ToQColor(page).rgb()) < 128 ? zelvo::LightenColor(page, 48)
                                                                     : zelvo::DarkenColor(page, 48));
    update();
}

void TOptionDialog::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    if (!FBorderColour.isValid())
        return;
    QPainter painter(this);
    painter.setPen(FBorderColour);
    // One pixel smaller on the right and at the bottom, or those two lines would fall outside the
    // dialog.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

int TOptionDialog::ActivePage() const
{
    return PageControl->currentIndex();
}

void TOptionDialog::ShowPage(int page)
{
    PageControl->setCurrentIndex(page);
}

void TOptionDialog::SelectTreeItem(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const int tag = item->data(0, Qt::UserRole).toInt();
    // A group has no page, so the choice moves to the next item below that has one. Making it
    // current emits currentItemChanged, which calls this method again with that item.
    if (tag == 0) {
        QTreeWidgetItem* next = ElTree1->itemBelow(item);
        while (next && next->data(0, Qt::UserRole).toInt() == 0)
            next = ElTree1->itemBelow(next);
        if (next)
            ElTree1->setCurrentItem(next);
        return;
    }
    // Pages 3 and 4, the ones with per-highlighter values.
    if (tag == 4 || tag == 5) {
        TCollapsiblePanel* first =
            Panel(tag == 4 ? QStringLiteral("scExPanel30") : QStringLiteral("scExPanel40"));
        // Moves the chooser to the page about to be shown. A widget is hidden by setParent, so it
        // needs the show call after it.
        if (FChooserRow->parentWidget() != first->Body()) {
            FChooserRow->setParent(first->Body());
            static_cast<QGridLayout*>(first->Body()->layout())->addWidget(FChooserRow, 0, 0, 1, 2);
            FChooserRow->show();
        }
        ShowPage(tag - 1);
        // Both pages open on the first chooser entry. The index set by code emits no activated, so
        // the settings have to be selected by a call of their own.
        Control<QComboBox>(QStringLiteral("cboHighlighter"))->setCurrentIndex(0);
        SelectHighlighterSettings(0);
        return;
    }
    ShowPage(tag - 1);
    // Page 8 holds the interface fonts; their boxes are filled each time it is opened rather than
    // in LoadOptions.
    if (tag == 9)
        LoadInterfaceFonts();
}

void TOptionDialog::SetAllPanels(bool expanded)
{
    // Only the page on show is changed; panels elsewhere keep their state.
    if (QWidget* page = PageControl->currentWidget())
        for (TCollapsiblePanel* panel : page->findChildren<TCollapsiblePanel*>())
            panel->SetExpanded(expanded);
}

// ---- the search box

void TOptionDialog::FillFunctionList()
{
    if (!FunctionList.Empty())
        return;
    for (int p = 0; p < zelvo::kOptionPageCount; ++p) {
        QString pageCaption;
        // The caption is taken from the tree, already translated, and goes in front of each entry
        // so that a search by page name finds its options too.
        for (QTreeWidgetItemIterator it(ElTree1); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toInt() == p + 1)
                pageCaption = (*it)->text(0);
        const std::u16string prefix = pageCaption.toStdU16String();
        for (const zelvo::OptionPanel& panel : zelvo::OptionPanels()) {
            if (panel.page != p)
                continue;
            TCollapsiblePanel* box = Panel(Q(panel.name));
            zelvo::TFindInfo header;
            header.PageIndex = p;
            header.CtrlName = panel.name;
            header.bHeader = true;
            FunctionList.Add(zelvo::OptionSearchIndex::Text(prefix, box->Caption().toStdU16String()), header);
            int position = 0;
            for (const OptionControl& row : zelvo::OptionControls()) {
                if (row.page != p || row.panel != panel.name)
                    continue;
                // Counted before any row is skipped, so the index is the row's place among all
                // controls of its panel.
                const int index = position++;
                if (row.write == OptionWrite::Nothing ||
                    !IsKind(row, {OptionKind::Label, OptionKind::Radio, OptionKind::Check, OptionKind::Group,
                                  OptionKind::Button}))
                    continue;
                QWidget* control = FControls.value(Q(row.name));
                QString caption;
                if (auto* label = qobject_cast<QLabel*>(control))
                    caption = label->text();
                else if (auto* button = qobject_cast<QAbstractButton*>(control))
                    caption = button->text();
                else if (auto* group = qobject_cast<QGroupBox*>(control))
                    caption = group->title();
                // There is nothing to search for in a control without text.
                if (caption.isEmpty())
                    continue;
                zelvo::TFindInfo info;
                info.PageIndex = p;
                info.ControlIndex = index;
                info.CtrlName = row.name;
                info.bLabel = row.kind == OptionKind::Label;
                info.bRadio = row.kind == OptionKind::Radio;
                info.bCheck = row.kind == OptionKind::Check;
                info.bGroup = row.kind == OptionKind::Group;
                info.bButton = row.kind == OptionKind::Button;
                if (!row.group.empty()) {
                    // Counts the panel's rows up to the group box, by the same count as
                    // ControlIndex. For the rows check, group, radio, the radio button has control
                    // index 2 and group index 1.
                    int groupIndex = 0;
                    for (const OptionControl& other : zelvo::OptionControls()) {
                        if (other.page != p || other.panel != panel.name)
                            continue;
                        if (other.name == row.group)
                            break;
                        ++groupIndex;
                    }
                    info.GroupIndex = groupIndex;
                }
                FunctionList.Add(zelvo::OptionSearchIndex::Text(prefix, caption.toStdU16String()), info);
            }
        }
    }
}

void TOptionDialog::FilterSearchList()
{
    ListBoxFind->clear();
    const QString search = txtFind->text();
    // GotoFoundOption, reject and Escape in the list close the search by clearing the text, which
    // leads here.
    if (search.isEmpty()) {
        ListBoxFind->hide();
        return;
    }
    // The list is a child of the dialog, so the lower edge of the search box is converted to the
    // dialog's coordinates. A dialog 600 pixels high gives a list 200 high.
    const QPoint below = txtFind->mapTo(this, QPoint(0, txtFind->height()));
    ListBoxFind->setGeometry(below.x(), below.y(), txtFind->width() * 2 / 3, height() / 3);
    ListBoxFind->show();
    const std::vector<const zelvo::OptionSearchIndex::Entry*> found =
        FunctionList.Filter(search.toStdU16String());
    for (const auto* entry : found) {
        auto* item = new QListWidgetItem(Q(entry->text), ListBoxFind);
        // The entry's index in FunctionList, worked out from the distance to its first element.
        // Filter must therefore return pointers into that same contiguous storage, and the list
        // must not grow while results are shown.
        item->setData(Qt::UserRole, static_cast<int>(entry - &FunctionList.At(0)));
    }
    if (!found.empty()) {
        ListBoxFind->raise();
        ListBoxFind->setCurrentRow(0);
        // The focus stays in the search box so that typing can go on; eventFilter passes the Up
        // and Down keys to the list.
        txtFind->setFocus();
    }
}

void TOptionDialog::GotoFoundOption()
{
    QListWidgetItem* item = ListBoxFind->currentItem();
    if (!item)
        return;
    // Copied before the text is cleared, because clearing empties the list and deletes item.
    const zelvo::TFindInfo info =
        FunctionList.At(static_cast<std::size_t>(item->data(Qt::UserRole).toInt())).info;
    txtFind->clear();
    for (QTreeWidgetItemIterator it(ElTree1); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == info.PageIndex + 1) {
            ElTree1->setCurrentItem(*it);
            // Called directly too, for an item that was current already.
            SelectTreeItem(*it);
        }
    // A panel header has no control of its own; the panel is looked up by name below.
    QWidget* control = info.bHeader ? nullptr : FControls.value(Q(info.CtrlName));
    // A label counts as disabled when the control it belongs to is, as the label itself may stay
    // enabled.
    auto disabled = [](QWidget* c) {
        auto* label = qobject_cast<QLabel*>(c);
        return c && (!c->isEnabled() || (label && label->buddy() && !label->buddy()->isEnabled()));
    };
    // A control that shows the global value while a highlighter is chosen: its page goes to
    // the global values, where the control can be changed.
    if ((info.PageIndex == 3 || info.PageIndex == 4) && disabled(control)) {
        Control<QComboBox>(QStringLiteral("cboHighlighter"))->setCurrentIndex(0);
        SelectHighlighterSettings(0);
    }
    TCollapsiblePanel* panel = info.bHeader ? Panel(Q(info.CtrlName)) : nullptr;
    // Climbs from the control through any group box to the panel that holds it.
    for (QWidget* up = control; up && !panel; up = up->parentWidget())
        panel = qobject_cast<TCollapsiblePanel*>(up);
    if (!panel)
        return;
    // Opened before the scrolling at the end, as a control in a closed panel is hidden and cannot
    // take the focus.
    panel->SetExpanded(true);
    // The header has the focus for now; it keeps it if the option is a header or still disabled.
    panel->Header()->setFocus();
    QWidget* target = panel;
    if (control && control->isEnabled()) {
        if (auto* label = qobject_cast<QLabel*>(control))
            target = label->buddy() ? label->buddy() : control;
        else
            target = control;
        target->setFocus();
    }
    FPages[static_cast<std::size_t>(info.PageIndex)]->ensureWidgetVisible(target);
}

// ---- keys, context help, storing and closing

bool TOptionDialog::eventFilter(QObject* watched, QEvent* event)
{
    // A box that has the focus keeps its wheel, since the user has chosen it.
    if (event->type() == QEvent::Wheel)
        if (auto* widget = qobject_cast<QWidget*>(watched);
            widget && !widget->hasFocus() &&
            (qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QComboBox*>(widget))) {
            event->ignore(); // on to the page, which scrolls
            return true;
        }
    // The arrow keys move through the results while the focus stays in the search box, and they
    // stop at both ends. Enter and Escape are not caught here: the dialog turns them into its
    // default button and reject, which both look at the open list first.
    if (watched == txtFind && event->type() == QEvent::KeyPress && ListBoxFind->isVisible()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const int row = ListBoxFind->currentRow();
        if (key == Qt::Key_Down) {
            if (row + 1 < ListBoxFind->count())
                ListBoxFind->setCurrentRow(row + 1);
            return true;
        }
        if (key == Qt::Key_Up) {
            if (row > 0)
                ListBoxFind->setCurrentRow(row - 1);
            return true;
        }
    }
    // Needed once the list itself has the focus, for example after a click into it.
    if (watched == ListBoxFind && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            GotoFoundOption();
            return true;
        }
        if (key == Qt::Key_Escape) {
            txtFind->clear();
            return true;
        }
    }
    // The event is only watched and goes on as usual. Releases are used because the press has
    // already moved the cursor by then.
    if (watched == FControls.value(QStringLiteral("txtEditDelimiters")) &&
        (event->type() == QEvent::KeyRelease || event->type() == QEvent::MouseButtonRelease))
        UpdateDelimiterChar();
    if (auto* control = qobject_cast<QWidget*>(watched);
        control && control->property("HelpContext").isValid()) {
        // Accepting tells Qt that there is help here, so its pointer does not show the forbidden
        // sign.
        if (event->type() == QEvent::QueryWhatsThis) {
            event->accept();
            return true;
        }
        if (event->type() == QEvent::WhatsThis) {
            // Answered here, not by Qt's own text: the mode would wait for another click.
            QWhatsThis::leaveWhatsThisMode();
            ShowHelpHint(control, static_cast<QHelpEvent*>(event)->globalPos());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TOptionDialog::ShowHelpHint(QWidget* control, const QPoint& pointer)
{
    const int help = control->property("HelpContext").toInt();
    // The number is the key of the hint in the language file, so 120 looks up 120; the value -100
    // takes the control's own tool tip instead.
    const QString text =
        help == -100 ? control->toolTip() : Text(u"ContextHints", QString::number(help).toStdU16String());
    if (text.isEmpty())
        return;
    if (!FHintWnd)
        FHintWnd = new TOptionHintWindow(this);
    // At most a third of the dialog's width, and one pixel at least; longer texts wrap.
    FHintWnd->ShowAt(text, pointer, std::max(1, width() / 3));
}

bool TOptionDialog::StoreOptions()
{
    // With the search list open, OK and Apply go to the chosen option instead of storing. The
    // false result keeps the callers from closing or applying.
    if (ListBoxFind->isVisible()) {
        GotoFoundOption();
        return false;
    }
    zelvo::Settings settings(FJournal);
    const QString startOptions = Q(FHost->SettingsFolder()) + QStringLiteral("/Data/StartOptions.ini");
    // The file is updated if it is there but not created.
    if (!FHost->SettingsFolder().empty() && QFileInfo::exists(startOptions)) {
        const std::u16string file = startOptions.toStdU16String();
        zelvo::ProfileWriteString(file, u"Misc", u"OnlyOneInstance",
                                  settings.Read(zelvo::kCustomizeLoadInTab) ? u"1" : u"0");
        zelvo::ProfileWriteString(file, u"Misc", u"AllowOneInstancePerDesktop",
                                  settings.Read(zelvo::kCustomizeAllowOneInstanceOnVirtualDesktop) ? u"1"
                                                                                                   : u"0");
    }
    settings.Write(zelvo::kEditorMiscAutoCompleteDelay, -2);
    // The folders are taken from their boxes as they stand now.
    settings.Write(zelvo::kSaveBackupFolderPath,
                   Control<QLineEdit>(QStringLiteral("txtBackupFolder"))->text().toStdU16String());
    settings.Write(zelvo::kSaveNewFileSaveFolder,
                   Control<QLineEdit>(QStringLiteral("txtNewFileSaveFolder"))->text().toStdU16String());
    // Written out first and forgotten after: from here on a Cancel takes back only what is changed
    // later.
    FJournal.UpdateFile();
    FJournal.Forget();
    btnApply->setEnabled(false);
    return true;
}

void TOptionDialog::BitBtn1Click()
{
    if (StoreOptions())
        accept();
}

void TOptionDialog::btnApplyClick()
{
    // False means that an open search was answered instead, and nothing may be applied.
    if (!StoreOptions())
        return;
    zelvo::Settings settings(FJournal);
    QFont font(Q(settings.Read(zelvo::kCustomizeGUIFont, u"MS Shell Dlg")));
    // At least 1, since Qt refuses a point size of zero or less.
    font.setPointSize(std::max(1, settings.ReadNumber(zelvo::kCustomizeGUIFontSize, 8)));
    setFont(font);
    // Tells the host which kinds of change need the editors' highlighters chosen or folds computed
    // again.
    FHost->SetCustomize(false, FHighlighterOptionsChanged, FFoldingOptionsChanged);
    btnApply->setEnabled(false);
    QCoreApplication::processEvents();
}

void TOptionDialog::BitBtn2Click()
{
    reject();
}

void TOptionDialog::reject()
{
    // The first Escape or Cancel closes an open search, the next one the dialog.
    if (ListBoxFind->isVisible()) {
        txtFind->clear();
        return;
    }
    // The order counts: the old values must be back before the file is written.
    FJournal.Rollback();
    FJournal.UpdateFile();
    QDialog::reject();
}

void TOptionDialog::done(int result)
{
    // Both accept and reject end in done, and it can be called more than once. The flag lets
    // FormClose run once per showing; showEvent clears it.
    if (!FClosed) {
        FClosed = true;
        FormClose();
    }
    QDialog::done(result);
}

void TOptionDialog::FormClose()
{
    if (FHintWnd)
        FHintWnd->hide();
    // The dialog's own place, kept whichever way it closes.
    const int dpi = FHost->MonitorDpi();
    // The store itself, not the journal, as in FormShow. On a cancelled dialog this also runs
    // after the rollback.
    zelvo::Settings settings(FHost->SettingsStore());
    settings.WritePixels(zelvo::kWindowOptionsHeight, height(), dpi);
    settings.WritePixels(zelvo::kWindowOptionsWidth, width(), dpi);
    Styles = {};
    FChoice = {};
    FHost->SetLastOptionPage(ActivePage());
    // Clearing the boxes emits currentTextChanged. With the section emptied above, the handler
    // would otherwise store the empty HexFontSize as the hex view's size.
    FLoading = true;
    for (const char* box : {"TextFontSize", "SMFontSizesCombo1", "HexFontSize"})
        Control<QComboBox>(QString::fromLatin1(box))->setEditText(QString());
    FLoading = false;
}
