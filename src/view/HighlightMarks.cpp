/*
 * Finds the places in a row where highlight entries occur, cuts the hits around the selection and
 * works out their colours. FindHighlightText looks for a single text; HighlightTextScan looks for
 * a whole list in one pass. Its Run rebuilds the lookup tables when the entries have changed, then
 * Scan leaves the start places of entry k in starts_[k]. Caseless entries are compared in a folded
 * copy of the row, which has the same length, so places in it hold for the row itself. Regular
 * expressions get no hits from the scan.
 */
#include "view/HighlightMarks.h"

#include "view/QXMemoColors.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <bit>
#include <cmath>

namespace zelvo {

namespace {

constexpr std::size_t npos = std::u16string_view::npos;

// Maps one unit to one unit, so folding never shifts a position in the row.
char16_t Folded(char16_t c)
{
    // Most characters of a row are ASCII, where folding is the letters' lower case.
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
    // A surrogate half folds to itself: only whole BMP characters change.
    return static_cast<char16_t>(u_foldCase(c, U_FOLD_CASE_DEFAULT));
}

struct Hsl {
    double h = 0; // 0..360
    double s = 0; // 0..100
    double l = 0; // 0..100
};

Hsl ToHsl(TColor c)
{
    // Lightness is the middle of the largest and smallest channel, saturation their distance
    // relative to the most that lightness allows, and hue the place on the colour circle.
    const double r = GetRValue(c) / 255.0, g = GetGValue(c) / 255.0, b = GetBValue(c) / 255.0;
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
    Hsl out;
    out.l = (hi + lo) / 2 * 100;
    const double d = hi - lo;
    // Greys have no hue and would divide by zero below; they keep hue and saturation 0.
    if (d <= 0)
        return out;
    out.s = (out.l > 50 ? d / (2 - hi - lo) : d / (hi + lo)) * 100;
    double h = 0;
    // The exact comparison works because hi is a copy of one of the three. Adding 6 keeps the hue
    // from going negative: red 1, green 0, blue 0.5 gives -0.5 + 6 = 5.5, or 330 degrees.
    if (hi == r)
        h = (g - b) / d + (g < b ? 6 : 0);
    else if (hi == g)
        h = (b - r) / d + 2;
    else
        h = (r - g) / d + 4;
    out.h = h * 60;
    return out;
}

TColor FromHsl(const Hsl& in)
{
    const double s = in.s / 100, l = in.l / 100, h = in.h / 360;
    // Gives one channel from its place t on the circle. It corrects t by a single turn, so the hue
    // passed in has to lie within 0 to 360.
    auto channel = [](double p, double q, double t) {
        if (t < 0)
            t += 1;
        if (t > 1)
            t -= 1;
        if (t < 1.0 / 6)
            return p + (q - p) * 6 * t;
        if (t < 0.5)
            return q;
        if (t < 2.0 / 3)
            return p + (q - p) * (2.0 / 3 - t) * 6;
        return p;
    };
    // Without saturation the three channels stay at the lightness, whatever the hue.
    double r = l, g = l, b = l;
    if (s > 0) {
        const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
        const double p = 2 * l - q;
        r = channel(p, q, h + 1.0 / 3);
        g = channel(p, q, h);
        b = channel(p, q, h - 1.0 / 3);
    }
    auto byte = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return RGBColor(byte(r), byte(g), byte(b));
}

} // namespace

// Takes off one trailing U+007F, which is not part of the text to look for. The result points into
// Entry's characters and must not outlive them.
std::u16string_view HighlightEntryText(std::u16string_view Entry)
{
    if (!Entry.empty() && Entry.back() == u'\x7F')
        Entry.remove_suffix(1);
    return Entry;
}

std::size_t FindHighlightText(std::u16string_view Row, std::u16string_view What, std::size_t From,
                              bool CaseSensitive)
{
    // An empty text finds nothing here, whereas a plain find would report it at From.
    if (What.empty() || From > Row.size())
        return npos;
    if (CaseSensitive)
        return Row.find(What, From);
    const char16_t first = Folded(What[0]);
    // Written as a sum because subtracting a longer text's length from the row's would wrap
    // around.
    for (std::size_t i = From; i + What.size() <= Row.size(); ++i) {
        if (Folded(Row[i]) != first)
            continue;
        std::size_t k = 1;
        while (k < What.size() && Folded(Row[i + k]) == Folded(What[k]))
            ++k;
        if (k == What.size())
            return i;
    }
    return npos;
}

// Compares with the copies Build took, so a caller may change or free its own entries between
// runs. The count comes first, since it guards the indexing.
bool HighlightTextScan::SameEntries(const HighlightEntry* Entries, std::size_t Count) const
{
    if (Count != texts_.size())
        return false;
    for (std::size_t k = 0; k < Count; ++k)
        if (Entries[k].rule != rules_[k] || Entries[k].text != texts_[k])
            return false;
    return true;
}

void HighlightTextScan::Build(const HighlightEntry* Entries, std::size_t Count)
{
    texts_.assign(Count, {});
    rules_.assign(Count, HighlightRule::Exact);
    keys_.assign(Count, {});
    starts_.resize(Count);
    // Entries are handled in groups, one bit of a 64-bit word per entry; rounding up gives a
    // part-filled last group its tables too.
    const std::size_t groups = (Count + kGroup - 1) / kGroup;
    for (Tables* t : {&exact_, &folded_}) {
        t->pairs.assign(groups * kPairs, 0);
        t->singles.assign(groups * kSingles, 0);
        t->anyPair.assign(kPairs, 0);
        t->thirds.assign(kPairs, 0);
        t->any = t->anySingle = false;
    }
    for (std::size_t k = 0; k < Count; ++k) {
        const HighlightEntry& entry = Entries[k];
        texts_[k].assign(entry.text);
        rules_[k] = entry.rule;
        // Such an entry sets no bit, so its list of starts stays empty; an empty key would
        // otherwise match everywhere.
        if (entry.text.empty() || entry.rule == HighlightRule::RegEx)
            continue;
        std::u16string& key = keys_[k];
        key.assign(entry.text);
        Tables& t = entry.rule == HighlightRule::Exact ? exact_ : folded_;
        if (entry.rule == HighlightRule::Caseless)
            std::transform(key.begin(), key.end(), key.begin(), Folded);
        const std::uint64_t bit = std::uint64_t{1} << (k % kGroup);
        const std::size_t group = k / kGroup;
        t.any = true;
        if (key.size() == 1) {
            // Singles are indexed by the character's low byte, so different characters can share a
            // slot; the comparison in ScanWith sorts them out.
            t.singles[group * kSingles + (key[0] & 0xFF)] |= bit;
            t.anySingle = true;
            // What follows a one-character entry does not matter, so its pair is marked for all 32
            // possible second values. Value 0 is among them, which is what finds the entry at the
            // very end of a row.
            for (char16_t second = 0; second < 32; ++second) {
                t.anyPair[PairOf(key[0], second)] = 1;
                t.thirds[PairOf(key[0], second)] = ~std::uint32_t{0};
            }
        } else {
            t.pairs[group * kPairs + PairOf(key[0], key[1])] |= bit;
            t.anyPair[PairOf(key[0], key[1])] = 1;
            // One bit for each value of the third character's low five bits. A two-character key
            // sets all of them, as it accepts whatever follows.
            t.thirds[PairOf(key[0], key[1])] |=
                key.size() == 2 ? ~std::uint32_t{0} : std::uint32_t{1} << (key[2] & 31u);
        }
    }
}

void HighlightTextScan::Run(std::u16string_view Row, const HighlightEntry* Entries, std::size_t Count)
{
    if (!SameEntries(Entries, Count))
        Build(Entries, Count);
    Scan(Row);
}

// Uses the tables as last built, without checking the entries. Clearing the lists rather than
// replacing them keeps their memory for the next row.
void HighlightTextScan::Scan(std::u16string_view Row)
{
    for (std::vector<int>& starts : starts_)
        starts.clear();
    if (exact_.any)
        ScanWith(exact_, Row);
    if (folded_.any) {
        foldedRow_.resize(Row.size());
        std::transform(Row.begin(), Row.end(), foldedRow_.begin(), Folded);
        ScanWith(folded_, foldedRow_);
    }
}

// Filters in stages: pair, third character, then the entry bits of each group, and last a full
// comparison. The early stages may let a wrong place through but must never drop a right one.
void HighlightTextScan::ScanWith(const Tables& t, std::u16string_view Row)
{
    const std::size_t n = Row.size();
    if (n == 0)
        return;
    const char16_t* const r = Row.data();
    // The pair beginning at each place (the last place's with a second character of 0), a
    // block of places at a time without a branch; with them the places where some entry may
    // begin, listed without a branch either (most places have none); then only those are
    // compared. The listing is the scan's own cost for every character: its block is
    // unrolled, which leaves a load, a look-up, a store and an add to a place.
    pairsOfRow_.resize(n);
    places_.resize(n);
    std::uint16_t* const pair = pairsOfRow_.data();
    std::uint32_t* const places = places_.data();
    const std::uint8_t* const anyPair = t.anyPair.data();
    constexpr std::size_t kBlock = 16;
    std::size_t i = 0, m = 0;
    // The strict comparison leaves one character after the block, because the last pair reads r[i
    // + kBlock].
    for (; i + kBlock < n; i += kBlock) {
        std::uint16_t block[kBlock]; // apart from the row: the compiler need not fear an overlap
        for (std::size_t j = 0; j < kBlock; ++j) {
            const std::uint16_t a = r[i + j], b = r[i + j + 1];
            // Must give the same number as PairOf, by which Build fills the tables. "ab" gives 1 |
            // 2 << 5 = 65, and so does "AB": the pair is just a first sieve.
            block[j] = static_cast<std::uint16_t>((a & 31u) | (b & 31u) << 5);
        }
        std::copy(block, block + kBlock, pair + i);
        const auto at = static_cast<std::uint32_t>(i);
#pragma GCC unroll 16
        for (std::uint32_t j = 0; j < kBlock; ++j) {
            // Each place is stored, but m moves on only when anyPair holds 1; otherwise the next
            // place overwrites it. anyPair must therefore hold nothing but 0 and 1, and m never
            // passes the number of places seen.
            places[m] = at + j;
            m += anyPair[block[j]];
        }
    }
    const std::size_t rest = i;
    for (; i + 1 < n; ++i)
        pair[i] = static_cast<std::uint16_t>(PairOf(r[i], r[i + 1]));
    pair[n - 1] = static_cast<std::uint16_t>(r[n - 1] & 31u);
    for (i = rest; i < n; ++i) {
        places[m] = static_cast<std::uint32_t>(i);
        m += anyPair[pair[i]];
    }
    const std::size_t groups = t.pairs.size() / kPairs;
    for (std::size_t j = 0; j < m; ++j) {
        const std::size_t at = places[j];
        // Near the row's end there is no third character to test; the length check below then
        // decides.
        if (at + 2 < n && (t.thirds[pair[at]] >> (r[at + 2] & 31u) & 1u) == 0)
            continue; // no entry goes on with the third character
        for (std::size_t g = 0; g < groups; ++g) {
            std::uint64_t candidates = at + 1 < n ? t.pairs[g * kPairs + pair[at]] : 0;
            if (t.anySingle)
                candidates |= t.singles[g * kSingles + (r[at] & 0xFF)];
            while (candidates) {
                // Takes the lowest set bit, and the next line clears it: candidates 1010 in binary
                // yield entries 1 and 3 of the group.
                const std::size_t k = g * kGroup + static_cast<std::size_t>(std::countr_zero(candidates));
                candidates &= candidates - 1;
                const std::u16string& key = keys_[k];
                const std::size_t length = key.size();
                if (length > n - at)
                    continue;
                std::size_t c = 0;
                while (c < length && key[c] == r[at + c])
                    ++c;
                // Starts come in rising order and may overlap: "aa" in "aaa" is found at 0 and 1.
                if (c == length)
                    starts_[k].push_back(static_cast<int>(at));
            }
        }
    }
}

// Keeps the colours worked out for one base and background; a change of either empties the list.
// clNone marks a colour not worked out yet. K must not be negative, as it is the index.
TColor TurnedHighlightColors::WorkOut(TColor Base, TColor Background, int K)
{
    if (Base != base_ || Background != background_) {
        base_ = Base;
        background_ = Background;
        colors_.clear();
    }
    const auto k = static_cast<std::size_t>(K);
    if (colors_.size() <= k)
        colors_.resize(k + 1, clNone);
    if (colors_[k] == clNone)
        colors_[k] = RotatedHighlightColor(Base, Background, K);
    return colors_[k];
}

HitPieces CutBySelection(int Start, int End, const RowSelection* Selection)
{
    HitPieces out;
    // Ends are exclusive, so From equal to To is an empty selection and the hit stays whole.
    if (!Selection || Selection->From >= Selection->To) {
        out.Count = 1;
        out.Start[0] = Start;
        out.End[0] = End;
        return out;
    }
    // For a selection 4 to 6, hit 2 to 5 leaves 2 to 4, hit 5 to 9 sets ResumeAt to 6 in place of
    // a piece, and hit 2 to 10 leaves 2 to 4 and 6 to 10. A hit that merely touches the selection
    // is clear of it.
    const int a = Selection->From, b = Selection->To;
    if (End <= a || Start >= b) { // clear of the selection
        out.Count = 1;
        out.Start[0] = Start;
        out.End[0] = End;
    } else if (Start >= a && End <= b) { // wholly selected
        // A selection that runs on past the row leaves nothing further to mark.
        out.EndsRow = Selection->FirstRow && Selection->ToRowEnd;
    } else if (Start < a && End <= b) { // runs into the selection
        out.Count = 1;
        out.Start[0] = Start;
        out.End[0] = a;
    } else if (Start >= a) { // begins inside it and runs out
        out.ResumeAt = b;
    } else { // holds the selection: the pieces either side
        out.Count = 2;
        out.Start[0] = Start;
        out.End[0] = a;
        out.Start[1] = b;
        out.End[1] = End;
    }
    return out;
}

double TurnedHighlightHue(double Hue, int K)
{
    static constexpr int kTurns[13] = {0, 200, 300, 100, 350, 50, 250, 333, 66, 133, 286, 133, 233};
    // Past the table the turn grows by 23 degrees per entry: K 13 turns by 299, so hue 100 becomes
    // 399 and then 39. The remainder also keeps the hue in the range FromHsl can take.
    const int turn = K >= 0 && K <= 12 ? kTurns[K] : 23 * K;
    // Many entries turn the hue round more than once: it stays an angle of the circle.
    return std::fmod(Hue + turn, 360.0);
}

TColor RotatedHighlightColor(TColor Base, TColor Background, int K)
{
    const TColor blended = BlendColors(ColorToRGB(Background), ColorToRGB(Base), 50);
    if (K == 0)
        return blended; // not turned: no round trip through the hue either
    Hsl hsl = ToHsl(blended);
    // Saturation and lightness stay as blended, so a grey blend looks the same for every K.
    hsl.h = TurnedHighlightHue(hsl.h, K);
    return FromHsl(hsl);
}

TColor HighlightTextColorOn(TColor Background)
{
    // White text up to lightness 40, black above. Lightness is not perceived brightness: pure red
    // and pure blue both have 50 and get black text.
    return ToHsl(ColorToRGB(Background)).l <= 40 ? TColor(0xFFFFFF) : TColor(0x000000);
}

} // namespace zelvo
