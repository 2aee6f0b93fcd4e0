// The row state machine: one row scanned from the state at the end of the row above, leaving
// the state at the end of the row (or of a prefix of it, for queries at a column). It colours
// nothing; the states it leaves are what the cache stores and what the painter starts from.
// The same scan runs on the user-interface thread and on the background thread.
#include "editor/QXMemo.h"
#include "syntax/BlockScan.h"
#include "syntax/HtmlTagComments.h"
#include "syntax/LineStrings.h"
#include "syntax/NumberText.h"
#include "syntax/QXMemoStyles.h"
#include "syntax/RegexLiterals.h"
#include "syntax/ScanProgress.h"
#include "syntax/ScanText.h"
#include "syntax/StringSections.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/RowAttributeRef.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <string_view>
#include <utility>

namespace {

// An open heredoc in Block.Id.
constexpr int kHereDocId = -2;

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

// What one word step of the scan passes over: ASCII letters, digits and "_", any char from
// U+00C0 on, and blanks.
bool IsWordOrBlankChar(char16_t c)
{
    return c == u'\t' || c == u' ' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || c == u'_' ||
           (c >= u'a' && c <= u'z') || c >= 0xC0;
}

bool IsNumberRunChar(char16_t c)
{
    return (c >= u'0' && c <= u'9') || c == u',' || c == u'-' || c == u'.' || c == u':';
}

// Everything one row's scan reads and changes. Positions are 1-based, as the states and the
// callers count them; 0 means "not found".
class RowScan {
public:
    struct Context {
        const TQXCustomMemoStyles* set = nullptr;  // the set in effect at the row's start
        const TQXCustomMemoStyles* main = nullptr; // the thread's main set
        const TQXCustomMemo* memo = nullptr;       // picks the set of a section
        zelvo::html::SectionRules rules;
        // The whole row, where a prefix scan looks ahead: a pattern literal the prefix ends in
        // is read whole, and a tag the prefix cuts short still ends what the tag ends.
        std::u16string_view row;
        zelvo::RowAttributeRef* attribute = nullptr;
        const std::atomic<bool>* halt = nullptr; // a thread scan's halt flag, else null
        int lineNo = 0;
        bool fullRow = false;
        bool threadScan = false;
        bool html = false, xml = false, isDefault = false, syntaxInStrings = false;
        bool wrapOn = false;      // word wrap or forced wrap
        bool nextWrapped = false; // wrap is on and the next row continues this one
        std::function<void(char16_t)> recordBrace;
        std::function<int()> nextId;                      // a new id for a TODO item (the editor's fold ids)
        zelvo::blocks::BlockPatterns* patterns = nullptr; // the scanning thread's block patterns
        zelvo::blocks::BlockPatterns::Report report;
        // The text runs whose words the spelling pass checks, when it asks for them.
        std::vector<std::pair<int, int>>* spellRuns = nullptr;
    };

    RowScan(const Context& c, std::u16string_view text, TStyle& style)
        : c_(c), set_(c.set), s_(text), style_(style)
    {
        len_ = static_cast<int>(s_.size());
        const TStyleProperties& p = style.Properties;
        inComment_ = p.GetValue(TStyleProperties::InComment);
        inLineComment_ = p.GetValue(TStyleProperties::InLineComment);
        stringToLineEnd_ = p.GetValue(TStyleProperties::StringToLineEnd);
        inTag_ = p.GetValue(TStyleProperties::InTag);
        inScript_ = p.GetValue(TStyleProperties::InScript);
        docComment_ = p.GetValue(TStyleProperties::DocComment);
        bracketId_ = p.BracketId;
        commentStyle_ = p.CommentStyle;
        index_ = p.Index;
        tagNr_ = p.TagNr;
        brace1_ = p.Brace1Level;
        brace2_ = p.Brace2Level;
        brace3_ = p.Brace3Level;
        blockId_ = style.Block.Id;
        blockForce_ = style.Block.Force;
        blockIsLine_ = style.Block.IsLine;
        hereDoc_ = style.Block.HereDocString;
        // A state from another syntax may name a block this set does not have.
        if (blockId_ > static_cast<int>(set_->FBlocks.size()))
            blockId_ = -1;
    }

    // False when a halt abandoned the row: nothing is written back then.
    bool Run()
    {
        pos_ = 1;
        SkipBlanks();
        firstNonBlank_ = pos_;
        if (HasAnythingToScan() && !Loop())
            return false;
        WriteBack();
        return true;
    }

private:
    bool Halted() const { return c_.halt && c_.halt->load(std::memory_order_relaxed); }
    char16_t At(int p) const { return s_[static_cast<std::size_t>(p - 1)]; }
    bool StringOpen() const { return bracketId_ >= 0; }
    // Prose for the spelling pass: [from, to), one-based.
    void Spell(int from, int to)
    {
        if (c_.spellRuns && to > from)
            c_.spellRuns->emplace_back(from, to);
    }
    void SetProp(int bit, bool value) { style_.Properties.SetValue(bit, value); }
    void ClearStringMarks()
    {
        SetProp(TStyleProperties::StringOpened, false);
        SetProp(TStyleProperties::StringClosed, false);
    }
    void SkipBlanks()
    {
        while (pos_ <= len_ && IsBlank(At(pos_)))
            ++pos_;
    }
    // Whether `what` stands at p, wholly within the scanned text.
    bool MatchAt(int p, std::u16string_view what) const { return zelvo::scan::MatchAt(s_, p, what); }
    int Find(std::u16string_view what, int from) const { return zelvo::scan::Find(s_, what, from); }
    int FindNoCase(std::u16string_view what, int from) const
    {
        return zelvo::scan::FindNoCase(s_, what, from);
    }
    char16_t Quote(int kind) const
    {
        return kind == 0 ? set_->FCharSymbol : kind == 1 ? set_->FStringSymbol : set_->FString2Symbol;
    }
    char16_t EscapeChar() const { return set_->FEscape.empty() ? char16_t{0} : set_->FEscape[0]; }

    bool HasAnythingToScan() const
    {
        const TQXCustomMemoStyles& set = *set_;
        return !set.FLineCommentA.empty() || !set.FLineCommentB.empty() || !set.FCommentStartA.empty() ||
               !set.FCommentStartB.empty() || !set.FBlocks.empty() || set.FCharSymbol != 0 ||
               set.FStringSymbol != 0 || !set.FNodes.empty();
    }

    // A TODO item keeps its id while it lives; a new one takes the editor's next id, so two
    // items never share one.
    void MarkTodo()
    {
        zelvo::RowAttributeRef& a = *c_.attribute;
        a.SetFlag(&TAttribute::TodoItem, &TAttribute::SetTodoItem, true);
        if (a->TodoId == 0 && c_.nextId)
            a.Write().TodoId = c_.nextId();
    }
    // "TODO", else "NOTE", from p on; 0 when neither.
    int FindTodo(int p) const
    {
        const int todo = Find(u"TODO", p);
        return todo > 0 ? todo : Find(u"NOTE", p);
    }

    // False on a halt.
    bool Loop()
    {
        int lastBrace = 0, lastComment = 0, lastString = 0, lastTag = 0, lastBlock = 0;
        zelvo::scan::ProgressGuard progress("row scan");
        while (pos_ <= len_) {
            if (Halted())
                return false;
            if (progress.Stuck(pos_)) {
                pos_ = progress.Resume();
                continue;
            }
            while (pos_ <= len_ && IsBlank(At(pos_))) {
                ClearStringMarks();
                ++pos_;
            }
            if (pos_ > len_)
                break;
            ClearStringMarks();

            NumberRun();

            if (BetweenTags(false) && pos_ > len_)
                break;

            // The bracket that begins a comment opener ("(*") belongs to the comment: counted,
            // it would leave every such comment one bracket open.
            if (pos_ != lastBrace && !inComment_ && !StringOpen() && !inLineComment_ && c_.fullRow &&
                !MatchAt(pos_, set_->FCommentStartA) && !MatchAt(pos_, set_->FCommentStartB)) {
                lastBrace = pos_;
                CountBracket(At(pos_));
            }

            if (EscapeOutsideString())
                continue;

            if (pos_ != lastComment) {
                lastComment = pos_;
                const int r = ScanComment();
                if (r == 1)
                    continue;
                if (r == 2 || pos_ > len_)
                    break;
            }

            // A script section ends a comment of the page around it.
            if (c_.html && inComment_ && inScript_)
                inComment_ = false;

            if (ScanLineComment())
                break;

            if (c_.html && pos_ != lastTag && !BlockHoldsTags()) {
                lastTag = pos_;
                TagScan();
                if (pos_ > len_)
                    break;
                // Where the tag scanner stopped is read afresh: it may stop at a section's
                // end mark, which the next pass takes.
                if (pos_ != lastTag && !skipOnce_)
                    continue;
            }
            if (skipOnce_) {
                skipOnce_ = false;
                continue;
            }
            if (BetweenTags(true)) {
                if (pos_ > len_)
                    break;
                continue;
            }

            if (pos_ != lastBlock) {
                lastBlock = pos_;
                if (HereDoc())
                    break;
                const int r = BlockScan();
                if (r == 1)
                    continue;
                if (r == 2 || pos_ > len_)
                    break;
            }

            if (EscapeOutsideString() || RegexLiteral())
                continue;

            if (pos_ != lastString) {
                lastString = pos_;
                const int r = ScanString();
                if (r == 1) {
                    // A string the section's closing tag ended where the scan stands: the tag
                    // scanner looked there while the string was open, and reads the tag now.
                    if (pos_ == lastTag)
                        lastTag = 0;
                    continue;
                }
                if (r == 2)
                    break;
            }

            WordStep();
        }
        return true;
    }

    // A number such as "12:30" or "1,5" is one run, so that no marker inside it is seen; so
    // is one with digit separators between its digits ("1'000'000'000"), whose separator may
    // be a quote that would otherwise open a string.
    void NumberRun()
    {
        if (pos_ <= 0 || pos_ > len_ || !ReadsNumbers())
            return;
        const char16_t c = At(pos_);
        const std::u16string& sep = set_->FDigitSeparator;
        if (c < u'0' || c > u'9' || (sep.size() == 1 && sep[0] == c))
            return;
        auto separatesDigits = [&](int at) {
            return sep.size() == 1 && At(at) == sep[0] && at < len_ && At(at + 1) >= u'0' &&
                   At(at + 1) <= u'9';
        };
        int p = pos_;
        while (p <= len_ && (IsNumberRunChar(At(p)) || separatesDigits(p)))
            ++p;
        // The run ends at its last digit: what trails it ("6-- note", "12:", "1'") is read as
        // usual.
        --p;
        while (p > pos_ && (At(p) < u'0' || At(p) > u'9'))
            --p;
        // The run goes as far as the number the painter paints, which may hold a separator
        // between hexadecimal digits ("0x8000'0000") or the sign of a hexadecimal exponent
        // ("0x1p-3"). Where the painter paints none ("1'000ULLdo", "$1'000"), a separator is
        // the quote it reads.
        const int end = PaintedNumberEnd(pos_);
        if (end > 0) {
            p = std::max(p, end - 1);
        } else if (sep.size() == 1) {
            for (int q = pos_ + 1; q <= p; ++q)
                if (At(q) == sep[0]) {
                    p = q - 1;
                    break;
                }
        }
        pos_ = p;
    }

    // Inside a comment or a string a number is text: a run would step over its end mark
    // ("2-->").
    bool ReadsNumbers()
    {
        return !inComment_ && !inLineComment_ && !StringOpen() && !ScriptStringOpen() && !ForcedBlockOpen();
    }

    // Whether the number the painter paints from `at` holds a character a word step stops at
    // ("1'000", "0x1p-3"): the number run must read it from its first digit.
    bool NumberOutrunsWord(int at)
    {
        if (At(at) < u'0' || At(at) > u'9' || !ReadsNumbers())
            return false;
        const int end = PaintedNumberEnd(at);
        for (int q = at; q < end; ++q)
            if (!IsWordOrBlankChar(At(q)))
                return true;
        return false;
    }

    // The first position after the number the painter paints from `at`, 0 where it paints
    // none.
    int PaintedNumberEnd(int at)
    {
        const TQXCustomMemoStyles& set = *set_;
        const TBlock* block = zelvo::blocks::OpenBlock(set, blockId_);
        if (blockId_ == kHereDocId || (block && !block->HighlightNumbers) ||
            !(c_.isDefault || set.FAllowHighlightBetweenTags || !c_.html || inScript_) ||
            set.FSymbols.find(At(at)) != std::u16string::npos)
            return 0;
        // The painter begins a number where a word begins: after a blank, a symbol or a quote
        // that ended a string, not inside a word such as "$1".
        if (at > 1) {
            const char16_t before = At(at - 1);
            if (!IsBlank(before) && before != 0x00A0 && before != 0x00B7 &&
                set.FSymbols.find(before) == std::u16string::npos && before != Quote(0) &&
                before != Quote(1) && before != Quote(2))
                return 0;
        }
        if (!zelvo::scan::MayStartAt(s_, at, set.FNumberOnlyAfter))
            return 0;
        if (numbersOf_ != set_) {
            numbersOf_ = set_;
            numbers_ = zelvo::scan::SpellNumbers(set.FNumericChars, set.FHexIdentifier);
        }
        const zelvo::scan::NumberChars chars{numbers_.start,      numbers_.chars,        numbers_.hexPrefix,
                                             set.FDigitSeparator, set.FWholeWordNumbers, set.FIntegerNumbers};
        bool hex = false;
        return zelvo::scan::NumberEnd(s_, at, chars, hex);
    }

    void CountBracket(char16_t c)
    {
        if (c_.recordBrace)
            c_.recordBrace(c);
        switch (c) {
        case u'(':
            ++brace1_;
            break;
        case u')':
            --brace1_;
            break;
        case u'{':
            ++brace2_;
            break;
        case u'}':
            --brace2_;
            break;
        case u'[':
            ++brace3_;
            break;
        case u']':
            --brace3_;
            break;
        default:
            break;
        }
    }

    bool EscapeOutsideString()
    {
        const TQXCustomMemoStyles& set = *set_;
        const char16_t esc = EscapeChar();
        if (esc == 0 || !set.FAllowEscapeOutsideString || StringOpen() || inComment_ || inLineComment_ ||
            ForcedBlockOpen())
            return false;
        if (pos_ > len_ || At(pos_) != esc || pos_ >= len_)
            return false;
        const char16_t next = At(pos_ + 1);
        if (next == esc || (set.FCharSymbol != 0 && next == set.FCharSymbol) ||
            (set.FStringSymbol != 0 && next == set.FStringSymbol) || next == u'/') {
            pos_ += 2;
            return true;
        }
        return false;
    }

    // Whether the quote at q is escaped: an odd number of escape chars right before it.
    bool Escaped(int q) const
    {
        const char16_t esc = EscapeChar();
        if (esc == 0 || style_.Properties.GetValue(TStyleProperties::VerbatimString))
            return false;
        if (!StringOpen() && style_.Properties.ScriptStringId < 0 && !set_->FAllowEscapeOutsideString)
            return false;
        int count = 0;
        for (int p = q - 1; p >= 1 && At(p) == esc; --p)
            ++count;
        return count % 2 == 1;
    }
    // The next quote q at or after from that is not escaped (inside a verbatim string none is).
    int FindQuote(char16_t q, int from) const
    {
        for (int p = from; p <= len_; ++p)
            if (At(p) == q && !Escaped(p))
                return p;
        return 0;
    }

    // 0: not handled; 1: handled, pos moved; 2: the rest of the row is settled.
    int ScanComment()
    {
        const TQXCustomMemoStyles& set = *set_;
        if (inLineComment_ ||
            (c_.html && inTag_ && !zelvo::html::CommentInTagAt(set, s_, pos_, inComment_)) || StringOpen() ||
            style_.Properties.ScriptStringId >= 0 || ForcedBlockOpen())
            return 0;
        if (set.FCommentStartA.empty() && set.FCommentStartB.empty() && set.FCommentDocA.empty() &&
            set.FCommentDocB.empty())
            return 0;
        if (set.FCommentStartA.empty() || set.FCommentEndA.empty() || len_ <= 0 ||
            set.FCommentStartB.empty() != set.FCommentEndB.empty())
            return 0;

        const bool thisRowTodo = c_.fullRow && c_.threadScan;
        if (!inComment_ && MatchAt(pos_, set.FCommentStartA)) {
            inComment_ = true;
            docComment_ = false;
            if (!set.FKeyWords.empty() && !set.FKeyWords.back()->Name.empty() &&
                set.FKeyWords.back()->Name[0] == u'?') {
                const std::u16string& doc = !set.FCommentDocA.empty() ? set.FCommentDocA : set.FCommentDocB;
                if (MatchAt(pos_, doc)) {
                    const int end = pos_ + static_cast<int>(doc.size()) - 1;
                    if (end == len_ || (end < len_ && pos_ + 3 <= len_ && At(pos_ + 3) == u' '))
                        docComment_ = true;
                }
            }
            commentStyle_ = 1;
            pos_ += static_cast<int>(set.FCommentStartA.size());
            SkipBlanks();
            if (thisRowTodo && FindTodo(pos_) > 0)
                MarkTodo();
            if (set.FAllowNestedComments)
                return NestedComment(true);
        } else if (!inComment_ && MatchAt(pos_, set.FCommentStartB)) {
            inComment_ = true;
            docComment_ = false;
            commentStyle_ = 2;
            pos_ += static_cast<int>(set.FCommentStartB.size());
            SkipBlanks();
            if (thisRowTodo && FindTodo(pos_) > 0)
                MarkTodo();
        }
        if (pos_ > len_)
            return 2;

        if (inComment_ && (commentStyle_ == 1 || commentStyle_ == 2)) {
            const bool a = commentStyle_ == 1;
            if (a && set.FAllowNestedComments)
                return NestedComment(false);
            const std::u16string& endMark = a ? set.FCommentEndA : set.FCommentEndB;
            const int e = Find(endMark, pos_);
            // A marker that leads a continuation row of the comment marks the row; one after
            // other text does not (it belongs to prose, not to a task list).
            if (thisRowTodo && !(*c_.attribute)->TodoItem()) {
                const int t = FindTodo(pos_);
                bool first = t > 0;
                for (int p = 1; first && p < t; ++p)
                    first = IsBlank(At(p));
                if (first)
                    MarkTodo();
            }
            if (const int close = SectionCloseAt(); close > 0 && (e < pos_ || close < e)) {
                EndCommentAtSectionClose(close);
                return 1;
            }
            if (e >= pos_) {
                commentStyle_ = 0;
                inComment_ = false;
                docComment_ = false;
                if (a ? set.FCommentEndA_Line : set.FCommentEndB_Line) {
                    inLineComment_ = true;
                    return 2;
                }
                Spell(pos_, e);
                pos_ = e + static_cast<int>(endMark.size());
                SkipBlanks();
                return 1;
            }
            if (a || inScript_) {
                Spell(pos_, len_ + 1);
                return 2;
            }
            // A B comment left open walks the rest of the row word by word.
            return 0;
        }
        return 0;
    }

    // A comments that nest: each opening deepens, each end lifts; the comment closes at depth 0.
    int NestedComment(bool counting)
    {
        const TQXCustomMemoStyles& set = *set_;
        if (!inComment_ || commentStyle_ != 1)
            return 0;
        std::int8_t& depth = style_.Properties.NestedCommentIndex;
        if (counting)
            ++depth;
        const int startLen = static_cast<int>(set.FCommentStartA.size());
        const int endLen = static_cast<int>(set.FCommentEndA.size());
        const int sectionClose = SectionCloseAt();
        bool closed = false;
        while (pos_ <= len_) {
            const int e = Find(set.FCommentEndA, pos_);
            const int s = Find(set.FCommentStartA, pos_);
            const int next = s > 0 && (e == 0 || s < e) ? s : e;
            if (sectionClose > 0 && (next == 0 || sectionClose < next)) {
                depth = 0;
                EndCommentAtSectionClose(sectionClose);
                return 1;
            }
            if (s > 0 && (e == 0 || s < e)) {
                ++depth;
                Spell(pos_, s);
                pos_ = s + startLen;
            } else if (e > 0) {
                --depth;
                Spell(pos_, e);
                pos_ = e + endLen;
                // A state that entered the comment with no depth recorded must still close.
                if (depth <= 0) {
                    depth = 0;
                    commentStyle_ = 0;
                    inComment_ = false;
                    docComment_ = false;
                    closed = true;
                }
            } else {
                break;
            }
            SkipBlanks();
            if (closed)
                break;
        }
        return closed ? 1 : 0;
    }

    // True when a line comment starts at pos: the rest of the row is settled.
    bool ScanLineComment()
    {
        const TQXCustomMemoStyles& set = *set_;
        if (set.FLineCommentA.empty() && set.FLineCommentB.empty())
            return false;
        if (blockId_ == kHereDocId || ForcedBlockOpen() || style_.Properties.ScriptStringId >= 0 || Halted())
            return false;
        if (inComment_ || StringOpen())
            return false;
        if (c_.html && !inScript_ && !c_.isDefault)
            return false;
        const std::pair<const std::u16string*, int> lists[] = {
            {&set.FLineCommentA, set.FOnlyLineCommentIfFirstChar},
            {&set.FLineCommentB, set.FOnlyLineCommentIfFirstCharB}};
        for (const auto& [list, onlyFirst] : lists) {
            std::u16string_view rest = *list;
            while (!rest.empty()) {
                const auto bar = rest.find(u'|');
                const std::u16string_view marker = rest.substr(0, bar);
                rest = bar == std::u16string_view::npos ? std::u16string_view{} : rest.substr(bar + 1);
                if (!MatchAt(pos_, marker))
                    continue;
                // The marker on a row that continues a wrapped line comment is part of it.
                if (c_.wrapOn && inLineComment_ && c_.nextWrapped)
                    return true;
                if (onlyFirst == 2 && pos_ != 1)
                    continue;
                if (onlyFirst == 1) {
                    bool leading = true;
                    for (int p = 1; p < pos_ && leading; ++p)
                        leading = IsBlank(At(p)) || At(p) == 0xB7;
                    if (!leading)
                        continue;
                }
                if (!zelvo::scan::MayStartAt(s_, pos_, set.FLineCommentOnlyAfter))
                    continue;
                Spell(pos_ + static_cast<int>(marker.size()), len_ + 1);
                if ((c_.html || c_.isDefault) && inScript_) {
                    // A comment in a script section ends where the section does.
                    int close = 0;
                    auto earliest = [&](int p) {
                        if (p > 0 && (close == 0 || p < close))
                            close = p;
                    };
                    const TScriptType type = set_->ScriptType;
                    if (type == scASP)
                        earliest(FindNoCase(u"%>", pos_));
                    if (type == scPHP)
                        earliest(FindNoCase(u"?>", pos_));
                    if (type == scJS || type == scHyperscript)
                        earliest(FindNoCase(u"</script", pos_));
                    if (close > 0) {
                        pos_ = close;
                        inLineComment_ = false;
                        inComment_ = false;
                        return false;
                    }
                }
                if (FindTodo(pos_) > 0)
                    MarkTodo();
                inLineComment_ = true;
                return true;
            }
        }
        return false;
    }

    void CloseString()
    {
        bracketId_ = -1;
        style_.Properties.BracketId = -1;
        stringToLineEnd_ = false;
        SetProp(TStyleProperties::VerbatimString, false);
    }
    // The open string ends, or the script string the section's scan reads on in.
    void EndOpenString()
    {
        if (StringOpen()) {
            CloseString();
            SetProp(TStyleProperties::StringClosed, true);
        } else {
            style_.Properties.ScriptStringId = -1;
            stringToLineEnd_ = false;
            SetProp(TStyleProperties::VerbatimString, false);
        }
    }

    // The "<" of the closing tag of the script or style element the scan stands in, at or
    // after pos_; 0 when none.
    int SectionCloseAt() const
    {
        const int close =
            c_.html ? zelvo::html::SectionCloseTagAt(c_.row, pos_, inScript_, style_.Properties, c_.rules)
                    : 0;
        return close <= len_ ? close : 0;
    }
    // A comment of the section's language ends at the section's closing tag, as an HTML parser
    // reads it: the tag scanner takes the tag next.
    void EndCommentAtSectionClose(int close)
    {
        Spell(pos_, close);
        pos_ = close;
        commentStyle_ = 0;
        inComment_ = false;
        docComment_ = false;
    }

    // 0: not handled; 1: handled; 2: the rest of the row is settled.
    int ScanString()
    {
        const TQXCustomMemoStyles& set = *set_;
        auto result = [&](int r) { return pos_ > len_ ? 2 : r; };
        if (Halted())
            return 0;
        if (set.FCharSymbol == 0 && set.FStringSymbol == 0 && set.FString2Symbol == 0)
            return 0;
        if (inComment_ || inLineComment_ || blockId_ == kHereDocId)
            return 0;
        const TBlock* block = zelvo::blocks::OpenBlock(set, blockId_);
        if (block && !block->HighlightStrings && !block->HighlightChars)
            return 0;
        ClearStringMarks();
        TStyleProperties& props = style_.Properties;
        for (int kind = 0; kind < 3; ++kind) {
            const char16_t q = Quote(kind);
            if (q == 0 || (block && !(kind == 0 ? block->HighlightChars : block->HighlightStrings)))
                continue;
            const bool scriptString = props.ScriptStringId >= 0;
            if (!StringOpen() && !scriptString)
                index_ = static_cast<std::int8_t>(kind);
            if (StringOpen() || scriptString) {
                const int openKind = StringOpen() ? bracketId_ : props.ScriptStringId;
                if (kind != openKind)
                    continue;
                // Searched from a cursor of its own: escaped quotes of another kind must not
                // carry the scan past this kind's closing quote.
                const int found = FindQuote(q, pos_);
                // The string's text ends at a server-side section in it: the tag scanner
                // opens the section there.
                if (SectionsInString())
                    if (const int code = zelvo::html::FindServerOpener(s_, pos_, found); code > 0) {
                        Spell(pos_, code);
                        pos_ = code;
                        return result(1);
                    }
                // The section's closing tag ends the string: the tag scanner takes it next.
                if (const int close = SectionCloseAt(); close > 0 && (found == 0 || close < found)) {
                    Spell(pos_, close);
                    pos_ = close;
                    EndOpenString();
                    return result(1);
                }
                if (found > 0) {
                    Spell(pos_, found);
                    pos_ = found + 1;
                    EndOpenString();
                    return result(1);
                }
                Spell(pos_, len_ + 1);
                pos_ = len_ + 1;
                return 2;
            }
            if (pos_ > len_ || At(pos_) != q)
                continue;

            if (c_.html && Hyperscript(q))
                return result(1);
            if (Escaped(pos_)) {
                bracketId_ = -1;
                SetProp(TStyleProperties::VerbatimString, false);
                stringToLineEnd_ = false;
                return result(0);
            }
            const bool verbatim = zelvo::scan::OpensVerbatimString(set, kind, s_, pos_);
            SetProp(TStyleProperties::VerbatimString, verbatim);
            ++pos_;
            bracketId_ = static_cast<std::int8_t>(kind);
            stringToLineEnd_ = zelvo::scan::StringEndsWithLine(set, kind, verbatim);
            SetProp(TStyleProperties::StringOpened, true);

            // In an embedded script whose syntax runs on inside strings, a quote only marks
            // the string: the section's own scan goes on inside it.
            if (c_.html &&
                zelvo::html::StringsHoldSections(inScript_, props.ScriptType, c_.rules, c_.syntaxInStrings)) {
                if (props.ScriptStringId < 0) {
                    bracketId_ = -1;
                    SetProp(TStyleProperties::VerbatimString, false);
                    props.ScriptStringId = static_cast<std::int8_t>(kind);
                } else if (props.ScriptStringId == kind) {
                    props.ScriptStringId = -1;
                    SetProp(TStyleProperties::StringOpened, false);
                    SetProp(TStyleProperties::StringClosed, true);
                    bracketId_ = -1;
                    stringToLineEnd_ = false;
                }
                return result(1);
            }

            const int found = FindQuote(q, pos_);
            if (SectionsInString())
                if (const int code = zelvo::html::FindServerOpener(s_, pos_, found); code > 0) {
                    SetProp(TStyleProperties::StringOpened, false);
                    Spell(pos_, code);
                    pos_ = code;
                    return result(1);
                }
            if (const int close = SectionCloseAt(); close > 0 && (found == 0 || close < found)) {
                SetProp(TStyleProperties::StringOpened, false);
                Spell(pos_, close);
                pos_ = close;
                CloseString();
                return result(1);
            }
            if (found > 0) {
                Spell(pos_, found);
                pos_ = found + 1;
                CloseString();
                SetProp(TStyleProperties::StringClosed, true);
                SetProp(TStyleProperties::StringOpened, false);
                return result(1);
            }
            // The mark says the last character scanned opened a string: it stays when the
            // quote ends the scanned text (a prefix up to a caret just after it).
            if (pos_ <= len_)
                SetProp(TStyleProperties::StringOpened, false);
            Spell(pos_, len_ + 1);
            if (props.ScriptStringId >= 0) {
                const int close = Find(std::u16string(1, Quote(props.ScriptStringId)), pos_);
                if (close > 0) {
                    pos_ = close + 1;
                    CloseString();
                    props.ScriptStringId = -1;
                    return result(0);
                }
            }
            pos_ = len_ + 1;
            return 2;
        }
        return result(0);
    }

    // A pattern literal ("/'/g") is stepped over whole: no quote or comment marker in it counts.
    bool RegexLiteral()
    {
        if (!set_->FRegexLiterals || inComment_ || inLineComment_ || StringOpen() || ScriptStringOpen() ||
            blockId_ == kHereDocId || ForcedBlockOpen())
            return false;
        const int n = zelvo::regexliteral::LengthAt(c_.row.empty() ? s_ : c_.row, pos_);
        pos_ += n;
        return n > 0;
    }

    // Where the syntax runs on in strings, a string of a script section or an attribute value
    // ends its text at a server-side section in it.
    bool SectionsInString() const
    {
        return c_.html && zelvo::html::SectionsInString(inScript_, inTag_, style_.Properties.ScriptType,
                                                        c_.rules, c_.syntaxInStrings);
    }

    // A hyperscript attribute value (_="..." or hs="...") opens, or its quote closes it.
    bool Hyperscript(char16_t q)
    {
        TStyleProperties& props = style_.Properties;
        if (props.ScriptType == scHtml && zelvo::html::OpensHyperscript(s_, pos_))
            zelvo::html::OpenHyperscript(props, q);
        else if (zelvo::html::ClosesHyperscript(props, q))
            zelvo::html::CloseHyperscript(props);
        else
            return false;
        inScript_ = props.GetValue(TStyleProperties::InScript);
        ++pos_;
        return true;
    }

    // --- HTML tags and sections
    TStyleProperties& Props() { return style_.Properties; }
    bool ScriptStringOpen() { return Props().ScriptStringId >= 0; }
    // The set in effect once the section flags changed; a block of the old set ends there.
    void SelectSet()
    {
        Props().SetValue(TStyleProperties::InScript, inScript_);
        set_ = c_.memo->StylesForState(c_.main, style_);
    }
    void ResetBlock()
    {
        blockId_ = -1;
        blockForce_ = false;
        blockIsLine_ = false;
    }
    // Tags, their ends and the sections they open or close: sets pos_ past what it read.
    void TagScan()
    {
        if (inLineComment_ || inComment_ || pos_ > len_ || MatchAt(pos_, u"<<"))
            return;
        if (Halted())
            return;
        const zelvo::html::SectionRules& rules = c_.rules;
        TStyleProperties& props = Props();
        // A server-side section: the page's tag and string state wait for its end. Inside an
        // attribute value only where the syntax runs on in strings.
        if (const int opener = zelvo::html::ServerOpenerLength(s_, pos_);
            opener > 0 && rules.multiSyntax && (!StringOpen() || c_.syntaxInStrings)) {
            const TScriptType type = zelvo::html::SectionStart(s_, pos_, s_.substr(pos_ - 1, 2), rules);
            // A script string waits as the string the section's end gives back.
            props.CachedBracketId = ScriptStringOpen() ? props.ScriptStringId : bracketId_;
            props.ScriptStringId = -1;
            props.SetValue(TStyleProperties::InTagSaved, inTag_);
            props.SetValue(TStyleProperties::InScript, inScript_);
            zelvo::html::OpenServerSection(props, type);
            ResetBlock();
            bracketId_ = -1;
            inScript_ = true;
            SelectSet();
            pos_ += opener;
            SkipBlanks();
            skipOnce_ = false;
            return;
        }
        // Inside a string the section opened the mark is the string's text: the string scanner
        // steps over it within a row, and so the scan does at the start of the next row too.
        if (pos_ < len_ && (At(pos_) == u'?' || At(pos_) == u'%') && At(pos_ + 1) == u'>' && inScript_ &&
            !StringOpen() && zelvo::html::SectionEnds(s_.substr(pos_ - 1, 2), props.ScriptType, rules)) {
            bracketId_ = props.CachedBracketId;
            inTag_ = props.GetValue(TStyleProperties::InTagSaved);
            zelvo::html::CloseServerSection(props);
            inScript_ = props.GetValue(TStyleProperties::InScript);
            ResetBlock();
            SelectSet();
            pos_ += 2;
            SkipBlanks();
            skipOnce_ = true;
            return;
        }
        if (!inTag_ && !StringOpen() && !ScriptStringOpen() && At(pos_) == u'<' && !TagName())
            return;
        TagContent();
    }

    // The name after "<": false when it is no tag the scan follows.
    bool TagName()
    {
        ++pos_;
        const int n = zelvo::html::TagNameLength(s_, pos_);
        if (n == 0)
            return false;
        TStyleProperties& props = Props();
        const std::u16string_view name =
            s_.substr(static_cast<std::size_t>(pos_ - 1), static_cast<std::size_t>(n));
        props.SetValue(TStyleProperties::InScript, inScript_);
        const zelvo::html::TagRead tag = zelvo::html::ReadTagName(props, s_, pos_, name, c_.rules);
        if (!tag.tag)
            return false;
        inScript_ = props.GetValue(TStyleProperties::InScript);
        if (tag.sectionChanged) {
            ResetBlock();
            SelectSet();
        }
        if (tag.sectionEnded)
            style_.SetValue(zelvo::html::kScriptEndedBit, true);
        inTag_ = true;
        tagNr_ = static_cast<std::int8_t>(std::max(tag.group, 0));
        pos_ += n;
        SkipBlanks();
        skipOnce_ = false;
        return true;
    }

    bool IsAttributeQuote(char16_t c) const
    {
        return c == u'"' || (c == u'\'' && (c == set_->FCharSymbol || c == set_->FStringSymbol ||
                                            c == set_->FString2Symbol));
    }

    // Inside a tag: up to its ">", a server-side section or a "<"; an attribute value left
    // open at the row's end is the string scanner's.
    void TagContent()
    {
        // A section opened inside the tag is read by its own language up to its end.
        if (pos_ > len_ || !inTag_ || StringOpen() || ScriptStringOpen() || Halted() ||
            (inScript_ && !Props().GetValue(TStyleProperties::InHyperscript)))
            return;
        // The quote of the attribute value the walk is in: a double quote, or a single quote
        // where the set has one (the painter reads both, and a ">" in 'a>b' ends no tag).
        char16_t quoted = 0;
        int firstQuote = 0, valueQuote = 0;
        const bool sections = c_.syntaxInStrings && c_.rules.multiSyntax;
        for (int p = pos_; p <= len_; ++p) {
            const char16_t c = At(p);
            // A server-side section in a value: the string scanner reads the value from its quote.
            if (quoted != 0 && sections && c == u'<' && zelvo::html::ServerOpenerLength(s_, p) > 0) {
                pos_ = valueQuote;
                return;
            }
            if (quoted == 0) {
                if ((c == u'?' || c == u'%') && p < len_ && At(p + 1) == u'>') {
                    pos_ = p;
                    return;
                }
                if (c == u'<' ||
                    (Props().GetValue(TStyleProperties::InHyperscript) && c == Props().HyperscriptEnd)) {
                    pos_ = p;
                    return;
                }
                // A string of the value's own language is the string scanner's: a ">" in it
                // ends no tag, and one left open runs on to the next row.
                if (Props().GetValue(TStyleProperties::InHyperscript) &&
                    (c == set_->FCharSymbol || c == set_->FStringSymbol || c == set_->FString2Symbol)) {
                    pos_ = p;
                    return;
                }
                if (c == u'>') {
                    pos_ = p + 1;
                    inTag_ = false;
                    skipOnce_ = true;
                    TStyleProperties& props = Props();
                    if (!inScript_ && c_.rules.multiSyntax && zelvo::html::OpensAfterTag(props.ScriptType)) {
                        inScript_ = true;
                        SelectSet();
                    }
                    return;
                }
            }
            if (!inScript_ && (quoted == 0 ? IsAttributeQuote(c) : c == quoted)) {
                quoted = quoted == 0 ? c : char16_t{0};
                if (quoted != 0)
                    valueQuote = p;
                if (firstQuote == 0)
                    firstQuote = p;
            }
        }
        pos_ = firstQuote > 0 ? firstQuote : len_ + 1;
    }

    // Text between tags is stepped over to the next "<": no quote in it opens a string. The
    // first form runs before anything else at a position (and also in XML documents), the
    // second after the tag scanner, where it also ends the row when no tag follows.
    bool BetweenTags(bool second)
    {
        if (set_->FAllowHighlightBetweenTags || c_.isDefault || !(second ? c_.html : c_.html || c_.xml))
            return false;
        if (pos_ > len_ || At(pos_) == u'<' || inScript_ || inTag_ || StringOpen() || ScriptStringOpen() ||
            inComment_ || inLineComment_ || blockId_ > 0)
            return false;
        const int target = Find(u"<", pos_);
        if (target > pos_) {
            Spell(pos_, target);
            pos_ = target;
            return true;
        }
        if (target == 0 && second) {
            Spell(pos_, len_ + 1);
            pos_ = len_ + 1;
            return true;
        }
        return false;
    }

    // Steps over a run of word chars and blanks; always advances when nothing else did.
    void WordStep()
    {
        // A block's start or the open block's end inside the run stops it there, so that the
        // block scanner sees it.
        const int w = pos_;
        const bool blocks = !set_->FBlocks.empty() && !inComment_ && !inLineComment_ &&
                            blockId_ != kHereDocId && !StringOpen() && !ScriptStringOpen();
        const zelvo::blocks::Row row = BlockRow();
        zelvo::blocks::BlockState state = Blocks();
        while (pos_ <= len_ && IsWordOrBlankChar(At(pos_))) {
            if (blocks && pos_ > w && zelvo::blocks::StopsWord(row, pos_, StartsAllowed(), state))
                break;
            // A number after a blank is the next pass's when it holds what a word does not.
            if (pos_ > w && IsBlank(At(pos_ - 1)) && NumberOutrunsWord(pos_))
                break;
            ClearStringMarks();
            ++pos_;
        }
        // Without a string quote the syntax's words are prose (a markup or text-like syntax).
        if (set_->FStringSymbol == 0)
            Spell(w, pos_);
        if (pos_ == w)
            ++pos_;
    }

    void WriteBack()
    {
        TStyleProperties& p = style_.Properties;
        p.SetValue(TStyleProperties::InComment, inComment_);
        if (!c_.fullRow || c_.nextWrapped) {
            p.SetValue(TStyleProperties::InLineComment, inLineComment_);
            style_.Block.IsLine = blockIsLine_;
            p.SetValue(TStyleProperties::StringToLineEnd, stringToLineEnd_);
        } else {
            p.SetValue(TStyleProperties::InLineComment, false);
            style_.Block.IsLine = false;
            // A string that ends with its line ends here, unless an escape ending the line
            // carries it on to the next row, which it ends in turn.
            const bool carried =
                stringToLineEnd_ && (StringOpen() || ScriptStringOpen()) &&
                zelvo::scan::LineCarriesString(*set_, s_, p.GetValue(TStyleProperties::VerbatimString));
            p.SetValue(TStyleProperties::StringToLineEnd, carried);
            if (stringToLineEnd_ && !carried) {
                bracketId_ = -1;
                p.ScriptStringId = -1;
            }
        }
        p.SetValue(TStyleProperties::InScript, inScript_);
        p.CommentStyle = commentStyle_;
        p.SetValue(TStyleProperties::DocComment, docComment_);
        p.BracketId = bracketId_;
        style_.Block.Force = blockForce_;
        style_.Block.Id = static_cast<std::int8_t>(blockId_);
        style_.Block.HereDocString = hereDoc_;
        p.Brace1Level = brace1_;
        p.Brace2Level = brace2_;
        p.Brace3Level = brace3_;
        if (const TBlock* b = zelvo::blocks::OpenBlock(*set_, blockId_)) {
            TBlockStyle& k = style_.Block;
            zelvo::blocks::CopySwitches(*set_, blockId_, k.HighlightKeywords, k.HighlightSymbols,
                                        k.HighlightBlocks, k.HighlightNumbers, k.HighlightStrings,
                                        k.HighlightChars);
            if (c_.fullRow && b->LineBlock && !c_.nextWrapped) {
                style_.Block.Id = -1;
                style_.Block.IsLine = false;
                style_.Block.Force = false;
            }
        }
        p.SetValue(TStyleProperties::InTag, inTag_);
        p.Index = index_;
        if (inTag_)
            p.TagNr = tagNr_;
    }

    // --- blocks and heredocs
    bool ForcedBlockOpen() const { return blockForce_ && blockId_ > 0; }
    // Blocks start outside tags: in a page's text (XML's CDATA) and in its script sections.
    bool StartsAllowed() const { return !c_.html || inScript_ || !inTag_; }
    zelvo::blocks::Row BlockRow() const
    {
        return zelvo::blocks::Row{*set_, c_.patterns, c_.report, s_, len_, false, 0};
    }
    zelvo::blocks::BlockState Blocks()
    {
        return {blockId_, blockForce_, blockIsLine_, &style_.Block.Cache, &hereDoc_};
    }
    void Keep(const zelvo::blocks::BlockState& state)
    {
        blockId_ = state.id;
        blockForce_ = state.force;
        blockIsLine_ = state.isLine;
    }
    // Tags are not read inside a forced block or a heredoc, nor where a block starts ("<![CDATA[").
    bool BlockHoldsTags()
    {
        if (ForcedBlockOpen() || blockId_ == kHereDocId)
            return true;
        return !set_->FBlocks.empty() && !StringOpen() && !ScriptStringOpen() && StartsAllowed() &&
               zelvo::blocks::StopsWord(BlockRow(), pos_, true, Blocks());
    }
    // True when a heredoc opened or closed: the rest of the row is not scanned.
    bool HereDoc()
    {
        if (set_->FHereDocSymbol.empty() || inComment_ || inLineComment_ || Halted() ||
            (c_.html && !inScript_))
            return false;
        zelvo::blocks::BlockState state = Blocks();
        const zelvo::blocks::HereDocMove m = zelvo::blocks::HereDocStep(
            *set_, s_, pos_, len_, pos_ == firstNonBlank_, StringOpen() || ScriptStringOpen(), state);
        Keep(state);
        if (m.result == 0)
            return false;
        if (!m.opened)
            bracketId_ = -1;
        return true;
    }
    // 0: not handled; 1: handled, pos moved; 2: the rest of the row is settled.
    int BlockScan()
    {
        if (set_->FBlocks.empty() || Halted() || inComment_ || inLineComment_ || blockId_ == kHereDocId ||
            StringOpen() || ScriptStringOpen())
            return 0;
        zelvo::blocks::BlockState state = Blocks();
        const zelvo::blocks::Move m = zelvo::blocks::Step(BlockRow(), pos_, StartsAllowed(), state);
        Keep(state);
        if (m.result == 0)
            return 0;
        pos_ = m.next;
        return m.result;
    }

    const Context& c_;
    const TQXCustomMemoStyles* set_; // switches where a section begins or ends
    std::u16string_view s_;
    TStyle& style_;
    int pos_ = 1;
    int firstNonBlank_ = 1;
    bool skipOnce_ = false;
    int len_ = 0;
    bool inComment_, inLineComment_, stringToLineEnd_, inTag_, inScript_, docComment_;
    std::int8_t bracketId_, commentStyle_, index_, tagNr_;
    std::int32_t brace1_, brace2_, brace3_;
    int blockId_;
    bool blockForce_, blockIsLine_;
    std::u16string hereDoc_;
    // The number characters of numbersOf_, upper case, as the painter keeps them.
    const TQXCustomMemoStyles* numbersOf_ = nullptr;
    zelvo::scan::NumberSpelling numbers_;
};

} // namespace

bool TQXCustomMemo::GetUpLineStyle(int LineNo, int Start, int Stop, TStyle& Style, bool bCheckFolding)
{
    return GetUpLineStyleFromThread(LineNo, Start, Stop, Style, bCheckFolding, false, false, false);
}

bool TQXCustomMemo::GetUpLineStyleFromThread(int LineNo, int Start, int Stop, TStyle& Style, bool,
                                             bool bCheckSpelling, bool bThread, bool bThreadInSync)
{
    // The spelling pass: the runs the scan finds are checked once the lock is given back, and
    // the scan leaves every other mark of the row as it was (its fold twins above all: the
    // fold scan hands them over later).
    if (bCheckSpelling && bThread && Start == 0 && Stop == -1) {
        const std::uint16_t generation = FSpellGeneration;
        std::u16string text;
        std::vector<SpellRun> runs;
        if (ScanRow(LineNo, Start, Stop, Style, bThread, bThreadInSync, &runs, &text))
            StoreSpelling(LineNo, text, runs, generation);
        return false;
    }
    ScanRow(LineNo, Start, Stop, Style, bThread, bThreadInSync, nullptr, nullptr);
    return false;
}

bool TQXCustomMemo::ScanRow(int LineNo, int Start, int Stop, TStyle& Style, bool bThread, bool bThreadInSync,
                            std::vector<SpellRun>* SpellRuns, std::u16string* ScannedText)
{
    const bool threadScan = bThread || bThreadInSync;
    if (FClosing || LineNo < 0 || !FBmpOut)
        return false;
    // The background thread does not read the user-interface thread's painting moments
    // (a suspended paint, the hex view): what must keep it away from the rows halts it.
    if (threadScan ? FHaltBkThread.load() : RowScanPaused())
        return false;
    const TQXCustomMemoStyles* set = threadScan ? FStylesThread : FStyles;
    // Without a syntax there is no state to keep, and the whole row is prose.
    if (!set || set->FSyntaxName.empty() || (SpellRuns && set->FSyntaxName == u"PlainText")) {
        if (!SpellRuns)
            return false;
        const auto guard = FLines->Guard();
        if (LineNo >= FLines->Count())
            return false;
        *ScannedText = FLines->GetLineString(LineNo);
        SpellRuns->assign(1, SpellRun{1, static_cast<int>(ScannedText->size()) + 1});
        return true;
    }

    // The row is scanned under the buffer's lock from the first read of its text to the last
    // mark written into its attribute, whichever thread scans it: the attribute is reached
    // through the row, no edit can replace or free it while the scan holds it, and the marks
    // of the two threads' scans never mix. One row's scan is what the other thread may wait
    // for, never the whole document; loops over rows hold the lock once per batch.
    const auto guard = FLines->Guard();
    if (LineNo >= FLines->Count())
        return false;
    std::u16string text = FLines->GetLineString(LineNo);
    const bool nextWrapped =
        (FWordWrap || FForceWrap) && LineNo + 1 < FLines->Count() && FLines->GetWrapped(LineNo + 1);

    Style.Properties.SetValue(TStyleProperties::StringOpened, false);
    Style.Properties.SetValue(TStyleProperties::StringClosed, false);
    // The script-ended marks speak of the row scanned last only.
    Style.SetValue(1, false);
    Style.SetValue(zelvo::html::kScriptEndedBit, false);
    FTwoWords = false;
    if (!Style.Properties.GetValue(TStyleProperties::InComment))
        Style.Properties.NestedCommentIndex = 0;

    int len = static_cast<int>(text.size());
    bool fullRow = true;
    if (Start != 0 || (Stop != -1 && Stop < len)) {
        if (Stop == 0)
            return false;
        if (Stop < 0 || Stop >= len)
            Stop = len;
        len = Stop;
        fullRow = false;
    }

    FTwoWords = false;
    // The row's attribute is read where it lies and becomes the row's own only when a value
    // changes: a rescan of rows without brackets, indentation or marks gives them none (a
    // row's own attribute costs far more than its text). The thread gets its attribute as
    // every thread access does, a stand-in once the editor closes or halts the thread.
    // The spelling pass writes its marks alone: the scan's other writes go to a copy.
    TAttribute scratch;
    const TAttribute& current = FLines->ReadLineAttribute(LineNo);
    zelvo::RowAttributeRef attribute =
        SpellRuns ? zelvo::RowAttributeRef(current, zelvo::RowAttributeRef::Owner([&current, &scratch] {
                                               scratch = current;
                                               return &scratch;
                                           }))
                  : ScanAttribute(LineNo, bThread);
    if (fullRow && threadScan) {
        attribute.SetFlag(&TAttribute::TodoItem, &TAttribute::SetTodoItem, false);
        attribute.Set(&TAttribute::TodoId, 0);
    }
    if (fullRow) {
        if (attribute->TempNodeLevel < 1) {
            attribute.SetFlag(&TAttribute::TempNodeHead, &TAttribute::SetTempNodeHead, false);
            attribute.SetFlag(&TAttribute::TempNodeBegin, &TAttribute::SetTempNodeBegin, false);
            attribute.SetFlag(&TAttribute::TempNodeEnd, &TAttribute::SetTempNodeEnd, false);
            attribute.SetFlag(&TAttribute::TempNodeEndBefore, &TAttribute::SetTempNodeEndBefore, false);
            attribute.SetFlag(&TAttribute::TempNodeClosed, &TAttribute::SetTempNodeClosed, false);
            attribute.Set(&TAttribute::TempNodeLevel, std::int8_t{-1});
        }
        if (attribute->TempRgn_Level < 1) {
            attribute.SetFlag(&TAttribute::TempRgn_Begin, &TAttribute::SetTempRgn_Begin, false);
            attribute.SetFlag(&TAttribute::TempRgn_End, &TAttribute::SetTempRgn_End, false);
            attribute.SetFlag(&TAttribute::TempRgn_Closed, &TAttribute::SetTempRgn_Closed, false);
            attribute.Set(&TAttribute::TempRgn_Level, std::int8_t{-1});
        }
        attribute.Clear(&TAttribute::Braces1);
        attribute.Clear(&TAttribute::Braces2);
        attribute.Clear(&TAttribute::Braces3);
    }
    attribute.Set(&TAttribute::Indent, FLines->GetVisualIndent(LineNo, FTabSize, false, true));
    Style.Properties.SetValue(TStyleProperties::UrlSegment, false);

    RowScan::Context context;
    context.set = StylesForState(set, Style);
    context.main = set;
    context.memo = this;
    context.rules = HtmlSectionRules(set);
    context.attribute = &attribute;
    context.halt = threadScan ? &FHaltBkThread : nullptr;
    context.lineNo = LineNo;
    context.fullRow = fullRow;
    context.threadScan = threadScan;
    context.html = FHtml;
    context.xml = FXML;
    context.isDefault = FisDefault;
    context.syntaxInStrings = FAllowSyntaxInStrings;
    context.wrapOn = FWordWrap || FForceWrap;
    context.nextWrapped = nextWrapped;
    context.recordBrace = [this, LineNo, &attribute](char16_t c) { AddBraceToLine(c, LineNo, &attribute); };
    context.nextId = [this] { return NextFoldId(); };
    {
        // Each thread matches block patterns with its own object, made by that thread.
        auto& patterns = threadScan ? FRegExStyleThread : FRegExStyle;
        if (!patterns)
            patterns = std::make_unique<zelvo::blocks::BlockPatterns>(
                threadScan
                    ? zelvo::blocks::BlockPatterns::Texts{u"GetUpStyleFromThread.IsBlockRegEx() - ",
                                                          u"GetUpStyleFromThread.FindBlockRegEx() - "}
                    : zelvo::blocks::BlockPatterns::Texts{u"GetUpStyleFromThread.IsBlockRegEx() 2 - ",
                                                          u"GetUpStyleFromThread.FindBlockRegEx() 2 - "});
        context.patterns = patterns.get();
        context.report = [this](const std::u16string& text) { DebugWrite(text, true); };
    }
    context.spellRuns = SpellRuns;
    // A row a halt abandoned has no runs to trust.
    context.row = text;
    const bool scanned =
        RowScan(context, std::u16string_view(text).substr(0, static_cast<std::size_t>(len)), Style).Run();
    if (ScannedText) {
        text.resize(static_cast<std::size_t>(len));
        *ScannedText = std::move(text);
    }
    return scanned;
}

void TQXCustomMemo::AddBraceToLine(char16_t ch, int row, zelvo::RowAttributeRef* attribute)
{
    if (FClosing || row < 0)
        return;
    // The background thread records too: the row count is read under the buffer's lock.
    const auto guard = FLines->Guard();
    if (row >= FLines->Count())
        return;
    auto place = FLeftBraces.find(ch);
    if (place == std::u16string::npos)
        place = FRightBraces.find(ch);
    if (place > 2)
        return;
    TAttribute& a = attribute ? attribute->Write() : *FLines->GetLineAttribute(row);
    (place == 0 ? a.Braces1 : place == 1 ? a.Braces2 : a.Braces3).push_back(ch);
}
