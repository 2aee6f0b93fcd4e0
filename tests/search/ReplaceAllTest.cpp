// Replace all: the new text, its change list, line slots, marks and result items made on a
// copy of the document; and the worker putting them into a real editor as one undo step,
// with the document busy meanwhile, edits made meanwhile kept, and failures leaving the
// document as it was.
#include "search/ReplaceAll.h"

#include "search/SearchState.h"
#include "textbuf/QXMemoUndo.h"
#include "textbuf/QXMemoUndoLineCommands.h"
#include "textbuf/QXMemoUndoLines.h"
#include "textbuf/QXMemoUndoReplace.h"

#include "RecordingSearchHost.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using zelvo::LineMarks;
using zelvo::ReplaceAllPlan;

std::string Narrow(const std::u16string& s)
{
    std::string out;
    for (const char16_t c : s)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

struct Toggles {
    bool matchCase = false, preserve = false, word = false, regex = false, tags = false;
};

TAdvSearchOptions Options(std::u16string find, std::u16string replace, Toggles t = {})
{
    TAdvSearchOptions o;
    o.bCurrent = true;
    o.bReplace = true;
    o.bListItemsReplaced = true;
    o.sFind = std::move(find);
    o.sReplace = std::move(replace);
    o.bCase = t.matchCase;
    o.bReplacePreserveCase = t.preserve;
    o.bMatchWord = t.word;
    o.bRegular = t.regex;
    o.bSkipTags = t.tags;
    return o;
}

TEST(ReplaceSubjectTest, PlainTextAndExpressions)
{
    const struct {
        const char* name;
        std::u16string subject, find, replace;
        Toggles toggles;
        std::size_t start;
        std::u16string expected;
        int count;
    } cases[] = {
        {"without match case every a and A", u"a A ab", u"a", u"b", {}, 0, u"b b bb", 3},
        {"with match case only a", u"a A ab", u"a", u"b", {.matchCase = true}, 0, u"b A bb", 2},
        {"preserve case", u"a A", u"a", u"b", {.preserve = true}, 0, u"b B", 2},
        {"preserve case of words",
         u"hello Hello HELLO",
         u"hello",
         u"world",
         {.preserve = true},
         0,
         u"world World WORLD",
         3},
        {"whole words: a hyphen joins", u"a a-b ab", u"a", u"x", {.word = true}, 0, u"x a-b ab", 1},
        {"a tag name stays", u"<div>div</div>", u"div", u"p", {.tags = true}, 0, u"<div>p</p>", 2},
        {"groups filled in", u"a=b x=1", u"(\\w+)=(\\w+)", u"$2=$1", {.regex = true}, 0, u"b=a 1=x", 2},
        {"an expression without case", u"A a", u"a", u"b", {.regex = true}, 0, u"b b", 2},
        {"escapes of the replacement", u"a b", u" ", u"\\t", {.regex = true}, 0, u"a\tb", 1},
        {"a line break of the find box", u"one\ntwo", u"e\r\n", u"E ", {}, 0, u"onE two", 1},
        {"from an offset", u"aaaa", u"a", u"b", {}, 2, u"aabb", 2},
        {"nothing to find", u"abc", u"", u"x", {}, 0, u"", 0},
        {"no hit", u"abc", u"z", u"x", {}, 0, u"abc", 0},
    };
    for (const auto& c : cases) {
        const ReplaceAllPlan plan =
            zelvo::ReplaceSubject(c.subject, Options(c.find, c.replace, c.toggles), c.start, {}, u"f");
        EXPECT_EQ(Narrow(plan.Text), Narrow(c.expected)) << c.name;
        EXPECT_EQ(plan.Count, c.count) << c.name;
        EXPECT_EQ(static_cast<int>(plan.Items.size()), c.count) << c.name;
    }
    EXPECT_THROW(zelvo::ReplaceSubject(u"abc", Options(u"(", u"x", {.regex = true}), 0, {}, u""),
                 zelvo::RegExError);
}

// The new text grows as it is written: a long replacement in a long text takes room for what
// is written, not for every character of the text replaced by it.
TEST(ReplaceSubjectTest, TheOutputGrowsOnDemand)
{
    const std::u16string subject = std::u16string(100'000, u'x') + u"a";
    const std::u16string replacement(1000, u'b');
    for (const bool regex : {false, true}) {
        const ReplaceAllPlan plan =
            zelvo::ReplaceSubject(subject, Options(u"a", replacement, {.regex = regex}), 0, {}, u"");
        EXPECT_EQ(plan.Text.size(), subject.size() - 1 + replacement.size());
        EXPECT_LT(plan.Text.capacity(), 3 * plan.Text.size()) << regex;
    }
}

// An expression whose hits both join lines ("\n\n" by one break) and split them ("y" by one).
TEST(ReplaceSubjectTest, LineSlotsBothWaysAndMarksFollowTheirLines)
{
    const std::vector<LineMarks> before{{1, true}, {2, false}, {0, false}, {5, true}};
    const ReplaceAllPlan plan =
        zelvo::ReplaceSubject(u"x\n\ny\nz", Options(u"\\n\\n|y", u"\\n", {.regex = true}), 0, before, u"");
    EXPECT_EQ(Narrow(plan.Text), "x\n\n\nz");
    EXPECT_EQ(plan.Removed, std::vector<int>{2});
    EXPECT_EQ(plan.Inserted, std::vector<int>{2});
    // Written lines count one change more (the new one starts at one); "z" keeps its marks.
    const std::vector<LineMarks> after{{2, false}, {3, false}, {1, false}, {5, true}};
    EXPECT_EQ(plan.Marks, after);
    EXPECT_EQ(zelvo::WriteLineSlots(plan.Removed, plan.Inserted), u"-2|+2|");
}

TEST(ReplaceSubjectTest, ItemsShowTheLineAsItReadsAfterwards)
{
    const std::u16string long_line = std::u16string(200, u'x') + u"ab" + std::u16string(100, u'y');
    const struct {
        const char* name;
        std::u16string subject, find, replace;
        std::vector<std::pair<int, int>> at; // line, column after the replacement
        std::vector<std::u16string> texts;
        int textOffset;
    } cases[] = {
        {"two on a line: both show the line as the replace leaves it",
         u"ab ab\nzz ab",
         u"ab",
         u"xyz",
         {{0, 0}, {0, 4}, {1, 3}},
         {u"xyz xyz", u"xyz xyz", u"zz xyz"},
         0},
        {"a shorter replacement before another on its line",
         u"a--b--c",
         u"--",
         u"",
         {{0, 1}, {0, 2}},
         {u"abc", u"abc"},
         0},
        {"a replacement that breaks the line shows its first part",
         u"a-b",
         u"-",
         u"+\n+",
         {{0, 1}},
         {u"a+"},
         0},
        {"long lines clipped around the replacement",
         long_line,
         u"ab",
         u"AB",
         {{0, 200}},
         {u"..." + std::u16string(80, u'x') + u"AB" + std::u16string(100, u'y')},
         117},
    };
    for (const auto& c : cases) {
        const ReplaceAllPlan plan =
            zelvo::ReplaceSubject(c.subject, Options(c.find, c.replace), 0, {}, u"doc");
        ASSERT_EQ(plan.Items.size(), c.at.size()) << c.name;
        for (std::size_t i = 0; i < c.at.size(); ++i) {
            const TSearchItem& item = plan.Items[i];
            EXPECT_EQ(std::make_pair(item.line, item.posx), c.at[i]) << c.name << " " << i;
            EXPECT_EQ(Narrow(item.sText), Narrow(c.texts[i])) << c.name << " " << i;
            EXPECT_TRUE(item.bReplace);
            EXPECT_EQ(item.len, static_cast<int>(c.replace.size()));
            EXPECT_EQ(item.slen, static_cast<int>(c.find.size()));
            EXPECT_EQ(item.sFile, u"doc");
        }
        EXPECT_EQ(plan.Items.back().textoffset, c.textOffset) << c.name;
    }
}

// In a binary document a replacement is listed with its hex row in the new text, cut to the
// row's length; the match starts at posx - textoffset in the shown text.
TEST(ReplaceSubjectTest, ABinaryDocumentsItemsShowTheHexRow)
{
    const std::u16string subject = u"0123456789abcdef0123456789ABCDEF0";
    const struct {
        const char* name;
        std::u16string find, replace;
        std::vector<std::u16string> texts;
        std::vector<int> shownAt;
    } cases[] = {
        {"same length", u"89", u"--", {u"01234567--abcdef", u"01234567--ABCDEF"}, {8, 8}},
        {"longer: the second row starts earlier in the new text",
         u"89",
         u"<89>",
         {u"01234567<89>abcd", u"ef01234567<89>AB"},
         {8, 10}},
        {"shorter", u"9a", u"", {u"012345678bcdef01"}, {9}},
        {"a replacement longer than the row is cut",
         u"F0",
         u"0123456789abcdefXYZ",
         {u"0123456789ABCDE0"},
         {15}},
    };
    for (const auto& c : cases) {
        const ReplaceAllPlan plan = zelvo::ReplaceSubject(
            subject, Options(c.find, c.replace, {.matchCase = true}), 0, {}, u"b.bin", {}, {}, 16);
        ASSERT_EQ(plan.Items.size(), c.texts.size()) << c.name;
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            const TSearchItem& item = plan.Items[i];
            EXPECT_EQ(Narrow(item.sText), Narrow(c.texts[i])) << c.name << " " << i;
            EXPECT_EQ(item.posx - item.textoffset, c.shownAt[i]) << c.name << " " << i;
            EXPECT_EQ(item.line, 0);
        }
    }
    // Two replacements in one hex row: both show the row as it is afterwards.
    const ReplaceAllPlan row =
        zelvo::ReplaceSubject(u"x-y-z-0123456789ABCDEF", Options(u"-", u"+"), 0, {}, u"b.bin", {}, {}, 16);
    ASSERT_EQ(row.Items.size(), 3u);
    for (const TSearchItem& item : row.Items)
        EXPECT_EQ(Narrow(item.sText), "x+y+z+0123456789");
    // Without a row length the same replacement shows its whole line.
    const ReplaceAllPlan text = zelvo::ReplaceSubject(subject, Options(u"89", u"--"), 0, {}, u"a.txt");
    EXPECT_EQ(Narrow(text.Items[0].sText), Narrow(u"01234567--abcdef01234567--ABCDEF0"));
}

// The line-by-line plan, read in batches of a few lines, makes what the plan of the whole
// text makes: the same lines, the same change list (offsets in the whole text) and the same
// items, from the start or from a line and column.
TEST(ReplaceLinesTest, MakesWhatTheWholeTextPlanMakes)
{
    const std::u16string text = u"ab ab\nxx\n\nAb aB ab\nzab-ab\nab";
    const struct {
        const char* name;
        std::u16string find, replace;
        Toggles toggles;
        int startLine;
        std::size_t startColumn;
    } cases[] = {
        {"growing", u"ab", u"xyz", {}, 0, 0},
        {"shrinking with case", u"ab", u"", {.matchCase = true}, 0, 0},
        {"case preserved", u"ab", u"cd", {.preserve = true}, 0, 0},
        {"whole words", u"ab", u"W", {.word = true}, 0, 0},
        {"from the middle of a line", u"ab", u"Q", {}, 3, 2},
        {"from past a line's end", u"ab", u"Q", {}, 1, 40},
        {"from the last line", u"ab", u"Q", {}, 5, 0},
        {"no hit", u"qq", u"Q", {}, 0, 0},
    };
    for (const auto& c : cases)
        for (const int linesPerBatch : {1, 2, 4, 100})
            for (const bool listed : {true, false}) {
                TAdvSearchOptions o = Options(c.find, c.replace, c.toggles);
                // Without a list of the replacements only the lines they write are made.
                o.bListItemsReplaced = listed;
                // The whole text's start: the line's offset and the column within the line.
                std::size_t start = 0;
                for (int line = 0; line < c.startLine; ++line)
                    start = text.find(u'\n', start) + 1;
                const std::size_t lineEnd = std::min(text.find(u'\n', start), text.size());
                start = std::min(start + c.startColumn, lineEnd);
                const ReplaceAllPlan whole = zelvo::ReplaceSubject(text, o, start, {}, u"f");

                std::vector<std::u16string> lines;
                for (std::size_t at = 0;;) {
                    const std::size_t end = text.find(u'\n', at);
                    lines.push_back(
                        text.substr(at, end == std::u16string::npos ? std::u16string::npos : end - at));
                    if (end == std::u16string::npos)
                        break;
                    at = end + 1;
                }
                int next = 0;
                const ReplaceAllPlan byLines = zelvo::ReplaceLines(
                    [&](std::u16string& batch, int& first) {
                        if (next >= static_cast<int>(lines.size()))
                            return false;
                        batch.clear();
                        first = next;
                        for (int k = 0; k < linesPerBatch && next < static_cast<int>(lines.size());
                             ++k, ++next)
                            batch += lines[static_cast<std::size_t>(next)] +
                                     (next + 1 < static_cast<int>(lines.size()) ? u"\n" : u"");
                        return true;
                    },
                    o, c.startLine, c.startColumn, u"f");
                const std::string where = std::string(c.name) + " in batches of " +
                                          std::to_string(linesPerBatch) + (listed ? ", listed" : "");
                EXPECT_TRUE(byLines.ByLines) << where;
                EXPECT_TRUE(byLines.Text.empty()) << where << ": no copy of the whole text";
                EXPECT_EQ(byLines.Count, whole.Count) << where;
                EXPECT_TRUE(byLines.Changes.empty())
                    << where << ": the record keeps the lines, not a change list";
                std::vector<std::u16string> after = lines;
                int previous = -1;
                ASSERT_EQ(byLines.Lines.size(), byLines.LineTexts.size()) << where;
                for (std::size_t k = 0; k < byLines.Lines.size(); ++k) {
                    const int line = byLines.Lines[k];
                    const std::u16string put(byLines.LineTexts[k]);
                    EXPECT_GT(line, previous) << where << ": lines ascending, each once";
                    previous = line;
                    ASSERT_LT(line, static_cast<int>(after.size())) << where;
                    EXPECT_NE(after[static_cast<std::size_t>(line)], put)
                        << where << ": only lines that change";
                    after[static_cast<std::size_t>(line)] = put;
                }
                std::u16string joined;
                for (std::size_t i = 0; i < after.size(); ++i)
                    joined += (i ? u"\n" : u"") + after[i];
                EXPECT_EQ(Narrow(joined), Narrow(whole.Text)) << where;
                ASSERT_EQ(byLines.Items.size(), listed ? whole.Items.size() : 0) << where;
                for (std::size_t i = 0; i < byLines.Items.size(); ++i) {
                    EXPECT_EQ(byLines.Items[i].line, whole.Items[i].line) << where << " " << i;
                    EXPECT_EQ(byLines.Items[i].posx, whole.Items[i].posx) << where << " " << i;
                    EXPECT_EQ(Narrow(byLines.Items[i].sText), Narrow(whole.Items[i].sText))
                        << where << " " << i;
                }
            }
}

// Which replaces go line by line: plain text that neither finds nor puts a line break, in a
// text document, without the tests that look past a line (tags) or need the lexer.
TEST(ReplaceLinesTest, WhichReplacesGoLineByLine)
{
    const struct {
        const char* name;
        TAdvSearchOptions options;
        bool binary, expected;
    } cases[] = {
        {"plain text", Options(u"a", u"b"), false, true},
        {"whole words and case", Options(u"a", u"b", {.matchCase = true, .preserve = true, .word = true}),
         false, true},
        {"in a binary document", Options(u"a", u"b"), true, false},
        {"an expression", Options(u"a", u"b", {.regex = true}), false, false},
        {"tags skipped", Options(u"a", u"b", {.tags = true}), false, false},
        {"a break found", Options(u"a\r\n", u"b"), false, false},
        {"a break put", Options(u"a", u"b\n"), false, false},
        {"a CR put", Options(u"a", u"b\r"), false, false},
        {"nothing to find", Options(u"", u"b"), false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zelvo::ReplacesByLines(c.options, c.binary), c.expected) << c.name;
    TAdvSearchOptions comments = Options(u"a", u"b");
    comments.bSkipComments = true;
    EXPECT_FALSE(zelvo::ReplacesByLines(comments, false));
}

// The worker on a real editor with a C lexer.
class ReplaceAllThreadsTest : public DocumentThreadsFixture {
protected:
    zelvo::LineCommandUndoHost& Lines()
    {
        return dynamic_cast<zelvo::LineCommandUndoHost&>(*memo->UndoView());
    }
    std::string Text() { return Narrow(memo->MemoTextLF()); }
    int Records() { return memo->GetInternalUndoList()->Count(); }

    void Run(TAdvSearchOptions o, const std::function<void(int)>& step = {})
    {
        host.items.clear();
        host.done = false;
        TAdvSearchThread worker(host, queue, std::move(o));
        if (step)
            worker.SetReplaceStep(step);
        RunToEnd(host, queue, worker);
        EXPECT_TRUE(host.done);
        EXPECT_FALSE(memo->ReadOnly()) << "the document is given back";
    }
};

TEST_F(ReplaceAllThreadsTest, JoiningLinesIsOneUndoStepWithTextLineCountAndMarks)
{
    Load(u"one\ntwo\nthree\nfour");
    memo->GetInternalUndoList()->Clear();
    const std::vector<LineMarks> start{{0, false}, {2, true}, {1, false}, {3, false}};
    Lines().SetDocumentLineMarks(start);
    memo->SetModified(false);
    Run(Options(u"o\r\nt", u"o+t"));
    ASSERT_EQ(host.result.ErrorMessage, u"");
    EXPECT_EQ(Text(), "one\ntwo+three\nfour");
    EXPECT_EQ(host.result.Replaced, 1);
    EXPECT_EQ(host.items.size(), 1u);
    EXPECT_EQ(Records(), 1);
    EXPECT_TRUE(memo->Modified());
    const std::vector<LineMarks> after{{0, false}, {3, false}, {3, false}};
    EXPECT_EQ(Lines().DocumentLineMarks(), after);
    for (int round = 0; round < 2; ++round) {
        memo->Undo();
        EXPECT_EQ(Text(), "one\ntwo\nthree\nfour");
        EXPECT_EQ(memo->Lines()->Count(), 4);
        EXPECT_EQ(Lines().DocumentLineMarks(), start);
        memo->Redo();
        EXPECT_EQ(Text(), "one\ntwo+three\nfour");
        EXPECT_EQ(Lines().DocumentLineMarks(), after);
    }
}

TEST_F(ReplaceAllThreadsTest, LinesJoinedAndSplitInOneReplaceComeBackWithTheirSlots)
{
    Load(u"x\n\ny\nz");
    memo->GetInternalUndoList()->Clear();
    const std::vector<LineMarks> start{{1, true}, {2, false}, {0, false}, {5, true}};
    Lines().SetDocumentLineMarks(start);
    memo->SetBookmark(3, 4);
    Run(Options(u"\\n\\n|y", u"\\n", {.regex = true}));
    ASSERT_EQ(host.result.ErrorMessage, u"");
    EXPECT_EQ(Text(), "x\n\n\nz");
    EXPECT_EQ(memo->GetBookmark(3), 4) << "the last line keeps its slot";
    const std::vector<LineMarks> after = Lines().DocumentLineMarks();
    EXPECT_EQ(after, (std::vector<LineMarks>{{2, false}, {3, false}, {1, false}, {5, true}}));
    for (int round = 0; round < 2; ++round) {
        memo->Undo();
        EXPECT_EQ(Text(), "x\n\ny\nz");
        EXPECT_EQ(Lines().DocumentLineMarks(), start);
        EXPECT_EQ(memo->GetBookmark(3), 4);
        memo->Redo();
        EXPECT_EQ(Text(), "x\n\n\nz");
        EXPECT_EQ(Lines().DocumentLineMarks(), after);
        EXPECT_EQ(memo->GetBookmark(3), 4);
    }
}

// A replace that joins thousands of lines, each line after a TAB to the one before: undo
// and redo put them back exactly, with their marks, with and without wrap (where a long line
// takes rows of its own). The lines put in borrow one text of their own (rows of a loaded
// file, a one-row line borrowing where it stands), which stays as long as a row reads it: a
// second replace all and its undo and redo leave the first one's lines as they were.
TEST_F(ReplaceAllThreadsTest, ThousandsOfLinesJoinedComeBackExactlyWithAndWithoutWrap)
{
    std::string file;
    for (int i = 0; i < 6000; ++i) {
        file += (i % 4 != 0 ? "\t" : "") + std::string("line ") + std::to_string(i);
        if (i % 7 == 0)
            file += " " + std::string(300, 'x');
        file += "\n";
    }
    auto joined = [](std::string s) {
        for (std::size_t at = s.find("\n\t"); at != std::string::npos; at = s.find("\n\t", at))
            s.replace(at, 2, " ");
        return s;
    };
    for (const bool wrap : {false, true}) {
        SCOPED_TRACE(wrap ? "word wrap" : "no wrap");
        std::istringstream in(file);
        memo->Lines()->LoadFromFile("", true, &in);
        memo->SetWordWrap(wrap);
        memo->GetInternalUndoList()->Clear();
        std::vector<LineMarks> start;
        for (int i = 0; i <= 6000; ++i)
            start.push_back({i % 3, i % 2 == 0});
        Lines().SetDocumentLineMarks(start);
        Run(Options(u"\\n\\t", u" ", {.regex = true}));
        ASSERT_EQ(host.result.ErrorMessage, u"");
        ASSERT_EQ(Text(), joined(file));
        const std::vector<LineMarks> after = Lines().DocumentLineMarks();
        memo->Undo();
        EXPECT_EQ(Text(), file);
        EXPECT_EQ(Lines().DocumentLineMarks(), start);
        if (!wrap) {
            EXPECT_TRUE(memo->Lines()->SharesChars(1)) << "a line put in borrows its chars";
        }
        memo->Redo();
        Run(Options(u"line (1)", u"L$1", {.regex = true}));
        ASSERT_EQ(host.result.ErrorMessage, u"");
        const std::string second = Text();
        for (int round = 0; round < 2; ++round) {
            memo->Undo();
            EXPECT_EQ(Text(), joined(file));
            memo->Undo();
            EXPECT_EQ(Text(), file);
            EXPECT_EQ(Lines().DocumentLineMarks(), start);
            memo->Redo();
            EXPECT_EQ(Text(), joined(file));
            EXPECT_EQ(Lines().DocumentLineMarks(), after);
            memo->Redo();
            EXPECT_EQ(Text(), second);
        }
        memo->SetWordWrap(false);
    }
}

// Lines joined, split, taken out, put in and changed where they stand by one replace, with
// and without wrap, in the middle of the text and at its start: undo and redo give the text
// and the change marks back exactly on either side, each time, and every bookmark (one on each
// line) stands where the step before it in the same direction left it.
TEST_F(ReplaceAllThreadsTest, LinesJoinedAndSplitComeBackWithTheirMarksAndBookmarks)
{
    struct Case {
        std::u16string text, find, replace;
    };
    const Case cases[] = {
        {u"a\n\tb\n\tc\nd\n\te\nf\ng\n\th", u"\\n\\t", u" "},
        {u"a b\nc\nd e f\ng\nh i", u" ", u"\\n"},
        {u"a;b\n\tc\nd\n\te;f\ng", u"\\n\\t|;", u"\\n-\\n"},
        {u"x\n\ny\nz\n\nw\nv", u"\\n\\n|y", u"\\n"},
        {u"\n\na\nb\n\nc", u"^\\n", u""},
        {u"a\nb\nc\nd", u"^", u"+\\n"},
        {u"a\n\tb\nc\n", u"\\n\\t|c\\n", u""},
        {u"a-b\nc\nd-e\n\tf\ng-h", u"-|\\n\\t", u"+"},
    };
    for (const bool wrap : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(Narrow(c.text) + (wrap ? " (wrap)" : ""));
            Load(c.text);
            memo->SetWordWrap(wrap);
            memo->GetInternalUndoList()->Clear();
            const std::string start = Text();
            const int count = memo->Lines()->Count();
            std::vector<LineMarks> startMarks;
            for (int i = 0; i < count; ++i)
                startMarks.push_back({i % 3 + 1, i % 2 == 0});
            Lines().SetDocumentLineMarks(startMarks);
            for (int b = 0; b < 10 && b < count; ++b)
                memo->SetBookmark(b, b);
            auto bookmarks = [&] {
                std::vector<int> at;
                for (int b = 0; b < 10; ++b)
                    at.push_back(memo->GetBookmark(b));
                return at;
            };
            Run(Options(c.find, c.replace, {.regex = true}));
            ASSERT_EQ(host.result.ErrorMessage, u"");
            const std::string after = Text();
            ASSERT_NE(after, start);
            const std::vector<LineMarks> afterMarks = Lines().DocumentLineMarks();
            const std::vector<int> replaced = bookmarks();
            std::vector<int> undone;
            for (int round = 0; round < 2; ++round) {
                memo->Undo();
                EXPECT_EQ(Text(), start);
                EXPECT_EQ(Lines().DocumentLineMarks(), startMarks);
                if (round == 0)
                    undone = bookmarks();
                EXPECT_EQ(bookmarks(), undone);
                memo->Redo();
                EXPECT_EQ(Text(), after);
                EXPECT_EQ(Lines().DocumentLineMarks(), afterMarks);
                EXPECT_EQ(bookmarks(), replaced);
            }
            memo->SetWordWrap(false);
        }
}

// A put that fails (a line past the end, a line twice, lines out of order) leaves every line
// with its old text, whether its chars lay in the loaded blocks, one byte a char, or in a row's
// own block, also when a line is too long to be held where it lies, and its marks; no undo step
// is left.
TEST_F(ReplaceAllThreadsTest, AFailedPutGivesTheLinesBackAsTheyWere)
{
    const std::u16string longLine = u"ab " + std::u16string(70000, u'z');
    enum Fault { PastTheEnd, Twice, OutOfOrder };
    for (const bool withLongLine : {false, true})
        for (const Fault fault : {PastTheEnd, Twice, OutOfOrder}) {
            const std::string what = std::string(fault == PastTheEnd ? "past the end"
                                                 : fault == Twice    ? "a line twice"
                                                                     : "out of order") +
                                     (withLongLine ? ", a long line" : "");
            std::istringstream file("ab one\nab two\nab three\nab four");
            memo->Lines()->LoadFromFile("", true, &file);
            memo->Lines()->SetLineString(1, withLongLine ? longLine : u"ab own");
            ASSERT_TRUE(memo->Lines()->SharesChars(0)) << "a loaded line's chars lie in the blocks";
            ASSERT_FALSE(memo->Lines()->SharesChars(1)) << "a line written since owns its chars";
            memo->GetInternalUndoList()->Clear();
            const std::vector<LineMarks> start{{1, true}, {0, false}, {2, false}, {0, false}};
            Lines().SetDocumentLineMarks(start);
            const std::string before = Text();
            const TAdvSearchOptions o = Options(u"ab", u"X");
            const zelvo::ReplaceAllSource source = zelvo::CopyReplaceAllSource(*memo, false, &o);
            ASSERT_TRUE(source.ByLines);
            ReplaceAllPlan plan = zelvo::ReplaceAllNow(*memo, source, o, u"");
            ASSERT_EQ(plan.Count, 4) << what;
            if (fault != PastTheEnd) {
                if (fault == Twice)
                    plan.Lines[2] = plan.Lines[1];
                else
                    std::swap(plan.Lines[1], plan.Lines[2]);
                EXPECT_THROW(zelvo::ApplyReplaceAll(*memo, source, plan), std::invalid_argument) << what;
            } else {
                plan.Lines.push_back(9);
                plan.LineTexts.push_back(u"X past the end");
                EXPECT_THROW(zelvo::ApplyReplaceAll(*memo, source, plan), std::out_of_range) << what;
            }
            EXPECT_EQ(Text(), before) << what;
            EXPECT_EQ(Lines().DocumentLineMarks(), start) << what;
            EXPECT_EQ(Records(), 0) << what;
        }
}

// A replace that keeps every line puts only the lines it rewrote, in place: lines wrapped
// into several rows read whole, marks and bookmarks stay with their lines, one undo step.
TEST_F(ReplaceAllThreadsTest, LinesRewrittenInPlaceUnderWordWrapAreOneUndoStep)
{
    const std::u16string longLine =
        u"ab " + std::u16string(300, u'x') + u" ab " + std::u16string(300, u'y') + u" ab";
    Load(u"one ab\n" + longLine + u"\nno hit\nab");
    memo->SetWordWrap(true);
    ASSERT_GT(memo->Lines()->Count(), 4) << "the long line takes several rows";
    memo->GetInternalUndoList()->Clear();
    const std::vector<LineMarks> start{{1, true}, {0, false}, {2, false}, {0, false}};
    Lines().SetDocumentLineMarks(start);
    const int noHitRow = memo->Lines()->Count() - 2; // the third line's row, below the wrapped one
    memo->SetBookmark(noHitRow, 3);
    memo->SetModified(false);
    const std::string before = Text();
    auto replaced = [](std::u16string s) {
        for (std::size_t at = s.find(u"ab"); at != std::u16string::npos; at = s.find(u"ab", at + 3))
            s.replace(at, 2, u"abc");
        return Narrow(s);
    };
    const std::string expected = replaced(u"one ab\n" + longLine + u"\nno hit\nab");
    Run(Options(u"ab", u"abc"));
    ASSERT_EQ(host.result.ErrorMessage, u"");
    EXPECT_EQ(Text(), expected);
    EXPECT_EQ(host.result.Replaced, 5);
    EXPECT_EQ(host.items.size(), 5u);
    EXPECT_EQ(Records(), 1);
    EXPECT_TRUE(memo->Modified());
    const std::vector<LineMarks> after{{2, false}, {1, false}, {2, false}, {1, false}};
    EXPECT_EQ(Lines().DocumentLineMarks(), after);
    EXPECT_EQ(memo->GetBookmark(noHitRow), 3) << "the line kept its row";
    for (int round = 0; round < 2; ++round) {
        memo->Undo();
        EXPECT_EQ(Text(), before);
        EXPECT_EQ(Lines().DocumentLineMarks(), start);
        memo->Redo();
        EXPECT_EQ(Text(), expected);
        EXPECT_EQ(Lines().DocumentLineMarks(), after);
        EXPECT_EQ(memo->GetBookmark(noHitRow), 3);
    }
    memo->SetWordWrap(false);
}

// A replace by lines is undone and redone from the lines it rewrote, with no change list: the
// old lines where they were loaded (one byte a char) or copied when one is too long to hold,
// the new ones lent as one text once they are many, with and without wrap; each line gets back
// the marks it had on that side, and the lines the replace left alone keep theirs.
TEST_F(ReplaceAllThreadsTest, AReplaceByLinesIsUndoneAndRedoneFromItsOwnLines)
{
    for (const bool longLine : {false, true})
        for (const int count : {6, 3000})
            for (const bool wrap : {false, true}) {
                const std::string what = std::to_string(count) + " lines" +
                                         (longLine ? ", a long line" : "") + (wrap ? ", wrapped" : "");
                std::string file;
                for (int i = 0; i < count; ++i)
                    file += i % 3 == 0 ? "ab line " + std::to_string(i) + " caf\xe9 ab\n"
                                       : "no hit " + std::to_string(i) + " caf\xe9\n";
                if (longLine)
                    file += "ab " + std::string(70000, 'z') + " ab\n";
                file += "last";
                std::istringstream in(file);
                memo->Lines()->LoadFromFile("", true, &in);
                memo->SetWordWrap(wrap);
                memo->GetInternalUndoList()->Clear();
                std::vector<LineMarks> start(Lines().DocumentLineMarks().size());
                for (std::size_t i = 0; i < start.size(); ++i)
                    start[i] = {static_cast<int>(i % 4), i % 5 == 0};
                Lines().SetDocumentLineMarks(start);
                const std::u16string before = memo->MemoTextLF();
                Run(Options(u"ab", u"xyz"));
                ASSERT_EQ(host.result.ErrorMessage, u"") << what;
                ASSERT_EQ(Records(), 1) << what;
                const auto* record =
                    dynamic_cast<const TReplaceAllUndo*>(memo->GetInternalUndoList()->Get(0));
                ASSERT_NE(record, nullptr) << what;
                EXPECT_NE(record->FLinesInPlace, nullptr) << what;
                EXPECT_TRUE(record->FZipText.empty()) << what << ": no change list";
                std::u16string expected = before;
                for (std::size_t at = expected.find(u"ab"); at != std::u16string::npos;
                     at = expected.find(u"ab", at + 3))
                    expected.replace(at, 2, u"xyz");
                ASSERT_EQ(memo->MemoTextLF(), expected) << what;
                const std::vector<LineMarks> after = Lines().DocumentLineMarks();
                for (std::size_t i = 0; i < start.size(); ++i) {
                    if (i % 3 != 0 && !(longLine && i + 2 == start.size())) {
                        ASSERT_EQ(after[i], start[i]) << what << ": line " << i << " had no hit";
                    }
                }
                for (int round = 0; round < 2; ++round) {
                    memo->Undo();
                    EXPECT_EQ(memo->MemoTextLF(), before) << what;
                    EXPECT_EQ(Lines().DocumentLineMarks(), start) << what;
                    memo->Redo();
                    EXPECT_EQ(memo->MemoTextLF(), expected) << what;
                    EXPECT_EQ(Lines().DocumentLineMarks(), after) << what;
                }
                // An edit on top, undone with the replace under it.
                memo->SetTextCursor(0, 1, false);
                memo->InsertChar(u'x');
                memo->Undo();
                memo->Undo();
                EXPECT_EQ(memo->MemoTextLF(), before) << what;
                memo->SetWordWrap(false);
            }
}

// A whole document of many rows is read and replaced in runs side by side: the plan is the
// one a single pass over the same lines makes, wrapped lines cut nowhere but at their first
// row, and the replace undoes to the text it was made on (shown without wrap: under wrap the
// check would walk the rows for each line).
TEST_F(ReplaceAllThreadsTest, ManyLinesReplacedInRunsMakeThePlanOfOnePass)
{
    for (const bool wrap : {false, true}) {
        const std::string what = wrap ? "wrapped" : "not wrapped";
        std::string file;
        for (int i = 0; i < 300000; ++i) {
            if (i % 7 == 0)
                file += "ab " + std::string(static_cast<std::size_t>(i % 300), 'w') + " ab\n";
            else
                file += i % 3 == 0 ? "x ab " + std::to_string(i) + "\n" : "none " + std::to_string(i) + "\n";
        }
        file += "ab";
        std::istringstream in(file);
        memo->Lines()->LoadFromFile("", true, &in);
        memo->SetWordWrap(wrap);
        memo->GetInternalUndoList()->Clear();
        TAdvSearchOptions o = Options(u"ab", u"xyz");
        o.bListItemsReplaced = false;
        o.bCase = true;
        const zelvo::ReplaceAllSource source = zelvo::CopyReplaceAllSource(*memo, false, &o);
        ASSERT_TRUE(source.ByLines) << what;
        zelvo::ReplaceAllLineReader reader;
        const ReplaceAllPlan one = zelvo::ReplaceLines(
            [&](std::u16string& text, int& first) { return reader.Read(*memo, text, first); }, o, 0, 0, u"");
        ReplaceAllPlan runs = zelvo::ReplaceAllNow(*memo, source, o, u"");
        ASSERT_EQ(runs.Count, one.Count) << what;
        ASSERT_EQ(runs.Lines, one.Lines) << what;
        ASSERT_EQ(runs.LineTexts.size(), one.LineTexts.size()) << what;
        for (std::size_t k = 0; k < one.LineTexts.size(); ++k)
            ASSERT_EQ(runs.LineTexts[k], one.LineTexts[k]) << what << ": line " << one.Lines[k];
        memo->SetWordWrap(false);
        if (wrap)
            continue;
        const std::u16string before = memo->MemoTextLF();
        ASSERT_TRUE(zelvo::ApplyReplaceAll(*memo, source, runs)) << what;
        std::u16string expected;
        std::size_t read = 0;
        for (std::size_t at = before.find(u"ab"); at != std::u16string::npos; at = before.find(u"ab", read)) {
            expected.append(before, read, at - read).append(u"xyz");
            read = at + 2;
        }
        expected.append(before, read);
        ASSERT_EQ(memo->MemoTextLF(), expected) << what;
        memo->Undo();
        EXPECT_EQ(memo->MemoTextLF(), before) << what;
    }
}

// With letter case matched, lines whose bytes cannot hold the text are passed over unread:
// the plan is the one made reading every line, for texts of one-byte chars, of a char only
// wide lines hold, and from the caret.
TEST_F(ReplaceAllThreadsTest, LinesThatCannotHoldTheTextMakeTheSamePlan)
{
    Load(u"caf\u00e9 ab\nno hit\nx\u00e9y\n\u20ac ab \u00e9\nab\u20ac\n\nlast \u00e9");
    memo->GetInternalUndoList()->Clear();
    for (const std::u16string find : {u"ab", u"\u00e9", u"\u20ac", u"b \u00e9", u"zz"})
        for (const int caretLine : {0, 2}) {
            const std::string what = Narrow(find) + " from line " + std::to_string(caretLine);
            memo->SetTextCursor(1, caretLine, true);
            TAdvSearchOptions o = Options(find, u"Q");
            o.bCase = true;
            o.bListItemsReplaced = false;
            const zelvo::ReplaceAllSource source = zelvo::CopyReplaceAllSource(*memo, caretLine > 0, &o);
            ASSERT_TRUE(source.ByLines) << what;
            zelvo::ReplaceAllLineReader reader;
            const ReplaceAllPlan every = zelvo::ReplaceLines(
                [&](std::u16string& text, int& first) { return reader.Read(*memo, text, first); }, o,
                source.StartLine, source.StartColumn, u"");
            const ReplaceAllPlan passing = zelvo::ReplaceAllNow(*memo, source, o, u"");
            EXPECT_EQ(passing.Count, every.Count) << what;
            EXPECT_EQ(passing.Lines, every.Lines) << what;
            ASSERT_EQ(passing.LineTexts.size(), every.LineTexts.size()) << what;
            for (std::size_t k = 0; k < every.LineTexts.size(); ++k)
                EXPECT_EQ(passing.LineTexts[k], every.LineTexts[k]) << what << ": line " << every.Lines[k];
        }
}

// A document whose rows changed between two batches (word wrap switched meanwhile, say) is
// refused: the lines read no longer are the rows the plan would put.
TEST_F(ReplaceAllThreadsTest, RowsChangedBetweenBatchesAreRefused)
{
    Load(u"ab " + std::u16string(400, u'x') + u"\nab");
    memo->GetInternalUndoList()->Clear();
    const zelvo::ReplaceAllSource source = zelvo::CopyReplaceAllSource(*memo, false, nullptr);
    EXPECT_FALSE(source.ByLines) << "without options the whole text is copied";
    const TAdvSearchOptions o = Options(u"ab", u"X");
    const zelvo::ReplaceAllSource lines = zelvo::CopyReplaceAllSource(*memo, false, &o);
    ASSERT_TRUE(lines.ByLines);
    EXPECT_TRUE(lines.Subject.empty());
    ReplaceAllPlan plan = zelvo::ReplaceAllNow(*memo, lines, o, u"");
    ASSERT_EQ(plan.Count, 2);
    memo->SetWordWrap(true);
    EXPECT_FALSE(zelvo::ApplyReplaceAll(*memo, lines, plan));
    memo->SetWordWrap(false);
    EXPECT_EQ(Records(), 0);
    EXPECT_EQ(memo->Lines()->Count(), 2);
    ReplaceAllPlan again = zelvo::ReplaceAllNow(*memo, lines, o, u"");
    EXPECT_TRUE(zelvo::ApplyReplaceAll(*memo, lines, again));
    EXPECT_EQ(Text(), "X " + std::string(400, 'x') + "\nX");
}

TEST_F(ReplaceAllThreadsTest, SkipCommentsHoldsForPlainTextOnly)
{
    const struct {
        bool regex;
        std::u16string find, replace;
        std::string expected, name;
    } cases[] = {
        {false, u"foo", u"bar", "bar = 1; // foo\n\"foo\" bar", "plain text in a comment stays"},
        {true, u"(\\w+) = (\\w+)", u"$2 = $1", "1 = foo; // foo\n\"foo\" foo",
         "an expression ignores skip comments"},
    };
    for (const auto& c : cases) {
        Load(u"foo = 1; // foo\n\"foo\" foo");
        TAdvSearchOptions o = Options(c.find, c.replace, {.regex = c.regex});
        o.bSkipComments = o.bSkipStrings = true;
        Run(o);
        EXPECT_EQ(Text(), c.expected) << c.name;
    }
}

TEST_F(ReplaceAllThreadsTest, FromTheCaret)
{
    Load(u"ab ab\nab |ab");
    TAdvSearchOptions o = Options(u"ab", u"X");
    o.bFromCursor = true;
    Run(o);
    EXPECT_EQ(Text(), "ab ab\nab X");
}

TEST_F(ReplaceAllThreadsTest, AReadOnlyOrSyncEditedDocumentIsRefusedWithNoResults)
{
    Load(u"a a");
    memo->SetReadOnly(true);
    host.items.clear();
    host.done = false;
    {
        TAdvSearchThread worker(host, queue, Options(u"a", u"b"));
        RunToEnd(host, queue, worker);
    }
    EXPECT_EQ(Text(), "a a");
    EXPECT_TRUE(host.items.empty());
    EXPECT_EQ(host.result.Replaced, 0);
    EXPECT_TRUE(memo->ReadOnly());

    // The window's replace all asks for nothing at all.
    struct Worker : zelvo::SearchWorker {
        int started = 0;
        void StartAdvSearchThread(const TAdvSearchOptions&) override { ++started; }
    } worker;
    int shown = 0;
    zelvo::SearchHost searchHost;
    searchHost.ActiveMemo = [this] { return memo.get(); };
    searchHost.Worker = &worker;
    searchHost.ShowResults = [&shown] { ++shown; };
    zelvo::WindowSearch search(std::move(searchHost));
    search.ReplaceAll(false, u"a", u"b");
    EXPECT_EQ(worker.started, 0);
    EXPECT_EQ(shown, 0);
    memo->SetReadOnly(false);
    // Nor while a sync-edit block is open.
    memo->SetSelection2(0, 0, 3, 0, false, false);
    memo->SetSyncEdit(true);
    ASSERT_TRUE(memo->CaretState().FSyncEdit);
    search.ReplaceAll(false, u"a", u"b");
    EXPECT_EQ(worker.started, 0);
    memo->SetSyncEdit(false);
    search.ReplaceAll(false, u"a", u"b");
    EXPECT_EQ(worker.started, 1);
    EXPECT_TRUE(search.FAdvSearchOpt.bReplace && search.FAdvSearchOpt.bCurrent);
}

TEST_F(ReplaceAllThreadsTest, AFailureHalfWayLeavesTheDocumentAsItWas)
{
    Load(u"a\nb\nc");
    memo->GetInternalUndoList()->Clear();
    const std::vector<LineMarks> start{{1, false}, {0, false}, {2, true}};
    Lines().SetDocumentLineMarks(start);
    memo->SetModified(false);
    // The first replacement adds a line, the second fails.
    Run(Options(u"a|b", u"$0\\n", {.regex = true}), [](int done) {
        if (done == 1)
            throw std::runtime_error("injected failure");
    });
    EXPECT_EQ(host.result.ErrorMessage, u"injected failure");
    EXPECT_EQ(Text(), "a\nb\nc");
    EXPECT_EQ(memo->Lines()->Count(), 3);
    EXPECT_EQ(Lines().DocumentLineMarks(), start);
    EXPECT_EQ(Records(), 0);
    EXPECT_FALSE(memo->Modified());
    EXPECT_TRUE(host.items.empty());
}

// What is typed while the new text is being made is refused (the document is busy); an edit
// that gets in all the same is kept, and the replace is given up.
TEST_F(ReplaceAllThreadsTest, EditsDuringThePassAreNeverLost)
{
    Load(u"a a|");
    std::mutex mutex;
    std::condition_variable changed;
    bool edited = false, waiting = false;
    host.items.clear();
    host.done = false;
    TAdvSearchThread worker(host, queue, Options(u"a", u"b"));
    worker.SetReplaceStep([&](int done) {
        if (done != 0)
            return;
        std::unique_lock lock(mutex);
        waiting = true;
        changed.notify_all();
        changed.wait(lock, [&] { return edited; });
    });
    {
        // The worker takes its copy, then waits inside its first replacement.
        std::unique_lock lock(mutex);
        while (!waiting) {
            lock.unlock();
            queue.DrainWaiting(10);
            lock.lock();
        }
    }
    EXPECT_TRUE(memo->ReadOnly());
    memo->SetSelection(u"X");
    EXPECT_EQ(Text(), "a a") << "typing into a busy document is refused";
    memo->SetReadOnly(false);
    memo->SetSelection(u"X");
    memo->SetReadOnly(true);
    {
        std::lock_guard lock(mutex);
        edited = true;
        changed.notify_all();
    }
    RunToEnd(host, queue, worker);
    ASSERT_TRUE(host.done);
    EXPECT_EQ(Text(), "a aX");
    EXPECT_NE(host.result.ErrorMessage, u"");
    EXPECT_EQ(host.result.Replaced, 0);
    EXPECT_TRUE(host.items.empty());
    EXPECT_FALSE(memo->ReadOnly());
}

TEST_F(ReplaceAllThreadsTest, BinaryDocumentsAreReplacedInAndUndone)
{
    const std::u16string bytes = Letters(40);
    Load(bytes);
    memo->SetBinaryMode(true);
    memo->GetInternalUndoList()->Clear();
    Run(Options(u"xyz", u"XYZW"));
    EXPECT_EQ(host.result.ErrorMessage, u"");
    EXPECT_EQ(Text(), "abcdefghijklmnopqrstuvwXYZWabcdefghijklmn");
    memo->Undo();
    EXPECT_EQ(memo->MemoTextLF(), bytes);
    memo->SetBinaryMode(false);
}

// A replace all over many lines tells the editor's work progress as it is put in, undone and
// redone, from (0, lines) up to (-1, 0); over a few lines it tells nothing.
TEST_F(ReplaceAllThreadsTest, ALongReplaceItsUndoAndRedoTellTheirProgress)
{
    struct Report {
        std::ptrdiff_t done, total;
    };
    std::vector<Report> reports;
    memo->Events().OnMemoWorkProgress = [&](TObject*, std::ptrdiff_t done, std::ptrdiff_t total) {
        reports.push_back({done, total});
    };
    const auto replace = [&] {
        const zelvo::ReplaceAllSource source = zelvo::CopyReplaceAllSource(*memo, false);
        zelvo::ReplaceAllPlan plan = zelvo::ReplaceSubject(
            source.Subject, Options(u"value", u"amount", {.word = true}), 0, source.Marks, u"");
        ASSERT_TRUE(zelvo::ApplyReplaceAll(*memo, source, plan));
    };
    for (const int lines : {10, 150'000}) {
        std::u16string text;
        for (int i = 0; i < lines; ++i)
            text += i % 3 == 0 ? u"int value = 1;\n" : u"values\n";
        Load(text);
        memo->GetInternalUndoList()->Clear();
        const std::function<void()> steps[] = {replace, [&] { memo->Undo(); }, [&] { memo->Redo(); }};
        for (const auto& step : steps) {
            reports.clear();
            step();
            if (lines < 100'000) {
                EXPECT_TRUE(reports.empty()) << lines;
                continue;
            }
            ASSERT_GE(reports.size(), 3u);
            EXPECT_EQ(reports.front().done, 0);
            EXPECT_EQ(reports.front().total, lines + 1); // the row after the last line break
            for (std::size_t i = 1; i + 1 < reports.size(); ++i) {
                EXPECT_GT(reports[i].done, reports[i - 1].done);
                EXPECT_LT(reports[i].done, reports[i].total);
            }
            EXPECT_EQ(reports.back().done, -1);
        }
        EXPECT_EQ(memo->MemoTextLF().substr(0, 22), u"int amount = 1;\nvalues");
    }
    memo->Events().OnMemoWorkProgress = nullptr;
}

} // namespace
