// Spelling in the editor: how a run of text splits into the words the checker is asked
// about, the word at a column, and the spelling pass of the background thread over the rows
// in view, run directly on a thread object of the test's, with a recording checker or the
// real library and the system's en_US dictionary.
#include "editor/BackgroundThread.h"
#include "editor/QXMemo.h"

#include "platform/FileIO.h"
#include "platform/HeadlessControlHost.h"
#include "settings/SettingsKeys.h"
#include "syntax/NHunspell.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/QXMemoStrings.h"

#include "CSyntax.h"
#include "MemoRows.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <mutex>
#include <string>
#include <vector>

namespace {

using zelvo::HeadlessControlHost;

// Spelling is tested by running the memo's background jobs on the test's own thread, one after
// another, so results are known once the call returns. SpellMemo opens up the protected jobs and
// delivers the calls they queue for the main thread. SpellingTest supplies the checker callback,
// which records the words asked about and judges them, and reads back the marks stored for a row.
// Rows must be set and the visible range published before a pass, since the pass works on the rows
// in view.
class SpellMemo : public TQXMemo {
public:
    explicit SpellMemo(HeadlessControlHost& host) : TQXMemo(host), host_(host) {}
    // Timers and threads are stopped here, before the base destructor starts, while the object is
    // still whole.
    ~SpellMemo() override { StopTimersAndThreads(true); }

    // Jobs as the thread runs them, on a thread object of the test's, then the calls they
    // handed over.
    void Run(const std::function<void(TBackgroundThread&)>& jobs)
    {
        // The memo's own thread has to be stopped first, or it could run the same jobs at the same
        // time as the test.
        StopBackgroundThread(true);
        TBackgroundThread thread(this, nullptr, host_.ManualQueue());
        // The halt flag is lowered only while the jobs and their queued calls run, and is raised
        // again at the end.
        FHaltBkThread = false;
        jobs(thread);
        // What the jobs hand over to the main thread waits in the manual queue; without draining
        // it the test would look at rows the results had not reached.
        host_.ManualQueue().Drain();
        FHaltBkThread = true;
    }
    void Pass()
    {
        Run([this](TBackgroundThread& t) { CheckSpelling(t); });
    }
    void Rescan()
    {
        // Dropping the line styles from row 0 makes the whole document due for the rescan.
        ClearLineStylesFrom(0);
        Run([this](TBackgroundThread& t) { RescanSyntax(t, false); });
    }
    void FoldScanThenSpellingThenHandOver()
    {
        ClearLineStylesFrom(0);
        Run([this](TBackgroundThread& t) {
            RescanSyntax(t, false);
            ScanFolds(t, false);
            CheckSpelling(t);
        });
        // The fold data is handed over only after the spelling pass, so that any harm the pass did
        // to the scanned folds would show in the published ones.
        UpdateFoldData(true);
    }

private:
    HeadlessControlHost& host_;
};

class SpellingTest : public ::testing::Test {
protected:
    SpellingTest()
    {
        TQXCustomMemo::SetDataFolder(u"");
        memo = std::make_unique<SpellMemo>(host);
        memo->FontChanged();
        memo->Events().OnAllowSpellCheck = [this](TObject*, bool& bAllow) { bAllow = allow; };
        memo->Events().OnSpellCheck = [this](TObject*, const std::u16string& w, TElWideStringList* list,
                                             bool& miss) {
            const std::lock_guard<std::mutex> guard(lock);
            // A check asks for a verdict only; no list for suggestions is passed along.
            EXPECT_EQ(list, nullptr);
            words.push_back(w);
            // CheckWord returns true for a misspelled word, so its result is the miss flag as it
            // stands. Without a checker a word counts as misspelled when it contains an x, which
            // keeps most tests independent of a dictionary.
            miss = checker ? checker->CheckWord(w, nullptr) : w.find(u'x') != std::u16string::npos;
        };
    }
    ~SpellingTest() override { memo.reset(); }

    void SetText(const std::vector<std::u16string>& rows)
    {
        zelvo::test::PutRows(*memo, rows);
        // The pass takes its rows from the published range, so this must follow each change of the
        // text or the scroll position that moves the view.
        memo->PublishVisibleRowsForThread();
    }
    // Returns the words the checker was asked about, in order, whether or not they were
    // misspelled; the marks are thrown away.
    std::vector<std::u16string> Split(std::u16string_view run)
    {
        words.clear();
        TSpellList list;
        memo->SpellCheck(run, 1, list);
        return words;
    }
    std::vector<TSpellRec> Marks(int row)
    {
        TSpellList list;
        memo->Lines()->GetSpellList(row, list);
        return {list.begin(), list.end()};
    }

    std::mutex lock;
    std::vector<std::u16string> words;
    bool allow = true;
    // Not owned. Null selects the rule that a word with an x is wrong.
    TNHunspell* checker = nullptr;
    HeadlessControlHost host;
    // Declared after the host, which it refers to, so that it is also destroyed before it.
    std::unique_ptr<SpellMemo> memo;
};

TEST_F(SpellingTest, TheWordsOfARun)
{
    struct Case {
        const char* what;
        std::u16string run;
        bool html;
        std::u16string delimiters;
        std::vector<std::u16string> words;
    };
    // An apostrophe inside a word is kept, but a word that begins or ends with one is dropped as a
    // whole, not trimmed: "'tis" and "rock'n'roll'" ask nothing. Control characters at the edges
    // are only trimmed, so "word" is still asked.
    const Case cases[] = {
        {"a contraction is one word", u"don't stop", false, u"", {u"don't", u"stop"}},
        {"a word begun or ended by an apostrophe is not checked", u"'tis rock'n'roll'", false, u"", {}},
        {"digits delimit", u"a1b", false, u"", {u"a", u"b"}},
        {"the en dash among the user's delimiters",
         u"foo\u2013bar",
         false,
         std::u16string(zelvo::kDefaultEditDelimiters),
         {u"foo", u"bar"}},
        {"the en dash without them", u"foo\u2013bar", false, u"", {u"foo\u2013bar"}},
        {"entity names in HTML", u"&nbsp;x &amp;y", true, u"", {u"x", u"y"}},
        {"entity names outside HTML", u"&nbsp;x &amp;y", false, u"", {u"nbsp", u"x", u"amp", u"y"}},
        {"typographic quotes delimit", u"\u201Cquoted\u201D", false, u"", {u"quoted"}},
        {"control characters are trimmed", u"\x01word\x02", false, u"", {u"word"}},
        {"blank", u" \t ", false, u"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        memo->Options().FHtml = c.html;
        memo->SetUserDelimiters(c.delimiters);
        EXPECT_EQ(Split(c.run), c.words);
    }
}

TEST_F(SpellingTest, MarksTakeTheRunsColumnAndNothingWhenSpellingIsNotAllowed)
{
    TSpellList list;
    // The run starts at column 5, so "xy", three characters in, is marked at 8 and "box" at 11. A
    // mark holds the length first, then the column, which counts from 1.
    memo->SpellCheck(u"ab xy box", 5, list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], (TSpellRec{2, 8, -1, -1}));
    EXPECT_EQ(list[1], (TSpellRec{3, 11, -1, -1}));
    // The list still holds two marks, so finding it empty below proves that the call clears it
    // even when checking is refused.
    allow = false;
    words.clear();
    memo->SpellCheck(u"xx", 1, list);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(words.empty());
}

TEST_F(SpellingTest, TheWordAtAColumn)
{
    SetText({u"\u201Cquoted\u201D and  a1b", u"&amp; x"});
    struct Case {
        int cx, cy;
        bool html;
        std::u16string word;
    };
    // Columns count from 0 here, unlike those of the marks. Row 0 has the quoted word at 0 to 7,
    // "and" at 9 to 11 and "a1b" at 14 to 16. The quotes are returned with the word, although the
    // split for the checker leaves them out.
    const Case cases[] = {
        {3, 0, false, u"\u201Cquoted\u201D"}, // keeps its quotes
        {0, 0, false, u"\u201Cquoted\u201D"},
        {9, 0, false, u"and"},
        {12, 0, false, u""}, // a blank
        {14, 0, false, u"a"},
        {15, 0, false, u""}, // a digit
        {16, 0, false, u"b"},
        {17, 0, false, u""}, // the row's end
        {40, 0, false, u""},
        {2, 1, true, u""}, // an entity's name
        {2, 1, false, u"amp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cx << "," << c.cy);
        memo->Options().FHtml = c.html;
        EXPECT_EQ(memo->SpellWordAt(c.cx, c.cy, false), c.word);
    }
    EXPECT_FALSE(memo->SelectionExists());
    // With true as the last argument the word found is also selected.
    EXPECT_EQ(memo->SpellWordAt(10, 0, true), u"and");
    EXPECT_EQ(memo->Selection(), u"and");
}

TEST_F(SpellingTest, ASuggestionReplacesTheWordInOneUndoStep)
{
    SetText({u"a speling here"});
    memo->SetCurY(0);
    // Column 4 lies inside "speling", which spans 2 to 8; the replacement takes the whole word,
    // not just the part after the caret.
    memo->SetCurX(4);
    memo->SpellReplaceWordAtCursor(u"spelling");
    EXPECT_EQ(memo->Lines()->Get(0), u"a spelling here");
    memo->Undo();
    EXPECT_EQ(memo->Lines()->Get(0), u"a speling here");
}

TEST_F(SpellingTest, EnUsMarksTheMisspelledWords)
{
    TNHunspell enUs;
    enUs.LoadDictionary(u"/usr/share/hunspell/en_US");
    checker = &enUs;
    SetText({u"Thsi is speling"});
    memo->Pass();
    EXPECT_EQ(Marks(0), (std::vector<TSpellRec>{{4, 1, -1, -1}, {7, 9, -1, -1}}));
}

// The spelling pass leaves the fold scan's twins alone: a fold scan handed over after it
// keeps every fold.
TEST_F(SpellingTest, FoldScanSpellingPassHandOverKeepsEveryFold)
{
    TQXCustomMemoStyles set;
    zelvo::test::SetCBracketRules(set);
    auto node = std::make_unique<TNodes>();
    node->wId = node->wStart = u"{";
    node->wEnd = u"}";
    node->list_Item = ceFunction;
    node->level = nltNestedRegion;
    set.FNodes.push_back(std::move(node));
    memo->Options().FStyles = &set;
    // The editor and the thread's scan read separate pointers, so both need the rules.
    memo->Options().FStylesThread = &set;
    memo->Options().FAllowNodes = true;
    memo->Options().FRegionNodes = true;
    SetText({u"f() {", u"  /* a comxment */", u"  g() {", u"    \"strxng\";", u"  }", u"}", u"/* zz */"});
    memo->FoldScanThenSpellingThenHandOver();
    const TQXMemoStrings& lines = *memo->Lines();
    // The braces open on rows 0 and 2 and close on rows 4 and 5; all four attributes must survive
    // the pass.
    for (int r : {0, 2})
        EXPECT_TRUE(lines.ReadLineAttribute(r).NodeHead()) << r;
    for (int r : {4, 5})
        EXPECT_TRUE(lines.ReadLineAttribute(r).NodeEnd()) << r;
    // Comments and strings are prose in code; the code itself is not.
    EXPECT_EQ(Marks(1), (std::vector<TSpellRec>{{8, 8, -1, -1}}));
    // The marked columns are those of the word, not of its quotes: four blanks and the quote put
    // "strxng" at column 6.
    EXPECT_EQ(Marks(3), (std::vector<TSpellRec>{{6, 6, -1, -1}}));
    EXPECT_TRUE(Marks(0).empty());
    // The rule set is local to the test while the memo lives until teardown, so both pointers are
    // cleared before the set is destroyed.
    memo->Options().FStyles = nullptr;
    memo->Options().FStylesThread = nullptr;
}

TEST_F(SpellingTest, OnlyRowsInViewAreCheckedAndRowsScrolledIntoViewWithinTwoPasses)
{
    host.SetBoundsRect({0, 0, 400, 300});
    std::vector<std::u16string> rows;
    // The remainder by 23 yields the letters a to w and so leaves out x: "xx" stays the only
    // misspelled word on a row.
    for (int i = 0; i < 10000; ++i)
        rows.push_back(u"row xx " + std::u16string(1, static_cast<char16_t>(u'a' + i % 23)));
    SetText(rows);
    memo->Pass();
    const int last = memo->LastVisibleLine();
    // These bounds make sure that only a small part of the 10000 rows is in view; otherwise the
    // checks below would prove little.
    ASSERT_GT(last, 3);
    ASSERT_LT(last, 100);
    // A row holds three words, "row", "xx" and the letter, and rows 0 to last are in view.
    EXPECT_EQ(static_cast<int>(words.size()), 3 * (last + 1));
    for (int r = 0; r <= last; ++r)
        EXPECT_EQ(Marks(r), (std::vector<TSpellRec>{{2, 5, -1, -1}})) << r;
    EXPECT_TRUE(Marks(last + 1).empty());
    // Rows never shown have no attribute of their own.
    EXPECT_EQ(&memo->Lines()->ReadLineAttribute(5000), &memo->Lines()->ReadLineAttribute(6000));
    // A second pass checks nothing again.
    words.clear();
    memo->Pass();
    EXPECT_TRUE(words.empty());

    memo->SetTopLine(7000);
    // Scrolling alone does not tell the pass about the new rows; the range has to be published
    // again.
    memo->PublishVisibleRowsForThread();
    memo->Pass();
    for (int r = 7000; r <= memo->LastVisibleLine(); ++r)
        EXPECT_EQ(Marks(r), (std::vector<TSpellRec>{{2, 5, -1, -1}})) << r;
    EXPECT_TRUE(Marks(6999).empty());
}

// A changed dictionary or an added word makes the marks in view due again; a row edited is
// checked again, one not edited is not.
TEST_F(SpellingTest, ARefreshOrAnEditChecksTheRowsInViewAgain)
{
    SetText({u"one xx", u"two"});
    memo->Pass();
    EXPECT_EQ(words, (std::vector<std::u16string>{u"one", u"xx", u"two"}));
    words.clear();
    // Caret and both ends of the selection sit at the end of "two", so the x is appended and only
    // row 1 becomes due.
    memo->PlaceCaretAndSelection(3, 1, 3, 1, 3, 1);
    memo->InsertChar(u'x');
    memo->Pass();
    EXPECT_EQ(words, (std::vector<std::u16string>{u"twox"}));
    words.clear();
    memo->UpdateSpellCheck();
    memo->Pass();
    EXPECT_EQ(words, (std::vector<std::u16string>{u"one", u"xx", u"twox"}));
    words.clear();
    memo->SetSpellLanguage(u"de_DE");
    memo->Pass();
    EXPECT_EQ(words.size(), 3u);
    words.clear();
    // Setting the language already in use must not make the rows due again.
    memo->SetSpellLanguage(u"de_DE");
    memo->Pass();
    EXPECT_TRUE(words.empty());
}

// Whole-document rescans keep states and folds; they never ask the checker.
TEST_F(SpellingTest, TheRescanDoesNotCheckSpelling)
{
    TQXCustomMemoStyles set;
    zelvo::test::SetCLexicalRules(set);
    memo->Options().FStyles = &set;
    memo->Options().FStylesThread = &set;
    SetText({u"// a commxnt", u"\"strxng\""});
    memo->Rescan();
    EXPECT_TRUE(words.empty());
    // The states kept by the rescan tell the pass what is prose, so it asks about the words in the
    // comment and in the string, without the comment signs or quotes.
    memo->Pass();
    EXPECT_EQ(words, (std::vector<std::u16string>{u"a", u"commxnt", u"strxng"}));
    memo->Options().FStyles = nullptr;
    memo->Options().FStylesThread = nullptr;
}

// The words the split takes from English prose, one per line, through the spelling command
// with the same dictionary: it names exactly the words the marks cover.
TEST_F(SpellingTest, TheMarksCoverTheWordsTheSpellingCommandRejects)
{
    if (std::system("command -v hunspell >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "the hunspell command is not installed (Debian package hunspell)";
    TNHunspell enUs;
    enUs.LoadDictionary(u"/usr/share/hunspell/en_US");
    checker = &enUs;
    std::ifstream in(ZELVO_TEST_DATA "/spelling/prose.txt", std::ios::binary);
    std::vector<std::u16string> rows;
    for (std::string line; std::getline(in, line);)
        rows.push_back(zelvo::FileNameFromNative(line));
    ASSERT_EQ(rows.size(), 200u);
    // The height allows 40 pixels for each of the 200 rows, so that a single pass covers the whole
    // text.
    host.SetBoundsRect({0, 0, 2000, 20 * 400});
    SetText(rows);
    ASSERT_GE(memo->LastVisibleLine(), 199);
    memo->Pass();
    // Sets are compared, so a word misspelled several times counts once on both sides.
    std::set<std::u16string> marked;
    for (int r = 0; r < 200; ++r)
        for (const TSpellRec& m : Marks(r))
            marked.insert(rows[static_cast<std::size_t>(r)].substr(static_cast<std::size_t>(m.nx - 1),
                                                                   static_cast<std::size_t>(m.nl)));
    zelvo::test::TempDir dir;
    {
        // The inner scope closes the stream, and so writes out its buffer, before the command
        // reads the file.
        std::ofstream out(dir.File("words.txt"), std::ios::binary);
        for (const std::u16string& w : words)
            out << zelvo::FileNameToNative(w) << '\n';
    }
    // With -l the command prints only the words it rejects, one per line.
    const std::string command = "hunspell -i utf-8 -l -d en_US < '" + dir.File("words.txt") + "'";
    std::set<std::u16string> rejected;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, p)) {
            std::string w(buffer);
            while (!w.empty() && (w.back() == '\n' || w.back() == '\r'))
                w.pop_back();
            rejected.insert(zelvo::FileNameFromNative(w));
        }
        ::pclose(p);
    }
    // The two lower limits keep the comparison from passing on empty sets, as when nothing was
    // checked and the command printed nothing.
    EXPECT_GT(words.size(), 2000u);
    EXPECT_GE(marked.size(), 10u);
    EXPECT_EQ(marked, rejected);
}

} // namespace
