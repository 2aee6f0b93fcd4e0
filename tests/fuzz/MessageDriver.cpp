/*
 * Drives one editor without a window: a script of blank-separated steps turns into window
 * messages, command calls, clipboard contents and paints, after which the editor can be tested
 * against the rules it has to keep. The text is loaded first, and both ways of loading end in the
 * same set-up, which empties the history so that undo cannot reach back past the load. The script
 * runner offers a step to the groups of commands in turn and reads it as a key or a mouse gesture
 * when none of them takes it; a step nobody knows throws. The steps share the editor, its host,
 * the clipboard and the objects made at first need for searching and comparing, so what one step
 * leaves is what the next one meets. The check afterwards returns the first broken rule as text,
 * and an empty string when all hold.
 */
#include "MessageDriver.h"

#include "StandInLineCommands.h"

#include "commands/AdvancedSort.h"
#include "commands/CompareDocuments.h"
#include "commands/SuperSort.h"

#include "editor/EditorMessages.h"
#include "editor/FoldSpans.h"
#include "editor/Macro.h"
#include "platform/CodePages.h"
#include "platform/Surface.h"
#include "platform/Utf8.h"
#include "search/ReplaceAll.h"
#include "settings/HtmlColorNames.h"
#include "syntax/QXBitmap.h"
#include "syntax/QXMemoStyles.h"
#include "syntax/ScanProgress.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"
#include "view/ColorHintForm.h"
#include "view/QXHexView.h"

#include <algorithm>
#include <array>
#include <climits>
#include <filesystem>
#include <span>
#include <sstream>
#include <stdexcept>
#include <utility>

#include <unistd.h>

namespace zelvo::fuzz {

namespace {

using NamedCommand = std::pair<std::u16string_view, void (*)(TQXMemo&)>;

// Runs the command of the table named command; False when none is.
bool RunNamed(std::span<const NamedCommand> table, std::u16string_view command, TQXMemo& m)
{
    // Names are compared whole and with their case. The first entry of a name ends the search, so
    // a second entry of the same name would not run.
    for (const auto& [name, run] : table)
        if (command == name) {
            // True says that the name was known, not that the command changed anything: the
            // table's functions return nothing.
            run(m);
            return true;
        }
    return false;
}

// The view's size is told to the editor in two ways, as the host's bounds and in the size message,
// and the canvas of Paint has it too. All take it from these constants, so that a change here
// keeps them together.
constexpr int kViewWidth = 400;
constexpr int kViewHeight = 300;

// A key's name as a script writes it, and the virtual key code sent for it.
struct NamedKey {
    std::u16string_view name;
    int vk;
};

// Names are matched after the modifier prefixes are taken off, so "Ctrl+Left" needs no entry of
// its own. Letters need none either: Run uses a single capital letter as its own key code. No
// entry may have the code 0, which Run reads as no key found.
constexpr NamedKey kKeys[] = {
    {u"Left", VK_LEFT},     {u"Right", VK_RIGHT},    {u"Up", VK_UP},        {u"Down", VK_DOWN},
    {u"Home", VK_HOME},     {u"End", VK_END},        {u"PageUp", VK_PRIOR}, {u"PageDown", VK_NEXT},
    {u"Delete", VK_DELETE}, {u"Backspace", VK_BACK}, {u"Enter", VK_RETURN}, {u"Tab", VK_TAB},
    {u"Insert", VK_INSERT}, {u"Escape", VK_ESCAPE},  {u"Space", VK_SPACE},
};

// The text a key types, as the host derives it from the keyboard: Ctrl with a letter types
// the letter's control character, Ctrl+Enter a line feed, and Ctrl no other character.
std::u16string TypedText(int vk, TShiftState shift)
{
    // The result is the characters that Key sends between the key's down and up messages. An empty
    // result means a key that types nothing.
    const bool ctrl = (shift & ssCtrl) != 0;
    const bool alt = (shift & ssAlt) != 0;
    if (vk >= 'A' && vk <= 'Z') {
        // The virtual key codes of letters are their capital ASCII codes, so Ctrl+Z gives 'Z' -
        // 'A' + 1 = 26. Ctrl together with Alt does not come in here and types the letter itself.
        if (ctrl && !alt)
            return std::u16string(1, static_cast<char16_t>(vk - 'A' + 1));
        // Shift keeps the capital that the key code already is; without it the code is moved to
        // the small letters, so A (65) becomes a (97).
        return std::u16string(1, static_cast<char16_t>((shift & ssShift) ? vk : vk - 'A' + 'a'));
    }
    switch (vk) {
    case VK_RETURN:
        // Enter alone types a carriage return and Ctrl+Enter a line feed, so the editor can tell
        // the two apart by the character.
        return ctrl && !alt ? u"\n" : u"\r";
    case VK_TAB:
        // Tab and Space type nothing under Ctrl, while Backspace and Escape type their control
        // character whatever modifiers are held.
        return ctrl ? u"" : u"\t";
    case VK_BACK:
        return u"\b";
    case VK_ESCAPE:
        return u"\x1b";
    case VK_SPACE:
        return ctrl ? u"" : u" ";
    default:
        // Arrows, Home, Delete and the like have no character: the editor gets their down and up
        // messages and nothing between.
        return {};
    }
}

// A quoted step's text: \" and \\ stand for themselves, \uXXXX for a UTF-16 unit, \n \r \t.
std::u16string Unquote(std::u16string_view s)
{
    // Works on what stands between the quotes, which the callers have cut off already.
    std::u16string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A backslash as the last character has nothing after it to escape, so it stays as a
        // backslash.
        if (s[i] != u'\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const char16_t c = s[++i];
        // Four more characters have to follow the u. With fewer, the step falls to the last branch
        // and yields a plain u, so no read goes past the end of the text.
        if (c == u'u' && i + 4 < s.size()) {
            const std::string hex(s.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                  s.begin() + static_cast<std::ptrdiff_t>(i) + 5);
            out += static_cast<char16_t>(std::stoi(hex, nullptr, 16));
            // The index stands on the u here. Four steps bring it to the last digit, and the
            // loop's own increment moves it past that.
            i += 4;
        } else if (c == u'n') {
            out += u'\n';
        } else if (c == u'r') {
            out += u'\r';
        } else if (c == u't') {
            out += u'\t';
        } else {
            // An escaped quote and an escaped backslash come through here, and so does a character
            // with no escape of its own, which simply loses its backslash.
            out += c;
        }
    }
    return out;
}

} // namespace

std::u16string Quoted(std::u16string_view text, bool bToolParameter)
{
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    std::u16string s = u"\"";
    for (char16_t c : text) {
        // Outside a tool step the quote and the backslash have to be escaped although they print,
        // since they end the text or begin an escape.
        const bool plain =
            bToolParameter ? (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')
                           : c >= 0x20 && c < 0x7F && c != u'"' && c != u'\\';
        if (plain) {
            s += c;
        } else {
            // Four digits, highest first, as Unquote expects exactly four: 0x00E9 gives 0, 0, E,
            // 9, with the shifts 12, 8, 4 and 0.
            s += u"\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                s += kHex[(c >> shift) & 0xF];
        }
    }
    return s + u"\"";
}

// Makes UTF-16 text printable in the messages of exceptions, which are narrow strings. It is meant
// for reading: a backslash in the text is not escaped, so the result cannot be turned back without
// doubt.
std::string Narrow(std::u16string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char16_t c : text) {
        // Line feeds stay, so a text of several lines is still shown as lines; other control
        // characters and all from 0x7F on become escapes.
        if ((c >= 0x20 && c < 0x7F) || c == u'\n') {
            out += static_cast<char>(c);
        } else {
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += kHex[(c >> shift) & 0xF];
        }
    }
    return out;
}

// The editor is built on the host and the line commands on the editor, so the class has to declare
// these members in that order: C++ initialises them as declared, not as listed here. The count of
// stuck scan loops is remembered because the counter is not the driver's own; Check looks for a
// change against it.
MessageDriver::MessageDriver(SurfaceFactory* surfaces)
    : stuckLoopsBefore_(zelvo::scan::StuckLoops()), host_(surfaces),
      completionSyntax_(std::make_unique<TQXCustomMemoStyles>()), memo_(std::make_unique<TQXMemo>(host_)),
      lineCommands_(std::make_unique<StandInLineCommands>(*memo_))
{
    memo_->FontChanged();
    // The named syntax that Complete lends to a document without one. It gets a name and nothing
    // else here.
    completionSyntax_->FSyntaxName = u"Session";
    // The host's list of abbreviations, asked at every opening of a list in a named syntax,
    // offers the one item of the session's step.
    memo_->SetAutoCompleteIncludeEmmet(true);
    memo_->Events().OnGetAutoCompletionList = [this](TObject*, const std::u16string& token,
                                                     TElWideStringList* list, bool) {
        // An empty item means that no completion step is under way: Complete clears it once the
        // timer has fired, so a list opened later by plain typing gets nothing from here.
        if (token != u"#emmet#" || completionItem_.empty())
            return;
        std::unique_ptr<TQXBitmap> entry;
        // Kind 2 carries the item as the entry's value under the shown name "entry", kind 3 marks
        // the shown item as an abbreviation, and any other kind adds the bare item with no data.
        if (completionKind_ == 2 || completionKind_ == 3) {
            entry = std::make_unique<TQXBitmap>();
            entry->sValue = completionKind_ == 2 ? completionItem_ : std::u16string();
            entry->IsEmmet = completionKind_ == 3;
        }
        // The name is chosen from the kind again, since for kind 2 the item has already gone into
        // the entry's value. The entry's ownership passes to the call.
        zelvo::AddCompletionEntry(*list, completionKind_ == 2 ? u"entry" : completionItem_, std::move(entry));
    };
    // The editor works on the driver's own clipboard, so the steps that set it directly and the
    // paste steps meet in one object, and no session touches the desktop's clipboard.
    memo_->SetClipboard(&clipboard_);
    // Colour names as the window answers them; boxes behind the colour values.
    memo_->Events().OnGetHTMLColor = [](TObject*, const std::u16string& name, std::u16string& value) {
        value = HtmlColorLookup(name);
    };
    memo_->SetHighlightColorValues(true);
    host_.SetHasPrimarySelection(true);
    // The text has a line break in its middle, so inserting it concerns more than one row.
    host_.SetPrimarySelection(u"mid\r\ndle");
    host_.SetBoundsRect({0, 0, kViewWidth, kViewHeight});
    // The host's bounds are set before the message, so a handler that asks the host finds the same
    // size as the message tells.
    Send(WM_SIZE, 0, MAKELPARAM(kViewWidth, kViewHeight));
    Send(WM_SETFOCUS, 0);
}

// Defaulted here and not in the class, because the unique_ptr members delete their objects in it,
// which needs the full types that this source includes.
MessageDriver::~MessageDriver() = default;

// Puts the text into the buffer row by row, without the file reader. Line feeds alone separate
// rows: "a\nb\n" gives the three rows "a", "b" and an empty one, and an empty text gives one empty
// row.
void MessageDriver::Load(std::u16string_view text)
{
    TQXMemoStrings& lines = *memo_->Lines();
    // Refreshing is off while rows are removed and added, so the editor does not have to follow a
    // half-filled buffer, and on again before Loaded wraps and places the caret.
    memo_->SetLetRefresh(false);
    lines.Clear();
    size_t from = 0;
    for (;;) {
        const size_t at = text.find(u'\n', from);
        // The last piece has no line feed after it. Its length is then npos, which substr reads as
        // everything up to the end.
        lines.Add(std::u16string(text.substr(from, at == std::u16string_view::npos ? at : at - from)));
        if (at == std::u16string_view::npos)
            break;
        // One past the line feed. When that was the last character, the next round adds the empty
        // row after it and stops.
        from = at + 1;
    }
    memo_->SetLetRefresh(true);
    Loaded();
}

// Takes the way of a real file: the text becomes UTF-8 bytes and the buffer's own reader splits
// and decodes them, so line ends are the reader's matter and not cut at line feeds as in Load.
void MessageDriver::LoadFile(std::u16string_view text)
{
    if (text.empty()) {
        Load(text); // an empty file loads no row at all
        return;
    }
    TQXMemoStrings& lines = *memo_->Lines();
    // The code page is set before the reader runs, and it has to match the encoding of the bytes
    // made in the next line.
    lines.SetCodePage(zelvo::kCodePageUtf8);
    std::istringstream bytes(zelvo::Utf16ToUtf8(text));
    // The file name is empty because the bytes come from the stream, which lives on this
    // function's stack; the load has to be done with it before the function returns.
    lines.LoadFromFile("", true, &bytes);
    Loaded();
}

// The common end of both loads. The order matters: wrapping changes rows, so it comes before the
// caret is placed, and the history is emptied last, so nothing done here can be undone by the
// session.
void MessageDriver::Loaded()
{
    TQXMemoStrings& lines = *memo_->Lines();
    // A line longer than the forced width is cut into rows, as a load of the file cuts it, and
    // the longest line is counted with a load's slack.
    int longest = 0;
    // The longest row is sought over the whole buffer, since a single one past the forced width is
    // enough to need the cut. With no rows the result stays 0 and nothing is wrapped.
    for (int row = 0; row < lines.Count(); ++row)
        longest = std::max(longest, lines.GetLineLength(row));
    // A row of exactly the forced width is left whole, which agrees with Check, where a row is too
    // long from one character more.
    if (longest > memo_->ForcewrapLength()) {
        memo_->SetMaxLength(longest + 100);
        memo_->SetForceWrapField(true);
        // Covers every row, 0 to Count() - 1, because the setting made just before concerns the
        // whole document and not the long row alone.
        memo_->InvalidateWrap(0, lines.Count() - 1, false, false, true);
    }
    memo_->PlaceCaretAndSelection(0, 0, 0, 0, 0, 0);
    memo_->GetInternalUndoList()->Clear();
    // With no limit no undo step is dropped for want of room, so a session of any length can be
    // undone back to the loaded text.
    memo_->GetInternalUndoList()->SetLimit(TQXUndoList::NoLimit);
}

// The message goes straight into the editor's window procedure and is handled before this returns;
// there is no queue. Its result is dropped.
void MessageDriver::Send(std::uint32_t msg, std::uintptr_t wparam, std::intptr_t lparam)
{
    TMessage m{msg, wparam, lparam, 0};
    memo_->WndProc(m);
}

// Changes the key state that the host reports; no message is sent for the modifier itself. Bits
// missing from shift are left alone, so a caller has to release with the same bits it pressed.
void MessageDriver::Hold(TShiftState shift, bool down)
{
    const std::pair<TShiftState, int> keys[] = {{ssShift, VK_SHIFT}, {ssCtrl, VK_CONTROL}, {ssAlt, VK_MENU}};
    for (const auto& [bit, vk] : keys)
        if (shift & bit)
            down ? host_.PressKey(vk) : host_.ReleaseKey(vk);
}

// One full key stroke: modifiers down, key down, the characters it types, key up, modifiers up.
// The modifiers surround all the messages, so the editor sees the same state in each of them.
void MessageDriver::Key(int vk, TShiftState shift)
{
    Hold(shift, true);
    // With Alt held Windows sends the system variants and sets the Alt bit in lparam. Alt+A
    // therefore comes as WM_SYSKEYDOWN, WM_SYSCHAR with "a" and WM_SYSKEYUP, all with that flag.
    const bool alt = (shift & ssAlt) != 0;
    const std::intptr_t flags = alt ? KF_ALTDOWN_LPARAM : 0;
    Send(alt ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<std::uintptr_t>(vk), flags);
    // TypedText alone decides which characters follow. They are sent even when the editor has
    // already dealt with the key down, so it has to ignore the character of a shortcut itself.
    for (char16_t c : TypedText(vk, shift))
        Send(alt ? WM_SYSCHAR : WM_CHAR, c, flags);
    Send(alt ? WM_SYSKEYUP : WM_KEYUP, static_cast<std::uintptr_t>(vk), flags);
    Hold(shift, false);
}

// Sends characters with no key messages around them. A line feed in the text arrives as the
// character 10 and not as the Enter key, and a character outside the basic plane comes as two
// messages, one for each surrogate.
void MessageDriver::Type(std::u16string_view text)
{
    for (char16_t c : text)
        Send(WM_CHAR, c);
}

// Column and row count cells of the visible text area from 0, not characters or rows of the
// document: no scroll position is added. The point lies a quarter into the cell and half way down,
// so rounding to a caret place goes to the cell's left edge. With cells of 8 by 16, column 5 and
// row 2 are 42 and 40 pixels from the area's corner.
void MessageDriver::Mouse(std::uint32_t msg, int col, int row, std::uintptr_t flags)
{
    const TRect area = memo_->EditorRect(true, -1);
    // A cell size below 1 counts as 1 in the lines that follow, so that different columns and rows
    // still give different points.
    const TCellSize& cell = memo_->CellSize();
    const int x = area.Left + col * std::max(cell.W, 1) + std::max(cell.W, 1) / 4;
    const int y = area.Top + row * std::max(cell.H, 1) + std::max(cell.H, 1) / 2;
    TMessage m{msg, flags, MAKELPARAM(x, y), 0};
    memo_->WndProc(m);
}

void MessageDriver::ColorHint(int col, int row, int target)
{
    // The pointer rests there until the hint's timer fires.
    Mouse(WM_MOUSEMOVE, col, row, 0);
    // The same point as in Mouse, worked out again for the host: the timer's handler is given no
    // position, so the cursor has to stand where the last move message put it.
    const TRect area = memo_->EditorRect(true, -1);
    const TCellSize& cell = memo_->CellSize();
    host_.SetCursorClientPos({area.Left + col * std::max(cell.W, 1) + std::max(cell.W, 1) / 4,
                              area.Top + row * std::max(cell.H, 1) + std::max(cell.H, 1) / 2});
    // A hint left from an earlier step is taken away first, so the one looked at below comes from
    // this timer call.
    memo_->HideColorHint();
    memo_->OnColorHintTimer();
    TColorHintForm* hint = memo_->ColorHint();
    // Where the pointer rests on no colour there is no hint to click, and the step ends without
    // effect.
    if (!hint || !host_.ColorHintVisible())
        return;
    TRect r = hint->SwatchRect();
    // Targets 0 to 4 pick one of the five labels in the order of the array; 5 and above stay with
    // the swatch.
    if (target < 5) {
        const TColorHintLabel* labels[] = {&hint->lblWeb, &hint->lblHTMLName, &hint->lblRGB, &hint->lblHSV,
                                           &hint->lblHSL};
        r = labels[target]->Bounds;
    }
    // One pixel inside the corner, so the point belongs to the target and not to its border. The
    // move comes before the release, as a real pointer has to get there first.
    hint->MouseMove(r.Left + 1, r.Top + 1);
    hint->MouseUp(r.Left + 1, r.Top + 1);
    // The hint goes with the step, whatever the click did, so the next step starts without one.
    memo_->HideColorHint();
}

// Calls the editor as a host's drag and drop would, not through messages. The point is found as in
// Mouse, so a Drop and a Click with the same numbers meet the same cell.
void MessageDriver::Drop(int col, int row, std::uintptr_t flags)
{
    const TRect area = memo_->EditorRect(true, -1);
    const TCellSize& cell = memo_->CellSize();
    const int x = area.Left + col * std::max(cell.W, 1) + std::max(cell.W, 1) / 4;
    const int y = area.Top + row * std::max(cell.H, 1) + std::max(cell.H, 1) / 2;
    // As the host does: a drag starts only with text selected; the caret follows the mouse
    // over the control, then the drop.
    if (memo_->Selection().empty())
        return;
    // Several carets are given up before the single caret is moved to the drop point.
    memo_->ExitMultiEditMode();
    memo_->SetMCaretPos(x, y, false);
    // The first flag is true unless Ctrl is held, the key that by custom makes a drag copy instead
    // of move. The caret already stands at the point from the line before.
    memo_->DropText(x, y, (flags & MK_CONTROL) == 0, nullptr, u"");
    // No button release reaches the editor in this step, so its idea of the pressed buttons is
    // cleared by hand.
    memo_->ResetButtons();
}

// In a Windows mouse message the flags tell which buttons are down after the event, so a press
// names the left button itself.
void MessageDriver::Press(int col, int row, std::uintptr_t flags)
{
    Mouse(WM_LBUTTONDOWN, col, row, MK_LBUTTON | flags);
}

// A move with the left button among the flags; without it the editor would see a pointer passing
// over and no selection being drawn.
void MessageDriver::Drag(int col, int row, std::uintptr_t flags)
{
    Mouse(WM_MOUSEMOVE, col, row, MK_LBUTTON | flags);
}

// The left button is no longer among the flags, since it is up once this message arrives; the
// modifiers still are.
void MessageDriver::Release(int col, int row, std::uintptr_t flags)
{
    Mouse(WM_LBUTTONUP, col, row, flags);
}

void MessageDriver::Click(int col, int row, std::uintptr_t flags)
{
    host_.AdvanceTicks(1000); // no double click with an earlier press
    Press(col, row, flags);
    Release(col, row, flags);
}

// As the toolkit delivers a double click: press, release, then the double click and its
// release.
void MessageDriver::DoubleClick(int col, int row, std::uintptr_t flags)
{
    // The clock moves on inside Click, ahead of the first press, and not again before the second
    // one, so the pair counts as quick while an earlier click stays apart from it.
    Click(col, row, flags);
    Mouse(WM_LBUTTONDBLCLK, col, row, MK_LBUTTON | flags);
    Release(col, row, flags);
}

void MessageDriver::MiddleClick(int col, int row)
{
    // Time passes here too, so that this press is not taken together with one of an earlier step.
    host_.AdvanceTicks(1000);
    Mouse(WM_MBUTTONDOWN, col, row, MK_MBUTTON);
    Mouse(WM_MBUTTONUP, col, row, 0);
}

// The way goes over the middle, so the editor gets at least two moves and the selection grows in
// stages. Whole-number division places it: from (2, 1) to (7, 4) the middle is (4, 2).
void MessageDriver::DragFromTo(int col, int row, int col2, int row2, std::uintptr_t flags)
{
    host_.AdvanceTicks(1000);
    Press(col, row, flags);
    Drag((col + col2) / 2, (row + row2) / 2, flags);
    Drag(col2, row2, flags);
    Release(col2, row2, flags);
}

void MessageDriver::Paint()
{
    // As the host's event loop does: a pass that asked for another repaint (a re-wrap to a
    // text area that changed with it) gets it, a few times at most.
    auto canvas = host_.Surfaces().CreateImage(kViewWidth, kViewHeight);
    // Normally one pass is enough. The bound of three keeps a paint that asks for a repaint each
    // time from running on for ever.
    for (int pass = 0; pass < 3; ++pass) {
        // Cleared before the pass and looked at after it, so that what is found there was asked
        // for by this pass and not by earlier steps.
        host_.ClearInvalidated();
        memo_->Paint(*canvas);
        if (host_.Invalidated().empty())
            break;
    }
}

// True means that the name is one of these, whether or not a fold changed. False hands the step on
// to the next group in Run.
bool MessageDriver::Fold(std::u16string_view command)
{
    TQXMemo& m = *memo_;
    if (command == u"AddSelectionFold")
        m.acnAddSelectionFold();
    else if (command == u"ToggleFold") {
        // With the caret in no fold the search gives a negative row; nothing is toggled then, and
        // the step still counts as done.
        const int head = m.FindNearestNodeStart(m.CaretState().FCurY, 0);
        if (head >= 0)
            m.ToggleNode(head, false, false);
    } else if (command == u"CloseAllFolds")
        m.CloseAllNodes();
    else if (command == u"OpenAllFolds")
        m.OpenAllNodes(false, true);
    else
        return false;
    return true;
}

void MessageDriver::SaveCopy()
{
    // A crash-recovery copy with every clean-up forced: the clean-ups' undo steps, and a
    // document left modified.
    TQXMemo& m = Memo();
    // Both clean-ups are switched on just for this save and off again after it. They are set to
    // off, not back to what they were.
    m.SetSaveTabsAsSpaces(true);
    m.SetSaveWithoutTrailingSpaces(true);
    // The process number in the name keeps sessions that run side by side in several processes
    // from writing to one file.
    const std::string file =
        (std::filesystem::temp_directory_path() / ("zelvo-session-" + std::to_string(::getpid()) + ".txt"))
            .string();
    m.SaveToFile(std::u16string(file.begin(), file.end()), false, false, true, true, u"", false, true);
    m.SetSaveTabsAsSpaces(false);
    m.SetSaveWithoutTrailingSpaces(false);
    std::error_code ec;
    // With an error code given, remove throws nothing: a copy that was not written, or cannot be
    // deleted, does not end the session.
    std::filesystem::remove(file, ec);
}

// Finds by way of the window's search object, so its options, its state and its questions take
// part and not just the editor's scan.
bool MessageDriver::Search(std::u16string_view command)
{
    // Made at the first search and kept, so a later find goes on with the state an earlier one
    // left.
    if (!search_) {
        SearchHost host;
        // The editor is asked for at each call. The answer to every question is Yes, so a search
        // that wants to ask something goes on without a dialog.
        host.ActiveMemo = [this] { return memo_.get(); };
        host.Prompt = [](const std::u16string&, const std::u16string&, TMsgDlgButtons, TMsgDlgType) {
            return mrYes;
        };
        search_ = std::make_unique<WindowSearch>(std::move(host));
    }
    // Words of the session's documents, and an expression that runs over a line break.
    struct Find {
        // One find step: the script's name for it, what is looked for, the options, and whether
        // the search goes up.
        std::u16string_view name, text;
        TQXFindOptions options;
        bool up;
    };
    // The backslashes are doubled for C++ alone: the third entry is [a-z]+\n\w, small letters, a
    // line break and a word character, so it finds "ab" at a row's end with the "c" below. The
    // fourth finds "ap" as well as "a p".
    static constexpr Find kFinds[] = {
        {u"FindNext", u"the", 0, false},
        {u"FindPrevious", u"x", frCase, true},
        {u"FindExpressionNext", u"[a-z]+\\n\\w", frRegExp, false},
        {u"FindExpressionPrevious", u"a.?p", frRegExp, true},
    };
    for (const Find& f : kFinds) {
        if (command != f.name)
            continue;
        // Text and options are set afresh for each find, so the order of find steps in a script
        // does not change what each one looks for.
        search_->FFindText.assign(f.text);
        search_->FFindOptions = f.options;
        search_->FFindNew = false;
        search_->FindNextInMemo(f.up, false, false, false);
        return true;
    }
    // Command sends all steps beginning with "Find" here and returns this answer, so a misspelt
    // one travels back to Run and ends there as an unknown key.
    return false;
}

// Compares the document with a changed copy of itself in a second editor, then moves between the
// differences and copies them across. The second editor is made at the first "Compare" and filled
// anew at each later one.
bool MessageDriver::Compare(std::u16string_view command)
{
    TQXMemo& m = *memo_;
    if (command == u"Compare") {
        if (!partner_) {
            // It has a host of its own, so its size and requests for repainting do not mix with
            // those of the first editor.
            partner_ = std::make_unique<TQXMemo>(partnerHost_);
            partner_->FontChanged();
            partnerHost_.SetBoundsRect({0, 0, kViewWidth, kViewHeight});
        }
        TQXMemoStrings& other = *partner_->Lines();
        // The earlier setting is kept and put back, rather than simply switched on after the
        // filling.
        const bool letRefresh = partner_->LetRefresh();
        partner_->SetLetRefresh(false);
        other.Clear();
        // Gives the copy each kind of difference: its first row is changed, the middle one is left
        // out and one is added at the end. Rows a, b, c become a!, c, added. With fewer than three
        // rows none is left out, so a, b become a!, b, added.
        const int count = m.Lines()->Count();
        for (int i = 0; i < count; ++i)
            if (count < 3 || i != count / 2)
                other.Add(i == 0 ? m.Lines()->Get(i) + u"!" : m.Lines()->Get(i));
        other.Add(u"added");
        partner_->SetLetRefresh(letRefresh);
        // The caret goes to the start of the new rows, as the place it had belonged to rows that
        // are gone now.
        partner_->SetTextCursorValues(0, 0);
        zelvo::CompareDocuments(m, *partner_, {});
        return true;
    }
    // True while the comparison is with this driver's second editor. Before the first "Compare"
    // that editor does not exist, so the copy from it has to ask this first.
    const bool comparing = m.TextDiffMode() && m.TextDiffMemo() == partner_.get();
    if (command == u"CompareCopyToOther") {
        m.CopyDiffLinesToMemo(false);
    } else if (command == u"CompareCopyLineToOther") {
        m.CopyDiffLineToMemo();
    } else if (command == u"CompareCopyFromOther") {
        if (comparing) {
            // Copying goes by the caret, so the other editor's caret is first put on the same row,
            // or on its last row when it has fewer.
            partner_->SetTextCursor(0, std::min(m.CurY(), partner_->Lines()->Count() - 1), true);
            partner_->CopyDiffLinesToMemo(false);
        }
    } else if (command == u"NextDiff") {
        m.FindNextDiff();
    } else if (command == u"PreviousDiff") {
        m.FindPreviousDiff();
    } else if (command == u"EndCompare") {
        zelvo::EndCompare(m);
    } else {
        return false;
    }
    return true;
}

// Goes through one long chain in which the first match wins, so the order of the branches counts:
// "ReplaceAllInLines" has to be tested before the prefix "ReplaceAll", which would take it too.
// Most commands use fixed parameters; the ones a script can choose are in Tool.
bool MessageDriver::Command(std::u16string_view command)
{
    TQXMemo& m = *memo_;
    if (command == u"TabsToSpaces")
        m.acnConvertTabsToSpaces(false);
    else if (command == u"SpacesToTabs")
        m.acnConvertSpacesToTabs(false);
    else if (command == u"LeadingSpacesToTabs")
        m.acnConvertSpacesToTabs(true);
    else if (command == u"TrimTrailingSpaces")
        m.acnRemoveTrailingWhiteSpaces(false);
    else if (command == u"EncodingUtf16" || command == u"EncodingUtf8")
        m.ConvertEncoding(command == u"EncodingUtf16" ? 1200 : 65001, !m.UseBOM());
    else if (command == u"SaveCopy")
        SaveCopy();
    else if (command == u"HexEdit")
        HexEdit();
    else if (command == u"SyncEdit") {
        // Switches to the opposite of the present state, so the same step enters the mode and
        // leaves it.
        m.SetSyncEdit(!m.CaretState().FSyncEdit);
        m.DrawSyncBlock();
    } else if (command == u"Indent")
        m.acnIndent();
    else if (command == u"UnIndent")
        m.acnUnIndent();
    else if (command == u"UpperCase")
        m.acnUpperCase();
    else if (command == u"DocumentUpperCase") { // the whole document rewritten in place
        // The command works on the selection, so selecting everything first makes it rewrite the
        // whole document. The selection is not put back.
        m.SelectAll(false);
        m.acnUpperCase();
    } else if (command == u"JsonPrettyPrint") { // the selection, or the whole document
        m.acnJSONPrettyPrint(true);
    } else if (command == u"DocumentCapitalize") {
        m.SelectAll(false);
        m.acnCapitalize();
    } else if (command == u"NextEditPoint")
        m.acnEmmetNextEditPoint();
    else if (command == u"PreviousEditPoint")
        m.acnEmmetPreviousEditPoint();
    else if (command == u"LowerCase")
        m.acnLowerCase();
    else if (command == u"InvertCase")
        m.acnInvertCase();
    else if (command == u"Capitalize")
        m.acnCapitalize();
    else if (command == u"ToggleComment")
        m.ToggleCommentBlock();
    else if (command == u"DuplicateLine")
        m.DuplicateCurrentLine();
    else if (command == u"SelectSentence")
        m.acnSelectSentence();
    else if (command == u"SelectParagraph")
        m.acnSelectParagraph();
    else if (command == u"SelectCurrentWord")
        m.AcnSelectCurrentWord();
    else if (command == u"GotoLine")
        m.acnGotoLine(3, 25, false);
    else if (command == u"NextChangedLine")
        m.acnFindNextChangedLine(true);
    else if (command == u"AnnotationBarClick") {
        // The bar beside the text: painted, then clicked a little below its middle.
        host_.SetAnnotationPanel(true);
        // The bar is 20 pixels wide and as tall as the view, 300, so the click further down falls
        // at 300 / 2 + 7 = 157.
        const TRect bar{0, 0, 20, kViewHeight};
        RecordingSurface surface(bar.Width(), bar.Height());
        m.AnnotationBarPaint(surface, bar, bar);
        m.AnnotationPanelBarClick(kViewHeight / 2 + 7, bar);
    } else if (command == u"HomeOnEveryCaret")
        m.acnHome();
    else if (command == u"MoveLinesUp")
        m.acnMoveLinesUp();
    else if (command == u"MoveLinesDown")
        m.acnMoveLinesDown();
    else if (command == u"JoinLines" || command == u"JoinLinesNoSpace")
        m.acnJoinLines(command == u"JoinLinesNoSpace");
    else if (command == u"SplitLines")
        m.acnSplitLines();
    else if (command == u"SplitLinesAtColumn")
        m.SplitLinesAtColumn(!m.SelectionExists(), 12, true);
    else if (command == u"UnwrapLines")
        m.UnwrapLines();
    else if (command == u"ReformatParagraph" || command == u"ReformatParagraphIndentFirst" ||
             command == u"ReformatParagraphIndentFollowing")
        m.acnReformatParagraph(0, 12, command == u"ReformatParagraphIndentFirst",
                               command == u"ReformatParagraphIndentFollowing");
    else if (command == u"ReformatBlock" || command == u"ReformatBlockIndent")
        m.acnReformatBlock(0, 12, command == u"ReformatBlockIndent");
    else if (command == u"BlockAlignLeft")
        m.acnBlockAlignLeft(2, 20);
    else if (command == u"BlockAlignCenter")
        m.acnBlockAlignCenter(0, 20);
    else if (command == u"BlockAlignRight")
        m.acnBlockAlignRight(0, 20);
    else if (command == u"DuplicateLineTwice")
        lineCommands_->DuplicateLineTimes(2);
    else if (command == u"DeleteBlankLines") {
        // The first and last selected row are worked out beforehand, because this call takes the
        // range and does not look at the selection itself.
        const LineSelection s = SelectedLines(m);
        lineCommands_->DeleteBlankLines(s.sy, s.ey, nullptr);
    } else if (command == u"RemoveTrailingBlankLines")
        lineCommands_->RemoveTrailingBlankLines();
    else if (command == u"IndentByFold")
        m.acnIndentByFold();
    else if (command == u"AlignColumns")
        lineCommands_->ColumnAlignText(u" ", false, false, 4);
    else if (command == u"AlignColumnsRemoveTabs")
        m.acnColumnAlignText(u",", true, true, 0);
    else if (command == u"InsertNumbers") // at the carets, or down a column block
        m.acnColumnInsertNumbers(8, -3, true, false, false, false, true);
    else if (command == u"MultiAddWord")
        m.acnMultiSelectionAddWord();
    else if (command == u"MultiSkipWord")
        m.acnMultiSelectionSkipWord();
    else if (command == u"MultiUndoAddWord")
        m.acnMultiSelectionUndoAddWord();
    else if (Compare(command))
        ;
    else if (command == u"RightToLeftEntry") {
        // The dialog answers at once, with right-to-left text and a line break in front of it.
        m.SetRTLDialog([](TRTLEntry& entry) {
            entry.Text = u"\u05D0\r\n" + entry.Text;
            return true;
        });
        m.acnShowRTL();
        m.SetRTLDialog(nullptr);
    } else if (command == u"InsertRomanNumbersInColumn") {
        // The numbers go in with column mode on, and the mode the session had before is put back
        // after them.
        const bool columnMode = m.ColumnMode();
        m.SetColumnMode(true);
        m.acnColumnInsertNumbers(0, 2, false, true, false, true, false);
        m.SetColumnMode(columnMode);
    } else if (command == u"InsertTextNumbered") // trimmed, blank lines passed over
        m.acnInsertText(u"#1. ", u";", false, true, true, true, 2);
    else if (command == u"InsertTextNonBlank")
        m.acnInsertText(u"> ", u"", true, false, false, false, 0);
    else if (command == u"RemoveCharacters") // a code that is no number among them
        m.acnRemoveCharactersFromText(u"9;32;x;128512;");
    else if (command == u"RemoveZeroWidthSpaces")
        m.acnRemoveZeroWidthSpaces();
    else if (command == u"UniqueSort")
        lineCommands_->UniqueSort();
    else if (command.starts_with(u"AdvancedSort"))
        AdvancedSort(command == u"AdvancedSortKeyDuplicates");
    else if (command == u"JsonPrettyPrint")
        m.acnJSONPrettyPrint(true);
    else if (command == u"JsonMinify")
        m.acnJSONMinify(false);
    else if (command == u"HtmlLinks") // links only: no file is read
        m.InsertFilesAsHtmlLink({u"/tmp/notes.txt", u"/tmp/a&b/page.html"});
    else if (command == u"CompressLines" || command == u"DeleteRedundantBlankLines")
        m.acnCompressLines(command == u"DeleteRedundantBlankLines");
    else if (command == u"DeleteBlankLinesCommand")
        m.acnDeleteBlankLines();
    else if (command == u"DeleteDuplicateLines")
        m.acnDeleteDuplicateLines();
    else if (command == u"RemoveTrailingBlankLinesAtSave") {
        // This permission is not taken back, so it stays in force for the later steps of the
        // session.
        m.SetAllowTrailingBlankLineAtSave(true);
        m.DeleteTrailingBlankLines(true);
    } else if (command == u"DuplicateLineThreeTimes")
        m.acnDuplicateLineTimes(3);
    else if (command == u"StripTags")
        m.acnStripTags();
    else if (command == u"AddHtmlLineBreaks")
        m.acnAddHtmlLineBreaks();
    else if (command == u"InsertModeSwitch")
        m.acnInsert();
    else if (command == u"InsertTag") // the caret between the tags, after a TAB
        m.InsertTagShortcut(u"<b>\t</b>", 4, cmdInsertTag);
    else if (command == u"CutBookmarkedLines")
        m.acnCutBookmarkedLines();
    else if (command == u"DeleteBookmarkedLines")
        m.acnDelBookmarkedLines();
    else if (command == u"SortAscending")
        m.acnSortSelectedLines(false);
    else if (command == u"SortUniqueDescending")
        m.acnSortSelectedLinesDesc(true);
    else if (command == u"SortNumeric")
        m.acnSortSelectedLinesNumeric();
    else if (command == u"ReplaceAllInLines")
        ReplaceAllInLines();
    else if (command.starts_with(u"ReplaceAll"))
        ReplaceAll(command == u"ReplaceAllExpression");
    else if (command.starts_with(u"Find"))
        return Search(command);
    else
        return Marks(command) || Navigate(command) || DeleteBy(command);
    // Reached by every branch that ran a command. The last ones return the answer of their own
    // group instead, as they cannot know yet whether the name exists.
    return true;
}

// The last group Command asks. A false from here means that no command has this name, and Run goes
// on to the column and clipboard steps.
bool MessageDriver::DeleteBy(std::u16string_view command)
{
    TQXMemo& m = *memo_;
    if (command == u"DeleteToLineStart")
        m.acnDeleteToBeginOfLine();
    else if (command == u"DeleteToLineEnd")
        m.acnDeleteToEndOfLine();
    else if (command == u"DeleteToRowStart")
        m.acnDeleteToBeginOfScreenLine();
    else if (command == u"DeleteToRowEnd")
        m.acnDeleteToEndOfScreenLine();
    else if (command == u"DeleteSentence")
        m.acnDeleteSentence();
    else if (command == u"DeleteToSentenceStart")
        m.acnDeleteToSentenceHome();
    else if (command == u"DeleteToSentenceEnd")
        m.acnDeleteToSentenceEnd();
    else if (command == u"DeletePreviousWord")
        m.acnDeletePreviousWord(false, true);
    else if (command == u"DeleteWord")
        m.acnDeleteWord(false, false);
    else if (command == u"DeleteWordSkippingSymbols")
        m.acnDeleteWord(true, true);
    else
        return false;
    return true;
}

void MessageDriver::AdvancedSort(bool bKeyDuplicates)
{
    // Two keys: columns 1 to 2 without regard to case, then columns 3 to 5 downwards for rows that
    // tie on the first. The columns are text because the options hold them as text.
    TAdvancedSortOptions o;
    o.bUseKeyA = true;
    o.sColumnStartA = u"1";
    o.sColumnEndA = u"2";
    o.bUseKeyB = true;
    o.sColumnStartB = u"3";
    o.sColumnEndB = u"5";
    o.bAscendingB = false;
    o.bIgnoreCaseA = true;
    // The flag picks between two ways of dropping rows: by their keys, keeping those whose first
    // key occurs more than once and thinning out by the second, or by whole duplicate lines. The
    // two are not combined.
    o.bOnlyKeepKeyDuplicatesA = bKeyDuplicates;
    o.bRemoveKeyDuplicatesB = bKeyDuplicates;
    o.bRemoveDuplicates = !bKeyDuplicates;
    memo_->acnAdvancedSort(o);
}

void MessageDriver::ReplaceAll(bool bExpression)
{
    TAdvSearchOptions o;
    o.bRegular = bExpression;
    // Both texts run over line breaks, so rows are joined or split and not just rewritten. The
    // plain one takes an "e" at a line's end with its break: "the" above "cat" becomes "thEcat".
    // The expression finds two breaks in a row, or the letter a.
    o.sFind = bExpression ? u"\\n\\n|a" : u"e\n";
    o.sReplace = bExpression ? u"\\n" : u"E";
    ReplaceAllWith(o);
}

// A replace that keeps every line: made line by line, each rewritten line put in place.
void MessageDriver::ReplaceAllInLines()
{
    TAdvSearchOptions o;
    o.sFind = u"ee";
    o.sReplace = u"e";
    ReplaceAllWith(o);
}

void MessageDriver::ReplaceAllWith(const TAdvSearchOptions& o)
{
    // The window's replace all refuses these documents.
    if (memo_->ReadOnly() || memo_->CaretState().FSyncEdit)
        return;
    // Three stages that belong together: the text is copied, the plan is worked out from the copy,
    // and it is applied with that same copy. Nothing may change the document between them, or the
    // plan would name places that have moved.
    const zelvo::ReplaceAllSource source = zelvo::CopyReplaceAllSource(*memo_, false, &o);
    zelvo::ReplaceAllPlan plan = zelvo::ReplaceAllNow(*memo_, source, o, {});
    zelvo::ApplyReplaceAll(*memo_, source, plan);
}

// Runs a step of the form name(a,b,c). A step without that form, or with an unknown name, gives
// false and is left to the other groups; a known name with bad parameters throws, so that a faulty
// script is noticed.
bool MessageDriver::Tool(std::u16string_view step)
{
    const size_t open = step.find(u'(');
    // The test for no parenthesis comes first. A name is needed before it, and the step has to end
    // in the closing one.
    if (open == std::u16string_view::npos || open == 0 || step.back() != u')')
        return false;
    const std::u16string_view name = step.substr(0, open);
    const std::u16string_view inside = step.substr(open + 1, step.size() - open - 2);
    std::vector<std::u16string_view> args;
    // Splits at every comma, also at one inside quotes, which is why Quoted escapes commas for
    // parameters. "1,,2" gives three parts with an empty middle one, "1," gives one part, and
    // empty parentheses give none.
    for (size_t from = 0; from < inside.size();) {
        // Without a further comma find gives npos, and the smaller of the two is then the end of
        // the text. The start moves past that end and the loop stops.
        const size_t comma = std::min(inside.find(u',', from), inside.size());
        args.push_back(inside.substr(from, comma - from));
        from = comma + 1;
    }
    // The parameters are read through these helpers at the point of use, so each name asks for as
    // many as it needs; surplus ones are ignored.
    const auto arg = [&](size_t i) {
        if (i >= args.size())
            throw std::invalid_argument("too few parameters in " + Narrow(step));
        return args[i];
    };
    const auto num = [&](size_t i) {
        const std::u16string_view a = arg(i);
        const bool minus = !a.empty() && a[0] == u'-';
        // An empty parameter and a lone minus are refused as having no digits. At most 12
        // characters are let through, so the sum below cannot leave the range of a long long.
        if (a.size() == (minus ? 1U : 0U) || a.size() > 12)
            throw std::invalid_argument("no number in " + Narrow(step));
        long long n = 0;
        for (const char16_t c : a.substr(minus ? 1 : 0)) {
            if (c < u'0' || c > u'9')
                throw std::invalid_argument("no number in " + Narrow(step));
            n = n * 10 + (c - u'0');
        }
        n = minus ? -n : n;
        // Twelve digits can still be more than an int holds: 3000000000 passes the loop and is
        // refused here, before the cast.
        if (n < INT_MIN || n > INT_MAX)
            throw std::invalid_argument("a number past an int in " + Narrow(step));
        return static_cast<int>(n);
    };
    const auto flag = [&](size_t i) { return num(i) != 0; };
    const auto text = [&](size_t i) {
        const std::u16string_view a = arg(i);
        // Both quotes have to be there, and at least two characters, so that a single quote is not
        // taken as its own partner and the length below does not go under zero.
        if (a.size() < 2 || a.front() != u'"' || a.back() != u'"')
            throw std::invalid_argument("no quoted text in " + Narrow(step));
        return Unquote(a.substr(1, a.size() - 2));
    };
    // For options that hold a number as text. Going through num first refuses what is no number
    // and gives one spelling: "007" comes out as "7".
    const auto decimal = [&](size_t i) {
        const std::string n = std::to_string(num(i));
        return std::u16string(n.begin(), n.end());
    };
    TQXMemo& m = *memo_;
    // Joins, splits and sorts are called as the window calls them: only on a document it may
    // change.
    const bool changeable = !m.ReadOnly() && !m.TextDiffMode() && !m.HexView();
    // The parameters are worked out before the call is made, so a step with too few of them throws
    // before it has changed the document.
    if (name == u"ReformatParagraph") {
        m.acnReformatParagraph(num(0), num(1), flag(2), flag(3));
    } else if (name == u"ReformatBlock") {
        m.acnReformatBlock(num(0), num(1), flag(2));
    } else if (name == u"BlockAlignLeft") {
        m.acnBlockAlignLeft(num(0), num(1));
    } else if (name == u"BlockAlignCenter") {
        m.acnBlockAlignCenter(num(0), num(1));
    } else if (name == u"BlockAlignRight") {
        m.acnBlockAlignRight(num(0), num(1));
    } else if (name == u"SplitLines") {
        // On a document that may not be changed the step still counts as known but does nothing,
        // and its parameters are not even read.
        if (changeable)
            m.SplitLines(flag(0), num(1), flag(2));
    } else if (name == u"SplitLinesAtColumn") {
        if (changeable)
            m.SplitLinesAtColumn(flag(0), num(1), flag(2));
    } else if (name == u"JoinLines") {
        if (changeable)
            lineCommands_->JoinLines(flag(0), flag(1), flag(2), flag(3), flag(4), nullptr, nullptr);
    } else if (name == u"AlignColumns") {
        lineCommands_->ColumnAlignText(text(0), flag(1), flag(2), num(3));
    } else if (name == u"InsertNumbers") {
        m.acnColumnInsertNumbers(num(0), num(1), flag(2), flag(3), flag(4), flag(5), flag(6));
    } else if (name == u"InsertText") {
        m.acnInsertText(text(0), text(1), flag(2), flag(3), flag(4), flag(5), num(6));
    } else if (name == u"RemoveCharacters") {
        lineCommands_->RemoveCharactersFromText(text(0));
    } else if (name == u"SortColumns") {
        // The fifth parameter packs six yes-or-no choices as bits. With 10, that is 2 + 8, the
        // first key is compared as numbers, ascending because bit 1 is clear, and rows repeating
        // the first key are removed.
        const int options = num(4);
        TAdvancedSortOptions o;
        o.bUseKeyA = true;
        o.sColumnStartA = decimal(0);
        o.sColumnEndA = decimal(1);
        o.bUseKeyB = true;
        o.sColumnStartB = decimal(2);
        o.sColumnEndB = decimal(3);
        // Reversed against the other bits: a set bit means descending, so that 0 is the plain
        // ascending sort.
        o.bAscendingA = (options & 1) == 0;
        o.bNumericA = (options & 2) != 0;
        o.bNumericB = (options & 4) != 0;
        o.bRemoveKeyDuplicatesA = (options & 8) != 0;
        o.bOnlyKeepKeyDuplicatesB = (options & 16) != 0;
        o.bRemoveDuplicates = (options & 32) != 0;
        // A sort refuses some options by throwing. That error is part of a normal session and ends
        // here; any other goes on to the caller.
        try {
            if (changeable)
                m.acnAdvancedSort(o);
        } catch (const ESuperSortError&) {
            // The window shows the message; nothing moved.
        }
    } else if (name == u"ColumnSort") {
        // The same idea as in "SortColumns" with four bits. Here 1 again means not ascending,
        // while 2, 4 and 8 switch on what they stand for.
        const int options = num(2);
        try {
            m.acnSort(decimal(0), decimal(1), (options & 1) == 0, (options & 2) != 0, (options & 4) != 0,
                      (options & 8) != 0);
        } catch (const ESuperSortError&) {
            // The window shows the message; nothing moved.
        }
    } else if (name == u"Clip") {
        // As the abbreviation commands insert an expansion: its marks become tab stops, the
        // first one selected, and the keys that follow step through them or end the clip.
        static constexpr std::array<std::u16string_view, 8> kClips{
            u"<a href=\"${1}\">${2:text}</a>|",
            u"<ul>\r\n\t<li>|</li>\r\n\t<li>|</li>\r\n</ul>",
            u"|-|\r\n|-|\r\n|-|",
            u"if (${1:cond}) {|}",
            u"${a}",
            u"<{#1 x}>${1:x}</${1:x}>\r\n",
            u"${12:a}${1:b}${2}|",
            u"x: |;",
        };
        // A language server's snippets, whose marks and indentation differ.
        static constexpr std::array<std::u16string_view, 8> kSnippets{
            u"f(${1:a}, $2)$0",
            u"if ($1) {\r\n\t$0\r\n}",
            u"${1|one,two|} $1",
            u"$12$3\t$0$0",
            u"${x}",
            u"\t$1\r\n\t\t$2\r\n",
            u"${1:a ${2:b}}",
            u"$0",
        };
        // Any int finds one of the 16 templates. A negative number is turned by -(n + 1), so -1
        // gives 0 and even INT_MIN fits, which plain negation would overflow. 17 gives 1, the
        // second clip; 8 gives the first snippet.
        const auto at = static_cast<std::size_t>(num(0) < 0 ? -(num(0) + 1) : num(0)) %
                        (kClips.size() + kSnippets.size());
        // The first eight places are clips and the rest snippets. The two go in through different
        // calls, and the second parameter matters to clips alone.
        if (at < kClips.size())
            m.InsertExpandedAbbreviation(std::u16string(kClips[at]), flag(1));
        else
            m.InsertSnippet(std::u16string(kSnippets[at - kClips.size()]));
    } else if (name == u"WrapAtColumn") {
        // Zero or less switches the setting off and leaves the column value as it was.
        const int columns = num(0);
        m.SetWrapAtColumn(columns > 0);
        if (columns > 0)
            m.SetWrapAtColumnValue(columns);
        // Switching word wrap off and on makes the editor lay out its rows with the new width.
        // Without word wrap there is nothing to lay out and it stays off.
        if (m.WordWrap()) {
            m.SetWordWrap(false);
            m.SetWordWrap(true);
        }
    } else if (name == u"HardWrap") {
        // Lines broken for real at the right margin (none with a margin of 0), as the window
        // sets it: word wrap on, so the whole document is wrapped at once.
        const int margin = num(0);
        // The settings come before word wrap is switched, because switching it on wraps the
        // document with the values that hold at that moment.
        m.SetIndentWrappedLines(flag(1));
        if (margin > 0)
            m.SetRightMargin(margin);
        m.SetWrapAtRightMargin(margin > 0);
        m.SetHardWrapAtRightMargin(margin > 0);
        // Off first, so that the following line is a real change even when word wrap was on
        // already.
        m.SetWordWrap(false);
        m.SetWordWrap(true);
    } else if (name == u"WordWrap") {
        m.SetWordWrap(flag(0));
    } else if (name == u"ColumnMode") {
        m.SetColumnMode(flag(0));
    } else if (name == u"BinaryMode") {
        // As the window opens a file in binary mode, or switches a document to it by loading
        // its bytes again: never under a history made in the other mode.
        if (m.GetInternalUndoList()->Count() == 0)
            m.SetBinaryMode(true);
    } else if (name == u"HexView") {
        // The keys are read before the view changes, so a step with a bad parameter throws while
        // the editor still shows text.
        const std::u16string keys = text(0);
        m.SetHexView(true);
        HexKeys(keys);
        m.SetHexView(false);
    } else if (name == u"ColorHint") {
        ColorHint(num(0), num(1), num(2));
    } else if (name == u"Complete") {
        // The item is kept in a variable of its own, as Complete takes its texts as views and does
        // not own them.
        const std::u16string item = text(0);
        Complete(item, num(1), text(2));
    } else {
        return false;
    }
    return true;
}

// Each character stands for one key, and case matters: "B" is Backspace and "b" a hex digit, "v"
// is Down and "V" Down with Shift. For "4a}X" the digits 4 and a are typed, one place is selected
// to the right and deleted.
void MessageDriver::HexKeys(std::u16string_view keys)
{
    TQXMemo& m = *memo_;
    for (const char16_t k : keys) {
        switch (k) {
        case u'<':
            Key(VK_LEFT);
            break;
        case u'>':
            Key(VK_RIGHT);
            break;
        case u'^':
            Key(VK_UP);
            break;
        case u'v':
            Key(VK_DOWN);
            break;
        case u'{':
            Key(VK_LEFT, ssShift);
            break;
        case u'}':
            Key(VK_RIGHT, ssShift);
            break;
        case u'A':
            Key(VK_UP, ssShift);
            break;
        case u'V':
            Key(VK_DOWN, ssShift);
            break;
        case u'[':
            Key(VK_HOME);
            break;
        case u']':
            Key(VK_END);
            break;
        case u'X':
            Key(VK_DELETE);
            break;
        case u'x':
            Key(VK_DELETE, ssShift);
            break;
        case u'B':
            Key(VK_BACK);
            break;
        case u'T':
            Key(VK_TAB);
            break;
        case u'N':
            Key(VK_RETURN, ssShift);
            break;
        case u'I':
            Key(VK_INSERT);
            break;
        case u'Z':
            Key('Z', ssCtrl);
            break;
        case u'Y':
            Key('Y', ssCtrl);
            break;
        case u'G':
            // The result is dropped: the call is made for its effect, ahead of reading the total
            // in the next line.
            m.Lines()->GetHexCount();
            m.HexViewObject().HexGotoAddress(m.Lines()->TotalHexCount() / 2, false);
            break;
        default:
            // The hex digits have to be small letters, since capitals are taken by keys. The "q",
            // no hex digit, and the blank are typed as well.
            if ((k >= u'0' && k <= u'9') || (k >= u'a' && k <= u'f') || k == u'q' || k == u' ')
                Type(std::u16string(1, k));
            else
                throw std::invalid_argument("unknown hex view key " + Narrow(std::u16string(1, k)));
        }
    }
}

// Opens the completion list as a pause in typing does and then plays keys to it. In keys, capitals
// such as "D" or "E" stand for special keys and other characters are typed into the list.
void MessageDriver::Complete(std::u16string_view item, int kind, std::u16string_view keys)
{
    TQXMemo& m = *memo_;
    // Set before the timer fires, because the callback made in the constructor reads both while
    // the list is being filled.
    completionItem_ = item;
    completionKind_ = kind;
    // The pause after typing: the timer fires, for word completion when the session asks.
    if (kind == 1)
        m.AutoCompletion().FWordComplete = true;
    // A document without a syntax opens its list in a named one of no rules, which asks the host.
    const bool plain = m.SyntaxStyles() == nullptr;
    // The syntax is lent for the opening alone and taken back right after. It belongs to the
    // driver, so the editor must not be left to free it.
    if (plain)
        m.Options().FStyles = completionSyntax_.get();
    // The timer is enabled and then fired by hand, so the list opens within this call and no real
    // time has to pass.
    Timer& timer = *m.Timers().FAutoCompleteTimer;
    timer.SetEnabled(true);
    timer.Fire();
    if (plain)
        m.Options().FStyles = nullptr;
    // From here on the callback offers nothing, though the list already open keeps what it was
    // given.
    completionItem_.clear();
    // The list's keys, as the shown list hands them to the editor: a key down for the keys
    // without a character, the character for the others.
    for (const char16_t k : keys) {
        // Asked before every key, as the one before may have closed the list by choosing or
        // leaving. The rest of the keys is then dropped and does not reach the document.
        if (!m.CompletionPopupVisible())
            return;
        // The cases that leave the switch by break set this and share the key down after it. The
        // others do their own call and go on with the next character.
        std::uint16_t vk = 0;
        switch (k) {
        case u'B':
            vk = VK_BACK;
            break;
        case u'L':
            vk = VK_LEFT;
            break;
        case u'R':
            vk = VK_RIGHT;
            break;
        case u'D':
            vk = VK_DELETE;
            break;
        case u'E':
            vk = VK_RETURN;
            break;
        case u'T':
            vk = VK_TAB;
            break;
        case u'S':
            vk = VK_SPACE;
            break;
        case u'Q':
            vk = VK_ESCAPE;
            break;
        case u'U': {
            // Goes in as the release of the Down key, with no press before it.
            std::uint16_t down = VK_DOWN;
            m.CompletionListKeyUp(nullptr, down, 0);
            continue;
        }
        case u'C':
            m.CompletionListMouseUp(nullptr, mbLeft, 0, 0, 0);
            continue;
        default: {
            // A character with no meaning of its own above is typed into the list, so small
            // letters narrow the choice while the capitals listed are keys.
            char16_t c = k;
            m.CompletionListKeyPress(nullptr, c);
            continue;
        }
        }
        m.CompletionListKeyDown(nullptr, vk, 0);
    }
    // A list still open after the last key is closed with Escape, so the next step meets the
    // editor and not the list.
    if (m.CompletionPopupVisible()) {
        std::uint16_t escape = VK_ESCAPE;
        m.CompletionListKeyDown(nullptr, escape, 0);
    }
}

// A fixed run through the hex view's editing: overtyping, deleting a selection, both sides of the
// view and the end of the data. HexKeys does the same by choice of the script.
void MessageDriver::HexEdit()
{
    TQXMemo& m = *memo_;
    m.SetHexView(true);
    m.Lines()->GetHexCount();
    // Starts at half the total count, so there is data on both sides of the caret for the keys
    // that follow, if the document is long enough.
    m.HexViewObject().HexGotoAddress(m.Lines()->TotalHexCount() / 2, false);
    Type(u"4a");
    Key(VK_RIGHT, ssShift);
    Key(VK_RIGHT, ssShift);
    Key(VK_DELETE);
    Key(VK_LEFT);
    Key(VK_BACK);
    Key(VK_DOWN, ssShift);
    Type(u"7");
    // Tab changes over to the other side before the "q", a letter that is no hex digit.
    Key(VK_TAB);
    Type(u"q");
    Key(VK_RETURN, ssShift);
    Key(VK_END);
    Key(VK_BACK);
    // The view is left again, so the steps after this one work on text.
    m.SetHexView(false);
}

bool MessageDriver::Navigate(std::u16string_view command)
{
    TQXMemo& m = *memo_;
    // The lambdas capture nothing, which lets them turn into the plain function pointers of the
    // table; the editor comes in as their parameter.
    const NamedCommand commands[] = {
        {u"SelectSentenceHome", [](TQXMemo& memo) { memo.acnSelectSentenceHome(); }},
        {u"SelectSentenceEnd", [](TQXMemo& memo) { memo.acnSelectSentenceEnd(); }},
        {u"SelectScreenRowStart", [](TQXMemo& memo) { memo.acnSelectToBeginOfScreenLine(); }},
        {u"SelectScreenRowEnd", [](TQXMemo& memo) { memo.acnSelectToEndOfScreenLine(); }},
        {u"PreviousChangedLine", [](TQXMemo& memo) { memo.acnFindPreviousChangedLine(false); }},
        {u"ScrollPageDown", [](TQXMemo& memo) { memo.acnScrollPageDown(); }},
        {u"ScrollPageUp", [](TQXMemo& memo) { memo.acnScrollPageUp(); }},
        {u"SelectPageDown", [](TQXMemo& memo) { memo.acnSelectPageDown(); }},
        {u"SelectPageUp", [](TQXMemo& memo) { memo.acnSelectPageUp(); }},
        {u"SelectCurrentLine", [](TQXMemo& memo) { memo.AcnSelectCurrentLine(); }},
        {u"SelectWordRight", [](TQXMemo& memo) { memo.acnSelectNextWord(false, false, false); }},
        {u"SelectToTextStart", [](TQXMemo& memo) { memo.acnSelectHome(); }},
        {u"SelectDown", [](TQXMemo& memo) { memo.acnSelectDown(); }},
        {u"SelectBraceEnclosed", [](TQXMemo& memo) { memo.AcnSelectBraceEnclosed(false); }},
        {u"SelectBraceEnclosedWithBraces", [](TQXMemo& memo) { memo.AcnSelectBraceEnclosed(true); }},
        {u"MatchingBrace", [](TQXMemo& memo) { memo.acnMatchingBrace(); }},
        {u"SelectTag", [](TQXMemo& memo) { memo.AcnSelectTag(true); }},
        {u"SelectTagContent", [](TQXMemo& memo) { memo.AcnSelectTag(false); }},
        {u"GotoLineExtending", [](TQXMemo& memo) { memo.acnGotoLine(0, 2, true); }},
        {u"DocumentEnd", [](TQXMemo& memo) { memo.acnDocumentEnd(); }},
    };
    // False tells Command that the name is not in this table, and it goes on to the delete
    // commands.
    return RunNamed(commands, command, m);
}

bool MessageDriver::Marks(std::u16string_view command)
{
    TQXMemo& m = *memo_;
    // Commands that put marks on rows or words and leave the text alone. Check looks at the row
    // marks afterwards: one kind on a row, and each number on one row.
    const NamedCommand marks[] = {
        {u"ToggleLinemark", [](TQXMemo& memo) { memo.SetLinemark(); }},
        {u"Bookmark3", [](TQXMemo& memo) { memo.SetBookmark(memo.CaretState().FCurY, 3); }},
        {u"NextBookmark", [](TQXMemo& memo) { memo.NextBookmark(); }},
        {u"PreviousBookmark", [](TQXMemo& memo) { memo.PreviousBookmark(); }},
        {u"BookmarkDuplicates", [](TQXMemo& memo) { memo.acnBookmarkDuplicatedLines(); }},
        // The highlight marks the next paint draws over the rows.
        {u"HighlightWord", [](TQXMemo& memo) { memo.acnHighlightText(false); }},
        {u"HighlightWordInstant", [](TQXMemo& memo) { memo.acnHighlightText(true); }},
        {u"HighlightSelection", [](TQXMemo& memo) { memo.acnHighlightSelection(false); }},
        {u"UnhighlightWord", [](TQXMemo& memo) { memo.acnUnHighlightText(); }},
        {u"UnhighlightInstant",
         [](TQXMemo& memo) {
             // Words and selections are kept in separate lists, so both have to be cleared.
             memo.RemoveHighlightWordsFromList({}, false, true);
             memo.RemoveHighlightSelectionFromList({}, false, true);
         }},
        {u"UnhighlightAll", [](TQXMemo& memo) { memo.acnUnhighlightAll(); }},
    };
    return RunNamed(marks, command, m);
}

// Steps on a column block. The first four call the editor's inner methods, which expect column
// mode, so outside it they do nothing and still count as known; the other three are called in any
// mode.
bool MessageDriver::Column(std::u16string_view command)
{
    TQXMemo& m = *memo_;
    if (command == u"ColumnLines") {
        // Rows of one, two and three characters, so the inserted block has an uneven right edge.
        if (m.ColumnMode())
            m.SetColSelText(u"1\r\n22\r\n333", false, true);
    } else if (command == u"ColumnFill") {
        if (m.ColumnMode())
            m.SetColSelText(u"ab", true, true);
    } else if (command == u"ColumnSelect") {
        // The second row holds a tab, whose width on screen differs from its one character.
        if (m.ColumnMode())
            m.SetColSelText(u"x\r\n\ty", false, true, true);
    } else if (command == u"ColumnDeleteChars") {
        if (m.ColumnMode())
            m.DeleteColSelection(true, true, true, false);
    } else if (command == u"ColumnFillCommand") {
        m.acnColumnFill(u"x");
    } else if (command == u"ColumnClear") {
        m.acnColumnClear();
    } else if (command == u"ColumnInsertBefore") {
        m.acnColumnInsertBefore(u"<>");
    } else {
        return false;
    }
    return true;
}

// The steps whose names begin with "Clipboard" put text there for a later paste and do not touch
// the document. Where that text holds a NUL its length is given, since the string would otherwise
// end at the first one.
bool MessageDriver::Clipboard(std::u16string_view command)
{
    TQXMemo& m = *memo_;
    if (command == u"Copy")
        m.CopyToClipboard();
    else if (command == u"Cut")
        m.CutToClipboard();
    else if (command == u"Paste")
        m.PasteFromClipboard(false);
    else if (command == u"PasteLine")
        m.PasteFromClipboard(true);
    else if (command == u"SmartPaste")
        m.SmartPasteFromClipboard();
    else if (command == u"CopyAndAppend")
        m.acnCopyAndAppend();
    else if (command == u"CutAndAppend")
        m.acnCutAndAppend();
    else if (command == u"CopyAndPaste")
        m.acnCopyAndPaste();
    else if (command == u"PasteAndSelect")
        m.acnPasteAndSelect();
    else if (command == u"CapturePaste") {
        // A change announced while capturing, and the tick that pastes it.
        m.WMDrawClipboard();
        // The timer's tick is called directly after the announcement, so the paste happens within
        // the step.
        m.ClipboardCaptureTimer();
    } else if (command == u"ClipboardLines")
        clipboard_.SetText(u"one\r\n\t two\r\n\u00A0\tthree\r\n");
    else if (command == u"ClipboardLineCopy")
        clipboard_.SetText(std::u16string(u"x\ty\r\n\0\0\0\x01", 8));
    else if (command == u"ClipboardNul")
        clipboard_.SetText(std::u16string(u"a\0b", 3));
    else if (command == u"ClipboardPair")
        clipboard_.SetText(u"\U0001F600\r\n");
    else
        return false;
    return true;
}

// Reads the script from left to right and runs each step before looking at the next, so when a
// faulty one throws, those before it have taken effect. "abc" Shift+Left Undo types three
// characters, selects one back and presses Ctrl+Z.
void MessageDriver::Run(std::u16string_view script)
{
    size_t i = 0;
    while (i < script.size()) {
        if (script[i] == u' ') {
            ++i;
            continue;
        }
        // Quoted text is found before blanks are looked for, so it can hold blanks and still be
        // one step.
        if (script[i] == u'"') {
            size_t end = i + 1;
            // A backslash takes the next character with it, so an escaped quote does not end the
            // text. With a backslash last the index can go past the end, which the test after the
            // loop covers by asking for at least the size.
            while (end < script.size() && script[end] != u'"')
                end += script[end] == u'\\' ? 2 : 1;
            if (end >= script.size())
                throw std::invalid_argument("unterminated text in a key script");
            Type(Unquote(script.substr(i + 1, end - i - 1)));
            i = end + 1;
            continue;
        }
        size_t end = script.find(u' ', i);
        if (end == std::u16string_view::npos)
            end = script.size();
        std::u16string_view step = script.substr(i, end - i);
        // Moved on before the step is tried, so that every way of finishing it can simply
        // continue.
        i = end;
        // Undo and Redo go in as the keys Ctrl+Z and Ctrl+Y, so the editor's key handling is part
        // of the step.
        if (step == u"Undo") {
            Key('Z', ssCtrl);
            continue;
        }
        if (step == u"Redo") {
            Key('Y', ssCtrl);
            continue;
        }
        if (step == u"Paint") {
            Paint();
            continue;
        }
        // The groups are asked with the whole step, before any prefix is cut off, and the first to
        // know it ends the search. Names of keys are read last, so a command of the same name
        // would hide a key.
        if (Tool(step) || Fold(step) || Command(step) || Column(step) || Clipboard(step))
            continue;
        TShiftState shift = 0;
        // Prefixes are taken off one at a time in any order: "Ctrl+Shift+Left" leaves both bits
        // set and the name "Left".
        for (;;) {
            if (step.starts_with(u"Shift+")) {
                shift |= ssShift;
                step.remove_prefix(6);
            } else if (step.starts_with(u"Ctrl+")) {
                shift |= ssCtrl;
                step.remove_prefix(5);
            } else if (step.starts_with(u"Alt+")) {
                shift |= ssAlt;
                step.remove_prefix(4);
            } else {
                break;
            }
        }
        // After the modifiers a colon marks a mouse step, as no key name contains one:
        // "Shift+Click:3,2" comes here as "Click" and "3,2" with Shift.
        if (const size_t colon = step.find(u':'); colon != std::u16string_view::npos) {
            MouseStep(step.substr(0, colon), step.substr(colon + 1), shift);
            continue;
        }
        int vk = 0;
        for (const NamedKey& k : kKeys)
            if (k.name == step)
                vk = k.vk;
        // One capital letter is its own virtual key code. A small letter is no key; text is typed
        // in quotes.
        if (vk == 0 && step.size() == 1 && step[0] >= u'A' && step[0] <= u'Z')
            vk = step[0];
        // An unknown name stops the script. Passing over it would let a misspelt step look like
        // one that found nothing wrong.
        if (vk == 0)
            throw std::invalid_argument("unknown key in a key script: " + Narrow(step));
        Key(vk, shift);
    }
}

// "Click:c,r", "DoubleClick:c,r", "MiddleClick:c,r" or "Drag:c,r-c,r" with the modifiers held as
// key flags.
void MessageDriver::MouseStep(std::u16string_view kind, std::u16string_view where, TShiftState shift)
{
    // Gathers the runs of digits and takes anything else as a separator, so "2,1-7,4" gives 2, 1,
    // 7 and 4. The minus separates too, so there are no negative places.
    std::vector<int> numbers;
    for (size_t i = 0; i < where.size();) {
        if (where[i] < u'0' || where[i] > u'9') {
            ++i;
            continue;
        }
        int n = 0;
        for (; i < where.size() && where[i] >= u'0' && where[i] <= u'9'; ++i)
            n = n * 10 + (where[i] - u'0');
        numbers.push_back(n);
    }
    // Translates the modifiers into the flags a mouse message carries. Unlike Key, these steps do
    // not press them at the host.
    std::uintptr_t flags = 0;
    if (shift & ssShift)
        flags |= MK_SHIFT;
    if (shift & ssCtrl)
        flags |= MK_CONTROL;
    if (shift & ssAlt)
        flags |= MK_ALT;
    // The count of numbers is part of the match: "Click:3" fits no kind and ends in the exception.
    if (kind == u"Click" && numbers.size() == 2) {
        Click(numbers[0], numbers[1], flags);
    } else if (kind == u"DoubleClick" && numbers.size() == 2) {
        DoubleClick(numbers[0], numbers[1], flags);
    } else if (kind == u"Drag" && numbers.size() == 4) {
        DragFromTo(numbers[0], numbers[1], numbers[2], numbers[3], flags);
    } else if (kind == u"Drop" && numbers.size() == 2) {
        // "Drop" needs a selection made by an earlier step; without one it passes with no effect.
        Drop(numbers[0], numbers[1], flags);
    } else if (kind == u"MiddleClick" && numbers.size() == 2) {
        MiddleClick(numbers[0], numbers[1]);
    } else {
        throw std::invalid_argument("unknown mouse step in a key script: " + Narrow(kind));
    }
}

namespace {

// The buffer's index of fold heads and ends, scanned to the end, holds what the rows say, and
// finds for every row the fold that the walk up the rows finds, each head's end sought down
// the rows.
std::string CheckFoldSpansAgree(TQXMemo& memo)
{
    const TQXMemoStrings& lines = *memo.Lines();
    // The index is tested in itself first, so that a difference found further down is about what
    // it answers and not about a damaged structure.
    if (std::string broken = zelvo::CheckFoldSpans(lines); !broken.empty())
        return "fold index: " + broken;
    // Without folding there is no enclosing fold to look for, but the index has had its own test
    // by then.
    if (!memo.FoldingInForce())
        return {};
    const auto guard = lines.Guard();
    for (int row = 0; row < lines.Count(); ++row) {
        int walkStart = -1, walkEnd = -1, start = -1, end = -1;
        // The slow way, used as the measure: from the row upwards to a head, with the end of each
        // head sought through the rows and not taken from the index.
        const bool walked = memo.FindEnclosingFold(
            row, walkStart, walkEnd,
            [&memo](int head) {
                bool byList = false;
                return memo.FindNodeEnd(head, byList);
            },
            nullptr);
        const bool found = zelvo::EnclosingFoldSpan(lines, row, start, end, nullptr);
        // Both have to agree on whether there is a fold, and on its bounds if there is one. When
        // neither finds any, the bounds mean nothing and are not compared.
        if (walked != found || (walked && (walkStart != start || walkEnd != end)))
            return "fold index: around row " + std::to_string(row) + " it finds " +
                   (found ? std::to_string(start) + ".." + std::to_string(end) : std::string("no fold")) +
                   ", the walk up the rows " +
                   (walked ? std::to_string(walkStart) + ".." + std::to_string(walkEnd)
                           : std::string("none"));
    }
    return {};
}

} // namespace

// Tests from the ground up and stops at the first broken rule, because the later tests read rows
// by numbers that the earlier ones have shown to be in range. It changes nothing in the driver, so
// it can run between any two steps.
std::string MessageDriver::Check() const
{
    const TQXMemoStrings& lines = *memo_->Lines();
    if (std::string broken = lines.CheckInvariants(); !broken.empty())
        return "buffer: " + broken;
    // Every row scanned or painted ended by reading on.
    if (zelvo::scan::StuckLoops() != stuckLoopsBefore_)
        return "a scan loop stood still";
    const int count = lines.Count();
    // The caret's row has to exist, so even an empty document needs one row.
    if (count < 1)
        return "the buffer has no row";
    const MemoCaretState& c = memo_->CaretState();
    // The column has no upper bound here, as the caret may stand past the end of a row in some
    // modes; the next test covers the others.
    if (c.FCurY < 0 || c.FCurY >= count || c.FCurX < 0)
        return "caret (" + std::to_string(c.FCurX) + ", " + std::to_string(c.FCurY) + ") outside the " +
               std::to_string(count) + " rows";
    const MemoOptions& o = memo_->Options();
    // The caret is held to the text under either kind of wrapping, and also with the Notepad-like
    // caret unless column mode frees it.
    const bool confined =
        memo_->WordWrap() || memo_->ForceWrap() || (o.FNotepadCursor && !memo_->ColumnMode());
    // A column equal to the length is right: in a row of five characters the caret may stand at 5,
    // after the last one.
    if (confined && c.FCurX > lines.GetLineLength(c.FCurY))
        return "caret (" + std::to_string(c.FCurX) + ", " + std::to_string(c.FCurY) +
               ") past the row end where the caret is confined to the text";
    for (const int y : {c.FSelStartY, c.FSelEndY})
        if (y < 0 || y >= count)
            return "selection row " + std::to_string(y) + " outside the " + std::to_string(count) + " rows";
    if (c.FSelStartX < 0 || c.FSelEndX < 0)
        return "negative selection column";
    // A line break ends a row: one inside a row is a break that no row boundary stands for
    // (but for binary mode, whose rows show every byte of the file as a char).
    // Read, not viewed: a look that widened every narrow row would leave none for the next step.
    std::u16string scratch;
    // A single scratch string serves all the rows, and binary mode is tested in the loop's
    // condition, so there not one row is read.
    for (int row = 0; row < count && !memo_->BinaryMode(); ++row)
        if (lines.Read(row, scratch).find_first_of(u"\r\n") != std::u16string_view::npos)
            return "row " + std::to_string(row) + " holds a line break";
    // Without word wrap no row is longer than the forced width: a line grown past it is cut
    // by the step that grew it, not by a later one that finds rows above it moved (an open
    // sync-edit block keeps its rows until it is left).
    if (!memo_->WordWrap() && !memo_->BinaryMode() && !memo_->CaretState().FSyncEdit)
        for (int row = 0; row < count; ++row)
            if (lines.GetLineLength(row) > memo_->ForcewrapLength())
                return "row " + std::to_string(row) + " holds " + std::to_string(lines.GetLineLength(row)) +
                       " chars, past the forced width " + std::to_string(memo_->ForcewrapLength());
    // A row carries one kind of mark, and a bookmark number stands on one row at most.
    std::array<int, 10> numbered{};
    // One pass for both rules. The array counts how often each number from 0 to 9 has been met so
    // far.
    for (int row = 0; row < count; ++row) {
        const TAttribute& a = lines.ReadLineAttribute(row);
        if (a.Bookmark >= 0 && a.Linemark())
            return "row " + std::to_string(row) + " has a bookmark and a line mark";
        // The range is tested before the number is used as an index, so other bookmark values are
        // not counted and cannot reach past the ten places. The count rises first, so the second
        // row with a number is the one reported.
        if (a.Bookmark >= 0 && a.Bookmark <= 9 && ++numbered[static_cast<std::size_t>(a.Bookmark)] > 1)
            return "bookmark " + std::to_string(a.Bookmark) + " on two rows";
    }
    // A hidden row lies in a closed fold: the first shown row above it is a closed head.
    for (int row = 0, head = -1; row < count; ++row) {
        // Remembers the last shown row while going down, which for a hidden row is the nearest
        // shown one above it.
        if (!lines.GetHiddenLine(row)) {
            head = row;
            continue;
        }
        // With no shown row yet, head is -1; row 0 is read instead to keep the index valid, and
        // the test after it reports the case by the head and not by what was read.
        const TAttribute& a = lines.ReadLineAttribute(std::max(head, 0));
        if (head < 0 || !(a.NodeClosed() || a.SelNodeClosed() || a.Rgn_Closed()))
            return "hidden row " + std::to_string(row) + " below " +
                   (head < 0 ? std::string("no shown row")
                             : "row " + std::to_string(head) + ", which is no closed head");
    }
    // Wrapping lines settle: every line has the rows the wrap gives its text now (an open
    // sync-edit block keeps its rows as they were until it is left).
    if (std::string broken = memo_->CaretState().FSyncEdit ? std::string() : CheckWrapSettled();
        !broken.empty())
        return broken;
    // Asked for when the driver is marked as settled. Before that the scans may have found marks
    // that the rows do not show yet, which is no fault.
    if (std::string broken = threadSettled_ ? CheckFoldMarksSettled() : std::string(); !broken.empty())
        return broken;
    if (std::string broken = CheckFoldSpansAgree(*memo_); !broken.empty())
        return broken;
    const TQXUndoList& list = *memo_->GetInternalUndoList();
    // A position equal to the count is allowed: it is the place after the last record, with
    // nothing left to redo.
    if (list.Pos() < 0 || list.Pos() > list.Count())
        return "history position " + std::to_string(list.Pos()) + " outside its " +
               std::to_string(list.Count()) + " records";
    return {};
}

// Joins the rows of each line, wraps the text anew and compares the row lengths. If the two
// differ, some step changed text or width without wrapping again.
std::string MessageDriver::CheckWrapSettled() const
{
    TQXMemo& memo = *memo_;
    const TQXMemoStrings& lines = *memo.Lines();
    // Passed over where nothing is wrapped, where hard wrapping is on and breaks are made in the
    // text itself, and in a view less than 16 positions wide.
    if (!(memo.WordWrap() || memo.ForceWrap()) || memo.HardWrapAtRightMargin() || memo.VisiblePosCount() < 16)
        return {};
    for (int first = 0; first < lines.Count();) {
        int rows = 0;
        // Gives the whole line that begins at this row and, in rows, how many rows it takes up.
        const std::u16string line = lines.GetUnwrappedLine(first, rows);
        std::vector<int> have;
        for (int r = first; r < first + rows; ++r)
            have.push_back(lines.GetLineLength(r));
        const std::vector<int> want = memo.WrapLayout(line);
        // Lengths are enough to compare, as both sides divide the same text: rows of 10, 10 and 5
        // against a layout of 10 and 15 show that a break is in another place.
        if (have != want) {
            std::string s = "the line at row " + std::to_string(first) + " has rows of";
            for (int n : have)
                s += " " + std::to_string(n);
            s += ", its wrap gives";
            for (int n : want)
                s += " " + std::to_string(n);
            return s;
        }
        // Goes on to the first row of the next line. The rows passed over were tested as part of
        // this one.
        first += rows;
    }
    return {};
}

// Each row holds its fold marks twice: those in use, and those the last scan found. Once the
// scanning has settled the two have to be the same.
std::string MessageDriver::CheckFoldMarksSettled() const
{
    // Folding off, the hand-over copies nothing: the rows keep what they showed.
    if (!memo_->FoldingInForce())
        return {};
    const TQXMemoStrings& lines = *memo_->Lines();
    TAttribute whole;
    // Puts either set into words, so that one form serves both for comparing and for the message.
    // A negative id counts as 0, so -1 and 0 are no difference.
    auto marks = [](bool head, bool end, bool begin, bool regionBegin, bool regionEnd, int level, int id) {
        return std::string(head ? "head " : "") + (end ? "end " : "") + (begin ? "begin " : "") +
               (regionBegin ? "region " : "") + (regionEnd ? "region-end " : "") + "level " +
               std::to_string(level) + " id " + std::to_string(std::max(id, 0));
    };
    for (int row = 0; row < lines.Count(); ++row) {
        const TAttribute& a = lines.ReadLineAttribute(row, whole);
        // A closed fold keeps its rows' marks as they were when it closed.
        if (a.Hidden() || a.NodeClosed() || a.Rgn_Closed())
            continue;
        // The marks in use, in the same order as those of the scan below, so that equal marks give
        // equal text.
        const std::string live = marks(a.NodeHead(), a.NodeEnd(), a.NodeBegin(), a.Rgn_Begin(), a.Rgn_End(),
                                       a.NodeLevel, a.NodeTopIdNr);
        const std::string found =
            marks(a.TempNodeHead(), a.TempNodeEnd(), a.TempNodeBegin(), a.TempRgn_Begin(), a.TempRgn_End(),
                  a.TempNodeLevel, a.TempNodeTopIdNr);
        if (live != found)
            return "row " + std::to_string(row) + " shows the fold marks " + live +
                   " once the thread has settled, its scans found " + found;
    }
    return {};
}

// Copies the rows as they stand on screen, so a wrapped line gives several entries. Text gives the
// lines instead.
std::vector<std::u16string> MessageDriver::Rows() const
{
    std::vector<std::u16string> rows;
    for (int i = 0; i < memo_->Lines()->Count(); ++i)
        rows.push_back(memo_->Lines()->Get(i));
    return rows;
}

std::u16string MessageDriver::Text() const
{
    std::u16string text;
    const TQXMemoStrings& lines = *memo_->Lines();
    std::u16string scratch; // narrow rows stay narrow
    for (int i = 0; i < lines.Count(); ++i) {
        // A row marked as wrapped continues the line above and gets no line feed before it. The
        // rows "abc", "def" marked as wrapped and "g" give "abcdef\ng", so the result does not
        // depend on the width of the view.
        if (i > 0 && !lines.GetWrapped(i))
            text += u'\n';
        text += lines.Read(i, scratch);
    }
    return text;
}

} // namespace zelvo::fuzz
