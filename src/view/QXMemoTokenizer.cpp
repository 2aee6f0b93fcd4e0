// The paint tokenizer: one run of a row's visual text cut into styled segments, each handed
// to the segment output as soon as it is found (no list per row). It advances the same lexer
// state the row state machine computes and follows its recognition rules, so a row paints
// as the stored states say it reads. In HTML documents it paints tags, the text between them
// and the embedded sections, each section with its own language's set. Blocks and heredocs
// open and close where the row scan's block scanner says (syntax/BlockScan.h).
#include "editor/QXMemo.h"

#include "syntax/BlockScan.h"
#include "syntax/HtmlSections.h"
#include "syntax/HtmlTagComments.h"
#include "syntax/LineStrings.h"
#include "syntax/NumberText.h"
#include "syntax/QXMemoStyles.h"
#include "syntax/SyntaxNames.h"
#include "syntax/RegEx16.h"
#include "syntax/RegexLiterals.h"
#include "syntax/ScanProgress.h"
#include "syntax/ScanText.h"
#include "syntax/StringSections.h"
#include "textbuf/LexerState.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/ShownSpaces.h"
#include "view/LineDrawState.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace {

using Bit = TStyleProperties::Bit;

// Segments longer than this are cut, to bound the cost of one text-output call.
constexpr int kMaxSegment = 1024;
// How far back from a segment's cut the cut may move to a break character.
constexpr int kBreakWindow = 20;
// An open heredoc in Block.Id.
constexpr int kHereDocId = -2;
// Index of a plain symbol, and the first index of the symbol-word lists.
constexpr int kSymbolIndex = 2;
constexpr int kSymbolWordsIndex = 10;
// Words longer than this are never keywords.
constexpr int kMaxKeywordLength = 50;

// The style index a string of Kind paints with: the Char colour for the Char quote, the string
// colour for both string quotes. The row scan's states carry the kind itself there.
std::int8_t StringIndex(int Kind)
{
    return static_cast<std::int8_t>(Kind == 0 ? 0 : 1);
}

bool IsPaintBlank(char16_t c)
{
    return zelvo::scan::IsShownBlank(c);
}

bool IsBracket(char16_t c)
{
    return std::u16string_view(u"()[]{}").find(c) != std::u16string_view::npos;
}

bool Contains(std::u16string_view set, char16_t c)
{
    return set.find(c) != std::u16string_view::npos;
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool IsAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

char16_t AsciiUpper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}

// Characters outside the ANSI range make a segment a candidate for the complex-script path.
bool HasNonAnsi(std::u16string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return c > 0xFF; });
}

// A run without syntax becomes as few segments as the two output paths allow: words holding
// characters beyond the ANSI range get segments of their own (they may need shaping);
// everything else stays together, so a Latin row is one tabbed-text call.
template <class Emit> void CutPlainRun(std::u16string_view run, Emit&& emit)
{
    const int n = static_cast<int>(run.size());
    if (!HasNonAnsi(run)) { // the common case: one segment, one scan
        if (n > 0)
            emit(0, n);
        return;
    }
    auto blank = [&](int i) {
        const char16_t c = run[static_cast<std::size_t>(i)];
        return c == u'\t' || c == u' ' || c == kMiddleDot || c == kNoBreakSpace;
    };
    int start = 0;
    int i = 0;
    while (i < n) {
        if (blank(i)) {
            ++i;
            continue;
        }
        int end = i;
        while (end < n && !blank(end))
            ++end;
        if (HasNonAnsi(run.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(end - i)))) {
            if (i > start)
                emit(start, i - start);
            emit(i, end - i);
            start = end;
        }
        i = end;
    }
    if (n > start)
        emit(start, n - start);
}

// One run's walk. Positions are 1-based in the run, as the lexer states count them.
class PaintTokenizer {
public:
    struct Context {
        TQXCustomMemo* memo = nullptr;
        zelvo::LineDrawState* S = nullptr;
        const TQXCustomMemoStyles* set = nullptr;  // the set in effect at the run's start
        const TQXCustomMemoStyles* main = nullptr; // the editor's main set
        zelvo::html::SectionRules rules;
        std::function<void(const TQXCustomMemoStyles&)> refresh; // the tokenizer's character sets
        std::function<void()> flushSymbols;                      // draws the symbols still waiting
        bool html = false, isDefault = false, syntaxInStrings = false;
        bool scriptString = false; // the run begins in a script string, turned into the open string
        bool stopAtEdge = false;   // the screen and the printer paint only what is visible
        const std::u16string* numberStart = nullptr; // FtmpNoStart, FtmpNo, FtmpNoHex, FTempdelimiters
        const std::u16string* numberChars = nullptr;
        const std::u16string* hexPrefix = nullptr;
        const std::u16string* symbols = nullptr;
        zelvo::RegExGroups* regex = nullptr; // null when the set has no pattern groups
        std::function<void(const std::u16string&)> report;
        zelvo::blocks::BlockPatterns* patterns = nullptr; // the painter's block patterns
    };

    PaintTokenizer(const Context& c, std::u16string_view run)
        : c_(c), set_(c.set), S_(*c.S), s_(run), len_(static_cast<int>(run.size())),
          scriptString_(c.scriptString)
    {
        FindDocGroup();
        // Where this run stands in the row: the column rules of line comments count from
        // the row's start, and a run may follow a tab.
        rowOffset_ = S_.Column + static_cast<int>(c_.memo->ViewState().FSymbolBuffer.size());
        FindRow();
    }

    // The run's end: what the state says after it is what the row scan says after the same
    // text, a script string carried as one.
    int Run()
    {
        RegexFromEarlierRun();
        const int end = Walk();
        if (scriptString_)
            zelvo::html::StringAsScriptString(P());
        return end;
    }

private:
    int Walk()
    {
        zelvo::scan::ProgressGuard progress("paint tokenizer");
        while (pos_ <= len_) {
            if (c_.stopAtEdge && S_.TextRect.Left >= S_.TextRect.Right)
                break;
            if (progress.Stuck(pos_)) {
                // What it could not read paints as plain text.
                const int resume = std::min(progress.Resume(), len_ + 1);
                Emit(pos_, resume - pos_);
                pos_ = resume;
                continue;
            }
            if (Blanks())
                continue;
            if (c_.html && Get(Bit::InTag) && !Get(Bit::InScript) && !StringOpen() && !InComment() &&
                TagContent())
                continue;
            if (EscapeOutsideString())
                continue;
            const int comment = Comments();
            if (comment == 1)
                continue;
            if (comment == 2)
                break;
            if (!InComment() && LineComment())
                break;
            if (c_.html && !InComment() && !BlockHoldsTags() && (Html() || BetweenTags()))
                continue;
            if (!c_.html && !InComment() && ServerMarks())
                continue;
            if (!InComment()) {
                const int block = HereDoc() ? 3 : Blocks();
                if (block == 1)
                    continue;
                if (block == 3)
                    break;
            }
            if (!InComment()) {
                if (EscapeOutsideString() || RegexLiteral())
                    continue;
                const int string = Strings();
                if (string == 1)
                    continue;
                if (string == 3)
                    return pos_;
            }
            int w = 0;
            if (c_.isDefault || set_->FAllowHighlightBetweenTags || !c_.html || Get(Bit::InScript)) {
                if (Blanks() || Symbols())
                    continue;
                w = WordLength();
                if (w > 0 && Keywords(w))
                    continue;
                if (Blanks() || Numbers())
                    continue;
            }
            DefaultSegment(w);
        }
        TBlockStyle& k = S_.State->Block;
        zelvo::blocks::CopySwitches(*set_, k.Id, k.HighlightKeywords, k.HighlightSymbols, k.HighlightBlocks,
                                    k.HighlightNumbers, k.HighlightStrings, k.HighlightChars);
        return pos_;
    }

    TStyleProperties& P() { return S_.State->Properties; }
    bool Get(int bit) { return P().GetValue(bit); }
    void Set(int bit, bool value) { P().SetValue(bit, value); }
    bool InComment() { return Get(Bit::InComment); }
    // Words and markers compare as the set in effect says: each embedded language has its own.
    bool CaseSensitive() const { return set_->FKeywordCase; }
    bool StringOpen() { return P().BracketId >= 0; }
    char16_t At(int p) const { return s_[static_cast<std::size_t>(p - 1)]; }
    bool MatchText(int p, std::u16string_view what) const
    {
        return zelvo::scan::MatchAt(s_, p, what, CaseSensitive());
    }
    void Emit(int start, int length)
    {
        if (length > 0)
            c_.memo->AddSegment(S_, s_, start, length);
    }
    // Emits from pos_ to the run's end and leaves pos_ past it.
    void EmitRest()
    {
        Emit(pos_, len_ - pos_ + 1);
        pos_ = len_ + 1;
    }
    char16_t EscapeChar() const { return set_->FEscape.empty() ? char16_t{0} : set_->FEscape[0]; }
    // The quote of a kind: 0 the Char quote, 1 String, 2 String2; none for a digit.
    char16_t Quote(int kind) const
    {
        const char16_t q = kind == 0   ? set_->FCharSymbol
                           : kind == 1 ? set_->FStringSymbol
                                       : set_->FString2Symbol;
        return IsDigit(q) ? char16_t{0} : q;
    }
    const TBlock* OpenBlock() const
    {
        const int id = S_.State->Block.Id;
        return id > 0 && id <= static_cast<int>(set_->FBlocks.size())
                   ? set_->FBlocks[static_cast<std::size_t>(id - 1)].get()
                   : nullptr;
    }
    bool InHereDoc() const { return S_.State->Block.Id == kHereDocId; }

    bool Blanks()
    {
        return EmitWhile([](char16_t c) { return IsPaintBlank(c); });
    }
    // The characters from pos_ that Pred holds for as one segment; false when there are none.
    template <class Pred> bool EmitWhile(Pred&& pred)
    {
        int p = pos_;
        while (p <= len_ && pred(At(p)))
            ++p;
        if (p == pos_)
            return false;
        Emit(pos_, p - pos_);
        pos_ = p;
        return true;
    }

    // An escape and the character it escapes, outside strings, as one segment.
    bool EscapeOutsideString()
    {
        const char16_t esc = EscapeChar();
        if (esc == 0 || !set_->FAllowEscapeOutsideString || StringOpen() || InComment() ||
            Get(Bit::InLineComment) || ForcedBlockOpen() || pos_ >= len_ || At(pos_) != esc)
            return false;
        const char16_t next = At(pos_ + 1);
        if (next != esc && (set_->FCharSymbol == 0 || next != set_->FCharSymbol) &&
            (set_->FStringSymbol == 0 || next != set_->FStringSymbol) && next != u'/')
            return false;
        Emit(pos_, 2);
        pos_ += 2;
        return true;
    }

    // --- comments: 0 not handled, 1 handled and pos_ moved, 2 the rest of the run is settled
    int Comments()
    {
        if (StringOpen() || P().ScriptStringId >= 0 || Get(Bit::InLineComment) ||
            (c_.html && Get(Bit::InTag) && !zelvo::html::CommentInTagAt(*set_, s_, pos_, InComment())) ||
            ForcedBlockOpen())
            return 0;
        // Both pairs must be whole: an A pair, and a B pair either whole or absent.
        if (set_->FCommentStartA.empty() || set_->FCommentEndA.empty() || len_ <= 0 ||
            set_->FCommentStartB.empty() != set_->FCommentEndB.empty())
            return 0;
        if (!InComment()) {
            if (MatchText(pos_, set_->FCommentStartA)) {
                Set(Bit::DocComment, false);
                if (docGroup_) {
                    const std::u16string& doc =
                        !set_->FCommentDocA.empty() ? set_->FCommentDocA : set_->FCommentDocB;
                    if (MatchText(pos_, doc)) {
                        const int end = pos_ + static_cast<int>(doc.size()) - 1;
                        if (end == len_ || (end < len_ && pos_ + 3 <= len_ && At(pos_ + 3) == u' '))
                            Set(Bit::DocComment, true);
                    }
                }
                Open(1, set_->FCommentStartA);
                return set_->FAllowNestedComments ? NestedComment(true) : 1;
            }
            if (MatchText(pos_, set_->FCommentStartB)) {
                Set(Bit::DocComment, false);
                Open(2, set_->FCommentStartB);
                return 1;
            }
            return 0;
        }
        const int style = P().CommentStyle;
        if (style != 1 && style != 2)
            return 0;
        if (style == 1 && set_->FAllowNestedComments)
            return NestedComment(false);
        const std::u16string& endMark = style == 1 ? set_->FCommentEndA : set_->FCommentEndB;
        const int e = zelvo::scan::Find(s_, endMark, pos_, CaseSensitive());
        if (const int close = SectionCloseAt(); close > 0 && (e < pos_ || close < e)) {
            EndCommentAtSectionClose(close);
            return 1;
        }
        if (e < pos_) {
            CommentText(pos_, len_);
            pos_ = len_ + 1;
            return 2;
        }
        CommentText(pos_, e - 1);
        pos_ = e;
        const bool toLineEnd = style == 1 ? set_->FCommentEndA_Line : set_->FCommentEndB_Line;
        if (toLineEnd) {
            // The marker and the rest of the run paint as the comment's end.
            EmitRest();
            Close();
            Set(Bit::InLineComment, true);
            return 2;
        }
        Emit(pos_, static_cast<int>(endMark.size()));
        pos_ += static_cast<int>(endMark.size());
        Close();
        return 1;
    }

    void Open(int style, const std::u16string& marker)
    {
        Set(Bit::InComment, true);
        P().CommentStyle = static_cast<std::int8_t>(style);
        Emit(pos_, static_cast<int>(marker.size()));
        pos_ += static_cast<int>(marker.size());
    }

    void Close()
    {
        Set(Bit::InComment, false);
        Set(Bit::DocComment, false);
        P().CommentStyle = 0;
    }

    // The "<" of the closing tag of the script or style element the run stands in, at or
    // after pos_; 0 when none.
    int SectionCloseAt()
    {
        return c_.html ? zelvo::html::SectionCloseTagAt(s_, pos_, Get(Bit::InScript), P(), c_.rules) : 0;
    }
    // A comment of the section's language ends at the section's closing tag, as an HTML parser
    // reads it: the tag's recognizer paints the tag next.
    void EndCommentAtSectionClose(int close)
    {
        CommentText(pos_, close - 1);
        pos_ = close;
        Close();
    }

    // A comments that nest: each opening deepens, each end lifts; the comment closes at depth 0.
    int NestedComment(bool counting)
    {
        std::int8_t& depth = P().NestedCommentIndex;
        if (counting)
            ++depth;
        const std::u16string& open = set_->FCommentStartA;
        const std::u16string& close = set_->FCommentEndA;
        const int sectionClose = SectionCloseAt();
        while (pos_ <= len_) {
            const int e = zelvo::scan::Find(s_, close, pos_, CaseSensitive());
            const int s = zelvo::scan::Find(s_, open, pos_, CaseSensitive());
            const int next = s > 0 && (e == 0 || s < e) ? s : e;
            if (sectionClose > 0 && (next == 0 || sectionClose < next)) {
                depth = 0;
                EndCommentAtSectionClose(sectionClose);
                return 1;
            }
            if (s > 0 && (e == 0 || s < e)) {
                CommentText(pos_, s - 1);
                pos_ = s;
                Emit(pos_, static_cast<int>(open.size()));
                pos_ += static_cast<int>(open.size());
                ++depth;
            } else if (e > 0) {
                CommentText(pos_, e - 1);
                pos_ = e;
                Emit(pos_, static_cast<int>(close.size()));
                pos_ += static_cast<int>(close.size());
                if (--depth <= 0) {
                    depth = 0;
                    Close();
                    return 1;
                }
            } else {
                break;
            }
        }
        if (pos_ <= len_) {
            CommentText(pos_, len_);
            pos_ = len_ + 1;
        }
        return 2;
    }

    // Comment text from..to; in a documentation comment its tags paint as keywords.
    void CommentText(int from, int to)
    {
        if (to < from)
            return;
        if (!Get(Bit::DocComment) || !docGroup_) {
            Emit(from, to - from + 1);
            return;
        }
        const std::u16string_view part =
            s_.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1));
        auto at = part.find(u'@');
        if (at == std::u16string_view::npos)
            at = part.find(u'\\');
        if (at == std::u16string_view::npos) {
            Emit(from, to - from + 1);
            return;
        }
        int p = from + static_cast<int>(at);
        Emit(from, p - from);
        p = DocTag(p, to);
        Emit(p, to - p + 1);
    }

    // The tag word at p (up to a space or "["), its braced type and its parameter word; returns
    // where the comment text goes on.
    int DocTag(int p, int to)
    {
        int end = p;
        while (end <= to && At(end) != u' ' && At(end) != u'[')
            ++end;
        const std::u16string word(
            s_.substr(static_cast<std::size_t>(p - 1), static_cast<std::size_t>(end - p)));
        THashedStringList& list = docGroup_->KeyWords;
        const int named = list.IndexOfName(word);
        const bool listed = named >= 0 || list.IndexOf(word) >= 0;
        const bool onlyListed = docGroup_->Name.size() > 1 && docGroup_->Name[1] == u'!';
        if (word.empty() || (!listed && onlyListed))
            return p;
        EmitKeyword(p, end - p, 4);
        p = end;
        std::u16string_view value;
        if (named >= 0) {
            value = list.View(named);
            const std::size_t eq = value.find(list.NameValueSeparator);
            value = eq == std::u16string_view::npos ? std::u16string_view() : value.substr(eq + 1);
        }
        auto enclosed = [&](char16_t open, char16_t close) {
            int q = p;
            while (q <= to && At(q) == u' ')
                ++q;
            if (q > to || At(q) != open)
                return;
            int r = q;
            while (r <= to && At(r) != close)
                ++r;
            if (r > to)
                return;
            Emit(p, q - p);
            EmitKeyword(q, r - q + 1, 3);
            p = r + 1;
        };
        if (value.find(u"{}") != std::u16string_view::npos)
            enclosed(u'{', u'}');
        else if (value.find(u"[]") != std::u16string_view::npos)
            enclosed(u'[', u']');
        if (value.find(u'*') != std::u16string_view::npos || value.find(u'$') != std::u16string_view::npos ||
            value.find(u"param") != std::u16string_view::npos) {
            int q = p;
            while (q <= to && At(q) == u' ')
                ++q;
            int r = q;
            while (r <= to && At(r) != u' ')
                ++r;
            if (r > q) {
                Emit(p, q - p);
                EmitKeyword(q, r - q, 2);
                p = r;
            }
        }
        return p;
    }

    void EmitKeyword(int start, int length, int index)
    {
        Set(Bit::KeywordSegment, true);
        P().Index = static_cast<std::int8_t>(index);
        Emit(start, length);
        Set(Bit::KeywordSegment, false);
    }

    // --- line comments: true when the rest of the run is a comment
    bool LineComment()
    {
        if (ForcedBlockOpen() || InHereDoc() || P().ScriptStringId >= 0)
            return false;
        const bool inScript = Get(Bit::InScript);
        if (c_.html && !inScript && !c_.isDefault)
            return false;
        const int style = P().CommentStyle;
        if ((style > 0 && !inScript) || (style == 2 && inScript)) {
            // A comment style without a comment: what is left of the row is the comment's.
            Set(Bit::InComment, true);
            EmitRest();
            Set(Bit::InComment, false);
            S_.LineCommentRest = true;
            return true;
        }
        if (set_->FLineCommentA.empty() && set_->FLineCommentB.empty())
            return false;
        return LineCommentFrom(set_->FLineCommentA, set_->FOnlyLineCommentIfFirstChar) ||
               LineCommentFrom(set_->FLineCommentB, set_->FOnlyLineCommentIfFirstCharB);
    }

    bool LineCommentFrom(std::u16string_view list, int firstColumnRule)
    {
        std::size_t from = 0;
        while (from <= list.size()) {
            std::size_t bar = list.find(u'|', from);
            if (bar == std::u16string_view::npos)
                bar = list.size();
            const std::u16string_view marker = list.substr(from, bar - from);
            from = bar + 1;
            if (marker.empty() || !MatchText(pos_, marker) || !Counts(firstColumnRule))
                continue;
            Set(Bit::InComment, true);
            Set(Bit::InLineComment, true);
            if ((c_.html || c_.isDefault) && Get(Bit::InScript)) {
                // The section's closing tag ends a comment of its script.
                int close = 0;
                auto earliest = [&](int p) {
                    if (p > 0 && (close == 0 || p < close))
                        close = p;
                };
                const TScriptType type = set_->ScriptType;
                if (type == scASP)
                    earliest(zelvo::scan::FindNoCase(s_, u"%>", pos_));
                if (type == scPHP)
                    earliest(zelvo::scan::FindNoCase(s_, u"?>", pos_));
                if (type == scJS || type == scHyperscript)
                    earliest(zelvo::scan::FindNoCase(s_, u"</script", pos_));
                // And an attribute value's quote ends the comment of its hyperscript.
                if (Get(Bit::InHyperscript))
                    earliest(zelvo::scan::Find(s_, std::u16string(1, P().HyperscriptEnd), pos_));
                if (close > 0) {
                    Emit(pos_, close - pos_);
                    pos_ = close;
                    Set(Bit::InComment, false);
                    Set(Bit::InLineComment, false);
                    return false;
                }
            }
            EmitRest();
            S_.LineCommentRest = true;
            return true;
        }
        return false;
    }

    // Whether a line-comment marker at pos_ counts: not in a string, in the column its list
    // allows, and not escaped.
    bool Counts(int firstColumnRule)
    {
        if (StringOpen())
            return false;
        const int column = rowOffset_ + pos_;
        if (firstColumnRule == 2 && column != 1)
            return false;
        if (firstColumnRule == 1 && S_.FirstNonBlank > 0 && column > S_.FirstNonBlank)
            return false;
        // A run begins at the row's start or after a tab, where a word begins too.
        if (!zelvo::scan::MayStartAt(s_, pos_, set_->FLineCommentOnlyAfter))
            return false;
        const std::u16string& esc = set_->FCommentEsc;
        if (!esc.empty() && pos_ > 1) {
            const char16_t before = At(pos_ - 1);
            if (esc == u"?")
                return before == u'\t' || before == u' ' || before == kNoBreakSpace;
            if (before == esc[0])
                return false;
        }
        return true;
    }

    // --- strings: 0 not handled, 1 handled, 3 the rest of the run is an open string
    int Strings()
    {
        if (InHereDoc())
            return 0;
        const TBlock* block = OpenBlock();
        if (block && !block->HighlightStrings && !block->HighlightChars)
            return 0;
        for (int kind = 0; kind < 3; ++kind) {
            const char16_t q = Quote(kind);
            if (q == 0 || (block && !(kind == 0 ? block->HighlightChars : block->HighlightStrings)))
                continue;
            if (StringOpen()) {
                if (kind != P().BracketId)
                    continue;
                const int found = FindQuote(q, pos_);
                // A string ends its text at a server-side section in it, which the next pass
                // opens; the section's end gives the string back.
                if (c_.html && zelvo::html::SectionsInString(Get(Bit::InScript), Get(Bit::InTag),
                                                             P().ScriptType, c_.rules, c_.syntaxInStrings))
                    if (const int code = OpenerInString(found); code > 0) {
                        StringText(pos_, code);
                        pos_ = openerInString_ = code;
                        return 1;
                    }
                // The section's closing tag ends the string: its recognizer paints the tag next.
                if (const int close = SectionCloseAt(); close > 0 && (found == 0 || close < found)) {
                    StringText(pos_, close);
                    pos_ = close;
                    EndString();
                    return 1;
                }
                if (found == 0) {
                    StringText(pos_, len_ + 1);
                    pos_ = len_ + 1;
                    return 3;
                }
                StringText(pos_, found);
                Emit(found, 1);
                pos_ = found + 1;
                EndString();
                return 1;
            }
            if (At(pos_) != q)
                continue;
            if (c_.html && zelvo::html::ClosesHyperscript(P(), q)) {
                // The value's closing quote, and the page's tag goes on.
                Emit(pos_, 1);
                ++pos_;
                zelvo::html::CloseHyperscript(P());
                Set(Bit::InTag, true);
                Switch();
                return 1;
            }
            if (Escaped(pos_))
                continue;
            P().BracketId = static_cast<std::int8_t>(kind);
            // Where the strings of a section hold sections, the row scan reads on inside one
            // as a script string.
            scriptString_ = c_.html && zelvo::html::StringsHoldSections(Get(Bit::InScript), P().ScriptType,
                                                                        c_.rules, c_.syntaxInStrings);
            P().Index = StringIndex(kind);
            const bool verbatim = zelvo::scan::OpensVerbatimString(*set_, kind, s_, pos_);
            Set(Bit::StringToLineEnd, zelvo::scan::StringEndsWithLine(*set_, kind, verbatim));
            Set(Bit::VerbatimString, verbatim);
            Emit(pos_, 1);
            ++pos_;
            return 1;
        }
        return 0;
    }

    // The row this run was cut from, and where in it the run begins: a slash's literal is read
    // from what stands before it on the row, and may run on past the run.
    void FindRow()
    {
        const std::u16string_view text = S_.RowText;
        const std::less<const char16_t*> before;
        if (text.empty() || before(s_.data(), text.data()) ||
            before(text.data() + text.size(), s_.data() + s_.size()))
            return;
        row_ = text;
        rowAt_ = static_cast<int>(s_.data() - text.data());
    }

    // A pattern literal ("/'/g") paints as a string and opens none: no quote or comment marker
    // in it counts, as the row scan steps over it whole.
    bool RegexLiteral()
    {
        if (!set_->FRegexLiterals || StringOpen() || P().ScriptStringId >= 0 || InHereDoc() ||
            ForcedBlockOpen() || Get(Bit::InLineComment))
            return false;
        const int n = zelvo::regexliteral::LengthAt(row_, rowAt_ + pos_);
        if (n == 0)
            return false;
        const int here = std::min(n, len_ - pos_ + 1);
        if (here < n)
            S_.RegexTo = rowAt_ + pos_ - 1 + n;
        EmitRegex(here);
        return true;
    }
    // The part of a literal that an earlier run of the row began.
    void RegexFromEarlierRun()
    {
        if (S_.RegexTo > rowAt_)
            EmitRegex(std::min(S_.RegexTo - rowAt_, len_));
    }
    void EmitRegex(int length)
    {
        TStyleProperties& p = P();
        const std::int8_t index = p.Index;
        p.BracketId = 1;
        p.Index = 1;
        Emit(pos_, length);
        p.BracketId = -1;
        p.Index = index;
        pos_ += length;
    }

    void EndString()
    {
        P().BracketId = -1;
        Set(Bit::StringToLineEnd, false);
        Set(Bit::VerbatimString, false);
    }

    // The first server-side opener in the open string's text before its closing quote at found
    // (0: none). The string's text ended at one already, and the section scanner left it to the
    // string: that one is the string's text.
    int OpenerInString(int found) const
    {
        const int code = zelvo::html::FindServerOpener(s_, pos_, found);
        return code > 0 && code == openerInString_ ? zelvo::html::FindServerOpener(s_, code + 1, found)
                                                   : code;
    }

    // Whether the quote at q is escaped: an odd number of escape chars right before it.
    bool Escaped(int q)
    {
        const char16_t esc = EscapeChar();
        if (esc == 0 || Get(Bit::VerbatimString))
            return false;
        if (!StringOpen() && !set_->FAllowEscapeOutsideString)
            return false;
        int count = 0;
        for (int p = q - 1; p >= 1 && At(p) == esc; --p)
            ++count;
        return count % 2 == 1;
    }
    int FindQuote(char16_t q, int from)
    {
        for (int p = from; p <= len_; ++p)
            if (At(p) == q && !Escaped(p))
                return p;
        return 0;
    }

    // --- symbols and symbol words
    bool Symbols()
    {
        const TBlock* block = OpenBlock();
        if ((set_->FOnlyHighlightInBlock && !block) || (block && !block->HighlightSymbols))
            return false;
        const char16_t c = At(pos_);
        if (!Contains(*c_.symbols, c))
            return false;
        // A symbol the set also counts among its number characters begins a number where a
        // digit follows it (the point of ".5").
        if (!IsDigit(c) && Contains(set_->FNumericChars, c) && pos_ < len_ && IsDigit(At(pos_ + 1)) &&
            !InHereDoc() && !(block && !block->HighlightNumbers))
            return false;
        CountStyleSheetBrace(c);
        const bool css = set_->FOnlyHighlightInBlock && block && zelvo::SyntaxIs(set_->FSyntaxName, u"css");
        if (css) {
            if (c == u':')
                S_.CssValue = true;
            else if (c == u';')
                S_.CssValue = false;
        } else {
            const std::u16string* lists[] = {&set_->FSymbolWordsA, &set_->FSymbolWordsB,
                                             &set_->FSymbolWordsC};
            for (int i = 0; i < 3; ++i)
                if (const int n = SymbolWord(*lists[i]); n > 0) {
                    Set(Bit::SymbolSegment, true);
                    P().Index = static_cast<std::int8_t>(kSymbolWordsIndex + i);
                    Emit(pos_, n);
                    pos_ += n;
                    return true;
                }
        }
        if (set_->FNumbersAsSymbols && Contains(set_->FNumericChars, c)) {
            Set(Bit::NumberSegment, true);
        } else {
            Set(Bit::SymbolSegment, true);
            P().Index = kSymbolIndex;
        }
        Emit(pos_, 1);
        ++pos_;
        return true;
    }

    // A style sheet's braces move the state's brace depth as they are painted, so that a "#"
    // further on the row knows whether it stands among a rule's declarations.
    void CountStyleSheetBrace(char16_t c)
    {
        if ((c == u'{' || c == u'}') && zelvo::SyntaxIs(set_->FSyntaxName, u"css"))
            P().Brace2Level += c == u'{' ? 1 : -1;
    }

    // What the "#" at pos_ begins in a style sheet: "#fade" names an element where a selector
    // stands, and is a colour in a declaration's value. Inside a rule's braces it is a value
    // unless a "{" follows before the next ";" or "}" (a rule nested in an at-rule's block),
    // or unless it holds more than hexadecimal digits ("#toc" of a nested selector list whose
    // "{" comes rows later, "url(#clip)").
    enum class StyleSheetHash { None, Id, Colour };
    StyleSheetHash StyleSheetHashAt()
    {
        if (At(pos_) != u'#' || !zelvo::SyntaxIs(set_->FSyntaxName, u"css"))
            return StyleSheetHash::None;
        if (P().Brace2Level <= 0)
            return StyleSheetHash::Id;
        auto nameChar = [](char16_t c) {
            return IsDigit(c) || IsAsciiLetter(c) || c == u'-' || c == u'_' || c > 0x7F;
        };
        auto hexDigit = [](char16_t c) {
            return IsDigit(c) || (AsciiUpper(c) >= u'A' && AsciiUpper(c) <= u'F');
        };
        int p = pos_ + 1;
        for (; p <= len_ && nameChar(At(p)); ++p)
            if (!hexDigit(At(p)))
                return StyleSheetHash::Id;
        for (; p <= len_; ++p) {
            const char16_t c = At(p);
            if (c == u'{')
                return StyleSheetHash::Id;
            if (c == u';' || c == u'}')
                break;
        }
        return StyleSheetHash::Colour;
    }

    // The length of the list's word at pos_ (" word word " lists, every word as long as the
    // first), or 0.
    int SymbolWord(std::u16string_view list)
    {
        if (list.size() < 3)
            return 0;
        const std::size_t second = list.find(u' ', 1);
        const int n = static_cast<int>((second == std::u16string_view::npos ? list.size() : second) - 1);
        if (n <= 0 || pos_ - 1 + n > len_)
            return 0;
        const std::u16string_view word =
            s_.substr(static_cast<std::size_t>(pos_ - 1), static_cast<std::size_t>(n));
        for (char16_t c : word)
            if (!Contains(*c_.symbols, c) || Contains(set_->FNumericChars, c))
                return 0;
        std::u16string spaced = u" ";
        spaced.append(word);
        spaced += u' ';
        return list.find(spaced) != std::u16string_view::npos ? n : 0;
    }

    // --- keywords
    // The word at pos_ a keyword may be: up to a blank or symbol, cut before a place where a
    // comment, an escape or a quote begins; 0 when longer than any keyword.
    int WordLength()
    {
        int p = pos_;
        while (p <= len_ && !IsPaintBlank(At(p)) && !Contains(*c_.symbols, At(p))) {
            if (++p - pos_ > kMaxKeywordLength)
                return 0;
        }
        for (int q = pos_ + 1; q < p; ++q)
            if (BreaksWord(q))
                return q - pos_;
        return p - pos_;
    }

    bool BreaksWord(int q)
    {
        // The end mark of the server-side section ("<%=x%>"): in a section whose language was
        // not loaded the page's set reads on, and its symbols need not hold "%" or "?".
        if (BlockStopsWord(q) || SectionEndAt(q))
            return true;
        const char16_t c = At(q);
        for (int kind = 0; kind < 3; ++kind)
            if (Quote(kind) != 0 && c == Quote(kind))
                return true;
        if (MatchText(q, set_->FEscape))
            return true;
        // A style sheet's "#" begins an id where it follows an element's name ("div#main").
        if (c == u'#' && zelvo::SyntaxIs(set_->FSyntaxName, u"css"))
            return true;
        const bool escaped = !set_->FCommentEsc.empty() && At(q - 1) == set_->FCommentEsc[0];
        if (!escaped && (MatchText(q, set_->FCommentStartA) || MatchText(q, set_->FCommentStartB)))
            return true;
        auto lineMarker = [&](std::u16string_view list, int rule) {
            if (rule != 0)
                return false;
            std::size_t from = 0;
            while (from < list.size()) {
                std::size_t bar = list.find(u'|', from);
                if (bar == std::u16string_view::npos)
                    bar = list.size();
                const std::u16string_view marker = list.substr(from, bar - from);
                from = bar + 1;
                const bool alnum = std::all_of(marker.begin(), marker.end(), [](char16_t m) {
                    return IsDigit(m) || (m >= u'A' && m <= u'Z') || (m >= u'a' && m <= u'z');
                });
                if (!marker.empty() && !alnum && MatchText(q, marker) &&
                    zelvo::scan::MayStartAt(s_, q, set_->FLineCommentOnlyAfter))
                    return true;
            }
            return false;
        };
        return lineMarker(set_->FLineCommentA, set_->FOnlyLineCommentIfFirstChar) ||
               lineMarker(set_->FLineCommentB, set_->FOnlyLineCommentIfFirstCharB);
    }

    bool Keywords(int w)
    {
        const TBlock* block = OpenBlock();
        if (InHereDoc() || (block && !block->HighlightKeywords) || ForcedBlockOpen())
            return false;
        // A colour is a number, whatever group an id would be painted in.
        if (StyleSheetHashAt() == StyleSheetHash::Colour)
            return false;
        const auto& groups = set_->FKeyWords;
        for (std::size_t i = 0; i < groups.size(); ++i) {
            TKeyWord& group = *groups[i];
            const std::u16string& name = group.Name;
            if (!name.empty() && name[0] == u'?')
                continue;
            if (set_->FOnlyHighlightInBlock && !block && name.rfind(u"_", 0) != 0 &&
                name.rfind(u"#_", 0) != 0)
                continue;
            int length = 0;
            if (group.RegEx) {
                length = PatternAt(i, group);
                // A match is cut where a plain word would be: a quote or comment marker in it
                // opens what it opens for the row scan too.
                for (int q = pos_ + 1; q < pos_ + length; ++q)
                    if (BreaksWord(q)) {
                        length = q - pos_;
                        break;
                    }
            } else {
                // The list compares with its set's case, given it when the set was built.
                THashedStringList& list = group.KeyWords;
                if (list.GetCount() > 0 && list.PIndexOf(s_.data() + pos_ - 1, w) >= 0)
                    length = w;
            }
            if (length > 0) {
                EmitKeyword(pos_, length, static_cast<int>(i));
                pos_ += length;
                return true;
            }
        }
        return false;
    }

    // The length of group i's pattern match beginning at pos_, searched from the character
    // before it (a match that begins there and runs over pos_ hides one at pos_); 0 when none.
    int PatternAt(std::size_t i, const TKeyWord& group)
    {
        if (!c_.regex || group.sRegEx.empty() || ((failed_ >> std::min<std::size_t>(i, 63)) & 1) != 0)
            return 0;
        zelvo::RegExGroups::Entry& entry = c_.regex->Get(i, group.sRegEx, !CaseSensitive());
        zelvo::RegEx16& regex = *entry.regex;
        auto fail = [&](const char16_t* where) {
            // Told once per pattern; a pattern that failed is not tried again on this run,
            // so a runaway one costs at most one bounded match per run.
            if (!entry.reported && c_.report)
                c_.report(where + regex.Error());
            entry.reported = true;
            failed_ |= std::uint64_t{1} << std::min<std::size_t>(i, 63);
            return 0;
        };
        if (!regex.Valid())
            return fail(u"GetUpStyleFromThread.DrawKeyword() - ");
        std::size_t start = 0, length = 0;
        std::size_t offset = static_cast<std::size_t>(pos_ - 1);
        bool first = true;
        if (pos_ > 1) {
            // The pattern is anchored: a match here begins at the character before pos_.
            const auto r = regex.Match(s_, offset - 1, start, length);
            if (r == zelvo::RegEx16::Result::Error)
                return fail(u"GetUpStyleFromThread.DrawKeyword() - ");
            first = false;
            if (r == zelvo::RegEx16::Result::Match && length > 1)
                return 0; // it runs over pos_
        }
        const auto r = regex.Match(s_, offset, start, length);
        if (r == zelvo::RegEx16::Result::Error)
            return fail(first ? u"GetUpStyleFromThread.DrawKeyword() - "
                              : u"DrawSegments.DrawKeyword() 2 - ");
        return r == zelvo::RegEx16::Result::Match ? static_cast<int>(length) : 0;
    }

    // --- numbers
    bool Numbers()
    {
        const TBlock* block = OpenBlock();
        if (InHereDoc() || (block && !block->HighlightNumbers))
            return false;
        // An id that looks like hexadecimal digits ("#fade", "#bad") is still a name.
        if (StyleSheetHashAt() == StyleSheetHash::Id)
            return false;
        // What stands before the number is read on the row: a run may begin after a link.
        if (!zelvo::scan::MayStartAt(row_, rowAt_ + pos_, set_->FNumberOnlyAfter))
            return false;
        const zelvo::scan::NumberChars chars{*c_.numberStart,         *c_.numberChars,
                                             *c_.hexPrefix,           set_->FDigitSeparator,
                                             set_->FWholeWordNumbers, set_->FIntegerNumbers};
        bool hex = false;
        const int end = zelvo::scan::NumberEnd(s_, pos_, chars, hex);
        if (end == 0)
            return false;
        Set(hex ? Bit::HexNumberSegment : Bit::NumberSegment, true);
        Emit(pos_, end - pos_);
        pos_ = end;
        return true;
    }

    // --- HTML tags, server-side sections and the text between tags
    void FindDocGroup()
    {
        const auto& groups = set_->FKeyWords;
        docGroup_ = !groups.empty() && !groups.back()->Name.empty() && groups.back()->Name[0] == u'?'
                        ? groups.back().get()
                        : nullptr;
    }
    // The set in effect once the section flags of the state changed.
    void Switch()
    {
        const TQXCustomMemoStyles* next = c_.memo->StylesForState(c_.main, *S_.State);
        if (next == set_)
            return;
        // Symbols waiting to be drawn as one run belong to the set they were read in.
        if (c_.flushSymbols)
            c_.flushSymbols();
        set_ = next;
        S_.Styles = next;
        if (c_.refresh)
            c_.refresh(*next);
        FindDocGroup();
    }
    void ResetBlock()
    {
        TBlockStyle& b = S_.State->Block;
        b.Id = -1;
        b.Force = false;
        b.IsLine = false;
    }
    void EmitServerMark(int length)
    {
        Set(Bit::SymbolSegment, true);
        P().Index = 3;
        Emit(pos_, length);
        pos_ += length;
    }

    // Whether the end mark of the server-side section in effect ("?>", "%>") stands at q.
    bool SectionEndAt(int q)
    {
        return q < len_ && (At(q) == u'?' || At(q) == u'%') && At(q + 1) == u'>' && Get(Bit::InScript) &&
               c_.rules.multiSyntax &&
               zelvo::html::SectionEnds(s_.substr(static_cast<std::size_t>(q - 1), 2), P().ScriptType,
                                        c_.rules);
    }

    // Server-side sections, tag names and tag ends; true when it painted something.
    bool Html()
    {
        if (P().ScriptStringId >= 0 || (StringOpen() && !c_.syntaxInStrings))
            return false;
        const zelvo::html::SectionRules& rules = c_.rules;
        if (rules.multiSyntax) {
            // Inside a string only where the syntax runs on in strings, and where the row scan
            // stands in it: where the string's text ends at the opener, or the row's first
            // character that is no blank.
            if (const int opener = zelvo::html::ServerOpenerLength(s_, pos_);
                opener > 0 && (!StringOpen() || pos_ == openerInString_ || AtFirstNonBlank())) {
                // The page's tag and string state wait for the section's end.
                const TScriptType type = zelvo::html::SectionStart(
                    s_, pos_, s_.substr(static_cast<std::size_t>(pos_ - 1), 2), rules);
                P().CachedBracketId = P().BracketId;
                Set(Bit::InTagSaved, Get(Bit::InTag));
                zelvo::html::OpenServerSection(P(), type);
                ResetBlock();
                P().BracketId = -1;
                Switch();
                EmitServerMark(opener);
                return true;
            }
            if (!StringOpen() && SectionEndAt(pos_)) {
                EmitServerMark(2);
                P().BracketId = P().CachedBracketId;
                // The row scan gives the string back as the open string.
                scriptString_ = false;
                // A string the section stood in goes on in its own colour.
                if (StringOpen())
                    P().Index = StringIndex(P().BracketId);
                Set(Bit::InTag, Get(Bit::InTagSaved));
                zelvo::html::CloseServerSection(P());
                ResetBlock();
                Switch();
                return true;
            }
        }
        // The syntax runs on in a string only as far as its server-side sections: a tag's name
        // or end in it is the string's text, as the row scan reads it.
        if (StringOpen())
            return false;
        if (At(pos_) == u'<' && !Get(Bit::InTag) && !MatchText(pos_, u"<<"))
            return TagName();
        // A ">" inside a section opened in the tag ("<a <?php echo 1 > 0 ?>>") is the
        // section's: the tag around it ends after the section, as the row scan reads it.
        if (At(pos_) == u'>' && Get(Bit::InTag) && !(Get(Bit::InScript) && !Get(Bit::InHyperscript))) {
            Set(Bit::TagSegment, true);
            P().Index = P().TagNr;
            Emit(pos_, 1);
            ++pos_;
            Set(Bit::InTag, false);
            Set(Bit::TagSegment, false);
            P().Index = -1;
            if (!Get(Bit::InScript) && rules.multiSyntax && zelvo::html::OpensAfterTag(P().ScriptType)) {
                Set(Bit::InScript, true);
                Switch();
            }
            return true;
        }
        return false;
    }

    // "<" and a tag's name at pos_; false when the name is no tag here.
    bool TagName()
    {
        const int at = pos_;
        const int n = zelvo::html::TagNameLength(s_, at + 1);
        if (n == 0)
            return false;
        const std::u16string_view name = s_.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(n));
        const zelvo::html::TagRead tag = zelvo::html::ReadTagName(P(), s_, at + 1, name, c_.rules);
        if (!tag.tag)
            return false;
        if (tag.sectionChanged) {
            ResetBlock();
            Switch();
        }
        Set(Bit::InTag, true);
        P().TagNr = static_cast<std::int8_t>(std::max(tag.group, 0));
        // Where every name is a tag (XML), a name no group lists takes the first group's
        // colour.
        if (tag.group >= 0 || !tag.tags->FTags.empty()) {
            Set(Bit::TagSegment, true);
            P().Index = P().TagNr;
        }
        Emit(at, n + 1);
        Set(Bit::TagSegment, false);
        pos_ = at + n + 1;
        return true;
    }

    // Attribute text inside a tag, up to a quote, its ">" or a "<". A hyperscript value
    // (_="..." or hs="...") opens at its quote: the value paints in that language's set.
    bool TagContent()
    {
        if (EmitWhile([](char16_t c) { return !Contains(u"\"'<>", c); }))
            return true;
        // The row scan reads it where the page's set has the quote.
        const char16_t q = At(pos_);
        if ((q != Quote(0) && q != Quote(1) && q != Quote(2)) || P().ScriptType != scHtml ||
            !zelvo::html::OpensHyperscript(s_, pos_))
            return false;
        zelvo::html::OpenHyperscript(P(), q);
        Switch();
        Emit(pos_, 1);
        ++pos_;
        return true;
    }

    // Text between tags up to the next "<" or ">", its character references painted as the
    // first keyword group.
    bool BetweenTags()
    {
        if (c_.isDefault || set_->FAllowHighlightBetweenTags || pos_ > len_ || At(pos_) == u'<' ||
            Get(Bit::InScript) || Get(Bit::InTag) || StringOpen() || OpenBlock())
            return false;
        int stop = zelvo::scan::Find(s_, u"<", pos_);
        const int gt = zelvo::scan::Find(s_, u">", pos_ + 1);
        if (stop == 0 || (gt > 0 && gt < stop))
            stop = gt;
        if (stop == 0)
            stop = len_ + 1;
        int from = pos_;
        for (int p = pos_; p < stop; ++p) {
            if (At(p) != u'&')
                continue;
            int end = p + 1;
            while (end < stop && At(end) != u';' && !IsPaintBlank(At(end)))
                ++end;
            if (end >= stop || At(end) != u';')
                continue;
            Emit(from, p - from);
            EmitKeyword(p, end - p + 1, 0);
            from = end + 1;
            p = end;
        }
        Emit(from, stop - from);
        pos_ = stop;
        return true;
    }

    // --- the default segment: a word of no class, or one character
    void DefaultSegment(int w)
    {
        if (w > 0) {
            Emit(pos_, w);
            pos_ += w;
            return;
        }
        // A block's start or the open block's end ends such a run where it begins.
        const bool wide = At(pos_) > 0xFF;
        int p = pos_;
        while (p <= len_) {
            if (p > pos_ && BlockStopsWord(p))
                break;
            const char16_t c = At(p);
            const bool word = wide ? c > 0xFF || c == u'\t' || c == u' ' || IsDigit(c) || c == kMiddleDot
                                   : IsDigit(c) || (c >= u'A' && c <= u'Z') || c == u'_' ||
                                         (c >= u'a' && c <= u'z') || c >= 0xC0;
            if (!word)
                break;
            ++p;
        }
        const int n = std::max(p - pos_, 1);
        Emit(pos_, n);
        pos_ += n;
    }

    // --- blocks and heredocs, read as the row scan reads them
    bool ForcedBlockOpen() const { return S_.State->Block.Force && S_.State->Block.Id > 0; }
    // Blocks start outside tags: in a page's text (XML's CDATA) and in its script sections.
    bool StartsAllowed() { return !c_.html || Get(Bit::InScript) || !Get(Bit::InTag); }
    bool BlocksApply()
    {
        return !set_->FBlocks.empty() && !InComment() && !Get(Bit::InLineComment) && !InHereDoc() &&
               !StringOpen() && P().ScriptStringId < 0;
    }
    zelvo::blocks::Row BlockRow() const
    {
        return zelvo::blocks::Row{*set_, c_.patterns, c_.report, s_, len_, true, rowOffset_};
    }
    zelvo::blocks::BlockState BlockStateNow()
    {
        TBlockStyle& k = S_.State->Block;
        return {k.Id, k.Force, k.IsLine, &k.Cache, &k.HereDocString};
    }
    void Keep(const zelvo::blocks::BlockState& state)
    {
        TBlockStyle& k = S_.State->Block;
        k.Id = static_cast<std::int8_t>(state.id);
        k.Force = state.force;
        k.IsLine = state.isLine;
    }
    bool BlockStopsWord(int q)
    {
        return BlocksApply() && zelvo::blocks::StopsWord(BlockRow(), q, StartsAllowed(), BlockStateNow());
    }
    // Tags are not read inside a forced block or a heredoc, nor where a block starts.
    bool BlockHoldsTags()
    {
        if (ForcedBlockOpen() || InHereDoc())
            return true;
        return BlocksApply() && StartsAllowed() && BlockStopsWord(pos_);
    }
    // Whether pos_ is the row's first char that is no blank.
    bool AtFirstNonBlank() const
    {
        if (S_.FirstNonBlank > 0)
            return rowOffset_ + pos_ == S_.FirstNonBlank;
        for (int p = 1; p < pos_; ++p)
            if (!IsPaintBlank(At(p)))
                return false;
        return rowOffset_ == 0;
    }

    // A heredoc's symbol and terminator paint as delimiters (numbers); what follows them on
    // their row is text, as the row scan reads no more of it. True when the run is done.
    bool HereDoc()
    {
        if (set_->FHereDocSymbol.empty() || InComment() || Get(Bit::InLineComment) ||
            (c_.html && !Get(Bit::InScript)))
            return false;
        zelvo::blocks::BlockState state = BlockStateNow();
        const zelvo::blocks::HereDocMove m = zelvo::blocks::HereDocStep(
            *set_, s_, pos_, len_, AtFirstNonBlank(), StringOpen() || P().ScriptStringId >= 0, state);
        if (m.result == 0)
            return false;
        if (m.opened) {
            Keep(state);
            Set(Bit::NumberSegment, true);
            EmitRest();
            return true;
        }
        Set(Bit::NumberSegment, true);
        Emit(pos_, m.length);
        pos_ += m.length;
        Keep(state);
        P().BracketId = -1;
        EmitRest();
        return true;
    }

    // 0 nothing, 1 painted, 3 the run is used up.
    int Blocks()
    {
        if (!BlocksApply())
            return 0;
        zelvo::blocks::BlockState state = BlockStateNow();
        const zelvo::blocks::Move m = zelvo::blocks::Step(BlockRow(), pos_, StartsAllowed(), state);
        if (m.result == 0)
            return 0;
        const int next = std::min(m.next, len_ + 1);
        if (m.escaped) {
            Emit(m.startAt, m.startLength);
        } else {
            // The start, the text inside and the end paint in the block's colours.
            TBlockStyle& k = S_.State->Block;
            k.Id = static_cast<std::int8_t>(m.paintId);
            k.Force = m.paintForce;
            k.IsLine = m.paintIsLine;
            const int to = std::min(m.paintTo, len_ + 1);
            int p = pos_;
            // A block that ends with its word paints as one word.
            if (m.word) {
                Emit(p, to - p);
                p = to;
            }
            if (m.startLength > 0 && p < to) {
                Emit(m.startAt, m.startLength);
                p = m.startAt + m.startLength;
            }
            if (m.endAt > 0) {
                Emit(p, m.endAt - p);
                Emit(m.endAt, m.endLength);
                p = m.endAt + m.endLength;
            }
            Emit(p, to - p);
            Keep(state);
            Emit(to, next - to);
        }
        pos_ = next;
        return pos_ > len_ ? 3 : 1;
    }

    // "<?php", "<?=", "<?", "<%", "?>" and "%>" in a document of a PHP or ASP set paint as the
    // server marks of a page do.
    bool ServerMarks()
    {
        if (StringOpen() || InHereDoc() || !IsServerSet())
            return false;
        if (const int opener = zelvo::html::ServerOpenerLength(s_, pos_); opener > 0) {
            EmitServerMark(opener);
            return true;
        }
        if (pos_ < len_ && (At(pos_) == u'?' || At(pos_) == u'%') && At(pos_ + 1) == u'>') {
            EmitServerMark(2);
            return true;
        }
        return false;
    }
    bool IsServerSet() const { return IsNamed(u"PHP") || IsNamed(u"ASP"); }
    bool IsNamed(std::u16string_view name) const
    {
        const std::u16string& own = set_->FSyntaxName;
        return own.size() == name.size() && zelvo::scan::MatchAt(own, 1, name, false);
    }

    // String text from..to (exclusive); in a PHP double-quoted string where the syntax runs on
    // inside strings, each "$" variable takes the colour of the block that starts with "$".
    void StringText(int from, int to)
    {
        int variables = 0;
        if (c_.syntaxInStrings && P().BracketId == 1 && (IsNamed(u"PHP") || set_->ScriptType == scPHP))
            for (std::size_t i = 0; i < set_->FBlocks.size() && variables == 0; ++i)
                if (set_->FBlocks[i]->Start == u"$")
                    variables = static_cast<int>(i) + 1;
        if (variables == 0) {
            Emit(from, to - from);
            return;
        }
        int last = from;
        for (int p = from; p < to;) {
            if (At(p) != u'$' || (p > 1 && At(p - 1) == u'\\')) {
                ++p;
                continue;
            }
            int end = p + 1;
            while (end < to && !c_.memo->IsWordDelimiter(At(end)))
                ++end;
            Emit(last, p - last);
            TBlockStyle& k = S_.State->Block;
            const std::int8_t id = k.Id, bracket = P().BracketId;
            k.Id = static_cast<std::int8_t>(variables);
            P().BracketId = -1;
            Emit(p, end - p);
            k.Id = id;
            P().BracketId = bracket;
            p = last = end;
        }
        Emit(last, to - last);
    }

    const Context& c_;
    const TQXCustomMemoStyles* set_; // switches where a section begins or ends
    zelvo::LineDrawState& S_;
    std::u16string_view s_;
    int len_;
    int pos_ = 1;
    int rowOffset_ = 0;
    std::u16string_view row_ = s_; // the row the run was cut from
    int rowAt_ = 0;                // where the run begins in it, 0-based
    int openerInString_ = 0;       // where an open string's text ended at a server-side opener
    bool scriptString_;            // the open string is one the row scan carries as a script string
    TKeyWord* docGroup_ = nullptr; // the documentation-tag group (its name begins with "?")
    std::uint64_t failed_ = 0;     // pattern groups that failed on this run
};

} // namespace

void TQXCustomMemo::RefreshTokenizerSets(const TQXCustomMemoStyles& Set)
{
    if (!FtmpNo.empty() && FTempdelimiters == Set.FSymbols && FTokenNumbersFrom == Set.FNumericChars &&
        FTokenHexFrom == Set.FHexIdentifier)
        return;
    FTempdelimiters = Set.FSymbols;
    FTokenNumbersFrom = Set.FNumericChars;
    FTokenHexFrom = Set.FHexIdentifier;
    zelvo::scan::NumberSpelling numbers = zelvo::scan::SpellNumbers(Set.FNumericChars, Set.FHexIdentifier);
    FtmpNoHex = std::move(numbers.hexPrefix);
    FtmpNo = std::move(numbers.chars);
    FtmpNoStart = std::move(numbers.start);
}

int TQXCustomMemo::DrawSegments(zelvo::LineDrawState& S, std::u16string_view Run,
                                const TQXCustomMemoStyles* Styles)
{
    const int len = static_cast<int>(Run.size());
    if (FClosing)
        return len + 1;
    S.LineCommentRest = false;
    S.CssValue = false;
    const TQXCustomMemoStyles* set = Styles ? Styles : S.Styles;
    TStyleProperties& props = S.State->Properties;
    const bool link = props.GetValue(Bit::UrlSegment) && FAllowURLClick;
    if ((S.Mode == dmPrinter && !FPrintSyntax) || link) {
        AddSegment(S, Run, 1, len);
        return len + 1;
    }
    if (!set || set->FSyntaxName.empty()) {
        CutPlainRun(Run, [&](int from, int count) { AddSegment(S, Run, from + 1, count); });
        return len + 1;
    }

    // A line comment carried over from a wrapped row paints as a comment.
    if (!props.GetValue(Bit::InComment))
        props.SetValue(Bit::InComment, props.GetValue(Bit::InLineComment));
    S.LineCommentRest = props.GetValue(Bit::InLineComment);
    S.BlockIsLine = S.State->Block.IsLine;
    S.StringToLineEnd = props.GetValue(Bit::StringToLineEnd);
    RefreshTokenizerSets(*set);

    PaintTokenizer::Context context;
    context.memo = this;
    context.S = &S;
    context.set = set;
    context.main = FStyles ? FStyles : set;
    context.rules = HtmlSectionRules(context.main);
    context.refresh = [this](const TQXCustomMemoStyles& next) { RefreshTokenizerSets(next); };
    context.flushSymbols = [this, &S] { FlushSymbolBuffer(S); };
    context.html = FHtml;
    context.isDefault = FisDefault;
    context.syntaxInStrings = FAllowSyntaxInStrings;
    context.stopAtEdge = S.Mode == dmScreen || S.Mode == dmPrinter;
    context.numberStart = &FtmpNoStart;
    context.numberChars = &FtmpNo;
    context.hexPrefix = &FtmpNoHex;
    context.symbols = &FTempdelimiters;
    const bool patterns = std::any_of(set->FKeyWords.begin(), set->FKeyWords.end(),
                                      [](const std::unique_ptr<TKeyWord>& g) { return g->RegEx; });
    // An embedded language may bring patterns of its own.
    if (patterns || FHtml) {
        if (!FRegExKeywords)
            FRegExKeywords = std::make_unique<zelvo::RegExGroups>();
        context.regex = FRegExKeywords.get();
        context.report = [this](const std::u16string& text) { DebugWrite(text, false); };
    }
    if (!FRegExBlock)
        FRegExBlock = std::make_unique<zelvo::blocks::BlockPatterns>(zelvo::blocks::BlockPatterns::Texts{
            u"DrawSegments.IsBlockRegEx() 1 - ", u"DrawSegments.FindBlockRegEx() - "});
    context.patterns = FRegExBlock.get();
    if (!context.report)
        context.report = [this](const std::u16string& text) { DebugWrite(text, false); };
    context.scriptString = zelvo::html::ScriptStringAsString(props);
    // A string open from the row above paints in its kind's colour: the state carries the row
    // scan's index there, the kind of the quote it tested last (2 for String2, the symbol
    // index of the painter).
    if (props.BracketId >= 0)
        props.Index = StringIndex(props.BracketId);
    const int end = PaintTokenizer(context, Run).Run();
    FlushSymbolBuffer(S);
    return end;
}

void TQXCustomMemo::AddSegment(zelvo::LineDrawState& S, std::u16string_view Run, int Start, int Length)
{
    if (FClosing)
        return;
    TStyleProperties& props = S.State->Properties;
    auto clearKinds = [&] {
        for (int bit : {Bit::HexNumberSegment, Bit::NumberSegment, Bit::KeywordSegment, Bit::TagSegment,
                        Bit::SymbolSegment, Bit::UrlSegment})
            props.SetValue(bit, false);
    };
    // A row hidden by a region fold draws nothing; its state still advances.
    if (S.Mode == dmScreen && FRegionNodes && FAllowNodes && S.Line >= 0 && S.Line < FLines->Count() &&
        FLines->GetHiddenLine(S.Line)) {
        clearKinds();
        return;
    }
    const int from = std::clamp(Start, 1, static_cast<int>(Run.size()) + 1);
    Length = std::min(Length, static_cast<int>(Run.size()) - from + 1);
    if (Length <= 0) {
        clearKinds();
        return;
    }
    // Symbol characters wait, so that a run of them is drawn as one segment; brackets are
    // drawn alone (their pairs are highlighted one by one).
    if (props.GetValue(Bit::SymbolSegment) && props.Index != 3 && props.Index < kSymbolWordsIndex &&
        !IsBracket(Run[static_cast<std::size_t>(from - 1)])) {
        props.SetValue(Bit::SymbolSegment, false);
        FSymbolBuffer.append(
            Run.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(Length)));
        return;
    }
    FlushSymbolBuffer(S);
    // Text gathered by the block recognizer is drawn with this segment once blocks exist.
    DrawSegmentPieces(S, Run, from, Length);
    clearKinds();
}

void TQXCustomMemo::FlushSymbolBuffer(zelvo::LineDrawState& S)
{
    if (FSymbolBuffer.empty())
        return;
    TStyle symbol = zelvo::StyleRef::Cleared();
    symbol.Properties.SetValue(Bit::SymbolSegment, true);
    symbol.Properties.Index = kSymbolIndex;
    TStyle* const own = S.State;
    S.State = &symbol;
    const std::u16string pending = std::move(FSymbolBuffer);
    FSymbolBuffer.clear();
    DrawSegmentPieces(S, pending, 1, static_cast<int>(pending.size()));
    S.State = own;
}

void TQXCustomMemo::DrawSegmentPieces(zelvo::LineDrawState& S, std::u16string_view Text, int Start,
                                      int Length)
{
    const int last = Start + Length - 1;
    int b = Start;
    while (b <= last) {
        int c = last;
        if (last - b + 1 > kMaxSegment) {
            // The cut goes back from the longest piece to a break character near it.
            c = FindLineBreakFromBuffer(Text, last, b + kMaxSegment - 1, kBreakWindow);
            if (c < b || c > b + kMaxSegment - 1)
                c = b + kMaxSegment - 1;
        }
        FBuffer.assign(Text.substr(static_cast<std::size_t>(b - 1), static_cast<std::size_t>(c - b + 1)));
        FBufferLength = c - b + 1;
        OutputSegment(S);
        b = c + 1;
    }
}
