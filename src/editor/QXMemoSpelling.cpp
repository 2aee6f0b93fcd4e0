// Spelling: the words of a row's text runs go to the host's checker one by one, the
// misspelled ones are kept as marks on the row for the painter's underline, and the word at
// the caret is what the context menu offers suggestions for. The editor knows no checker;
// it asks through OnAllowSpellCheck and OnSpellCheck.
#include "editor/BackgroundThread.h"
#include "editor/CharClasses.h"
#include "editor/QXMemo.h"
#include "textbuf/QXMemoStrings.h"

#include <algorithm>
#include <string_view>

namespace {

// What separates words for the checker: blanks, typographic quotes, ASCII punctuation except
// the apostrophe (a contraction is one word) and digits.
constexpr std::u16string_view kSpellDelimiters =
    u"\t \u2018\u2019\u201C\u201D<>!.,;:/\\|\"[]{}()+-_=`~@&$%^*?#"
    u"0123456789";
// The word at the caret keeps its typographic quotes.
constexpr std::u16string_view kSpellWordAtDelimiters = u"\t <>!.,;:/\\|\"[]{}()+-_=`~@&$%^*?#0123456789";

} // namespace

void TQXCustomMemo::SpellCheck(std::u16string_view Run, int lx, TSpellList& List)
{
    if (FClosing)
        return;
    if (!OnSpellCheck || !AllowSpellCheck()) {
        List.clear();
        return;
    }
    const auto delimiter = [this](char16_t c) {
        return zelvo::InCharSet(kSpellDelimiters, c) || zelvo::InCharSet(FUserDelimiters, c);
    };
    const std::size_t n = Run.size();
    for (std::size_t i = 0; i < n && !FClosing;) {
        if (delimiter(Run[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < n && !delimiter(Run[end]))
            ++end;
        std::size_t first = i, last = end;
        i = end;
        // An entity's name after "&" is markup, not prose (the "&" may lie before the run).
        if (FHtml && first > 0 && Run[first - 1] == u'&')
            continue;
        while (first < last && Run[first] <= u' ')
            ++first;
        while (last > first && Run[last - 1] <= u' ')
            --last;
        if (first == last || Run[first] == u'\'' || Run[last - 1] == u'\'')
            continue;
        if (last - first == 1 && delimiter(Run[first]))
            continue;
        if (SpellCheckWord(std::u16string(Run.substr(first, last - first)), nullptr))
            List.push_back(TSpellRec{static_cast<std::int32_t>(last - first),
                                     static_cast<std::int32_t>(lx + static_cast<int>(first)), -1, -1});
    }
}

std::u16string TQXCustomMemo::SpellWordAt(int cx, int cy, bool bSelect)
{
    if (cy < 0 || cy >= FLines->Count() || cx < 0)
        return {};
    const std::u16string text = FLines->Get(cy);
    const int n = static_cast<int>(text.size());
    if (cx >= n)
        return {};
    const auto delimiter = [this](char16_t c) {
        return zelvo::InCharSet(kSpellWordAtDelimiters, c) || zelvo::InCharSet(FUserDelimiters, c);
    };
    const auto at = [&text](int i) { return text[static_cast<std::size_t>(i)]; };
    if (delimiter(at(cx)))
        return {};
    int start = cx, end = cx;
    while (start > 0 && !delimiter(at(start - 1)))
        --start;
    while (end < n && !delimiter(at(end)))
        ++end;
    if (FHtml && start > 0 && at(start - 1) == u'&')
        return {};
    if (bSelect)
        SetSelection2(start, cy, end, cy, true, false);
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

std::u16string TQXCustomMemo::SpellWordAtCursor(bool bSelect)
{
    return SpellWordAt(FCurX, FCurY, bSelect);
}

void TQXCustomMemo::SpellReplaceWordAtCursor(const std::u16string& W)
{
    SpellWordAtCursor(true);
    if (SelectionExists())
        SetSelection(W);
}

void TQXCustomMemo::UpdateSpellCheck()
{
    if (FClosing || !AllowSpellCheck())
        return;
    RefreshSpelling();
}

void TQXCustomMemo::RefreshSpelling()
{
    // Rows checked under the older state are checked again once shown; rows never shown
    // are not touched.
    FSpellGeneration.fetch_add(1);
    SetUpdateSpelling(true);
    ThreadWorkCame();
}

void TQXCustomMemo::SetSpellLanguage(const std::u16string& Value)
{
    if (Value == FSpellLanguage)
        return;
    FSpellLanguage = Value;
    RefreshSpelling();
}

void TQXCustomMemo::FocusedForSpelling()
{
    if (!OnFocused)
        return;
    std::u16string language = FSpellLanguage;
    OnFocused(FParent, this, language);
    SetSpellLanguage(language);
}

void TQXCustomMemo::PublishVisibleRowsForThread()
{
    const int top = GetTopLine();
    const int last = std::max(top, LastVisibleLine());
    const std::uint64_t rows = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(top)) << 32) |
                               static_cast<std::uint32_t>(last);
    if (FThreadVisible.exchange(rows) != rows) {
        // Rows come into view: their marks are due.
        SetUpdateSpelling(true);
        ThreadWorkCame();
    }
}

void TQXCustomMemo::StoreSpelling(int LineNo, const std::u16string& Text, const std::vector<SpellRun>& Runs,
                                  std::uint16_t Generation)
{
    // The runs in row order, overlapping ones joined: each word is checked once.
    std::vector<SpellRun> runs = Runs;
    std::sort(runs.begin(), runs.end());
    std::vector<SpellRun> joined;
    for (const SpellRun& run : runs) {
        if (!joined.empty() && run.first < joined.back().second)
            joined.back().second = std::max(joined.back().second, run.second);
        else
            joined.push_back(run);
    }
    TSpellList list;
    for (const SpellRun& run : joined) {
        const int from = std::clamp(run.first, 1, static_cast<int>(Text.size()) + 1);
        const int to = std::clamp(run.second, from, static_cast<int>(Text.size()) + 1);
        SpellCheck(std::u16string_view(Text).substr(static_cast<std::size_t>(from - 1),
                                                    static_cast<std::size_t>(to - from)),
                   from, list);
    }
    const auto guard = FLines->Guard();
    // Kept only when the row still holds the text checked: an edit meanwhile asked for
    // another check.
    if (LineNo >= FLines->Count() || FLines->View(LineNo) != Text)
        return;
    TAttribute* a = GetLineAttributesFromThread(LineNo);
    a->SpellList = std::move(list);
    a->SpellGeneration = Generation;
    a->SetSpellCheck(false);
}

bool TQXCustomMemo::CheckSpelling(TBackgroundThread& Thread)
{
    const std::uint64_t visible = FThreadVisible;
    const int top = static_cast<int>(visible >> 32);
    const int last = static_cast<int>(visible & 0xFFFFFFFFu);
    const std::uint16_t generation = FSpellGeneration;
    int checked = 0, memoLine = -1;
    // Without a checker the marks in view go; rows checked later are checked then.
    const bool allowed = AllowSpellCheck();
    for (int r = top; r <= last && !allowed; ++r) {
        if (Thread.ShouldYield())
            return false;
        const auto guard = FLines->Guard();
        if (r >= FLines->Count())
            break;
        if (FLines->ReadLineAttribute(r).SpellList.empty())
            continue;
        GetLineAttributesFromThread(r)->SpellList.clear();
        ++checked;
        memoLine = r;
    }
    for (int r = top; r <= last && allowed; ++r) {
        if (Thread.ShouldYield())
            return false;
        if (FClosing) {
            Thread.Stop();
            return false;
        }
        bool hidden = false;
        {
            const auto guard = FLines->Guard();
            if (r >= FLines->Count())
                break;
            // Read, not fetched for writing: a row already checked gets no attribute here.
            const TAttribute& a = FLines->ReadLineAttribute(r);
            if (!a.SpellCheck() && a.SpellGeneration == generation)
                continue;
            hidden = a.Hidden();
        }
        if (hidden) {
            // Folded rows are checked once shown: their generation stays old.
            while (r + 1 <= last) {
                const auto guard = FLines->Guard();
                if (r + 1 >= FLines->Count() || !FLines->ReadLineAttribute(r + 1).Hidden())
                    break;
                ++r;
            }
            continue;
        }
        TStyle state;
        {
            const auto guard = FLines->Guard();
            if (r > 0 && r - 1 < FLines->Count())
                state = FLines->GetLineStyle(r - 1);
            else
                ClearStyle(state, true);
        }
        GetUpLineStyleFromThread(r, 0, -1, state, false, true, true, false);
        if (Thread.ShouldYield())
            return false;
        ++checked;
        memoLine = r;
    }
    if (checked > 1)
        HandOver(Thread, [this] {
            if (!FClosing)
                Invalidate();
        });
    else if (checked == 1)
        HandOver(Thread, [this, memoLine] {
            if (!FClosing && memoLine < FLines->Count())
                InvalidateLine(memoLine);
        });
    return true;
}
