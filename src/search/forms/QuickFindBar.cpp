/*
 * Runs the incremental find strip that floats over the top right corner of an editor window. Its
 * Qt controls mirror state kept in the TQFindForm base: a click or typed text updates the base,
 * renews the highlights in the memo and raises the find event. Show goes through FormShow, which
 * empties the box and reads the options through a callback; clicks write them back through
 * another. FFindText holds what is to be searched for, which in hex mode is the decoded digits and
 * not the typed text. FMemo may be null, so code that touches it tests it first.
 */
#include "search/forms/QuickFindBar.h"
#include "platform/qt/QtText.h"

#include "editor/MemoSearchRole.h"
#include "platform/qt/QtIconTheme.h"
#include "platform/qt/QtSurface.h"
#include "search/SearchText.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>

namespace zelvo {

namespace {

constexpr std::u16string_view kSection = u"Search";
// The tool bar's options image, on the button that opens the options menu.
constexpr int kOptionsImage = 28;

// name is the object name by which the control is found, section and key locate the translated
// text, and def is used when no translation replaces it.
struct Hint {
    const char* name;
    std::u16string_view section, key, def;
};
// The bar's texts: hints of the box and the buttons, captions of the menu items.
constexpr Hint kHints[] = {
    {"txtFind", u"Misc", u"267", u"Text to find"},    {"btnUp", u"Misc", u"268", u"Find previous"},
    {"btnDown", u"Misc", u"269", u"Find next"},       {"mCase", u"Hints", u"291", u"Match case"},
    {"mWord", u"Hints", u"290", u"Match whole word"}, {"mHex", u"Hints", u"419", u"Hex"},
    {"btnOptions", u"Misc", u"270", u"Options"},      {"btnClose", u"Misc", u"271", u"Close"},
};
// The order here is the order in the menu. The constructor puts a separator before the row with
// key 169.
constexpr Hint kMenuItems[] = {
    {"mSkipTags", u"FindReplace", u"016", u"Skip tags"},
    {"mStartFromCursor", u"FindReplace", u"190", u"Cursor"},
    {"mHighlight", u"FindReplace", u"169", u"Highlight"},
};

// The keys of the find box that no window command may take from it: Enter (Shift+Enter
// steps back), the two arrows and Esc.
bool IsFindBoxKey(const QKeyEvent& key)
{
    // Enter on the number pad arrives with KeypadModifier set. With that bit removed, Shift plus
    // keypad Enter compares equal to plain Shift; Ctrl+Enter still fails the test and stays with
    // the window.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Escape:
        return modifiers == Qt::NoModifier;
    default:
        return false;
    }
}

} // namespace

// The bar is a child of the editor window and starts hidden. Object names given here must match
// the tables above and the names passed to Button and MenuItem.
QuickFindBar::QuickFindBar(QWidget* editorWindow) : QFrame(editorWindow), FEditorWindow(editorWindow)
{
    setObjectName(QStringLiteral("QFindForm"));
    setAutoFillBackground(true);
    setStyleSheet(
        QStringLiteral("#QFindForm { border-left: 1px solid silver; border-bottom: 1px solid silver; }"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 5, 3);
    layout->setSpacing(1);
    FEdit = new QLineEdit(this);
    FEdit->setObjectName(QStringLiteral("txtFind"));
    FEdit->installEventFilter(this);
    layout->addWidget(FEdit, 1);
    layout->addSpacing(6);
    auto button = [this, layout](const char* name, const QString& text, bool checkable) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setCheckable(checkable);
        b->setAutoRaise(true);
        // Clicking a button leaves the focus in the find box, so typing can go on.
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
        return b;
    };
    QToolButton* up = button("btnUp", QString(), false);
    up->setArrowType(Qt::UpArrow);
    QToolButton* down = button("btnDown", QString(), false);
    down->setArrowType(Qt::DownArrow);
    QToolButton* matchCase = button("mCase", QStringLiteral(" ^"), true);
    QToolButton* word = button("mWord", QStringLiteral(" W"), true);
    QToolButton* hex = button("mHex", QStringLiteral("0x"), true);
    // Shown by FormShow only when the memo is in hex view; HexMode relies on this hidden state.
    hex->hide();
    QToolButton* options = button("btnOptions", QString(), false);
    zelvo::ShowToolbarImage(*options, kOptionsImage, QStringLiteral("\u2026"));
    QToolButton* close = button("btnClose", QString(), false);
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));

    FMenu = new QMenu(this);
    for (const Hint& item : kMenuItems) {
        if (std::u16string_view(item.key) == u"169")
            FMenu->addSeparator();
        QAction* action = FMenu->addAction(QString::fromStdU16String(std::u16string(item.def)));
        action->setObjectName(QString::fromLatin1(item.name));
        action->setCheckable(true);
    }

    // textChanged also fires for setText and clear, not just for typing, so text set from code
    // takes the same path.
    connect(FEdit, &QLineEdit::textChanged, this, [this] { txtFindChange(); });
    connect(up, &QToolButton::clicked, this, [this] { FindNextRequested(false); });
    connect(down, &QToolButton::clicked, this, [this] { FindNextRequested(true); });
    connect(close, &QToolButton::clicked, this, [this] {
        if (FCloseEvent)
            FCloseEvent(this);
    });
    connect(options, &QToolButton::clicked, this, [this, options] {
        // Below the button, its right part under the button.
        const int left = options->x() - FMenu->sizeHint().width() + options->width();
        // The right edges line up: with the button at x 300, 20 wide, and a menu 120 wide, left is
        // 200 and the menu ends at 320, as the button does. popup wants screen coordinates, hence
        // mapToGlobal.
        FMenu->popup(mapToGlobal(QPoint(left, options->geometry().bottom() + 7)));
    });
    // clicked comes from a real click and not from setChecked, so restoring options in FormShow
    // neither raises the event nor writes settings. The base is updated first, because
    // RebuildHighlights reads CaseDown() from it.
    connect(matchCase, &QToolButton::clicked, this, [this](bool on) {
        TQFindForm::SetCaseDown(on);
        RaiseFindEvent();
        if (Highlighting())
            RebuildHighlights();
        WriteOption(u"IncrementCase", on);
    });
    connect(word, &QToolButton::clicked, this, [this](bool on) {
        TQFindForm::SetWordDown(on);
        RaiseFindEvent();
        if (Highlighting())
            RebuildHighlights();
        WriteOption(u"IncrementWholeWords", on);
    });
    // FHexDown keeps the choice for the next FormShow; unlike the other toggles, it is not written
    // to the settings.
    connect(hex, &QToolButton::clicked, this, [this](bool on) {
        FHexDown = on;
        FEdit->setValidator(HexMode() ? new QRegularExpressionValidator(
                                            QRegularExpression(QStringLiteral("[0-9A-Fa-f]*")), FEdit)
                                      : nullptr);
        RaiseFindEvent();
        if (FMemo && Highlighting()) {
            // The text was entered under the other mode, and a new validator does not remove what
            // is already there. Clearing a box that held text also runs txtFindChange.
            FEdit->clear();
            FMemo->RemoveHighlightFindsFromList();
            Repaint();
        }
    });
    connect(MenuItem(QStringLiteral("mSkipTags")), &QAction::triggered, this, [this](bool on) {
        TQFindForm::SetSkipTagsChecked(on);
        RaiseFindEvent();
        if (Highlighting())
            RebuildHighlights();
        WriteOption(u"IncrementSkipTags", on);
    });
    connect(MenuItem(QStringLiteral("mStartFromCursor")), &QAction::triggered, this, [this](bool on) {
        TQFindForm::SetStartFromCursorChecked(on);
        RaiseFindEvent();
        WriteOption(u"IncrementStartFromCursor", on);
        if (Highlighting())
            RebuildHighlights();
    });
    // The action has already changed its check mark when triggered arrives. Old highlights are
    // removed in both cases; switching on then adds the current text once, switching off adds
    // nothing.
    connect(MenuItem(QStringLiteral("mHighlight")), &QAction::triggered, this, [this](bool on) {
        WriteOption(u"IncrementHighlightAll", on);
        if (FMemo) {
            FMemo->RemoveHighlightFindsFromList();
            if (on && !FEdit->text().isEmpty())
                UpdateHighlight();
            Repaint();
        }
        RaiseFindEvent();
    });
    // Lets eventFilter see the window's resizes and keep the bar in its corner.
    FEditorWindow->installEventFilter(this);
    hide();
}

// Gives null for an unknown name, and the callers use the result untested, so a renamed button
// needs its lookups renamed too.
QToolButton* QuickFindBar::Button(const QString& name) const
{
    return findChild<QToolButton*>(name);
}

// The actions were created by FMenu and are its children, so the search starts there.
QAction* QuickFindBar::MenuItem(const QString& name) const
{
    return FMenu->findChild<QAction*>(name);
}

// isHidden reports the button's own state. isVisible would also be false while the bar itself is
// hidden, and FormShow calls this before show().
bool QuickFindBar::HexMode() const
{
    const QToolButton* hex = Button(QStringLiteral("mHex"));
    return !hex->isHidden() && hex->isChecked();
}

bool QuickFindBar::Highlighting() const
{
    return MenuItem(QStringLiteral("mHighlight"))->isChecked();
}

void QuickFindBar::Show()
{
    TQFindForm::Show();
    FormShow();
}

// Takes the bar's highlights out of the memo before hiding. No option is saved here, since each
// click has already done so.
void QuickFindBar::Close()
{
    if (FMemo && Highlighting()) {
        FMemo->RemoveHighlightFindsFromList();
        Repaint();
    }
    TQFindForm::Close();
    hide();
}

void QuickFindBar::FocusFindEdit()
{
    FEdit->setFocus(Qt::ShortcutFocusReason);
    FEdit->selectAll();
}

// setText would clear the undo history and move the cursor to the end, so it is skipped when the
// box already holds Value. When it does run, textChanged leads on to txtFindChange.
void QuickFindBar::SetFindEditText(const std::u16string& Value)
{
    TQFindForm::SetFindEditText(Value);
    if (FEdit->text() != Q(Value))
        FEdit->setText(Q(Value));
}

void QuickFindBar::SetFindEditColor(TColor Value)
{
    TQFindForm::SetFindEditColor(Value);
    QPalette p = FEdit->palette();
    // clWindow stands for the bar's own base color, which follows the palette; any other value is
    // converted as it is.
    p.setColor(QPalette::Base, Value == clWindow ? palette().color(QPalette::Base) : ToQColor(Value));
    FEdit->setPalette(p);
}

// Sets the base and the button together. setChecked emits no clicked, so nothing is searched or
// saved; the three setters below work the same way.
void QuickFindBar::SetWordDown(bool Value)
{
    TQFindForm::SetWordDown(Value);
    Button(QStringLiteral("mWord"))->setChecked(Value);
}

void QuickFindBar::SetCaseDown(bool Value)
{
    TQFindForm::SetCaseDown(Value);
    Button(QStringLiteral("mCase"))->setChecked(Value);
}

void QuickFindBar::SetSkipTagsChecked(bool Value)
{
    TQFindForm::SetSkipTagsChecked(Value);
    MenuItem(QStringLiteral("mSkipTags"))->setChecked(Value);
}

void QuickFindBar::SetStartFromCursorChecked(bool Value)
{
    TQFindForm::SetStartFromCursorChecked(Value);
    MenuItem(QStringLiteral("mStartFromCursor"))->setChecked(Value);
}

// Prepares the bar for each opening. The options are restored before txtFindChange runs, because
// that call uses them.
void QuickFindBar::FormShow()
{
    const int height = FEdit->sizeHint().height();
    for (QToolButton* b : findChildren<QToolButton*>())
        b->setFixedSize(height, height);
    {
        // Signals are blocked so that clearing does not run txtFindChange while the options are
        // still the old ones; it is called by hand near the end.
        const QSignalBlocker quiet(FEdit);
        FEdit->clear();
    }
    FFindText.clear();
    if (FMemo) {
        setFont(FEditorWindow->window()->font());
        const bool hexView = FMemo->HexView();
        QToolButton* word = Button(QStringLiteral("mWord"));
        QToolButton* hex = Button(QStringLiteral("mHex"));
        // The whole-word and hex buttons take turns: one shows in text view, the other in hex
        // view. Visibility and check state must both be set before HexMode() is asked for the
        // validator below.
        word->setVisible(!hexView);
        hex->setVisible(hexView);
        hex->setChecked(FHexDown);
        for (const char* name : {"mCase"})
            Button(QString::fromLatin1(name))->setEnabled(!hexView);
        for (const char* name : {"mHighlight", "mSkipTags"})
            MenuItem(QString::fromLatin1(name))->setEnabled(!hexView);
        FEdit->setValidator(HexMode() ? new QRegularExpressionValidator(
                                            QRegularExpression(QStringLiteral("[0-9A-Fa-f]*")), FEdit)
                                      : nullptr);
        // Highlighting is on when the setting is absent, while the other four options default to
        // off.
        MenuItem(QStringLiteral("mHighlight"))->setChecked(ReadOption(u"IncrementHighlightAll", true));
        SetStartFromCursorChecked(ReadOption(u"IncrementStartFromCursor", false));
        SetWordDown(ReadOption(u"IncrementWholeWords", false));
        SetCaseDown(ReadOption(u"IncrementCase", false));
        SetSkipTagsChecked(ReadOption(u"IncrementSkipTags", false));
    }
    SetCaptions();
    // The width is at least 321: a hint of 280 gives 321, one of 400 stays 400. It must be fixed
    // before PlaceInEditor, which uses width().
    setFixedSize(std::max(321, sizeHint().width()), sizeHint().height());
    PlaceInEditor();
    show();
    raise();
    // The box is empty now, so this removes leftover highlights and raises the find event with an
    // empty text.
    txtFindChange();
    FEdit->setFocus(Qt::OtherFocusReason);
}

void QuickFindBar::PlaceInEditor()
{
    int right = FEditorWindow->width();
    // The corner of the text: the vertical scroll bar stays reachable, and the document map
    // stays in sight (over a short document the bar hid the whole of it).
    for (QScrollBar* bar : FEditorWindow->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
        if (bar->orientation() == Qt::Vertical && bar->isVisible())
            right = std::min(right, bar->x());
    if (FMemo)
        right = std::min(right, FMemo->TextAreaRight());
    // With a window 800 wide, a scroll bar at 785 and the text ending at 700, a bar 321 wide goes
    // to x 379. If the text ended at 300, the result of -21 becomes 0, so the left end stays in
    // sight.
    move(std::max(0, right - width()), 1);
}

// Without a language callback, the menu keeps the default captions given in the constructor, and
// the hints and the placeholder stay unset.
void QuickFindBar::SetCaptions()
{
    if (!FOnReadLanguageValue)
        return;
    auto text = [this](const Hint& h) {
        std::u16string value(h.def);
        // value starts as the default and the callback changes it in place, so a text it leaves
        // alone stays the default.
        FOnReadLanguageValue(this, std::u16string(h.section), std::u16string(h.key), value);
        return Q(value);
    };
    for (const Hint& h : kHints) {
        if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(h.name)))
            w->setToolTip(text(h));
    }
    // Reuses the hint that the loop has just set for txtFind, so it has to follow the loop.
    FEdit->setPlaceholderText(FEdit->toolTip());
    for (const Hint& h : kMenuItems)
        MenuItem(QString::fromLatin1(h.name))->setText(text(h));
}

// The base receives the text as typed, while FFindText receives what to search for. Old highlights
// go first, since they belong to the previous text.
void QuickFindBar::txtFindChange()
{
    const QString text = FEdit->text();
    TQFindForm::SetFindEditText(text.toStdU16String());
    if (FMemo) {
        FMemo->RemoveHighlightFindsFromList();
        if (HexMode()) {
            // Only whole characters are searched for: a group of digits still being typed
            // finds and highlights nothing yet.
            const int width = FMemo->BinaryMode() ? 2 : 4;
            std::u16string converted;
            // Two digits make a character in binary mode, four otherwise: "41" or "0041" gives
            // "A". A shorter tail is dropped, so "00410" still gives "A", but its length of 5 is
            // no multiple of 4 and nothing is highlighted. On failure converted stays empty.
            HexToText(text.toStdU16String(), width, converted);
            FFindText = converted;
            if (Highlighting() && !text.isEmpty() && text.size() % width == 0)
                UpdateHighlight();
        } else {
            FFindText = text.toStdU16String();
            if (Highlighting() && !text.isEmpty())
                UpdateHighlight();
        }
        Repaint();
    } else {
        FFindText = text.toStdU16String();
    }
    // Raised last, so a handler that reads the find text gets the new one.
    RaiseFindEvent();
}

// Adds to the list and removes nothing, so callers first clear the old highlights and make sure
// the box is not empty. FFindText is worked out again because the option handlers come here
// without txtFindChange.
void QuickFindBar::UpdateHighlight()
{
    if (!FMemo)
        return;
    const std::u16string text = FEdit->text().toStdU16String();
    if (HexMode()) {
        std::u16string converted;
        HexToText(text, FMemo->BinaryMode() ? 2 : 4, converted);
        FFindText = converted;
    } else {
        FFindText = text;
    }
    FMemo->AddHighlightFindToList(FFindText, CaseDown(), WordDown(), SkipTagsChecked());
    Repaint();
}

// An entry is added with the case, word and tag options of that moment, so a changed option means
// removing and adding again. An empty box only loses its highlights. Callers check Highlighting()
// themselves.
void QuickFindBar::RebuildHighlights()
{
    if (!FMemo)
        return;
    FMemo->RemoveHighlightFindsFromList();
    if (!FEdit->text().isEmpty())
        UpdateHighlight();
    Repaint();
}

// The callback may replace value; if there is none, or it leaves value alone, def is returned.
bool QuickFindBar::ReadOption(std::u16string_view key, bool def)
{
    bool value = def;
    if (FOnReadBooleanSetting)
        FOnReadBooleanSetting(this, std::u16string(kSection), std::u16string(key), value);
    return value;
}

void QuickFindBar::WriteOption(std::u16string_view key, bool value)
{
    // Nothing is written without a memo, which matches FormShow: it reads the options only when
    // there is one.
    if (FMemo && FOnWriteBooleanSetting)
        FOnWriteBooleanSetting(this, std::u16string(kSection), std::u16string(key), value);
}

void QuickFindBar::RaiseFindEvent()
{
    // The handler must be given a result variable, but the bar makes no use of the answer.
    bool found = false;
    if (FFindEvent)
        FFindEvent(this, found);
}

void QuickFindBar::Repaint()
{
    if (FMemo)
        FMemo->Invalidate();
}

bool QuickFindBar::eventFilter(QObject* watched, QEvent* event)
{
    // The editor window's events are only watched: false lets each one go on to the window. A
    // hidden bar needs no move, as FormShow places it.
    if (watched == FEditorWindow) {
        if (event->type() == QEvent::Resize && isVisible())
            PlaceInEditor();
        return false;
    }
    if (watched == FEdit && event->type() == QEvent::ShortcutOverride &&
        IsFindBoxKey(*static_cast<QKeyEvent*>(event))) {
        // The box's own keys reach it before the window's commands: Shift+Enter is also a
        // window key (abbreviations), and it would take the step back away from the box.
        event->accept();
        return true;
    }
    // Returning true keeps the key from the line edit. Only the key code is compared here, so an
    // arrow steps whatever modifiers come with it, and for Enter only Shift matters.
    if (watched == FEdit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Shift turns Enter back as it turns F3 back.
            FindNextRequested(!key->modifiers().testFlag(Qt::ShiftModifier));
            return true;
        case Qt::Key_Down:
            FindNextRequested(true);
            return true;
        case Qt::Key_Up:
            FindNextRequested(false);
            return true;
        case Qt::Key_Escape:
            if (FCloseEvent)
                FCloseEvent(this);
            // Esc is used up even when no close handler is set.
            return true;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

// Handles an Esc that reaches the bar itself; one typed in the find box ends in eventFilter and
// does not get here.
void QuickFindBar::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        if (FCloseEvent)
            FCloseEvent(this);
        return;
    }
    QFrame::keyPressEvent(event);
}

} // namespace zelvo
