// Typing aids around a typed char: closing brackets and quotes as they are opened, a block
// keyword's end on an indented row below, a tag's closing tag when its ">" is typed, a
// selection enclosed instead of replaced, and the autocorrect pairs. Every aid types through
// the ordinary insertion primitives, so it is undone like typing.
#include "editor/AutoCorrect.h"
#include "editor/CharClasses.h"
#include "editor/Macro.h"
#include "editor/QXMemo.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/QXMemoStrings.h"

#include <algorithm>

namespace {

// A char that makes a following quote an apostrophe or a closing quote rather than an opener.
bool IsWordLike(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c >= 0x0100;
}

bool IsAsciiWordChar(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool CodeContext(const TStyle& s)
{
    const TStyleProperties& p = s.Properties;
    return !p.GetValue(TStyleProperties::InComment) && !p.GetValue(TStyleProperties::InLineComment) &&
           !p.GetValue(TStyleProperties::TagSegment) && p.BracketId < 0;
}

} // namespace

// --- the lexer state at the caret ----------------------------------------------------------------

TStyle TQXCustomMemo::StyleAtCaretRow(int Col)
{
    TStyle s = GetUpStyle(FCurY - 1, false);
    if (Col > 0 && FCurY >= 0 && FCurY < FLines->Count())
        GetUpLineStyle(FCurY, 1, std::min(Col, FLines->GetLineLength(FCurY)), s, false);
    return s;
}

// --- typing at every caret -----------------------------------------------------------------------

namespace {

// The row's text and the caret's place in it, read after each step of an aid.
struct CaretRow {
    std::u16string text;
    int x = 0;
    int n = 0;
    char16_t At(int i) const { return i >= 0 && i < n ? text[static_cast<std::size_t>(i)] : u'\0'; }
};

CaretRow ReadCaretRow(const TQXMemoStrings& Lines, int x, int y)
{
    CaretRow r;
    if (y >= 0 && y < Lines.Count())
        r.text = Lines.Get(y);
    r.x = x;
    r.n = static_cast<int>(r.text.size());
    return r;
}

} // namespace

void TQXCustomMemo::TypeAidChar(char16_t C)
{
    const std::u16string_view ch(&C, 1);
    if (MultiCaretsActive())
        FOverwrite ? MultiEditOverwriteChar(ch) : MultiEditInsertChar(ch);
    else
        FOverwrite ? OverwriteCharacter(ch) : static_cast<void>(InsertCharacter(ch));
}

void TQXCustomMemo::StepCarets(int dx)
{
    if (MultiCaretsActive())
        MultiEditMoveCursors(dx, 0, 0, false, false);
    else
        MoveCursor(dx, 0, 0, false, false, false);
}

// --- brackets and quotes ----------------------------------------------------------------------

// C typed; then, when Closes (asked with the char that stood before the caret and the row
// as typing left it) agrees, the closer typed too and the carets put between the pair.
template <class Pred> bool TQXCustomMemo::TypeWithCloser(char16_t C, char16_t Closer, Pred Closes)
{
    const CaretRow before = ReadCaretRow(*FLines, FCurX, FCurY);
    const char16_t p = before.x > 0 ? before.At(before.x - 1) : u'\0';
    TypeAidChar(C);
    if (Closes(p, ReadCaretRow(*FLines, FCurX, FCurY))) {
        TypeAidChar(Closer);
        StepCarets(-1);
    }
    return true;
}

bool TQXCustomMemo::AutoCloseBracesPlain(char16_t C)
{
    static constexpr std::u16string_view kOpeners = u"({[\"";
    static constexpr std::u16string_view kClosers = u")}]\"";
    if (!FAutoCloseBracesText)
        return false;
    const CaretRow row = ReadCaretRow(*FLines, FCurX, FCurY);
    const std::size_t k = kOpeners.find(C);
    if (k == std::u16string_view::npos) {
        const std::size_t closer = kClosers.find(C);
        if (closer != std::u16string_view::npos && row.x > 0 && row.At(row.x - 1) == kOpeners[closer] &&
            row.At(row.x) == C) {
            StepCarets(1);
            return true;
        }
        return false;
    }
    if (C == u'"' && row.x > 0 && row.At(row.x - 1) == u'"' && row.At(row.x) == u'"') {
        StepCarets(1);
        return true;
    }
    return TypeWithCloser(C, kClosers[k], [&](char16_t p, const CaretRow& r) {
        const char16_t at = r.At(r.x);
        const bool single =
            (C == u'"' && r.x <= r.n && IsWordLike(p)) ||
            (r.x < r.n && !zelvo::IsSpaceOrTab(at) && C != u'"') ||
            (r.x < r.n && C == u'"' && std::u16string_view(u")}]").find(at) == std::u16string_view::npos);
        return !single;
    });
}

bool TQXCustomMemo::AutoCloseBraces(char16_t C)
{
    // An embedded language's pairs inside its section, the page's outside.
    const TQXCustomMemoStyles* set = StyleAtCursor();
    if (!FAutoCloseBraces || set == nullptr || set->FAutoCloseBraceStart.empty() ||
        set->FAutoCloseBraceEnd.empty())
        return false;
    const std::u16string& starts = set->FAutoCloseBraceStart;
    const std::u16string& ends = set->FAutoCloseBraceEnd;
    const std::size_t k = starts.find(C);
    if (k == std::u16string::npos || k >= ends.size())
        return false;
    const CaretRow row = ReadCaretRow(*FLines, FCurX, FCurY);
    const TStyle state = StyleAtCaretRow(FCurX);
    const TStyleProperties& props = state.Properties;
    const bool markup = props.GetValue(TStyleProperties::InTag);
    bool ok = CodeContext(state);
    // Inside a page's script or style sheet its own language decides: the page's markup and
    // blocks do not reach there.
    const bool embedded = FHtml && props.GetValue(TStyleProperties::InScript);
    if (FHtml && !embedded)
        ok = ok && markup;
    if (FXML && !embedded)
        ok = ok && state.Block.Id >= 0;
    const std::size_t asEnd = ends.find(C);
    if (ok && asEnd != std::u16string::npos && asEnd < starts.size() && row.x > 0 && row.x < row.n &&
        row.At(row.x - 1) == starts[asEnd] && row.At(row.x) == C) {
        StepCarets(1);
        return true;
    }
    return TypeWithCloser(C, ends[k], [&](char16_t p, const CaretRow& r) {
        const char16_t at = r.At(r.x);
        const bool quote = C == u'"' || C == u'\'';
        return ok && (r.x > r.n || !quote || (!IsAsciiWordChar(p) && p < 0x0100)) &&
               (r.x >= r.n || zelvo::IsSpaceOrTab(at) || quote) &&
               (r.x >= r.n || !quote || markup ||
                (ends.find(at) != std::u16string::npos && at != u'"' && at != u'\''));
    });
}

// --- blocks and tags -------------------------------------------------------------------------------

void TQXCustomMemo::AutoCloseBlock(char16_t C)
{
    const TQXCustomMemoStyles* set = StyleAtCursor();
    if (!FAutoCloseBlocks || set == nullptr || set->FAutoCloseBlockStart.empty() ||
        set->FAutoCloseBlockEnd.empty())
        return;
    // One caret only: the block end is laid out from the caret's own row.
    if (MultiCaretsActive())
        return;
    const std::u16string& start = set->FAutoCloseBlockStart;
    if (C != start.back() || !TextBeforeCaretIs(start))
        return;
    const CaretRow row = ReadCaretRow(*FLines, FCurX, FCurY);
    // The keyword is a whole token: nothing of a word goes on left of it.
    const int wordStart = row.x - static_cast<int>(start.size());
    if (wordStart > 0 && !IsDelimiterChar(row.At(wordStart - 1)) && !IsDelimiterChar(start.front()))
        return;
    if (row.x < row.n && !zelvo::IsSpaceOrTab(row.At(row.x)))
        return;
    const TStyle state = StyleAtCaretRow(row.x);
    if (!CodeContext(state) || state.Properties.GetValue(TStyleProperties::InTag))
        return;
    if (FAutoBlockOnLine) {
        InsertSelection(set->FAutoCloseBlockEnd);
        SetTextCursor(std::max(FCurX - 1, 0), FCurY, true);
        return;
    }
    const int r = FCurY;
    std::size_t blanks = 0;
    while (blanks < row.text.size() && zelvo::IsSpaceOrTab(row.text[blanks]))
        ++blanks;
    const std::u16string ind = row.text.substr(0, blanks);
    std::u16string inner = ind + u'\t';
    if (FTabAsSpaces) {
        const int tab = std::max(FTabSize, 1);
        int width = 0;
        for (char16_t c : inner)
            width = c == u'\t' ? (width / tab + 1) * tab : width + 1;
        inner.assign(static_cast<std::size_t>(width), u' ');
    }
    InsertSelection(u"\r\n" + inner + u"\r\n" + ind + set->FAutoCloseBlockEnd);
    SetTextCursor(FLines->GetLineLength(r + 1), r + 1, true);
}

void TQXCustomMemo::AutoCloseTag()
{
    if (MultiCaretsActive() || FCurY < 0 || FCurY >= FLines->Count() || FCurX < 1)
        return;
    // Tags in a page are the page's, also the one that opens a section; elsewhere the set in
    // effect at the typed ">".
    TStyle atGreater;
    const TQXCustomMemoStyles* set = FHtml ? FStyles : GetStyleAt(FCurX - 1, FCurY, atGreater);
    if (set == nullptr || !(set->FAutoCompleteTags || FEndTagsAtCompletion))
        return;
    const CaretRow row = ReadCaretRow(*FLines, FCurX, FCurY);
    // The state inside the tag, before its ">".
    const TStyle state = StyleAtCaretRow(row.x - 1);
    bool tagBlocks = false;
    for (const auto& b : set->FBlocks)
        tagBlocks = tagBlocks || (!b->Start.empty() && b->Start.front() == u'<' && !b->Stop.empty() &&
                                  b->Stop.back() == u'>');
    const bool markup = FHtml && state.Properties.GetValue(TStyleProperties::InTag);
    if (!markup && !(state.Block.Id >= 0 && tagBlocks))
        return;
    const char16_t after = row.At(row.x);
    if (!(after <= u' ' || after == u'<'))
        return;
    const char16_t before = row.At(row.x - 2);
    if (before == u'/' || (before == u' ' && row.At(row.x - 3) == u'/'))
        return; // a tag that closes itself
    // The nearest "<" left of the ">", on this row or the rows above.
    int ly = FCurY, lx = row.x - 2;
    std::u16string text = row.text;
    for (;;) {
        while (lx >= 0 && text[static_cast<std::size_t>(lx)] != u'<')
            --lx;
        if (lx >= 0 || ly == 0)
            break;
        --ly;
        text = FLines->Get(ly);
        lx = static_cast<int>(text.size()) - 1;
    }
    if (lx < 0)
        return;
    const std::size_t from = static_cast<std::size_t>(lx) + 1;
    if (from < text.size() && text[from] == u'/')
        return; // a closing tag
    const std::size_t limit =
        ly == FCurY ? std::min<std::size_t>(static_cast<std::size_t>(row.x), text.size()) : text.size();
    std::size_t to = text.find(u' ', from);
    if (to == std::u16string::npos || to > limit)
        to = text.find(u'>', from);
    if (to == std::u16string::npos)
        to = limit;
    if (to <= from)
        return;
    // The caret stays in front of the closing tag.
    InsertTagShortcut(u"</" + text.substr(from, to - from) + u">", 0, cmdInsertTag);
}

// --- enclosing the selection -------------------------------------------------------------------------

bool TQXCustomMemo::EncloseSelection(char16_t AStartChar)
{
    // With several carets the control's selection is only the last caret's.
    if (FColumnMode || FSyncEdit || MultiCaretsActive())
        return false;
    static constexpr std::u16string_view kBrackets = u"([{";
    static constexpr std::u16string_view kQuotes = u"'\"\u2018\u201C`";
    const bool bracket = kBrackets.find(AStartChar) != std::u16string_view::npos;
    const bool quote = kQuotes.find(AStartChar) != std::u16string_view::npos;
    if (!((bracket && FEncloseSelectionWithParenthesis) || (quote && FEncloseSelectionWithQuotes)))
        return false;
    char16_t closer = AStartChar;
    switch (AStartChar) {
    case u'(':
        closer = u')';
        break;
    case u'[':
        closer = u']';
        break;
    case u'{':
        closer = u'}';
        break;
    case u'\u2018':
        closer = u'\u2019';
        break;
    case u'\u201C':
        closer = u'\u201D';
        break;
    default:
        break;
    }
    if (!SelectionExists())
        return false;
    SetSelection(std::u16string(1, AStartChar) + Selection() + closer);
    return true;
}

bool TQXCustomMemo::EncloseSelection(const std::u16string& AStartString)
{
    return AStartString.size() == 1 && EncloseSelection(AStartString.front());
}

// --- autocorrect ---------------------------------------------------------------------------------------

void TQXCustomMemo::AutoCorrectWord()
{
    const auto& olds = FAutoCorrect->OldValue();
    const auto& news = FAutoCorrect->NewValue();
    if (!OnWordComplete && olds.empty())
        return;
    const std::u16string w = WordAtCursor(false);
    if (w.empty() || !TextBeforeCaretIs(w))
        return;
    std::u16string v = w;
    for (std::size_t i = 0; i < olds.size(); ++i) {
        if (olds[i] == w) {
            if (i < news.size())
                v = news[i];
            break;
        }
    }
    if (OnWordComplete)
        OnWordComplete(this, w, v);
    if (v == w)
        return;
    // Replaced as an edit of its own, so that undo finds the row as its records left it.
    const int y = FCurY, x = FCurX;
    PlaceCaretAndSelection(x, y, x - static_cast<int>(w.size()), y, x, y);
    InsertSelection(v);
}
