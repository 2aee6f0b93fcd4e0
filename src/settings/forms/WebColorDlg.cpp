/*
 * Lets the user find a colour by wheel, web-safe palette, list of names, own palette, sliders,
 * typed code, platform dialog or a pixel of the screen, and writes it in a chosen notation. FColor
 * holds the current colour: a source sets it through SetPreview, brings other controls along and
 * ends in TrackBar4Change, which refreshes the alpha preview and the output text. As the output is
 * built from the code field among others, that field must be right before the last step. While the
 * dialog moves its own controls, an EditGuard raises FEditChange and the handlers stand back.
 * Settings are read at the first showing and written in done, and only mrOk passes FColor on to
 * FSelColor.
 */
#include "settings/forms/WebColorDlg.h"

#include "platform/Rounding.h"
#include "platform/qt/QtSurface.h"
#include "settings/HtmlColorNames.h"
#include "settings/WebColorValues.h"
#include "settings/forms/ColorPickers.h"
#include "settings/forms/WebColorFormHost.h"
#include "textbuf/QXIniFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCursor>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QScreen>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString Q(std::u16string_view text)
{
    // The length is passed along because a string view need not end in a null character.
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Sets the flag for as long as it lives, so that the change events of the controls the
// dialog moves itself do nothing.
class EditGuard {
public:
    // The earlier value is remembered, not just cleared at the end. If a guard is made while
    // another lives, its end puts back true and the outer one stays in force.
    explicit EditGuard(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
    ~EditGuard() { flag_ = before_; }
    EditGuard(const EditGuard&) = delete;
    EditGuard& operator=(const EditGuard&) = delete;

private:
    // Refers to the caller's flag, which must outlive the guard.
    bool& flag_;
    bool before_;
};

void Paint(QWidget* widget, TColor color)
{
    // The colour may be a system colour, so it is resolved to RGB first. The palette and the sheet
    // then get the same value, white as #ffffff.
    const QColor c = zelvo::ToQColor(ColorToRGB(color));
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, c);
    widget->setPalette(p);
    // A window style sheet gives every widget its own background over the palette: the
    // swatch's own sheet puts the chosen colour back.
    widget->setStyleSheet(QStringLiteral("background-color: %1;").arg(c.name()));
}

// Text readable on the colour, through the label's own sheet for the same reason.
void Ink(QWidget* label, TColor color)
{
    const QColor ink = zelvo::DarkTextOn(color) ? Qt::black : Qt::white;
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, ink);
    label->setPalette(p);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(ink.name()));
}

// The rows of the named colours sort without regard to case.
class ColorItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // sortItems calls this for each pair of rows. Ignoring case puts "azure" before "Beige", where
    // a plain comparison would put the capital first. An item outside a tree compares its first
    // column.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
    }
};

// A swatch in the first column, the name beside it; rows 4 pixels taller than measured.
class ColorListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(0, 4);
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect r = option.rect;
        // The background is the same for every row; a selected one shows only by its text, which
        // is drawn in the highlight colour.
        painter->fillRect(r, option.palette.color(QPalette::Base));
        if (index.column() == 0) {
            // The text of the first column has one mark before its six digits, and mid(1) drops
            // it. Text that cannot be read is drawn as white.
            const auto color =
                zelvo::RRGGBBToColor(index.data().toString().mid(1).toStdU16String()).value_or(clWhite);
            // A column of 48 pixels gives a swatch of 40, with 2 free on the left and 6 on the
            // right. The lower limit of 1 keeps the width positive when the column is dragged very
            // narrow.
            const QRect swatch(r.left() + 2, r.top() + 1, std::max(1, r.width() - 8), r.height() - 2);
            painter->fillRect(swatch, zelvo::ToQColor(color));
            painter->setPen(Qt::black);
            painter->drawRect(swatch.adjusted(0, 0, -1, -1));
            return;
        }
        const bool selected = option.state & QStyle::State_Selected;
        painter->setPen(option.palette.color(selected ? QPalette::Highlight : QPalette::Text));
        painter->drawText(r.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, index.data().toString());
    }
};

// The picker's cursor: cross hairs with a gap where the pixel is read.
QCursor PickerCursor()
{
    QPixmap image(32, 32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The wide white pass goes first and the thin black one over it, so the lines have a light rim
    // and stand out on dark and bright ground alike.
    for (const auto& [pen, width] : {std::pair{Qt::white, 3}, std::pair{Qt::black, 1}}) {
        painter.setPen(QPen(pen, width));
        painter.drawLine(16, 2, 16, 12);
        painter.drawLine(16, 20, 16, 30);
        painter.drawLine(2, 16, 12, 16);
        painter.drawLine(20, 16, 30, 16);
        painter.drawEllipse(QPoint(16, 16), 6, 6);
    }
    // The hot spot is the middle of the open centre, so the pixel read is the one the cross hairs
    // surround.
    return QCursor(image, 16, 16);
}

} // namespace

// Only the controls are made here. The start colour, the code mark and the stored settings are
// taken up by FormShow, so FSelColor, FInitColorString and the like must be set before the first
// showing.
TWebColorForm::TWebColorForm(zelvo::WebColorFormHost& host) : QDialog(&host.Window()), FHost(host)
{
    setObjectName(QStringLiteral("WebColorForm"));
    CreateControls();
}

TWebColorForm::~TWebColorForm()
{
    // Gives the mouse back if the dialog is destroyed in the middle of picking. Timer1 is a child
    // and is still alive at this point.
    StopPicking();
}

QString TWebColorForm::Text(std::u16string_view section, std::u16string_view key,
                            std::u16string_view def) const
{
    return Q(FHost.LanguageText(section, key, def));
}

// The controls get their first values while they are being made, before ConnectControls, so no
// handler runs on a half-built dialog. The colour calls at the end need the wheel, the sliders and
// the sample to exist.
void TWebColorForm::CreateControls()
{
    setWindowTitle(Text(u"Misc", u"171"));
    auto* main = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    main->addLayout(top);

    // Left: the pages and the user palette.
    auto* left = new QVBoxLayout;
    top->addLayout(left, 1);
    CreatePickers(left);
    // Right: preview, code, models and sliders, hover sample, the two outside sources.
    auto* right = new QVBoxLayout;
    top->addLayout(right);
    CreateColorPanel(right);
    CreateOutputGroup();
    main->addWidget(GroupBoxoutput);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(Text(u"Buttons", u"100", u"OK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(Text(u"Buttons", u"101", u"Cancel"), this);
    btnCancel->setAutoDefault(false);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    main->addLayout(buttons);

    Timer1 = new QTimer(this);
    // While a screen colour is being picked, the sample is refreshed twice a second.
    Timer1->setInterval(500);

    ConnectControls();

    SetPreview(clWhite);
    ShowColorSample(Shape4, clWhite);
    UpdateControls();
}

void TWebColorForm::CreatePickers(QVBoxLayout* left)
{
    PageControl1 = new QTabWidget(this);
    TabWheel = new QWidget;
    auto* wheelLayout = new QHBoxLayout(TabWheel);
    HSVColorPicker1 = new THSVWheel(TabWheel);
    VColorPicker1 = new TValueSlider(TabWheel);
    wheelLayout->addWidget(HSVColorPicker1, 1);
    wheelLayout->addWidget(VColorPicker1);
    PageControl1->addTab(TabWheel, Text(u"Misc", u"172", u"Wheel"));
    TabWebsafe = new QWidget;
    auto* websafeLayout = new QVBoxLayout(TabWebsafe);
    mbColorPalette1 = new TColorPalette(TabWebsafe);
    mbColorPalette1->SetColumns(18);
    mbColorPalette1->SetColors(zelvo::WebSafePalette());
    websafeLayout->addWidget(mbColorPalette1);
    websafeLayout->addStretch(1);
    PageControl1->addTab(TabWebsafe, Text(u"Misc", u"173", u"Websafe"));
    TabHtml = new QWidget;
    auto* htmlLayout = new QVBoxLayout(TabHtml);
    ListView1 = new QTreeWidget(TabHtml);
    ListView1->setColumnCount(2);
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    // Without tracking, itemEntered would come only while a mouse button is held, and the hover
    // sample would not follow the pointer.
    ListView1->setMouseTracking(true);
    // The view does not take ownership of its delegate, so the list is made its parent.
    ListView1->setItemDelegate(new ColorListDelegate(ListView1));
    ListView1->setHeaderLabels({QString(), QString()});
    ListView1->header()->setSectionsClickable(true);
    ListView1->header()->resizeSection(0, 48);
    htmlLayout->addWidget(ListView1);
    PageControl1->addTab(TabHtml, Text(u"Misc", u"424", u"HTML colors"));
    left->addWidget(PageControl1, 1);

    auto* user = new QGroupBox(Text(u"Misc", u"182", u"User"), this);
    auto* userLayout = new QVBoxLayout(user);
    mbUserPalette = new TColorPalette(user);
    mbUserPalette->SetColumns(12);
    // All cells start as clBlack. FormShow replaces them with the stored palette before the dialog
    // appears.
    mbUserPalette->SetColors(std::vector<std::u16string>(zelvo::kUserPaletteCells, u"clBlack"));
    userLayout->addWidget(mbUserPalette);
    auto* userButtons = new QHBoxLayout;
    btnAdd = new QPushButton(Text(u"Misc", u"183", u"Add"), user);
    btnImport = new QPushButton(Text(u"Misc", u"184", u"Import"), user);
    btnExport = new QPushButton(Text(u"Misc", u"185", u"Export"), user);
    for (QPushButton* b : {btnAdd, btnImport, btnExport}) {
        // Push buttons in a dialog become the default on focus. Turning that off leaves Enter to
        // OK.
        b->setAutoDefault(false);
        userButtons->addWidget(b);
    }
    userButtons->addStretch(1);
    userLayout->addLayout(userButtons);
    left->addWidget(user);
}

void TWebColorForm::CreateColorPanel(QVBoxLayout* right)
{
    PreviewMain = new QFrame(this);
    PreviewMain->setFrameShape(QFrame::Box);
    PreviewMain->setAutoFillBackground(true);
    PreviewMain->setFixedSize(160, 64);
    PreviewAlpha = new QFrame(PreviewMain);
    PreviewAlpha->setAutoFillBackground(true);
    // Lies over the right half of the 160 pixel frame, so the opaque colour on the left stands
    // beside the same colour blended with the alpha.
    PreviewAlpha->setGeometry(80, 0, 80, 64);
    right->addWidget(PreviewMain);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // The filter catches Enter in the code field before the dialog would take it as a press of OK.
    Edit1->installEventFilter(this);
    right->addWidget(Edit1);
    auto* models = new QHBoxLayout;
    rbRGB = new QRadioButton(QStringLiteral("RGB"), this);
    rbHSV = new QRadioButton(QStringLiteral("HSV"), this);
    rbHSL = new QRadioButton(QStringLiteral("HSL"), this);
    rbRGB->setChecked(true);
    for (QRadioButton* b : {rbRGB, rbHSV, rbHSL})
        models->addWidget(b);
    right->addLayout(models);
    // Takes the member pointers by reference and fills them in. All bars begin with 0 to 255;
    // ModelClick later gives the first one 360 when it stands for the hue.
    auto slider = [this, right](QLabel*& label, QSlider*& bar) {
        label = new QLabel(this);
        bar = new QSlider(Qt::Horizontal, this);
        bar->setRange(0, 255);
        right->addWidget(label);
        right->addWidget(bar);
    };
    slider(LabelR, TrackBar1);
    slider(LabelG, TrackBar2);
    slider(LabelB, TrackBar3);
    slider(LabelAlpha, TrackBar4);
    TrackBar4->setValue(255);
    Shape4 = new QFrame(this);
    Shape4->setFrameShape(QFrame::Box);
    Shape4->setAutoFillBackground(true);
    Shape4->setMinimumHeight(72);
    auto* shapeLayout = new QVBoxLayout(Shape4);
    Label1 = new QLabel(Shape4);
    shapeLayout->addWidget(Label1);
    right->addWidget(Shape4);
    auto* sources = new QHBoxLayout;
    btnSystem = new QPushButton(Text(u"Buttons", u"136", u"System..."), this);
    btnScreen = new QPushButton(Text(u"Buttons", u"137", u"Screen..."), this);
    for (QPushButton* b : {btnSystem, btnScreen}) {
        b->setAutoDefault(false);
        sources->addWidget(b);
    }
    right->addLayout(sources);
    right->addStretch(1);
    // Nothing outside the program's own windows can be read in a Wayland session.
    btnScreen->setEnabled(!QGuiApplication::platformName().startsWith(QLatin1String("wayland")));
}

void TWebColorForm::CreateOutputGroup()
{
    GroupBoxoutput = new QGroupBox(Text(u"Misc", u"374", u"Output"), this);
    auto* output = new QGridLayout(GroupBoxoutput);
    cboOutput = new QComboBox(GroupBoxoutput);
    // The row number is the notation number throughout the dialog, so the rows must be added in
    // this order without gaps. Four of them have captions from the language file; the rest keep
    // their default text.
    for (int i = 0; i < zelvo::wcnCount; ++i) {
        QString caption = Q(zelvo::NotationDefaultText(i));
        if (i == zelvo::wcnDecimal)
            caption = Text(u"Misc", u"378", u"Decimal");
        else if (i == zelvo::wcnHex)
            caption = Text(u"Misc", u"379", u"Hex");
        else if (i == zelvo::wcnHtmlName)
            caption = Text(u"Html", u"709", u"HTML color name");
        else if (i == zelvo::wcnHtml)
            caption = Text(u"Misc", u"380", u"HTML");
        cboOutput->addItem(caption);
    }
    cboOutput->setCurrentIndex(zelvo::wcnHex);
    txtOutput = new QLineEdit(GroupBoxoutput);
    txtOutput->setReadOnly(true);
    cboutputLowercase = new QCheckBox(Text(u"Hints", u"114", u"Lowercase"), GroupBoxoutput);
    cboutputLowercase->setChecked(true);
    cboutputEnclosed = new QCheckBox(Text(u"Misc", u"377", u"Enclose"), GroupBoxoutput);
    // These two have the group box as parent, so they exclude each other without disturbing the
    // RGB, HSV and HSL buttons, whose parent is the dialog.
    rbOutputEditor = new QRadioButton(Text(u"Misc", u"375", u"Editor"), GroupBoxoutput);
    rbOutputEditor->setChecked(true);
    rbOutputClipboard = new QRadioButton(Text(u"Misc", u"376", u"Clipboard"), GroupBoxoutput);
    output->addWidget(cboOutput, 0, 0);
    output->addWidget(txtOutput, 0, 1, 1, 3);
    output->addWidget(cboutputLowercase, 1, 0);
    output->addWidget(cboutputEnclosed, 1, 1);
    output->addWidget(rbOutputEditor, 1, 2);
    output->addWidget(rbOutputClipboard, 1, 3);
}

void TWebColorForm::ConnectControls()
{
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // textEdited comes from the user's typing only. SetCode changes the text without it, so a code
    // written by the dialog is not read back.
    connect(Edit1, &QLineEdit::textEdited, this, [this] { Edit1Change(true); });
    connect(TrackBar4, &QSlider::valueChanged, this, [this] { TrackBar4Change(true); });
    for (QSlider* bar : {TrackBar1, TrackBar2, TrackBar3})
        connect(bar, &QSlider::valueChanged, this, [this] { TrackBarChange(); });
    // A change of model toggles two buttons, one off and one on. Acting only on the one going on
    // runs ModelClick once.
    for (QRadioButton* b : {rbRGB, rbHSV, rbHSL})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                ModelClick();
        });
    connect(HSVColorPicker1, &THSVWheel::changed, this, [this] { WheelChange(); });
    // The slider sets no colour by itself: it passes its value to the wheel, and WheelChange reads
    // the colour from there. The flag stops the loop when FollowWheel moves the slider.
    connect(VColorPicker1, &TValueSlider::changed, this, [this] {
        if (!FEditChange)
            HSVColorPicker1->SetValue(VColorPicker1->Value());
    });
    connect(mbColorPalette1, &TColorPalette::selectionChanged, this,
            [this] { PaletteSelect(mbColorPalette1); });
    connect(mbUserPalette, &TColorPalette::selectionChanged, this, [this] { PaletteSelect(mbUserPalette); });
    // Choosing by hand leaves the colour's name behind.
    for (QWidget* picker : std::initializer_list<QWidget*>{HSVColorPicker1, mbColorPalette1}) {
        auto leaveName = [this] {
            if (cboOutput->currentIndex() == zelvo::wcnHtmlName)
                cboOutput->setCurrentIndex(zelvo::wcnHex);
        };
        // The loop holds one wheel and one palette, so whatever is not a wheel can be cast to
        // TColorPalette. A third kind of picker would need a branch of its own.
        if (auto* wheel = qobject_cast<THSVWheel*>(picker))
            connect(wheel, &THSVWheel::pressed, this, leaveName);
        else
            connect(static_cast<TColorPalette*>(picker), &TColorPalette::pressed, this, leaveName);
    }
    connect(HSVColorPicker1, &THSVWheel::colorUnderMouse, this, &TWebColorForm::ShowHover);
    connect(mbColorPalette1, &TColorPalette::colorUnderMouse, this, &TWebColorForm::ShowHover);
    connect(ListView1, &QTreeWidget::itemEntered, this, [this](QTreeWidgetItem* item) {
        if (const auto c = zelvo::RRGGBBToColor(item->text(0).mid(1).toStdU16String()))
            ShowHover(*c);
    });
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, [this] { ListSelect(); });
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, &TWebColorForm::SortColorList);
    // The list of names is filled when its page is first opened, not when the dialog is made.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (PageControl1->currentWidget() == TabHtml)
            FillColorList();
    });
    // Unlike activated, this signal also comes when code changes the row, so the output follows
    // ListSelect and leaveName as well.
    connect(cboOutput, &QComboBox::currentIndexChanged, this, [this] { UpdateOutput(); });
    connect(cboutputLowercase, &QCheckBox::toggled, this, [this] { UpdateOutput(); });
    connect(cboutputEnclosed, &QCheckBox::toggled, this, [this] { UpdateOutput(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { AddClick(); });
    connect(btnImport, &QPushButton::clicked, this, [this] { ImportClick(); });
    connect(btnExport, &QPushButton::clicked, this, [this] { ExportClick(); });
    connect(btnSystem, &QPushButton::clicked, this, [this] { SystemClick(); });
    connect(btnScreen, &QPushButton::clicked, this, [this] { StartPicking(); });
    connect(Timer1, &QTimer::timeout, this, [this] { PickTimer(); });
}

void TWebColorForm::showEvent(QShowEvent* event)
{
    if (!FShown) {
        // Set before FormShow runs, so the start values are loaded once, and hiding and showing
        // the dialog again keeps what the user has chosen.
        FShown = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

void TWebColorForm::FormShow()
{
    // The cells follow the toolbar's image size but never go below 8 pixels. User cells are half
    // as large again: 16 gives 24.
    const int imageSize = std::max(8, FHost.ToolbarImageSize());
    mbColorPalette1->SetCellSize(imageSize);
    mbUserPalette->SetCellSize(imageSize * 3 / 2);
    PageControl1->setCurrentWidget(TabWheel);
    GroupBoxoutput->setVisible(FShowOutput);
    TCustomIniFile& ini = FHost.SettingsStore();

    // The start colour has three sources in order: the colour the caller chose, else
    // FInitColorString if it can be read, else the white set in CreateControls.
    if (FSelColor != clNone) {
        {
            // Blocked because TrackBar4Change would otherwise run before the new colour is set. An
            // alpha outside the range is pulled in: -5 becomes 0 and 300 becomes 255.
            const QSignalBlocker block(TrackBar4);
            TrackBar4->setValue(std::clamp(FColorHintInfo.Alpha, 0, 255));
        }
        SetPreview(FSelColor);
        {
            const EditGuard guard(FEditChange);
            HSVColorPicker1->SetSelectedColor(FSelColor);
        }
        // The sliders start in the model in which the colour was written, with or without alpha.
        // Every other type uses RGB.
        const TColorType type = FColorHintInfo.TypeUnderCursor;
        if (type == clrHSV || type == clrHSVA)
            rbHSV->setChecked(true);
        else if (type == clrHSL || type == clrHSLA)
            rbHSL->setChecked(true);
        else
            rbRGB->setChecked(true);
        if (type == clrHTMLName) {
            PageControl1->setCurrentWidget(TabHtml);
            FillColorList();
            const QString name = Q(FColorHintInfo.HTML_Name);
            // Selecting the row would otherwise run ListSelect, which rewrites the code and the
            // output notation.
            const EditGuard guard(FEditChange);
            for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
                QTreeWidgetItem* item = ListView1->topLevelItem(i);
                if (item->text(1).compare(name, Qt::CaseInsensitive) == 0) {
                    ListView1->setCurrentItem(item);
                    ListView1->scrollToItem(item);
                    break;
                }
            }
        }
        cboOutput->setCurrentIndex(zelvo::NotationOfType(type));
    } else if (const auto initial = zelvo::RRGGBBToColor(FInitColorString)) {
        SetPreview(*initial);
        const EditGuard guard(FEditChange);
        HSVColorPicker1->SetSelectedColor(*initial);
        SetCode(Hex + FInitColorString);
    } else {
        const EditGuard guard(FEditChange);
        HSVColorPicker1->SetSelectedColor(FColor);
        SetCode(Hex + u"FFFFFF");
    }
    {
        const EditGuard guard(FEditChange);
        FollowWheel();
    }
    // Called directly because a radio button that was already checked sends no signal, and the
    // sliders would keep their old range and values.
    ModelClick();

    // The stored page counts only while the wheel is in front, so a colour given by name stays on
    // its list.
    if (PageControl1->currentWidget() == TabWheel && ini.ReadBool(u"Customize", u"Websafe", false))
        PageControl1->setCurrentWidget(TabWebsafe);

    // Stored output choices apply only when no colour was given; otherwise the notation of that
    // colour, set above, would be lost.
    if (FShowOutput && FSelColor == clNone) {
        const int index = ini.ReadInteger(u"ColorDialog", u"OutputIndex", zelvo::wcnHex);
        // A stored number outside the list of notations falls back to hex.
        cboOutput->setCurrentIndex(index >= 0 && index < zelvo::wcnCount ? index : zelvo::wcnHex);
        const bool toEditor = ini.ReadBool(u"ColorDialog", u"ToEditor", true);
        rbOutputEditor->setChecked(toEditor);
        rbOutputClipboard->setChecked(!toEditor);
        cboutputEnclosed->setChecked(ini.ReadBool(u"ColorDialog", u"Enclosed", false));
        cboutputLowercase->setChecked(ini.ReadBool(u"ColorDialog", u"Lowercase", true));
    }

    // With true this writes the code anew from FColor and the alpha slider, which the first case
    // above has left to it.
    TrackBar4Change(true);
    const zelvo::UserPalette cells = zelvo::UserPaletteFromSetting(
        ini.ReadString(u"Colors", u"User1", zelvo::UserPaletteSetting(zelvo::UserPaletteFromEntries({}))));
    mbUserPalette->SetColors({cells.begin(), cells.end()});
    btnOK->setEnabled(zelvo::ReadTypedCode(Edit1->text().toStdU16String(), Hex).has_value());
    adjustSize();
}

// FormClose runs for every result, so the user palette and the page are kept after Cancel too.
// FSelColor is changed only by mrOk.
void TWebColorForm::done(int result)
{
    FormClose();
    if (result == mrOk)
        FSelColor = FColor;
    QDialog::done(result);
}

void TWebColorForm::FormClose()
{
    TCustomIniFile& ini = FHost.SettingsStore();
    // A dialog shown without the output group leaves the stored choices alone, since its controls
    // hold only their initial values.
    if (FShowOutput) {
        ini.WriteInteger(u"ColorDialog", u"OutputIndex", cboOutput->currentIndex());
        ini.WriteBool(u"ColorDialog", u"ToEditor", rbOutputEditor->isChecked());
        ini.WriteBool(u"ColorDialog", u"Enclosed", cboutputEnclosed->isChecked());
        ini.WriteBool(u"ColorDialog", u"Lowercase", cboutputLowercase->isChecked());
    }
    zelvo::UserPalette cells;
    const auto& colors = mbUserPalette->Colors();
    // The setting always has the full number of cells: a shorter palette is filled up with clBlack
    // and extra colours are dropped.
    for (std::size_t i = 0; i < cells.size(); ++i)
        cells[i] = i < colors.size() ? colors[i] : u"clBlack";
    ini.WriteString(u"Colors", u"User1", zelvo::UserPaletteSetting(cells));
    Timer1->stop();
    ini.WriteBool(u"Customize", u"Websafe", PageControl1->currentWidget() == TabWebsafe);
    StopPicking();
}

void TWebColorForm::ShowColorSample(QFrame* shape, TColor color)
{
    Paint(shape, color);
}

// FColor is stored as plain RGB, because UpdateOutput compares it directly with the wheel's colour
// and with the named one. The other controls are left to the caller.
void TWebColorForm::SetPreview(TColor color)
{
    FColor = ColorToRGB(color);
    Paint(PreviewMain, FColor);
}

void TWebColorForm::SetCode(const std::u16string& code)
{
    Edit1->setText(Q(code));
}

void TWebColorForm::UpdateSliderLabels()
{
    const QString separator = QStringLiteral(": ");
    if (rbRGB->isChecked()) {
        LabelR->setText(Text(u"Html", u"701", u"Red") + separator + QString::number(TrackBar1->value()));
        LabelG->setText(Text(u"Html", u"702", u"Green") + separator + QString::number(TrackBar2->value()));
        LabelB->setText(Text(u"Html", u"703", u"Blue") + separator + QString::number(TrackBar3->value()));
        return;
    }
    // Saturation, value and lightness run from 0 to 255 on the bars but are shown as percentages.
    // The hue is shown as it stands, in degrees.
    auto percent = [](const QSlider* bar) { return QString::number(zelvo::Percent255(bar->value())) + u'%'; };
    LabelR->setText(Text(u"Html", u"704", u"Hue") + separator + QString::number(TrackBar1->value()));
    LabelG->setText(Text(u"Html", u"705", u"Saturation") + separator + percent(TrackBar2));
    LabelB->setText(
        (rbHSV->isChecked() ? Text(u"Html", u"706", u"Value") : Text(u"Html", u"707", u"Lightness")) +
        separator + percent(TrackBar3));
}

void TWebColorForm::UpdateControls()
{
    {
        // The bars are set with signals blocked, since TrackBarChange would build a new colour
        // from one moved bar and two old ones.
        const QSignalBlocker b1(TrackBar1), b2(TrackBar2), b3(TrackBar3);
        if (rbRGB->isChecked()) {
            TrackBar1->setValue(GetRValue(FColor));
            TrackBar2->setValue(GetGValue(FColor));
            TrackBar3->setValue(GetBValue(FColor));
        } else if (rbHSV->isChecked()) {
            // HSV is read from the wheel and not worked out from FColor, because a grey has no hue
            // of its own and the hue bar would jump.
            TrackBar1->setValue(HSVColorPicker1->Hue());
            TrackBar2->setValue(HSVColorPicker1->Saturation());
            TrackBar3->setValue(HSVColorPicker1->Value());
        } else {
            const zelvo::HslPercent hsl = zelvo::ColorToHslPercent(FColor);
            TrackBar1->setValue(hsl.Hue);
            // Percentages are stretched to the range of the bar: 50 gives 127.5, which goes to the
            // even neighbour 128.
            TrackBar2->setValue(RoundHalfEven(hsl.Saturation / 100.0 * 255));
            TrackBar3->setValue(RoundHalfEven(hsl.Lightness / 100.0 * 255));
        }
    }
    UpdateSliderLabels();
}

void TWebColorForm::ModelClick()
{
    {
        // Lowering the maximum from 360 to 255 can cut the value and send valueChanged. Blocked,
        // the cut value is never taken for a colour, and UpdateControls then sets the right one.
        const QSignalBlocker block(TrackBar1);
        TrackBar1->setMaximum(rbRGB->isChecked() ? 255 : 360);
    }
    UpdateControls();
}

// The last step of almost every colour change. It shows FColor blended over the dialog's
// background, names the alpha and renews the output; the code is rewritten only when bySlider is
// true, so typed text is not replaced under the user's hands.
void TWebColorForm::TrackBar4Change(bool bySlider)
{
    const int alpha = TrackBar4->value();
    Paint(PreviewAlpha,
          zelvo::BlendAlpha(FColor, zelvo::FromQColor(palette().color(QPalette::Window)), alpha));
    LabelAlpha->setText(Text(u"Html", u"710", u"Alpha") + QStringLiteral(": ") + QString::number(alpha));
    // Alpha digits are added up to 254. At 255 the colour is opaque and the code keeps its six
    // digits.
    if (bySlider)
        SetCode(Hex + zelvo::ColorToRRGGBB(FColor) + (alpha <= 254 ? zelvo::HexByte(alpha) : u""));
    // Must come before UpdateOutput, which puts this text into its source.
    FAlpha = zelvo::OpacityText(alpha);
    UpdateOutput();
}

// Runs for each edit with typing true, and for Enter with false. Text that cannot be read disables
// OK and leaves the colour as it was.
void TWebColorForm::Edit1Change(bool typing)
{
    const auto typed = zelvo::ReadTypedCode(Edit1->text().toStdU16String(), Hex);
    btnOK->setEnabled(typed.has_value());
    if (!typed) {
        if (typing) {
            // Blocked because a change of the slider would rewrite the code the user is still
            // typing.
            const QSignalBlocker block(TrackBar4);
            TrackBar4->setValue(255);
        }
        return;
    }
    // A code without alpha digits leaves the slider where it is. The label and the blended preview
    // are brought up to date by FollowColor below.
    if (typed->Alpha) {
        const QSignalBlocker block(TrackBar4);
        TrackBar4->setValue(*typed->Alpha);
    }
    {
        // Marks the colour in the web-safe palette. Without the guard PaletteSelect would answer
        // and write its own code over the typed one.
        const EditGuard guard(FEditChange);
        mbColorPalette1->SelectColor(typed->Color);
    }
    FollowColor(typed->Color);
}

void TWebColorForm::TrackBarChange()
{
    if (FEditChange)
        return;
    const int p1 = TrackBar1->value(), p2 = TrackBar2->value(), p3 = TrackBar3->value();
    {
        const EditGuard guard(FEditChange);
        if (rbHSV->isChecked()) {
            // The bar goes up to 360, which is the same hue as 0, so the remainder is passed on:
            // 360 becomes 0 and 359 stays.
            HSVColorPicker1->SetHsv({p1 % 360, p2, p3});
            SetPreview(HSVColorPicker1->SelectedColor());
        } else {
            SetPreview(rbRGB->isChecked()
                           ? RGBColor(p1, p2, p3)
                           : zelvo::ChannelsToColor(zelvo::HslToRgb(p1, p2 / 255.0, p3 / 255.0)));
            // The wheel follows too: the HSV sliders and notations read it.
            HSVColorPicker1->SetSelectedColor(FColor);
        }
        FollowWheel();
    }
    // Only the labels are renewed, not the bars. UpdateControls would convert the colour back, and
    // rounding could move a bar while it is being dragged.
    UpdateSliderLabels();
    SetCode(Hex + zelvo::ColorToRRGGBB(FColor));
    TrackBar4Change(false);
}

void TWebColorForm::WheelChange()
{
    if (FEditChange)
        return;
    SetPreview(HSVColorPicker1->SelectedColor());
    // The code is written before TrackBar4Change, which is called with false and leaves it alone
    // while the output reads it.
    SetCode(Hex + zelvo::ColorToRRGGBB(FColor));
    {
        const EditGuard guard(FEditChange);
        FollowWheel();
    }
    UpdateControls();
    TrackBar4Change(false);
}

// Brings the value slider in line with the wheel. Each caller holds a guard, as the slider's
// change would otherwise be sent back to the wheel.
void TWebColorForm::FollowWheel()
{
    VColorPicker1->SetHueSaturation(HSVColorPicker1->Hue(), HSVColorPicker1->Saturation());
    VColorPicker1->SetValue(HSVColorPicker1->Value());
}

// Takes a colour from the code field, a palette or the name list to the preview, the wheel and the
// bars. It does not touch the code field, so callers that need a new code write it first.
void TWebColorForm::FollowColor(TColor color)
{
    SetPreview(color);
    {
        const EditGuard guard(FEditChange);
        HSVColorPicker1->SetSelectedColor(FColor);
        FollowWheel();
    }
    UpdateControls();
    TrackBar4Change(false);
}

// Serves both palettes. A selection without a usable colour gives clNone and changes nothing.
void TWebColorForm::PaletteSelect(TColorPalette* palette)
{
    if (FEditChange)
        return;
    const TColor color = palette->SelectedColor();
    if (color == clNone)
        return;
    SetCode(Hex + zelvo::ColorToRRGGBB(color));
    FollowColor(color);
}

void TWebColorForm::FillColorList()
{
    if (FListFilled)
        return;
    FListFilled = true;
    // Guards against ListSelect in case the selection moves while rows are added. Each new item
    // enters itself into the tree, which then owns it.
    const EditGuard guard(FEditChange);
    for (const zelvo::HtmlColorName& c : zelvo::HtmlColorNames())
        new ColorItem(ListView1, QStringList{Q(c.Value), Q(c.Name)});
}

void TWebColorForm::SortColorList(int column)
{
    // A second click on the same heading turns the order round, while another column starts
    // ascending. The comparison itself is in ColorItem.
    if (column == SortedColumn)
        Descending = !Descending;
    else {
        SortedColumn = column;
        Descending = false;
    }
    ListView1->sortItems(column, Descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TWebColorForm::ListSelect()
{
    if (FEditChange)
        return;
    QTreeWidgetItem* item = ListView1->currentItem();
    // The current item can remain after its selection has been cleared, so both are checked.
    if (!item || !item->isSelected())
        return;
    const auto color = zelvo::RRGGBBToColor(item->text(0).mid(1).toStdU16String());
    if (!color)
        return;
    // A colour taken from the list is written by name. FollowColor below builds the output again
    // once the new colour is set.
    cboOutput->setCurrentIndex(zelvo::wcnHtmlName);
    SetCode(item->text(0).toStdU16String());
    FollowColor(*color);
}

// Changes only the sample and its text. FColor stays, so passing over colours with the mouse
// chooses nothing.
void TWebColorForm::ShowHover(TColor color)
{
    ShowColorSample(Shape4, color);
    Label1->setText(Q(zelvo::HoverText(color, Hex)).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    Ink(Label1, color);
}

void TWebColorForm::UpdateOutput()
{
    const int index = cboOutput->currentIndex();
    zelvo::OutputSource source;
    source.Color = FColor;
    source.Alpha = TrackBar4->value();
    source.AlphaText = FAlpha;
    source.Code = Edit1->text().toStdU16String();
    // The wheel keeps the hue of a grey; where it shows another colour (the screen picker
    // and the platform dialog leave it alone) the colour's own values are written.
    source.Wheel = ColorToRGB(HSVColorPicker1->SelectedColor()) == FColor ? HSVColorPicker1->Hsv()
                                                                          : zelvo::ColorToWheel(FColor);
    // A name chosen in the list counts while it is the colour shown.
    QTreeWidgetItem* item = ListView1->currentItem();
    // The row must still be selected and have the same colour as FColor. After a move to another
    // colour the name no longer counts, even if the row stays marked.
    const bool named =
        item && item->isSelected() && zelvo::RRGGBBToColor(item->text(0).mid(1).toStdU16String()) == FColor;
    if (named)
        source.SelectedName = item->text(1).toStdU16String();
    source.Lowercase = cboutputLowercase->isChecked();
    source.Enclosed = cboutputEnclosed->isChecked();
    // An empty answer means that the notation has no say in the matter, and the check box stays as
    // it is.
    if (const auto enabled = zelvo::LowercaseEnabled(index, named))
        cboutputLowercase->setEnabled(*enabled);
    txtOutput->setText(Q(zelvo::OutputText(index, source)));
}

void TWebColorForm::AddClick()
{
    // With no cell selected the index is negative, and the colour goes into the first cell.
    const int cell = std::max(0, mbUserPalette->SelectedCell());
    mbUserPalette->SetCellText(cell, zelvo::ColorToPaletteString(FColor));
    // Moves on one cell so that repeated adding fills the palette, and wraps at the end: in a
    // palette of 24, cell 23 is followed by 0.
    const int next = cell + 1 < static_cast<int>(mbUserPalette->Colors().size()) ? cell + 1 : 0;
    // Selecting the next cell would otherwise run PaletteSelect and replace the current colour
    // with the one in that cell.
    const EditGuard guard(FEditChange);
    mbUserPalette->SetSelectedCell(next);
}

bool TWebColorForm::ImportPalette(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        FHost.Prompt(QString(), Text(u"Messages", u"011") + QStringLiteral("\n\n") + fileName, mbOK,
                     mtCustom);
        return false;
    }
    // At most 64 KB are read; whatever follows in a longer file is ignored. The bytes must stay
    // alive while the view over them is split into lines.
    const QByteArray bytes = file.read(64 * 1024);
    const zelvo::UserPalette cells = zelvo::UserPaletteFromEntries(
        zelvo::PaletteFileLines(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))));
    const EditGuard guard(FEditChange);
    mbUserPalette->SetColors({cells.begin(), cells.end()});
    return true;
}

bool TWebColorForm::ExportPalette(const QString& fileName)
{
    std::vector<std::u16string> colors = mbUserPalette->Colors();
    // Brings the list to exactly the size of the array, by padding or cutting, so that the copy
    // below fills it and does not run past its end.
    colors.resize(zelvo::kUserPaletteCells, u"clBlack");
    zelvo::UserPalette cells;
    std::copy(colors.begin(), colors.end(), cells.begin());
    const std::string text = zelvo::PaletteFileText(cells);
    // Written beside the old file and renamed over it: a failure leaves the old one whole.
    QSaveFile file(fileName);
    // The steps stop at the first failure, and a failed write returns a negative count. Only
    // commit puts the new file in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), static_cast<qint64>(text.size())) < 0 ||
        !file.commit()) {
        FHost.Prompt(QString(), Text(u"Messages", u"012") + QStringLiteral("\n\n") + fileName, mbOK,
                     mtCustom);
        return false;
    }
    return true;
}

void TWebColorForm::ImportClick()
{
    const QString name =
        QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("Palette (*.clr)"));
    if (!name.isEmpty())
        ImportPalette(name);
}

void TWebColorForm::ExportClick()
{
    // A dialog object is used here because it can add the suffix: "mine" is saved as mine.clr.
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Palette (*.clr)"));
    dialog.setDefaultSuffix(QStringLiteral("clr"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        ExportPalette(dialog.selectedFiles().constFirst());
}

void TWebColorForm::SystemClick()
{
    QColorDialog dialog(zelvo::ToQColor(FColor), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Only the colour, the code and the output change. The wheel keeps its place, and UpdateOutput
    // allows for that by working out the values from FColor.
    SetPreview(zelvo::FromQColor(dialog.selectedColor()));
    SetCode(Hex + zelvo::ColorToRRGGBB(FColor));
    TrackBar4Change(false);
}

void TWebColorForm::StartPicking()
{
    // A second start while picking is ignored, and so is one where the screen cannot be read and
    // the button is disabled.
    if (FPickColor || !btnScreen->isEnabled())
        return;
    FPickColor = true;
    // With the mouse grabbed, the next click comes to this dialog even if it lies over another
    // window.
    grabMouse(PickerCursor());
    Timer1->start();
}

// Every way out of picking comes through here: a click, Escape, losing the window or the mouse,
// closing and destruction. Repeated calls do no harm, since the flag ends the second one early.
void TWebColorForm::StopPicking()
{
    Timer1->stop();
    if (!FPickColor)
        return;
    FPickColor = false;
    // Another widget may hold the mouse by now, so it is released only if it is still this
    // dialog's.
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
}

TColor TWebColorForm::PixelAt(QPoint global) const
{
    QScreen* screen = QGuiApplication::screenAt(global);
    if (!screen)
        return clNone;
    // The grab counts from the corner of its screen. On a screen that begins at x = 1920, the
    // global position 2000 is local 80.
    const QPoint local = global - screen->geometry().topLeft();
    const QPixmap pixel = screen->grabWindow(0, local.x(), local.y(), 1, 1);
    if (pixel.isNull())
        return clNone;
    return zelvo::FromQColor(pixel.toImage().pixelColor(0, 0));
}

void TWebColorForm::PickTimer()
{
    // Another window took the mouse away: picking is over.
    if (QWidget::mouseGrabber() != this) {
        StopPicking();
        return;
    }
    const TColor color = PixelAt(QCursor::pos());
    // No screen under the pointer, or no picture from it, leaves the last sample standing. Picking
    // goes on.
    if (color == clNone)
        return;
    ShowColorSample(Shape4, color);
    Label1->setText(Q(zelvo::PickerText(color, Hex)).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    Ink(Label1, color);
}

void TWebColorForm::TakePickedColor(TColor color)
{
    SetPreview(color);
    SetCode(Hex + zelvo::ColorToRRGGBB(FColor));
    // The code has just been written from a real colour, so OK is allowed even if unreadable text
    // had disabled it before.
    btnOK->setEnabled(true);
    TrackBar4Change(false);
}

void TWebColorForm::mousePressEvent(QMouseEvent* event)
{
    if (!FPickColor) {
        QDialog::mousePressEvent(event);
        return;
    }
    Timer1->stop();
    // Left and right button both take the pixel under the pointer. Any other button ends the
    // picking without a new colour.
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        const TColor color = PixelAt(event->globalPosition().toPoint());
        if (color != clNone)
            TakePickedColor(color);
    }
    StopPicking();
    event->accept();
}

void TWebColorForm::keyPressEvent(QKeyEvent* event)
{
    // While picking, Escape only ends that. Otherwise it goes on to QDialog, where it closes the
    // dialog.
    if (FPickColor && event->key() == Qt::Key_Escape) {
        StopPicking();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TWebColorForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter reads the code again without closing. With false, text that cannot be read
            // leaves the alpha slider alone, and returning true keeps the key from the default
            // button.
            Edit1Change(false);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TWebColorForm::event(QEvent* event)
{
    // When the user switches to another window, picking ends at once and does not wait for the
    // timer to notice. The event still goes on to QDialog.
    if (FPickColor && event->type() == QEvent::WindowDeactivate)
        StopPicking();
    return QDialog::event(event);
}
