#include "search/ReplaceAll.h"

#include "editor/QXMemo.h"
#include "search/AdvSearch.h"
#include "search/RegExSearch.h"
#include "search/SearchText.h"
#include "textbuf/QXMemoUndo.h"
#include "textbuf/QXMemoUndoLines.h"
#include "textbuf/QXMemoUndoReplace.h"
#include "textbuf/QXUniUtils.h"

#include <algorithm>
#include <utility>

namespace zelvo {

namespace {

// Every line break (CR LF, CR, LF) as LF: the subject's lines end in LF alone, and a CR put
// into a line would be a break the editor's rows cannot hold.
std::u16string BreaksAsLF(std::u16string text)
{
    if (text.find(u'\r') == std::u16string::npos)
        return text;
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        out.push_back(text[i] == u'\r' ? u'\n' : text[i]);
    }
    return out;
}

int Breaks(std::u16string_view text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), u'\n'));
}

// The output under construction with the line counts on both sides.
class Rewriter {
public:
    Rewriter(const std::u16string& subject, const TAdvSearchOptions& options, const std::u16string& file,
             ReplaceAllPlan& plan, int bytesPerRow)
        : subject_(subject), options_(options), file_(file), plan_(plan),
          bytesPerRow_(static_cast<std::size_t>(std::max(bytesPerRow, 0)))
    {
        // The output is as long as the subject to start with and grows as it is written.
        plan_.Text.reserve(subject.size());
    }

    // The subject unchanged up to Index.
    void CopyTo(std::size_t index)
    {
        const std::u16string_view piece(subject_.data() + read_, index - read_);
        const int breaks = Breaks(piece);
        if (breaks > 0) {
            before_ += breaks;
            after_ += breaks;
            lineStart_ = plan_.Text.size() + piece.rfind(u'\n') + 1;
        }
        plan_.Text.append(piece);
        read_ = index;
    }

    void Replace(std::size_t index, std::size_t length, const std::u16string& given)
    {
        CopyTo(index);
        const std::u16string_view found(subject_.data() + index, length);
        std::u16string cased;
        if (options_.bReplacePreserveCase && !options_.bRegular) {
            cased = given;
            TQXUniUtils::MatchCase(std::u16string(found), cased);
        }
        const std::u16string& replacement =
            options_.bReplacePreserveCase && !options_.bRegular ? cased : given;
        const int f = Breaks(found), r = Breaks(replacement);
        const int lineBefore = before_, lineAfter = after_;
        AppendReplaceChange(plan_.Changes, found, replacement, static_cast<long long>(index) + 1,
                            static_cast<long long>(plan_.Text.size()) + 1);
        if (options_.bListItemsReplaced)
            plan_.Items.push_back(Item(index + length, replacement, length));
        plan_.Text += replacement;
        if (r > 0)
            lineStart_ = plan_.Text.size() - (replacement.size() - replacement.rfind(u'\n') - 1);
        before_ += f;
        after_ += r;
        // The first line of the hit keeps its slot; the lines after it go or come.
        for (int k = r + 1; k <= f; ++k)
            plan_.Removed.push_back(lineBefore + k);
        for (int k = f + 1; k <= r; ++k)
            plan_.Inserted.push_back(lineAfter + k);
        if (changed_.empty() || changed_.back().second < lineAfter - 1)
            changed_.push_back({lineAfter, lineAfter + r});
        else
            changed_.back().second = std::max(changed_.back().second, lineAfter + r);
        read_ = index + length;
        ++plan_.Count;
    }

    void Finish(const std::vector<LineMarks>& marks)
    {
        CopyTo(subject_.size());
        if (!marks.empty())
            MarksAfter(marks);
    }

private:
    // The line of the replacement as it reads afterwards: the new text before it on its line,
    // the replacement up to a line break in it, and the old text after the hit.
    TSearchItem Item(std::size_t end, const std::u16string& replacement, std::size_t length)
    {
        const std::size_t posx = plan_.Text.size() - lineStart_;
        const std::u16string_view head(plan_.Text.data() + lineStart_, posx);
        std::u16string_view put(replacement);
        std::u16string_view rest;
        if (const std::size_t br = put.find(u'\n'); br != std::u16string_view::npos) {
            put = put.substr(0, br);
        } else {
            if (end >= restEnd_ || restEnd_ == std::u16string::npos) {
                restEnd_ = subject_.find(u'\n', end);
                if (restEnd_ == std::u16string::npos)
                    restEnd_ = subject_.size();
            }
            rest = std::u16string_view(subject_.data() + end, restEnd_ - end);
        }
        FoundLineInfo info = ClipFoundLine({head, put, rest}, posx);
        if (bytesPerRow_ > 0) {
            // The hex row of the new text that holds the replacement's start.
            const std::size_t at = plan_.Text.size();
            const std::size_t rowStart = at - at % bytesPerRow_;
            std::u16string row = plan_.Text.substr(rowStart);
            row += replacement;
            if (row.size() < bytesPerRow_ && end < subject_.size())
                row.append(subject_, end, bytesPerRow_ - row.size());
            row.resize(std::min(row.size(), bytesPerRow_));
            info.LineText = std::move(row);
            info.PosX = static_cast<int>(posx);
            info.TextOffset = static_cast<int>(posx) - static_cast<int>(at - rowStart);
        }
        return {.sFile = file_,
                .sText = info.LineText,
                .line = after_,
                .posx = info.PosX,
                .slen = static_cast<int>(length),
                .len = static_cast<int>(replacement.size()),
                .bReplace = true,
                .textoffset = info.TextOffset,
                .wsMatch = replacement,
                .wHint = {},
                .sHexAddress = {}};
    }

    // Kept lines take their marks to their new place; every line a replacement wrote counts
    // one change more and is no longer saved.
    void MarksAfter(const std::vector<LineMarks>& marks)
    {
        const int lines = after_ + 1;
        plan_.Marks.assign(static_cast<std::size_t>(lines), LineMarks{});
        auto removed = plan_.Removed.begin();
        auto inserted = plan_.Inserted.begin();
        int a = 0;
        for (int b = 0; b < static_cast<int>(marks.size()) && a < lines; ++b) {
            if (removed != plan_.Removed.end() && *removed == b) {
                ++removed;
                continue;
            }
            while (inserted != plan_.Inserted.end() && *inserted == a) {
                ++inserted;
                ++a;
            }
            if (a < lines)
                plan_.Marks[static_cast<std::size_t>(a++)] = marks[static_cast<std::size_t>(b)];
        }
        for (const auto& [first, last] : changed_)
            for (int line = first; line <= last && line < lines; ++line) {
                LineMarks& m = plan_.Marks[static_cast<std::size_t>(line)];
                ++m.ChangeHistory;
                m.ChangeSaved = false;
            }
    }

    const std::u16string& subject_;
    const TAdvSearchOptions& options_;
    const std::u16string& file_;
    ReplaceAllPlan& plan_;
    std::size_t read_ = 0;      // the subject is copied up to here
    std::size_t lineStart_ = 0; // where the output's last line begins
    std::size_t restEnd_ = std::u16string::npos;
    int before_ = 0, after_ = 0;               // the line reached in the subject and in the output
    std::vector<std::pair<int, int>> changed_; // output lines written by replacements
    std::size_t bytesPerRow_ = 0;              // a binary document's hex row; 0 for text
};

} // namespace

ReplaceAllPlan ReplaceSubject(const std::u16string& Subject, const TAdvSearchOptions& Options,
                              std::size_t Start, const std::vector<LineMarks>& Marks,
                              const std::u16string& File, const std::function<bool(std::size_t Index)>& Skip,
                              const std::function<void(int Done)>& Step, int BytesPerRow)
{
    ReplaceAllPlan plan;
    if (Options.sFind.empty())
        return plan;
    Rewriter out(Subject, Options, File, plan, BytesPerRow);
    const std::size_t size = Subject.size();
    Start = std::min(Start, size);
    out.CopyTo(Start);
    if (Options.bRegular) {
        RegExSearch regex({.caseless = !Options.bCase, .multiline = true});
        regex.SetPattern(Options.sFind);
        regex.SetReplacement(ConvertRegExEscapes(Options.sReplace));
        regex.SetSubject(Subject);
        regex.SetStart(static_cast<int>(Start) + 1);
        std::size_t pos = Start;
        for (bool found = regex.Match(); found; found = regex.MatchAgain()) {
            const auto index = static_cast<std::size_t>(regex.MatchedOffset() - 1);
            if (index < pos)
                continue;
            if (Step)
                Step(plan.Count);
            const auto length = static_cast<std::size_t>(regex.MatchedLength());
            out.Replace(index, length, BreaksAsLF(regex.ComputeReplacement()));
            pos = index + length;
        }
    } else {
        const std::u16string find = BreaksAsLF(Options.sFind), replacement = BreaksAsLF(Options.sReplace);
        const int end = static_cast<int>(size);
        for (int p = static_cast<int>(Start) + 1; !find.empty() && p <= end;) {
            const int at = WTextPosEx(find, Subject, p, end, !Options.bCase);
            if (at <= 0)
                break;
            const auto index = static_cast<std::size_t>(at - 1);
            p = at + static_cast<int>(find.size());
            if ((Options.bSkipTags && IsInTag(Subject, index)) ||
                (Options.bMatchWord && !IsWholeWord(Subject, index, find.size())) || (Skip && Skip(index)))
                continue;
            if (Step)
                Step(plan.Count);
            out.Replace(index, find.size(), replacement);
        }
    }
    out.Finish(Marks);
    return plan;
}

std::size_t SubjectStartAtCaret(TQXMemo& Memo, const std::u16string& Subject)
{
    int x = Memo.CurX(), y = Memo.CurY();
    if (Memo.SelectionExists()) {
        int sx = Memo.SelStartX(), sy = Memo.SelStartY(), ex = Memo.SelEndX(), ey = Memo.SelEndY();
        OrderPoints(sx, sy, ex, ey, Memo.ColumnMode());
        x = sx;
        y = sy;
    }
    std::size_t at = 0;
    for (int row = 0; row < y && at != std::u16string::npos; ++row) {
        at = Subject.find(u'\n', at);
        if (at != std::u16string::npos)
            ++at;
    }
    return at == std::u16string::npos ? Subject.size()
                                      : std::min(Subject.size(), at + static_cast<std::size_t>(x));
}

ReplaceAllSource CopyReplaceAllSource(TQXMemo& Memo, bool bFromCursor)
{
    ReplaceAllSource source;
    source.Subject = Memo.MemoTextLF();
    source.Marks = dynamic_cast<LineCommandUndoHost&>(*Memo.UndoView()).DocumentLineMarks();
    source.Revision = Memo.GetInternalUndoList()->Revision();
    if (bFromCursor)
        source.Start = SubjectStartAtCaret(Memo, source.Subject);
    return source;
}

bool ApplyReplaceAll(TQXMemo& Memo, const ReplaceAllSource& Source, ReplaceAllPlan& Plan)
{
    TQXUndoList& undo = *Memo.GetInternalUndoList();
    if (Plan.Count == 0 || undo.Revision() != Source.Revision)
        return false;
    auto record = TUndo::Create<TReplaceAllUndo>(Memo.UndoView(), Memo.CurX(), Memo.CurY(), Memo.CurX(),
                                                 Memo.CurY(), u"", false);
    record->FZipText = std::move(Plan.Changes);
    record->FUndoText = std::u16string(1, kRewriteWholeDocument) +
                        WriteLineSlots(Plan.Removed, Plan.Inserted) + kRewriteWholeDocument;
    // The marks to put on the new lines; the step keeps the old ones in their place.
    record->SetChangedLineCount(static_cast<int>(Plan.Marks.size()));
    for (std::size_t i = 0; i < Plan.Marks.size(); ++i)
        record->SetChangedLine(static_cast<int>(i), Plan.Marks[i].ChangeSaved, Plan.Marks[i].ChangeHistory);
    try {
        record->ApplyWholeDocument(Plan.Text);
    } catch (...) {
        auto& lines = dynamic_cast<LineCommandUndoHost&>(*Memo.UndoView());
        if (lines.DocumentTextLF() != Source.Subject)
            lines.SetDocumentTextLF(Source.Subject);
        lines.SetDocumentLineMarks(Source.Marks);
        throw;
    }
    undo.Add(std::move(record));
    Memo.SetModified(true);
    return true;
}

} // namespace zelvo
