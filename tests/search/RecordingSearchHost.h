#pragma once
// The window's side of the search worker for tests: documents by id, and everything the
// worker hands over, recorded; and a real editor with a C lexer as the active document.
#include "platform/UiQueue.h"
#include "search/AdvSearchThread.h"
#include "syntax/QXMemoStyles.h"

#include "../editor/MarkedMemo.h"
#include "CSyntax.h"

#include <functional>
#include <map>
#include <vector>

namespace {

using zelvo::TAdvSearchThread;
using zelvo::TSearchItem;

// The window's side: documents by id, and everything the worker hands over.
struct RecordingHost : zelvo::AdvSearchHost {
    std::map<int, TQXMemo*> documents;
    int active = 0;
    std::vector<std::vector<TSearchItem>> batches;
    std::vector<TSearchItem> items;
    bool done = false;
    zelvo::TAdvSearchResult result;
    std::function<void()> onBatch;
    std::function<void(int)> onDocument; // before a document is looked up

    int ActiveDocumentId() override { return active; }
    std::vector<int> DocumentIds() override
    {
        std::vector<int> ids;
        for (const auto& [id, memo] : documents)
            ids.push_back(id);
        return ids;
    }
    TQXMemo* DocumentMemo(int Id) override
    {
        if (onDocument)
            onDocument(Id);
        const auto found = documents.find(Id);
        return found == documents.end() ? nullptr : found->second;
    }
    void AddSearchItems(const TAdvSearchOptions&, std::vector<TSearchItem> batch) override
    {
        items.insert(items.end(), batch.begin(), batch.end());
        batches.push_back(std::move(batch));
        if (onBatch)
            onBatch();
    }
    void AdvSearchThreadsDone(const TAdvSearchOptions&, const zelvo::TAdvSearchResult& r) override
    {
        done = true;
        result = r;
    }
};

// Runs a search to its end, draining the user-interface queue meanwhile.
void RunToEnd(RecordingHost& host, zelvo::ManualUiQueue& queue, TAdvSearchThread& worker)
{
    for (int i = 0; i < 2000 && !host.done && !worker.Cancelled(); ++i)
        queue.DrainWaiting(10);
    queue.Drain();
}

// A search with Options run to its end on a worker of its own; host holds what it handed.
inline void SearchToEnd(RecordingHost& host, const TAdvSearchOptions& Options)
{
    zelvo::ManualUiQueue queue;
    TAdvSearchThread worker(host, queue, Options);
    RunToEnd(host, queue, worker);
}

// Bytes a..z a..z ..., Count of them: the text of a binary document.
inline std::u16string Letters(int Count)
{
    std::u16string bytes;
    for (int i = 0; i < Count; ++i)
        bytes.push_back(static_cast<char16_t>(u'a' + i % 26));
    return bytes;
}

// A real editor with a C lexer, the active document (id 7) of the recording host.
class DocumentThreadsFixture : public MarkedMemo {
protected:
    DocumentThreadsFixture()
    {
        zelvo::test::SetCLexicalRules(set);
        memo->Options().FStyles = &set;
        memo->Options().FStylesThread = &set;
        host.documents[7] = memo.get();
        host.active = 7;
    }

    TQXCustomMemoStyles set;
    zelvo::ManualUiQueue queue;
    RecordingHost host;
};

} // namespace
