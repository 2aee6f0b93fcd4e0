/*
 * Builds the find and replace tool bars and turns what happens in them into signals. Widgets are
 * found again by object name, so the names in the tables, the constructor and the lookups must
 * agree. Changes of a text or a toggle end in SearchChanged, after cboFindChange has set the
 * buttons or UpdateToggleRules the toggles; keys pressed in the boxes arrive through eventFilter.
 * SetHistories, SetToggles and AddToHistory block signals, so filling the bars from code does not
 * look like input from the user.
 */
#include "search/forms/SearchBars.h"
#include "platform/qt/QtText.h"

#include "search/SearchText.h"

#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zelvo {

namespace {

constexpr int kBarHeight = 30;
const QChar kHistoryDelimiter(0x000C);

// Ties a button to its FindPanelToggles field by a pointer to member, so Toggles and SetToggles
// can loop over the table. The names are also compared as literals in the constructor,
// cbRegExClick and UpdateToggleRules, and a renamed toggle must be changed there too.
struct FindToggle {
    const char* name;
    const char16_t* caption;
    bool FindPanelToggles::*field;
};

// The find bar's toggles in their order; preserve case sits on the replace bar.
constexpr FindToggle kFindToggles[] = {
    {"cbCase", u"Ab", &FindPanelToggles::Case},
    {"cbWholeWord", u"\u201C\u201D", &FindPanelToggles::WholeWord},
    {"cbRegEx", u".*", &FindPanelToggles::RegEx},
    {"cbSkipStrings", u" \"\"", &FindPanelToggles::SkipStrings},
    {"cbSkipComments", u" //", &FindPanelToggles::SkipComments},
    {"cbSkipTags", u"<>", &FindPanelToggles::SkipTags},
};
// Being outside the array, this one needs its own line wherever the code walks kFindToggles, as in
// Toggles and SetToggles.
constexpr FindToggle kPreserveCase = {"cbPreserveCase", u"AB", &FindPanelToggles::PreserveCase};

} // namespace

QComboBox* SearchBars::HistoryCombo(const char* name, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    // The list is kept by the bars (newest first), not by what Enter inserts.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(260);
    // Keeps the box from growing with the longest history entry, which would push the buttons
    // after it out of the bar.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

QString SearchBars::MarksToEscapes(QString text, bool toEscapes)
{
    const QString tab = Q(kTabMark), lineBreak = Q(kLineBreakMark);
    // A tab mark between a and b becomes a\tb, and the way back restores the mark. Only the full
    // sequence \r\n turns back into a line-break mark; a single \n stays as typed.
    if (toEscapes)
        return text.replace(tab, QStringLiteral("\\t")).replace(lineBreak, QStringLiteral("\\r\\n"));
    return text.replace(QStringLiteral("\\r\\n"), lineBreak).replace(QStringLiteral("\\t"), tab);
}

SearchBars::SearchBars(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnToolbars"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto toolbar = [this, layout](const char* name) {
        auto* bar = new QToolBar(this);
        bar->setObjectName(QString::fromLatin1(name));
        bar->setFixedHeight(kBarHeight);
        bar->setMovable(false);
        layout->addWidget(bar);
        return bar;
    };
    auto toggle = [this](QToolBar* bar, const FindToggle& entry) {
        auto* button = new QToolButton(bar);
        button->setObjectName(QString::fromLatin1(entry.name));
        button->setText(Q(entry.caption));
        button->setCheckable(true);
        bar->addWidget(button);
        // The toggled signal also fires when code changes the check state, which is why SetToggles
        // blocks it. For cbRegEx the box texts are converted before SearchChanged goes out; a
        // converted text raises the signal through cboFindChange as well, so one click may emit it
        // several times.
        connect(button, &QToolButton::toggled, this, [this, name = button->objectName()] {
            if (name == QLatin1String("cbRegEx"))
                cbRegExClick();
            else if (name == QLatin1String("cbPreserveCase"))
                UpdateToggleRules();
            Q_EMIT SearchChanged();
        });
    };
    auto button = [](QToolBar* bar, const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, bar);
        b->setObjectName(QString::fromLatin1(name));
        // Both boxes start empty, and cboFindChange enables the buttons once there is text to
        // find.
        b->setEnabled(false);
        bar->addWidget(b);
        return b;
    };

    FToolBarFind = toolbar("ToolBarFind");
    for (const FindToggle& entry : kFindToggles)
        toggle(FToolBarFind, entry);
    FFind = HistoryCombo("cboFind", FToolBarFind);
    FToolBarFind->addWidget(FFind);
    QPushButton* next = button(FToolBarFind, "btnFindNext", QStringLiteral("Next"));
    QPushButton* up = button(FToolBarFind, "btnFindUp", QStringLiteral("Up"));
    QPushButton* all = button(FToolBarFind, "btnFindAll", QStringLiteral("All"));
    QPushButton* count = button(FToolBarFind, "btnCount", QStringLiteral("1"));
    auto* close = new QToolButton(FToolBarFind);
    close->setObjectName(QStringLiteral("btnCloseSearchPanel"));
    close->setText(QStringLiteral("X"));
    FToolBarFind->addWidget(close);

    FToolBarReplace = toolbar("ToolBarReplace");
    toggle(FToolBarReplace, kPreserveCase);
    FReplace = HistoryCombo("cboReplace", FToolBarReplace);
    FToolBarReplace->addWidget(FReplace);
    QPushButton* replace = button(FToolBarReplace, "btnReplace", QStringLiteral("Replace"));
    button(FToolBarReplace, "btnReplaceUp", QStringLiteral("Up"));
    QPushButton* replaceAll = button(FToolBarReplace, "btnReplaceAll", QStringLiteral("All"));

    // Next and Replace equally wide in every language.
    const QFontMetrics metrics(font());
    // The button's height serves as padding around the wider caption: a height of 24 with captions
    // 30 and 52 wide gives 76.
    const int width = next->sizeHint().height() + std::max(metrics.horizontalAdvance(next->text()),
                                                           metrics.horizontalAdvance(replace->text()));
    next->setFixedWidth(width);
    replace->setFixedWidth(width);

    connect(next, &QPushButton::clicked, this, [this] { Q_EMIT FindNextClicked(false); });
    connect(up, &QPushButton::clicked, this, [this] { Q_EMIT FindNextClicked(true); });
    connect(all, &QPushButton::clicked, this, [this] { Q_EMIT FindAllClicked(false); });
    connect(count, &QPushButton::clicked, this, [this] { Q_EMIT FindAllClicked(true); });
    connect(replace, &QPushButton::clicked, this, &SearchBars::ReplaceClicked);
    connect(replaceAll, &QPushButton::clicked, this, &SearchBars::ReplaceAllClicked);
    connect(close, &QToolButton::clicked, this, &SearchBars::CloseClicked);
    // This signal covers typing, picking from the list and setEditText alike. The replace box
    // shares the slot because a changed replacement also makes the next search a new one.
    connect(FFind, &QComboBox::currentTextChanged, this, &SearchBars::cboFindChange);
    connect(FReplace, &QComboBox::currentTextChanged, this, &SearchBars::cboFindChange);
    // The box and its line edit: keys reach either, depending on who has the focus.
    for (QComboBox* box : {FFind, FReplace}) {
        box->installEventFilter(this);
        box->lineEdit()->installEventFilter(this);
    }
    SetAutoComplete(true);
    // Needs the toggles of both bars, since it looks them up by name and uses the results without
    // a null check.
    UpdateToggleRules();
}

QPushButton* SearchBars::Button(const QString& name) const
{
    return findChild<QPushButton*>(name);
}

QToolButton* SearchBars::Toggle(const QString& name) const
{
    return findChild<QToolButton*>(name);
}

FindPanelToggles SearchBars::Toggles() const
{
    // Reads the check marks whether or not a toggle is enabled: with cbRegEx down, a checked but
    // greyed cbWholeWord still comes back as true.
    FindPanelToggles t;
    for (const FindToggle& entry : kFindToggles)
        t.*entry.field = Toggle(QString::fromLatin1(entry.name))->isChecked();
    t.PreserveCase = Toggle(QString::fromLatin1(kPreserveCase.name))->isChecked();
    return t;
}

void SearchBars::SetToggles(const FindPanelToggles& toggles)
{
    // Two blocks are at work: this one holds back SearchChanged, and the one on each button keeps
    // cbRegExClick from converting the box texts. The rules therefore have to be applied by hand
    // at the end.
    const QSignalBlocker block(this);
    auto set = [&](const FindToggle& entry) {
        QToolButton* button = Toggle(QString::fromLatin1(entry.name));
        const QSignalBlocker quiet(button);
        button->setChecked(toggles.*entry.field);
    };
    for (const FindToggle& entry : kFindToggles)
        set(entry);
    set(kPreserveCase);
    UpdateToggleRules();
}

void SearchBars::ShowReplace(bool bShow)
{
    FToolBarReplace->setVisible(bShow);
}

bool SearchBars::ReplaceShown() const
{
    // Asks for the bar's own hidden state, because isVisible would also be false while the panel
    // around it is hidden.
    return !FToolBarReplace->isHidden();
}

QStringList SearchBars::SplitHistory(const QString& text)
{
    // Splitting an empty string would give one empty entry instead of an empty list.
    return text.isEmpty() ? QStringList() : text.split(kHistoryDelimiter);
}

QString SearchBars::JoinHistory(const QStringList& items, int max)
{
    // The lists are newest first, so the cut drops the oldest entries: 20 entries with max 15 lose
    // the last five. A negative max counts as 0, since mid would take a negative length as
    // everything.
    return items.mid(0, std::max(max, 0)).join(kHistoryDelimiter);
}

void SearchBars::SetHistories(const QStringList& find, const QStringList& replace)
{
    for (auto [box, items] : {std::pair{FFind, &find}, std::pair{FReplace, &replace}}) {
        const QSignalBlocker quiet(box);
        // Clearing and refilling the list changes the edit text, so the text is saved first and
        // put back last. It ends up unchanged, so the buttons need no update although the signal
        // is blocked.
        const QString text = box->currentText();
        box->clear();
        box->addItems(*items);
        box->setEditText(text);
    }
}

QStringList SearchBars::Items(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

QStringList SearchBars::FindHistory() const
{
    return Items(FFind);
}

QStringList SearchBars::ReplaceHistory() const
{
    return Items(FReplace);
}

void SearchBars::AddToHistory(QComboBox* box, const QString& text)
{
    // A text already in the list keeps its place and is not moved to the top. The comparison is
    // case-sensitive, so Foo and foo are two entries. The list is not shortened here; JoinHistory
    // does that on storing.
    if (text.isEmpty() || box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
        return;
    const QSignalBlocker quiet(box);
    const QString current = box->currentText();
    box->insertItem(0, text);
    box->setEditText(current);
}

void SearchBars::SetAutoComplete(bool on)
{
    for (QComboBox* box : {FFind, FReplace})
        SetAutoComplete(box, on);
}

void SearchBars::SetAutoComplete(QComboBox* box, bool on)
{
    if (!on) {
        // This also removes the completer that Qt gives an editable box by itself.
        box->setCompleter(nullptr);
        return;
    }
    // Working on the box's own model, the completer sees later history entries without being set
    // again. Inline completion writes the rest of the match into the box, so matching by case
    // keeps fo from being completed out of Foo.
    auto* completer = new QCompleter(box->model(), box);
    completer->setCaseSensitivity(Qt::CaseSensitive);
    completer->setCompletionMode(QCompleter::InlineCompletion);
    box->setCompleter(completer);
}

int SearchBars::BarsHeight() const
{
    // One bar takes 31 pixels and two take 62, a pixel more for each than its fixed height.
    return ReplaceShown() ? 2 * kBarHeight + 2 : kBarHeight + 1;
}

void SearchBars::cboFindChange()
{
    const bool text = !FFind->currentText().isEmpty();
    for (const char* name : {"btnFindNext", "btnFindUp", "btnFindAll", "btnCount", "btnReplace",
                             "btnReplaceUp", "btnReplaceAll"})
        Button(QString::fromLatin1(name))->setEnabled(text);
    Q_EMIT SearchChanged();
}

void SearchBars::cbRegExClick()
{
    UpdateToggleRules();
    const bool down = Toggle(QStringLiteral("cbRegEx"))->isChecked();
    for (QComboBox* box : {FFind, FReplace}) {
        const QString converted = MarksToEscapes(box->currentText(), down);
        // Skipped when nothing was converted, because setting the text again would move the cursor
        // to the end and clear the undo history.
        if (converted != box->currentText())
            box->setEditText(converted);
    }
}

// The skip and word toggles mean nothing to an expression; match case nothing while the
// replacement takes the case of each hit.
void SearchBars::UpdateToggleRules()
{
    // Changes what can be clicked and leaves the check marks alone, so a toggle returns with its
    // old state. The order matters: the hex view block comes last and overrides what the
    // expression and preserve case rules have just enabled.
    const bool regex = Toggle(QStringLiteral("cbRegEx"))->isChecked();
    for (const char* name :
         {"cbPreserveCase", "cbWholeWord", "cbSkipTags", "cbSkipStrings", "cbSkipComments"})
        Toggle(QString::fromLatin1(name))->setEnabled(!regex);
    Toggle(QStringLiteral("cbCase"))->setEnabled(!Toggle(QStringLiteral("cbPreserveCase"))->isChecked());
    Toggle(QStringLiteral("cbRegEx"))->setEnabled(FHexViewToggles);
    if (!FHexViewToggles)
        for (const char* name : {"cbCase", "cbWholeWord", "cbRegEx", "cbSkipTags"})
            Toggle(QString::fromLatin1(name))->setEnabled(false);
}

void SearchBars::SetHexViewToggles(bool enabled)
{
    FHexViewToggles = enabled;
    UpdateToggleRules();
}

void SearchBars::TabFrom(QComboBox* box)
{
    // Going from find to replace with abc in the find box and an empty replace box puts abc into
    // both. With the replace bar hidden, Tab in the find box stays there and selects its text.
    if (box == FFind && ReplaceShown()) {
        if (FReplace->currentText().isEmpty())
            FReplace->setEditText(FFind->currentText());
        FReplace->setFocus(Qt::TabFocusReason);
        FReplace->lineEdit()->selectAll();
    } else if (FFind->isEnabled() && !FToolBarFind->isHidden()) {
        FFind->setFocus(Qt::TabFocusReason);
        FFind->lineEdit()->selectAll();
    }
}

bool SearchBars::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    QComboBox* box = watched == FFind || watched == FFind->lineEdit()         ? FFind
                     : watched == FReplace || watched == FReplace->lineEdit() ? FReplace
                                                                              : nullptr;
    if (!box)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        TabFrom(box);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The click takes the same path as the mouse. With no text to find the button is disabled
        // and Enter does nothing, but the key is still consumed.
        if (QPushButton* b =
                Button(box == FFind ? QStringLiteral("btnFindNext") : QStringLiteral("btnReplace"));
            b->isEnabled())
            b->click();
        return true;
    case Qt::Key_Escape:
        Q_EMIT CloseClicked();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

} // namespace zelvo
