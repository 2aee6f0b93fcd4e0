// The editor's side of its background analysis thread: halting and resuming it, stopping
// it, the job requests, the editor's lock, and the built-in job pass.
#include "editor/QXMemo.h"

#include "textbuf/QXMemoStrings.h"

#include <mutex>

void TQXCustomMemo::SuspendThread(bool bSuspend)
{
    FHaltBkThread = bSuspend || FBinaryMode;
    if (FHaltBkThread) {
        // Holding the buffer's lock (a change reported from inside the buffer), this thread
        // must not wait: the background thread may be blocked on that lock, and while it is
        // held the thread cannot reach the buffer anyway; it sees the halt once it gets it.
        if (FBkThread && !FLines->LockHeldHere())
            FBkThread->WaitParked();
        return;
    }
    if (FClosing) {
        FHaltBkThread = true; // a closing editor's thread only ends
        return;
    }
    ResumeFoldCopy();
    // A thread told to end (binary mode, a stop) counts as none; freeing it joins it.
    if (FBkThread && (FBkThread->Terminated() || FBkThread->Finished()))
        FBkThread.reset();
    if (!FBkThread) {
        FBkThread = NewBkThread();
        FBkThread->Start();
    } else {
        // The jobs the halt held back come due from here: the thread counts its quiet from now.
        ++FThreadWork;
        FBkThread->Wake();
    }
}

void TQXCustomMemo::SetIsActiveTab(bool Value)
{
    FIsActiveTab = Value;
    ThreadWorkCame();
    if (Value && FBkThread)
        FBkThread->Wake(); // due jobs run now, not after the half-second wait
}

void TQXCustomMemo::SetTabsUpdating(bool Value)
{
    FTabsUpdating = Value;
    ThreadWorkCame();
}

void TQXCustomMemo::ThreadWorkCame()
{
    ++FThreadWork;
    if (TBackgroundThread* thread = FBkThread.get())
        thread->WorkCame();
}

void TQXCustomMemo::StopBackgroundThread(bool bFree)
{
    if (!FBkThread || !FBkThread->Started())
        return;
    FHaltBkThread = true;
    FBkThread->Stop();
    FBkThread->FOnTerminate = nullptr;
    if (bFree) {
        FBkThread->Join();
        FBkThread.reset();
    }
}

void TQXCustomMemo::StopTimersAndThreads(bool bFreeThreads)
{
    FClosing = true;
    FHaltBkThread = true;
    ThreadWorkCame(); // a thread waiting for work sees the closing and ends
    for (auto* timer : {FJSONTimer.get(), FMultiCursorTimer.get(), FColorHintTimer.get(),
                        FAutoCompleteTimer.get(), FDocumentMapPreviewTimer.get()})
        if (timer)
            timer->SetEnabled(false);
    if (bFreeThreads)
        StopBackgroundThread(true);
    else if (FBkThread && !FLines->LockHeldHere())
        FBkThread->WaitParked();
}

void TQXCustomMemo::OnBkThreadTerminate(TBackgroundThread* Sender)
{
    if (FBkThread.get() == Sender)
        FBkThread.reset(); // joins: the thread has left its loop already
}

void TQXCustomMemo::OnJSONTimer()
{
    FJSONTimer->SetEnabled(false);
    SetUpdateCodeExplorerTags(true);
}

void TQXCustomMemo::SetUpdateCodeExplorer(bool Value)
{
    std::lock_guard lock(FLock);
    FUpdateCodeExplorer = Value;
    if (FBkThread) {
        FBkThread->CodeCounter = 0;
        FBkThread->TodoCounter = 0;
    }
    ThreadWorkCame();
}

void TQXCustomMemo::SetUpdateSpelling(bool Value)
{
    FUpdateSpelling = Value;
    if (FBkThread)
        FBkThread->SpellCounter = 0;
    ThreadWorkCame();
}

void TQXCustomMemo::SetUpdateCodeExplorerTags(bool Value)
{
    if (FClosing) {
        FHaltBkThread = true; // a closing editor's thread only ends
        return;
    }
    FUpdateCodeExplorerTags = Value;
    if (FBkThread)
        FBkThread->TagCounter = 0;
    ThreadWorkCame();
}

void TQXCustomMemo::SetUpdateFolding(bool Value)
{
    FUpdateFolding = Value;
    if (FBkThread)
        FBkThread->FoldCounter = 0;
    ThreadWorkCame();
}

void TQXMemo::RefreshNodes()
{
    FDoThreadInvalidate = true;
    FFoldScanWhole = true;
    SetUpdateFolding(true);
}

bool TQXMemo::Synchronize(std::function<void()> Method)
{
    TBackgroundThread* thread = FBkThread.get();
    if (!thread || !thread->Running())
        return false;
    return thread->SynchronizeMemo(std::move(Method));
}
