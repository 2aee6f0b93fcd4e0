/*
 * Searches one subject for one pattern and keeps the compiled expression between searches.
 * Changing the pattern or the case option drops that expression, and Compiled() builds it again on
 * next use. Match() and MatchAgain() both go through MatchFrom(), which records the outcome that
 * the accessors, the next search and ComputeReplacement() read. Setting a subject resets start and
 * stop, so it has to come before them.
 */
#include "search/RegExSearch.h"

#include "platform/Utf8.h"
#include "syntax/RegEx16.h"

#include <algorithm>

namespace zelvo {

RegExError::RegExError(std::u16string Text) : std::runtime_error(Utf16ToUtf8(Text)), text_(std::move(Text)) {}

RegExSearch::RegExSearch() = default;

RegExSearch::RegExSearch(Options options) : options_(options) {}

RegExSearch::~RegExSearch() = default;

void RegExSearch::SetCaseless(bool Value)
{
    if (options_.caseless != Value)
        regex_.reset();
    options_.caseless = Value;
}

void RegExSearch::SetPattern(std::u16string_view Value)
{
    // Compared as bytes: the same pattern comes again for every hit a painter asks for, and
    // the characters' own comparison goes one at a time.
    if (pattern_.size() != Value.size() ||
        !std::equal(Value.data(), Value.data() + Value.size(), pattern_.data())) {
        regex_.reset();
        pattern_.assign(Value);
    }
    // Cleared even when the pattern is unchanged, so MatchAgain() returns false until a new
    // Match() succeeds.
    found_ = partial_ = false;
}

void RegExSearch::SetSubject(const std::u16string& Value)
{
    subject_.assign(Value);
    // The view is taken after the copy, since assigning may move subject_'s buffer.
    SetSubjectView(subject_);
}

void RegExSearch::SetSubject(std::u16string&& Value)
{
    subject_ = std::move(Value);
    SetSubjectView(subject_);
}

RegEx16& RegExSearch::Compiled()
{
    if (!regex_) {
        auto compiled = std::make_unique<RegEx16>(
            pattern_, RegEx16::Options{
                          .caseless = options_.caseless, .anchored = false, .multiline = options_.multiline});
        // Thrown before regex_ is set: a faulty pattern leaves it null, and the next use compiles
        // and throws again.
        if (!compiled->Valid())
            throw RegExError(compiled->Error());
        regex_ = std::move(compiled);
    }
    return *regex_;
}

void RegExSearch::Study()
{
    Compiled();
}

bool RegExSearch::MatchFrom(std::size_t offset)
{
    RegEx16& regex = Compiled();
    found_ = partial_ = false;
    // Cut at the stop but not at the start, so the offsets that come back count from the subject's
    // beginning.
    const std::u16string_view matched = text_.substr(0, static_cast<std::size_t>(stop_));
    std::size_t start = 0, length = 0;
    switch (regex.Match(matched, offset, start, length, partialAtEnd_)) {
    case RegEx16::Result::Match:
        found_ = true;
        matchStart_ = start;
        matchLength_ = length;
        return true;
    case RegEx16::Result::Partial:
        partial_ = true;
        matchStart_ = start;
        matchLength_ = length;
        return false;
    case RegEx16::Result::NoMatch:
        return false;
    case RegEx16::Result::Error:
        break;
    }
    throw RegExError(regex.Error());
}

bool RegExSearch::Match()
{
    return MatchFrom(start_);
}

bool RegExSearch::MatchAgain()
{
    if (!found_)
        return false;
    // An empty match would be found again at the same place: the next one starts one further.
    const std::size_t next = matchStart_ + std::max<std::size_t>(matchLength_, 1);
    // With stop_ 5, a match ending at 5 still allows a try at 5, where an empty match can fit; an
    // empty match at 5 gives 6 and ends the search.
    if (next > static_cast<std::size_t>(stop_)) {
        found_ = false;
        return false;
    }
    return MatchFrom(next);
}

std::u16string RegExSearch::MatchedText() const
{
    return std::u16string(MatchedView());
}

std::u16string RegExSearch::ComputeReplacement()
{
    if (!found_)
        return {};
    std::u16string out;
    RegEx16& regex = Compiled();
    if (regex.Replacement(text_.substr(0, static_cast<std::size_t>(stop_)), replacement_, out) !=
        RegEx16::Result::Match)
        throw RegExError(regex.Error());
    return out;
}

void RegExSearch::FindInLentRow(std::u16string_view Pattern, std::u16string_view Row, int Index, int Length,
                                std::u16string& Found, int& Position)
{
    Position = -1;
    Found.clear();
    // Runs on a throw as well. It also clears the match state, so the answer is copied out before
    // the return and MatchAgain() cannot carry on from here.
    struct LetGo {
        RegExSearch& regex;
        ~LetGo() { regex.SetSubjectView({}); }
    } letGo{*this};
    SetPattern(Pattern);
    SetSubjectView(Row);
    SetStart(Index);
    SetStop(Index + Length);
    SetPartialAtEnd(false);
    if (Match()) {
        Position = MatchedOffset();
        Found.append(MatchedView()); // onto the cleared text: cheaper than an assignment
    }
}

} // namespace zelvo
