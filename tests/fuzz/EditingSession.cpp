#include "EditingSession.h"

#include "MessageDriver.h"

#include "editor/EditorMessages.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/QXMemoUndo.h"

#include <array>
#include <exception>
#include <memory>
#include <string_view>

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

std::u16string Quoted(std::u16string_view text)
{
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    std::u16string s = u"\"";
    for (char16_t c : text) {
        if (c >= 0x20 && c < 0x7F && c != u'"' && c != u'\\') {
            s += c;
        } else {
            s += u"\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                s += kHex[(c >> shift) & 0xF];
        }
    }
    return s + u"\"";
}

// Decodes and sends one action; returns its name for the log.
std::u16string Step(MessageDriver& d, Reader& in)
{
    const std::uint8_t op = in.Next() % 44; // the last one (the default) double-clicks
    if (op < 13) {
        const KeyStep& key = kKeys[op];
        const auto shift = static_cast<TShiftState>(in.Next() & (ssShift | ssCtrl | ssAlt));
        d.Key(key.vk, shift);
        return ShiftName(shift) + std::u16string(key.name);
    }
    if (op < 20) {
        const std::u16string_view text = kTexts[in.Next() % kTexts.size()];
        d.Type(text);
        return Quoted(text);
    }
    switch (op) {
    case 20: { // a letter key, with Ctrl a command (select all, cut, copy, undo, redo, line)
        const auto shift = static_cast<TShiftState>(in.Next() & (ssShift | ssCtrl | ssAlt));
        static constexpr char kLetters[] = "AZYXCLVDQK";
        const int vk = kLetters[in.Next() % (sizeof kLetters - 1)];
        d.Key(vk, shift);
        return ShiftName(shift) + static_cast<char16_t>(vk);
    }
    case 21:
    case 22:
        d.Key('Z', ssCtrl);
        return u"Undo";
    case 23:
        d.Key('Y', ssCtrl);
        return u"Redo";
    case 24:
        d.Key('A', ssCtrl);
        return u"Ctrl+A";
    case 25:
        d.Paint();
        return u"Paint";
    case 26:
    case 27: {
        const int col = in.Next() % 24, row = in.Next() % 8;
        const std::uintptr_t flags = MouseFlags(in.Next());
        d.Click(col, row, flags);
        return FlagsName(flags) + u"Click:" + Number(col) + u"," + Number(row);
    }
    case 28:
    case 29: {
        const int col = in.Next() % 24, row = in.Next() % 8;
        const int col2 = in.Next() % 24, row2 = in.Next() % 8;
        const std::uintptr_t flags = MouseFlags(in.Next());
        d.DragFromTo(col, row, col2, row2, flags);
        return FlagsName(flags) + u"Drag:" + Number(col) + u"," + Number(row) + u"-" + Number(col2) + u"," +
               Number(row2);
    }
    case 30:
    case 31: {
        static constexpr std::array<std::u16string_view, 7> kColumns{
            u"ColumnLines", u"ColumnFill",  u"ColumnSelect",      u"ColumnDeleteChars",
            u"ColumnFillCommand", u"ColumnClear", u"ColumnInsertBefore"};
        const std::u16string_view command = kColumns[in.Next() % kColumns.size()];
        d.Column(command);
        return std::u16string(command);
    }
    case 32:
    case 33: {
        static constexpr std::array<std::u16string_view, 4> kFolds{u"AddSelectionFold", u"ToggleFold",
                                                                   u"CloseAllFolds", u"OpenAllFolds"};
        const std::u16string_view fold = kFolds[in.Next() % kFolds.size()];
        d.Fold(fold);
        return std::u16string(fold);
    }
    case 34: {
        static constexpr std::array<std::u16string_view, 40> kLineCommands{
            u"Indent",          u"UnIndent",         u"UpperCase",         u"LowerCase",
            u"InvertCase",      u"Capitalize",       u"ToggleComment",     u"DuplicateLine",
            u"ToggleLinemark",  u"Bookmark3",        u"NextBookmark",      u"PreviousBookmark",
            u"BookmarkDuplicates", u"SelectSentence", u"SelectParagraph",  u"SelectCurrentWord",
            u"GotoLine",        u"NextChangedLine",  u"HomeOnEveryCaret",  u"SelectSentenceHome",
            u"SelectSentenceEnd", u"SelectScreenRowStart", u"SelectScreenRowEnd", u"PreviousChangedLine",
            u"ScrollPageDown",  u"ScrollPageUp",     u"SelectPageDown",    u"SelectPageUp",
            u"SelectCurrentLine", u"SelectWordRight", u"SelectToTextStart", u"SelectDown",
            u"GotoLineExtending", u"DocumentEnd",  u"FindNext",          u"FindPrevious",
            u"FindExpressionNext", u"FindExpressionPrevious", u"HexEdit",  u"AnnotationBarClick"};
        const std::u16string_view command = kLineCommands[in.Next() % kLineCommands.size()];
        d.Command(command);
        return std::u16string(command);
    }
    case 35:
    case 36: {
        static constexpr std::array<std::u16string_view, 77> kCommands{
            u"TabsToSpaces",       u"SpacesToTabs",       u"LeadingSpacesToTabs",      u"TrimTrailingSpaces",
            u"EncodingUtf16",      u"EncodingUtf8",       u"SaveCopy",                 u"MoveLinesUp",
            u"MoveLinesDown",      u"JoinLines",          u"DuplicateLineTwice",       u"DeleteBlankLines",
            u"RemoveTrailingBlankLines", u"IndentByFold", u"AlignColumns",             u"UniqueSort",
            u"JoinLinesNoSpace",   u"SplitLines",         u"SplitLinesAtColumn",       u"UnwrapLines",
            u"AdvancedSort",       u"AdvancedSortKeyDuplicates",
            u"JsonPrettyPrint",    u"JsonMinify",         u"HtmlLinks",
            u"CompressLines",      u"DeleteRedundantBlankLines", u"DeleteBlankLinesCommand", u"DeleteDuplicateLines",
            u"RemoveTrailingBlankLinesAtSave", u"DuplicateLineThreeTimes", u"CutBookmarkedLines",
            u"DeleteBookmarkedLines", u"SortAscending", u"SortUniqueDescending", u"SortNumeric",
            u"ReplaceAllJoin",     u"ReplaceAllExpression",
            u"ReformatParagraph",  u"ReformatParagraphIndentFirst", u"ReformatParagraphIndentFollowing",
            u"ReformatBlock",      u"ReformatBlockIndent", u"BlockAlignLeft",        u"BlockAlignCenter",
            u"BlockAlignRight",
            u"AlignColumnsRemoveTabs", u"InsertNumbers", u"InsertRomanNumbersInColumn",
            u"DeleteToLineStart",  u"DeleteToLineEnd",    u"DeleteToRowStart",         u"DeleteToRowEnd",
            u"DeleteSentence",     u"DeleteToSentenceStart", u"DeleteToSentenceEnd",   u"DeletePreviousWord",
            u"DeleteWord",         u"DeleteWordSkippingSymbols", u"StripTags",         u"AddHtmlLineBreaks",
            u"InsertModeSwitch",
            u"InsertTextNumbered", u"InsertTextNonBlank", u"RemoveCharacters", u"RemoveZeroWidthSpaces",
            u"MultiAddWord",       u"MultiSkipWord",      u"MultiUndoAddWord",         u"RightToLeftEntry",
            u"Compare",            u"CompareCopyToOther", u"CompareCopyLineToOther",   u"CompareCopyFromOther",
            u"NextDiff",           u"PreviousDiff",       u"EndCompare"};
        const std::u16string_view command = kCommands[in.Next() % kCommands.size()];
        d.Command(command);
        return std::u16string(command);
    }
    case 37:
    case 38: {
        static constexpr std::array<std::u16string_view, 14> kClipboard{
            u"Copy",           u"Cut",          u"Paste",        u"PasteLine",    u"SmartPaste",
            u"ClipboardLines", u"ClipboardLineCopy", u"ClipboardNul", u"ClipboardPair",
            u"CopyAndAppend",  u"CutAndAppend", u"CopyAndPaste", u"PasteAndSelect", u"CapturePaste"};
        const std::u16string_view command = kClipboard[in.Next() % kClipboard.size()];
        d.Clipboard(command);
        return std::u16string(command);
    }
    case 39:
        d.Command(u"SyncEdit");
        return u"SyncEdit";
    case 40: { // the selection dragged to a text position, moved or (with Ctrl) copied
        const int col = in.Next() % 24, row = in.Next() % 8;
        const std::uintptr_t flags = MouseFlags(in.Next()) & MK_CONTROL;
        d.Drop(col, row, flags);
        return FlagsName(flags) + u"Drop:" + Number(col) + u"," + Number(row);
    }
    case 41: { // one more caret: what is typed, deleted and pasted next goes to every caret
        const int col = in.Next() % 24, row = in.Next() % 8;
        d.Click(col, row, MK_CONTROL);
        return u"Ctrl+Click:" + Number(col) + u"," + Number(row);
    }
    case 42: { // the primary selection (what was selected last) pasted at a middle click
        const int col = in.Next() % 24, row = in.Next() % 8;
        d.MiddleClick(col, row);
        return u"MiddleClick:" + Number(col) + u"," + Number(row);
    }
    default: {
        const int col = in.Next() % 24, row = in.Next() % 8;
        const std::uintptr_t flags = MouseFlags(in.Next());
        d.DoubleClick(col, row, flags);
        return FlagsName(flags) + u"DoubleClick:" + Number(col) + u"," + Number(row);
    }
    }
}

std::string Failure(const std::string& what, const std::u16string& log)
{
    return what + "\n  after: " + Narrow(log);
}

} // namespace

std::string RunEditingSession(const std::uint8_t* data, std::size_t size)
{
    Reader in(data, size);
    MessageDriver d;
    TQXMemo& memo = d.Memo();
    const std::uint8_t document = in.Next();
    const std::uint8_t modes = in.Next();
    d.Load(kDocuments[document % kDocuments.size()]);
    memo.Options().FProcessShortcuts = true;
    memo.Options().FAllowMultiEditMode = true;
    memo.Options().FAllowNodes = true;
    memo.Options().FTabAsSpaces = (modes & 8) != 0;
    memo.Options().FAutoIndent = (modes & 16) == 0;
    memo.Options().FSmartBackspace = (modes & 32) != 0;
    memo.Options().FKeepTrailing = (modes & 64) != 0;
    if (modes & 1)
        memo.SetWordWrap(true);
    if (modes & 2)
        memo.SetOverwrite(true);
    if (modes & 4)
        memo.SetColumnMode(true);
    if (modes & 128)
        memo.Options().FStyles = &SessionSyntax();
    std::u16string log = Quoted(kDocuments[document % kDocuments.size()]) + u" modes " + Number(modes) + u":";
    const std::u16string start = d.Text();
    try {
        for (int step = 0; !in.AtEnd() && step < 400; ++step) {
            log += u" " + Step(d, in);
            if (std::string broken = d.Check(); !broken.empty())
                return Failure(broken, log);
        }
        // An open sync-edit block is closed as the user would, so that its change is recorded.
        if (memo.CaretState().FSyncEdit) {
            d.Command(u"SyncEdit");
            if (std::string broken = d.Check(); !broken.empty())
                return Failure("leaving sync edit: " + broken, log);
        }
        // Compare mode is left as the user would, so that its session becomes one step.
        if (memo.TextDiffMode()) {
            d.Command(u"EndCompare");
            if (std::string broken = d.Check(); !broken.empty())
                return Failure("leaving compare mode: " + broken, log);
        }
        const std::u16string end = d.Text();
        TQXUndoList& list = *memo.GetInternalUndoList();
        const int endPos = list.Pos();
        // Undo of everything: from the keyboard as far as it goes (it may end in the middle
        // of the history only when a record refused to replay).
        for (int guard = 0; list.Pos() < list.Count() && guard <= list.Count(); ++guard) {
            d.Key('Z', ssCtrl);
            if (std::string broken = d.Check(); !broken.empty())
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
            if (std::string broken = d.Check(); !broken.empty())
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

} // namespace zelvo::fuzz
