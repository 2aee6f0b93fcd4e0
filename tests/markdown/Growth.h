#pragma once
// Whether a converter's work grows in proportion to its input, by doubling: each input is
// converted at a size and at two, four, eight and sixteen times that size. Work in
// proportion to the size doubles with each doubling; work that grows with its square
// quadruples at every one. A doubling may cost more than twice on a loaded machine or where
// the larger text no longer fits the caches, but not most of them: an input fails when the
// median of the doublings' ratios, the largest one left out, exceeds 3 at each of three
// measurements. (Where the text outgrows a cache level, one doubling costs up to ten times;
// the machines the tests run on have two such levels within the sizes measured.) Times are
// processor times, the least of three runs (the middle one in unsafe mode, so that both
// modes are covered). A conversion that takes more than two seconds ends the doubling, and
// the ratios so far decide.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

using TConvert = std::function<std::u16string(const std::u16string& text, bool unsafe)>;

struct TGrowthCase {
    const char* name;
    std::function<std::u16string(std::size_t)> source; // grows with its argument
};

inline double SecondsFor(const TConvert& convert, const std::u16string& source)
{
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
        const std::clock_t start = std::clock();
        const std::u16string html = convert(source, round == 1);
        const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        EXPECT_FALSE(html.empty());
        best = std::min(best, seconds);
    }
    return best;
}

// The median of the doublings' ratios for one input, with the seconds seen.
inline double MedianDoubling(const TConvert& convert, const TGrowthCase& input, std::size_t small,
                             std::string& seen)
{
    SecondsFor(convert, input.source(small)); // warming
    seen.clear();
    std::vector<double> ratios;
    double before = std::max(SecondsFor(convert, input.source(small)), 1e-5);
    for (std::size_t size = 2 * small; size <= 16 * small && (ratios.empty() || before < 2.0); size *= 2) {
        const double now = std::max(SecondsFor(convert, input.source(size)), 1e-5);
        ratios.push_back(now / before);
        seen += " " + std::to_string(now);
        before = now;
    }
    std::sort(ratios.begin(), ratios.end());
    if (ratios.size() > 2)
        ratios.pop_back();
    const std::size_t half = ratios.size() / 2;
    return ratios.size() % 2 ? ratios[half] : (ratios[half - 1] + ratios[half]) / 2;
}

// An input that fails is measured again, twice at most: a burst of load on the machine
// passes, while work that grows with the square of the input fails every time.
inline void ExpectWorkInProportion(const TConvert& convert, const std::vector<TGrowthCase>& cases,
                                   std::size_t small = 10'000)
{
    for (const TGrowthCase& input : cases) {
        std::string seen;
        double median = 0;
        for (int attempt = 0; attempt < 3; ++attempt)
            if ((median = MedianDoubling(convert, input, small, seen)) <= 3.0)
                break;
        EXPECT_LE(median, 3.0) << input.name << ": seconds at 2, 4, 8 and 16 times the size:" << seen;
    }
}
