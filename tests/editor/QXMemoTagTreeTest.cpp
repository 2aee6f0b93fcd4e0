// The background thread's tag trees and TODO list, the jobs called directly on a thread
// object of the test's: the entries of pages, XML and JSON documents with their depths and the
// rows' tag ids, the hand-over to the host and its answer, a build that sees the rows change
// under it; the TODO list's entries. The TagTreeThreads case lets the editor's own thread
// build trees and lists while this thread types (ThreadSanitizer runs it, scripts/test.sh).
#include "editor/BackgroundThread.h"
#include "editor/QXMemo.h"
#include "editor/TagTree.h"

#include "platform/HeadlessControlHost.h"
#include "syntax/QXMemoStyles.h"
#include "syntax/QXSyntax.h"
#include "textbuf/CEListObject.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXUniUtils.h"

#include "CSyntax.h"
#include "DrainUntil.h"
#include "HtmlLanguages.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <memory>
#include <string>
#include <vector>

namespace {

using zelvo::HeadlessControlHost;
using Strings = std::vector<std::u16string>;

std::string TagText(std::u16string_view s)
{
    std::string out;
    for (char16_t c : s)
        out += c == u'\t' ? std::string("\\t") : std::string(1, static_cast<char>(c));
    return out;
}

std::string Show(const Strings& list)
{
    std::string out;
    for (const auto& s : list)
        out += "[" + TagText(s) + "]";
    return out;
}

// The rows of a build that grow by one row once the logical line from row `at` was read.
class GrowingRows : public zelvo::TagTreeRows {
public:
    GrowingRows(zelvo::TagTreeRows& rows, TQXMemo& memo, int at) : rows_(rows), memo_(memo), at_(at) {}
    int Count() override { return rows_.Count(); }
    void Line(int row, std::u16string& Text, int& nRows) override
    {
        rows_.Line(row, Text, nRows);
        if (row == at_) {
            memo_.Lines()->Add(u"<p>late</p>");
            // Whatever the edit asked for is dropped: a request after the build is the build's.
            memo_.SetUpdateCodeExplorerTags(false);
        }
    }
    void SetTagId(int row, int id) override { rows_.SetTagId(row, id); }
    bool SectionEndCounts(int row, int col, bool bHeredoc) override
    {
        return rows_.SectionEndCounts(row, col, bHeredoc);
    }
    bool Stopped() override { return rows_.Stopped(); }

private:
    zelvo::TagTreeRows& rows_;
    TQXMemo& memo_;
    int at_;
};

// Runs a job as the thread runs it, on a thread object that stands in a job pass (so that
// the hand-over the job waits for runs at once, here), then the calls it queued.
class TreeMemo : public TQXMemo {
public:
    explicit TreeMemo(HeadlessControlHost& host) : TQXMemo(host), host_(host) {}
    ~TreeMemo() override { StopTimersAndThreads(true); }

    void Run(const std::function<void(TreeMemo&, TBackgroundThread&)>& job)
    {
        StopBackgroundThread(true);
        TBackgroundThread thread(this, nullptr, host_.ManualQueue());
        thread.FNew = fresh;
        thread.TagCounterMax = counterMax;
        thread.TagCounter = 50;
        FHaltBkThread = false;
        thread.FRunning = true;
        job(*this, thread);
        thread.FRunning = false;
        host_.ManualQueue().Drain();
        FHaltBkThread = true;
        fresh = thread.FNew;
        counterMax = thread.TagCounterMax;
        tagCounter = thread.TagCounter;
    }
    // Every row's state stored, as the rescan before the first tree leaves them.
    void Rescan()
    {
        ClearLineStylesFrom(0);
        Run([](TreeMemo& m, TBackgroundThread& t) { m.RescanSyntax(t, false); });
    }
    void Tree(zelvo::TagTreeKind kind)
    {
        Run([kind](TreeMemo& m, TBackgroundThread& t) {
            switch (kind) {
            case zelvo::TagTreeKind::Html:
                m.BuildHtmlTagTree(t, true);
                break;
            case zelvo::TagTreeKind::Xml:
                m.BuildXmlTagTree(t, true);
                break;
            case zelvo::TagTreeKind::Json:
                m.BuildJsonTagTree(t, true);
                break;
            }
        });
    }
    // The scheduler's call: the first tree of a thread's life, or one asked for.
    void ScheduledTree(bool bFirst)
    {
        Run([bFirst](TreeMemo& m, TBackgroundThread& t) { m.BuildTagTree(t, bFirst); });
    }
    void TreeWhileARowComes(int at)
    {
        Run([at](TreeMemo& m, TBackgroundThread& t) {
            const auto rows = m.ThreadTagTreeRows(t);
            GrowingRows growing(*rows, m, at);
            m.BuildTagTreeFrom(t, zelvo::TagTreeKind::Html, growing, true);
        });
    }
    void Todo()
    {
        Run([](TreeMemo& m, TBackgroundThread& t) { m.ScanTodoList(t); });
    }
    // The rows changed since the last rescan scanned again, as the thread does after an edit.
    void RescanChanged()
    {
        Run([](TreeMemo& m, TBackgroundThread& t) { m.RescanSyntax(t, false); });
    }
    // The list as a pass that reads every row makes it.
    void TodoWhole()
    {
        ForgetTodoRows();
        Todo();
    }
    bool TreeRequested() const { return ThreadState().FUpdateCodeExplorerTags; }
    bool JsonTimerRuns() const { return FJSONTimer->Enabled(); }
    void StartJsonTimer() { FJSONTimer->SetEnabled(true); }

    bool fresh = true;
    int counterMax = 10, tagCounter = 0;

private:
    HeadlessControlHost& host_;
};

class TagTreeTest : public ::testing::Test {
protected:
    TagTreeTest() : memo(std::make_unique<TreeMemo>(host))
    {
        memo->FontChanged();
        memo->Events().OnUpdateCodeExplorerTagsList = [this](TObject*, const TElWideStringList* ls, bool bNew,
                                                             bool& bReturn) {
            ++handedOver;
            lastNew = bNew;
            handed.clear();
            for (int i = 0; i < ls->Count(); ++i)
                handed.push_back(ls->Get(i));
            bReturn = answer;
        };
    }
    ~TagTreeTest() override { memo.reset(); }

    void LoadPage() { pages.Load(*memo); }
    void LoadDefinition(const char16_t* file, const char16_t* name)
    {
        memo->FreeSyntaxStyles();
        memo->SetIsHtml(false);
        TQXSyntax loader;
        loader.LoadStyleFromFile(memo.get(), std::u16string(u"" ZELVO_PROGRAM_DATA "/Syntax/") + file, name,
                                 1, u"");
    }
    void SetRows(const Strings& rows)
    {
        std::u16string text;
        for (std::size_t i = 0; i < rows.size(); ++i)
            text += (i ? u"\n" : u"") + rows[i];
        memo->SetMemoTextLF(text);
        memo->Rescan();
    }
    struct TreeCase {
        Strings rows;
        Strings entries;
        std::vector<int> ids;
    };
    // Each case's rows loaded and rescanned, the tree built and handed over.
    void ExpectTrees(zelvo::TagTreeKind kind, const std::vector<TreeCase>& cases)
    {
        for (const TreeCase& c : cases) {
            SetRows(c.rows);
            const int before = handedOver;
            memo->Tree(kind);
            EXPECT_EQ(handedOver, before + 1) << Show(c.rows);
            EXPECT_EQ(Show(handed), Show(c.entries)) << Show(c.rows);
            EXPECT_EQ(TagIds(), c.ids) << Show(c.rows);
        }
    }
    std::vector<int> TagIds() const
    {
        std::vector<int> ids;
        for (int r = 0; r < memo->Lines()->Count(); ++r)
            ids.push_back(memo->Lines()->ReadLineAttribute(r).TagId);
        return ids;
    }

    HeadlessControlHost host;
    std::unique_ptr<TreeMemo> memo;
    zelvo::test::HtmlLanguagesFolder pages;
    Strings handed;
    int handedOver = 0;
    bool lastNew = false, answer = true;
};

TEST_F(TagTreeTest, PagesGiveTheirElementsAtTheirDepths)
{
    LoadPage();
    const std::vector<TreeCase> cases = {
        {{u"<ul class=\"m\">", u"<li>One</li>", u"<br>", u"</ul>"},
         {u"ul class=\"m\"", u"\tli", u"\tbr"},
         {1, 2, 3, 0}},
        // colgroup takes no depth, as col; a closing br gives one back.
        {{u"<table>", u"<colgroup>", u"<tr>x</tr>", u"</colgroup>", u"</table>", u"<p>"},
         {u"table", u"\tcolgroup", u"\ttr", u"p"},
         {1, 2, 3, 0, 0, 4}},
        {{u"<div>", u"<br>", u"</br>", u"<p>"}, {u"div", u"\tbr", u"p"}, {1, 2, 0, 3}},
        // A void element, one closed by "/>", and declarations take no depth.
        {{u"<!DOCTYPE html>", u"<img src=\"a.png\"/>", u"<span/>", u"<p>"},
         {u"!DOCTYPE", u"img src=\"a.png\"", u"span", u"p"},
         {1, 2, 3, 4}},
        // A "?>" in a string of a server section does not end it; the tags in it are none.
        {{u"<div>", u"<?php $a = \"?> <b>\"; ?>", u"<p>x</p>", u"</div>"}, {u"div", u"\tp"}, {1, 0, 2, 0}},
        {{u"<div>", u"<?php", u"// comment <i>", u"$a = '?><b>';", u"?>", u"<p>"},
         {u"div", u"\tp"},
         {1, 0, 0, 0, 0, 2}},
        // Comments, scripts and styles hold no elements, over several rows too.
        {{u"<div><!-- <a>", u"<b> --><i>x</i>", u"<script>if (a<b) {}", u"</script><em>"},
         {u"div", u"\ti", u"\tem"},
         {1, 2, 0, 3}},
        {{u"<SCRIPT>", u"var s = '<b>';", u"</SCRIPT>", u"<p>"}, {u"p"}, {0, 0, 0, 1}},
        // The first quoted value of the tag, not a quote in the text after it.
        {{u"<a href=\"x\" title='y'>a \"b\"</a>"}, {u"a href=\"x\""}, {1}},
        {{u"<div class=m>\"q\"</div><p title='it>s'>"}, {u"div", u"p title='it>s'"}, {2}},
        // A tag that does not end on its row: its name, then the next rows.
        {{u"<ul", u"  class=\"m\">", u"  <li>One</li>", u"</ul>"}, {u"ul", u"\tli"}, {1, 0, 2, 0}},
        // Closing tags never take the depth below none.
        {{u"</div></div>", u"<p>"}, {u"p"}, {0, 1}},
    };
    ExpectTrees(zelvo::TagTreeKind::Html, cases);
}

TEST_F(TagTreeTest, XmlDocumentsGiveTheirElementsAtTheirDepths)
{
    LoadDefinition(u"XML.syx", u"XML");
    const std::vector<TreeCase> cases = {
        {{u"<?xml version=\"1.0\"?>", u"<root a=\"1\" b=\"2\">", u"<item>x</item>", u"<!-- <no> -->",
          u"<leaf/>", u"</root>", u"<next>"},
         {u"?xml version=\"1.0\"", u"root a=\"1\"", u"\titem", u"\tleaf", u"next"},
         {1, 2, 3, 0, 4, 0, 5}},
        // Attributes without a double quote: the tag's text to its ">", less the "/" of "/>".
        {{u"<a x='1'>", u"<b y='2'/>", u"<c/>", u"</a>", u"<d>"},
         {u"a x='1'", u"\tb y='2'", u"\tc", u"d"},
         {1, 2, 3, 0, 4}},
        // A double quote not closed on its row: no entry, the rest of the row passed.
        {{u"<a>", u"<b t=\"x <c>", u"\"/>", u"<d>"}, {u"a", u"\td"}, {1, 0, 0, 2}},
        // A tag over several rows: its first row's text; its ">" found outside quoted values,
        // the depth kept unless it ends with "/>".
        {{u"<a x=\"1\"", u"   y=\"b>c\">", u"<b>", u"</b>", u"</a>", u"<z>"},
         {u"a x=\"1\"", u"\tb", u"z"},
         {1, 0, 2, 0, 0, 3}},
        {{u"<a x=\"1\"", u"   y=\"2\"/><b>", u"<c>"}, {u"a x=\"1\"", u"b", u"\tc"}, {1, 2, 3}},
        // A ">" inside a value does not end the tag.
        {{u"<a t=\"1>2\"/>", u"<b>"}, {u"a t=\"1>2\"", u"b"}, {1, 2}},
        // A "<" that ends its row opens nothing.
        {{u"<a>", u"x <", u"y/>", u"<b>"}, {u"a", u"\tb"}, {1, 0, 0, 2}},
        // Character data is text up to "]]>", on its row and over several.
        {{u"<a>", u"<![CDATA[ x > y <b> ]]>", u"<c/>", u"</a>"}, {u"a", u"\tc"}, {1, 0, 2, 0}},
        {{u"<a>", u"<![CDATA[ <b>", u" </a> > ]]><d/>", u"</a>", u"<e>"},
         {u"a", u"\td", u"e"},
         {1, 0, 2, 0, 3}},
    };
    ExpectTrees(zelvo::TagTreeKind::Xml, cases);
}

TEST_F(TagTreeTest, JsonDocumentsGiveTheirKeysAndValues)
{
    LoadDefinition(u"JSON.syx", u"JSON");
    const std::vector<TreeCase> cases = {
        // A string that ends in an escaped backslash ends at its quote.
        {{u"{", u"\t\"dirs\": [\"C:\\\\\", \"D:\\\\\"],", u"\t\"n\": 1", u"}"},
         {u"{}", u"\tdirs : []", u"\t\"n\": 1"},
         {1, 2, 3, 0}},
        {{u"{\"a\": {\"b\": 1}}"}, {u"{}", u"\ta : {}", u"\t\t\"b\": 1"}, {3}},
        // An escaped quote does not end a string.
        {{u"[\"x\\\"]\", {", u"}]", u"{}"}, {u"[]", u"\t{}", u"{}"}, {2, 0, 3}},
        // Literals as items or values; a minus sign gives nothing.
        {{u"[true, NULL, -1,", u" {\"k\": false, \"s\": \"a, b\", \"m\": -2}]"},
         {u"[]", u"\ttrue", u"\tNULL", u"\t{}", u"\t\tfalse", u"\t\t\"s\": \"a, b\""},
         {3, 6}},
        {{u"var x = {", u"}"}, {u"var x {}"}, {1, 0}},
    };
    ExpectTrees(zelvo::TagTreeKind::Json, cases);
}

// The tree goes to the host, which answers whether it took it: one not taken is asked for
// again; without a reader the request ends with the build. A JSON tree stops the delayed
// check that would ask for another.
TEST_F(TagTreeTest, TheHostsAnswerDecidesWhetherTheTreeIsBuiltAgain)
{
    LoadPage();
    SetRows({u"<p>a</p>"});
    memo->SetUpdateCodeExplorerTags(true);
    answer = false;
    memo->Tree(zelvo::TagTreeKind::Html);
    EXPECT_TRUE(lastNew) << "the thread's first tree";
    EXPECT_TRUE(memo->TreeRequested());
    answer = true;
    memo->Tree(zelvo::TagTreeKind::Html);
    EXPECT_FALSE(lastNew);
    EXPECT_FALSE(memo->TreeRequested());
    memo->Events().OnUpdateCodeExplorerTagsList = nullptr;
    memo->SetUpdateCodeExplorerTags(true);
    memo->Tree(zelvo::TagTreeKind::Html);
    EXPECT_FALSE(memo->TreeRequested()) << "no reader: the tree is taken as read";

    LoadDefinition(u"JSON.syx", u"JSON");
    SetRows({u"{}"});
    memo->StartJsonTimer();
    memo->Tree(zelvo::TagTreeKind::Json);
    EXPECT_FALSE(memo->JsonTimerRuns());
}

TEST_F(TagTreeTest, ARowCountChangingMidBuildHandsNothingOverAndAsksForANewBuild)
{
    LoadPage();
    SetRows({u"<ul>", u"<li>a</li>", u"</ul>"});
    memo->SetUpdateCodeExplorerTags(false);
    memo->TreeWhileARowComes(1);
    EXPECT_EQ(handedOver, 0);
    EXPECT_TRUE(memo->TreeRequested());
    EXPECT_EQ(memo->tagCounter, 0) << "the request counts its ticks from now";
    memo->Tree(zelvo::TagTreeKind::Html);
    EXPECT_EQ(Show(handed), Show({u"ul", u"\tli", u"p"}));
}

// The first tree comes with the first rescan of the thread's life, each later one when asked
// for, with a threshold that grows with the kind of document; a document without a tree
// keeps no request.
TEST_F(TagTreeTest, TheSchedulerBuildsTheDocumentsKindOfTree)
{
    struct Case {
        const char16_t* file;
        const char16_t* name;
        const char16_t* row;
        int first, later;
    };
    for (const Case& c :
         {Case{u"JSON.syx", u"JSON", u"{\"a\": 1}", 80, 82}, Case{u"XML.syx", u"XML", u"<a/>", 82, 84},
          Case{nullptr, nullptr, u"<a>", 84, 86}}) {
        if (c.file)
            LoadDefinition(c.file, c.name);
        else
            LoadPage();
        SetRows({c.row});
        memo->counterMax = 10;
        handedOver = 0;
        memo->ScheduledTree(true);
        EXPECT_EQ(memo->counterMax, c.first) << TagText(c.row);
        memo->ScheduledTree(true);
        EXPECT_EQ(handedOver, 1) << "one first tree: " << TagText(c.row);
        memo->ScheduledTree(false);
        EXPECT_EQ(memo->counterMax, c.later) << TagText(c.row);
        EXPECT_EQ(handedOver, 2) << TagText(c.row);
    }
    LoadDefinition(u"Cpp.syx", u"Cpp");
    SetRows({u"int a;"});
    memo->SetUpdateCodeExplorerTags(true);
    memo->ScheduledTree(false);
    EXPECT_FALSE(memo->TreeRequested());
    EXPECT_EQ(handedOver, 2);
}

TEST_F(TagTreeTest, TheTodoListTakesMarkersInCommentsWithTextAfterThem)
{
    LoadDefinition(u"Cpp.syx", u"Cpp");
    int lists = 0, bookmarkCalls = 0;
    memo->Events().OnUpdateTodoList = [&](TObject*, const TElWideStringList* ls) {
        ++(ls ? lists : bookmarkCalls);
    };
    SetRows({u"int a;", u"int b;", u"/* NOTE: keep */ int c;", u"x = 'TODO: y';", u"// TODO: fix",
             u"int d; // TODO", u"/* TODO: a", u"   NOTE b */"});
    // The row scan flags markers in comments only: the string's is flagged by hand.
    memo->GetLineAttributes(3)->SetTodoItem(true);
    ASSERT_TRUE(memo->Lines()->ReadLineAttribute(5).TodoItem());
    memo->Todo();
    EXPECT_EQ(lists, 1);
    EXPECT_EQ(bookmarkCalls, 1);
    struct Entry {
        std::u16string text;
        int row;
        TCEListItemType kind;
    };
    const std::vector<Entry> expected = {{u"3. NOTE: keep ", 2, ceNote},
                                         {u"5. TODO: fix", 4, ceTodo},
                                         {u"7. TODO: a", 6, ceTodo},
                                         {u"8. NOTE b ", 7, ceNote}};
    TElWideStringList* list = memo->TodoList();
    ASSERT_EQ(list->Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < list->Count(); ++i) {
        const Entry& e = expected[static_cast<std::size_t>(i)];
        EXPECT_EQ(TagText(list->Get(i)), TagText(e.text));
        const auto* object = dynamic_cast<const TCEListObjectType*>(list->Objects(i));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(TagText(object->sShort), TagText(e.text));
        EXPECT_EQ(TagText(object->sLong), TagText(memo->Lines()->Get(e.row)));
        EXPECT_EQ(object->itemType, e.kind);
        EXPECT_EQ(object->idNr, memo->Lines()->ReadLineAttribute(e.row).TodoId);
        EXPECT_NE(object->idNr, 0);
    }
    EXPECT_FALSE(memo->Lines()->ReadLineAttribute(5).TodoItem()) << "a bare marker's row is no item";
    EXPECT_TRUE(memo->Lines()->ReadLineAttribute(3).TodoItem());
}

// After edits of every kind the list kept from the last pass, with only the changed and
// rescanned rows read again and the entries below them moved, is the list a pass reading every
// row makes; a pass with nothing changed hands no list over.
TEST_F(TagTreeTest, TheTodoListAfterEditsIsTheListOfEveryRow)
{
    LoadDefinition(u"Cpp.syx", u"Cpp");
    int lists = 0;
    memo->Events().OnUpdateTodoList = [&](TObject*, const TElWideStringList* ls) { lists += ls ? 1 : 0; };
    memo->SetIsActiveTab(true);
    const Strings kinds = {
        u"int a;",   u"// TODO: fix x", u"/* NOTE: n */ int c;", u"/* open",        u"  TODO: inside",
        u"close */", u"// TODO",        u"int d; // NOTE keep",  u"x = 'TODO: y';", u"  NOTE: prose row",
        u""};
    Strings rows;
    for (int i = 0; i < 40; ++i)
        rows.push_back(kinds[static_cast<std::size_t>(i * 7 % static_cast<int>(kinds.size()))]);
    SetRows(rows);
    auto listed = [&] {
        Strings out;
        TElWideStringList* list = memo->TodoList();
        for (int i = 0; i < list->Count(); ++i) {
            const auto* o = dynamic_cast<const TCEListObjectType*>(list->Objects(i));
            out.push_back(list->Get(i) + u" | " + o->sLong + u" | " + WDecimal(o->itemType) + u" | " +
                          WDecimal(o->idNr));
        }
        return out;
    };
    memo->TodoWhole();
    const int before = lists;
    memo->Todo();
    EXPECT_EQ(lists, before) << "nothing changed: no list handed over";

    std::mt19937 random(7);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    TQXMemoStrings& lines = *memo->Lines();
    for (int step = 0; step < 400; ++step) {
        // One to three edits between passes, a rescan after some of them only.
        for (int edits = 1 + pick(3); edits > 0; --edits) {
            const std::u16string& row = kinds[static_cast<std::size_t>(pick(static_cast<int>(kinds.size())))];
            switch (pick(4)) {
            case 0:
                lines.Put(pick(lines.Count()), row);
                break;
            case 1:
                lines.Insert(pick(lines.Count() + 1), row);
                break;
            case 2:
                if (lines.Count() > 1)
                    lines.Delete(pick(lines.Count()));
                break;
            default:
                memo->SetTextCursor(0, pick(lines.Count()), true);
                memo->InsertSelection(row + u"\n");
                break;
            }
            if (pick(3) > 0)
                memo->RescanChanged();
        }
        memo->RescanChanged();
        memo->Todo();
        const Strings kept = listed();
        memo->TodoWhole();
        const Strings whole = listed();
        ASSERT_EQ(Show(kept), Show(whole)) << "step " << step;
    }
}

// The editor's own thread builds the tree and the TODO list of a page while this thread
// types into it and moves the caret; the host reads each tree it is handed.
TEST_F(TagTreeTest, TagTreeThreadsWhileTheUserInterfaceTypes)
{
    LoadPage();
    std::u16string text;
    for (int i = 0; i < 150; ++i)
        text += u"<div class=\"a\">\n  <p>x <b>y</b></p>\n  <?php $s = \"?>\"; /* TODO: z */ ?>\n</div>\n";
    memo->SetMemoTextLF(text);
    memo->Events().OnUpdateTodoList = [](TObject*, const TElWideStringList* ls) {
        if (ls)
            for (int i = 0; i < ls->Count(); ++i)
                (void)ls->Get(i);
    };
    memo->SetIsActiveTab(true);
    memo->SuspendThread(false);
    ASSERT_NE(memo->BkThread(), nullptr);
    memo->BkThread()->SetWaits(std::make_shared<zelvo::test::NoSleep>());
    // A key now and then, the caret moving in between: trees are built between the keys and
    // some keys come while one is being built.
    for (int i = 0; i < 400; ++i) {
        const int row = (i * 37) % memo->Lines()->Count();
        memo->SetTextCursor(i % 5, row, true);
        if (i % 20 == 0) {
            char16_t key = u"<a/> "[i % 5];
            memo->KeyPress(key);
            std::uint16_t up = 'A'; // released: the thread idles while a key is held
            memo->KeyUp(up, {});
        }
        if (i % 50 == 0)
            memo->InsertSelection(u"<i>\n</i>");
        host.ManualQueue().DrainWaiting(1);
    }
    // Once the typing stops, the tree of the last text comes.
    const int typed = handedOver;
    memo->SetTextCursor(0, 0, true);
    memo->InsertSelection(u"<em>");
    EXPECT_TRUE(zelvo::test::DrainUntil(
        host.ManualQueue(), [&] { return handedOver > typed; }, 20000));
    ASSERT_FALSE(handed.empty());
    EXPECT_EQ(TagText(handed.front()), "em");
    memo->SuspendThread(true);
    host.ManualQueue().Drain();
}

} // namespace
