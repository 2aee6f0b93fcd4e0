// Caret movement: character, word and row steps (MoveCursor), row start and end with smart
// home (GoHome, GoEnd) and page steps (MovePage). Every move places the caret through the
// setters and ends by extending the selection (Shift held, or sticky selection mode, with
// the caret where the last selection update left it) or by clearing it.
#include "editor/CharClasses.h"
#include "editor/QXMemo.h"

#include "textbuf/QXMemoStrings.h"

#include <algorithm>
#include <string>

namespace {

using zelvo::IsLetterOrDigit;
using zelvo::IsUnicodeWhiteSpace;

// A word char of the word movers: a letter or digit, "-" or "_".
bool IsHyphenatedWordChar(char16_t c)
{
    return IsLetterOrDigit(c) || c == u'-' || c == u'_';
}

// The row without its trailing spaces and no-break spaces (trailing TABs stay).
std::u16string_view TrimRight(std::u16string_view s)
{
    while (!s.empty() && (s.back() == u' ' || s.back() == u'\u00A0'))
        s.remove_suffix(1);
    return s;
}

bool IsOneOf(char16_t c, std::u16string_view set)
{
    return zelvo::InCharSet(set, c);
}

// The run class of the begin-of-word movers that no char has.
constexpr int kNoClass = -1;

} // namespace

// Whether a move that is about to happen extends the selection.
bool TQXCustomMemo::ExtendsSelection(TShiftState Shift) const
{
    return ((Shift & ssShift) != 0 || FSelectionMode) && FCurX == FPrevSelX && FCurY == FPrevSelY;
}

// Extends the selection after a home, end or page move, or clears it and takes the new
// goal x.
void TQXCustomMemo::ExtendOrClear(bool extend, bool bInvalidateAll)
{
    if (extend) {
        ExpandSelection(bInvalidateAll, true, false, true);
    } else {
        ClearSelection(true);
        FOldCurX = TextLength(FCurY, FCurX, false, false);
    }
}

// From the trimmed end of the caret row: the first char of the next visible row that is
// neither space nor TAB. False when there is no such row.
bool TQXCustomMemo::ToNextRowText()
{
    const int next = GetNextVisibleLine(FCurY, FCurY + 1);
    if (next <= FCurY || Lines()->GetHiddenLine(next))
        return false;
    const std::u16string_view nextRow = Lines()->View(next);
    const auto first = nextRow.find_first_not_of(u" \t");
    SetCurY(next);
    SetCurX(first == std::u16string_view::npos ? static_cast<int>(nextRow.size()) : static_cast<int>(first));
    return true;
}

void TQXCustomMemo::MoveCursor(int dx, int dY, TShiftState Shift, bool bSkipWordSymbols,
                               bool bOnlyBeginningOfWord, bool bDeleteWord)
{
    const bool shift = (Shift & ssShift) != 0;
    const bool ctrl = (Shift & ssCtrl) != 0;
    const bool extend = ExtendsSelection(Shift);

    if (ctrl) {
        if (dx > 0) {
            if (bOnlyBeginningOfWord)
                WordStartRight(bSkipWordSymbols);
            else if (bDeleteWord)
                WordEndRightForDelete(bSkipWordSymbols);
            else
                WordRight(bSkipWordSymbols);
        } else if (dx < 0) {
            if (bOnlyBeginningOfWord)
                WordStartLeft(bSkipWordSymbols);
            else
                WordLeft(bSkipWordSymbols);
        }
        if (dY > 0) {
            ScrollBy(sbVert.get(), 1);
            sbVert->SetPosition(std::min(FTopLine, sbVert->Max()));
        } else if (dY < 0) {
            ScrollBy(sbVert.get(), -1);
            sbVert->SetPosition(std::max(FTopLine, 0));
        }
    } else if ((Shift & ssAlt) != 0) {
        if (dx > 0)
            SetCurX(GetLineLength(FCurY));
        else if (dx < 0)
            SetCurX(0);
        if (dY > 0)
            SetCurY(LastVisibleLine());
        else if (dY < 0)
            SetCurY(FTopLine);
    } else {
        const bool confined = CaretConfinedToText();
        const bool hasSelection = SelectionExists();
        // With SelectionMoveCaret a plain Left or Right collapses the selection to its start
        // or end instead of moving.
        auto collapseSelection = [&] {
            int x1 = FSelStartX, y1 = FSelStartY, x2 = FSelEndX, y2 = FSelEndY;
            OrderPoints(x1, y1, x2, y2, false);
            SetCurY(dx < 1 ? y1 : y2);
            SetCurX(dx < 1 ? x1 : x2);
        };
        const bool collapse = !shift && FSelectionMoveCaret && hasSelection;

        if (FCurX + dx < 0) {
            if (!FWordWrap && !FBackSpace && (!FNotepadCursor || FColumnMode)) {
                SetCurX(0);
            } else {
                if (FCurY > 0) {
                    SetCurY(GetPrevVisibleLine(FCurY, FCurY - 1));
                    SetCurX(GetLineLength(FCurY));
                } else {
                    SetCurX(0);
                }
                FBackSpace = false;
            }
            dx = 0;
        }

        if (confined) {
            const bool pastEnd = dY == 0 && FCurX + dx > GetLineLength(FCurY);
            if (pastEnd && FCurY + 1 < FLines->Count() && (shift || !FSelectionMoveCaret || !hasSelection)) {
                const int next = GetNextVisibleLine(FCurY, FCurY + 1);
                if (next > FCurY && !FLines->GetHiddenLine(next)) {
                    SetLeftCol(0);
                    SetCurY(next);
                    SetCurX(0);
                    Invalidate();
                }
            } else {
                if (dY != 0) {
                    const int from = FCurY;
                    const int to =
                        dY > 0 ? GetNextVisibleLine(from, from + dY) : GetPrevVisibleLine(from, from + dY);
                    if (FNotepadCursor && FIndentWrappedLines) {
                        const bool fromWrapped = FLines->GetWrapped(from), toWrapped = FLines->GetWrapped(to);
                        if (!fromWrapped && toWrapped)
                            FOldCurX -= FLines->GetMainLineIndent(to);
                        else if (fromWrapped && !toWrapped)
                            FOldCurX += FLines->GetMainLineIndent(to);
                    }
                    SetCurY(to);
                }
                if ((FNotepadCursor || FWordWrap) && dY != 0 && !FColumnMode)
                    SetCurX(CharXFromPos(FCurY, FOldCurX));
                else if (collapse)
                    collapseSelection();
                else
                    SetCurX(FCurX + dx);
            }
        } else if (dY >= 1) {
            SetCurY(GetNextVisibleLine(FCurY, FCurY + dY));
            SetCurX(FCurX + dx);
        } else if (dY < 0) {
            SetCurY(GetPrevVisibleLine(FCurY, FCurY + dY));
            SetCurX(FCurX + dx);
        } else if (collapse) {
            collapseSelection();
        } else {
            SetCurY(FCurY);
            SetCurX(FCurX + dx);
        }
    }

    if (extend)
        ExpandSelection(ctrl, false, false, true);
    else
        ClearSelection(true);
    if (dx != 0)
        FOldCurX = TextLength(FCurY, FCurX, false, false);
    if (FSyncEdit && SyncCollectPositions())
        Invalidate();
}

// --- word movers -----------------------------------------------------------------------------

// The rightward word scan: from one column right of the caret over the trimmed row until
// stop(char left, char right) holds; from the trimmed end on to the next row's text.
template <typename Stop> void TQXCustomMemo::ScanWordRight(Stop stop)
{
    const std::u16string row = Lines()->Get(FCurY);
    const std::u16string_view s = TrimRight(row);
    const auto n = static_cast<int>(s.size());
    int p = FCurX + 1;
    if (FColumnMode && p > n)
        return;
    while (p < n && !stop(s[static_cast<std::size_t>(p - 1)], s[static_cast<std::size_t>(p)]))
        ++p;
    if (p > n && ToNextRowText())
        return;
    SetCurX(p);
}

void TQXCustomMemo::WordRight(bool bSkipWordSymbols)
{
    auto delimOrWhite = [this](char16_t c) { return IsCachedDelimiter(c) || IsUnicodeWhiteSpace(c); };
    ScanWordRight([&](char16_t l, char16_t r) {
        if (IsHyphenatedWordChar(l) && delimOrWhite(r))
            return true;
        return !bSkipWordSymbols &&
               ((IsCachedDelimiter(l) && IsUnicodeWhiteSpace(r)) || IsOneOf(l, u")]}") || IsOneOf(r, u")]}"));
    });
}

void TQXCustomMemo::WordEndRightForDelete(bool bSkipWordSymbols)
{
    auto delimOrWhite = [this](char16_t c) { return IsCachedDelimiter(c) || IsUnicodeWhiteSpace(c); };
    ScanWordRight([&](char16_t l, char16_t r) {
        if (bSkipWordSymbols)
            return IsLetterOrDigit(l) && delimOrWhite(r);
        return (IsHyphenatedWordChar(l) && delimOrWhite(r)) ||
               (IsCachedDelimiter(l) && (IsLetterOrDigit(r) || IsUnicodeWhiteSpace(r)));
    });
}

void TQXCustomMemo::WordLeft(bool bSkipWordSymbols)
{
    const std::u16string row = FLines->Get(FCurY);
    const std::u16string_view s = TrimRight(row);
    const auto n = static_cast<int>(s.size());
    const int a = FCurX - 1;
    if (FColumnMode && a < 0)
        return;
    if (a < 0) {
        if (FCurY > 0) {
            SetCurY(GetPrevVisibleLine(FCurY, FCurY - 1));
            SetCurX(GetLineLength(FCurY));
        }
        return;
    }
    auto at = [&](int i) { return s[static_cast<std::size_t>(i)]; };
    int p = a > n ? n - 1 : a;
    while (p > 0) {
        const char16_t l = at(p - 1);
        bool stop;
        if (bSkipWordSymbols) {
            stop = p < n && IsLetterOrDigit(at(p)) &&
                   (IsCachedDelimiter(l) || IsUnicodeWhiteSpace(l) || l == u'-' || l == u'_');
        } else {
            stop =
                (p < n && IsHyphenatedWordChar(at(p)) && (IsCachedDelimiter(l) || IsUnicodeWhiteSpace(l))) ||
                (p < n && IsCachedDelimiter(at(p)) && IsUnicodeWhiteSpace(l)) ||
                (p < n && IsOneOf(at(p), u"([{")) || IsOneOf(l, u"([{");
        }
        if (stop)
            break;
        --p;
    }
    SetCurX(std::max(p, 0));
}

namespace {

int WordClass(const TQXCustomMemo& memo, char16_t c, bool bSkipWordSymbols)
{
    if (IsUnicodeWhiteSpace(c) || (bSkipWordSymbols && memo.IsCachedDelimiter(c)))
        return 1;
    return memo.IsCachedDelimiter(c) ? 2 : 0;
}

} // namespace

void TQXCustomMemo::WordStartLeft(bool bSkipWordSymbols)
{
    const std::u16string_view s = FLines->View(FCurY);
    const auto n = static_cast<int>(s.size());
    int p = FCurX - 1;
    if (FColumnMode && p < 0)
        return;
    if (p < 0) {
        // From column 0: the end of the nearest row above that has text.
        int r = FCurY - 1;
        while (r > 0 && TrimRight(FLines->View(r)).empty())
            --r;
        if (r < 0)
            return;
        SetCurY(r);
        SetCurX(static_cast<int>(TrimRight(FLines->View(r)).size()));
        return;
    }
    // Beyond the row end there are only blanks.
    auto cls = [&](int i) {
        return i >= n ? 1 : WordClass(*this, s[static_cast<std::size_t>(i)], bSkipWordSymbols);
    };
    while (p > 0 && cls(p) == 1)
        --p;
    if (p > 0) {
        const int run = cls(p);
        while (p > 0 && cls(p - 1) == run)
            --p;
    }
    SetCurX(p);
}

void TQXCustomMemo::WordStartRight(bool bSkipWordSymbols)
{
    const int count = FLines->Count();
    std::u16string_view s = TrimRight(FLines->View(FCurY));
    auto n = static_cast<int>(s.size());
    int p = FCurX + 1;
    if (FColumnMode && p > n)
        return;
    if (p == n) {
        SetCurX(n);
        return;
    }
    auto cls = [&](int i) { return WordClass(*this, s[static_cast<std::size_t>(i)], bSkipWordSymbols); };
    int run = kNoClass;
    if (p < n) {
        run = cls(FCurX);
        while (p < n && cls(p) == run)
            ++p;
        if (p == n) {
            // The run ends the row: one column past the trimmed text (clamped when confined).
            SetCurX(n + 1);
            return;
        }
        while (p < n && cls(p) == 1)
            ++p;
        if (p < n) {
            SetCurX(p);
            return;
        }
    }
    // No stop on this row: the first char of another class on the rows below.
    for (int row = FCurY + 1; row < count; ++row) {
        s = TrimRight(FLines->View(row));
        n = static_cast<int>(s.size());
        p = 0;
        while (p < n && cls(p) == run)
            ++p;
        while (p < n && cls(p) == 1)
            ++p;
        if (p < n) {
            SetCurY(row);
            SetCurX(p);
            return;
        }
    }
    SetCurY(count - 1);
    SetCurX(0);
}

// --- row start and end, pages ----------------------------------------------------------------

// The common start of Home and End: Ctrl+Shift forbids scrolling the bitmap by an offset,
// Ctrl asks for a document-map repaint. Returns whether the move extends the selection.
bool TQXCustomMemo::StartRowEndMove(TShiftState Shift)
{
    const bool extend = ExtendsSelection(Shift);
    if ((Shift & ssCtrl) != 0) {
        if ((Shift & ssShift) != 0)
            FOffsetScrollMode = osmNotAllow;
        FDocMapDrawType = dmrRepaint;
    }
    return extend;
}

void TQXCustomMemo::GoHome(TShiftState Shift, bool)
{
    const bool ctrl = (Shift & ssCtrl) != 0;
    const bool extend = StartRowEndMove(Shift);
    if (ctrl) {
        if (!(FColumnMode && extend && SelectionExists()))
            SetCurX(0);
        SetCurY(0);
    } else {
        if (FWordWrap)
            while (FCurX == 0 && FCurY > 0 && FLines->GetWrapped(FCurY))
                --FCurY;
        const std::u16string_view row = FLines->View(FCurY);
        const auto blank = row.find_first_not_of(u" \t");
        const int f =
            blank == std::u16string_view::npos ? static_cast<int>(row.size()) : static_cast<int>(blank);
        if (FHomeKeyToLineStart) {
            if (row.empty() || FCurX == f) {
                SetLeftCol(0); // the thumb and the view go home even when the caret stays
                SetCurX(0);
            } else {
                SetCurX(f);
            }
        } else if (FCurX != 0) {
            SetLeftCol(0);
            SetCurX(0);
        } else if (blank != std::u16string_view::npos) {
            SetCurX(f);
        }
    }
    ExtendOrClear(extend, true);
}

void TQXCustomMemo::GoEnd(TShiftState Shift, bool)
{
    const bool ctrl = (Shift & ssCtrl) != 0;
    const bool extend = StartRowEndMove(Shift);
    if (ctrl) {
        SetCurY(FLines->Count() - 1);
        if (!(FColumnMode && extend && SelectionExists()))
            SetCurX(GetLineLength(FCurY));
    } else {
        if (FWordWrap && FCurX == GetLineLength(FCurY))
            while (FCurY + 1 < FLines->Count() && FLines->GetWrapped(FCurY + 1))
                ++FCurY;
        SetCurX(GetLineLength(FCurY));
    }
    ExtendOrClear(extend, true);
}

void TQXCustomMemo::MovePage(int dP, TShiftState Shift)
{
    if (FCellSize.H == 0)
        return;
    const bool extend = ExtendsSelection(Shift);
    if ((Shift & ssCtrl) != 0) {
        const int target = dP <= 0 ? FTopLine : FTopLine + EditorRect(true, -1).Height() / FCellSize.H - 1;
        MoveCursor(0, target - FCurY, 0, false, false, false);
    } else {
        const bool oldFindScroll = FFindScroll;
        FFindScroll = true;
        const int page = LastVisibleLine() - FTopLine + 1;
        if (dP <= 0) {
            SetCurY(FCurY - page);
            if (FTopLine == 0)
                SetCurY(0);
        } else {
            SetCurY(FCurY + page);
            if (FTopLine >= GetMaxTopLine())
                SetCurY(FLines->Count() - 1);
        }
        FFindScroll = oldFindScroll;
    }
    if (extend)
        ExpandSelection(false, true, false, true);
    else
        ClearSelection(true);
}
