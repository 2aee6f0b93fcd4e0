// The background thread's fold scan pass. It takes the rows changed since the last scan,
// decides whether every row is scanned or only those around the changes, reads the rows with
// the scan's rules (FoldScan.cpp) into a plan beside them (FoldScanMemory.h), writes
// the plan into the rows' Temp twins, and hands the twins over to the user-interface thread
// (UpdateFoldData), so painting and the fold commands never see a scan half done.
//
// Only the rows whose twins come out different from what they hold are written: a scan after
// a key that moves no fold writes no row, and the hand-over copies none. A row is given an
// attribute of its own only when it needs one.
#include "editor/QXMemo.h"

#include "editor/FoldCountLog.h"
#include "editor/FoldScan.h"
#include "editor/FoldScanMemory.h"
#include "platform/FreedMemory.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/LexerState.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/RowAttributeRef.h"
#include "view/FoldTwins.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Clean rows are kept this far apart at least: a scan begins and ends at most as many rows
// further than it must, and a long document keeps few.
constexpr int kCleanRowsApart = 32;

// A scan that reads this many rows or more frees, or finds freed, enough that the heap's free
// pages are worth handing back.
constexpr int kLargeScan = 1 << 18;

// Adds to a clean row the least depths of the blocks this scan found open across it (Least
// of a slot of Kinds, indexes into the memory's kinds); false when it would hold more kinds
// of blocks than it has room for (then it does not stand clean).
template <class LeastOf>
bool AddOpen(FoldScanMemory::Clean& c, const std::array<std::uint16_t, FoldScanMemory::kSlots>& kinds,
             LeastOf&& least)
{
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const int depth = kinds[i] != FoldScanMemory::kNone ? least(i) : INT_MAX;
        if (depth == INT_MAX)
            continue;
        auto at = std::find(c.kind.begin(), c.kind.end(), kinds[i]);
        if (at == c.kind.end())
            at = std::find(c.kind.begin(), c.kind.end(), FoldScanMemory::kNone);
        if (at == c.kind.end())
            return false;
        const auto slot = static_cast<std::size_t>(at - c.kind.begin());
        c.kind[slot] = kinds[i];
        c.depth[slot] = std::min(c.depth[slot], depth);
    }
    return true;
}

} // namespace

int TQXCustomMemo::NextFoldId()
{
    int id = FNextFoldId.fetch_add(1, std::memory_order_relaxed);
    // After two thousand million folds the count starts over rather than turn negative.
    if (id <= 0 || id == INT_MAX) {
        FNextFoldId.store(2, std::memory_order_relaxed);
        id = 1;
    }
    return id;
}

// One scan, in the order of its phases (Run). What a phase leaves undone when the scan breaks
// off (the thread yields, rows come or go) the destructor puts back for the next scan.
class TQXCustomMemo::FoldScanPass {
public:
    FoldScanPass(TQXCustomMemo& Memo, TBackgroundThread& Thread) : memo_(Memo), thread_(Thread) {}
    FoldScanPass(const FoldScanPass&) = delete;
    FoldScanPass& operator=(const FoldScanPass&) = delete;
    ~FoldScanPass();

    void Run();

private:
    class Reading;

    bool TakeChangedRows();
    std::pair<int, int> ChangedSpan() const;
    void WholeOrPartial();
    bool PlanAndRead();
    bool WriteBack();
    void HandOver();

    TQXCustomMemo& memo_;
    TBackgroundThread& thread_;
    bool taken_ = false;      // the request was taken: a scan broken off asks for itself again
    bool wholeAsked_ = false; // and for every row when it was asked to
    bool handedOver_ = false;
    int count_ = 0;
    TQXMemoStrings::ChangedRows changed_;
    bool changedTaken_ = false;
    bool kept_ = false; // the results stand on the rows: the changed rows are taken in
    const TQXCustomMemoStyles* set_ = nullptr;
    FoldScanInputs inputs_;
    std::shared_ptr<const FoldScanMemory> before_;
    bool whole_ = false;
    std::shared_ptr<FoldScanMemory> memory_;
    bool counting_ = false; // rows read are counted (FFoldScanRowsRead)
    int start_ = 0, stop_ = 0;
    std::optional<zelvo::FoldPlan> plan_;
    bool wrote_ = false;
};

// One reading of the rows from the row the scan begins at: a reading whose start cannot stand
// gives way to one of every row. It fills the scan's FoldRows with the thread's accessors and
// keeps, as the scan goes, the clean rows the next scan may begin or end at.
class TQXCustomMemo::FoldScanPass::Reading {
public:
    explicit Reading(FoldScanPass& Pass) : pass_(Pass), memo_(Pass.memo_), start_(Pass.start_) {}

    // Where a scan of only some rows begins, and what of the earlier scan's memory stands.
    void KeepWhatStands();
    // Everything the scan reads and writes through; false when the folds around the first row
    // are not known as they stand (then every row is scanned).
    bool Wire();
    const zelvo::FoldRows& Rows() const { return rows_; }
    bool MarkedAbove() const { return reach_.markedAbove; }

private:
    using OpenKind = FoldScanMemory::OpenKind;
    static constexpr std::size_t kSlots = FoldScanMemory::kSlots;
    static constexpr std::uint32_t kNoFold = UINT32_MAX;
    // Where the scan has reached: the lowest row it read since it last came to a head
    // candidate, the highest it read or marked, and whether it marked a row above the row it
    // began at.
    struct Reach {
        int maxRead = -1, maxMarked = -1, minSince = INT_MAX;
        bool markedAbove = false;
    };
    // The folds of counting searches that reach the head candidate, in the order they were
    // marked (see FoldScanMemory): those this scan found, with their searches' depths, and
    // those around its first row, whose searches stand as the earlier scan's did from the
    // row where they agreed on.
    struct Around {
        FoldScanMemory::Fold fold;
        int from;
        zelvo::FoldCountLog depths; // at the start of the rows from From on
        int agreed = INT_MAX;
        std::uint32_t index = kNoFold; // into memory->folds, once a clean row names it
        bool ours = false;             // found by this scan
    };

    bool WireResume();
    void WireReads();
    void WireOpenBlocks();
    void WireFolds();

    int RowOf(int old) const;
    void Read(int row);
    void Mark(int row);
    int OpenAt(std::size_t slot, int row) const;
    std::size_t SlotOf(const OpenKind& k) const;
    std::size_t TakeSlot(const OpenKind& k);
    void Open(const TNodes* d, int indent, int head, const zelvo::FoldRows::OpenDepths& depths,
              int readBefore);
    const FoldScanMemory::Clean* SameClean(int row) const;
    zelvo::FoldRows::OpenFrom OpenFrom(int row, const TNodes* d, int indent) const;
    std::u16string Text(int row);
    zelvo::RowFacts Facts(int row);
    TStyle StateAbove(int row) const;
    void StateBefore(int row, int column, TStyle& state) const;
    bool SameFold(const FoldScanMemory::Fold& old, const FoldScanMemory::Fold& now) const;
    int DepthAt(const Around& f, int row) const;
    int Agrees(const TNodes* d, int indent, int head, int row, int depth) const;
    int Enclosed(std::size_t i, int end, int agreed, zelvo::FoldCountLog depths);
    int IdBefore(int head) const;
    bool SameAround(const FoldScanMemory::Clean& old, const std::vector<int>& depths);
    bool At(int a);

    FoldScanPass& pass_;
    TQXCustomMemo& memo_;
    const int& start_;
    // From where the rows after the changed ones stand, the earlier scan's clean rows among
    // them, and how far they moved.
    int firstChanged_ = 0, keptFrom_ = INT_MAX, oldKeptFrom_ = INT_MAX, shift_ = 0;
    std::vector<FoldScanMemory::Clean>::const_iterator keptClean_;
    const FoldScanMemory::Clean* startClean_ = nullptr;
    Reach reach_;
    // Of the blocks found open to the last row, of up to four kinds: for each row from
    // start on, the least depth from which a search there stays open. Once blocks of a
    // fifth kind are found open, no row below stands clean.
    std::array<zelvo::NarrowDepths, kSlots> openMin_;
    std::array<OpenKind, kSlots> openKind_{};
    std::array<std::uint16_t, kSlots> openIndex_; // into memory->kinds
    bool mixed_ = false;
    zelvo::FoldRows rows_;
    std::vector<Around> around_;
    std::vector<int> depthsAround_;
    int previous_ = 0;
};

TQXCustomMemo::FoldScanPass::~FoldScanPass()
{
    // A scan broken off once rows were written makes the next one go through every row (the
    // rows written no longer hold what the earlier scan left, nor yet what this one found).
    if (wrote_ && !kept_)
        memo_.FFoldMemory.reset();
    // A scan that read a large part of the document frees, when it ends, what it kept of each
    // row (the plan, the copies of texts, the searches' records), hundreds of megabytes on
    // millions of rows that the heap would keep: they go back once the thread is idle.
    plan_.reset();
    if (counting_ && memo_.FFoldScanRowsRead.load() >= kLargeScan)
        zelvo::FreedMemoryToReturn();
    // The rows this scan was to take in count as changed again for the next.
    if (changedTaken_ && !kept_)
        memo_.FLines->RestoreChangedRows(changed_);
    if (taken_ && !handedOver_) {
        memo_.FUpdateFolding = true;
        if (wholeAsked_)
            memo_.FFoldScanWhole = true;
    }
}

void TQXCustomMemo::FoldScanPass::Run()
{
    if (!TakeChangedRows())
        return;
    WholeOrPartial();
    if (!PlanAndRead() || !WriteBack())
        return;
    HandOver();
}

bool TQXCustomMemo::FoldScanPass::TakeChangedRows()
{
    if (thread_.ShouldYield())
        return false;
    // The request is taken now, so that one made while the scan runs (an edit) survives it;
    // a scan that breaks off asks for itself again, and for every row when it was asked to.
    memo_.FUpdateFolding = false;
    wholeAsked_ = memo_.FFoldScanWhole.exchange(false);
    taken_ = true;

    // The rows changed since the last scan are this one's to take in: when it does not
    // finish, they count as changed again for the next.
    const auto guard = memo_.FLines->Guard();
    count_ = memo_.FLines->Count();
    changed_ = memo_.FLines->TakeChangedRows();
    memo_.FLines->TakeRowsMovedForScan();
    changedTaken_ = true;
    return true;
}

// The rows changed since the last scan as they stand now: from the first to before the
// second, the rows below as the last scan left them.
std::pair<int, int> TQXCustomMemo::FoldScanPass::ChangedSpan() const
{
    const int first = std::min(changed_.First, count_);
    const int kept = std::max(0, std::min({changed_.KeptAtEnd, count_ - first, before_->rows - first}));
    return {first, count_ - kept};
}

void TQXCustomMemo::FoldScanPass::WholeOrPartial()
{
    set_ = memo_.FStylesThread;
    inputs_.set = set_;
    if (memo_.FHtml && memo_.FHtmlMultiSyntax) {
        inputs_.multi = true;
        inputs_.html.assign(memo_.FHtmlStyles.begin(), memo_.FHtmlStyles.end());
    }
    inputs_.foldComments = memo_.FFoldComments;
    inputs_.ignoreSmall = memo_.FIgnoreSmallFolds;
    inputs_.ignoreSmallNr = memo_.FIgnoreSmallFoldsNr;
    inputs_.onlyNamed = memo_.FOnlyDisplayNamedFolds;
    inputs_.tabSize = memo_.FTabSize;

    // Every row is scanned when asked, with other inputs than the last scan's, without it,
    // while the states are being computed (a rescan still asked for) and when no row changed
    // (something else asked for the scan). Without a set as the last scan was, only the
    // changed rows are cleared (PlanAndRead): a key in a plain document of millions of rows
    // went through every row to find their twins clear.
    before_ = memo_.FFoldMemory;
    whole_ = wholeAsked_ || !before_ || !(before_->inputs == inputs_) || memo_.FUpdateSyntax ||
             changed_.First == INT_MAX;
    // Changed rows that reach over most of the document (edits near both ends, undone before
    // a scan took them in) leave nothing of the last scan to keep: a scan of only those rows
    // went through them all the same, with the last scan's memory and a copy of its folds
    // held beside its own, 250 MB over a scan of every row on a document of 14 million rows.
    // Without a set only the changed rows' twins are cleared, and nothing is kept.
    if (!whole_ && set_) {
        const auto [first, end] = ChangedSpan();
        whole_ = end - first >= count_ / 2;
    }
    memory_ = memo_.FFoldMemory ? std::move(memo_.FFoldMemory->spare) : nullptr;
    if (!memory_ || memory_.use_count() != 1)
        memory_ = std::make_shared<FoldScanMemory>();
    // A scan of every row reads nothing of the last one's memory: it goes before the scan
    // begins rather than after it ends (one broken off is followed by a scan of every row).
    if (whole_) {
        before_.reset();
        memo_.FFoldMemory.reset();
        // The heap keeps what the last scans freed (their memories, the count logs, the
        // broken-off scans' records), much of it in pieces this scan's growing vectors do not
        // fit, or in the user-interface thread's heap: held beside this scan's own, it set the
        // session's mark on a document of millions of rows.
        if (count_ >= kLargeScan)
            zelvo::ReturnFreedMemory();
    }
    memory_->spare.reset();
    memory_->rows = count_;
    memory_->inputs = inputs_;
    start_ = 0;
    stop_ = count_;
    counting_ = true;
    memo_.FFoldScanRowsRead = 0;
}

bool TQXCustomMemo::FoldScanPass::PlanAndRead()
{
    for (;;) {
        Reading reading(*this);
        reading.KeepWhatStands();
        if (!set_) {
            if (!whole_)
                std::tie(start_, stop_) = ChangedSpan();
            break;
        }
        if (!reading.Wire()) {
            whole_ = true;
            continue;
        }
        zelvo::FoldOptions options;
        options.foldComments = memo_.FFoldComments;
        options.ignoreSmall = memo_.FIgnoreSmallFolds;
        options.ignoreSmallNr = memo_.FIgnoreSmallFoldsNr;
        options.onlyNamed = memo_.FOnlyDisplayNamedFolds;
        if (!zelvo::RunFoldScan(options, reading.Rows()))
            return false;
        // A scan that marked above its first row redoes every row (a fold whose head marks
        // go on a declaration above the scanned rows).
        if (!whole_ && reading.MarkedAbove()) {
            whole_ = true;
            continue;
        }
        break;
    }
    memo_.FFoldScanFirst = start_;
    memo_.FFoldScanEnd = stop_;
    return true;
}

// The plan written, a batch of rows per hold of the lock: the user-interface thread waits at
// most for one batch. Rows changed since the scan took the rows (keys typed while it ran)
// keep their twins: they are the next scan's, which goes through the rows around them; the
// rows below them are written where they stand now. Rows that came or went while the scan
// read them make it start over (it may have read a row for another).
bool TQXCustomMemo::FoldScanPass::WriteBack()
{
    constexpr int kRowsPerHold = 1024;
    TQXMemoStrings& lines = *memo_.FLines;
    TAttribute current;
    for (int r = start_;;) {
        if (thread_.ShouldYield())
            return false;
        const auto guard = lines.Guard();
        if (r == start_ && lines.RowsMovedForScan() < count_)
            return false;
        const TQXMemoStrings::ChangedRows since = lines.GetChangedRows();
        const int now = lines.Count();
        const int first = std::min({since.First, count_, now});
        const int keptFrom = count_ - std::max(0, std::min({since.KeptAtEnd, count_ - first, now - first}));
        for (const int end = std::min(stop_, r + kRowsPerHold); r < end; ++r) {
            if (r >= first && r < keptFrom)
                continue;
            const int row = r < first ? r : r + now - count_;
            const TAttribute& read = lines.ReadLineAttribute(row, current);
            const bool written =
                plan_->Apply(r, read, [this, row] { return memo_.ScanAttribute(row, true); });
            if (written)
                wrote_ = true;
            // A row whose twins already held what the scan found may show other marks all the
            // same (an edit cleared or moved them, a row scan cleared the twins it left): the
            // hand-over takes it too, or it would show them until a scan changed its twins.
            if (written || !zelvo::TwinsAreLive(read))
                memo_.NoteTwinsWritten(row);
        }
        if (r >= stop_) {
            // The results stand on the rows as the scan took them; the changes since are
            // the next scan's.
            kept_ = true;
            memory_->spare = std::move(memo_.FFoldMemory);
            memo_.FFoldMemory = std::move(memory_);
            return true;
        }
    }
}

void TQXCustomMemo::FoldScanPass::HandOver()
{
    if (thread_.ShouldYield())
        return;
    handedOver_ = true;
    // Folds handed over to a halted editor would be lost with the request already taken:
    // then the scan is asked for again.
    TQXCustomMemo* memo = &memo_;
    memo->HandOver(
        thread_,
        [memo] {
            memo->FTwinsHandOver = true;
            struct Reset {
                bool& flag;
                ~Reset() { flag = false; }
            } reset{memo->FTwinsHandOver};
            memo->UpdateFoldData(true);
        },
        [memo] { memo->SetUpdateFolding(true); });
}

void TQXCustomMemo::FoldScanPass::Reading::KeepWhatStands()
{
    FoldScanPass& p = pass_;
    p.start_ = 0;
    p.stop_ = p.count_;
    FoldScanMemory& memory = *p.memory_;
    memory.clean.clear();
    memory.folds.clear();
    memory.inside.clear();
    const std::shared_ptr<const FoldScanMemory>& before = p.before_;
    keptClean_ = before ? before->clean.end() : std::vector<FoldScanMemory::Clean>::const_iterator{};
    if (!p.whole_) {
        std::tie(firstChanged_, keptFrom_) = p.ChangedSpan();
        const int kept = p.count_ - keptFrom_;
        oldKeptFrom_ = before->rows - kept;
        shift_ = p.count_ - before->rows;
        auto byRow = [](const FoldScanMemory::Clean& c, int row) { return c.row < row; };
        auto above = std::lower_bound(before->clean.begin(), before->clean.end(), firstChanged_, byRow);
        if (above != before->clean.begin()) {
            --above;
            p.start_ = above->row;
            startClean_ = &*above;
        }
        // The earlier memory's folds keep their places, their rows as they stand now (a fold
        // of a clean row kept above ends above the changed rows or is taken up from the
        // first row on; one of a row kept below lies below them or around them).
        memory.folds.reserve(before->folds.size() + kCleanRowsApart);
        for (FoldScanMemory::Fold f : before->folds) {
            f.head = RowOf(f.head);
            f.end = RowOf(f.end);
            memory.folds.push_back(f);
        }
        memory.clean.reserve(before->clean.size() + kCleanRowsApart);
        memory.clean.assign(before->clean.begin(), above);
        if (!memory.clean.empty())
            memory.inside.assign(before->inside.begin(), before->inside.begin() + memory.clean.back().inside +
                                                             memory.clean.back().insideCount);
        keptClean_ = std::lower_bound(before->clean.begin(), before->clean.end(), oldKeptFrom_, byRow);
    }
    p.plan_.emplace(p.start_);
    memory.kinds = p.whole_ ? std::vector<FoldScanMemory::OpenKind>{} : before->kinds;
}

bool TQXCustomMemo::FoldScanPass::Reading::Wire()
{
    openIndex_.fill(FoldScanMemory::kNone);
    previous_ = start_;
    rows_.count = pass_.count_;
    rows_.first = start_;
    if (!WireResume())
        return false;
    WireReads();
    WireOpenBlocks();
    WireFolds();
    return true;
}

// The earlier scan's row as it stands now; INT_MIN for a changed one.
int TQXCustomMemo::FoldScanPass::Reading::RowOf(int old) const
{
    return old < firstChanged_ ? old : old >= oldKeptFrom_ ? old + shift_ : INT_MIN;
}

void TQXCustomMemo::FoldScanPass::Reading::Read(int row)
{
    reach_.maxRead = std::max(reach_.maxRead, row);
    reach_.minSince = std::min(reach_.minSince, row);
}

void TQXCustomMemo::FoldScanPass::Reading::Mark(int row)
{
    Read(row);
    reach_.maxMarked = std::max(reach_.maxMarked, row);
    if (row < start_)
        reach_.markedAbove = true;
}

// The searches of the blocks open across the first row, and of the folds around it.
bool TQXCustomMemo::FoldScanPass::Reading::WireResume()
{
    const std::shared_ptr<const FoldScanMemory>& before = pass_.before_;
    if (startClean_)
        for (std::size_t i = 0; i < kSlots; ++i)
            if (startClean_->kind[i] != FoldScanMemory::kNone) {
                const OpenKind& k = before->kinds[startClean_->kind[i]];
                rows_.resume.push_back({k.def, k.indent, startClean_->depth[i]});
            }
    bool enclosedAsKnown = true;
    for (std::uint32_t i = 0; startClean_ && i < startClean_->insideCount; ++i) {
        const FoldScanMemory::Inside& in = before->inside[startClean_->inside + i];
        const FoldScanMemory::Fold& f = before->folds[in.fold];
        enclosedAsKnown = enclosedAsKnown && f.head >= 0 && f.head < start_;
        rows_.enclosing.push_back({f.def, f.indent, in.depth, f.head, f.level, f.kind});
    }
    return enclosedAsKnown;
}

// The rows' texts, facts, states and marks, through the thread's accessors.
void TQXCustomMemo::FoldScanPass::Reading::WireReads()
{
    rows_.resolvedAbove = [this] { reach_.markedAbove = true; };
    rows_.readSoFar = [this] { return reach_.maxRead; };
    rows_.touched = [this](int row) { Read(row); };
    rows_.yield = [this] { return pass_.thread_.ShouldYield(); };
    rows_.text = [this](int row) { return Text(row); };
    rows_.facts = [this](int row) { return Facts(row); };
    rows_.write = [this](int row, const std::function<void(zelvo::RowAttributeRef&)>& change) {
        Mark(row);
        pass_.plan_->Write(row, change);
    };
    rows_.level = [this](int row, std::int8_t level) {
        Mark(row);
        pass_.plan_->SetLevel(row, level);
    };
    rows_.code = [this](int row, int column) {
        Read(row);
        TStyle state = StateAbove(row);
        StateBefore(row, column, state);
        const TStyleProperties& p = state.Properties;
        return !p.GetValue(TStyleProperties::InComment) && !p.GetValue(TStyleProperties::InLineComment) &&
               p.BracketId < 0;
    };
    // Only a set with blocks or heredocs opens one: the others need no scan.
    auto opensBlocks = [](const TQXCustomMemoStyles* e) {
        return e && (!e->FBlocks.empty() || !e->FHereDocSymbol.empty());
    };
    const TQXCustomMemoStyles* set = pass_.set_;
    const bool blocks =
        opensBlocks(set) || (memo_.FHtml && memo_.FHtmlMultiSyntax &&
                             std::any_of(memo_.FHtmlStyles.begin(), memo_.FHtmlStyles.end(), opensBlocks));
    rows_.inBlock = [this, blocks](int row, int column) {
        if (!blocks)
            return false;
        Read(row);
        TStyle state = StateAbove(row);
        StateBefore(row, column, state);
        return state.Block.Id != -1;
    };
    rows_.nextId = [this] { return memo_.NextFoldId(); };
    rows_.set = [this, set](int row) {
        if (row <= 0 || !memo_.FHtml || !memo_.FHtmlMultiSyntax)
            return memo_.StylesForState(set, zelvo::StyleRef::Cleared());
        const auto guard = memo_.FLines->Guard();
        return memo_.StylesForState(set, memo_.FLines->GetLineStyle(row - 1));
    };
}

std::u16string TQXCustomMemo::FoldScanPass::Reading::Text(int row)
{
    Read(row);
    ++memo_.FFoldScanRowsRead;
    return memo_.FLines->GetLineStringFromThread(row);
}

zelvo::RowFacts TQXCustomMemo::FoldScanPass::Reading::Facts(int row)
{
    Read(row);
    TQXMemoStrings& lines = *memo_.FLines;
    const auto guard = lines.Guard();
    const TAttribute& a = lines.ReadLineAttribute(row);
    zelvo::RowFacts f;
    f.indent = lines.GetVisualIndent(row, memo_.FTabSize, false, true);
    if (row > 0) {
        const TStyleProperties& above = lines.GetLineStyle(row - 1).Properties;
        f.inCommentOrString = above.GetValue(TStyleProperties::InComment) || above.BracketId >= 0;
        f.brackets = above.Brace1Level + above.Brace3Level;
        f.braces = above.Brace2Level;
    }
    const TStyleProperties& own = lines.GetLineStyle(row).Properties;
    f.closesBrackets = f.brackets > own.Brace1Level + own.Brace3Level;
    f.enabled = a.Enabled;
    f.wrapped = a.Wrapped();
    if (row < start_) {
        // Above the scan's first row the twins stand as the scans before left them.
        f.tempHead = a.TempNodeHead();
        f.tempEnd = a.TempNodeEnd();
        f.tempEndBefore = a.TempNodeEndBefore();
        f.tempLevel = a.TempNodeLevel;
    } else {
        pass_.plan_->Twins(row, f);
    }
    f.liveHead = a.NodeHead() || a.SelNodeHead();
    if (f.liveHead) {
        TAttribute whole;
        f.liveId = lines.ReadLineAttribute(row, whole).NodeTopIdNr;
    }
    return f;
}

// The state stored on the row above.
TStyle TQXCustomMemo::FoldScanPass::Reading::StateAbove(int row) const
{
    TStyle state;
    const auto guard = memo_.FLines->Guard();
    if (row > 0)
        state = memo_.FLines->GetLineStyle(row - 1);
    else
        memo_.ClearStyle(state, true);
    return state;
}

// That state carried over the row to a column.
void TQXCustomMemo::FoldScanPass::Reading::StateBefore(int row, int column, TStyle& state) const
{
    if (column > 1)
        memo_.GetUpLineStyleFromThread(row, 1, column - 1, state, false, false, true, false);
}

// The blocks that searches found open to the last row, kept on the clean rows.
void TQXCustomMemo::FoldScanPass::Reading::WireOpenBlocks()
{
    rows_.open = [this](const TNodes* d, int indent, int head, const zelvo::FoldRows::OpenDepths& depths,
                        int readBefore) { Open(d, indent, head, depths, readBefore); };
    rows_.openFrom = [this](int row, const TNodes* d, int indent) { return OpenFrom(row, d, indent); };
}

int TQXCustomMemo::FoldScanPass::Reading::OpenAt(std::size_t slot, int row) const
{
    const auto at = static_cast<std::size_t>(row - start_);
    return row >= start_ && slot < kSlots && at < openMin_[slot].Size() ? openMin_[slot].At(at) : INT_MAX;
}

std::size_t TQXCustomMemo::FoldScanPass::Reading::SlotOf(const OpenKind& k) const
{
    return static_cast<std::size_t>(std::find(openKind_.begin(), openKind_.end(), k) - openKind_.begin());
}

// The slot of a kind, taken when it has none; kSlots when none is left.
std::size_t TQXCustomMemo::FoldScanPass::Reading::TakeSlot(const OpenKind& k)
{
    std::size_t slot = SlotOf(k);
    if (slot < kSlots)
        return slot;
    slot = SlotOf(OpenKind{});
    auto& kinds = pass_.memory_->kinds;
    const auto known = static_cast<std::size_t>(std::find(kinds.begin(), kinds.end(), k) - kinds.begin());
    if (slot == kSlots || (known == kinds.size() && kinds.size() >= FoldScanMemory::kNone))
        return kSlots;
    if (known == kinds.size())
        kinds.push_back(k);
    openKind_[slot] = k;
    openIndex_[slot] = static_cast<std::uint16_t>(known);
    return slot;
}

void TQXCustomMemo::FoldScanPass::Reading::Open(const TNodes* d, int indent, int head,
                                                const zelvo::FoldRows::OpenDepths& depths, int readBefore)
{
    reach_.maxRead = std::max(readBefore, head);
    const int from = head + 1;
    if (mixed_ || from < start_)
        return;
    const auto first = static_cast<std::size_t>(from - start_);
    const std::size_t end = first + depths.count;
    // The slots in the order of the rows: the rows of a head at its indentation come first.
    std::array<std::size_t, 2> slots{kSlots, kSlots}; // whatever the head's indentation, at its
    auto take = [&](bool any) {
        std::size_t& slot = slots[any ? 0 : 1];
        slot = TakeSlot({d, any ? -1 : indent});
        if (slot != kSlots && openMin_[slot].Size() < end)
            openMin_[slot].Resize(end);
        return slot != kSlots;
    };
    // Where no slot is left, the rows before stand as marked and no row below is clean.
    std::size_t marked = depths.count;
    if (depths.anyFrom > 0 && !take(false)) {
        mixed_ = true;
        return;
    }
    if (depths.anyFrom < depths.count && !take(true)) {
        mixed_ = true;
        marked = depths.anyFrom;
    }
    depths.each([&](std::size_t i, int depth) {
        if (i >= marked)
            return;
        openMin_[slots[i >= depths.anyFrom ? 0 : 1]].Lower(first + i, depth);
    });
}

// The earlier scan's clean row where the row stood, below the changed rows, when the state on
// the row above is the same: from there on the rows are the same.
const FoldScanMemory::Clean* TQXCustomMemo::FoldScanPass::Reading::SameClean(int row) const
{
    if (row < keptFrom_ || row <= start_)
        return nullptr;
    const FoldScanMemory& before = *pass_.before_;
    auto byRow = [](const FoldScanMemory::Clean& c, int r) { return c.row < r; };
    const auto same = std::lower_bound(keptClean_, before.clean.end(), row - shift_, byRow);
    return same != before.clean.end() && same->row == row - shift_ &&
                   same->above == memo_.FLines->LineStyleShare(row - 1)
               ? &*same
               : nullptr;
}

// What this scan and, below the changed rows, the earlier one found open there.
zelvo::FoldRows::OpenFrom TQXCustomMemo::FoldScanPass::Reading::OpenFrom(int row, const TNodes* d,
                                                                         int indent) const
{
    zelvo::FoldRows::OpenFrom o;
    o.any = OpenAt(SlotOf({d, -1}), row);
    if (indent >= 0)
        o.indented = OpenAt(SlotOf({d, indent}), row);
    if (const FoldScanMemory::Clean* same = SameClean(row))
        for (std::size_t i = 0; i < kSlots; ++i) {
            if (same->kind[i] == FoldScanMemory::kNone)
                continue;
            const OpenKind& k = pass_.before_->kinds[same->kind[i]];
            if (k.def == d && k.indent < 0)
                o.any = std::min(o.any, same->depth[i]);
            else if (k.def == d && k.indent == indent)
                o.indented = std::min(o.indented, same->depth[i]);
        }
    return o;
}

// The folds of counting searches, and the head candidates where the scan stands clean.
void TQXCustomMemo::FoldScanPass::Reading::WireFolds()
{
    rows_.found = [this](zelvo::FoldRows::Found&& f) {
        reach_.maxRead = std::max(f.readBefore, f.head);
        reach_.maxMarked = std::max(f.markedBefore, f.head);
        around_.push_back({{f.def, f.indent, f.head, f.end, f.level, f.kind},
                           f.from,
                           std::move(f.depths),
                           f.agreed,
                           kNoFold,
                           true});
    };
    rows_.markedSoFar = [this] { return reach_.maxMarked; };
    rows_.agrees = [this](const TNodes* d, int indent, int head, int row, int depth) {
        return Agrees(d, indent, head, row, depth);
    };
    rows_.enclosed = [this](std::size_t i, int end, int agreed, zelvo::FoldCountLog depths) {
        return Enclosed(i, end, agreed, std::move(depths));
    };
    rows_.at = [this](int a) { return At(a); };
}

bool TQXCustomMemo::FoldScanPass::Reading::SameFold(const FoldScanMemory::Fold& old,
                                                    const FoldScanMemory::Fold& now) const
{
    FoldScanMemory::Fold moved = old;
    moved.head = RowOf(old.head);
    moved.end = RowOf(old.end);
    return moved == now;
}

// The depth of a fold's search at the start of the row; INT_MIN when not known.
int TQXCustomMemo::FoldScanPass::Reading::DepthAt(const Around& f, int row) const
{
    if (row >= f.from && static_cast<std::size_t>(row - f.from) < f.depths.Size())
        return f.depths.Depth(static_cast<std::size_t>(row - f.from));
    if (row >= f.agreed)
        if (const FoldScanMemory::Clean* same = SameClean(row)) {
            const FoldScanMemory& before = *pass_.before_;
            for (std::uint32_t i = same->inside; i < same->inside + same->insideCount; ++i)
                if (SameFold(before.folds[before.inside[i].fold], f.fold))
                    return before.inside[i].depth;
        }
    return INT_MIN;
}

int TQXCustomMemo::FoldScanPass::Reading::Agrees(const TNodes* d, int indent, int head, int row,
                                                 int depth) const
{
    const FoldScanMemory::Clean* same = SameClean(row);
    for (std::uint32_t i = same ? same->inside : 0; same && i < same->inside + same->insideCount; ++i) {
        const FoldScanMemory& before = *pass_.before_;
        const FoldScanMemory::Fold& there = before.folds[before.inside[i].fold];
        // A block ending on the row below its head keeps that end, one ending further down may
        // end above the row that closes it: the head stands as far above as the earlier one
        // did, or more than a row above in both.
        if (there.def == d && there.indent == indent && RowOf(there.head) == head)
            return before.inside[i].depth == depth && row - head > 1 && row - shift_ - there.head > 1
                       ? RowOf(there.end)
                       : -1;
    }
    return -1;
}

// A fold around the first row: marked from there on as far as it now reaches, with the id and
// kind its head holds.
int TQXCustomMemo::FoldScanPass::Reading::Enclosed(std::size_t i, int end, int agreed,
                                                   zelvo::FoldCountLog depths)
{
    reach_.maxRead = start_ - 1;
    const FoldScanMemory& before = *pass_.before_;
    const std::uint32_t old = before.inside[startClean_->inside + i].fold;
    const FoldScanMemory::Fold& fold = before.folds[old];
    const int e = end;
    TAttribute whole;
    int id = 0;
    TCEListItemType kind = ceNone;
    {
        const auto guard = memo_.FLines->Guard();
        const TAttribute& head = memo_.FLines->ReadLineAttribute(fold.head, whole);
        if (head.TempNodeHead()) {
            id = head.TempNodeTopIdNr;
            kind = head.ceTempListItem;
        }
    }
    if (e < start_ || id <= 0) {
        reach_.markedAbove = true;
        return -1;
    }
    const std::uint32_t index = old;
    FoldScanMemory& memory = *pass_.memory_;
    memory.folds[index].end = e;
    pass_.plan_->Enclose(std::max(fold.head + 1, start_), e, fold.level);
    pass_.plan_->Write(e, [&](zelvo::RowAttributeRef& a) { zelvo::MarkEnd(a, id, fold.level, kind, false); });
    around_.push_back(
        {memory.folds[index], start_, std::move(depths), agreed >= 0 ? agreed : INT_MAX, index});
    return e;
}

// The id the earlier scan gave the fold on this head row; 0 when none.
int TQXCustomMemo::FoldScanPass::Reading::IdBefore(int head) const
{
    TAttribute whole;
    const auto guard = memo_.FLines->Guard();
    const TAttribute& a = memo_.FLines->ReadLineAttribute(head, whole);
    return a.TempNodeHead() ? std::max(0, a.TempNodeTopIdNr) : 0;
}

// The folds around the row stand as around the earlier scan's clean row, their searches as
// deep. Those this scan found keep the ids the earlier one gave them: the rows below hold them
// at their ends.
bool TQXCustomMemo::FoldScanPass::Reading::SameAround(const FoldScanMemory::Clean& old,
                                                      const std::vector<int>& depths)
{
    if (old.insideCount != around_.size())
        return false;
    const FoldScanMemory& before = *pass_.before_;
    for (std::size_t i = 0; i < around_.size(); ++i) {
        const FoldScanMemory::Inside& in = before.inside[old.inside + i];
        if (in.depth != depths[i] || !SameFold(before.folds[in.fold], around_[i].fold) ||
            (around_[i].ours && IdBefore(around_[i].fold.head) == 0))
            return false;
    }
    for (const Around& f : around_)
        if (f.ours)
            pass_.plan_->SetId(f.fold.head, IdBefore(f.fold.head));
    return true;
}

// The scan has come to head candidate A: true ends it there, where it stands as the earlier
// scan stood; where it stands clean, the row is kept for the next scan.
bool TQXCustomMemo::FoldScanPass::Reading::At(int a)
{
    FoldScanMemory& memory = *pass_.memory_;
    // Work begun at the previous candidate that read a row above it: no candidate from there
    // on stands clean.
    if (reach_.minSince < previous_) {
        while (!memory.clean.empty() && memory.clean.back().row > reach_.minSince)
            memory.clean.pop_back();
        const FoldScanMemory::Clean* last = memory.clean.empty() ? nullptr : &memory.clean.back();
        memory.inside.resize(last ? last->inside + last->insideCount : 0);
    }
    reach_.minSince = INT_MAX;
    previous_ = a;
    std::erase_if(around_, [a](const Around& f) { return f.fold.end < a; });
    if (reach_.maxMarked >= a || reach_.maxRead > a || mixed_)
        return false;
    depthsAround_.clear();
    for (const Around& f : around_) {
        depthsAround_.push_back(DepthAt(f, a));
        if (depthsAround_.back() == INT_MIN)
            return false;
    }
    zelvo::StyleRef state = a > 0 ? memo_.FLines->LineStyleShare(a - 1) : zelvo::StyleRef();
    if (const FoldScanMemory::Clean* same = SameClean(a); same && SameAround(*same, depthsAround_)) {
        // Blocks this scan found open across the rows below count with those the earlier scan
        // found there.
        const FoldScanMemory& before = *pass_.before_;
        const std::uint32_t from = same->inside;
        const std::uint32_t to = static_cast<std::uint32_t>(memory.inside.size());
        memory.inside.insert(memory.inside.end(), before.inside.begin() + from, before.inside.end());
        for (auto c = before.clean.begin() + (same - before.clean.data()); c != before.clean.end(); ++c) {
            FoldScanMemory::Clean kept = *c;
            kept.row += shift_;
            kept.inside = kept.inside - from + to;
            if (AddOpen(kept, openIndex_, [&](std::size_t slot) { return OpenAt(slot, kept.row); }))
                memory.clean.push_back(std::move(kept));
        }
        pass_.stop_ = a;
        return true;
    }
    if (memory.clean.empty() || a - memory.clean.back().row >= kCleanRowsApart) {
        FoldScanMemory::Clean clean{a, std::move(state)};
        if (AddOpen(clean, openIndex_, [&](std::size_t slot) { return OpenAt(slot, a); })) {
            clean.inside = static_cast<std::uint32_t>(memory.inside.size());
            clean.insideCount = static_cast<std::uint32_t>(around_.size());
            for (std::size_t i = 0; i < around_.size(); ++i) {
                Around& f = around_[i];
                if (f.index == kNoFold) {
                    f.index = static_cast<std::uint32_t>(memory.folds.size());
                    memory.folds.push_back(f.fold);
                }
                memory.inside.push_back({f.index, depthsAround_[i]});
            }
            memory.clean.push_back(std::move(clean));
        }
    }
    return false;
}

void TQXCustomMemo::ScanFolds(TBackgroundThread& Thread, bool /*bClearTemp*/)
{
    FoldScanPass(*this, Thread).Run();
}
