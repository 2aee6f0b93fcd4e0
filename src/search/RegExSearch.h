#pragma once
// The expression object of searches: a pattern with its options, a subject, the part of the
// subject matched (from Start to Stop), the match found with its offset counted from 1, the
// next match after it, and the replacement with $n groups. The pattern is compiled when first
// matched after a change. A pattern that does not compile, and a match that runs into the
// engine's work limits, throw RegExError with the engine's own text.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zelvo {

class RegEx16;

class RegExError : public std::runtime_error {
public:
    explicit RegExError(std::u16string Text);
    const std::u16string& Text() const { return text_; }

private:
    std::u16string text_;
};

class RegExSearch {
public:
    struct Options {
        bool caseless = false;
        bool multiline = false;
    };
    RegExSearch();
    explicit RegExSearch(Options options);
    ~RegExSearch();
    RegExSearch(const RegExSearch&) = delete;
    RegExSearch& operator=(const RegExSearch&) = delete;

    bool Caseless() const { return options_.caseless; }
    void SetCaseless(bool Value);
    const std::u16string& Pattern() const { return pattern_; }
    void SetPattern(std::u16string_view Value);
    const std::u16string& Replacement() const { return replacement_; }
    void SetReplacement(std::u16string_view Value) { replacement_.assign(Value); }

    // A new subject: matching starts at its first character and stops at its end; no match.
    // A subject given again and again is copied into the kept one's room rather than
    // allocated anew.
    void SetSubject(const std::u16string& Value);
    void SetSubject(std::u16string&& Value);
    // The same matched where its caller keeps it, without a copy: a row a painter asks about
    // once for each hit. The caller keeps it alive and unchanged until the next subject.
    // (Defined here, as the start and the stop are: that painter sets all three for every hit.)
    void SetSubjectView(std::u16string_view Value)
    {
        // The engine is never handed a null subject, even an empty one.
        text_ = Value.data() ? Value : std::u16string_view(u"");
        start_ = 0;
        stop_ = static_cast<int>(text_.size());
        found_ = partial_ = false;
    }
    std::u16string_view Subject() const { return text_; }
    // The first character a match may start at, counted from 1.
    void SetStart(int Value) { start_ = Value > 1 ? static_cast<std::size_t>(Value - 1) : 0; }
    // How many characters of the subject are matched against (a match ends there at most).
    void SetStop(int Value)
    {
        const int length = static_cast<int>(text_.size());
        stop_ = Value < 0 ? 0 : Value > length ? length : Value;
    }
    int Stop() const { return stop_; }
    // A match that the end of the matched part cuts short is reported by Partial() rather
    // than sought further: the caller may add text and match again.
    void SetPartialAtEnd(bool Value) { partialAtEnd_ = Value; }

    // Compiles the pattern now (a faulty one throws).
    void Study();
    // The first match from Start; the one after the last match's end.
    bool Match();
    bool MatchAgain();
    bool Partial() const { return partial_; }
    // Where the match cut short began, counted from 1; 0 without one.
    int PartialOffset() const { return partial_ ? static_cast<int>(matchStart_) + 1 : 0; }
    bool Found() const { return found_; }
    // The last match: its offset counted from 1, its length and text; 0 and empty without one.
    int MatchedOffset() const { return found_ ? static_cast<int>(matchStart_) + 1 : 0; }
    int MatchedLength() const { return found_ ? static_cast<int>(matchLength_) : 0; }
    std::u16string MatchedText() const;
    // The same without a copy; valid until the subject changes.
    std::u16string_view MatchedView() const
    {
        return found_ ? text_.substr(matchStart_, matchLength_) : std::u16string_view();
    }
    // The replacement for the last match with its $n groups filled in.
    std::u16string ComputeReplacement();

    // A painter's question about a row lent where it lies, asked once for each hit: the first
    // match of Pattern from Index (counted from 1) within Length characters, its offset counted
    // from 1 into Position (-1 for none) and its text into Found. The row is let go before the
    // answer, a faulty pattern's error included: nothing of it is kept.
    void FindInLentRow(std::u16string_view Pattern, std::u16string_view Row, int Index, int Length,
                       std::u16string& Found, int& Position);

private:
    bool MatchFrom(std::size_t offset);
    RegEx16& Compiled();

    Options options_;
    std::u16string pattern_, replacement_, subject_;
    std::u16string_view text_ = u""; // the subject matched: subject_ or the caller's
    std::unique_ptr<RegEx16> regex_; // null until compiled after a change
    std::size_t start_ = 0;          // 0-based
    int stop_ = 0;
    bool partialAtEnd_ = false;
    bool partial_ = false, found_ = false;
    std::size_t matchStart_ = 0, matchLength_ = 0;
};

} // namespace zelvo
