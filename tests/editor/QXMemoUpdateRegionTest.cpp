// What an edit asks of the fold scan, the tag tree and the preview: the change class of the
// edited row, and the unfolding of an edited closed head.
#include "editor/QXMemo.h"

#include "platform/HeadlessControlHost.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/QXMemoStrings.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Notes the folds the refresh opens instead of opening them.
class ToggleMemo : public TQXMemo {
public:
    using TQXMemo::TQXMemo;
    // Timers and threads are stopped here rather than left to the base destructor, because by then
    // toggles and the overrides are already gone.
    ~ToggleMemo() override { StopTimersAndThreads(true); }
    // Appends one entry per call, so the string keeps the number and order of the calls as well as
    // their flags: row 1 with only bClearInner set gives "node 1 all;".
    void ToggleNode(int Index, bool bSilent, bool bClearInner) override
    {
        toggles +=
            "node " + std::to_string(Index) + (bSilent ? " silent" : "") + (bClearInner ? " all" : "") + ";";
    }
    void ToggleRegion(int Index, bool bSilent, bool bClearInner) override
    {
        toggles += "region " + std::to_string(Index) + (bSilent ? " silent" : "") +
                   (bClearInner ? " all" : "") + ";";
    }
    void SetClosing(bool Value) { FClosing = Value; }
    std::string toggles;
};

class UpdateRegionTest : public ::testing::Test {
protected:
    UpdateRegionTest()
    {
        TQXCustomMemo::SetDataFolder(u"");
        memo = std::make_unique<ToggleMemo>(host);
        memo->FontChanged();
        // The options keep the address of set, so a test can change set later and the memo sees
        // the new value. set is declared before memo and therefore outlives it.
        memo->Options().FStyles = &set;
        memo->Options().FAllowNodes = true;
        memo->Options().FRegionNodes = true;
        TQXMemoStrings& lines = *memo->Lines();
        lines.Clear();
        lines.Put(0, u"int a = 1;");
        lines.DoAdd(u"int b = 2;");
        lines.DoAdd(u"int c = 3;");
    }
    ~UpdateRegionTest() override { memo.reset(); }

public:
    // Public because the case lambdas reach it through a plain UpdateRegionTest reference, which
    // protected access from the derived test class would not permit.
    TAttribute& Row(int r) { return *memo->Lines()->GetLineAttribute(r); }

protected:
    // Runs the refresh from a clean request state, no row changed since the last fold scan;
    // true when a fold scan was requested.
    bool Refresh(int line, bool bForce)
    {
        // Emptying the changed rows and clearing the three requests first means that whatever is
        // set afterwards was asked by this one UpdateRegion call. Only the fold request is
        // returned; callers read the other two from the memo.
        memo->Lines()->TakeChangedRows();
        memo->SetUpdateFolding(false);
        memo->SetUpdateCodeExplorerTags(false);
        memo->SetCanUpdatePreviewFile(false);
        memo->UpdateRegion(line, bForce, false);
        return memo->ThreadState().FUpdateFolding;
    }

    zelvo::HeadlessControlHost host;
    TQXCustomMemoStyles set;
    std::unique_ptr<ToggleMemo> memo;
};

// Classes 2 and 3 ask for a new fold scan, class 0 does not, and a forced edit asks for one even
// on a plain row. Unfolding needs more: the edited row must itself be closed, so an open region
// start gives class 3 and no toggle.
TEST_F(UpdateRegionTest, TheChangeClassDecidesTheRescanAndWhatUnfolds)
{
    struct Case {
        const char* name;
        std::function<void(UpdateRegionTest&)> marks; // row flags before the edit
        int line;
        bool bForce;
        int change; // -1: not computed (forced or no row)
        bool rescan;
        std::string toggles;
    };
    const std::vector<Case> cases = {
        {"typing inside a plain row", [](UpdateRegionTest&) {}, 1, false, 0, false, ""},
        {"a folded node head, forced",
         [](UpdateRegionTest& t) {
             t.Row(1).SetNodeHead(true);
             t.Row(1).SetNodeClosed(true);
         },
         1, true, -1, true, "node 1 all;"},
        {"a folded region start with class 3 unfolds without force",
         [](UpdateRegionTest& t) {
             t.Row(1).SetRgn_Begin(true);
             t.Row(1).SetRgn_Closed(true);
         },
         1, false, 3, true, "region 1 all;"},
        {"an open region start: class 3, nothing to unfold",
         [](UpdateRegionTest& t) { t.Row(1).SetRgn_Begin(true); }, 1, false, 3, true, ""},
        {"a node end the scan has not confirmed", [](UpdateRegionTest& t) { t.Row(1).SetNodeEnd(true); }, 1,
         false, 3, true, ""},
        {"the row above ends differently", [](UpdateRegionTest& t) { t.Row(0).SetNodeEnd(true); }, 1, false,
         2, true, ""},
        {"a negative line without force: no row check, no unfolding",
         [](UpdateRegionTest& t) {
             t.Row(0).SetNodeHead(true);
             t.Row(0).SetNodeClosed(true);
         },
         -1, false, -1, true, ""},
        {"a forced edit of a plain row", [](UpdateRegionTest&) {}, 1, true, -1, true, ""},
    };
    for (const Case& c : cases) {
        // The rows are shared by all cases, so old flags must go first. The closed head left by
        // the second case would otherwise unfold again in the last one, which also forces row 1.
        for (int r = 0; r < memo->Lines()->Count(); ++r) {
            Row(r).SetNodeHead(false);
            Row(r).SetNodeClosed(false);
            Row(r).SetNodeEnd(false);
            Row(r).SetRgn_Begin(false);
            Row(r).SetRgn_Closed(false);
        }
        c.marks(*this);
        if (c.change >= 0) {
            EXPECT_EQ(memo->RegionChangeClass(c.line), c.change) << c.name;
        }
        memo->toggles.clear();
        EXPECT_EQ(Refresh(c.line, c.bForce), c.rescan) << c.name;
        EXPECT_EQ(memo->toggles, c.toggles) << c.name;
    }
}

// A forced edit of a closed head gives a rescan and a toggle in the test above; switching off
// FRegionNodes alone holds back both, with FAllowNodes still on.
TEST_F(UpdateRegionTest, WithoutFoldingOnlyTheTagTreeAndThePreviewAreAsked)
{
    Row(1).SetNodeHead(true);
    Row(1).SetNodeClosed(true);
    memo->Options().FRegionNodes = false;
    memo->Options().FXML = true;
    EXPECT_FALSE(Refresh(1, true));
    EXPECT_TRUE(memo->toggles.empty());
    EXPECT_TRUE(memo->ThreadState().FUpdateCodeExplorerTags) << "an XML document's tags";
}

// The highlighters are named as the list names them ("CSS"): the name is matched in any case.
TEST_F(UpdateRegionTest, ThePreviewFollowsTheSyntaxName)
{
    struct Case {
        std::u16string syntax;
        bool html;
        bool preview;
    };
    // The whole name has to match: cssx and SCSS contain css and still get no preview. C stands
    // here twice to show that FHtml is enough without a matching name.
    const std::vector<Case> cases = {
        {u"css", false, true},      {u"CSS", false, true},   {u"sass", false, true},
        {u"Less", false, true},     {u"less", false, true},  {u"Markdown", false, true},
        {u"markdown", false, true}, {u"C", false, false},    {u"C", true, true},
        {u"cssx", false, false},    {u"SCSS", false, false},
    };
    for (const Case& c : cases) {
        set.FSyntaxName = c.syntax;
        memo->Options().FHtml = c.html;
        Refresh(1, false);
        EXPECT_EQ(memo->CanUpdatePreviewFile(), c.preview)
            << std::string(c.syntax.begin(), c.syntax.end()) << (c.html ? " html" : "");
        EXPECT_EQ(memo->ThreadState().FUpdateCodeExplorerTags, c.html);
    }
}

TEST_F(UpdateRegionTest, NothingWhileClosing)
{
    set.FSyntaxName = u"css";
    memo->SetClosing(true);
    // The css syntax and the force would each raise a request if the memo were not closing.
    EXPECT_FALSE(Refresh(1, true));
    EXPECT_FALSE(memo->CanUpdatePreviewFile());
    memo->SetClosing(false);
}

TEST_F(UpdateRegionTest, TheCaretStandsInATagName)
{
    struct Case {
        std::u16string row;
        int caret;
        bool inName;
    };
    // The column counts the characters left of the caret: 3 stands inside div, 8 is past the blank
    // and among the attributes. A bare opening bracket already counts as a name, and column 99
    // behind the row's end still answers true.
    const std::vector<Case> cases = {
        {u"<div class=x>", 3, true}, {u"<div class=x>", 8, false}, {u"<", 1, true}, {u"a<b", 3, true},
        {u"<b", 99, true},           {u"text", 2, false},
    };
    for (const Case& c : cases) {
        memo->Lines()->Put(1, c.row);
        memo->SetTextCursorValues(c.caret, 1);
        EXPECT_EQ(memo->CaretInTagName(1), c.inName)
            << std::string(c.row.begin(), c.row.end()) << " " << c.caret;
    }
}

} // namespace
