/*
 * Offers three ways to name a place to go to: a function from a filtered list, a bookmark, or a
 * typed line or offset. The radio buttons hold the mode; UpdateControls enables that mode's
 * widgets, and each click handler sets btnGoto by whether there is something to go to. The lists
 * are costly to fill, so LoadFunctions and LoadBookmarks read them from FDocument once, on a
 * change of mode or shortly after the dialog shows. The dialog does not move the caret: the caller
 * reads Mode and the matching getter afterwards. Closing it by any button stores the mode through
 * done.
 */
#include "ui/forms/GotoForm.h"
#include "platform/qt/QtText.h"

#include "textbuf/MemIni.h"
#include "ui/LanguageFiles.h"
#include "platform/ToolbarImages.h"
#include "ui/forms/InputQuery.h"
#include "view/FunctionList.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// The data kept on list items. Function entries carry the first four, bookmark entries only
// RowRole.
enum Role { NameRole = Qt::UserRole, LineRole, KindRole, LevelRole, RowRole };

constexpr int kItemHeight = 17;
// How long after it shows a dialog that has not painted reads the list of its mode.
constexpr int kReadUnpaintedMs = 100;

// The line box: typed characters and pasted text keep only what a line, a column or an
// offset is made of.
class GotoLineEdit final : public QLineEdit {
public:
    GotoLineEdit(bool hex, QWidget* parent) : QLineEdit(parent), hex_(hex)
    {
        // Dropped text would pass by the filters.
        setAcceptDrops(false);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Shift+Insert is tested by itself, so it is caught even where the platform's paste
        // binding leaves it out.
        if (event->matches(QKeySequence::Paste) ||
            (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ShiftModifier)) {
            PasteFiltered();
            return;
        }
        const QString text = event->text();
        // Keys that type a character; the others (moves, deletes, shortcuts) are the edit's.
        if (text.size() == 1 && text[0].unicode() >= 0x20 && !(event->modifiers() & Qt::ControlModifier) &&
            !zelvo::GotoLineCharAccepted(text[0].unicode(), hex_))
            return;
        QLineEdit::keyPressEvent(event);
    }

    void contextMenuEvent(QContextMenuEvent* event) override
    {
        QMenu* menu = createStandardContextMenu();
        // The standard menu's paste action is found by its object name and loses its own
        // connections first, or the unfiltered paste would run as well.
        for (QAction* action : menu->actions())
            if (action->objectName() == QLatin1String("edit-paste")) {
                disconnect(action, &QAction::triggered, nullptr, nullptr);
                connect(action, &QAction::triggered, this, &GotoLineEdit::PasteFiltered);
            }
        menu->exec(event->globalPos());
        // The caller owns the standard menu, and exec returns only once it has closed.
        delete menu;
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The window system's selection comes in through the same filter.
        if (event->button() == Qt::MiddleButton) {
            // Where the platform has no selection clipboard this text is empty and nothing is
            // inserted.
            const QString kept = Q(zelvo::GotoLinePastedText(
                QApplication::clipboard()->text(QClipboard::Selection).toStdU16String()));
            if (!kept.isEmpty())
                insert(kept);
            // The base class is left out here, since it would paste the selection unfiltered.
            return;
        }
        QLineEdit::mouseReleaseEvent(event);
    }

private:
    void PasteFiltered()
    {
        const QString kept = Q(zelvo::GotoLinePastedText(QApplication::clipboard()->text().toStdU16String()));
        // insert() replaces selected text and works from code even on a read-only box, hence the
        // test.
        if (!kept.isEmpty() && !isReadOnly())
            insert(kept);
    }

    bool hex_;
};

// A function entry: the image of its kind indented by its depth, its name, and with a filter
// the items around it in grey.
class FunctionItemDelegate final : public QStyledItemDelegate {
public:
    // The filter box is read at each paint, so it has to live as long as the delegate. Here both
    // belong to the dialog.
    FunctionItemDelegate(const QLineEdit* filter, int imageSize, QObject* parent)
        : QStyledItemDelegate(parent), filter_(filter), imageSize_(imageSize)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = option.palette;
        painter->save();
        painter->fillRect(option.rect, palette.color(selected ? QPalette::Highlight : QPalette::Base));
        const QColor text = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        QColor grey = palette.color(QPalette::Disabled, QPalette::Text);
        // On the highlight the disabled grey gives way to a colour worked out from it and the
        // highlighted text's colour.
        if (selected) {
            const TColor mixed =
                zelvo::GotoSelectedContextColor(RGBColor(text.red(), text.green(), text.blue()),
                                                RGBColor(grey.red(), grey.green(), grey.blue()));
            grey = QColor(GetRValue(mixed), GetGValue(mixed), GetBValue(mixed));
        }
        // With an empty filter box the entry is painted in its unfiltered look.
        const bool filtered = filter_ && !filter_->text().isEmpty();
        const zelvo::GotoFunctionLook look = zelvo::GotoFunctionLookOf(
            index.data(Qt::DisplayRole).toString().toStdU16String(),
            index.data(NameRole).toString().toStdU16String(),
            static_cast<TCEListItemType>(index.data(KindRole).toInt()), index.data(LevelRole).toInt(),
            filtered, option.rect.left(), imageSize_);
        // Centres the image in the row without letting it rise above the top: in a row from 0 to
        // 16 the centre is 8, and an image of 16 starts at 0.
        const int top = std::max(option.rect.top(), option.rect.center().y() - imageSize_ / 2);
        QIcon::fromTheme(Q(zelvo::ToolbarImageIcon(look.image)))
            .paint(painter, QRect(look.imageLeft, top, imageSize_, imageSize_));
        painter->setFont(option.font);
        const QFontMetrics metrics(option.font);
        QRect area = option.rect;
        area.setLeft(look.textLeft);
        painter->setPen(text);
        // The same expanded string is drawn and measured, so the grey context starts exactly where
        // the name ends.
        const QString name = Q(look.name).replace(QLatin1Char('\t'), QStringLiteral("    "));
        painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, name);
        if (!look.context.empty()) {
            area.setLeft(area.left() + metrics.horizontalAdvance(name));
            painter->setPen(grey);
            painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, Q(look.context));
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // One pixel more than the image, but no less than the usual row: 16 gives 17 and 24 gives
        // 25.
        size.setHeight(std::max(kItemHeight, imageSize_ + 1));
        return size;
    }

private:
    const QLineEdit* filter_;
    int imageSize_;
};

} // namespace

// Builds the widgets, then picks the opening mode and runs that mode's click handler. Until
// FOpening is cleared at the end, the handlers only set up the controls and do not read the
// document's lists.
TGotoForm::TGotoForm(const zelvo::LanguageStores& language, TMemIniFileW* settings, int HexViewMode,
                     int ImageSize, zelvo::GotoDocument document, QWidget* owner)
    : QDialog(owner), FDocument(std::move(document)), FSettings(settings), FHexViewMode(HexViewMode)
{
    setObjectName(QStringLiteral("GotoForm"));
    const bool hex = HexViewMode >= 1;
    auto text = [&](std::u16string_view section, std::u16string_view key, std::u16string_view def = {}) {
        return Q(language.Text(section, key, def));
    };
    setWindowTitle(MenuCaptionTitle(text(u"FindReplace", u"177")));

    rbFunctions = new QRadioButton(text(u"FindReplace", u"203", u"Functions"), this);
    rbFunctions->setObjectName(QStringLiteral("rbFunctions"));
    EditFind = new QLineEdit(this);
    EditFind->setObjectName(QStringLiteral("EditFind"));
    EditFind->setPlaceholderText(QStringLiteral("<Find>"));
    // Lets the arrow keys move through the function list while the focus stays in the filter box.
    EditFind->installEventFilter(this);
    ListBoxFunctions = new QListWidget(this);
    ListBoxFunctions->setObjectName(QStringLiteral("ListBoxFunctions"));
    ListBoxFunctions->setUniformItemSizes(true);
    ListBoxFunctions->setItemDelegate(new FunctionItemDelegate(EditFind, ImageSize, ListBoxFunctions));

    rbBookmark = new QRadioButton(text(u"FindReplace", u"175"), this);
    rbBookmark->setObjectName(QStringLiteral("rbBookmark"));
    ListBoxBookmarks = new QListWidget(this);
    ListBoxBookmarks->setObjectName(QStringLiteral("ListBoxBookmarks"));
    ListBoxBookmarks->installEventFilter(this);

    rbLine = new QRadioButton(text(u"FindReplace", hex ? u"197" : u"174"), this);
    rbLine->setObjectName(QStringLiteral("rbLine"));
    txtGotoLine = new GotoLineEdit(hex, this);
    txtGotoLine->setObjectName(QStringLiteral("txtGotoLine"));
    txtGotoLine->setPlaceholderText(hex ? QStringLiteral("65280 (0xFF00)") : QStringLiteral("200 (200:10)"));
    // A net under the key and paste filters for text that comes in by other ways.
    txtGotoLine->setValidator(new QRegularExpressionValidator(
        QRegularExpression(hex ? QStringLiteral("[0-9A-Fa-fx:.,]*") : QStringLiteral("[0-9:.,]*")),
        txtGotoLine));
    cbExtendSelection = new QCheckBox(text(u"FindReplace", u"176"), this);
    cbExtendSelection->setObjectName(QStringLiteral("cbExtendSelection"));

    auto* buttons = new QDialogButtonBox(this);
    btnGoto = buttons->addButton(text(u"Buttons", u"143"), QDialogButtonBox::ActionRole);
    btnGoto->setObjectName(QStringLiteral("btnGoto"));
    btnGoto->setDefault(true);
    // Stays off until the chosen mode has something to go to.
    btnGoto->setEnabled(false);
    buttons->addButton(text(u"Buttons", u"101"), QDialogButtonBox::RejectRole);
    // ActionRole does not close the dialog by itself, so btnGotoClick can complete the list before
    // it accepts.
    connect(btnGoto, &QPushButton::clicked, this, &TGotoForm::btnGotoClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    connect(rbFunctions, &QRadioButton::clicked, this, &TGotoForm::rbFunctionsClick);
    connect(rbBookmark, &QRadioButton::clicked, this, &TGotoForm::rbBookmarkClick);
    connect(rbLine, &QRadioButton::clicked, this, &TGotoForm::rbLineClick);
    connect(EditFind, &QLineEdit::textChanged, this, &TGotoForm::FilterFunctions);
    connect(txtGotoLine, &QLineEdit::textChanged, this, &TGotoForm::txtGotoLineChange);
    connect(ListBoxFunctions, &QListWidget::itemClicked, this,
            [this] { btnGoto->setEnabled(ListBoxFunctions->currentRow() >= 0); });
    connect(ListBoxBookmarks, &QListWidget::itemClicked, this,
            [this] { btnGoto->setEnabled(ListBoxBookmarks->currentRow() >= 0); });
    connect(ListBoxFunctions, &QListWidget::itemDoubleClicked, this, &TGotoForm::btnGotoClick);
    connect(ListBoxBookmarks, &QListWidget::itemDoubleClicked, this, &TGotoForm::btnGotoClick);

    auto* layout = new QGridLayout(this);
    layout->addWidget(rbFunctions, 0, 0);
    layout->addWidget(EditFind, 1, 0);
    // The function list takes rows 2 to 5 of the left column, beside the bookmarks and the line
    // controls. Spare width is shared 3 to 2 between the columns.
    layout->addWidget(ListBoxFunctions, 2, 0, 4, 1);
    layout->addWidget(rbBookmark, 0, 1);
    layout->addWidget(ListBoxBookmarks, 1, 1, 2, 1);
    layout->addWidget(rbLine, 3, 1);
    layout->addWidget(txtGotoLine, 4, 1);
    layout->addWidget(cbExtendSelection, 5, 1);
    layout->addWidget(buttons, 6, 0, 1, 2);
    layout->setRowStretch(2, 1);
    layout->setColumnStretch(0, 3);
    layout->setColumnStretch(1, 2);
    resize(557, 390);

    // What the show does: the remembered mode taken. The lists are filled when their mode
    // first shows, and the one the dialog opens in once it has shown (see event()).
    FBookmarkLabel = language.Text(u"FindReplace", u"135");
    // Row 0 is a header that stands for no bookmark. BookmarkRow and rbBookmarkClick both count on
    // it being there.
    ListBoxBookmarks->addItem(Q(language.Text(u"FindReplace", u"140")));
    ListBoxBookmarks->setCurrentRow(0);
    const int remembered = FSettings ? FSettings->ReadInteger(u"Search", u"GotoType", 0) : 0;
    const zelvo::GotoMode mode =
        zelvo::GotoOpeningMode(zelvo::GotoModeOf(remembered), FDocument.HasFunctions());
    // When the document calls for another mode than the stored one, the stored value is kept here,
    // so that done can write it back.
    if (mode != zelvo::GotoModeOf(remembered))
        FRememberedGotoType = remembered;
    if (mode == zelvo::GotoMode::Line) {
        // setChecked does not emit clicked, so the handler is called directly in each branch.
        rbLine->setChecked(true);
        rbLineClick();
    } else if (mode == zelvo::GotoMode::Bookmark) {
        rbBookmark->setChecked(true);
        rbBookmarkClick();
    } else {
        rbFunctions->setChecked(true);
        rbFunctionsClick();
        if (!FDocument.FindText().empty()) {
            // The list has not been read yet, so this only sets the text. LoadFunctions filters by
            // it later.
            EditFind->setText(Q(FDocument.FindText()));
            // Typing replaces it, whenever the dialog's window takes the focus.
            EditFind->selectAll();
        }
    }
    // From here on a click on a radio button reads the list of its mode.
    FOpening = false;
}

TGotoForm::~TGotoForm() = default;

// One of the three buttons is checked by the constructor, so the last case needs no test.
zelvo::GotoMode TGotoForm::Mode() const
{
    if (rbLine->isChecked())
        return zelvo::GotoMode::Line;
    if (rbBookmark->isChecked())
        return zelvo::GotoMode::Bookmark;
    return zelvo::GotoMode::Functions;
}

QString TGotoForm::LineText() const
{
    return txtGotoLine->text();
}

bool TGotoForm::ExtendSelection() const
{
    return cbExtendSelection->isChecked();
}

// Empty when nothing is listed or the filter leaves no entry.
std::optional<int> TGotoForm::FunctionLine() const
{
    const QListWidgetItem* item = ListBoxFunctions->currentItem();
    if (!item)
        return std::nullopt;
    return item->data(LineRole).toInt();
}

std::optional<int> TGotoForm::BookmarkRow() const
{
    const QListWidgetItem* item = ListBoxBookmarks->currentItem();
    // The header in row 0 counts as no choice, just like an empty selection.
    if (!item || ListBoxBookmarks->currentRow() <= 0)
        return std::nullopt;
    return item->data(RowRole).toInt();
}

bool TGotoForm::event(QEvent* event)
{
    // The base class goes first, so a paint event has been dealt with before the reading is
    // queued.
    const bool handled = QDialog::event(event);
    // The list of the mode the dialog opened in is read once the dialog has painted, so that
    // it shows at once; what the user typed meanwhile is in the boxes by then. A window that
    // is never painted (hidden behind others, or on a display that paints nothing) reads it
    // a moment after it shows.
    const auto readShownMode = [this] {
        // The line mode has no list to read. Both timers may fire, but the loaders return at once
        // when their list has been read.
        if (rbFunctions->isChecked())
            LoadFunctions();
        else if (rbBookmark->isChecked())
            LoadBookmarks();
    };
    if (event->type() == QEvent::Show)
        QTimer::singleShot(kReadUnpaintedMs, this, readShownMode);
    else if (event->type() == QEvent::Paint && !FShownModeQueued) {
        // Later paints must not queue the reading again.
        FShownModeQueued = true;
        // A zero timer runs only when control is back in the event loop. Having this as its
        // context drops the call if the dialog is destroyed first.
        QTimer::singleShot(0, this, readShownMode);
    }
    return handled;
}

void TGotoForm::LoadFunctions()
{
    if (FDocument.FunctionsRead())
        return;
    // Called for the reading alone: FilterFunctions does nothing until the document reports its
    // functions as read.
    FDocument.Functions();
    FilterFunctions(EditFind->text());
}

QString TGotoForm::FilterText() const
{
    return EditFind->text();
}

// Rebuilds the list from the document's full set for each change of the filter, so a shorter
// filter brings entries back.
void TGotoForm::FilterFunctions(const QString& filter)
{
    // Until the list is read, the read filters it by the text the box has then.
    if (!FDocument.FunctionsRead())
        return;
    const std::u16string pattern = filter.toStdU16String();
    // Holds back repainting while the list is emptied and refilled.
    ListBoxFunctions->setUpdatesEnabled(false);
    ListBoxFunctions->clear();
    TElWideStringList& all = FDocument.Functions();
    for (int i = 0; i < all.Count(); ++i) {
        const std::u16string entry = all.Get(i);
        if (!zelvo::GotoFunctionListed(entry, pattern))
            continue;
        // An entry whose object is of another type is still listed, by its text alone.
        const auto* object = dynamic_cast<const TFunctionListObject*>(all.Objects(i));
        // Naming the list as parent appends the item and gives the list its ownership.
        auto* item = new QListWidgetItem(Q(entry), ListBoxFunctions);
        if (object) {
            item->setData(NameRole, Q(object->Name));
            item->setData(LineRole, object->Line);
            item->setData(KindRole, static_cast<int>(object->ListType));
            item->setData(LevelRole, object->Level);
        }
    }
    // Selecting the first match lets Enter go straight to it. With no match the current row stays
    // at -1.
    if (ListBoxFunctions->count() > 0)
        ListBoxFunctions->setCurrentRow(0);
    ListBoxFunctions->setUpdatesEnabled(true);
    // The button serves all three modes, so a list read late must not change it after the user has
    // moved to another mode.
    if (rbFunctions->isChecked())
        btnGoto->setEnabled(ListBoxFunctions->currentRow() >= 0);
}

void TGotoForm::LoadBookmarks()
{
    // Without this guard each return to the mode would append the bookmarks again.
    if (FDocument.BookmarksRead())
        return;
    // Below the header, which stays selected.
    for (const zelvo::GotoBookmark& mark : FDocument.Bookmarks()) {
        auto* item = new QListWidgetItem(Q(zelvo::GotoBookmarkEntry(FBookmarkLabel, mark)), ListBoxBookmarks);
        item->setData(RowRole, mark.row);
    }
}

void TGotoForm::UpdateControls()
{
    // Only the chosen mode's widgets can be used. The radio buttons themselves stay enabled, so
    // the mode can be changed at any time.
    const bool functions = rbFunctions->isChecked(), line = rbLine->isChecked();
    EditFind->setEnabled(functions);
    ListBoxFunctions->setEnabled(functions);
    txtGotoLine->setEnabled(line);
    cbExtendSelection->setEnabled(line);
    ListBoxBookmarks->setEnabled(rbBookmark->isChecked());
}

void TGotoForm::rbFunctionsClick()
{
    if (!FOpening)
        LoadFunctions();
    UpdateControls();
    // While the list is unread there is no current row and the button is off. FilterFunctions
    // turns it on once entries arrive.
    btnGoto->setEnabled(ListBoxFunctions->currentRow() >= 0);
    // The focus is set after UpdateControls, since a disabled widget cannot take it. The other two
    // handlers keep the same order.
    EditFind->setFocus();
}

void TGotoForm::rbBookmarkClick()
{
    if (!FOpening)
        LoadBookmarks();
    UpdateControls();
    // Above 0 rather than from 0, because the header is selected at first.
    btnGoto->setEnabled(ListBoxBookmarks->currentRow() > 0);
    ListBoxBookmarks->setFocus();
}

void TGotoForm::rbLineClick()
{
    UpdateControls();
    btnGoto->setEnabled(!txtGotoLine->text().isEmpty());
    txtGotoLine->setFocus();
}

void TGotoForm::txtGotoLineChange()
{
    btnGoto->setEnabled(!txtGotoLine->text().isEmpty());
}

void TGotoForm::btnGotoClick()
{
    // Enter typed before the list was read picks from the list as it is.
    if (rbFunctions->isChecked())
        LoadFunctions();
    accept();
}

// Accepting and rejecting both end here, so the mode is stored even when the user cancels.
void TGotoForm::done(int result)
{
    // A mode the document chose stays unremembered while the user keeps it: the next
    // document with functions opens in the mode the user last picked.
    if (FSettings)
        FSettings->WriteInteger(u"Search", u"GotoType",
                                FRememberedGotoType && Mode() == zelvo::GotoMode::Line
                                    ? *FRememberedGotoType
                                    : static_cast<int>(Mode()));
    QDialog::done(result);
}

bool TGotoForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (watched == EditFind) {
        // The arrows need entries to move over, so a list not read yet is read now.
        if (key == Qt::Key_Down || key == Qt::Key_Up)
            LoadFunctions();
        // Taken after the read, which selects row 0: a first Down that triggers the read therefore
        // goes on to row 1.
        const int row = ListBoxFunctions->currentRow();
        switch (key) {
        case Qt::Key_Down:
            if (row < ListBoxFunctions->count() - 1)
                ListBoxFunctions->setCurrentRow(row + 1);
            // The key is consumed even at the end of the list, so it never reaches the filter box.
            return true;
        case Qt::Key_Up:
            if (row > 0)
                ListBoxFunctions->setCurrentRow(row - 1);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Handled here and consumed, so the dialog's default button does not act on the same
            // key.
            btnGotoClick();
            return true;
        default:
            break;
        }
    } else if (watched == ListBoxBookmarks && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        // The bookmarks list is watched only for Enter; its arrow keys work as in any list.
        btnGotoClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
