#pragma once
// The worker of every search that lists or counts: the current document, all open documents
// or the files of folders. One thread per operation; the window keeps at most one and a new
// one, a closed document it uses or the window's close button cancels the running one.
//
// The worker never holds an editor: it asks the window for a document by its id in a call
// run on the user-interface thread, and a document closed meanwhile is skipped. Hits go to
// the window in ordered batches through queued calls; nothing queued by a cancelled or
// destroyed worker runs.
#include "search/AdvSearch.h"
#include "search/FindOptions.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zelvo {

class MemoSearchRole;

class UiQueue;

// One hit as the results panel receives it.
struct TSearchItem {
    std::u16string sFile, sText;
    int line = 0, posx = 0, slen = 0, len = 0;
    bool bReplace = false;
    int textoffset = 0;
    std::u16string wsMatch, wHint, sHexAddress;
};

// What the search ends with.
struct TAdvSearchResult {
    int Searched = 0; // documents or files searched
    int Replaced = 0; // replacements put into the document
    std::u16string ErrorMessage;
};

// The window's side; every call is made on the user-interface thread.
class AdvSearchHost {
public:
    virtual ~AdvSearchHost() = default;
    // The id of the active text editor's document, 0 without one.
    virtual int ActiveDocumentId() = 0;
    // The ids of the documents of all tabs with a text editor, in tab order.
    virtual std::vector<int> DocumentIds() = 0;
    // The editor of a document; null once the document is closed.
    virtual MemoSearchRole* DocumentMemo(int Id) = 0;
    virtual void AddSearchItems(const TAdvSearchOptions& Options, std::vector<TSearchItem> Items) = 0;
    virtual void AdvSearchThreadsDone(const TAdvSearchOptions& Options, const TAdvSearchResult& Result) = 0;
};

class TAdvSearchThread {
public:
    // Starts at once with its own copy of Options. A replace holds its document read-only
    // until the new text is in (or the replace ends otherwise).
    TAdvSearchThread(AdvSearchHost& Host, UiQueue& Queue, TAdvSearchOptions Options);
    // Cancels and joins, and gives a held document back. On the user-interface thread.
    ~TAdvSearchThread();
    TAdvSearchThread(const TAdvSearchThread&) = delete;
    TAdvSearchThread& operator=(const TAdvSearchThread&) = delete;

    // Nothing more of this search reaches the window; the thread ends soon after.
    void Cancel();
    bool Cancelled() const;
    // The thread has ended (its end is still to be shown when not cancelled).
    bool Finished() const { return FFinished->load(); }
    // The search reads this document (the current-document and all-open scopes).
    bool UsesDocument(int Id) const;
    const TAdvSearchOptions& Options() const { return FOptions; }

    // Runs on the worker before each replacement with the number made so far; it may throw
    // to end the replace (a test's injected failure). Set before the first replacement.
    void SetReplaceStep(std::function<void(int Done)> Step) { FReplaceStep = std::move(Step); }

private:
    struct Shared;
    struct Document;
    void Execute();
    void SearchDocument(int Id, bool bCurrent);
    void ReplaceDocument(int Id);
    // The plain hits of the document that its lexer puts in a comment or a string, as the
    // options skip them, taken out; false when the document went meanwhile.
    bool DropCommentsAndStrings(int Id, const std::shared_ptr<Document>& Doc);
    void SearchFolder(const std::u16string& Folder);
    // Runs Fn on the user-interface thread and waits; false when cancelled first.
    bool CallOnUi(std::function<void()> Fn);
    // Hits to the window in walk order, a batch at a time; Flush hands what waits.
    void Hand(std::vector<TSearchItem> Items);
    void Flush();

    AdvSearchHost& FHost;
    UiQueue& FQueue;
    const TAdvSearchOptions FOptions;
    std::shared_ptr<Shared> FShared;
    std::shared_ptr<std::atomic<bool>> FFinished;
    int FActiveId = 0; // the document of the current-document scope
    std::vector<int> FDocumentIds;
    std::atomic<int> FSearchedId{0};
    TAdvSearchResult FResult;
    std::vector<TSearchItem> FPending;
    std::chrono::steady_clock::time_point FPendingSince;
    std::function<void(int)> FReplaceStep;
    std::thread FThread;
};

} // namespace zelvo
