// Commenting and uncommenting the selected lines or the caret line with the comment strings
// of the language in use: a line comment in front of every line, or a block comment around
// the selection (HTML and XML documents, CSS, and languages without a line comment).
#include "editor/QXMemo.h"

#include "editor/QXMemoEditScope.h"
#include "syntax/QXMemoStyles.h"
#include "syntax/SyntaxNames.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndoBlock.h"
#include "textbuf/QXMemoUndoLines.h"
#include "textbuf/QXUniUtils.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

enum class CommentKind { None, Markup, Line, Block, CaretLineBlock };

std::vector<std::u16string> Alternatives(const std::u16string& s)
{
    std::vector<std::u16string> out;
    size_t from = 0;
    for (size_t at = s.find(u'|'); at != std::u16string::npos; at = s.find(u'|', from)) {
        if (at > from)
            out.push_back(s.substr(from, at - from));
        from = at + 1;
    }
    if (from < s.size())
        out.push_back(s.substr(from));
    return out;
}

std::u16string FirstAlternative(const std::u16string& s)
{
    const auto all = Alternatives(s);
    return all.empty() ? std::u16string() : all.front();
}

// The strings the language comments with; bCut keeps only the first alternative of a line
// comment. A CSS document is commented with its block comment.
CommentKind ChooseStrings(const TQXCustomMemoStyles& st, bool bXML, bool bCut, bool bSelected,
                          std::u16string& start, std::u16string& end)
{
    start.clear();
    end.clear();
    if (st.ScriptType == scHtml || bXML) {
        start = st.FCommentStartA;
        end = st.FCommentEndA;
        return start.empty() ? CommentKind::None : CommentKind::Markup;
    }
    const bool css = st.ScriptType == scCSS || zelvo::SyntaxIs(st.FSyntaxName, u"css");
    for (const std::u16string* line : {&st.FLineCommentA, &st.FLineCommentB}) {
        if (!line->empty() && !css) {
            start = bCut ? FirstAlternative(*line) : *line;
            return start.empty() ? CommentKind::None : CommentKind::Line;
        }
    }
    if (st.FCommentStartA.empty())
        return CommentKind::None;
    start = st.FCommentStartA;
    end = st.FCommentEndA;
    return bSelected ? CommentKind::Block : CommentKind::CaretLineBlock;
}

int FirstNonBlank(const std::u16string& s)
{
    const size_t at = s.find_first_not_of(u" \t");
    return at == std::u16string::npos ? static_cast<int>(s.size()) : static_cast<int>(at);
}

} // namespace

int TQXCustomMemo::LineStartsWithString(std::u16string_view sub, std::u16string_view s, bool skipBlanks)
{
    size_t p = 0;
    if (skipBlanks)
        while (p < s.size() && (s[p] == u' ' || s[p] == u'\t' || s[p] == u'\u00A0'))
            ++p;
    return !sub.empty() && s.substr(p).starts_with(sub) ? static_cast<int>(p) + 1 : 0;
}

// The strings of the language, chosen as the toggle chooses them; a caret line without a
// selection that gets a block comment is selected from its first non-blank char to its end.
static CommentKind ChooseForMemo(TQXCustomMemo& memo, const TQXCustomMemoStyles* styles, bool bXML, bool bCut,
                                 std::u16string& start, std::u16string& end)
{
    if (styles == nullptr)
        return CommentKind::None;
    const bool selected = memo.SelectionExists();
    const CommentKind kind = ChooseStrings(*styles, bXML, bCut, selected, start, end);
    if (!selected && (kind == CommentKind::Markup || kind == CommentKind::CaretLineBlock)) {
        int x = memo.CurX(), line = memo.CurY();
        memo.GetUnwrappedPos(x, line);
        const std::u16string text = memo.LineText(line);
        memo.SelectLinePositions(FirstNonBlank(text), line, static_cast<int>(text.size()), line);
    }
    return kind;
}

// The set whose comment strings the commands use: the one in effect at the start of the first
// selected line (the caret's line when nothing is selected), so that a page's script is
// commented as a script. Not the caret's line of a selection: rows selected across a section's
// end would take another language when selected the other way round, and the redo, which
// selects them with the caret at their end, would comment them otherwise than the command did.
// A page's tag completion makes it no XML document inside such a section.
static const TQXCustomMemoStyles* CommentStyles(TQXCustomMemo& memo, bool& bXML)
{
    const TQXCustomMemoStyles* set = nullptr;
    if (memo.SelectionExists()) {
        int sx, sy, ex, ey;
        memo.OrderedLineSelection(sx, sy, ex, ey);
        set = memo.GetStylesAtLine(sy);
    } else {
        set = memo.GetStylesAtCaretLine();
    }
    bXML = memo.Options().FXML && set == memo.SyntaxStyles();
    return set;
}

void TQXCustomMemo::ToggleCommentBlock()
{
    if (FSyncEdit || FReadOnly || FStyles == nullptr || FLines->Count() == 0)
        return;
    bool xml = false;
    const TQXCustomMemoStyles* styles = CommentStyles(*this, xml);
    if (!SelectionExists()) {
        int x = FCurX, line = FCurY;
        GetUnwrappedPos(x, line);
        const std::u16string text = LineText(line);
        for (const std::u16string* comment : {&styles->FLineCommentA, &styles->FLineCommentB})
            for (const std::u16string& alternative : Alternatives(*comment))
                if (LineStartsWithString(alternative, text, true) > 0) {
                    UnCommentBlock(alternative, u"");
                    return;
                }
    }
    std::u16string start, end;
    if (ChooseForMemo(*this, styles, xml, true, start, end) == CommentKind::None)
        return;
    int sx, sy, ex, ey;
    OrderedLineSelection(sx, sy, ex, ey);
    const std::u16string text = LineText(sy);
    const bool commented =
        text.starts_with(start) ||
        (!end.empty() && text.find(start, static_cast<size_t>(sx)) != std::u16string::npos);
    if (commented)
        UnCommentBlock(start, end);
    else
        CommentBlock(start, end);
}

void TQXCustomMemo::CommentBlock(const std::u16string& Value, const std::u16string& value2)
{
    std::u16string start = Value, end = value2;
    CommentSelection(start, end);
}

void TQXCustomMemo::CommentSelection(std::u16string& Start, std::u16string& End)
{
    if (FSyncEdit || FReadOnly || FLines->Count() == 0) {
        Start.clear();
        return;
    }
    if (Start.empty()) {
        bool xml = false;
        const TQXCustomMemoStyles* styles = CommentStyles(*this, xml);
        if (ChooseForMemo(*this, styles, xml, true, Start, End) == CommentKind::None) {
            Start.clear();
            return;
        }
    } else if (End.empty()) {
        Start = FirstAlternative(Start);
    }
    if (Start.empty())
        return;
    if (!SelectionExists()) {
        // One line: the strings go in at its start as an insertion of their own, and the caret
        // moves on to the next line shown.
        int x = FCurX, line = FCurY;
        GetUnwrappedPos(x, line);
        const int first = FLines->GetWrapIndex(line);
        SetTextCursor(0, first, true);
        InsertSelection(Start + End);
        const int last = first + FLines->GetWrappedLineCount(line) - 1;
        const int next = last + 1 < FLines->Count() ? GetNextVisibleLine(last, last + 1) : FCurY;
        SetTextCursor(std::min(x, FLines->GetLineLength(next)), next, true);
        return;
    }
    int sx, sy, ex, ey;
    OrderedLineSelection(sx, sy, ex, ey);
    const bool block = !End.empty();
    // A selection that, cut at the lines, ends where it starts, at a line's start (a block
    // past the end of an empty line) names no line: nothing to comment and nothing to record.
    // Nor does one wholly in virtual space past a line's end hold anything to put between a
    // block comment's strings (a redo would select no text and comment the caret's line).
    if (sy == ey && (block ? sx == ex : ex == 0))
        return;
    ClearSelection(true);
    const int startLength = static_cast<int>(Start.size()), endLength = static_cast<int>(End.size());
    if (block) {
        zelvo::HaltThreadScope halt(*this);
        zelvo::DetachLinesScope detached(*this);
        // The end goes in first: the start's column stays what it was.
        std::u16string last = LineText(ey);
        last.insert(static_cast<size_t>(ex), End);
        PutLineText(ey, last);
        std::u16string first = LineText(sy);
        first.insert(static_cast<size_t>(sx), Start);
        PutLineText(sy, first);
        ClearLineStylesFrom(FLines->GetWrapIndex(sy));
    } else {
        RewriteSelectedLines(sy, ey, ex, [&](int, std::u16string& text) {
            text.insert(0, Start);
            return true;
        });
    }
    const int caretX = block ? ex + endLength + (sy == ey ? startLength : 0)
                             : (ex == 0 ? 0 : static_cast<int>(LineText(ey).size()));
    auto record = std::make_unique<TBlockCommentUndo>();
    record->SetUndoData(UndoView(), 0, 0, 0, 0, u"", false);
    record->FStartString = Start;
    record->FEndString = End;
    record->SetLinePositions(sx, sy, caretX, ey);
    record->SetLineRectangle(sx, sy, ex, ey);
    FUndoList->Add(std::move(record));
    LinesChanged(true, false, false);
    SelectLinePositions(block ? sx : 0, sy, caretX, ey);
    Invalidate();
}

void TQXCustomMemo::UnCommentBlock(const std::u16string& Value, const std::u16string& value2)
{
    if (FSyncEdit || FReadOnly || FLines->Count() == 0)
        return;
    std::u16string start = Value, end = value2;
    if (start.empty()) {
        bool xml = false;
        const TQXCustomMemoStyles* styles = CommentStyles(*this, xml);
        if (ChooseForMemo(*this, styles, xml, false, start, end) == CommentKind::None)
            return;
    }
    // A line comment may be any of its alternatives.
    const std::vector<std::u16string> alternatives = end.empty() ? Alternatives(start) : std::vector{start};
    if (alternatives.empty())
        return;
    if (!SelectionExists()) {
        int x = FCurX, line = FCurY;
        GetUnwrappedPos(x, line);
        const std::u16string text = LineText(line);
        for (const std::u16string& alternative : alternatives) {
            const int p = LineStartsWithString(alternative, text, true);
            if (p <= 0)
                continue;
            const int first = FLines->GetWrapIndex(line);
            SetTextCursor(0, first, true);
            SelectLinePositions(p - 1, line, p - 1 + static_cast<int>(alternative.size()), line);
            // Repainted: a wrapped line is cut into rows anew once the string is out.
            DeleteSelection(true, true, false, false);
            const int last = first + FLines->GetWrappedLineCount(line) - 1;
            const int next = last + 1 < FLines->Count() ? GetNextVisibleLine(last, last + 1) : FCurY;
            SetTextCursor(std::min(x, FLines->GetLineLength(next)), next, true);
            return;
        }
        return;
    }
    int sx, sy, ex, ey;
    OrderedLineSelection(sx, sy, ex, ey);
    std::u16string entries;
    int s = 0, e = 0, caretX = 0;
    std::u16string removed = start;
    if (!end.empty()) {
        const std::u16string last = LineText(ey), first = LineText(sy);
        const size_t endAt =
            last.find(end, static_cast<size_t>(std::max(ex - static_cast<int>(end.size()), 0)));
        const size_t startAt = first.find(start, static_cast<size_t>(sx));
        // Nothing to take out unless the start stands before the end.
        if (endAt == std::u16string::npos || startAt == std::u16string::npos ||
            (sy == ey && startAt + start.size() > endAt))
            return;
        s = static_cast<int>(startAt);
        e = static_cast<int>(endAt);
        ClearSelection(true);
        {
            zelvo::HaltThreadScope halt(*this);
            zelvo::DetachLinesScope detached(*this);
            std::u16string text = last;
            text.erase(endAt, end.size());
            PutLineText(ey, text);
            text = LineText(sy);
            text.erase(startAt, start.size());
            PutLineText(sy, text);
            ClearLineStylesFrom(FLines->GetWrapIndex(sy));
        }
        caretX =
            std::clamp(ex - static_cast<int>(end.size()) - (sy == ey ? static_cast<int>(start.size()) : 0), 0,
                       static_cast<int>(LineText(ey).size()));
    } else {
        // The first alternative that a selected line begins with is the one taken out.
        removed.clear();
        for (const std::u16string& alternative : alternatives) {
            for (int line = sy; line <= ey && removed.empty(); ++line)
                if (!(line == ey && ex == 0) && LineText(line).starts_with(alternative))
                    removed = alternative;
            if (!removed.empty())
                break;
        }
        if (removed.empty())
            return;
        ClearSelection(true);
        RewriteSelectedLines(sy, ey, ex, [&](int line, std::u16string& text) {
            if (!text.starts_with(removed))
                return false;
            text.erase(0, removed.size());
            entries += WDecimal(line) + u".1|";
            return true;
        });
        caretX = ex == 0 ? 0 : static_cast<int>(LineText(ey).size());
    }
    auto record = std::make_unique<TBlockUnCommentUndo>();
    record->SetUndoData(UndoView(), 0, 0, 0, 0, u"", false);
    record->FStartString = removed;
    record->FEndString = end;
    record->FLines = entries;
    record->FStartX = end.empty() ? 1 : s + 1;
    record->FStartY = sy;
    record->FEndX = end.empty() ? 1 : e + 1;
    record->FEndY = ey;
    record->SetLinePositions(end.empty() ? 0 : s, sy, caretX, ey);
    record->SetLineRectangle(sx, sy, ex, ey);
    FUndoList->Add(std::move(record));
    LinesChanged(true, false, false);
    SelectLinePositions(end.empty() ? 0 : s, sy, caretX, ey);
    Invalidate();
}
