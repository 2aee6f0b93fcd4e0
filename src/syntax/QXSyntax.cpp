/*
 * Turns a syntax definition, sections of key=value lines, into a style set and makes it the
 * editor's current one. LoadStyleFromFile halts the editor's background thread and falls back to
 * plain text when loading throws. Load handles one file: it drops the old set, loads embedded
 * languages first for html.syx and aspx.syx by calling itself, checks the text and gives its lines
 * to Reader, which routes entries by section. FHtmlMultiLoading marks those inner loads, so they
 * start no further languages. Without an editor only the loader's name lists and standard
 * extensions remain.
 */
#include "syntax/QXSyntax.h"

#include "editor/MemoOptions.h"
#include "editor/MemoSyntaxRole.h"
#include "editor/QXMemoEditScope.h"
#include "platform/FileIO.h"
#include "platform/StrToInt.h"
#include "platform/TextCodec.h"
#include "platform/Utf8.h"
#include "syntax/QXMemoStyles.h"
#include "syntax/RegEx16.h"
#include "textbuf/MemIni.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

namespace {

using Set = TQXCustomMemoStyles;

std::u16string Lower(std::u16string_view s)
{
    std::u16string out(s);
    for (char16_t& c : out)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + (u'a' - u'A'));
    return out;
}

// The result keeps its slash, so a name can be appended directly: "syntax/html.syx" gives
// "syntax/", and a name without a folder gives an empty text.
std::u16string FolderOf(std::u16string_view FileName)
{
    const size_t slash = FileName.find_last_of(u'/');
    return slash == std::u16string_view::npos ? std::u16string()
                                              : std::u16string(FileName.substr(0, slash + 1));
}

std::u16string LeafOf(std::u16string_view FileName)
{
    const size_t slash = FileName.find_last_of(u'/');
    return std::u16string(slash == std::u16string_view::npos ? FileName : FileName.substr(slash + 1));
}

// The items of a "|"-separated list: two adjacent separators give an empty item, a trailing
// separator adds nothing, and an empty value has none.
std::vector<std::u16string> SplitBars(std::u16string_view Value)
{
    // For "a||b|" the start moves from 0 to 2 to 3 to 5: the items are "a", "" and "b", and at 5,
    // the end, the loop stops without a fourth.
    std::vector<std::u16string> items;
    size_t from = 0;
    while (from < Value.size()) {
        const size_t bar = Value.find(u'|', from);
        if (bar == std::u16string_view::npos) {
            items.emplace_back(Value.substr(from));
            break;
        }
        items.emplace_back(Value.substr(from, bar - from));
        from = bar + 1;
    }
    return items;
}

// A text's lines as the definition files end them: CR LF, LF or CR; a break at the very end
// starts no further line.
std::vector<std::u16string_view> SplitLines(std::u16string_view Text)
{
    // The lines are views into Text, which has to outlive them. Empty lines are kept because
    // Reader ends sections at them and counts rows for its messages: "a", CR LF, CR LF, "b" gives
    // "a", "" and "b".
    std::vector<std::u16string_view> lines;
    size_t from = 0;
    for (size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] != u'\r' && Text[i] != u'\n')
            continue;
        lines.push_back(Text.substr(from, i - from));
        // CR LF is one break; without this step the LF would add an empty line, and that would end
        // a section right after its header.
        if (Text[i] == u'\r' && i + 1 < Text.size() && Text[i + 1] == u'\n')
            ++i;
        from = i + 1;
    }
    if (from < Text.size())
        lines.push_back(Text.substr(from));
    return lines;
}

// A name outside the table gives nltNone and no error, and the case of ASCII letters does not
// matter.
TNodeLevelType LevelOf(std::u16string_view Name)
{
    static const std::pair<std::u16string_view, TNodeLevelType> levels[] = {
        {u"nltfirst", nltFirst},
        {u"nltnestedonly", nltNestedOnly},
        {u"nltregion", nltRegion},
        {u"nltnestedregion", nltNestedRegion},
        {u"nltregionindent", nltRegionIndent},
        {u"nltnestedregionindent", nltNestedRegionIndent},
        {u"nltcommentregion", nltCommentRegion},
        {u"nltskip", nltSkip},
    };
    const std::u16string lower = Lower(Name);
    for (const auto& [name, level] : levels)
        if (lower == name)
            return level;
    return nltNone;
}

TCEListItemType ListItemOf(std::u16string_view Name)
{
    static const std::pair<std::u16string_view, TCEListItemType> kinds[] = {
        {u"cestruct", ceStruct},
        {u"ceenum", ceEnum},
        {u"ceclass", ceClass},
        {u"cens", ceNS},
        {u"cefunction", ceFunction},
        {u"cemethod", ceMethod},
        {u"ceconstructor", ceConstructor},
        {u"cedestructor", ceDestructor},
        {u"ceproperty", ceProperty},
        {u"cetag", ceTag},
        {u"cetagstyle", ceTagStyle},
        {u"cetagscript", ceTagScript},
        {u"cetaghead", ceTagHead},
        {u"cetagbody", ceTagBody},
        {u"ceunknown", ceUnknown},
        {u"celine", ceLine},
        {u"cedefine", ceDefine},
        {u"ceregion", ceRegion},
        {u"ceskip", ceSkip},
    };
    const std::u16string lower = Lower(Name);
    for (const auto& [name, kind] : kinds)
        if (lower == name)
            return kind;
    return ceNone;
}

// The code explorer's category of a fold rule's item kind; 0 when it has none.
char16_t HintCategoryOf(TCEListItemType Kind)
{
    // Several kinds share a category, and Load adds a hint line only for the first rule of each.
    // Kinds such as ceClass and ceNS fall to the default and get no line.
    switch (Kind) {
    case ceStruct:
        return u'0';
    case ceFunction:
    case ceMethod:
    case ceConstructor:
    case ceDestructor:
    case ceLocalMethod:
        return u'1';
    case ceProperty:
    case ceLine:
        return u'2';
    case ceEnum:
        return u'3';
    case ceUnknown:
    case ceDefine:
    case ceRegion:
        return u'4';
    default:
        return 0;
    }
}

// The [Options] keys that store their text, one char, or a switch that only "1" turns on.
struct TextKey {
    // Pairing a key with a member pointer lets OptionsEntry store the value without a branch for
    // each key. Keys match exactly, letter case included.
    std::u16string_view key;
    std::u16string Set::*field;
};
const TextKey kTextKeys[] = {
    {u"LineCommentA", &Set::FLineCommentA},
    {u"LineCommentB", &Set::FLineCommentB},
    // A marker of either list counts only at the row's start, after a blank or after one of
    // these characters: a shell's "#" begins a comment only where a word does.
    {u"LineCommentOnlyAfter", &Set::FLineCommentOnlyAfter},
    // A number begins only at the row's start, after a blank or after one of these characters.
    {u"NumberOnlyAfter", &Set::FNumberOnlyAfter},
    {u"CommentStartA", &Set::FCommentStartA},
    {u"CommentStartB", &Set::FCommentStartB},
    {u"CommentDocA", &Set::FCommentDocA},
    {u"CommentDocB", &Set::FCommentDocB},
    {u"HexIdentifier", &Set::FHexIdentifier},
    {u"Escape", &Set::FEscape},
    {u"Symbols", &Set::FSymbols},
    {u"Numbers", &Set::FNumericChars},
    {u"BlockEsc", &Set::FBlockEsc},
    {u"CommentEsc", &Set::FCommentEsc},
    {u"AutoCloseBraceStart", &Set::FAutoCloseBraceStart},
    {u"AutoCloseBraceEnd", &Set::FAutoCloseBraceEnd},
    {u"AutoCloseBlockStart", &Set::FAutoCloseBlockStart},
    {u"AutoCloseBlockEnd", &Set::FAutoCloseBlockEnd},
    {u"EndOpenBlockAt", &Set::FEndOpenBlockAt},
    {u"HereDocSymbol", &Set::FHereDocSymbol},
    {u"DigitSeparator", &Set::FDigitSeparator},
};
// Only the first character of the value is kept; an empty value leaves the field unchanged.
struct CharKey {
    std::u16string_view key;
    char16_t Set::*field;
};
const CharKey kCharKeys[] = {
    {u"Char", &Set::FCharSymbol},
    {u"String", &Set::FStringSymbol},
    {u"String2", &Set::FString2Symbol},
    {u"VerbatimStringStart", &Set::FVerbatimStringStart},
    {u"AutoCompleteCharA", &Set::FAutoCompleteCharA},
    {u"AutoCompleteCharB", &Set::FAutoCompleteCharB},
    {u"AutoCompleteCharC", &Set::FAutoCompleteCharC},
};
// A switch listed here also belongs in the reset list of BeforeOptions: an entry can turn it on
// but not off, so a value of "0" relies on that reset.
struct FlagKey {
    std::u16string_view key;
    bool Set::*field;
};
const FlagKey kFlagKeys[] = {
    {u"AllowNestedComments", &Set::FAllowNestedComments},
    // Strings end at the end of their line; with the two after it, a line that ends in the
    // Escape character carries the string on, and String2 strings run over rows regardless.
    {u"StringOnLine", &Set::FStringLine},
    {u"StringOnLineContinuation", &Set::FStringLineContinuation},
    {u"String2MultiLine", &Set::FString2MultiLine},
    {u"AllowEscapeOutsideString", &Set::FAllowEscapeOutsideString},
    // The Char quote's strings escape nothing, as a shell's single-quoted strings.
    {u"VerbatimCharStrings", &Set::FVerbatimCharStrings},
    {u"AddProjectClassesToCompletion", &Set::FAddProjectClassesToCompletion},
    {u"OnlyHighlightInBlock", &Set::FOnlyHighlightInBlock},
    {u"AllowHighlightBetweenTags", &Set::FAllowHighlightBetweenTags},
    // Our own key: slash-delimited pattern literals, which no other key can describe.
    {u"RegexLiterals", &Set::FRegexLiterals},
    // Off: a number ends where its characters end, the rest of the word after it ("10px").
    {u"WholeWordNumbers", &Set::FWholeWordNumbers},
    // Numbers are digits alone: the point, an exponent and "_" go on none.
    {u"IntegerNumbers", &Set::FIntegerNumbers},
};

// The [Block] switches: the block's field of each key.
struct BlockFlag {
    // These values go through Boolean, so unlike the [Options] switches they accept "true" and
    // numbers, and "false" or "0" turns a flag off.
    std::u16string_view key;
    bool TBlock::*field;
};
const BlockFlag kBlockFlags[] = {
    {u"OnLine", &TBlock::LineBlock},
    {u"AsString", &TBlock::ForceColor},
    {u"FirstOnLine", &TBlock::FirstOnLine},
    {u"HighlightKeywords", &TBlock::HighlightKeywords},
    {u"HighlightSymbols", &TBlock::HighlightSymbols},
    {u"HighlightBlocks", &TBlock::HighlightBlocks},
    {u"HighlightNumbers", &TBlock::HighlightNumbers},
    {u"HighlightStrings", &TBlock::HighlightStrings},
    {u"HighlightChars", &TBlock::HighlightChars},
};

// Leaves the flag of an embedded-language step and the editor's multi-language switch as
// they were, however the step ends.
class StepGuard {
public:
    // MultiSyntax is the switch's value from before Load turned it off; reading it from the editor
    // here would save the false that Load has just set.
    StepGuard(bool& Loading, zelvo::MemoSyntaxRole& Memo, bool MultiSyntax, std::function<void()> Also = {})
        : loading_(Loading), memo_(Memo), multi_(MultiSyntax), also_(std::move(Also))
    {
        loading_ = true;
    }
    // Runs on an exception as well, so a failed language cannot leave the flag raised and keep
    // later loads from their language step. The extra action is called from a destructor and
    // therefore must not throw.
    ~StepGuard()
    {
        loading_ = false;
        memo_.Options().FHtmlMultiSyntax = multi_;
        if (also_)
            also_();
    }
    StepGuard(const StepGuard&) = delete;
    StepGuard& operator=(const StepGuard&) = delete;

private:
    bool& loading_;
    zelvo::MemoSyntaxRole& memo_;
    bool multi_;
    std::function<void()> also_;
};

} // namespace

ESyntaxError::ESyntaxError(std::u16string_view FileName, int Line, const std::string& What)
    : std::runtime_error(zelvo::Utf16ToUtf8(FileName) + (Line > 0 ? ", line " + std::to_string(Line) : "") +
                         ": " + What),
      FFileName(FileName), FLine(Line)
{
}

// One pass over the lines of one definition file into one set.
class TQXSyntax::Reader {
public:
    // Keeps references and views only: the loader, the set, the file name and the lines have to
    // outlive the reader. Memo may be null; the entries of sections marked editorOnly are then not
    // stored.
    Reader(TQXSyntax& Loader, zelvo::MemoSyntaxRole* Memo, Set& Target, std::u16string_view FileName,
           const std::vector<std::u16string_view>& Lines)
        : loader_(Loader), memo_(Memo), set_(Target), file_(FileName), lines_(Lines)
    {
    }

    // Walks from header to header. A header has to match its line exactly, without blanks around
    // it, and lines outside a section, unknown headers among them, are stepped over.
    void Run()
    {
        const size_t n = lines_.size();
        size_t i = 0;
        while (i < n) {
            const std::u16string_view line = lines_[i];
            // This section has a single row and is read without an editor too. What follows the
            // "=" is kept, or an empty text if there is none, and the row counts as used even if
            // it looks like a header.
            if (line == u"[StandardExtensions]") {
                if (i + 1 >= n)
                    Fail(i, "\"[StandardExtensions]\" on the last line has no line of extensions after it");
                const std::u16string_view value = lines_[i + 1];
                const size_t eq = value.find(u'=');
                loader_.FStandardFileExtensions =
                    eq == std::u16string_view::npos ? u"" : value.substr(eq + 1);
                i += 2;
                continue;
            }
            using Section = void (Reader::*)(size_t, std::u16string_view, std::u16string_view);
            // Ties a section to its entry method and to the step that sets its defaults. The
            // [Options] methods use memo_ without a null test, so they depend on the editorOnly
            // mark.
            struct Header {
                std::u16string_view name;
                bool editorOnly;
                Section entry;
                void (Reader::*before)();
            };
            static const Header headers[] = {
                {u"[Options]", true, &Reader::OptionsEntry, &Reader::BeforeOptions},
                {u"[FoldOptions]", true, &Reader::FoldOptionsEntry, &Reader::BeforeFoldOptions},
                {u"[Region]", true, &Reader::RegionEntry, nullptr},
                {u"[Block]", false, &Reader::BlockEntry, nullptr},
                {u"[Fold]", true, &Reader::FoldEntry, nullptr},
                {u"[Tags]", false, &Reader::TagsEntry, &Reader::BeforeTags},
                {u"[Keywords]", false, &Reader::KeywordsEntry, nullptr},
            };
            const Header* header = nullptr;
            for (const Header& h : headers)
                if (line == h.name)
                    header = &h;
            if (!header) {
                ++i;
                continue;
            }
            if (header->editorOnly && !memo_) {
                i += 2; // the section's first line is passed over unread
                continue;
            }
            // Runs once per header, even with no entries under it, so a second [Options] starts
            // again from the defaults.
            if (header->before)
                (this->*header->before)();
            // Entries run to the first line of length zero; a header inside is an entry too.
            size_t row = i + 1;
            // With the header in row 10, an entry in row 12 gets the index 1.
            for (; row < n && !lines_[row].empty(); ++row) {
                // Kept up to date for Fail and Boolean, which report the row of the entry being
                // read.
                current_ = row;
                const std::u16string_view entry = lines_[row];
                const size_t eq = entry.find(u'=');
                // A line without "=" is no entry, but the groups count it in their numbers.
                if (eq != std::u16string_view::npos)
                    (this->*header->entry)(row - i - 1, entry.substr(0, eq), entry.substr(eq + 1));
            }
            i = row + 1;
        }
    }

private:
    [[noreturn]] void Fail(size_t Row, const std::string& What) const
    {
        throw ESyntaxError(file_, static_cast<int>(Row) + 1, What);
    }

    // A definition needs to state only what departs from these defaults, which also clear what an
    // earlier definition set in the editor.
    void BeforeOptions()
    {
        set_.FCharSymbol = set_.FStringSymbol = set_.FString2Symbol = set_.FVerbatimStringStart = 0;
        for (bool Set::*flag :
             {&Set::FCommentEndA_Line, &Set::FCommentEndB_Line, &Set::FAllowNestedComments,
              &Set::FAllowEscapeOutsideString, &Set::FKeywordCase, &Set::FTagCase, &Set::FStringLine,
              &Set::FStringLineContinuation, &Set::FString2MultiLine, &Set::FAutoCompleteTags,
              &Set::FAddProjectClassesToCompletion, &Set::FOnlyHighlightInBlock,
              &Set::FAllowHighlightBetweenTags, &Set::FRegexLiterals, &Set::FWholeWordNumbers,
              &Set::FIntegerNumbers, &Set::FVerbatimCharStrings})
            set_.*flag = false;
        set_.FOnlyLineCommentIfFirstChar = set_.FOnlyLineCommentIfFirstCharB = 0;
        set_.FAutoCompleteSort = 1;
        set_.FHereDocSymbol.clear();
        memo_->SetCaseSensitive(false);
        memo_->SetTagsCaseSensitive(false);
        memo_->SetUrlAware(false);
        memo_->Options().FXML = false;
    }

    // The three tables are searched first and a match returns, so a key listed there does not
    // reach the chain below. A key found nowhere is ignored without an error.
    void OptionsEntry(size_t, std::u16string_view Key, std::u16string_view Value)
    {
        for (const TextKey& k : kTextKeys)
            if (Key == k.key) {
                set_.*k.field = Value;
                return;
            }
        for (const CharKey& k : kCharKeys)
            if (Key == k.key) {
                if (!Value.empty())
                    set_.*k.field = Value[0];
                return;
            }
        for (const FlagKey& k : kFlagKeys)
            if (Key == k.key) {
                if (Value == u"1")
                    set_.*k.field = true;
                return;
            }
        if (Key == u"CommentEndA" || Key == u"CommentEndB") {
            const zelvo::CommentEnd end = zelvo::ParseCommentEnd(Value);
            const bool a = Key == u"CommentEndA";
            (a ? set_.FCommentEndA : set_.FCommentEndB) = end.End;
            if (end.Line)
                (a ? set_.FCommentEndA_Line : set_.FCommentEndB_Line) = true;
        } else if (Key == u"OnlyLineCommentIfFirstChar" || Key == u"OnlyLineCommentIfFirstCharA" ||
                   Key == u"OnlyLineCommentIfFirstCharB") {
            // The key without a letter and the one ending in "A" share a field. The value "2"
            // stores the number 2; anything but "1" or "2" leaves the field as it is.
            std::int32_t& field =
                Key.back() == u'B' ? set_.FOnlyLineCommentIfFirstCharB : set_.FOnlyLineCommentIfFirstChar;
            if (Value == u"1" || Value == u"2")
                field = Value[0] - u'0';
        } else if (Key == u"Case") {
            if (Value == u"1")
                set_.FKeywordCase = true;
            memo_->SetCaseSensitive(set_.FKeywordCase);
        } else if (Key == u"CaseTags") {
            if (Value == u"1")
                set_.FTagCase = true;
            memo_->SetTagsCaseSensitive(set_.FTagCase);
        } else if (Key == u"HighlightUrl") {
            if (Value == u"1")
                memo_->SetUrlAware(true);
        } else if (Key == u"AutoCompleteTags") {
            if (Value == u"1") {
                set_.FAutoCompleteTags = true;
                memo_->Options().FXML = true;
            }
        } else if (Key == u"AutoCompleteSort") {
            set_.FAutoCompleteSort = zelvo::AutoCompleteSortValue(Value);
        } else if (Key == u"HintCharStart") {
            if (!Value.empty())
                set_.FHintParameter.FStartchar = Value[0];
        } else if (Key == u"HintCharEnd") {
            if (!Value.empty())
                set_.FHintParameter.FEndchar = Value[0];
        } else if (Key == u"SymbolWordsA") {
            set_.FSymbolWordsA = zelvo::SymbolWordsValue(Value);
        } else if (Key == u"SymbolWordsB") {
            set_.FSymbolWordsB = zelvo::SymbolWordsValue(Value);
        } else if (Key == u"SymbolWordsC") {
            set_.FSymbolWordsC = zelvo::SymbolWordsValue(Value);
        }
    }

    void BeforeFoldOptions()
    {
        // The two folding switches start on, so their entries react to "0" alone, while Case
        // starts off and reacts to "1".
        set_.FNodeOpt_Case = false;
        set_.FNodeOpt_AllowedWordSymbols.clear();
        set_.FNodeOpt_AlwaysAllowNesting = false;
        set_.FNodeOpt_FoldLineComments = true;
        set_.FNodeOpt_FoldOnIndention = true;
    }

    void FoldOptionsEntry(size_t, std::u16string_view Key, std::u16string_view Value)
    {
        if (Key == u"AllowedWordSymbols")
            set_.FNodeOpt_AllowedWordSymbols = Value;
        else if (Key == u"Case") {
            if (Value == u"1")
                set_.FNodeOpt_Case = true;
        } else if (Key == u"DefaultBegin")
            set_.FNodeOpt_DefaultBegin = Value;
        else if (Key == u"DefaultEnd")
            set_.FNodeOpt_DefaultEnd = Value;
        else if (Key == u"FoldLineComments") {
            if (Value == u"0")
                set_.FNodeOpt_FoldLineComments = false;
        } else if (Key == u"FoldOnIndention") {
            if (Value == u"0")
                set_.FNodeOpt_FoldOnIndention = false;
        } else if (Key == u"List_ClassSeparator")
            set_.FList_Class_Separator = Value;
        else if (Key == u"List_Exclude") {
            set_.FFoldListExclude.Clear();
            set_.FNodeOpt_AutoIdExcludes.Clear();
            for (const std::u16string& item : SplitBars(Value)) {
                set_.FFoldListExclude.Add(item);
                set_.FNodeOpt_AutoIdExcludes.Add(item);
            }
        }
    }

    void RegionEntry(size_t, std::u16string_view Key, std::u16string_view Value)
    {
        // Each marker also goes into NodeIdList, which the fold rules fill too. Start and End may
        // hold several texts split at "|"; CommentStart is taken whole.
        if (Key == u"Start" || Key == u"End") {
            TElWideStringList& list = Key == u"Start" ? set_.FRgn_Start : set_.FRgn_End;
            for (const std::u16string& item : SplitBars(Value)) {
                list.Add(item);
                set_.NodeIdList.Add(item);
            }
        } else if (Key == u"CommentStart") {
            set_.FRgn_CommentStart = Value;
            set_.NodeIdList.Add(std::u16string(Value));
        }
    }

    // The key of a [Block] or [Fold] entry without its prefix; empty when it has no "_".
    static std::u16string_view Unprefixed(std::u16string_view Key)
    {
        // "B1_Start" gives "Start"; only the first "_" counts. The prefix itself is not checked,
        // so an entry belongs to the latest Name or Id above it, whatever its prefix says.
        const size_t underscore = Key.find(u'_');
        return underscore == std::u16string_view::npos ? std::u16string_view() : Key.substr(underscore + 1);
    }

    // Takes "true" and "false" in either letter case, then a number, where 0 is false and another
    // value, such as 2, true. Anything else stops the load with the current row.
    bool Boolean(std::u16string_view Value) const
    {
        const std::u16string lower = Lower(Value);
        if (lower == u"true")
            return true;
        if (lower == u"false")
            return false;
        if (const auto number = zelvo::StrToInt(Value))
            return *number != 0;
        Fail(current_, "'" + zelvo::Utf16ToUtf8(Value) + "' is not a valid boolean value");
    }

    void BlockEntry(size_t, std::u16string_view Key, std::u16string_view Value)
    {
        const std::u16string_view key = Unprefixed(Key);
        if (key.empty())
            return;
        // A Name opens a new block, and the keys after it fill that block through back(). A name
        // beginning with "#" also marks the set as one with patterns.
        if (key == u"Name") {
            loader_.Blocks.Add(std::u16string(Value));
            auto block = std::make_unique<TBlock>();
            block->Name = Value;
            if (!Value.empty() && Value[0] == u'#')
                set_.FHasRegExKeywords = true;
            set_.FBlocks.push_back(std::move(block));
            return;
        }
        // Unknown keys are sorted out before the check for an open block, so they are ignored even
        // ahead of the first Name, where a known key is an error.
        const bool known = key == u"Start" || key == u"End" || key == u"OnlyAfter" ||
                           std::any_of(std::begin(kBlockFlags), std::end(kBlockFlags),
                                       [key](const BlockFlag& f) { return key == f.key; });
        if (!known)
            return;
        if (set_.FBlocks.empty())
            Fail(current_, "the block key '" + zelvo::Utf16ToUtf8(Key) + "' comes before the first Name");
        TBlock& block = *set_.FBlocks.back();
        if (key == u"Start")
            block.Start = Value;
        else if (key == u"End")
            block.Stop = Value;
        else if (key == u"OnlyAfter")
            block.OnlyAfter = Value;
        else if (!Value.empty()) // an empty value is no error and changes nothing
            for (const BlockFlag& f : kBlockFlags)
                if (key == f.key)
                    block.*f.field = Boolean(Value);
    }

    // A [Fold] rule: Id, Begin, End, ListItem, Level and Name, and ListOnly ("1": the rule
    // names the function or class heads its id finds and folds nothing itself; default 0).
    // A list-only rule's id with "~" leads a declaration, only words before it, and the name
    // after it ("function area(", "export class Shape"); without "~" it begins the value given
    // to a name ("draw = function (", "twice = (x) =>"). Either way the rule's begin text must
    // open the body on the row or below, with no ";" before it.
    void FoldEntry(size_t, std::u16string_view Key, std::u16string_view Value)
    {
        const std::u16string_view key = Unprefixed(Key);
        if (key.empty())
            return;
        if (key == u"Id") {
            // The rule keeps the "~" in wId, but NodeIdList gets the id without it: "~function" is
            // listed there as "function".
            auto node = std::make_unique<TNodes>();
            node->wId = Value;
            set_.NodeIdList.Add(std::u16string(!Value.empty() && Value[0] == u'~' ? Value.substr(1) : Value));
            set_.FNodes.push_back(std::move(node));
            return;
        }
        if (key != u"Begin" && key != u"End" && key != u"Level" && key != u"ListItem" && key != u"Name" &&
            key != u"ListOnly")
            return;
        if (set_.FNodes.empty())
            Fail(current_, "the fold key '" + zelvo::Utf16ToUtf8(Key) + "' comes before the first Id");
        TNodes& node = *set_.FNodes.back();
        if (key == u"Begin") {
            node.wStart = Value;
            // The rule keeps its begin text as written, while NodeIdList gets each alternative
            // without "@": "@{|begin" adds "{" and "begin". The loop variable is a copy because
            // erase changes it.
            for (std::u16string item : SplitBars(Value)) {
                std::erase(item, u'@');
                set_.NodeIdList.Add(item);
            }
        } else if (key == u"End") {
            node.wEnd = Value;
            for (const std::u16string& item : SplitBars(Value))
                set_.NodeIdList.Add(item);
        } else if (key == u"Level")
            node.level = LevelOf(Value);
        else if (key == u"ListItem")
            node.list_Item = ListItemOf(Value);
        else if (key == u"ListOnly")
            node.listOnly = Boolean(Value);
        else
            node.Name = Value;
    }

    void BeforeTags()
    {
        if (memo_) {
            memo_->SetIsHtml(true);
            memo_->SetCompletionShowImages(true);
        }
    }

    // An entry makes one group, and its key is the group's whole name, with no prefix cut off. The
    // first row under the header gives the Info "Tags0".
    void TagsEntry(size_t Index, std::u16string_view Key, std::u16string_view Value)
    {
        auto group = std::make_unique<TKeyWord>();
        group->Name = Key;
        group->Info = u"Tags" + zelvo::Utf8ToUtf16(std::to_string(Index));
        group->KeyWords.SetSorted(true);
        for (const std::u16string& item : SplitBars(Value))
            group->KeyWords.Add(item);
        loader_.Tags.Add(std::u16string(Key));
        set_.FTags.push_back(std::move(group));
    }

    void KeywordsEntry(size_t Index, std::u16string_view Key, std::u16string_view Value)
    {
        auto group = std::make_unique<TKeyWord>();
        group->Name = Key;
        group->Info = u"Keywords" + zelvo::Utf8ToUtf16(std::to_string(Index));
        // A name that begins with "#" makes the whole value one pattern. It is not split at "|",
        // which in a pattern separates alternatives.
        if (!Key.empty() && Key[0] == u'#') {
            // The tokenizer would only find out at paint time, once per row and silently.
            zelvo::RegEx16 regex(Value, {});
            if (!regex.Valid())
                Fail(current_, "the pattern of '" + zelvo::Utf16ToUtf8(Key) +
                                   "' does not compile: " + zelvo::Utf16ToUtf8(regex.Error()));
            group->RegEx = true;
            group->sRegEx = Value;
            set_.FHasRegExKeywords = true;
        } else {
            // The comparison is set before sorting is turned on and before the first word goes in.
            // Load calls ApplyKeywordCase after the whole file is read, since the Case option may
            // stand below the keywords.
            group->KeyWords.FCaseSensitive = true;
            group->KeyWords.SetSorted(true);
            for (const std::u16string& item : SplitBars(Value))
                group->KeyWords.Add(item);
        }
        loader_.KeyWords.Add(std::u16string(Key));
        set_.FKeyWords.push_back(std::move(group));
    }

    TQXSyntax& loader_;
    zelvo::MemoSyntaxRole* memo_;
    Set& set_;
    std::u16string_view file_;
    const std::vector<std::u16string_view>& lines_;
    size_t current_ = 0; // the 0-based row of the entry being read
};

TQXSyntax::TQXSyntax() = default;
TQXSyntax::~TQXSyntax() = default;

void TQXSyntax::Clear()
{
    KeyWords.Clear();
    Tags.Clear();
    Blocks.Clear();
}

void TQXSyntax::LoadStyleFromFile(zelvo::MemoSyntaxRole* Memo, std::u16string_view FileName,
                                  std::u16string_view SyntaxName, int /*ASPLang*/, std::u16string_view sASP)
{
    // Without an editor there is nothing to halt or reset. While embedded languages load, the
    // outer call already does both, and a reset here would throw away the sets it has gathered.
    if (!Memo || FHtmlMultiLoading) {
        Load(Memo, FileName, SyntaxName, sASP);
        return;
    }
    // The editor's sets and switches change one after another: its background thread stays
    // halted from the first to the last, so that no scan sees half a definition.
    const zelvo::HaltThreadScope halt(*Memo);
    try {
        Load(Memo, FileName, SyntaxName, sASP);
    } catch (...) {
        // Embedded languages already in their slots would colour the scripts of a document
        // whose own definition failed: the editor goes back to plain text as a whole.
        Memo->FreeSyntaxStyles();
        // The halt is declared outside the try block, so this reset also happens with the thread
        // stopped; the error then goes on to the caller.
        Memo->SetIsHtml(false);
        Memo->Options().FXML = false;
        Memo->SetCaseSensitive(false);
        Memo->SetTagsCaseSensitive(false);
        throw;
    }
}

void TQXSyntax::Load(zelvo::MemoSyntaxRole* Memo, std::u16string_view FileName,
                     std::u16string_view SyntaxName, std::u16string_view sASP)
{
    auto set = std::make_unique<TQXCustomMemoStyles>(FileName);
    // The set passes this on when it opens its reference data for completion entries and hints.
    set->OnLoadError = OnLoadError;
    const bool exists = zelvo::FileExists(FileName);
    if (Memo) {
        // The old set goes first, and both pointers to it are cleared before the new file is read,
        // so an error further down leaves neither pointing at a freed set.
        if (Memo->SyntaxStyles())
            Memo->FreeStyles(Memo->SyntaxStyles());
        Memo->SetSyntaxStyles(nullptr);
        Memo->SetSyntaxStylesThread(nullptr);
        // With an editor a missing file is no error: the editor simply has no current set. Without
        // one the load goes on, and the failed read throws.
        if (!exists)
            return;
        // The earlier value travels to the language step, whose StepGuard puts it back; for other
        // files the switch stays off.
        const bool multi = Memo->Options().FHtmlMultiSyntax;
        Memo->Options().FHtmlMultiSyntax = false;
        const std::u16string leaf = Lower(LeafOf(FileName));
        // The embedded languages come before the page's own entries because each inner Load clears
        // the loader's lists and changes the editor's case settings. The page's definition then
        // has the last word on both.
        if (!FHtmlMultiLoading && leaf == u"html.syx")
            LoadHtmlLanguages(*Memo, *set, FileName, sASP, multi);
        else if (!FHtmlMultiLoading && leaf == u"aspx.syx")
            LoadAspxLanguages(*Memo, FileName, multi);
    }

    FStandardFileExtensions.clear();
    Clear();
    set->NodeIdList.Clear();
    set->FCharSymbol = set->FStringSymbol = 0;
    set->FSymbols.clear();
    set->FNumericChars.clear();
    set->FNumbersAsSymbols = set->FStringLine = set->FStringLineContinuation = set->FString2MultiLine =
        set->FAutoCompleteTags = set->FAddProjectClassesToCompletion = false;
    // BeforeOptions does this too, but a definition without [Options] does not get there.
    if (Memo) {
        Memo->SetCaseSensitive(false);
        Memo->SetTagsCaseSensitive(false);
    }

    std::error_code ec;
    // This form reports an error in ec and does not throw for it; if the size is unknown the read
    // below decides. The limit is tested first so that a huge file is not pulled into memory.
    const auto size = std::filesystem::file_size(zelvo::FileNameToNative(FileName), ec);
    if (!ec && size > kMaxFileBytes)
        throw ESyntaxError(FileName, 0,
                           "the file is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB");
    std::string error;
    const std::optional<std::string> bytes = zelvo::ReadFileBytes(FileName, &error);
    if (!bytes)
        throw ESyntaxError(FileName, 0, error.empty() ? "the file cannot be read" : error);
    // The text has to stay alive until Run is done, since the lines are views into it.
    const std::u16string text = zelvo::DecodeText(*bytes, zelvo::TextEncoding::Ansi).text;
    const std::vector<std::u16string_view> lines = SplitLines(text);
    // The lines are all tested before the reader sees the first, so a bad one further down does
    // not leave the loader's name lists half filled.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].size() > kMaxLineLength)
            throw ESyntaxError(FileName, static_cast<int>(i) + 1,
                               "the line is longer than " + std::to_string(kMaxLineLength) + " characters");
        if (lines[i].find(u'\0') != std::u16string_view::npos)
            throw ESyntaxError(FileName, static_cast<int>(i) + 1,
                               "the line holds a NUL character: this is no text file");
    }
    Reader(*this, Memo, *set, FileName, lines).Run();
    // Without an editor the load serves the loader's lists alone; the set is released here with
    // its pointer.
    if (!Memo)
        return;

    // These two steps need the complete file: Numbers and Symbols can stand in either order, and
    // [Keywords] can come before [Options].
    set->FNumbersAsSymbols = zelvo::NumbersAsSymbols(set->FNumericChars, set->FSymbols);
    set->ApplyKeywordCase();
    for (const auto& node : set->FNodes) {
        const char16_t category = HintCategoryOf(node->list_Item);
        // The hint list gets one "category=name" line per category, from the first rule that has
        // it: a ceMethod rule named "Methods" adds "1=Methods", and a later ceFunction rule, also
        // "1", adds nothing.
        const std::u16string name(1, category);
        if (category && set->FCodeExplorerHintList.IndexOfName(name) < 0)
            set->FCodeExplorerHintList.Add(name + u"=" + node->Name);
    }
    set->FFileName = FileName;
    set->FSyntaxName = SyntaxName;
    // Ownership passes on here and the local pointer is empty afterwards; the raw pointer that
    // comes back serves both the editor and its thread.
    TQXCustomMemoStyles* owned = Memo->AdoptStyles(std::move(set));
    Memo->SetSyntaxStyles(owned);
    Memo->SetSyntaxStylesThread(owned);
    if (Memo->Options().FHtml)
        Memo->SetHtmlStyle(scHtml, owned);
}

void TQXSyntax::LoadHtmlLanguages(zelvo::MemoSyntaxRole& Memo, TQXCustomMemoStyles& Set,
                                  std::u16string_view FileName, std::u16string_view sASP, bool MultiSyntax)
{
    const std::u16string folder = FolderOf(FileName);
    const std::u16string userFolder = folder + u"User defined/";
    TIniFileW list(folder + u"HtmlMulti.ini");
    // The extra action marks the page's own set as scHtml when the step ends, by an error too.
    StepGuard guard(FHtmlMultiLoading, Memo, MultiSyntax, [&Set] { Set.ScriptType = scHtml; });
    // The position fixes the key in HtmlMulti.ini: scASP is read from "1", scPHP from "2" and
    // scHyperscript from "8". Reordering the array would put languages into the wrong slots.
    static constexpr std::array<TScriptType, 8> kSlots = {scASP, scPHP, scJS,  scVB,
                                                          scCSS, scCF,  scSVG, scHyperscript};
    for (size_t i = 0; i < kSlots.size(); ++i) {
        const std::u16string key = zelvo::Utf8ToUtf16(std::to_string(i + 1));
        // A given sASP replaces key "1" only; the other slots come from the list.
        const std::u16string name =
            i == 0 && !sASP.empty() ? std::u16string(sASP) : list.ReadString(u"Highlighters", key, u"");
        if (name.empty() || !zelvo::FileExists(folder + name))
            continue;
        // A user's copy counts only beside a definition the program itself ships.
        const std::u16string path = zelvo::FileExists(userFolder + name) ? userFolder + name : folder + name;
        Load(&Memo, path, name, {});
        TQXCustomMemoStyles* loaded = Memo.SyntaxStyles();
        if (loaded) {
            Memo.SetHtmlStyle(kSlots[i], loaded);
            loaded->ScriptType = kSlots[i];
        }
        if (kSlots[i] == scASP)
            Memo.SetASPLanguage(name);
        // The slot refers to the set now. Left as the current one, it would be freed by the next
        // Load, which begins by freeing the current set.
        Memo.SetSyntaxStyles(nullptr);
    }
}

void TQXSyntax::LoadAspxLanguages(zelvo::MemoSyntaxRole& Memo, std::u16string_view FileName, bool MultiSyntax)
{
    const std::u16string folder = FolderOf(FileName);
    TIniFileW list(folder + u"ASPXMulti.ini");
    StepGuard guard(FHtmlMultiLoading, Memo, MultiSyntax);
    // Loads the definition a key names into the given slots; false when it names none.
    auto loadInto = [&](std::u16string_view Key, std::initializer_list<TScriptType> Slots) {
        const std::u16string name = list.ReadString(u"Highlighters", Key, u"");
        if (name.empty() || !zelvo::FileExists(folder + name))
            return false;
        Load(&Memo, folder + name, name, {});
        // The slots share one set: the file is loaded once and the same pointer goes into each.
        for (TScriptType slot : Slots)
            Memo.SetHtmlStyle(slot, Memo.SyntaxStyles());
        // As in LoadHtmlLanguages, this keeps the next Load from freeing the set just stored.
        Memo.SetSyntaxStyles(nullptr);
        return true;
    };
    // Without a first code language the step ends, and the other two keys are not read. Otherwise
    // scASP and scJS share its set, and a missing "CodeLang2" or "1" just leaves its slot alone.
    if (!loadInto(u"CodeLang1", {scASP, scJS}))
        return;
    loadInto(u"CodeLang2", {scVB});
    loadInto(u"1", {scCSS});
}
