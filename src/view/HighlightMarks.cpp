#include "view/HighlightMarks.h"

#include <unicode/uchar.h>

#include <algorithm>

namespace zelvo {

namespace {

constexpr std::size_t npos = std::u16string_view::npos;

char16_t Folded(char16_t c)
{
    // A surrogate half folds to itself: only whole BMP characters change.
    return static_cast<char16_t>(u_foldCase(c, U_FOLD_CASE_DEFAULT));
}

std::size_t FindFrom(std::u16string_view Row, std::u16string_view What, std::size_t From, bool CaseSensitive)
{
    if (CaseSensitive)
        return Row.find(What, From);
    for (std::size_t i = From; i + What.size() <= Row.size(); ++i) {
        std::size_t k = 0;
        while (k < What.size() && Folded(Row[i + k]) == Folded(What[k]))
            ++k;
        if (k == What.size())
            return i;
    }
    return npos;
}

} // namespace

std::vector<HighlightMark> FindHighlightMarks(std::u16string_view Row,
                                              const std::vector<HighlightEntry>& Entries,
                                              const std::function<bool(char16_t)>& IsWordDelimiter,
                                              int SelFrom, int SelTo)
{
    std::vector<HighlightMark> marks;
    const auto n = Row.size();
    // Each column's entry (-1: none); later entries write over earlier ones.
    std::vector<int> owner;
    for (std::size_t k = 0; k < Entries.size(); ++k) {
        std::u16string_view text = Entries[k].text;
        if (!text.empty() && text.back() == u'\x7F')
            text.remove_suffix(1);
        if (text.empty() || text.size() > n)
            continue;
        for (std::size_t at = FindFrom(Row, text, 0, Entries[k].caseSensitive); at != npos;
             at = FindFrom(Row, text, at + 1, Entries[k].caseSensitive)) {
            const std::size_t end = at + text.size();
            if (Entries[k].wholeWords) {
                const bool tag = Row[at] == u'<' && Row[end - 1] == u'>';
                const bool word =
                    (at == 0 || IsWordDelimiter(Row[at - 1])) && (end == n || IsWordDelimiter(Row[end]));
                if (!tag && !word)
                    continue;
            }
            if (owner.empty())
                owner.assign(n, -1);
            std::fill(owner.begin() + static_cast<std::ptrdiff_t>(at),
                      owner.begin() + static_cast<std::ptrdiff_t>(end), static_cast<int>(k));
        }
    }
    if (owner.empty())
        return marks;
    // The selection keeps its own look.
    for (int c = std::max(SelFrom, 0); c < std::min(SelTo, static_cast<int>(n)); ++c)
        owner[static_cast<std::size_t>(c)] = -1;
    for (std::size_t c = 0; c < n;) {
        std::size_t e = c + 1;
        while (e < n && owner[e] == owner[c])
            ++e;
        if (owner[c] >= 0) {
            const HighlightEntry& entry = Entries[static_cast<std::size_t>(owner[c])];
            marks.push_back({static_cast<int>(c), static_cast<int>(e), entry.bk, entry.fg});
        }
        c = e;
    }
    return marks;
}

} // namespace zelvo
