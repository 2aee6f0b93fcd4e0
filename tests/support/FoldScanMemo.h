#pragma once
// An editor whose row rescan and fold scan run on the caller's thread, one after the other as
// the background thread's combined job runs them, and the folds that scan leaves in the rows'
// Temp twins. For the fold tests and for zelvo-fold-check, which compares real files' folds
// with outside parsers.
#include "editor/BackgroundThread.h"
#include "editor/QXMemo.h"
#include "platform/HeadlessControlHost.h"
#include "textbuf/QXMemoStrings.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace zelvo::test {

class FoldScanMemo : public TQXMemo {
public:
    explicit FoldScanMemo(HeadlessControlHost& host) : TQXMemo(host), host_(host) {}
    ~FoldScanMemo() override { StopTimersAndThreads(true); }

    // The editor's own thread is ended first, and a thread object that is never started
    // stands in for it; the hand-over runs before it goes (after BeforeHandOver, an edit
    // landing between the scan and its hand-over). The rows' states are rescanned from the
    // first row on, as after an edit there: as far as they changed.
    void Scan(bool bClearTemp = false, const std::function<void()>& BeforeHandOver = {})
    {
        StopBackgroundThread(true);
        TBackgroundThread thread(this, nullptr, host_.ManualQueue());
        ClearLineStylesFrom(0);
        FHaltBkThread = false;
        RescanSyntax(thread, false);
        ScanFolds(thread, bClearTemp);
        if (BeforeHandOver)
            BeforeHandOver();
        host_.ManualQueue().Drain();
        FHaltBkThread = true;
    }
    // The rows become the document, scanned, its folds and code-explorer kinds handed over
    // into the rows as the window's hand-over does.
    void LoadScanned(const std::vector<std::u16string>& Rows)
    {
        std::u16string text;
        for (const std::u16string& r : Rows)
            text += (text.empty() ? u"" : u"\n") + r;
        SetMemoTextLF(text);
        Scan();
        for (int i = 0; i < Lines()->Count(); ++i)
            CopyTempToLineAttribute(i);
    }
    // The live marks are left as they are: the scan's result stays in the twins.
    void UpdateFoldData(bool) override {}

private:
    HeadlessControlHost& host_;
};

// A fold as the Temp twins describe it: rows 0-based.
struct TempFold {
    int head;
    int end;
    TCEListItemType kind;
    bool comment;
};

// Every head with the end row that carries its id, in head order.
inline std::vector<TempFold> TempFolds(const TQXMemoStrings& lines)
{
    std::vector<TempFold> folds;
    const int n = lines.Count();
    TAttribute whole, row;
    for (int h = 0; h < n; ++h) {
        const TAttribute& head = lines.ReadLineAttribute(h, whole);
        if (!head.TempNodeHead())
            continue;
        const int id = head.TempNodeTopIdNr;
        int e = -1;
        for (int r = h; r < n && e < 0; ++r) {
            const TAttribute& a = lines.ReadLineAttribute(r, row);
            const auto& ids = a.TempNodeTopIdNrList;
            if (a.TempNodeEnd() && std::find(ids.begin(), ids.end(), id) != ids.end())
                e = r;
        }
        folds.push_back({h, e, head.ceTempListItem, head.TempNodeComment()});
    }
    return folds;
}

} // namespace zelvo::test
