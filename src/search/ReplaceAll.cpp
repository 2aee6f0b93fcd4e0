#include "search/ReplaceAll.h"

#include "editor/MemoSearchRole.h"
#include "platform/Cores.h"
#include "search/AdvSearch.h"
#include "search/RegExSearch.h"
#include "search/SearchText.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"
#include "textbuf/QXMemoUndoLines.h"
#include "textbuf/QXMemoUndoReplace.h"
#include "textbuf/QXUniUtils.h"

#include <algorithm>
#include <iterator>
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

// What a hit is replaced by: Given, or with bReplacePreserveCase Given in the hit's case,
// made in Cased.
const std::u16string& ReplacementFor(const TAdvSearchOptions& Options, std::u16string_view Found,
                                     const std::u16string& Given, std::u16string& Cased)
{
    if (!Options.bReplacePreserveCase || Options.bRegular)
        return Given;
    Cased = Given;
    TQXUniUtils::MatchCase(std::u16string(Found), Cased);
    return Cased;
}

// The output under construction with the line counts on both sides.
class Rewriter {
public:
    Rewriter(const std::u16string& subject, const TAdvSearchOptions& options, const std::u16string& file,
             ReplaceAllPlan& plan, int bytesPerRow, int firstLine = 0)
        : subject_(subject), options_(options), file_(file), plan_(plan),
          bytesPerRow_(static_cast<std::size_t>(std::max(bytesPerRow, 0))), firstLine_(firstLine)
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
        const std::u16string& replacement = ReplacementFor(options_, found, given, cased);
        const int f = Breaks(found), r = Breaks(replacement);
        const int lineBefore = before_, lineAfter = after_;
        // A plan by lines keeps no change list: its record keeps the lines themselves. The
        // whole text's offsets are then the subject's own.
        if (!plan_.ByLines)
            AppendReplaceChange(plan_.Changes, found, replacement, static_cast<long long>(index) + 1,
                                static_cast<long long>(plan_.Text.size()) + 1);
        if (options_.bListItemsReplaced)
            ListReplacement(replacement, length);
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
        ShowListedLines();
        if (!marks.empty())
            MarksAfter(marks);
    }

    // The output's lines that replacements wrote, as ranges of first and last line.
    const std::vector<std::pair<int, int>>& Changed() const { return changed_; }

private:
    // A replacement listed where it goes into the output; its line is shown once the whole
    // output is written, since a later hit on the same line changes that line too.
    void ListReplacement(const std::u16string& replacement, std::size_t length)
    {
        const std::size_t at = plan_.Text.size();
        listed_.push_back({plan_.Items.size(), lineStart_, at});
        plan_.Items.push_back({.sFile = file_,
                               .sText = {},
                               .line = firstLine_ + after_,
                               .posx = static_cast<int>(at - lineStart_),
                               .slen = static_cast<int>(length),
                               .len = static_cast<int>(replacement.size()),
                               .bReplace = true,
                               .textoffset = 0,
                               .wsMatch = replacement,
                               .wHint = {},
                               .sHexAddress = {}});
    }

    // Every listed replacement shows its line as the replace all leaves it, up to a line
    // break (one the replacement put in ends it too); in a binary document the hex row of the
    // new text that holds the replacement's start.
    void ShowListedLines()
    {
        const std::u16string& text = plan_.Text;
        // Hits on one line share its end: a long line with many is searched once.
        std::size_t lineStart = std::u16string::npos, lineEnd = 0;
        for (const Listed& listed : listed_) {
            TSearchItem& item = plan_.Items[listed.item];
            const std::size_t posx = listed.at - listed.lineStart;
            if (bytesPerRow_ > 0) {
                const std::size_t rowStart = listed.at - listed.at % bytesPerRow_;
                item.sText = text.substr(rowStart, bytesPerRow_);
                item.textoffset = static_cast<int>(posx) - static_cast<int>(listed.at - rowStart);
                continue;
            }
            if (listed.lineStart != lineStart) {
                lineStart = listed.lineStart;
                lineEnd = std::min(text.find(u'\n', listed.at), text.size());
            }
            FoundLineInfo info = ClipFoundLine(
                {std::u16string_view(text).substr(listed.lineStart, lineEnd - listed.lineStart)}, posx);
            item.sText = std::move(info.LineText);
            item.posx = info.PosX;
            item.textoffset = info.TextOffset;
        }
        listed_.clear();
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
    struct Listed {
        std::size_t item;      // in the plan's items
        std::size_t lineStart; // of its line in the output
        std::size_t at;        // where the replacement starts in the output
    };
    std::vector<Listed> listed_;
    int before_ = 0, after_ = 0;               // the line reached in the subject and in the output
    std::vector<std::pair<int, int>> changed_; // output lines written by replacements
    std::size_t bytesPerRow_ = 0;              // a binary document's hex row; 0 for text
    int firstLine_; // the subject's first line in the document: a batch of lines has lines before it
};

// The lines of a batch that replacements write, each written whole once its last hit is
// in, after the lines made before: no line comes or goes (neither the text found nor its
// replacement holds a line break), and the lines without a hit are neither copied nor kept.
class LineRewriter {
public:
    LineRewriter(const std::u16string& subject, const TAdvSearchOptions& options, int firstLine,
                 ReplaceAllPlan& plan, std::vector<std::size_t>& ends)
        : subject_(subject), options_(options), firstLine_(firstLine), plan_(plan), made_(*plan.LineText),
          ends_(ends)
    {
    }

    void Replace(std::size_t index, std::size_t length, const std::u16string& given)
    {
        if (lineEnd_ == std::u16string::npos || index >= lineEnd_) {
            FinishLine();
            // The lines between the last one written and the hit's are passed over.
            const std::u16string_view passed(subject_.data() + scanned_, index - scanned_);
            const std::size_t breaks =
                static_cast<std::size_t>(std::count(passed.begin(), passed.end(), u'\n'));
            line_ += static_cast<int>(breaks);
            lineStart_ = breaks > 0 ? scanned_ + passed.rfind(u'\n') + 1 : scanned_;
            lineEnd_ = subject_.find(u'\n', index);
            if (lineEnd_ == std::u16string::npos)
                lineEnd_ = subject_.size();
            read_ = lineStart_;
        }
        const std::u16string_view found(subject_.data() + index, length);
        std::u16string cased;
        made_.append(subject_, read_, index - read_);
        made_ += ReplacementFor(options_, found, given, cased);
        read_ = index + length;
        ++plan_.Count;
    }

    // The line of the last hit written out.
    void FinishLine()
    {
        if (lineEnd_ == std::u16string::npos)
            return;
        made_.append(subject_, read_, lineEnd_ - read_);
        ends_.push_back(made_.size());
        plan_.Lines.push_back(firstLine_ + line_);
        ++line_;
        scanned_ = std::min(lineEnd_ + 1, subject_.size());
        lineEnd_ = std::u16string::npos;
    }

private:
    const std::u16string& subject_;
    const TAdvSearchOptions& options_;
    int firstLine_;
    ReplaceAllPlan& plan_;
    std::u16string& made_;
    std::vector<std::size_t>& ends_;
    std::size_t scanned_ = 0;                    // the lines before it are counted
    int line_ = 0;                               // the batch's line that starts at scanned_
    std::size_t lineStart_ = 0;                  // of the line being written
    std::size_t lineEnd_ = std::u16string::npos; // its end; npos when none is open
    std::size_t read_ = 0;                       // the line is written up to here
};

// Every plain hit of Options.sFind in Subject from Start on put through Out, but those the
// options' word and tag tests or Skip pass over; Step as for ReplaceSubject, with Done
// counted from Counted.
template <class Writer>
void ReplacePlainHits(const std::u16string& Subject, const TAdvSearchOptions& Options, std::size_t Start,
                      Writer& Out, const std::function<bool(std::size_t Index)>& Skip,
                      const std::function<void(int Done)>& Step, int Counted, const int& Made)
{
    const std::u16string find = BreaksAsLF(Options.sFind), replacement = BreaksAsLF(Options.sReplace);
    const int end = static_cast<int>(Subject.size());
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
            Step(Counted + Made);
        Out.Replace(index, find.size(), replacement);
    }
}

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
        ReplacePlainHits(Subject, Options, Start, out, Skip, Step, 0, plan.Count);
    }
    out.Finish(Marks);
    return plan;
}

namespace {

// The caret, or the selection's start when there is one, as a row and a column.
void StartAtCaret(MemoSearchRole& Memo, int& x, int& y)
{
    x = Memo.CurX();
    y = Memo.CurY();
    if (Memo.SelectionExists()) {
        int sx = Memo.SelStartX(), sy = Memo.SelStartY(), ex = Memo.SelEndX(), ey = Memo.SelEndY();
        OrderPoints(sx, sy, ex, ey, Memo.ColumnMode());
        x = sx;
        y = sy;
    }
}

} // namespace

bool ReplacesByLines(const TAdvSearchOptions& Options, bool bBinary)
{
    auto breaks = [](const std::u16string& s) { return s.find_first_of(u"\r\n") != std::u16string::npos; };
    return !bBinary && !Options.bRegular && !Options.bSkipTags && !Options.bSkipComments &&
           !Options.bSkipStrings && !Options.sFind.empty() && !breaks(Options.sFind) &&
           !breaks(Options.sReplace);
}

bool ReplaceAllLineReader::Read(MemoSearchRole& Memo, std::u16string& Text, int& FirstLine, std::size_t Chars)
{
    const TQXMemoStrings& rows = *Memo.Lines();
    const int count = end_ >= 0 ? std::min(end_, rows.Count()) : rows.Count();
    if (row_ >= count)
        return false;
    Text.clear();
    FirstLine = line_;
    // A line is its head row and the wrapped rows after it. A narrow row is read through
    // scratch room, not widened for good: the search passes over the whole document.
    std::u16string scratch;
    // Without word wrap or forced wrap no row continues a line.
    const bool wraps = Memo.WordWrap() || Memo.ForceWrap();
    while (row_ < count && Text.size() < Chars) {
        if (filter_ && !(wraps && row_ + 1 < count && rows.GetWrapped(row_ + 1))) {
            const std::string_view bytes = rows.NarrowChars(row_);
            if (!bytes.empty() && (wide_ || bytes.find(find_) == std::string_view::npos)) {
                ++row_;
                ++line_;
                if (row_ < count)
                    Text += u'\n';
                continue;
            }
        }
        Text.append(rows.Read(row_++, scratch));
        while (wraps && row_ < count && rows.GetWrapped(row_))
            Text.append(rows.Read(row_++, scratch));
        ++line_;
        if (row_ < count)
            Text += u'\n';
    }
    return true;
}

namespace {

// ReplaceLines' work but the views: the new lines one after the other into Plan's LineText
// (which grows until all are there), the end of each into Ends.
void ReplaceLinesInto(const std::function<bool(std::u16string& Text, int& FirstLine)>& Next,
                      const TAdvSearchOptions& Options, int StartLine, std::size_t StartColumn,
                      const std::u16string& File, const std::function<void(int Done)>& Step,
                      ReplaceAllPlan& plan, std::vector<std::size_t>& ends)
{
    std::u16string& made = *plan.LineText;
    std::u16string text;
    int first = 0;
    // One batch's output, its room kept from batch to batch: fresh pages cost more than the
    // copy into them.
    ReplaceAllPlan batch;
    batch.ByLines = true;
    while (!Options.sFind.empty() && Next(text, first)) {
        // The batch's lines end in LF but the document's last: no hit reaches past a line.
        std::size_t start = 0;
        for (int line = first; line < StartLine && start < text.size(); ++line) {
            start = text.find(u'\n', start);
            start = start == std::u16string::npos ? text.size() : start + 1;
        }
        if (first <= StartLine && start < text.size()) {
            std::size_t end = text.find(u'\n', start);
            end = end == std::u16string::npos ? text.size() : end;
            start = std::min(start + StartColumn, end);
        }
        if (!Options.bListItemsReplaced) {
            // Only the lines with hits are written, straight into the plan.
            LineRewriter out(text, Options, first, plan, ends);
            ReplacePlainHits(text, Options, start, out, {}, Step, 0, plan.Count);
            out.FinishLine();
            continue;
        }
        batch.Text.clear();
        batch.Items.clear();
        batch.Count = 0;
        Rewriter out(text, Options, File, batch, 0, first);
        ReplacePlainHits(text, Options, start, out, {}, Step, plan.Count, batch.Count);
        out.Finish({});
        std::size_t at = 0;
        int line = 0;
        for (const auto& [from, to] : out.Changed())
            for (int k = from; k <= to; ++k) {
                for (; line < k; ++line)
                    at = batch.Text.find(u'\n', at) + 1;
                std::size_t end = batch.Text.find(u'\n', at);
                end = end == std::u16string::npos ? batch.Text.size() : end;
                plan.Lines.push_back(first + k);
                made.append(batch.Text, at, end - at);
                ends.push_back(made.size());
            }
        std::move(batch.Items.begin(), batch.Items.end(), std::back_inserter(plan.Items));
        plan.Count += batch.Count;
    }
}

ReplaceAllPlan PlanByLines()
{
    ReplaceAllPlan plan;
    plan.ByLines = true;
    plan.LineText = std::make_shared<std::u16string>();
    return plan;
}

// Fewer rows than this a thread are read and replaced on one thread: starting threads would
// cost more.
constexpr int kRowsSideBySide = 65536;

// The whole document's lines replaced in runs of rows read side by side, each run from a line's
// first row: nothing changes the document meanwhile, and no line's replacement depends on
// another's. The runs' lines are numbered from their own first and put after one another.
ReplaceAllPlan ReplaceLinesSideBySide(MemoSearchRole& Memo, const TAdvSearchOptions& Options,
                                      const std::u16string& File, int Runs)
{
    const TQXMemoStrings& rows = *Memo.Lines();
    const int count = rows.Count();
    std::vector<int> cuts(static_cast<std::size_t>(Runs) + 1, count);
    cuts[0] = 0;
    for (int r = 1; r < Runs; ++r) {
        int cut = std::max(static_cast<int>(static_cast<long long>(count) * r / Runs), cuts[r - 1]);
        while (cut < count && rows.GetWrapped(cut))
            ++cut;
        cuts[static_cast<std::size_t>(r)] = cut;
    }
    struct Run {
        ReplaceAllPlan plan = PlanByLines();
        std::vector<std::size_t> ends;
        int lines = 0;
    };
    std::vector<Run> runs(static_cast<std::size_t>(Runs));
    RunSideBySide(Runs, [&](int r) {
        Run& run = runs[static_cast<std::size_t>(r)];
        ReplaceAllLineReader reader(cuts[static_cast<std::size_t>(r)], cuts[static_cast<std::size_t>(r) + 1]);
        if (Options.bCase)
            reader.OnlyLinesHolding(BreaksAsLF(Options.sFind));
        ReplaceLinesInto([&](std::u16string& text, int& first) { return reader.Read(Memo, text, first); },
                         Options, 0, 0, File, {}, run.plan, run.ends);
        run.lines = reader.LinesRead();
    });
    ReplaceAllPlan plan = PlanByLines();
    std::u16string& made = *plan.LineText;
    std::size_t chars = 0, lines = 0;
    for (const Run& run : runs) {
        chars += run.plan.LineText->size();
        lines += run.plan.Lines.size();
    }
    made.reserve(chars);
    plan.Lines.reserve(lines);
    std::vector<std::size_t> ends;
    ends.reserve(lines);
    int firstLine = 0;
    for (Run& run : runs) {
        const std::size_t at = made.size();
        made += *run.plan.LineText;
        run.plan.LineText.reset();
        for (const std::size_t end : run.ends)
            ends.push_back(at + end);
        for (const int line : run.plan.Lines)
            plan.Lines.push_back(firstLine + line);
        plan.Count += run.plan.Count;
        firstLine += run.lines;
    }
    plan.LineTexts = LinesMadeIn(made, ends);
    return plan;
}

} // namespace

void ReplaceAllLineReader::OnlyLinesHolding(std::u16string_view Find)
{
    filter_ = !Find.empty();
    wide_ = false;
    find_.clear();
    for (const char16_t c : Find) {
        wide_ = wide_ || c > 0xFF;
        find_.push_back(static_cast<char>(c));
    }
}

ReplaceAllPlan ReplaceLines(const std::function<bool(std::u16string& Text, int& FirstLine)>& Next,
                            const TAdvSearchOptions& Options, int StartLine, std::size_t StartColumn,
                            const std::u16string& File, const std::function<void(int Done)>& Step)
{
    ReplaceAllPlan plan = PlanByLines();
    std::vector<std::size_t> ends; // of each new line in the plan's text
    ReplaceLinesInto(Next, Options, StartLine, StartColumn, File, Step, plan, ends);
    plan.LineTexts = LinesMadeIn(*plan.LineText, ends);
    return plan;
}

std::size_t SubjectStartAtCaret(MemoSearchRole& Memo, const std::u16string& Subject)
{
    int x = 0, y = 0;
    StartAtCaret(Memo, x, y);
    std::size_t at = 0;
    for (int row = 0; row < y && at != std::u16string::npos; ++row) {
        at = Subject.find(u'\n', at);
        if (at != std::u16string::npos)
            ++at;
    }
    return at == std::u16string::npos ? Subject.size()
                                      : std::min(Subject.size(), at + static_cast<std::size_t>(x));
}

ReplaceAllSource CopyReplaceAllSource(MemoSearchRole& Memo, bool bFromCursor,
                                      const TAdvSearchOptions* Options)
{
    ReplaceAllSource source;
    if (Options && ReplacesByLines(*Options, Memo.BinaryMode())) {
        source.ByLines = true;
        source.Revision = Memo.GetInternalUndoList()->Revision();
        source.RowCount = Memo.Lines()->Count();
        source.LineCount = dynamic_cast<ReplaceAllUndoHost&>(*Memo.UndoView()).LogicalLineCount();
        if (bFromCursor) {
            int x = 0, y = 0;
            StartAtCaret(Memo, x, y);
            source.StartLine = y;
            source.StartColumn = static_cast<std::size_t>(std::max(x, 0));
        }
        return source;
    }
    source.Subject = Memo.MemoTextLF();
    source.Marks = dynamic_cast<LineCommandUndoHost&>(*Memo.UndoView()).DocumentLineMarks();
    source.Revision = Memo.GetInternalUndoList()->Revision();
    if (bFromCursor)
        source.Start = SubjectStartAtCaret(Memo, source.Subject);
    return source;
}

ReplaceAllPlan ReplaceAllNow(MemoSearchRole& Memo, const ReplaceAllSource& Source,
                             const TAdvSearchOptions& Options, const std::u16string& File)
{
    if (!Source.ByLines)
        return ReplaceSubject(Source.Subject, Options, Source.Start, Source.Marks, File);
    // A replace of the whole document with nothing to list splits into runs of lines.
    const int runs = std::min(UsableCores(), Memo.Lines()->Count() / kRowsSideBySide);
    if (runs > 1 && !Options.bListItemsReplaced && Source.StartLine == 0 && Source.StartColumn == 0)
        return ReplaceLinesSideBySide(Memo, Options, File, runs);
    ReplaceAllLineReader reader;
    // Lines that cannot hold the text are not read: with letter case matched, a line's bytes
    // tell.
    if (Options.bCase)
        reader.OnlyLinesHolding(BreaksAsLF(Options.sFind));
    return ReplaceLines([&](std::u16string& text, int& first) { return reader.Read(Memo, text, first); },
                        Options, Source.StartLine, Source.StartColumn, File);
}

bool ApplyReplaceAll(MemoSearchRole& Memo, const ReplaceAllSource& Source, ReplaceAllPlan& Plan)
{
    TQXUndoList& undo = *Memo.GetInternalUndoList();
    if (Plan.Count == 0 || undo.Revision() != Source.Revision || Plan.ByLines != Source.ByLines)
        return false;
    if (Plan.ByLines) {
        // Read in batches: the rows must still be those the batches were read from.
        if (Memo.Lines()->Count() != Source.RowCount ||
            dynamic_cast<ReplaceAllUndoHost&>(*Memo.UndoView()).LogicalLineCount() != Source.LineCount)
            return false;
        auto record = TUndo::Create<TReplaceAllUndo>(Memo.UndoView(), Memo.CurX(), Memo.CurY(), Memo.CurX(),
                                                     Memo.CurY(), u"", false);
        record->FUndoText = std::u16string{kRewriteWholeDocument, kRewriteWholeDocument};
        record->ApplyLines(std::move(Plan.LineText), std::move(Plan.Lines), std::move(Plan.LineTexts));
        undo.Add(std::move(record));
        Memo.SetModified(true);
        return true;
    }
    auto record = TUndo::Create<TReplaceAllUndo>(Memo.UndoView(), Memo.CurX(), Memo.CurY(), Memo.CurX(),
                                                 Memo.CurY(), u"", false);
    record->SetWholeDocument(std::move(Plan.Changes), Plan.Removed, Plan.Inserted, Plan.Marks);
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
