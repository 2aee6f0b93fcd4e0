// The status bar's panels: their texts, widths, hints and clicks.
#include "app/forms/StatusController.h"
#include "app/forms/StatusWindowHost.h"

#include "app/forms/DocumentTabBar.h"
#include "app/forms/StatusPanels.h"
#include "editor/MemoCaretState.h"
#include "editor/MemoDocumentState.h"
#include "editor/MemoFileRole.h"
#include "editor/MemoTextRole.h"
#include "editor/MemoViewRole.h"
#include "platform/CodePages.h"
#include "platform/qt/QtMemoHost.h"
#include "search/forms/SearchBars.h"
#include "textbuf/CharsetMap.h"
#include "textbuf/MemIni.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXUniUtils.h"
#include "view/QXHexView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QEvent>
#include <QHelpEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>

#include <cstdlib>

using Panel = zelvo::StatusPanel;

namespace {

// The status bar's own panel class: clicks and hints go to the window through callbacks,
// so that no event filter outlives it.
class ClickablePanel final : public Panel {
public:
    // Both callbacks take an x in the status bar's coordinates, not the panel's, so one handler
    // can serve the whole row of panels.
    ClickablePanel(int index, QWidget* parent, std::function<void(int)> click,
                   std::function<QString(int)> hint)
        : Panel(index, parent), FClick(std::move(click)), FHint(std::move(hint))
    {
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The button must also be released inside the panel: dragging off it before letting go
        // cancels the click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            FClick(mapToParent(event->position().toPoint()).x());
    }
    bool event(QEvent* event) override
    {
        // Returning true keeps the widget's ordinary tooltip handling from running. An empty hint
        // also hides a tooltip still showing from another spot.
        if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            const QString hint = FHint(mapToParent(help->pos()).x());
            if (hint.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(),
                                   QString(hint).replace(QLatin1Char('\r'), QLatin1Char('\n')), this);
            return true;
        }
        return Panel::event(event);
    }

private:
    std::function<void(int)> FClick;
    std::function<QString(int)> FHint;
};

// Makes a printable text for the character c, which must not be negative. Control characters are
// replaced by visible substitutes.
QString DisplayGlyph(TQXMemo& memo, int c)
{
    zelvo::MemoTextRole& text = zelvo::TextRoleOf(memo);
    zelvo::MemoViewRole& view = zelvo::ViewRoleOf(memo);
    std::u16string s;
    if (view.HexView() || view.BinaryMode()) {
        // In byte views just the low byte counts: 0x141 becomes 0x41, shown as A.
        s.assign(1, static_cast<char16_t>(c & 0xFF));
        if (view.HexTextAsAscii())
            WSubstituteControlCharsCP(s, !view.BinaryMode(), 0);
        else
            WSubstituteControlChars1252(s, !view.BinaryMode());
        return QString::fromStdU16String(s);
    }
    // Such a code does not fit one UTF-16 unit. fromUcs4 makes the surrogate pair: 0x1F600 becomes
    // 0xD83D 0xDE00. The cast further down would cut it to 0xF600.
    if (c > 0xFFFF) {
        const char32_t code = static_cast<char32_t>(c);
        return QString::fromUcs4(&code, 1);
    }
    s.assign(1, static_cast<char16_t>(c));
    // Codes below 32 are replaced in any text. From 127 up this is done just for ASCII text,
    // according to the code page the file is saved with.
    if (c < 32)
        WSubstituteControlChars(s, true, false, true);
    else if (text.IsASCII() && c > 126)
        WSubstituteControlCharsCP(s, false, static_cast<int>(text.Lines()->SaveFormat().FCodePage));
    return QString::fromStdU16String(s);
}

// Takes a fresh snapshot of caret and selection for both the caret panel and its hint, so the two
// are worked out in the same way.
zelvo::CursorStatus CursorStatusOf(TQXMemo& memo)
{
    zelvo::MemoTextRole& textRole = zelvo::TextRoleOf(memo);
    zelvo::MemoViewRole& viewRole = zelvo::ViewRoleOf(memo);
    zelvo::CursorStatus s;
    if (viewRole.HexView()) {
        // The hex view's own caret: its unit row, and the unit in it counted from 0.
        TQXHexView& view = viewRole.HexViewObject();
        s.line = view.CaretRow();
        s.column = view.CaretColumn();
        // A selection may run upwards, so its end can lie before its start: rows 7 to 3 give 4 + 1
        // = 5. With both ends on one row the count is 1.
        s.lines = std::abs(view.SelectionEndRow() - view.SelectionStartRow()) + 1;
        s.selLength = view.GetSelectionLength(); // the editor's own selection is not the view's
    } else {
        int column = textRole.CurX();
        int row = textRole.CurY();
        // Turns the wrapped display position into that of the unwrapped line, changing both
        // variables in place. It has to come before GetRealLine and FromRealCursorPos, which use
        // the result. Mind the order of arguments: column first here, row first in
        // FromRealCursorPos.
        textRole.GetUnwrappedPos(column, row);
        // Compare mode's placeholder rows are no lines of the document.
        s.line = viewRole.TextDiffMode() ? textRole.Lines()->GetRealLine(row) : row;
        s.column = textRole.FromRealCursorPos(row, column) + 1;
        s.lines = std::abs(textRole.SelEndY() - textRole.SelStartY()) + 1;
        s.selLength = textRole.GetSelectionLength(true, true);
    }
    // Negative values are codes for line breaks and the like, which StatusBarHint tells apart.
    // They get no glyph.
    s.charValue = textRole.CharValueAtCursor();
    if (s.charValue >= 0)
        s.glyph = DisplayGlyph(memo, s.charValue);
    s.hasSelection = textRole.CanCopy();
    s.selStart = textRole.SelStart();
    // SelStart counts two per line break, as in a CR LF text; the offset shown is the file's,
    // where an LF or CR break is one character, as the selection length beside it counts.
    const TSysTextType breaks = textRole.Lines()->SaveFormat().FSysTextType;
    // Hex and binary views are left out, as their offsets are not corrected for line breaks.
    if (!viewRole.HexView() && !viewRole.BinaryMode() && (breaks == sttUnix || breaks == sttMac)) {
        int column = textRole.SelStartX(), row = textRole.SelStartY();
        // Picks the earlier end of a selection made backwards. With the start at row 4, column 9
        // and the end at row 4, column 2, column 2 is used.
        if (textRole.SelEndY() < row || (textRole.SelEndY() == row && textRole.SelEndX() < column)) {
            column = textRole.SelEndX();
            row = textRole.SelEndY();
        }
        // A row that exists just through wrapping has no break in the file. Without this step such
        // rows would be subtracted too.
        textRole.GetUnwrappedPos(column, row);
        // One character less for each break before the selection: an offset of 12 on unwrapped row
        // 2 becomes 10.
        s.selStart -= row;
    }
    return s;
}

} // namespace

namespace zelvo {

StatusController::StatusController(StatusWindowHost& host) : FHost(host) {}

StatusController::~StatusController() = default;

// Has to run before the panels can show anything; the update methods test the first panel to see
// whether it has. The status bar owns the panels, and spCount must not exceed the eight slots of
// FStatusPanels.
void StatusController::CreateStatusPanels()
{
    QStatusBar* bar = FHost.Window().statusBar();
    for (int i = 0; i < zelvo::spCount; ++i) {
        FStatusPanels[i] = new ClickablePanel(
            i, bar, [this](int x) { StatusBarClick(x); }, [this](int x) { return StatusBarHint(x); });
        // Normal widgets: a message of the window shows over them for as long as it stands.
        bar->addWidget(FStatusPanels[i]);
    }
    // The panel is refreshed here, in the command's handler, so it follows whether the command
    // came from a click on the panel or from elsewhere.
    FHost.OnCommand("InsertModeAction", [this] {
        if (FHost.ActiveMemo()) {
            zelvo::TextRoleOf(*FHost.ActiveMemo()).acnInsert();
            UpdateStatusEditMode();
        }
    });
}

// Shows the typing mode and the selection mode of the active editor. Without an editor the texts
// stay as they are and just the widths are renewed.
void StatusController::UpdateStatusEditMode()
{
    if (FHost.ActiveMemo() && FStatusPanels[0]) {
        const bool overwrite = zelvo::TextRoleOf(*FHost.ActiveMemo()).Overwrite();
        Panel* mode = FStatusPanels[zelvo::spInsertMode];
        mode->setText(overwrite ? FHost.LanguageText(u"Misc", u"127", u"Overwrite")
                                : FHost.LanguageText(u"Misc", u"126", u"Insert"));
        // Default-constructed colours are passed for the ordinary mode, in place of those set for
        // overwriting.
        mode->SetColors(overwrite ? QColor(30, 70, 120) : QColor(), overwrite ? QColor(Qt::white) : QColor());
        const MemoCaretState& caret = zelvo::TextRoleOf(*FHost.ActiveMemo()).CaretState();
        Panel* selection = FStatusPanels[zelvo::spSelectionMode];
        const QString row = FHost.LanguageText(u"Misc", u"128", u"Row");
        // Tested before column mode, so it wins if both flags are set. Three entries in the cursor
        // list give "Row (3)".
        if (caret.FMultiEditMode) {
            selection->setText(row + QStringLiteral(" (%1)").arg(caret.FMultiCursorList.size()));
            selection->SetColors(QColor(80, 20, 120), Qt::white);
        } else if (caret.FColumnMode) {
            selection->setText(FHost.LanguageText(u"Misc", u"129", u"Column"));
            selection->SetColors(QColor(30, 120, 40), Qt::white);
        } else {
            selection->setText(row);
            selection->SetColors({}, {});
        }
        FStatusPanels[zelvo::spBlank]->setText({});
    }
    StatusBarResize();
}

// Read only takes precedence: a document that is both read-only and modified shows just the
// former. With neither, the panel is emptied.
void StatusController::UpdateStatusModified(bool bModified, bool bReadOnly)
{
    if (!FStatusPanels[0])
        return;
    FStatusPanels[zelvo::spModified]->setText(
        bReadOnly   ? FHost.LanguageText(u"Messages", u"016", u"Read only")
        : bModified ? FHost.LanguageText(u"Messages", u"015", u"Modified")
                    : QString());
    StatusBarResize();
}

// Leaves the panel alone while the document is closing, so its caret and text are not read in that
// state. The selection setting is read at each update and so takes effect without a restart.
void StatusController::UpdateStatusCursor()
{
    if (!FHost.ActiveMemo() || !FStatusPanels[0] ||
        zelvo::FileRoleOf(*FHost.ActiveMemo()).DocumentState().FClosing)
        return;
    const bool selection = FHost.SettingsStore().ReadBool(u"Customize", u"DisplaySelectionInStatus", true);
    FStatusPanels[zelvo::spCursor]->setText(
        zelvo::CursorStatusText(CursorStatusOf(*FHost.ActiveMemo()), selection));
    StatusBarResize();
}

namespace {

// Below the toolkit's own low priority, which its window repaints are posted with: the caret
// panel's text, width and layout come after the editor's rows have been painted and flushed.
// Laid out and painted with them, the bar's panels held a key's rows back by about as long
// as the rows themselves took to paint.
constexpr int kAfterRepaintPriority = Qt::LowEventPriority - 1;
// Registered at run time, so the number does not collide with other custom events obtained the
// same way.
const QEvent::Type kCursorStatusEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

} // namespace

// Posts at most one event at a time: five caret moves before the event loop gets to it lead to one
// update. The event queue takes ownership of the event.
void StatusController::UpdateStatusCursorAfterPaint()
{
    if (FCursorUpdatePosted)
        return;
    FCursorUpdatePosted = true;
    QCoreApplication::postEvent(this, new QEvent(kCursorStatusEvent), kAfterRepaintPriority);
}

void StatusController::customEvent(QEvent* event)
{
    if (event->type() != kCursorStatusEvent)
        return QObject::customEvent(event);
    // Cleared before the update, so that a caret move during it can post the next event. Left set,
    // it would block all later updates.
    FCursorUpdatePosted = false;
    UpdateStatusCursor();
}

void StatusController::UpdateStatusEncoding(int codePage, bool bom)
{
    if (!FStatusPanels[0])
        return;
    QString text = QString::fromStdU16String(CodePageToDisplayName(codePage));
    // The note is added just for Unicode code pages; for others the bom argument has no effect.
    if (zelvo::IsUnicodeCodePage(codePage) && !bom)
        text += QLatin1Char(' ') + FHost.LanguageText(u"Misc", u"123", u"without BOM");
    FStatusPanels[zelvo::spEncoding]->setText(text);
    StatusBarResize();
}

// Called after each change of a panel's text, as the widths are computed from the texts. Does
// nothing before the panels exist.
void StatusController::StatusBarResize()
{
    if (!FStatusPanels[0])
        return;
    std::vector<int> textWidths;
    // Starts at 1: the first panel is neither measured nor given a width. The lists are therefore
    // shifted by one, and panel 3 takes widths[2].
    for (int i = 1; i < zelvo::spCount; ++i)
        textWidths.push_back(FStatusPanels[i]->TextWidth());
    const std::vector<int> widths = zelvo::StatusPanelWidths(
        textWidths, zelvo::StatusPanelMargin(FHost.ScreenDpi()), FHost.Window().frameGeometry().width());
    for (int i = 1; i < zelvo::spCount; ++i)
        FStatusPanels[i]->SetPanelWidth(widths[i - 1]);
}

// Finds the panel under x and runs its command. Clicks on panels other than the two modes do
// nothing.
void StatusController::StatusBarClick(int x)
{
    if (!FStatusPanels[0])
        return;
    // The panels' widths as laid out, the gaps between them included.
    const int origin = FStatusPanels[0]->x();
    std::vector<int> widths;
    // The distance to the next panel's left edge, so a click in a gap counts for the panel before
    // it. With panels at 4, 60 and 140 the first two widths are 56 and 80, and a click at 62
    // becomes 58, past the first panel.
    for (int i = 0; i < zelvo::spCount; ++i)
        widths.push_back(i + 1 < zelvo::spCount ? FStatusPanels[i + 1]->x() - FStatusPanels[i]->x()
                                                : FStatusPanels[i]->width());
    switch (zelvo::StatusPanelAt(widths, x - origin, FHost.Window().statusBar()->width() - origin)) {
    case zelvo::spInsertMode:
        // QAction::trigger does nothing on a disabled action, so the enabled states have to be
        // current first.
        FHost.UpdateActions();
        FHost.Action(QStringLiteral("InsertModeAction"))->trigger();
        break;
    case zelvo::spSelectionMode:
        FHost.UpdateActions();
        FHost.Action(QStringLiteral("ColumnModeAction"))->trigger();
        // Called here for the column mode. The insert mode needs no such call, as its handler from
        // CreateStatusPanels refreshes the panel itself.
        UpdateStatusEditMode();
        break;
    default:
        break;
    }
}

// Gives a hint for the caret panel alone, both its edges included; elsewhere, or without an
// editor, the result is empty.
QString StatusController::StatusBarHint(int x)
{
    if (!FHost.ActiveMemo() || !FStatusPanels[0])
        return {};
    Panel* cursor = FStatusPanels[zelvo::spCursor];
    if (x < cursor->x() || x > cursor->x() + cursor->width())
        return {};
    const zelvo::CursorStatus s = CursorStatusOf(*FHost.ActiveMemo());
    QString description;
    // The value -20 stands for a CR LF pair and gets two descriptions joined by a plus. For -13
    // and -10 abs yields the code of CR or LF, 13 or 10. Other negative values leave the
    // description empty.
    if (s.charValue == -20)
        description = GetUnicodeDescription(QStringLiteral("000D")) + QStringLiteral(" + ") +
                      GetUnicodeDescription(QStringLiteral("000A"));
    else if (s.charValue == -13 || s.charValue == -10 || s.charValue >= 0)
        description = GetUnicodeDescription(zelvo::UnicodeKey(static_cast<char32_t>(std::abs(s.charValue))));
    zelvo::StatusTexts texts;
    texts.line = FHost.LanguageText(u"Macro", u"018", u"Line:");
    texts.column = FHost.LanguageText(u"Macro", u"017", u"Column:");
    texts.selection = FHost.LanguageText(u"Options Elements", u"003", u"Selection");
    texts.chars = FHost.LanguageText(u"Hints", u"323", u"Chars:");
    texts.lines = FHost.LanguageText(u"Hints", u"324", u"Lines:");
    texts.charPosition = FHost.LanguageText(u"Hints", u"420", u"Char position:");
    return zelvo::CursorHintText(s, description, texts);
}

// Reads code as a hexadecimal number: "000A" gives 10. Text that is no such number yields an empty
// description.
QString StatusController::GetUnicodeDescription(const QString& code) const
{
    bool ok = false;
    const uint value = code.toUInt(&ok, 16);
    return ok ? zelvo::UnicodeDescription(FHost.SettingsFolder(), value) : QString();
}

// Null for an index out of range, and for a valid one until CreateStatusPanels has run, so callers
// have to test the result.
zelvo::StatusPanel* StatusController::StatusPanel(int index) const
{
    return index >= 0 && index < zelvo::spCount ? FStatusPanels[index] : nullptr;
}

// Takes the name from the panel's own text, up to the first opening bracket. Text without a
// bracket is returned whole, and before the panels exist the result is empty.
QString StatusController::GetStatusSyntaxName() const
{
    const QString text = FStatusPanels[zelvo::spSyntax] ? FStatusPanels[zelvo::spSyntax]->text() : QString();
    const int bracket = text.indexOf(QLatin1Char('('));
    return bracket < 0 ? text : text.left(bracket);
}

} // namespace zelvo
