// The editor's own text search, the find bar's events, the next and previous occurrence of a
// word, the find highlights and the entries that show a hit the search side found.
#include "editor/CharClasses.h"
#include "editor/QXMemo.h"
#include "editor/QXMemoEditScope.h"
#include "search/QFind.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/HashedStringList.h"
#include "textbuf/HeldLines.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXUniUtils.h"

#include <algorithm>
#include <vector>

namespace {

// The edit box's colour while the bar's text is not found.
constexpr TColor kFindMissColor = RGBColor(255, 220, 200);

// The search text cut into lines as a string list cuts text: CR, LF and CR LF end a line,
// and a break at the end adds no empty line.
std::vector<std::u16string> SearchLines(const std::u16string& Text)
{
    std::vector<std::u16string> lines;
    std::u16string line;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const char16_t c = Text[i];
        if (c == u'\r' || c == u'\n') {
            lines.push_back(std::move(line));
            line.clear();
            if (c == u'\r' && i + 1 < Text.size() && Text[i + 1] == u'\n')
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty() || lines.empty())
        lines.push_back(std::move(line));
    return lines;
}

// Rows looked at under one hold of the buffer's lock before the background thread may have it.
constexpr int kRowsPerHold = 4096;

} // namespace

struct TQXCustomMemo::FindRequest {
    TQXFindOptions Options;
    std::vector<std::u16string> Lines;
    // The first line, prepared once for the whole search.
    zelvo::SearchPattern Pattern;
    int n; // the first line's length

    bool Up() const { return (Options & frUpward) != 0; }
    bool MultiLine() const { return Lines.size() > 1; }
};

bool TQXCustomMemo::IsFindWordDelimiter(char16_t ch) const
{
    return zelvo::InCharSet(zelvo::kFindWordEdges, ch) || zelvo::InCharSet(FUserDelimiters, ch);
}

int TQXCustomMemo::IsInCommentOrStringAt(int LineNo, int Col)
{
    if (LineNo < 0 || LineNo >= FLines->Count() || Col < 1 || !FStyles || FStyles->FSyntaxName.empty())
        return 0;
    TStyle style;
    if (LineNo == 0)
        ClearStyle(style, false);
    else
        style = GetUpStyle(LineNo - 1, false);
    GetUpLineStyle(LineNo, 1, Col, style, false);
    const TStyleProperties& p = style.Properties;
    if (p.GetValue(TStyleProperties::InComment) || p.GetValue(TStyleProperties::InLineComment))
        return 1;
    return p.BracketId > 0 ? 2 : 0;
}

bool TQXCustomMemo::InsideTagAt(int Y, int c) const
{
    // A soft wrap is no line end: the tag may have opened on a row the line wraps from.
    for (int row = Y, count = c + 1; row >= 0; --row) {
        const std::u16string_view text = FLines->View(row);
        if (const char16_t edge = zelvo::NearestTagEdge(text, count))
            return edge == u'<';
        if (!FLines->GetWrapped(row))
            return false;
        count = row > 0 ? FLines->GetLineLength(row - 1) : 0;
    }
    return false;
}

bool TQXCustomMemo::FindCandidatePasses(const FindRequest& R, int Y, int c, int lineLen)
{
    if ((R.Options & frSkipTags) && InsideTagAt(Y, c))
        return false;
    if (R.Options & (frSkipComments | frSkipStrings)) {
        const int verdict = IsInCommentOrStringAt(Y, c + 1);
        if ((verdict == 1 && (R.Options & frSkipComments)) || (verdict == 2 && (R.Options & frSkipStrings)))
            return false;
    }
    if (R.Options & frWord) {
        // The neighbours within the line: a row the line wraps from or onto is no word edge.
        char16_t before = u' ';
        if (c > 0)
            before = FFindBuf[static_cast<std::size_t>(c - 1)];
        else if (Y > 0 && FLines->GetWrapped(Y) && FLines->GetLineLength(Y - 1) > 0)
            before = FLines->View(Y - 1).back();
        const int after = c + R.n;
        if (!IsFindWordDelimiter(before) ||
            (after < lineLen && !IsFindWordDelimiter(FFindBuf[static_cast<std::size_t>(after)])))
            return false;
    }
    return true;
}

bool TQXCustomMemo::FindFollowingLinesMatch(const FindRequest& R, int Y, int c, int rowLen)
{
    const int k = static_cast<int>(R.Lines.size());
    if (rowLen > c + R.n || Y + k - 1 >= FLines->Count())
        return false;
    const bool exact = (R.Options & frCase) != 0;
    for (int i = 1; i < k; ++i) {
        // Each further line starts a line of the text: a continuation row is no line break.
        if (FLines->GetWrapped(Y + i))
            return false;
        const std::u16string& want = R.Lines[static_cast<std::size_t>(i)];
        const std::u16string row = FLines->Get(Y + i);
        if (i < k - 1) {
            if (Y + i + 1 < FLines->Count() && FLines->GetWrapped(Y + i + 1))
                return false;
            if (exact ? row != want : TQXUniUtils::QXWideLowercase(row) != TQXUniUtils::QXWideLowercase(want))
                return false;
        } else if (!want.empty()) {
            if (row.size() < want.size())
                return false;
            const std::u16string head = row.substr(0, want.size());
            if (exact ? head != want
                      : TQXUniUtils::QXWideLowercase(head) != TQXUniUtils::QXWideLowercase(want))
                return false;
        }
    }
    return true;
}

bool TQXCustomMemo::FindText(const std::u16string& SearchStr, TQXFindOptions Options, int xSelStartX,
                             int xSelStartY, int xSelEndX, int xSelEndY, bool /*bInc*/)
{
    if (SearchStr.empty())
        return false;
    FFindScroll = true;
    FindRequest R{Options, SearchLines(SearchStr), {}, 0};
    if (!FHexView && SearchStr.size() > 1 && SearchStr.back() == u'\n')
        R.Lines.emplace_back();
    R.n = static_cast<int>(R.Lines.front().size());
    R.Pattern = (Options & frCase) ? zelvo::SearchPattern::Exact(R.Lines.front())
                                   : zelvo::SearchPattern::NoCase(R.Lines.front());
    const bool up = R.Up();
    const bool multi = R.MultiLine();
    const int k = static_cast<int>(R.Lines.size());
    const int count = FLines->Count();
    const bool columnRange = FColumnMode && xSelEndY >= 0;

    // A row that holds no occurrence of the first line anywhere, and that no continuation row
    // extends, can give no hit whatever the options: it is passed over where it lies. Every
    // other row is searched as it always was.
    const zelvo::PatternScan scan(R.Pattern);
    const bool scanRows = !(multi && R.n == 0);
    decltype(FLines->Guard()) hold;
    int rowsHeld = 0;

    bool firstRow = true;
    std::u16string wrappedScratch; // a narrow continuation row, read without widening it
    for (int Y = FCurY; Y >= 0 && Y < count; Y += up ? -1 : 1) {
        if (xSelEndY >= 0 && (Options & frDownward) && Y > xSelEndY)
            break;
        if (xSelStartY >= 0 && (Options & frUpward) && Y < xSelStartY)
            break;
        if (scanRows && !firstRow) {
            if (!hold.owns_lock()) {
                hold = FLines->Guard();
                rowsHeld = 0;
            }
            const zelvo::HeldPiece row = FLines->PieceAt(Y);
            const bool none =
                (row.IsNarrow() ? scan.Find(row.narrow) : scan.Find(row.wide)) == std::u16string_view::npos &&
                !(Y + 1 < count && FLines->GetWrapped(Y + 1));
            if (!none || ++rowsHeld == kRowsPerHold)
                hold.unlock();
            if (none)
                continue;
        }

        // The window: the whole row, or on the row of a one-row selection (the caret counts)
        // the part before it (upward) or after it (downward).
        const int rowLen = FLines->GetBuffer(Y, FFindBuf);
        int winStart = 0, winEnd = rowLen;
        bool skip = false;
        if (FSelStartY == Y && FSelEndY == Y) {
            if (up) {
                const int s = std::min(FSelStartX, FSelEndX);
                skip = s <= 0;
                winEnd = std::min(s, rowLen);
            } else if (FCurX != 0 || FCurY != 0) {
                const int e = std::max(FSelStartX, FSelEndX);
                skip = e >= rowLen;
                winStart = e;
            }
        }
        if (firstRow) {
            ClearSelection(false);
            firstRow = false;
        }
        if (skip)
            continue;

        // A hit may run across the soft break into the continuation row.
        int textLen = winEnd;
        if (!multi && winEnd == rowLen && Y + 1 < count && FLines->GetWrapped(Y + 1)) {
            const std::u16string_view next = FLines->Read(Y + 1, wrappedScratch);
            const int m = std::min(R.n, static_cast<int>(next.size()));
            if (static_cast<int>(FFindBuf.size()) < rowLen + R.n)
                FFindBuf.resize(static_cast<std::size_t>(rowLen + R.n + 100));
            std::copy_n(next.begin(), m, FFindBuf.begin() + rowLen);
            textLen = rowLen + m;
        }

        int from = winStart; // downward: the first column a candidate may start at
        int endBy = textLen; // upward: the column a candidate must end by
        bool nextRow = false;
        for (bool tried = false; !nextRow;) {
            int c;
            if (multi && R.n == 0) {
                // An empty first line: the hit starts at the row's end.
                if (tried || rowLen < winStart || rowLen > winEnd)
                    break;
                tried = true;
                c = rowLen;
            } else {
                const int pos = up ? R.Pattern.BackwardInBuffer(FFindBuf, endBy, endBy)
                                   : R.Pattern.ForwardInBuffer(FFindBuf, textLen, from + 1);
                if (pos == 0)
                    break;
                c = pos - 1;
                if (c >= rowLen) {
                    // It starts in the continuation: that row's own turn finds it.
                    if (!up)
                        break;
                    endBy = c;
                    continue;
                }
            }
            auto reject = [&] {
                from = c + std::max(R.n, 1);
                endBy = c;
            };
            if (!FindCandidatePasses(R, Y, c, std::max(textLen, rowLen)) ||
                (multi && !FindFollowingLinesMatch(R, Y, c, rowLen))) {
                reject();
                continue;
            }

            int ex = c + R.n, ey = Y;
            if (multi) {
                ex = static_cast<int>(R.Lines.back().size());
                ey = Y + k - 1;
            } else if (ex > rowLen) {
                ex -= rowLen;
                ey = Y + 1;
            }
            // The range: a hit outside the block's columns is passed over (on this row in the
            // search's direction, else from the next row on); past the range's end, none.
            if (columnRange && c < xSelStartX) {
                if (up)
                    nextRow = true;
                else
                    reject();
                continue;
            }
            if (columnRange && ex > xSelEndX) {
                if (up)
                    reject();
                else
                    nextRow = true;
                continue;
            }
            if ((xSelEndY >= 0 && ey > xSelEndY) ||
                (xSelEndY >= 0 && (Options & frDownward) && ey == xSelEndY && ex > xSelEndX) ||
                (xSelStartY >= 0 && (Options & frUpward) && Y == xSelStartY && c < xSelStartX)) {
                ClearSelection(true);
                FFindScroll = false;
                return false;
            }

            OpenNodesInRange(Y, std::max(ey, Y + k - 1));
            if (ey > Y && !multi)
                InvalidateLine(Y);
            FSelStartX = c;
            FSelStartY = Y;
            FSelEndX = ex;
            FSelEndY = ey;
            if (FHexView || !FLetRefresh) {
                FCurX = ex;
                FCurY = ey;
            } else {
                SetCurY(ey);
                SetCurX(ex);
            }
            ExpandSelection(multi, true, false, false);
            FFindScroll = false;
            return true;
        }
    }
    if (hold.owns_lock())
        hold.unlock();
    ClearSelection(true);
    FFindScroll = false;
    return false;
}

// --- the find bar ----------------------------------------------------------------------------

TQXFindOptions TQXCustomMemo::FindBarOptions(bool bDown) const
{
    TQXFindOptions options = bDown ? frDownward : frUpward;
    if (FFindForm->WordDown())
        options |= frWord;
    if (FFindForm->CaseDown())
        options |= frCase;
    if (FFindForm->SkipTagsChecked())
        options |= frSkipTags;
    return options;
}

std::u16string TQXCustomMemo::FindBarText()
{
    if (!FFindForm)
        return {};
    // The colour of a miss lasts until the next search.
    FFindForm->SetFindEditColor(clWindow);
    if (FFindForm->FFindText.empty())
        ClearSelection(true);
    return FFindForm->FFindText;
}

void TQXCustomMemo::FindBarMissed()
{
    FHost.MessageBeep();
    FFindForm->SetFindEditColor(kFindMissColor);
}

void TQXCustomMemo::IncrementSearch(TObject* /*Sender*/, bool& bFound)
{
    bFound = false;
    const std::u16string text = FindBarText();
    if (text.empty())
        return;
    if (!FFindForm->StartFromCursorChecked()) {
        SetCurY(0);
        SetCurX(0);
    } else if (SelectionExists()) {
        // From the start of the text found so far, so that typing on extends the same hit.
        int sx = FSelStartX, sy = FSelStartY, ex = FSelEndX, ey = FSelEndY;
        OrderPoints(sx, sy, ex, ey, FColumnMode);
        SetCurY(sy);
        SetCurX(sx);
    }
    ClearSelection(true);
    bFound = FindText(text, FindBarOptions(true), -1, -1, -1, -1, false);
    if (!bFound)
        FindBarMissed();
}

void TQXCustomMemo::IncrementSearchNext(TObject* /*Sender*/, bool bDown, bool& bFound)
{
    bFound = false;
    const std::u16string text = FindBarText();
    if (text.empty())
        return;
    const int curX = FCurX, curY = FCurY;
    const int selStartX = FSelStartX, selEndX = FSelEndX, selY = FSelStartY;
    const TQXFindOptions options = FindBarOptions(bDown);
    if (FindText(text, options, -1, -1, -1, -1, false)) {
        bFound = true;
        return;
    }
    const bool wrap =
        FSearchContinue && (FSearchContinueMessage.empty() || FHost.AskYesNo(FSearchContinueMessage));
    if (wrap) {
        // The caret leaves the old hit without a repaint: its rows lose their selection colour
        // here, or they would keep it until the next repaint of theirs.
        InvalidateLines(std::min({curY, FSelStartY, FSelEndY}), std::max({curY, FSelStartY, FSelEndY}));
        if (bDown) {
            SetCursor(0, 0, false);
            if (FSearchContinueBeep)
                FHost.MessageBeep();
        } else {
            if (FSearchContinueBeep)
                FHost.MessageBeep();
            const int last = FLines->Count() - 1;
            SetCursor(FLines->GetLineLength(last), last, false);
        }
        bFound = FindText(text, options, -1, -1, -1, -1, false);
        if (bFound)
            return;
    }
    FindBarMissed();
    // The old hit is shown again, with the caret where it was (a wrap moved it).
    PlaceCaretAndSelection(curX, curY, selStartX, selY, selEndX, selY);
    Invalidate();
}

void TQXCustomMemo::CloseFindForm(TObject* /*Sender*/)
{
    if (!FFindForm)
        return;
    FFindForm->Close();
    SetFocus();
}

void TQXCustomMemo::FindFormReplace(TObject* /*Sender*/, const std::u16string& Value)
{
    if (SelectionExists())
        SetSelection(Value);
}

void TQXCustomMemo::acnIncrementalSearch(const std::u16string& ws)
{
    ExitMultiEditMode();
    if (FFindForm) {
        if (!FFindForm->Visible()) {
            FFindForm->FFindText = ws;
            FFindForm->Show();
        } else if (!ws.empty()) {
            FFindForm->FFindText = ws;
            FFindForm->SetFindEditText(ws);
        }
        try {
            FFindForm->FocusFindEdit();
        } catch (...) {
            // A bar that cannot take the focus now is still open; the user clicks into it.
        }
        return;
    }
    FFindForm = FFindFormFactory ? FFindFormFactory() : std::make_unique<TQFindForm>();
    if (OnGetToolbarImages)
        OnGetToolbarImages(this, FFindForm->Images);
    TQFindForm& bar = *FFindForm;
    bar.FCloseEvent = [this](TObject* Sender) { CloseFindForm(Sender); };
    bar.FFindEvent = [this](TObject* Sender, bool& bFound) { IncrementSearch(Sender, bFound); };
    bar.FFindNextEvent = [this](TObject* Sender, bool bDown, bool& bFound) {
        IncrementSearchNext(Sender, bDown, bFound);
    };
    bar.FReplaceEvent = [this](TObject* Sender, const std::u16string& Value) {
        FindFormReplace(Sender, Value);
    };
    bar.FOnReadBooleanSetting = [this](TObject* Sender, const std::u16string& Section,
                                       const std::u16string& Key, bool& Value) {
        ForwardReadBooleanSetting(Sender, Section, Key, Value);
    };
    bar.FOnWriteBooleanSetting = [this](TObject* Sender, const std::u16string& Section,
                                        const std::u16string& Key, bool Value) {
        ForwardWriteBooleanSetting(Sender, Section, Key, Value);
    };
    bar.FOnReadLanguageValue = [this](TObject* Sender, const std::u16string& Section,
                                      const std::u16string& Key, std::u16string& Value) {
        ForwardReadLanguageValue(Sender, Section, Key, Value);
    };
    bar.FMemo = this;
    bar.FFindText = ws;
    bar.Show();
}

// --- next and previous occurrence ------------------------------------------------------------

namespace {

// The word a next or previous occurrence looks for when none is given.
std::u16string OccurrenceWord(TQXCustomMemo& memo)
{
    std::u16string w = memo.Selection();
    if (!w.empty())
        return w;
    const int x = memo.CurX(), y = memo.CurY();
    w = memo.TokenAtXY(x, y, false);
    return w.empty() ? memo.TokenAtXY(x - 1, y, false) : w;
}

} // namespace

bool TQXCustomMemo::acnNextOccurrence(std::u16string& W)
{
    ExitMultiEditMode();
    if (W.empty())
        W = OccurrenceWord(*this);
    return !W.empty() && FindText(W, frDownward, -1, -1, -1, -1, false);
}

bool TQXCustomMemo::acnPreviousOccurrence(std::u16string& W)
{
    ExitMultiEditMode();
    if (W.empty())
        W = OccurrenceWord(*this);
    return !W.empty() && FindText(W, frUpward, -1, -1, -1, -1, false);
}

// --- find highlights and shown hits ------------------------------------------------------------

void TQXCustomMemo::RemoveHighlightFindsFromList()
{
    if (FHighlightFinds->Count() > 0) {
        // A row without an attribute of its own carries no marks: none is made for it.
        for (int row = 0; row < FLines->Count(); ++row) {
            if (!FLines->HasOwnAttribute(row))
                continue;
            TAttribute* a = FLines->GetLineAttribute(row);
            a->FindId = 0;
            a->FindWrapPos = 0;
            a->FindWrapLen = 0;
        }
    }
    FHighlightFinds->Clear();
}

int TQXCustomMemo::GetHighlightFindRows() const
{
    return FHighlightFinds->Count();
}

void TQXCustomMemo::acnUnHighlightFoundText()
{
    RemoveHighlightFindsFromList();
    Invalidate();
}

void TQXCustomMemo::AddHighlightFindToList(const std::u16string& ws, bool bCase, bool bWord, bool bSkipTags)
{
    // One entry per line of the find text: the painter matches a multi-line text row by row.
    // The search filled the rest of FindAllSettings before.
    FHighlightFinds->Clear();
    FFindAllSettings.bCase = bCase;
    FFindAllSettings.bWord = bWord;
    FFindAllSettings.bSkipTags = bSkipTags;
    if (ws.empty())
        return;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = ws.find_first_of(u"\r\n", from);
        FHighlightFinds->Add(ws.substr(from, at == std::u16string::npos ? std::u16string::npos : at - from));
        if (at == std::u16string::npos)
            break;
        from = at + (ws[at] == u'\r' && at + 1 < ws.size() && ws[at + 1] == u'\n' ? 2 : 1);
    }
}

void TQXCustomMemo::TextFromPos(int x, int y, int& TextPos) const
{
    FLines->GetCharPosFromXY(x, y, TextPos);
}

void TQXCustomMemo::SelectFound(int Start, int Len)
{
    const zelvo::FlagGuard centre(FFindScroll, true);
    SetSelection(Start, Len, false);
    if (FHexView) {
        SetTextCursorValues(FSelEndX, FSelEndY);
        return;
    }
    // As a plain find leaves its hit: the caret at the hit's end through the setters, then
    // the moving end and the remembered positions with it, so that Shift extends the hit and
    // the status bar reads the caret where it is drawn.
    const int ex = FSelEndX, ey = FSelEndY;
    if (FLetRefresh) {
        SetCurY(ey);
        SetCurX(ex);
    } else {
        SetTextCursorValues(ex, ey);
    }
    ExpandSelection(FSelStartY != ey, true, false, false);
}

void TQXCustomMemo::ShowFindSelection(int nLine, int nPosX, int nLen)
{
    int column = nPosX, row = nLine;
    GetWrappedPos(column, row);
    FSelStartX = column;
    FSelStartY = row;
    const int last = FLines->Count() - 1;
    int remaining = nLen;
    while (row < last && FLines->GetLineLength(row) < column + remaining) {
        remaining -= FLines->GetLineLength(row) - column;
        if (!FLines->GetWrapped(row + 1))
            remaining -= 2;
        ++row;
        column = 0;
    }
    // A length that ran out on a line break ends at the start of the next line.
    const int ex = column + std::max(remaining, 0);
    const zelvo::FlagGuard centre(FFindScroll, true);
    if (FHexView) {
        FCurX = ex;
        FCurY = row;
        FSelEndX = ex;
        FSelEndY = row;
        return;
    }
    SetCurY(row);
    SetCurX(ex);
    ExpandSelection(true, false, true, true);
}

void TQXMemo::MoveToThreadResult()
{
    const zelvo::FlagGuard centre(FFindScroll, true);
    SetCursor(FThreadCurX, FThreadCurY, true);
}
