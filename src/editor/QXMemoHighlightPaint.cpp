// The highlight marks drawn over a row's text: the smart-highlight word, the highlighted
// words, the hits of the last search for all occurrences, the highlighted selections and the
// highlighted expressions, each occurrence as its text on the kind's colour. The find pass
// also leaves in each row it paints which line of the find text the row holds, which the
// annotation bar marks.
#include "editor/QXMemo.h"

#include "platform/Surface.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/HashedStringList.h"
#include "textbuf/QXMemoStrings.h"
#include "view/HighlightMarks.h"
#include "view/MarkSpans.h"

#include <algorithm>
#include <climits>

using zelvo::HighlightEntry;
using zelvo::HighlightRule;

namespace {

HighlightRule RuleOf(bool RegEx, bool CaseSensitive)
{
    return RegEx ? HighlightRule::RegEx : CaseSensitive ? HighlightRule::Exact : HighlightRule::Caseless;
}

} // namespace

bool TQXCustomMemo::NextHighlightHit(std::u16string_view row, const HighlightEntry& Entry, int from, int& s,
                                     int& e)
{
    if (from < 0 || from >= static_cast<int>(row.size()))
        return false;
    if (Entry.rule == HighlightRule::RegEx) {
        // The row and the expression are lent where they lie, for every hit: nothing is copied.
        std::u16string& matched = FHighlightBuffers.matched;
        const int at = FLines->WRegexPosIn(row, Entry.text, from + 1, matched);
        // A hit before the place asked from would be found again and again: the row ends.
        if (at < 1 || at - 1 < from)
            return false;
        s = at - 1;
        e = s + static_cast<int>(matched.size());
        return true;
    }
    const std::size_t at = zelvo::FindHighlightText(row, Entry.text, static_cast<std::size_t>(from),
                                                    Entry.rule == HighlightRule::Exact);
    if (at == std::u16string_view::npos)
        return false;
    s = static_cast<int>(at);
    e = s + static_cast<int>(Entry.text.size());
    return true;
}

bool TQXCustomMemo::FindHitPasses(int line, std::u16string_view row, int s, int e)
{
    const TFindAllSettings& f = FFindAllSettings;
    if (f.bWord) {
        // A row the line wraps from or onto is no word edge.
        char16_t before = u' ';
        if (s > 0)
            before = row[static_cast<std::size_t>(s - 1)];
        else if (line > 0 && FLines->GetWrapped(line) && FLines->GetLineLength(line - 1) > 0)
            before = FLines->View(line - 1).back();
        if (!IsFindWordDelimiter(before) ||
            (e < static_cast<int>(row.size()) && !IsFindWordDelimiter(row[static_cast<std::size_t>(e)])))
            return false;
    }
    if (f.bSkipTags && InsideTagAt(line, s))
        return false;
    if (f.bSkipStrings || f.bSkipComments) {
        const int verdict = IsInCommentOrStringAt(line, s + 1);
        if ((verdict == 1 && f.bSkipComments) || (verdict == 2 && f.bSkipStrings))
            return false;
    }
    // The range the search was limited to; columns 1-based on the left of each test.
    int sx = f.StartX, sy = f.StartY, ex = f.EndX, ey = f.EndY;
    if (f.bSelection)
        OrderPoints(sx, sy, ex, ey, f.bColumn);
    if (f.bSelection && f.bColumn)
        return sx < s + 1 && e + 1 <= ex + 1;
    if (f.bSelection)
        return (line != sy || sx < s + 1) && (line != ey || e + 1 <= ex + 1);
    if (f.bCursor)
        return line != sy || sx < s + 1;
    return true;
}

void TQXCustomMemo::HighlightHits(int line, std::u16string_view row, const HighlightEntry& Entry, bool bFinds,
                                  int FindId, std::vector<std::pair<int, int>>& Hits)
{
    const bool multiLine = bFinds && FHighlightFinds->Count() > 1;
    const auto isDelimiter = [this](char16_t c) { return IsWordDelimiter(c); };
    int from = 0;
    int s = 0, e = 0;
    while (NextHighlightHit(row, Entry, from, s, e)) {
        if (bFinds && FindId > 1) {
            // A further line of the find text begins its row.
            if (s == 0 && e > s && FindHitPasses(line, row, s, e))
                Hits.emplace_back(s, e);
            return;
        }
        const bool accepted =
            e > s &&
            (bFinds ? FindHitPasses(line, row, s, e)
                    : !Entry.wholeWord ||
                          zelvo::IsWholeHighlightWord(row, static_cast<std::size_t>(s),
                                                      static_cast<std::size_t>(e), isDelimiter)) &&
            (!multiLine || e == static_cast<int>(row.size())); // the first line ends its row
        if (!accepted) {
            from = s + 1;
            continue;
        }
        Hits.emplace_back(s, e);
        from = e;
    }
}

bool TQXCustomMemo::WrappedFindHit(int upper, int& start, int& lengthBelow)
{
    // Only a plain one-line find text is followed across a soft wrap.
    if (FHighlightFinds->Count() != 1 || FFindAllSettings.bRegEx || upper < 0 ||
        upper + 1 >= FLines->Count() || !FLines->GetWrapped(upper + 1))
        return false;
    const std::u16string entry = FHighlightFinds->Get(0);
    const std::u16string_view what = zelvo::HighlightEntryText(entry);
    const int n = static_cast<int>(what.size());
    if (n < 2)
        return false;
    const std::u16string_view above = FLines->View(upper), below = FLines->View(upper + 1);
    const int cut = std::min(static_cast<int>(above.size()), n - 1);
    std::u16string joined(above.substr(above.size() - static_cast<std::size_t>(cut)));
    joined += below.substr(0, static_cast<std::size_t>(n - 1));
    std::size_t at = 0;
    while ((at = zelvo::FindHighlightText(joined, what, at, FFindAllSettings.bCase)) !=
           std::u16string_view::npos) {
        const int s = static_cast<int>(at);
        if (s < cut && s + n > cut) {
            start = static_cast<int>(above.size()) - cut + s;
            lengthBelow = s + n - cut;
            return true;
        }
        ++at;
    }
    return false;
}

int TQXCustomMemo::HighlightFindIdOf(int line, int LookUp)
{
    const int lines = FHighlightFinds->Count();
    if (lines == 0 || line < 0 || line >= FLines->Count())
        return 0;
    const std::u16string_view row = FLines->View(line);
    std::vector<std::pair<int, int>> hits;
    const std::u16string firstText = FHighlightFinds->Get(0);
    HighlightEntry first{zelvo::HighlightEntryText(firstText),
                         RuleOf(FFindAllSettings.bRegEx, FFindAllSettings.bCase)};
    if (!first.text.empty())
        HighlightHits(line, row, first, true, 1, hits);
    int start = 0, below = 0;
    if (!hits.empty() || WrappedFindHit(line, start, below) || WrappedFindHit(line - 1, start, below))
        return 1;
    if (lines == 1 || LookUp <= 0 || line == 0)
        return 0;
    const int above = HighlightFindIdOf(line - 1, LookUp - 1);
    if (above < 1 || above >= lines)
        return 0;
    HighlightEntry next = first;
    const std::u16string nextText = FHighlightFinds->Get(above);
    next.text = zelvo::HighlightEntryText(nextText);
    if (next.text.empty())
        return 0;
    HighlightHits(line, row, next, true, above + 1, hits);
    return hits.empty() ? 0 : above + 1;
}

void TQXCustomMemo::DrawHighlights(zelvo::Surface& Canvas, int line, bool bInRect, const TRect& Rect,
                                   int TextLeft)
{
    // Every kind's marks first, later kinds over earlier ones, then one measuring pass for all.
    std::vector<zelvo::HighlightPiece>& pieces = FHighlightBuffers.pieces;
    pieces.clear();
    if (FSmartHighlightOptions.Enabled && !FAutoHighlightWordString.empty())
        AddHighlightMarks(line, false, true, !FSmartHighlightOptions.OnlyWholeWords,
                          FSmartHighlightOptions.CaseSensitive, false);
    AddHighlightMarks(line, false, false, false, true, false);
    AddHighlightMarks(line, false, false, false, FFindAllSettings.bCase, true);
    AddHighlightMarks(line, false, false, true, false, false);
    AddHighlightMarks(line, true, false, false, false, false);
    if (pieces.empty())
        return;
    std::vector<int>& columns = FHighlightBuffers.columns;
    columns.clear();
    for (const zelvo::HighlightPiece& p : pieces)
        zelvo::AddMarkColumns(columns, p.Start, p.End);
    // The marks' texts are the row's display text, which the measuring pass made.
    // Measured in the font the row was drawn in: the map's and the preview's are not the editor's.
    Canvas.SetFont(FCanvasFont);
    const std::u16string_view shown = TextPointsList(line, columns, &Canvas, bInRect);
    const std::u16string_view row = FLines->View(line);

    // A cell before the row's text, in a rectangle as on the screen: the mark's text lands on the row's.
    const int left = TextLeft;
    std::u16string& text = FHighlightBuffers.text;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const zelvo::HighlightPiece& p = pieces[i];
        if (p.Bk == clNone && p.Fg == clNone)
            continue;
        int x1 = 0, x2 = 0;
        zelvo::MarkSpan(columns, i, left, x1, x2);
        if (x2 < Rect.Left)
            continue;
        if (x1 > Rect.Right)
            continue; // further pieces may belong to an entry that lies further left
        const TRect mark{x1, Rect.Top, x2 + 1, Rect.Bottom};
        const std::u16string_view piece = zelvo::MarkText(
            shown, row, static_cast<std::size_t>(p.Start), static_cast<std::size_t>(p.End - p.Start), text,
            [this](std::u16string& s) { SubstituteForDisplay(s); });
        if (p.Bk != clNone) {
            Canvas.SetBrushColor(ColorToRGB(p.Bk));
            Canvas.FillRect(mark);
        }
        Canvas.SetFontColor(ColorToRGB(p.Fg == clNone ? FFontColor : p.Fg));
        zelvo::TextOutOptions options;
        options.clipped = true;
        Canvas.TextRect(mark, x1 + 1, Rect.Top + FTextLead, piece, options);
    }
}

bool TQXCustomMemo::ListFindHits(int line, std::u16string_view row)
{
    const TFindAllSettings& f = FFindAllSettings;
    std::vector<HighlightEntry>& entries = FHighlightBuffers.entries;
    std::vector<std::pair<int, int>>& findHits = FHighlightBuffers.findHits;
    int findId = 0, wrapLength = 0, wrapStart = -1;
    std::u16string_view findText;
    // The find pass: which line of the find text the row holds, looking up the rows above
    // (the painted ones were just looked at, the first painted row's have to be), and the
    // part of a hit wrapped onto this row or on into the next.
    const int lines = FHighlightFinds->Count();
    int start = 0;
    if (!WrappedFindHit(line - 1, start, wrapLength))
        wrapLength = 0;
    wrapLength = std::min(wrapLength, static_cast<int>(row.size()));
    int below = 0;
    if (!WrappedFindHit(line, wrapStart, below))
        wrapStart = -1;
    findText = FHighlightFinds->View(0);
    HighlightEntry entry{zelvo::HighlightEntryText(findText), RuleOf(f.bRegEx, f.bCase)};
    if (lines == 1) {
        if (!entry.text.empty())
            HighlightHits(line, row, entry, true, 1, findHits);
        findId = !findHits.empty() || wrapLength > 0 || wrapStart >= 0 ? 1 : 0;
    } else {
        findId = HighlightFindIdOf(line, lines - 1);
        if (findId > 0) {
            findText = FHighlightFinds->View(findId - 1);
            entry.text = zelvo::HighlightEntryText(findText);
            if (!entry.text.empty())
                HighlightHits(line, row, entry, true, findId, findHits);
        }
    }
    const TTextAttribute& now = FLines->ReadLineAttribute(line);
    const int storedWrap = std::min(wrapLength, 127);
    if (now.FindId != findId || now.FindWrapLen != storedWrap) {
        const auto guard = FLines->Guard();
        TAttribute* a = FLines->GetLineAttribute(line);
        a->FindId = static_cast<std::int8_t>(std::min(findId, 127));
        a->FindWrapLen = static_cast<std::int8_t>(storedWrap);
        DrawAnnotationLine(line);
    }
    entry.bk = FHighlightFindColor;
    entry.fg = FHighlightFindColorText;
    if (f.bFindReplace) {
        if (!FSearchHighlightEnabled)
            return false;
        entry.bk = FSearchHighlightColor;
        entry.fg = FSearchHighlightTextColor;
    }
    if (wrapLength > 0)
        findHits.insert(findHits.begin(), {0, wrapLength}); // the end of a hit begun above
    if (wrapStart >= 0 && (findHits.empty() || findHits.back().second <= wrapStart))
        findHits.emplace_back(wrapStart, static_cast<int>(row.size())); // runs on below
    if (!findHits.empty())
        entries.push_back(entry);
    return true;
}

bool TQXCustomMemo::KeepListedHighlights(bool bNoWholeWord, TColor background)
{
    // Words (whole words, as written) or selections (anywhere, by the search's case),
    // listed again only when the list or what they were made with changed.
    const TFindAllSettings& f = FFindAllSettings;
    const THashedStringList& list = bNoWholeWord ? *FHighlightSelections : *FHighlightWords;
    const int listCount = list.Count();
    if (listCount == 0)
        return false;
    const HighlightRule rule = bNoWholeWord && !f.bCase ? HighlightRule::Caseless : HighlightRule::Exact;
    zelvo::KeptHighlightEntries* kept =
        bNoWholeWord ? &FHighlightBuffers.selections : &FHighlightBuffers.words;
    if (!kept->valid || kept->stamp != list.ChangeStamp() || kept->rule != rule ||
        kept->background != background) {
        const TColor fg = zelvo::HighlightTextColorOn(background);
        std::vector<HighlightEntry>& listed = kept->entries;
        listed.clear();
        listed.reserve(static_cast<std::size_t>(listCount));
        for (int k = 0; k < listCount; ++k)
            listed.push_back({zelvo::HighlightEntryText(list.View(k)), rule, !bNoWholeWord, clNone, fg});
        kept->count = 0;
        while (kept->count < listed.size() && !listed[kept->count].text.empty())
            ++kept->count;
        kept->valid = true;
        kept->stamp = list.ChangeStamp();
        kept->rule = rule;
        kept->background = background;
        kept->scanned = false;
    }
    return true;
}

void TQXCustomMemo::AddHighlightMarks(int line, bool bExpressions, bool bSmart, bool bNoWholeWord,
                                      bool bCaseSensitive, bool bFinds)
{
    if (FClosing || line < 0 || line >= FLines->Count())
        return;
    if (bExpressions && FHighlightExpressionList.empty())
        return;
    // The selection in columns of this row; a row strictly inside a stream selection is
    // selected from end to end.
    int sx = FSelStartX, sy = FSelStartY, ex = FSelEndX, ey = FSelEndY;
    OrderPoints(sx, sy, ex, ey, FColumnMode);
    zelvo::RowSelection selection;
    const bool selected = (sx != ex || sy != ey) && line >= sy && line <= ey;
    if (selected) {
        if (FColumnMode) {
            selection.From = ToRealCursorPos(line, FromRealCursorPos(sy, sx));
            selection.To = ToRealCursorPos(line, FromRealCursorPos(ey, ex));
            selection.FirstRow = true;
        } else {
            if (line > sy && line < ey)
                return;
            selection.From = line == sy ? sx : 0;
            selection.To = line == ey ? ex : INT_MAX;
            selection.ToRowEnd = line != ey;
            selection.FirstRow = line == sy;
        }
    }
    const TFindAllSettings& f = FFindAllSettings;
    if (bFinds) {
        // By value: the settings are packed, and std::min would bind references to
        // unaligned members.
        const int startY = f.StartY, endY = f.EndY;
        const int top = std::min(startY, endY), bottom = std::max(startY, endY);
        if (f.bSelection && (line < top || line > bottom))
            return;
        if (f.bCursor && line < f.StartY)
            return;
        if (FHighlightFinds->Count() == 0)
            return;
    }
    const std::u16string_view row = FLines->View(line);
    if (row.empty() && !bFinds)
        return;

    // The entries of the kind with their colours.
    const TColor background = ColorToRGB(FStyles ? FStyles->FBkColor : FBkColor);
    std::vector<HighlightEntry>& entries = FHighlightBuffers.entries;
    entries.clear();
    std::vector<std::pair<int, int>>& findHits = FHighlightBuffers.findHits;
    findHits.clear();
    zelvo::TurnedHighlightColors* turned = nullptr; // words and selections: each entry turns the base
    zelvo::KeptHighlightEntries* kept = nullptr;    // words and selections: their entries as kept
    TColor turnedBase = clNone;
    if (bSmart) {
        entries.push_back({FAutoHighlightWordString,
                           bCaseSensitive ? HighlightRule::Exact : HighlightRule::Caseless, !bNoWholeWord,
                           FSearchHighlightColor, FSearchHighlightTextColor});
    } else if (bFinds) {
        if (!ListFindHits(line, row))
            return;
    } else if (bExpressions) {
        for (const THighlightExpression& x : FHighlightExpressionList)
            entries.push_back({zelvo::HighlightEntryText(x.Text),
                               RuleOf(x.Option.MatchRegEx, x.Option.MatchCase), x.Option.MatchWholeWord,
                               x.Option.BackgroundColor, x.Option.TextColor});
    } else {
        // Words (whole words, as written) or selections (anywhere, by the search's case).
        if (!KeepListedHighlights(bNoWholeWord, background))
            return;
        kept = bNoWholeWord ? &FHighlightBuffers.selections : &FHighlightBuffers.words;
        // Each entry's hue is worked out once it has a hit on the row.
        turnedBase = bNoWholeWord ? FHighlightSelectionColor : FHighlightWordsColor;
        turned = bNoWholeWord ? &FHighlightBuffers.selectionColors : &FHighlightBuffers.wordColors;
    }

    // The hits, each less the selected columns. An empty entry ends the kind; the entries
    // before it are found in one pass over the row.
    std::vector<HighlightEntry>& kindEntries = kept ? kept->entries : entries;
    std::size_t count = 0;
    if (kept) {
        count = kept->count;
    } else {
        while (count < entries.size() && !entries[count].text.empty())
            ++count;
    }
    zelvo::HighlightRowBuffers& buffers = FHighlightBuffers;
    zelvo::HighlightTextScan& scan = buffers.scans[bSmart ? 0 : bExpressions ? 3 : bNoWholeWord ? 2 : 1];
    if (kept && kept->scanned) {
        scan.Scan(row);
    } else if (!bFinds) {
        scan.Run(row, kindEntries.data(), count);
        if (kept)
            kept->scanned = true;
    }
    // The delimiter test asked for the few characters around each hit, each at most once.
    std::fill(std::begin(buffers.delimiters), std::end(buffers.delimiters), -1);
    const auto isDelimiter = [this, &buffers](char16_t c) {
        if (c >= 128)
            return IsWordDelimiter(c);
        signed char& known = buffers.delimiters[c];
        if (known < 0)
            known = IsWordDelimiter(c) ? 1 : 0;
        return known == 1;
    };
    std::vector<std::pair<int, int>>& hits = FHighlightBuffers.hits;
    for (std::size_t k = 0; k < count; ++k) {
        HighlightEntry& entry = kindEntries[k];
        hits.clear();
        if (bFinds) {
            hits.swap(findHits);
        } else if (entry.rule == HighlightRule::RegEx) {
            HighlightHits(line, row, entry, false, 0, hits);
        } else {
            // Each occurrence from where the last accepted one ended.
            const int length = static_cast<int>(entry.text.size());
            int from = 0;
            for (const int s : scan.Starts(k)) {
                if (s < from || (entry.wholeWord && !zelvo::IsWholeHighlightWord(
                                                        row, static_cast<std::size_t>(s),
                                                        static_cast<std::size_t>(s + length), isDelimiter)))
                    continue;
                hits.emplace_back(s, s + length);
                from = s + length;
            }
        }
        if (!hits.empty() && turned)
            entry.bk = turned->Of(turnedBase, background, static_cast<int>(k));
        for (const auto& [s, e] : hits) {
            if (!selected) {
                buffers.pieces.push_back({s, e, entry.bk, entry.fg});
                continue;
            }
            const zelvo::HitPieces cut = zelvo::CutBySelection(s, e, &selection);
            for (int i = 0; i < cut.Count; ++i)
                buffers.pieces.push_back({cut.Start[i], cut.End[i], entry.bk, entry.fg});
            if (cut.EndsRow)
                break;
        }
    }
}
