// The tag tree of pages, XML and JSON documents on the background thread (the builder is
// editor/TagTree.cpp): which tree a document has, the rows as the thread reads them, and the
// hand-over of a finished tree to the host, which waits for the user-interface thread.
#include "editor/BackgroundThread.h"
#include "editor/QXMemo.h"
#include "editor/TagTree.h"

#include "syntax/QXMemoStyles.h"
#include "syntax/SyntaxNames.h"
#include "textbuf/LexerState.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/RowAttributeRef.h"

#include "platform/Timer.h"

// The rows as the thread reads them: each access under the buffer's lock, held no longer.
class TQXCustomMemo::ThreadTagRows : public zelvo::TagTreeRows {
public:
    ThreadTagRows(TQXCustomMemo& Memo, TBackgroundThread& Thread) : memo_(Memo), thread_(Thread) {}

    int Count() override
    {
        const auto guard = memo_.FLines->Guard();
        return memo_.FLines->Count();
    }
    void Line(int row, std::u16string& Text, int& nRows) override
    {
        const auto guard = memo_.FLines->Guard();
        const TQXMemoStrings& lines = *memo_.FLines;
        nRows = 1;
        if (row >= lines.Count())
            Text.clear();
        else if (row + 1 < lines.Count() && lines.GetWrapped(row + 1))
            Text = lines.GetUnwrappedLine(row, nRows);
        else if (const std::u16string_view text = lines.Read(row, Text); text.data() != Text.data())
            Text.assign(text); // a narrow row was widened into Text itself
    }
    void SetTagId(int row, int id) override
    {
        const auto guard = memo_.FLines->Guard();
        if (row >= memo_.FLines->Count())
            return;
        // A row that keeps its id is not given an attribute of its own.
        zelvo::RowAttributeRef a(memo_.FLines->ReadLineAttribute(row),
                                 [this, row] { return memo_.GetLineAttributesFromThread(row); });
        a.Set(&TAttribute::TagId, id);
    }
    bool SectionEndCounts(int row, int col, bool bHeredoc) override
    {
        // The column of the logical line on the row that holds it.
        {
            const auto guard = memo_.FLines->Guard();
            for (; row < memo_.FLines->Count(); ++row) {
                const int length = memo_.FLines->GetLineLength(row);
                if (col <= length)
                    break;
                col -= length;
            }
        }
        const TStyle s = memo_.ThreadStateAtColumn(row, col);
        const TStyleProperties& p = s.Properties;
        if (p.GetValue(TStyleProperties::InComment) || p.GetValue(TStyleProperties::InLineComment) ||
            p.BracketId >= 0)
            return false;
        return !(bHeredoc && s.Block.Id == -2 && !s.Block.HereDocString.empty());
    }
    bool Stopped() override { return thread_.ShouldYield(); }

private:
    TQXCustomMemo& memo_;
    TBackgroundThread& thread_;
};

namespace {

bool IsJsonSet(const TQXCustomMemoStyles* set)
{
    return set && zelvo::SyntaxIs(set->FSyntaxName, u"JSON");
}

} // namespace

std::unique_ptr<zelvo::TagTreeRows> TQXCustomMemo::ThreadTagTreeRows(TBackgroundThread& Thread)
{
    return std::make_unique<ThreadTagRows>(*this, Thread);
}

void TQXCustomMemo::BuildTagTree(TBackgroundThread& Thread, bool bFirst)
{
    // The first tree of a thread's life comes with the first rescan, each later one after a
    // request; the threshold of the requests grows a little with each kind of tree built.
    std::atomic<int>& max = Thread.TagCounterMax;
    if (IsJsonSet(FStylesThread)) {
        if (bFirst && max >= 80)
            return;
        BuildJsonTagTree(Thread, true);
        max = bFirst ? 80 : 82;
    } else if (IsXmlDocument()) {
        if (bFirst && max >= 82)
            return;
        BuildXmlTagTree(Thread, true);
        max = bFirst ? 82 : 84;
    } else if (IsHtmlDocument()) {
        if (bFirst && max >= 84)
            return;
        BuildHtmlTagTree(Thread, true);
        max = bFirst ? 84 : 86;
    } else if (!bFirst) {
        FUpdateCodeExplorerTags = false; // a document without a tree: no request stays
    }
}

void TQXCustomMemo::BuildHtmlTagTree(TBackgroundThread& Thread, bool bHandOver)
{
    BuildTagTreeFrom(Thread, zelvo::TagTreeKind::Html, *ThreadTagTreeRows(Thread), bHandOver);
}

void TQXCustomMemo::BuildXmlTagTree(TBackgroundThread& Thread, bool bHandOver)
{
    BuildTagTreeFrom(Thread, zelvo::TagTreeKind::Xml, *ThreadTagTreeRows(Thread), bHandOver);
}

void TQXCustomMemo::BuildJsonTagTree(TBackgroundThread& Thread, bool bHandOver)
{
    BuildTagTreeFrom(Thread, zelvo::TagTreeKind::Json, *ThreadTagTreeRows(Thread), bHandOver);
}

void TQXCustomMemo::BuildTagTreeFrom(TBackgroundThread& Thread, zelvo::TagTreeKind Kind,
                                     zelvo::TagTreeRows& Rows, bool bHandOver)
{
    if (Thread.ShouldYield())
        return;
    // The request is taken now, so that one made while the tree is built (an edit) survives
    // the build's end; a build that breaks off leaves it as it was.
    const bool requested = FUpdateCodeExplorerTags.exchange(false);
    const auto keep = [&] {
        if (requested)
            FUpdateCodeExplorerTags = true;
    };
    switch (zelvo::BuildTagTree(Kind, Rows, *FCodeExplorerTagsList)) {
    case zelvo::TagTreeResult::Stopped:
        keep();
        return;
    case zelvo::TagTreeResult::RowsChanged:
        // Its entries and ids may be off by the rows that came or went: a new build is due.
        FUpdateCodeExplorerTags = true;
        Thread.TagCounter = 0;
        ThreadWorkCame();
        return;
    case zelvo::TagTreeResult::Done:
        break;
    }
    if (!bHandOver)
        return;
    // The host reads the list only inside this call, while the thread waits for it: the
    // list is not built again meanwhile.
    bool answered = false, accepted = false;
    const bool ran = Thread.SynchronizeMemo([&] {
        if (FClosing || FHaltBkThread || Thread.Terminated())
            return;
        answered = true;
        UpdateCodeExplorerTagsList(Thread.FNew.load(), accepted);
        Thread.FNew = false;
        // Without a reader no answer comes: the tree is taken as read, not built again and
        // again for no one.
        if (!OnUpdateCodeExplorerTagsList)
            accepted = true;
    });
    if (!ran || !answered)
        keep();
    else if (!accepted)
        FUpdateCodeExplorerTags = true;
}

void TQXCustomMemo::UpdateCodeExplorerTagsList(bool bNew, bool& bReturn)
{
    if (IsJSON() && FJSONTimer && FJSONTimer->Enabled())
        FJSONTimer->SetEnabled(false);
    if (OnUpdateCodeExplorerTagsList)
        OnUpdateCodeExplorerTagsList(this, FCodeExplorerTagsList.get(), bNew, bReturn);
}
