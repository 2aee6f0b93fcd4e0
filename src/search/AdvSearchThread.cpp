#include "search/AdvSearchThread.h"

#include "editor/MemoSearchRole.h"
#include "view/MemoViewState.h"
#include "platform/Cores.h"
#include "platform/UiQueue.h"
#include "platform/Utf8.h"
#include "search/RegExSearch.h"
#include "search/ReplaceAll.h"
#include "textbuf/LexerState.h"
#include "textbuf/QXMemoStrings.h"
#include "view/HexViewLayout.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <iterator>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

namespace zelvo {

// What queued calls and the waiting worker share: the cancel flag lives here, so a call that
// runs after the worker object is gone finds it set and does nothing.
struct TAdvSearchThread::Shared {
    std::mutex Mutex;
    std::condition_variable Changed;
    bool Cancelled = false;
    // The document a replace holds read-only (it was not before). Only the user-interface
    // thread touches it.
    int BusyId = 0;
    void Release(AdvSearchHost& host)
    {
        if (BusyId == 0)
            return;
        if (MemoSearchRole* memo = host.DocumentMemo(BusyId))
            memo->SetReadOnly(false);
        BusyId = 0;
    }
};

// A document as the search reads it: its text, and for a replace its marks and revision.
// What the calls on the user-interface thread read and write lives here on the heap, shared
// with them: a call still running when the search is cancelled (a tab closed from inside it)
// must not reach into the worker's stack or into the worker object.
struct TAdvSearchThread::Document : ReplaceAllSource {
    std::u16string path;
    bool present = false, binary = false;
    int bytesPerRow = 16; // the hex view's rows unless it says otherwise
    std::vector<SubjectHit> hits;
    std::vector<int> kinds;
    std::vector<TSearchItem> items;
};

namespace {

// The lexer's verdict on a position: 1 in a comment, 2 in a string, else 0.
int TextKindAt(MemoSearchRole& memo, int line, int column, TStyle& above, int& aboveLine)
{
    // The cached state at the end of the line above, else a scan down from the last known.
    bool cached = false;
    TStyle style;
    if (line > 0)
        style = memo.GetLineStyle(line - 1, cached);
    if (line > 0 && !cached) {
        if (aboveLine > line) {
            aboveLine = 0;
            MemoSearchRole::ClearStyle(above, false);
        }
        for (; aboveLine < line; ++aboveLine)
            memo.GetUpLineStyleFromThread(aboveLine, 0, -1, above, false, false, false, false);
        style = above;
    } else if (line == 0) {
        MemoSearchRole::ClearStyle(style, false);
    }
    memo.GetUpLineStyleFromThread(line, 1, column + 1, style, false, false, false, false);
    if (style.Properties.GetValue(2) || style.Properties.GetValue(7))
        return 1;
    return style.Properties.BracketId > 0 ? 2 : 0;
}

TSearchItem MakeItem(const std::u16string& path, int line, std::u16string match, FoundLineInfo info)
{
    const int length = static_cast<int>(match.size());
    return {.sFile = path,
            .sText = std::move(info.LineText),
            .line = line,
            .posx = info.PosX,
            .slen = length,
            .len = length,
            .textoffset = info.TextOffset,
            .wsMatch = std::move(match),
            .wHint = {},
            .sHexAddress = {}};
}

// Subject is the decoded text, or the bytes of an ASCII file.
template <typename Subject>
std::vector<TSearchItem> MakeItems(const Subject& subject, const std::vector<SubjectHit>& hits,
                                   const std::u16string& path)
{
    std::vector<TSearchItem> items;
    items.reserve(hits.size());
    for (const SubjectHit& hit : hits)
        items.push_back(MakeItem(path, hit.Line, hit.Match, SetFoundLineInfo(subject, hit.Index)));
    return items;
}

std::vector<TSearchItem> MakeLineItems(std::vector<LineHit>& hits, const std::u16string& path)
{
    std::vector<TSearchItem> items;
    items.reserve(hits.size());
    for (LineHit& hit : hits)
        items.push_back(MakeItem(path, hit.Line, std::move(hit.Match), std::move(hit.Info)));
    return items;
}

constexpr std::size_t kBatchItems = 2000;
constexpr std::chrono::milliseconds kBatchWait{50};

// "0x" and the offset of a hex row's first byte in 8 upper-case hex digits.
std::u16string HexAddress(std::size_t offset)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08llX", static_cast<unsigned long long>(offset));
    return std::u16string(text, text + std::strlen(text));
}

} // namespace

TAdvSearchThread::TAdvSearchThread(AdvSearchHost& Host, UiQueue& Queue, TAdvSearchOptions Options)
    : FHost(Host), FQueue(Queue), FOptions(std::move(Options)), FShared(std::make_shared<Shared>()),
      FFinished(std::make_shared<std::atomic<bool>>(false))
{
    // The documents are taken now, on the user-interface thread, so the window can tell at
    // once whether closing one concerns this search.
    if (FOptions.bCurrent)
        FActiveId = FHost.ActiveDocumentId();
    else if (FOptions.bAllOpen)
        FDocumentIds = FHost.DocumentIds();
    // Nothing may be typed into the document while its new text is being made: it is
    // read-only (busy) until the text is exchanged. A read-only document is never replaced in.
    if (FOptions.bReplace && FOptions.bCurrent)
        if (MemoSearchRole* memo = FHost.DocumentMemo(FActiveId); memo && !memo->ReadOnly()) {
            FShared->BusyId = FActiveId;
            memo->SetReadOnly(true);
        }
    FThread = std::thread([this] { Execute(); });
}

TAdvSearchThread::~TAdvSearchThread()
{
    Cancel();
    if (FThread.joinable())
        FThread.join();
    FShared->Release(FHost);
}

void TAdvSearchThread::Cancel()
{
    std::lock_guard lock(FShared->Mutex);
    FShared->Cancelled = true;
    FShared->Changed.notify_all();
}

bool TAdvSearchThread::Cancelled() const
{
    std::lock_guard lock(FShared->Mutex);
    return FShared->Cancelled;
}

bool TAdvSearchThread::UsesDocument(int Id) const
{
    return Id != 0 &&
           (Id == FActiveId || std::find(FDocumentIds.begin(), FDocumentIds.end(), Id) != FDocumentIds.end());
}

bool TAdvSearchThread::CallOnUi(std::function<void()> Fn)
{
    struct Call {
        bool Done = false;
    };
    auto call = std::make_shared<Call>();
    std::shared_ptr<Shared> shared = FShared;
    FQueue.Post([shared, call, fn = std::move(Fn)] {
        {
            std::lock_guard lock(shared->Mutex);
            if (shared->Cancelled)
                return;
        }
        fn();
        std::lock_guard lock(shared->Mutex);
        call->Done = true;
        shared->Changed.notify_all();
    });
    std::unique_lock lock(shared->Mutex);
    shared->Changed.wait(lock, [&] { return call->Done || shared->Cancelled; });
    return call->Done;
}

void TAdvSearchThread::Hand(std::vector<TSearchItem> Items)
{
    // Hits wait for a batch of some size, or for a short while, so that many small files do
    // not wake the user-interface thread one by one.
    const auto now = std::chrono::steady_clock::now();
    if (FPending.empty())
        FPendingSince = now;
    std::move(Items.begin(), Items.end(), std::back_inserter(FPending));
    if (FPending.size() >= kBatchItems || now - FPendingSince >= kBatchWait)
        Flush();
}

void TAdvSearchThread::Flush()
{
    if (FPending.empty())
        return;
    std::shared_ptr<Shared> shared = FShared;
    AdvSearchHost* host = &FHost;
    FQueue.Post([shared, host, options = FOptions, items = std::move(FPending)]() mutable {
        {
            std::lock_guard lock(shared->Mutex);
            if (shared->Cancelled)
                return;
        }
        host->AddSearchItems(options, std::move(items));
    });
    FPending = {};
}

void TAdvSearchThread::Execute()
{
    if (FOptions.bCurrent && FActiveId != 0 && FOptions.bReplace) {
        ReplaceDocument(FActiveId);
    } else if (FOptions.bCurrent && FActiveId != 0) {
        SearchDocument(FActiveId, true);
    } else if (FOptions.bAllOpen) {
        for (int id : FDocumentIds) {
            if (Cancelled())
                break;
            SearchDocument(id, false);
        }
    } else if (FOptions.bFolder) {
        std::size_t from = 0;
        while (from <= FOptions.sFolder.size() && !Cancelled()) {
            std::size_t to = FOptions.sFolder.find(u';', from);
            if (to == std::u16string::npos)
                to = FOptions.sFolder.size();
            if (to > from)
                SearchFolder(FOptions.sFolder.substr(from, to - from));
            from = to + 1;
        }
    }
    Flush();
    std::shared_ptr<Shared> shared = FShared;
    std::shared_ptr<std::atomic<bool>> finished = FFinished;
    AdvSearchHost* host = &FHost;
    FQueue.Post([shared, finished, host, options = FOptions, result = FResult] {
        {
            std::lock_guard lock(shared->Mutex);
            if (shared->Cancelled)
                return;
        }
        finished->store(true);
        host->AdvSearchThreadsDone(options, result);
    });
}

void TAdvSearchThread::SearchDocument(int Id, bool bCurrent)
{
    auto doc = std::make_shared<Document>();
    AdvSearchHost* host = &FHost;
    const bool fromCursor = bCurrent && FOptions.bFromCursor;
    if (!CallOnUi([doc, host, Id, fromCursor] {
            MemoSearchRole* memo = host->DocumentMemo(Id);
            if (!memo)
                return;
            doc->present = true;
            memo->RemoveHighlightFindsFromList();
            doc->Subject = memo->MemoTextLF();
            doc->path = memo->FilePath();
            doc->binary = memo->BinaryMode();
            if (const zelvo::HexViewLayout* layout = memo->ViewState().FHexViewer)
                doc->bytesPerRow = std::max(1, layout->BytesPerRow());
            if (fromCursor)
                doc->Start = SubjectStartAtCaret(*memo, doc->Subject);
        }))
        return;
    if (!doc->present)
        return;
    ++FResult.Searched;
    if (doc->Subject.empty())
        return;
    try {
        doc->hits = SearchSubject(doc->Subject, FOptions.sFind, FOptions, doc->Start);
    } catch (const RegExError& e) {
        FResult.ErrorMessage = e.Text();
        return;
    }
    if (!DropCommentsAndStrings(Id, doc))
        return;
    if (!doc->binary)
        return Hand(MakeItems(doc->Subject, doc->hits, doc->path));
    // Bytes: each hit shows the hex row that holds it; in the current document also the row's
    // address and the hit's place in the editor's rows.
    const auto bytesPerRow = static_cast<std::size_t>(doc->bytesPerRow);
    for (const SubjectHit& hit : doc->hits) {
        const std::size_t rowStart = hit.Index - hit.Index % bytesPerRow;
        TSearchItem item;
        item.sFile = doc->path;
        item.posx = static_cast<int>(hit.Index);
        item.sText = doc->Subject.substr(rowStart, bytesPerRow);
        item.slen = item.len = static_cast<int>(hit.Match.size());
        item.wsMatch = hit.Match;
        if (bCurrent)
            item.sHexAddress = HexAddress(rowStart);
        doc->items.push_back(std::move(item));
    }
    if (bCurrent && !CallOnUi([doc, host, Id] {
            MemoSearchRole* memo = host->DocumentMemo(Id);
            if (!memo)
                return doc->items.clear();
            for (TSearchItem& item : doc->items) {
                int x = 0, y = 0;
                memo->Lines()->GetTextPosFromHexPos(item.posx, x, y, true);
                item.posx = x;
                item.line = y;
                item.textoffset = std::max(0, x - x % doc->bytesPerRow);
            }
        }))
        return;
    Hand(std::move(doc->items));
}

bool TAdvSearchThread::DropCommentsAndStrings(int Id, const std::shared_ptr<Document>& Doc)
{
    if (FOptions.bRegular || !(FOptions.bSkipComments || FOptions.bSkipStrings) || Doc->hits.empty())
        return true;
    AdvSearchHost* host = &FHost;
    // One call for all hits of the document: the lexer runs on the user-interface thread.
    if (!CallOnUi([doc = Doc, host, Id] {
            MemoSearchRole* memo = host->DocumentMemo(Id);
            if (!memo)
                return;
            TStyle above;
            MemoSearchRole::ClearStyle(above, false);
            int aboveLine = 0;
            for (const SubjectHit& hit : doc->hits) {
                const std::size_t lineStart =
                    hit.Index == 0 ? 0 : doc->Subject.rfind(u'\n', hit.Index - 1) + 1;
                doc->kinds.push_back(
                    TextKindAt(*memo, hit.Line, static_cast<int>(hit.Index - lineStart), above, aboveLine));
            }
        }) ||
        Doc->kinds.size() != Doc->hits.size())
        return false;
    std::vector<SubjectHit> kept;
    for (std::size_t k = 0; k < Doc->hits.size(); ++k)
        if (!((Doc->kinds[k] == 1 && FOptions.bSkipComments) ||
              (Doc->kinds[k] == 2 && FOptions.bSkipStrings)))
            kept.push_back(std::move(Doc->hits[k]));
    Doc->hits = std::move(kept);
    return true;
}

namespace {

// Thrown by the replace's step when the search was cancelled.
struct ReplaceCancelled {};

} // namespace

void TAdvSearchThread::ReplaceDocument(int Id)
{
    auto doc = std::make_shared<Document>();
    AdvSearchHost* host = &FHost;
    std::shared_ptr<Shared> shared = FShared;
    const bool fromCursor = FOptions.bFromCursor;
    const TAdvSearchOptions options = FOptions;
    if (!CallOnUi([doc, host, shared, Id, fromCursor, options] {
            MemoSearchRole* memo = host->DocumentMemo(Id);
            if (!memo || shared->BusyId != Id)
                return;
            doc->present = true;
            memo->RemoveHighlightFindsFromList();
            static_cast<ReplaceAllSource&>(*doc) = CopyReplaceAllSource(*memo, fromCursor, &options);
            doc->path = memo->FilePath();
            doc->binary = memo->BinaryMode();
            if (const zelvo::HexViewLayout* layout = memo->ViewState().FHexViewer)
                doc->bytesPerRow = std::max(1, layout->BytesPerRow());
        }) ||
        !doc->present)
        return;
    ++FResult.Searched;
    auto plan = std::make_shared<ReplaceAllPlan>();
    std::u16string error;
    try {
        std::vector<std::size_t> skipped;
        if (!FOptions.bRegular && (FOptions.bSkipComments || FOptions.bSkipStrings)) {
            // The hits the lexer keeps are known first; the replace passes over the others.
            TAdvSearchOptions all = FOptions;
            all.bSkipTags = all.bMatchWord = false;
            doc->hits = SearchSubject(doc->Subject, FOptions.sFind, all, doc->Start);
            std::vector<SubjectHit> every = doc->hits;
            if (!DropCommentsAndStrings(Id, doc))
                return;
            std::size_t kept = 0;
            for (const SubjectHit& hit : every) {
                if (kept < doc->hits.size() && doc->hits[kept].Index == hit.Index)
                    ++kept;
                else
                    skipped.push_back(hit.Index);
            }
        }
        const std::function<void(int)> step = FReplaceStep;
        const auto stepOrStop = [this, &step](int done) {
            if ((done & 0x3FF) == 0 && Cancelled())
                throw ReplaceCancelled{};
            if (step)
                step(done);
        };
        if (doc->ByLines) {
            // The lines are read a batch at a time on the user-interface thread, which the
            // document stays free for between batches; only the lines replaced are kept.
            struct Batch {
                ReplaceAllLineReader reader;
                std::u16string text;
                int first = 0;
                bool more = false;
            };
            auto batch = std::make_shared<Batch>();
            *plan = ReplaceLines(
                [&](std::u16string& text, int& first) {
                    if (!CallOnUi([batch, host, Id] {
                            MemoSearchRole* memo = host->DocumentMemo(Id);
                            batch->more = memo && batch->reader.Read(*memo, batch->text, batch->first);
                        }))
                        throw ReplaceCancelled{};
                    text.swap(batch->text);
                    first = batch->first;
                    return batch->more;
                },
                FOptions, doc->StartLine, doc->StartColumn, doc->path, stepOrStop);
        } else {
            *plan = ReplaceSubject(
                doc->Subject, FOptions, doc->Start, doc->Marks, doc->path,
                [&skipped](std::size_t index) {
                    return std::binary_search(skipped.begin(), skipped.end(), index);
                },
                stepOrStop, doc->binary ? doc->bytesPerRow : 0);
        }
    } catch (const ReplaceCancelled&) {
        return; // the worker's end gives the document back
    } catch (const RegExError& e) {
        error = e.Text();
    } catch (const std::exception& e) {
        error = Utf8ToUtf16(e.what());
    }
    // The exchange, and the document given back, in one call on the user-interface thread.
    auto applied = std::make_shared<bool>(false);
    auto failure = std::make_shared<std::u16string>(std::move(error));
    CallOnUi([doc, plan, host, shared, Id, applied, failure] {
        shared->Release(*host);
        MemoSearchRole* memo = host->DocumentMemo(Id);
        if (!memo || !failure->empty() || plan->Count == 0)
            return;
        try {
            *applied = ApplyReplaceAll(*memo, *doc, *plan);
            if (!*applied)
                *failure = u"The document was changed while it was being replaced in; nothing was replaced.";
        } catch (const std::exception& e) {
            *failure = Utf8ToUtf16(e.what());
        }
    });
    if (!failure->empty()) {
        FResult.ErrorMessage = *failure;
        return;
    }
    if (*applied) {
        FResult.Replaced = plan->Count;
        Hand(std::move(plan->Items));
    }
}

void TAdvSearchThread::SearchFolder(const std::u16string& Folder)
{
    // Reading, decoding and searching a file is independent of every other file, so helpers
    // take the files as the walk finds them, and this thread joins them once the walk is done.
    // Whichever thread finishes the file handed next hands it and every finished file after it,
    // so hits go on in the walk's order without a thread that waits for each file.
    struct Slot {
        std::string file;
        bool done = false;
        std::vector<TSearchItem> items;
        std::optional<std::u16string> error;
    };
    std::mutex mutex;
    std::condition_variable more;
    std::deque<Slot> slots; // from the file handed next on
    std::size_t first = 0;  // the walk's number of slots.front()
    std::size_t found = 0, claimed = 0;
    bool walked = false;
    std::atomic<bool> stop{false}; // set under the lock; the walk reads it without
    const FileJudge judge(FOptions.sFind, FOptions);
    // Reading files is as much of the work as searching them: a thread per core, this one
    // among them once the walk is done.
    const unsigned helpers = static_cast<unsigned>(std::clamp(UsableCores(), 1, 16));
    // Files are taken and finished a run at a time: most files take microseconds, and a lock
    // taken twice for each of them keeps the threads waiting on each other.
    const auto finish = [&](std::size_t i, std::vector<Slot>& results) {
        std::lock_guard lock(mutex);
        for (Slot& result : results) {
            Slot& slot = slots[i++ - first];
            slot.items = std::move(result.items);
            slot.error = std::move(result.error);
            slot.done = true;
        }
        while (!stop && !slots.empty() && slots.front().done) {
            Slot next = std::move(slots.front());
            slots.pop_front();
            ++first;
            if (Cancelled()) {
                stop = true;
                break;
            }
            ++FResult.Searched;
            if (next.error) {
                FResult.ErrorMessage = *next.error;
                stop = true;
                break;
            }
            // Handed even without hits: that is when hits waiting for a batch are sent on
            // once they have waited long enough.
            Hand(std::move(next.items));
        }
        if (stop)
            more.notify_all();
    };
    const auto work = [&] {
        FileBytes bytes; // kept from file to file
        std::vector<SubjectHit> hits;
        std::vector<LineHit> lineHits;
        std::vector<std::string> files;
        std::vector<Slot> results;
        for (;;) {
            std::size_t i = 0;
            files.clear();
            {
                std::unique_lock lock(mutex);
                more.wait(lock, [&] { return stop || claimed < found || walked; });
                if (stop || claimed >= found)
                    return;
                // Small runs while there are few files waiting, so that every thread has some.
                const std::size_t take = std::clamp<std::size_t>((found - claimed) / (2 * helpers), 1, 32);
                i = claimed;
                claimed += take;
                for (std::size_t k = i; k < claimed; ++k)
                    files.push_back(std::move(slots[k - first].file));
            }
            results.assign(files.size(), Slot{});
            for (std::size_t k = 0; k < files.size(); ++k) {
                const std::string& file = files[k];
                Slot& result = results[k];
                if (stop || Cancelled())
                    continue;
                try {
                    // Most files of a tree are ASCII, searched as they were read, and most
                    // hold no hit: those others are found so on their bytes, without decoding
                    // them.
                    // The name as the results show it, for a file with hits.
                    const auto shown = [&file] { return std::filesystem::path(file).u16string(); };
                    const FileBytes::Outcome outcome = bytes.Read(file.c_str(), judge);
                    const bool read = outcome == FileBytes::Outcome::Read;
                    if (outcome == FileBytes::Outcome::RuledOut) {
                        // No hit: its parts rule every one out.
                    } else if (read && judge.SearchAscii(bytes.View(), hits)) {
                        if (!hits.empty())
                            result.items = MakeItems(bytes.View(), hits, shown());
                    } else if (read && judge.SearchUtf8Lines(bytes.View(), lineHits)) {
                        result.items = MakeLineItems(lineHits, shown());
                    } else if (read && judge.MayHold(bytes.View())) {
                        const LoadedText text = DecodeFileText(bytes.View());
                        if (!text.Text.empty())
                            result.items = MakeItems(
                                text.Text, SearchSubject(text.Text, FOptions.sFind, FOptions), shown());
                    }
                } catch (const RegExError& e) {
                    result.error = e.Text();
                } catch (const std::exception&) {
                    // A file that cannot be read or searched counts as searched, with no hits.
                }
            }
            finish(i, results);
        }
    };
    std::vector<std::thread> pool;
    for (unsigned k = 1; k < helpers; ++k)
        pool.emplace_back(work);
    WalkSearchFiles(
        std::filesystem::path(Folder), FOptions.sFileTypes, FOptions.bSubFolders,
        [&] {
            if (stop)
                return true;
            if (!Cancelled())
                return false;
            std::lock_guard lock(mutex);
            stop = true;
            return true;
        },
        [&](std::vector<std::string>& files) {
            {
                std::lock_guard lock(mutex);
                for (std::string& file : files)
                    slots.emplace_back().file = std::move(file);
                found += files.size();
            }
            if (files.size() == 1)
                more.notify_one();
            else
                more.notify_all();
        });
    {
        std::lock_guard lock(mutex);
        walked = true;
    }
    more.notify_all();
    work();
    for (std::thread& t : pool)
        t.join();
}

} // namespace zelvo
