#include "EditingSession.h"

#include "MessageDriver.h"

#include "editor/EditorMessages.h"
#include "platform/AddressSanitizer.h"
#include "platform/Utf8.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"

#include <algorithm>
#include <array>
#include <climits>
#include <initializer_list>
#include <exception>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>

#if ZELVO_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

namespace zelvo::fuzz {

namespace {

constexpr std::array<std::u16string_view, kEditingSessionDocuments> kDocuments{
    u"",
    u"Hello",
    u"a\nb",
    u"alpha beta\n    gamma\n\ndelta",
    u"\tone\n\t\ttwo\nthree\t",
    u"e\u0301 \u4E2D \U0001F600 x\u0915\u093F",
    u"trailing   \n  \nend  ",
    u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again",
    u"a: #f0a rgba(1, 2, 3, 0.5)\nb: hsl(120,50%,50%) 0x00ff00 #12345",
    // Rows of one byte a char beside wide ones: Latin-1 lines after the first load narrow.
    u"first \u4E2D\ncaf\u00E9 na\u00EFve\n\u00BFqu\u00E9?\u00A0 \u00FF\n\u4E2D\u00E9 mixed\n\tplain end  ",
};

struct KeyStep {
    std::u16string_view name;
    int vk;
};

constexpr std::array<KeyStep, 13> kKeys{{
    {u"Left", VK_LEFT},
    {u"Right", VK_RIGHT},
    {u"Up", VK_UP},
    {u"Down", VK_DOWN},
    {u"Home", VK_HOME},
    {u"End", VK_END},
    {u"PageUp", VK_PRIOR},
    {u"PageDown", VK_NEXT},
    {u"Delete", VK_DELETE},
    {u"Backspace", VK_BACK},
    {u"Enter", VK_RETURN},
    {u"Tab", VK_TAB},
    {u"Insert", VK_INSERT},
}};

// What a keyboard or an input method types without a key of its own: letters, CR, TAB,
// accented and CJK characters, combining marks (Latin, Devanagari, Thai), a zero-width
// joiner, an emoji variation selector and a character outside the BMP (two units).
constexpr std::array<std::u16string_view, 14> kTexts{
    u"x",      u"Y",      u" ",      u"\r",     u"\t",     u"\u00E9",     u"\u4E2D",
    u"\u0301", u"\u093F", u"\u0E34", u"\u200D", u"\uFE0F", u"\U0001F600", u"\u00A0",
};

// A C-like syntax whose markers are made of what the sessions type, so that painting runs the
// tokenizer through comments, line comments, strings, symbols, keywords and a pattern group.
TQXCustomMemoStyles& SessionSyntax()
{
    static const std::unique_ptr<TQXCustomMemoStyles> set = [] {
#if ZELVO_ADDRESS_SANITIZER
        // The set lives as long as the process. A list keeps each item's block pointer in one
        // word with the item's length, which LeakSanitizer does not take for a pointer: a leak
        // check in the session that made the set reported its items whenever nothing else
        // pointed into them.
        __lsan::ScopedDisabler livesForTheProcess;
#endif
        auto s = std::make_unique<TQXCustomMemoStyles>();
        s->FSyntaxName = u"C";
        s->FSymbols = u",;()\u00A0";
        s->FCommentStartA = u"xx";
        s->FCommentEndA = u"xY";
        s->FLineCommentA = u"YY";
        s->FStringSymbol = u'\u00E9';
        s->FEscape = u"\\";
        s->FHexIdentifier = u"0x";
        for (const char16_t* name : {u"words", u"#pattern"}) {
            s->FKeyWords.push_back(std::make_unique<TKeyWord>());
            s->FKeyWords.back()->Name = name;
        }
        for (const char16_t* word : {u"the", u"fox", u"alpha", u"x"})
            s->FKeyWords[0]->KeyWords.Add(word);
        s->FKeyWords[1]->RegEx = true;
        s->FKeyWords[1]->sRegEx = u"qu[a-z]*|Y+";
        // Signatures for the parameter hint of the calls the sessions type and complete.
        s->FHintParameter.Parameters().Add(u"1=x(a, b; c)\u00A6Three.");
        s->FHintParameter.Parameters().Add(u"1=write(p)");
        return s;
    }();
    return *set;
}

// Where a decoded action comes from: one byte at a time, zeros once the data ends.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool AtEnd() const { return at_ >= size_; }
    std::uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

std::u16string ShiftName(TShiftState shift)
{
    std::u16string s;
    if (shift & ssShift)
        s += u"Shift+";
    if (shift & ssCtrl)
        s += u"Ctrl+";
    if (shift & ssAlt)
        s += u"Alt+";
    return s;
}

std::uintptr_t MouseFlags(std::uint8_t b)
{
    std::uintptr_t flags = 0;
    if (b & 1)
        flags |= MK_SHIFT;
    if (b & 2)
        flags |= MK_CONTROL;
    if (b & 4)
        flags |= MK_ALT;
    return flags;
}

std::u16string FlagsName(std::uintptr_t flags)
{
    std::u16string s;
    if (flags & MK_SHIFT)
        s += u"Shift+";
    if (flags & MK_CONTROL)
        s += u"Ctrl+";
    if (flags & MK_ALT)
        s += u"Alt+";
    return s;
}

std::u16string Number(int n)
{
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

// A parameter of a text tool as users and macros give them: mostly small (negative ones
// too), now and then an extreme.
std::u16string Param(Reader& in)
{
    static constexpr std::array<int, 16> kExtremes{
        0, 1, -1, 1000, INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1, 65536, 1 << 20, -1000, 80, 2, 3, 255, 40};
    const std::uint8_t b = in.Next();
    return Number(b >= 240 ? kExtremes[b - 240] : b % 64 - 8);
}

std::u16string Switch(Reader& in)
{
    return (in.Next() & 1) != 0 ? u"1" : u"0";
}

// One of Texts, quoted for a tool step.
template <std::size_t N> std::u16string OneOf(Reader& in, const std::array<std::u16string_view, N>& Texts)
{
    return ToolText(Texts[in.Next() % N]);
}

// The keys of a short hex-view session (MessageDriver::HexKeys).
std::u16string HexKeys(Reader& in)
{
    static constexpr std::u16string_view kKeys = u"0123456789abcdefq <>^v{}AV[]XxBTNIZYG";
    std::u16string keys;
    for (int n = in.Next() % 12 + 1; n > 0; --n)
        keys += kKeys[in.Next() % kKeys.size()];
    return ToolText(keys);
}

// Decodes a text tool with its parameters as a MessageDriver step.
std::u16string ToolStep(Reader& in, int tool)
{
    static constexpr std::array<std::u16string_view, 10> kDelimiters{
        u",", u" ", u"\t", u"  ", u"|", u";", u"ab", u"\r\n", u"\u00A0", u"\t\t"};
    static constexpr std::array<std::u16string_view, 10> kTexts{
        u"", u"#1. ", u"> ", u"\r\n", u"x\r\ny", u"\t", u"  ", u"007", u"99999999999999999999", u"\u00E9"};
    static constexpr std::array<std::u16string_view, 8> kCodes{
        u"9;32;x;128512;", u"10", u"13", u"0", u"-1", u"65536;97", u"4294967297", u"55357;56832"};
    const auto call = [](std::u16string_view name, std::initializer_list<std::u16string> args) {
        std::u16string s(name);
        s += u'(';
        for (const std::u16string& a : args)
            s += (s.back() == u'(' ? u"" : u",") + a;
        return s + u")";
    };
    switch (tool) {
    case 0: {
        auto l = Param(in), r = Param(in), first = Switch(in);
        return call(u"ReformatParagraph", {l, r, first, Switch(in)});
    }
    case 1: {
        auto l = Param(in), r = Param(in);
        return call(u"ReformatBlock", {l, r, Switch(in)});
    }
    case 2:
    case 3:
    case 4: {
        static constexpr std::array<std::u16string_view, 3> kAlign{u"BlockAlignLeft", u"BlockAlignCenter",
                                                                   u"BlockAlignRight"};
        auto l = Param(in);
        return call(kAlign[static_cast<std::size_t>(tool - 2)], {l, Param(in)});
    }
    case 5:
    case 6: {
        auto all = Switch(in), margin = Param(in);
        return call(tool == 5 ? u"SplitLines" : u"SplitLinesAtColumn", {all, margin, Switch(in)});
    }
    case 7: {
        auto all = Switch(in), noSpace = Switch(in), skip = Switch(in), trimNext = Switch(in);
        return call(u"JoinLines", {all, noSpace, skip, trimNext, Switch(in)});
    }
    case 8: {
        auto del = OneOf(in, kDelimiters), tabs = Switch(in), remove = Switch(in);
        return call(u"AlignColumns", {del, tabs, remove, Param(in)});
    }
    case 9: {
        auto start = Param(in), step = Param(in), right = Switch(in), roman = Switch(in), alpha = Switch(in),
             lower = Switch(in);
        return call(u"InsertNumbers", {start, step, right, roman, alpha, lower, Switch(in)});
    }
    case 10: {
        auto start = OneOf(in, kTexts), end = OneOf(in, kTexts), nonBlank = Switch(in),
             trimStart = Switch(in), trimEnd = Switch(in), skip = Switch(in);
        return call(u"InsertText", {start, end, nonBlank, trimStart, trimEnd, skip, Param(in)});
    }
    case 11:
        return call(u"RemoveCharacters", {OneOf(in, kCodes)});
    case 12: {
        auto a = Param(in), b = Param(in), c = Param(in), e = Param(in);
        const int options = in.Next();
        if (options & 64)
            return call(u"ColumnSort", {a, b, Number(options & 15)});
        return call(u"SortColumns", {a, b, c, e, Number(options & 63)});
    }
    case 13:
        return call(u"WrapAtColumn", {Number(in.Next() % 64)});
    case 14: {
        auto margin = Number(in.Next() % 64);
        return call(u"HardWrap", {margin, Switch(in)});
    }
    case 15: { // an expanded abbreviation or a snippet with its tab stops: clip mode, which Tab
               // steps through
        auto clip = Number(in.Next() % 16);
        return call(u"Clip", {clip, Switch(in)});
    }
    default:
        return call(u"HexView", {HexKeys(in)});
    }
}

// Op bytes from here on pick a text tool with its parameters; the ones below are the actions
// of Step's own table.
constexpr std::uint8_t kFirstToolByte = 215;
constexpr int kTools = 21; // from 16 on: hex-view sessions

// The column commands, the fold commands, the line commands, the text commands and the
// clipboard's, each a session's action picks one of.
constexpr std::array<std::u16string_view, 7> kColumns{
    u"ColumnLines",       u"ColumnFill",  u"ColumnSelect",      u"ColumnDeleteChars",
    u"ColumnFillCommand", u"ColumnClear", u"ColumnInsertBefore"};
constexpr std::array<std::u16string_view, 4> kFolds{u"AddSelectionFold", u"ToggleFold", u"CloseAllFolds",
                                                    u"OpenAllFolds"};
constexpr std::array<std::u16string_view, 51> kLineCommands{u"Indent",
                                                            u"UnIndent",
                                                            u"UpperCase",
                                                            u"LowerCase",
                                                            u"InvertCase",
                                                            u"Capitalize",
                                                            u"ToggleComment",
                                                            u"DuplicateLine",
                                                            u"ToggleLinemark",
                                                            u"Bookmark3",
                                                            u"NextBookmark",
                                                            u"PreviousBookmark",
                                                            u"BookmarkDuplicates",
                                                            u"SelectSentence",
                                                            u"SelectParagraph",
                                                            u"SelectCurrentWord",
                                                            u"GotoLine",
                                                            u"NextChangedLine",
                                                            u"HomeOnEveryCaret",
                                                            u"SelectSentenceHome",
                                                            u"SelectSentenceEnd",
                                                            u"SelectScreenRowStart",
                                                            u"SelectScreenRowEnd",
                                                            u"PreviousChangedLine",
                                                            u"ScrollPageDown",
                                                            u"ScrollPageUp",
                                                            u"SelectPageDown",
                                                            u"SelectPageUp",
                                                            u"SelectCurrentLine",
                                                            u"SelectWordRight",
                                                            u"SelectToTextStart",
                                                            u"SelectDown",
                                                            u"GotoLineExtending",
                                                            u"DocumentEnd",
                                                            u"FindNext",
                                                            u"FindPrevious",
                                                            u"FindExpressionNext",
                                                            u"FindExpressionPrevious",
                                                            u"HexEdit",
                                                            u"AnnotationBarClick",
                                                            u"SelectBraceEnclosed",
                                                            u"SelectBraceEnclosedWithBraces",
                                                            u"MatchingBrace",
                                                            u"SelectTag",
                                                            u"SelectTagContent",
                                                            u"HighlightWord",
                                                            u"HighlightWordInstant",
                                                            u"HighlightSelection",
                                                            u"UnhighlightWord",
                                                            u"UnhighlightInstant",
                                                            u"UnhighlightAll"};
constexpr std::array<std::u16string_view, 84> kCommands{u"TabsToSpaces",
                                                        u"SpacesToTabs",
                                                        u"LeadingSpacesToTabs",
                                                        u"TrimTrailingSpaces",
                                                        u"EncodingUtf16",
                                                        u"EncodingUtf8",
                                                        u"SaveCopy",
                                                        u"MoveLinesUp",
                                                        u"MoveLinesDown",
                                                        u"JoinLines",
                                                        u"DuplicateLineTwice",
                                                        u"DeleteBlankLines",
                                                        u"RemoveTrailingBlankLines",
                                                        u"IndentByFold",
                                                        u"AlignColumns",
                                                        u"UniqueSort",
                                                        u"JoinLinesNoSpace",
                                                        u"SplitLines",
                                                        u"SplitLinesAtColumn",
                                                        u"UnwrapLines",
                                                        u"AdvancedSort",
                                                        u"AdvancedSortKeyDuplicates",
                                                        u"JsonPrettyPrint",
                                                        u"JsonMinify",
                                                        u"HtmlLinks",
                                                        u"CompressLines",
                                                        u"DeleteRedundantBlankLines",
                                                        u"DeleteBlankLinesCommand",
                                                        u"DeleteDuplicateLines",
                                                        u"RemoveTrailingBlankLinesAtSave",
                                                        u"DuplicateLineThreeTimes",
                                                        u"CutBookmarkedLines",
                                                        u"DeleteBookmarkedLines",
                                                        u"SortAscending",
                                                        u"SortUniqueDescending",
                                                        u"SortNumeric",
                                                        u"ReplaceAllJoin",
                                                        u"ReplaceAllExpression",
                                                        u"ReplaceAllInLines",
                                                        u"ReformatParagraph",
                                                        u"ReformatParagraphIndentFirst",
                                                        u"ReformatParagraphIndentFollowing",
                                                        u"ReformatBlock",
                                                        u"ReformatBlockIndent",
                                                        u"BlockAlignLeft",
                                                        u"BlockAlignCenter",
                                                        u"BlockAlignRight",
                                                        u"AlignColumnsRemoveTabs",
                                                        u"InsertNumbers",
                                                        u"InsertRomanNumbersInColumn",
                                                        u"DeleteToLineStart",
                                                        u"DeleteToLineEnd",
                                                        u"DeleteToRowStart",
                                                        u"DeleteToRowEnd",
                                                        u"DeleteSentence",
                                                        u"DeleteToSentenceStart",
                                                        u"DeleteToSentenceEnd",
                                                        u"DeletePreviousWord",
                                                        u"DeleteWord",
                                                        u"DeleteWordSkippingSymbols",
                                                        u"StripTags",
                                                        u"AddHtmlLineBreaks",
                                                        u"InsertModeSwitch",
                                                        u"InsertTag",
                                                        u"InsertTextNumbered",
                                                        u"InsertTextNonBlank",
                                                        u"RemoveCharacters",
                                                        u"RemoveZeroWidthSpaces",
                                                        u"MultiAddWord",
                                                        u"MultiSkipWord",
                                                        u"MultiUndoAddWord",
                                                        u"RightToLeftEntry",
                                                        u"Compare",
                                                        u"CompareCopyToOther",
                                                        u"CompareCopyLineToOther",
                                                        u"CompareCopyFromOther",
                                                        u"NextDiff",
                                                        u"PreviousDiff",
                                                        u"EndCompare",
                                                        u"DocumentUpperCase",
                                                        u"DocumentCapitalize",
                                                        u"JsonPrettyPrint",
                                                        u"NextEditPoint",
                                                        u"PreviousEditPoint"};
constexpr std::array<std::u16string_view, 14> kClipboard{u"Copy",
                                                         u"Cut",
                                                         u"Paste",
                                                         u"PasteLine",
                                                         u"SmartPaste",
                                                         u"ClipboardLines",
                                                         u"ClipboardLineCopy",
                                                         u"ClipboardNul",
                                                         u"ClipboardPair",
                                                         u"CopyAndAppend",
                                                         u"CutAndAppend",
                                                         u"CopyAndPaste",
                                                         u"PasteAndSelect",
                                                         u"CapturePaste"};

// One action of a session: its step in a MessageDriver script, and what sends it.
struct Action {
    std::u16string name;
    std::function<void(MessageDriver&)> send;
};

// Decodes one action; nothing is sent yet, so that the log names it first.
Action Decode(Reader& in, const SessionSettings& settings)
{
    const bool binary = settings.binaryMode;
    const std::uint8_t byte = in.Next();
    if (byte >= kFirstToolByte) {
        const int tool = (byte - kFirstToolByte) % kTools;
        // The window offers a binary document no text tool, only the hex view's keys.
        if (!binary || tool >= 16) {
            const std::u16string step = ToolStep(in, tool);
            return {step, [=](MessageDriver& d) { d.Run(step); }};
        }
    }
    std::uint8_t op = byte % 45; // the last one (the default) double-clicks
    // The window offers a binary document none of the column, fold, line and Format commands
    // (nor bookmarks, nor colour hints): a key instead.
    if (binary && ((op >= 30 && op <= 36) || op == 43))
        op %= 13;
    if (op < 13) {
        const KeyStep& key = kKeys[op];
        const auto shift = static_cast<TShiftState>(in.Next() & (ssShift | ssCtrl | ssAlt));
        return {ShiftName(shift) + std::u16string(key.name),
                [vk = key.vk, shift](MessageDriver& d) { d.Key(vk, shift); }};
    }
    if (op < 20) {
        const std::size_t k = in.Next() % (kTexts.size() + settings.texts.size());
        const std::u16string_view text = k < kTexts.size() ? kTexts[k] : settings.texts[k - kTexts.size()];
        return {Quoted(text), [=](MessageDriver& d) { d.Type(text); }};
    }
    switch (op) {
    case 20: { // a letter key, with Ctrl a command (select all, cut, copy, undo, redo, line)
        const auto shift = static_cast<TShiftState>(in.Next() & (ssShift | ssCtrl | ssAlt));
        static constexpr char kLetters[] = "AZYXCLVDQK";
        const int vk = kLetters[in.Next() % (sizeof kLetters - 1)];
        return {ShiftName(shift) + static_cast<char16_t>(vk), [=](MessageDriver& d) { d.Key(vk, shift); }};
    }
    case 21:
        return {u"Undo", [](MessageDriver& d) { d.Key('Z', ssCtrl); }};
    case 22: { // the completion list after a pause in typing: keys to it, its item accepted
        // Items that take each of the accept's rules: a plain word, an attribute with its
        // quotes, "?" marking the caret, a property, tags, a member after a dot, a line break
        // ("\f"), a sub-list, a bracket, a pair, nothing at all.
        static constexpr std::array<std::u16string_view, 13> kItems{
            u"getValue",  u"href=\"\"", u"write(?)", u"color:", u"<div>",       u"/p>", u"obj.member",
            u"one\\ftwo", u"\u00BBsub", u"a[b]",     u"x",      u"\U0001F600y", u""};
        // Typed into the list, the keys of the list, and the ways to accept (see
        // MessageDriver::Complete).
        static constexpr std::u16string_view kListKeys = u"ab.x;:=(<)/BLRDUQS";
        static constexpr std::u16string_view kAccepts = u"ETC;(:=<";
        const std::u16string item = ToolText(kItems[in.Next() % kItems.size()]);
        const std::u16string kind = Number(in.Next() % 4);
        std::u16string keys;
        for (int n = in.Next() % 4; n > 0; --n)
            keys += kListKeys[in.Next() % kListKeys.size()];
        keys += kAccepts[in.Next() % kAccepts.size()];
        const std::u16string step = u"Complete(" + item + u"," + kind + u"," + ToolText(keys) + u")";
        return {step, [=](MessageDriver& d) { d.Run(step); }};
    }
    case 23:
        return {u"Redo", [](MessageDriver& d) { d.Key('Y', ssCtrl); }};
    case 24:
        return {u"Ctrl+A", [](MessageDriver& d) { d.Key('A', ssCtrl); }};
    case 25:
        return {u"Paint", [](MessageDriver& d) { d.Paint(); }};
    case 26:
    case 27: {
        const int col = in.Next() % 24, row = in.Next() % 8;
        const std::uintptr_t flags = MouseFlags(in.Next());
        return {FlagsName(flags) + u"Click:" + Number(col) + u"," + Number(row),
                [=](MessageDriver& d) { d.Click(col, row, flags); }};
    }
    case 28:
    case 29: {
        const int col = in.Next() % 24, row = in.Next() % 8;
        const int col2 = in.Next() % 24, row2 = in.Next() % 8;
        const std::uintptr_t flags = MouseFlags(in.Next());
        return {FlagsName(flags) + u"Drag:" + Number(col) + u"," + Number(row) + u"-" + Number(col2) + u"," +
                    Number(row2),
                [=](MessageDriver& d) { d.DragFromTo(col, row, col2, row2, flags); }};
    }
    case 30:
    case 31: {
        const std::u16string_view command = kColumns[in.Next() % kColumns.size()];
        return {std::u16string(command), [=](MessageDriver& d) { d.Column(command); }};
    }
    case 32:
    case 33: {
        const std::u16string_view fold = kFolds[in.Next() % kFolds.size()];
        return {std::u16string(fold), [=](MessageDriver& d) { d.Fold(fold); }};
    }
    case 34: {
        const std::u16string_view command = kLineCommands[in.Next() % kLineCommands.size()];
        return {std::u16string(command), [=](MessageDriver& d) { d.Command(command); }};
    }
    case 35:
    case 36: {
        const std::u16string_view command = kCommands[in.Next() % kCommands.size()];
        return {std::u16string(command), [=](MessageDriver& d) { d.Command(command); }};
    }
    case 37:
    case 38: {
        const std::u16string_view command = kClipboard[in.Next() % kClipboard.size()];
        return {std::u16string(command), [=](MessageDriver& d) { d.Clipboard(command); }};
    }
    case 39:
        return {u"SyncEdit", [](MessageDriver& d) { d.Command(u"SyncEdit"); }};
    case 40: { // the selection dragged to a text position, moved or (with Ctrl) copied
        const int col = in.Next() % 24, row = in.Next() % 8;
        const std::uintptr_t flags = MouseFlags(in.Next()) & MK_CONTROL;
        return {FlagsName(flags) + u"Drop:" + Number(col) + u"," + Number(row),
                [=](MessageDriver& d) { d.Drop(col, row, flags); }};
    }
    case 41: { // one more caret: what is typed, deleted and pasted next goes to every caret
        const int col = in.Next() % 24, row = in.Next() % 8;
        return {u"Ctrl+Click:" + Number(col) + u"," + Number(row),
                [=](MessageDriver& d) { d.Click(col, row, MK_CONTROL); }};
    }
    case 42: { // the primary selection (what was selected last) pasted at a middle click
        const int col = in.Next() % 24, row = in.Next() % 8;
        return {u"MiddleClick:" + Number(col) + u"," + Number(row),
                [=](MessageDriver& d) { d.MiddleClick(col, row); }};
    }
    case 43: { // the colour hint over a text position: a notation or the swatch clicked
        const int col = in.Next() % 24, row = in.Next() % 8, target = in.Next() % 6;
        const std::u16string step =
            u"ColorHint(" + Number(col) + u"," + Number(row) + u"," + Number(target) + u")";
        return {step, [=](MessageDriver& d) { d.Run(step); }};
    }
    default: {
        const int col = in.Next() % 24, row = in.Next() % 8;
        const std::uintptr_t flags = MouseFlags(in.Next());
        return {FlagsName(flags) + u"DoubleClick:" + Number(col) + u"," + Number(row),
                [=](MessageDriver& d) { d.DoubleClick(col, row, flags); }};
    }
    }
}

std::string Failure(const std::string& what, const std::u16string& log)
{
    return what + "\n  after: " + Narrow(log);
}

// A loaded document with the modes of a session's second byte and the suite's set-up.
void SetUp(MessageDriver& d, std::u16string_view document, std::uint8_t modes,
           const SessionSettings& settings)
{
    TQXMemo& memo = d.Memo();
    if (settings.forcedWidth > 0)
        memo.SetForcewrapLength(settings.forcedWidth);
    if (settings.binaryMode) {
        // As the window opens a binary file: binary mode first, then the file's bytes (the
        // text in UTF-8) one char each, line breaks among them, in rows of their own.
        d.Load(u"");
        memo.SetBinaryMode(true);
        std::istringstream bytes(zelvo::Utf16ToUtf8(document));
        memo.Lines()->LoadFromFile("", false, &bytes);
    } else {
        d.LoadFile(document); // as the window opens a file: Latin-1 lines one byte a char
    }
    memo.Options().FProcessShortcuts = true;
    memo.Options().FAllowMultiEditMode = true;
    memo.Options().FAllowNodes = true;
    memo.Options().FTabAsSpaces = (modes & 8) != 0;
    memo.Options().FAutoIndent = (modes & 16) == 0;
    memo.Options().FSmartBackspace = (modes & 32) != 0;
    memo.Options().FKeepTrailing = (modes & 64) != 0;
    // The parameter hint follows typing and the caret, below or above the caret row.
    memo.Options().FEnableParamHint = true;
    memo.Options().FShowParamHintBelow = (modes & 16) == 0;
    if (modes & 1)
        memo.SetWordWrap(true);
    if (modes & 2)
        memo.SetOverwrite(true);
    if (modes & 4)
        memo.SetColumnMode(true);
    if (modes & 128)
        memo.Options().FStyles = &SessionSyntax();
    if (settings.setUp)
        settings.setUp(d);
}

std::u16string Header(std::u16string_view document, std::uint8_t modes, const SessionSettings& settings)
{
    return Quoted(document) + u" modes " + Number(modes) + (settings.binaryMode ? u" binary:" : u":");
}

// Runs a session's steps (each a call that gives the next action, or nothing at the end),
// then undoes everything and redoes back to the end, checking after every step.
std::string RunSteps(MessageDriver& d, std::u16string log, const std::function<std::optional<Action>()>& next,
                     const SessionSettings& settings, std::vector<std::u16string>* names = nullptr)
{
    TQXMemo& memo = d.Memo();
    // The checks after a step, once the caller's hook has run.
    auto checked = [&] {
        if (settings.afterStep)
            settings.afterStep(d);
        return d.Check();
    };
    const std::u16string start = d.Text();
    try {
        for (std::optional<Action> action; (action = next());) {
            // Named before it is sent: an action that throws ends the failure's script, and a
            // shrunk session keeps it.
            log += u" " + action->name;
            if (names)
                names->push_back(action->name);
            action->send(d);
            if (std::string broken = checked(); !broken.empty())
                return Failure(broken, log);
        }
        // An open sync-edit block is closed as the user would, so that its change is recorded.
        if (memo.CaretState().FSyncEdit) {
            d.Command(u"SyncEdit");
            if (std::string broken = checked(); !broken.empty())
                return Failure("leaving sync edit: " + broken, log);
        }
        // Clip mode is left as the user would, so that the clip becomes one step.
        if (memo.InputState().FClipTabs > 0 || memo.InputState().FClipUndoGroup) {
            d.Key(VK_ESCAPE, 0);
            if (std::string broken = checked(); !broken.empty())
                return Failure("leaving clip mode: " + broken, log);
        }
        // Compare mode is left as the user would, so that its session becomes one step.
        if (memo.TextDiffMode()) {
            d.Command(u"EndCompare");
            if (std::string broken = checked(); !broken.empty())
                return Failure("leaving compare mode: " + broken, log);
        }
        const std::u16string end = d.Text();
        TQXUndoList& list = *memo.GetInternalUndoList();
        const int endPos = list.Pos();
        // Undo of everything: from the keyboard as far as it goes (it may end in the middle
        // of the history only when a record refused to replay).
        for (int guard = 0; list.Pos() < list.Count() && guard <= list.Count(); ++guard) {
            d.Key('Z', ssCtrl);
            if (std::string broken = checked(); !broken.empty())
                return Failure("undoing everything: " + broken, log);
        }
        if (list.Pos() != list.Count())
            return Failure("undo of everything stopped at " + std::to_string(list.Pos()) + " of " +
                               std::to_string(list.Count()),
                           log);
        if (d.Text() != start)
            return Failure("undo of everything gives \"" + Narrow(d.Text()) + "\", not the start \"" +
                               Narrow(start) + "\"",
                           log);
        for (int guard = 0; list.Pos() > endPos && guard <= list.Count(); ++guard) {
            d.Key('Y', ssCtrl);
            if (std::string broken = checked(); !broken.empty())
                return Failure("redoing: " + broken, log);
        }
        if (list.Pos() != endPos)
            return Failure(
                "redo stopped at " + std::to_string(list.Pos()) + ", not " + std::to_string(endPos), log);
        if (d.Text() != end)
            return Failure(
                "redo back to the end gives \"" + Narrow(d.Text()) + "\", not \"" + Narrow(end) + "\"", log);
    } catch (const std::exception& e) {
        return Failure(std::string("exception: ") + e.what(), log);
    }
    return {};
}

// What kind of failure a report names: its words up to the first quote or colon, so that a
// shrunk session keeps breaking the same way rather than any way.
std::string_view FailureKind(std::string_view report)
{
    return report.substr(0, report.find_first_of("\":\n"));
}

// The chars of the document, counted row by row.
std::size_t DocumentUnits(MessageDriver& d)
{
    const TQXMemoStrings& rows = *d.Memo().Lines();
    std::size_t units = 0;
    for (int r = 0; r < rows.Count(); ++r)
        units += static_cast<std::size_t>(rows.GetLineLength(r));
    return units;
}

// A session decoded from bytes, its steps' names kept where names points. It ends early once
// the document passes a million chars: steps that double it (a line pasted into itself, a
// column block copied beside itself) are each as fast as their text is long, and a few dozen
// of them would grow it past any fuzzing time limit.
std::string RunSession(Reader& in, std::u16string_view document, std::uint8_t modes,
                       const SessionSettings& settings, std::vector<std::u16string>* names)
{
    constexpr std::size_t kMostUnits = 1 << 20;
    MessageDriver d;
    SetUp(d, document, modes, settings);
    int steps = 0;
    return RunSteps(
        d, Header(document, modes, settings),
        [&]() -> std::optional<Action> {
            if (in.AtEnd() || steps++ >= 400 || DocumentUnits(d) > kMostUnits)
                return std::nullopt;
            return Decode(in, settings);
        },
        settings, names);
}

} // namespace

std::string RunEditingSession(const std::uint8_t* data, std::size_t size, const SessionSettings& settings)
{
    Reader in(data, size);
    const std::u16string_view document = kDocuments[in.Next() % kDocuments.size()];
    return RunSession(in, document, in.Next(), settings, nullptr);
}

std::string ShrinkEditingSession(const std::uint8_t* data, std::size_t size, const SessionSettings& settings)
{
    Reader in(data, size);
    const std::u16string_view document = kDocuments[in.Next() % kDocuments.size()];
    const std::uint8_t modes = in.Next();
    std::vector<std::u16string> steps;
    if (RunSession(in, document, modes, settings, &steps).empty())
        return {};
    return RunEditingScript(document, modes, ShrinkEditingScript(document, modes, std::move(steps), settings),
                            settings);
}

std::vector<std::u16string> SplitEditingScript(std::u16string_view script)
{
    std::vector<std::u16string> steps;
    for (std::size_t i = 0; i < script.size();) {
        if (script[i] == u' ') {
            ++i;
            continue;
        }
        std::size_t end = i;
        if (script[i] == u'"') {
            for (++end; end < script.size() && script[end] != u'"';)
                end += script[end] == u'\\' ? 2 : 1;
            end = std::min(end + 1, script.size());
        } else {
            end = std::min(script.find(u' ', i), script.size());
        }
        steps.emplace_back(script.substr(i, end - i));
        i = end;
    }
    return steps;
}

std::string RunEditingScript(std::u16string_view document, std::uint8_t modes,
                             const std::vector<std::u16string>& steps, const SessionSettings& settings)
{
    MessageDriver d;
    SetUp(d, document, modes, settings);
    std::size_t next = 0;
    return RunSteps(
        d, Header(document, modes, settings),
        [&]() -> std::optional<Action> {
            if (next >= steps.size())
                return std::nullopt;
            const std::u16string& step = steps[next++];
            return Action{step, [&step](MessageDriver& driver) { driver.Run(step); }};
        },
        settings);
}

std::vector<std::u16string> ShrinkEditingScript(std::u16string_view document, std::uint8_t modes,
                                                std::vector<std::u16string> steps,
                                                const SessionSettings& settings)
{
    const std::string first = RunEditingScript(document, modes, steps, settings);
    if (first.empty())
        return steps;
    const std::string kind(FailureKind(first));
    const auto stillBreaks = [&](const std::vector<std::u16string>& fewer) {
        const std::string broken = RunEditingScript(document, modes, fewer, settings);
        return !broken.empty() && FailureKind(broken) == kind;
    };
    // Runs of steps left out, long runs first, until no single step can go.
    for (std::size_t chunk = std::max<std::size_t>(steps.size() / 2, 1); chunk > 0; chunk /= 2) {
        for (std::size_t at = 0; at < steps.size();) {
            std::vector<std::u16string> fewer(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(at));
            fewer.insert(fewer.end(),
                         steps.begin() + static_cast<std::ptrdiff_t>(std::min(at + chunk, steps.size())),
                         steps.end());
            if (stillBreaks(fewer))
                steps = std::move(fewer);
            else
                at += chunk;
        }
    }
    return steps;
}

} // namespace zelvo::fuzz
