#pragma once
// A compiled PCRE2 pattern over UTF-16 text, owned once and matched many times. Matching is
// bounded: a pattern that backtracks without end (a catastrophic one, or one fed a huge row)
// stops with an error after a fixed amount of work instead of holding up the caller.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo {

class RegEx16 {
public:
    // Work one match may do before it gives up: the backtracking steps and the nesting depth.
    static constexpr unsigned kMatchLimit = 100'000;
    static constexpr unsigned kDepthLimit = 10'000;

    struct Options {
        bool caseless = false;
        bool anchored = false;  // matches only where the search starts
        bool multiline = false; // ^ and $ also at line breaks inside the subject
    };

    // Compiles Pattern; when it does not compile, Valid() is false and Error() says why.
    RegEx16(std::u16string_view Pattern, Options options);
    ~RegEx16();
    RegEx16(const RegEx16&) = delete;
    RegEx16& operator=(const RegEx16&) = delete;

    bool Valid() const;
    // The compile error, or the error of the last match; empty when there is none.
    const std::u16string& Error() const { return error_; }

    // Partial: the subject ended while a match was still possible (asked for with
    // PartialAtEnd); Start is where that match began, and more text may complete it.
    enum class Result { Match, NoMatch, Error, Partial };
    // Searches Subject from the 0-based Offset; a match leaves its 0-based start and length.
    Result Match(std::u16string_view Subject, std::size_t Offset, std::size_t& Start, std::size_t& Length,
                 bool PartialAtEnd = false);
    // The replacement text for the last match of Subject, with its $n groups filled in; Error
    // (and Error() says why) for a faulty replacement or without a match.
    Result Replacement(std::u16string_view Subject, std::u16string_view Replace, std::u16string& Out);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::u16string error_;
};

// Patterns used over and over by their place in a list (the keyword groups of a style set,
// the log-monitor rules), compiled once each: an entry is compiled again only when its
// pattern or options change, so a broken pattern is reported once and not on every paint.
class RegExGroups {
public:
    struct Entry {
        std::u16string pattern;
        bool caseless = false;
        bool anchored = true;
        std::unique_ptr<RegEx16> regex;
        bool reported = false; // its error has been told
        bool failed = false;   // its user gives up on it (until it is compiled again)
    };
    // The entry at Index with this pattern and these options, compiled when new.
    Entry& Get(std::size_t Index, std::u16string_view Pattern, bool Caseless, bool Anchored = true);

private:
    std::vector<Entry> entries_;
};

} // namespace zelvo
