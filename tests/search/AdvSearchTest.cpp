// The listing search: which files a folder search opens and how it reads them, the line text
// shown for a hit, the tag, whole-word and lexer filters of the current document, and the
// worker's hand-over to the window: ordered batches, totals, cancelling and closed documents.
#include "search/AdvSearch.h"
#include "search/AdvSearchThread.h"
#include "search/RegExSearch.h"

#include "platform/UiQueue.h"
#include "platform/Utf8.h"
#include "syntax/QXMemoStyles.h"

#include "../editor/MarkedMemo.h"
#include "CSyntax.h"
#include "CodePageLocale.h"
#include "RecordingSearchHost.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;
using zelvo::TAdvSearchThread;
using zelvo::TSearchItem;

void Write(const fs::path& path, std::string_view bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

TAdvSearchOptions FolderOptions(const fs::path& folder, std::string types, std::u16string find)
{
    TAdvSearchOptions o;
    o.bFolder = true;
    o.bSubFolders = true;
    o.bListItemsFound = true;
    o.sFolder = folder.u16string();
    o.sFileTypes = std::move(types);
    o.sFind = std::move(find);
    return o;
}

// The toggles the judgements on a file's bytes depend on (the text sought is passed beside).
TAdvSearchOptions SearchOptions(bool matchCase, bool regex, bool tags = false, bool word = false)
{
    TAdvSearchOptions o;
    std::tie(o.bCase, o.bRegular, o.bSkipTags, o.bMatchWord) = std::tuple(matchCase, regex, tags, word);
    return o;
}

// Every setting of those toggles, expressions left out unless asked for, and its description.
std::vector<TAdvSearchOptions> EveryToggle(bool expressions)
{
    std::vector<TAdvSearchOptions> all;
    for (unsigned bits = 0; bits < 16; ++bits)
        if (expressions || (bits & 2) == 0)
            all.push_back(SearchOptions(bits & 1, bits & 2, bits & 4, bits & 8));
    return all;
}

std::string TogglesText(const TAdvSearchOptions& o)
{
    return " case " + std::to_string(o.bCase) + " regex " + std::to_string(o.bRegular) + " tags " +
           std::to_string(o.bSkipTags) + " word " + std::to_string(o.bMatchWord);
}

// Hits found in the lines of a file, against the search of its whole decoded text.
void ExpectTheHitsOfTheText(const std::string& bytes, const std::u16string& find, const TAdvSearchOptions& o,
                            const std::vector<zelvo::LineHit>& got, const std::string& what)
{
    const std::u16string text = zelvo::DecodeFileText(bytes).Text;
    const std::vector<zelvo::SubjectHit> expected = zelvo::SearchSubject(text, find, o);
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (std::size_t k = 0; k < got.size(); ++k) {
        const zelvo::FoundLineInfo info = zelvo::SetFoundLineInfo(text, expected[k].Index);
        EXPECT_EQ(got[k].Line, expected[k].Line) << what;
        EXPECT_EQ(got[k].Match, expected[k].Match) << what;
        EXPECT_EQ(got[k].Info.LineText, info.LineText) << what;
        EXPECT_EQ(got[k].Info.PosX, info.PosX) << what;
        EXPECT_EQ(got[k].Info.TextOffset, info.TextOffset) << what;
    }
}

class FolderSearchThreadsTest : public ::testing::Test {
protected:
    FolderSearchThreadsTest()
    {
        const fs::path& d = dir.Path();
        // "foo" in UTF-16 big endian with a BOM.
        Write(d / "a.pas", std::string("\xFE\xFF\0u\0n\0i\0t\0 \0f\0o\0o\0;", 20));
        Write(d / "b.inc", "foo \xC3\xA9t\xC3\xA9\n"); // UTF-8 without a BOM
        Write(d / "c.txt", "foo \xE9t\xE9\n");         // the same in the ANSI page
        Write(d / "d.zip", "foo");
        Write(d / "e.exe", "foo");
        Write(d / "f.chm", "foo");
        Write(d / ".hidden.pas", "foo");
        Write(d / ".git" / "x.pas", "foo");
        Write(d / "sub" / "g.pas", "x\nfoo\n");
        Write(d / "empty.pas", "");
        fs::create_directory_symlink(d / "sub", d / "link");
    }

    std::vector<std::string> Listed(std::string types)
    {
        std::vector<std::string> names;
        for (const fs::path& p : zelvo::ListSearchFiles(dir.Path(), types, true))
            names.push_back(fs::relative(p, dir.Path()).string());
        return names;
    }

    zelvo::test::TempDir dir;
};

TEST_F(FolderSearchThreadsTest, TypesMaskSkipListDotNamesAndLinkedFolders)
{
    const struct {
        std::string types;
        std::vector<std::string> files;
    } cases[] = {
        {"*.pas;*.inc", {"a.pas", "b.inc", "empty.pas", "sub/g.pas"}},
        {"*.txt", {"c.txt"}},
        {"*.PAS", {"a.pas", "empty.pas", "sub/g.pas"}},
        {"*.txt;*.*", {"a.pas", "b.inc", "c.txt", "empty.pas", "sub/g.pas"}},
        {"*.zip", {}},
        {"*.exe;*.chm;*.zip", {}},
        {"*.p?s,*.inc", {"a.pas", "b.inc", "empty.pas", "sub/g.pas"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Listed(c.types), c.files) << c.types;
    EXPECT_TRUE(zelvo::IsSkippedExtension(u".ZIP"));
    EXPECT_FALSE(zelvo::IsSkippedExtension(u".z"));
    EXPECT_FALSE(zelvo::IsSkippedExtension(u".pas"));
}

TEST_F(FolderSearchThreadsTest, EncodingsReadAsTheSameText)
{
    const zelvo::test::CodePageLocale locale("C"); // files written in the legacy page 1252
    const struct {
        const char* file;
        int kind;
        bool bom;
        std::u16string text;
    } cases[] = {
        {"a.pas", 4, true, u"unit foo;"},
        {"b.inc", 2, false, u"foo \u00E9t\u00E9\n"},
        {"c.txt", 1, false, u"foo \u00E9t\u00E9\n"},
        {"missing.txt", 0, false, u""},
    };
    for (const auto& c : cases) {
        const zelvo::LoadedText t = zelvo::LoadFileText(dir.Path() / c.file);
        EXPECT_EQ(t.Kind, c.kind) << c.file;
        EXPECT_EQ(t.Bom, c.bom) << c.file;
        EXPECT_EQ(t.Text, c.text) << c.file;
    }
    Write(dir.Path() / "le.txt", std::string("\xFF\xFE\xFF\xFE"
                                             "a\0b\0",
                                             8));
    EXPECT_EQ(zelvo::LoadFileText(dir.Path() / "le.txt").Text, u"ab");
    EXPECT_EQ(zelvo::LoadFileText(dir.Path() / "le.txt").Kind, 3);
}

TEST_F(FolderSearchThreadsTest, WorkerHandsHitsInWalkOrderWithTotals)
{
    const zelvo::test::CodePageLocale locale("C"); // files written in the legacy page 1252
    zelvo::ManualUiQueue queue;
    RecordingHost host;
    TAdvSearchThread worker(host, queue, FolderOptions(dir.Path(), "*.*", u"FOO"));
    RunToEnd(host, queue, worker);
    ASSERT_TRUE(host.done);
    std::vector<std::string> files;
    for (const auto& item : host.items)
        files.push_back(fs::path(item.sFile).filename().string());
    EXPECT_EQ(files, (std::vector<std::string>{"a.pas", "b.inc", "c.txt", "g.pas"}));
    // Searched: the files that passed the filters, the empty one included.
    EXPECT_EQ(host.result.Searched, 5);
    ASSERT_EQ(host.items.size(), 4u);
    EXPECT_EQ(host.items[0].posx, 5);
    EXPECT_EQ(host.items[0].sText, u"unit foo;");
    EXPECT_EQ(host.items[1].sText, host.items[2].sText) << "UTF-8 and ANSI give the same hit";
    EXPECT_EQ(host.items[3].line, 1);
    EXPECT_EQ(host.items[3].wsMatch, u"foo");
    EXPECT_TRUE(worker.Finished());
}

TEST_F(FolderSearchThreadsTest, FilesFarBeyondTheReadAheadArriveInWalkOrder)
{
    // Files are read on several threads while the walk goes on; many files, with hit counts
    // that differ file by file and folders between them (whose files come before the names
    // after the folder), show whether any file is lost, doubled or handed out of turn.
    std::vector<std::pair<std::string, int>> expected;
    for (int i = 0; i < 300; ++i) {
        const std::string name = i % 10 == 5
                                     ? "f" + std::to_string(1000 + i) + "/g" + std::to_string(i) + ".txt"
                                     : "f" + std::to_string(1000 + i) + ".txt";
        const int hits = i % 4; // some files have none
        std::string text(static_cast<std::size_t>(i % 7) * 100, 'x');
        for (int k = 0; k < hits; ++k)
            text += "\nfoo";
        Write(dir.Path() / "many" / name, text);
        if (hits > 0)
            expected.emplace_back(name, hits);
    }
    zelvo::ManualUiQueue queue;
    RecordingHost host;
    TAdvSearchThread worker(host, queue, FolderOptions(dir.Path() / "many", "*.*", u"foo"));
    RunToEnd(host, queue, worker);
    ASSERT_TRUE(host.done);
    std::vector<std::pair<std::string, int>> got;
    for (const auto& item : host.items) {
        const std::string name = fs::relative(item.sFile, dir.Path() / "many").string();
        if (got.empty() || got.back().first != name)
            got.emplace_back(name, 0);
        ++got.back().second;
    }
    EXPECT_EQ(got, expected);
    EXPECT_EQ(host.result.Searched, 300);
}

TEST_F(FolderSearchThreadsTest, FaultyExpressionEndsWithItsMessage)
{
    RecordingHost host;
    TAdvSearchOptions o = FolderOptions(dir.Path(), "*.*", u"(fo");
    o.bRegular = true;
    SearchToEnd(host, o);
    ASSERT_TRUE(host.done);
    EXPECT_FALSE(host.result.ErrorMessage.empty());
    EXPECT_TRUE(host.items.empty());
}

// An expression that runs into the engine's work limit in a file ends the search with the
// engine's message, whichever way the file is read: ASCII, UTF-8, or large and judged in parts
// on the run every match holds first.
TEST_F(FolderSearchThreadsTest, AnExpressionAtItsWorkLimitEndsWithItsMessage)
{
    const std::string hostile = "x" + std::string(40, 'a') + "b\n";
    std::string large(400000, 'y');
    large.replace(300000, hostile.size(), hostile);
    const std::string files[] = {hostile, "caf\xC3\xA9 " + hostile, large};
    for (const std::string& bytes : files) {
        const fs::path folder = dir.Path() / ("limit" + std::to_string(bytes.size()));
        Write(folder / "f.txt", bytes);
        RecordingHost host;
        TAdvSearchOptions o = FolderOptions(folder, "*.*", u"x(a+)+$");
        o.bRegular = true;
        SearchToEnd(host, o);
        ASSERT_TRUE(host.done);
        EXPECT_NE(zelvo::Utf16ToUtf8(host.result.ErrorMessage).find("limit"), std::string::npos)
            << bytes.size() << ": " << zelvo::Utf16ToUtf8(host.result.ErrorMessage);
        EXPECT_TRUE(host.items.empty());
    }
}

TEST_F(FolderSearchThreadsTest, CancelledSearchHandsNothingMore)
{
    for (int i = 0; i < 200; ++i)
        Write(dir.Path() / "many" / ("f" + std::to_string(1000 + i) + ".txt"), "foo\n");
    zelvo::ManualUiQueue queue;
    RecordingHost host;
    auto worker = std::make_unique<TAdvSearchThread>(host, queue, FolderOptions(dir.Path(), "*.*", u"foo"));
    host.onBatch = [&] { worker->Cancel(); };
    for (int i = 0; i < 500 && host.batches.empty(); ++i)
        queue.DrainWaiting(10);
    ASSERT_EQ(host.batches.size(), 1u);
    worker.reset();
    queue.Drain();
    EXPECT_EQ(host.batches.size(), 1u);
    EXPECT_FALSE(host.done);
}

// A file judged on its bytes to hold no hit must be one whose decoded text has none: the folder
// search leaves such files undecoded. Where the judgement is made (ASCII literals, pure ASCII
// without regard to case; expressions in files read as UTF-8) it must also be exact, or nothing
// would be gained.
TEST(SearchFileBytesTest, JudgedOnTheBytesOnlyWhenTheDecodedTextHasNoHit)
{
    const zelvo::test::CodePageLocale locale("C"); // bytes that are not UTF-8 read in page 1252
    const std::string files[] = {
        "EXPORT_SYMBOL_GPL(x);\n",
        "export_symbol_gpl(x);\n",
        "nothing here\n",
        "x\nbeta\n",
        "a\r\nb\n",
        "caf\xC3\xA9 EXPORT_SYMBOL\n",                  // UTF-8
        "caf\xE9 EXPORT_SYMBOL\n",                      // the legacy page
        "EXPORT_\xC5\xBFYMBOL\n",                       // a long s (U+017F) where the S is
        "\xE2\x84\xAA and k\n",                         // the Kelvin sign (U+212A)
        std::string("\xFF\xFEK\0E\0Y\0", 8),            // UTF-16 with its mark
        std::string("\xEF\xBB\xBFKEY\n"),               // UTF-8 with its mark
        "\x83\x5C KEY\n",                               // a double-byte pair whose second byte is ASCII
        "caf\xC3\xA9 \xFF\xC3 KEY \xC3\xA9t\xC3\xA9\n", // UTF-8 with bytes that are not
        "",
    };
    const std::u16string finds[] = {u"EXPORT_SYMBOL",
                                    u"symbol",
                                    u"KEY",
                                    u"k",
                                    u"a\nb",
                                    u"a\r\nb",
                                    u"\u00E9",
                                    u"caf\u00E9",
                                    u"x",
                                    u"S[Yy]MBOL_\\w+",
                                    u"^beta$",
                                    u"caf.\\b",
                                    u"\\x{E9}t",
                                    u"(?<=a)\\s",
                                    u"\\S+ KEY",
                                    u"y*",
                                    u"caf\\C ",
                                    u"f\\S+ EXPORT"};
    for (const bool matchCase : {true, false})
        for (const bool regex : {false, true})
            for (const std::string& bytes : files)
                for (const std::u16string& find : finds) {
                    const TAdvSearchOptions o = SearchOptions(matchCase, regex);
                    const zelvo::LoadedText text = zelvo::DecodeFileText(bytes);
                    const bool hits = !zelvo::SearchSubject(text.Text, find, o).empty();
                    const bool may = zelvo::FileJudge(find, o).MayHold(bytes);
                    const std::string what = "file \"" + bytes + "\" find \"" +
                                             std::string(find.begin(), find.end()) + "\" case " +
                                             std::to_string(matchCase) + " regex " + std::to_string(regex);
                    if (hits) {
                        EXPECT_TRUE(may) << what;
                    }
                    // A literal of ASCII characters is judged exactly in every file not in
                    // UTF-16 (here read as UTF-8 or in page 1252), with or without case.
                    const bool asciiFind =
                        std::all_of(find.begin(), find.end(), [](char16_t c) { return c < 0x80; });
                    if (!regex && asciiFind && text.Kind != 3 && text.Kind != 4 &&
                        find.find(u'\r') == std::u16string::npos) {
                        EXPECT_EQ(may, hits) << what;
                    }
                    // An expression is judged exactly on a file read as UTF-8, unless it takes
                    // one unit of the text whatever it is (\C), a byte of UTF-8 but a
                    // character of the text: then it is left to the text.
                    const bool utf8 =
                        text.Kind == 2 || (text.Kind == 1 && std::all_of(bytes.begin(), bytes.end(),
                                                                         [](char c) { return c >= 0; }));
                    if (regex && utf8 && find.find(u'\r') == std::u16string::npos &&
                        find.find(u"\\C") == std::u16string::npos) {
                        EXPECT_EQ(may, hits) << what;
                    }
                }
}

// An ASCII file is searched on its bytes: the same hits, lines, matched texts and shown lines
// as the search of its decoded text, for literals with the tag and whole-word tests and for
// expressions with empty matches; other bytes are left to the decoded text.
TEST(SearchFileBytesTest, AnAsciiFileSearchedAsReadHasTheHitsOfItsText)
{
    const std::string longLine =
        std::string(10, 'x') + "div" + std::string(187, '-') + "DIV" + std::string(100, '.');
    const std::string files[] = {
        "<div class=\"div\">div</div>\r\n<DIV>a-div div_x (div)\n",
        "div\ndiv\n\ndiv",
        longLine + "\n" + longLine,
        std::string(100, 'x') + " div " + std::string(95, 'y'), // shown whole
        "a\r\nb\r\n\r\n",
        "dIv<dIv>diV",
        "\n",
        "ab",
    };
    const std::u16string finds[] = {u"div", u"DIV",    u"a",         u"-",     u"y*",        u"^",
                                    u"$",   u"d\\Kiv", u"\\bdiv\\b", u"b\\s+", u"(?<=<)\\w+"};
    for (const TAdvSearchOptions& o : EveryToggle(true))
        for (const std::string& bytes : files)
            for (const std::u16string& find : finds) {
                const std::u16string text(bytes.begin(), bytes.end());
                std::vector<zelvo::SubjectHit> expected;
                try {
                    expected = zelvo::SearchSubject(text, find, o);
                } catch (const zelvo::RegExError&) {
                    continue; // a literal that is no expression
                }
                std::vector<zelvo::SubjectHit> got;
                const bool searched = zelvo::FileJudge(find, o).SearchAscii(bytes, got);
                const std::string what = "file \"" + bytes + "\" find \"" +
                                         std::string(find.begin(), find.end()) + "\"" + TogglesText(o);
                if (!searched) {
                    EXPECT_TRUE(got.empty()) << what;
                    continue;
                }
                ASSERT_EQ(got.size(), expected.size()) << what;
                for (std::size_t k = 0; k < got.size(); ++k) {
                    EXPECT_EQ(got[k].Index, expected[k].Index) << what;
                    EXPECT_EQ(got[k].Line, expected[k].Line) << what;
                    EXPECT_EQ(got[k].Match, expected[k].Match) << what;
                    const zelvo::FoundLineInfo a =
                        zelvo::SetFoundLineInfo(std::string_view(bytes), got[k].Index);
                    const zelvo::FoundLineInfo b = zelvo::SetFoundLineInfo(text, expected[k].Index);
                    EXPECT_EQ(a.LineText, b.LineText) << what;
                    EXPECT_EQ(a.PosX, b.PosX) << what;
                    EXPECT_EQ(a.TextOffset, b.TextOffset) << what;
                }
            }
    // Searched on the bytes: every ASCII file of two bytes or more with these searches.
    TAdvSearchOptions o;
    o.sFind = u"div";
    std::vector<zelvo::SubjectHit> hits;
    EXPECT_TRUE(zelvo::FileJudge(u"div", o).SearchAscii("<div>", hits));
    EXPECT_FALSE(zelvo::FileJudge(u"div", o).SearchAscii("caf\xC3\xA9 div", hits));
    EXPECT_TRUE(zelvo::FileJudge(u"div", o).SearchAscii("caf\xC3\xA9 dve", hits))
        << "no hit, whatever the bytes";
    EXPECT_FALSE(zelvo::FileJudge(u"div", o).SearchAscii(std::string("\xFF\xFE"
                                                                     "d\0i\0v\0",
                                                                     8),
                                                         hits));
    EXPECT_FALSE(zelvo::FileJudge(u"d\u00EFv", o).SearchAscii("<div>", hits));
    o.bRegular = true;
    EXPECT_FALSE(zelvo::FileJudge(u"d.v", o).SearchAscii("caf\xC3\xA9 dve", hits));
}

// A literal in a file read as UTF-8 is sought in the bytes and only the lines that hold its
// bytes are decoded: the same hits, lines, matched texts, columns and shown lines as the search
// of the whole decoded text, in a legacy page and where the system's page is UTF-8; a file the
// lines cannot stand for is left to the whole text.
TEST(SearchFileBytesTest, AFileReadAsUtf8HasTheHitsOfItsTextFoundLineByLine)
{
    const std::string e = "\xC3\xA9", nbsp = "\xC2\xA0", emoji = "\xF0\x9F\x98\x80"; // é, U+00A0, U+1F600
    const std::string longLine = std::string(150, 'x') + e + emoji + std::string(100, 'y') + "div" + e +
                                 std::string(200, '-') + "caf" + e;
    const std::string files[] = {
        "caf" + e + " div\r\n<div>" + e + "div " + nbsp + "div" + nbsp + "\r\n\r\n" + emoji + "div" + emoji +
            "DIV\n",
        "\xEF\xBB\xBF"
        "div caf" +
            e + "\ndiv", // with its mark
        "\xEF\xBB\xBF"
        "div \xFF caf" +
            e + "\ndiv",                                    // with its mark, and a byte that is not UTF-8
        "caf" + e + " div\n\xFF\xFE div \xC3\n" + e + "\n", // UTF-8 by its start, with bytes that are not
        "caf\xE9 div\n",                                    // the legacy page
        std::string(60000, 'a') + "\ndiv caf" + e + "\n",   // ASCII only at its start
        longLine + "\n" + longLine,
        "div",
        "d" + e,
    };
    const std::u16string finds[] = {u"div",           u"DIV",    u"\u00E9", u"caf\u00E9", u"\u00E9div",
                                    u"\U0001F600div", u"\u00C9", u"v\nc",   u"\uFFFD"};
    for (const char* locale : {"C", "en_US.UTF-8"}) {
        const zelvo::test::CodePageLocale page(locale, std::string_view(locale) == "C" ? nullptr : "UTF-8");
        for (const TAdvSearchOptions& o : EveryToggle(false))
            for (const std::string& bytes : files)
                for (const std::u16string& find : finds) {
                    std::vector<zelvo::LineHit> got;
                    const bool searched = zelvo::FileJudge(find, o).SearchUtf8Lines(bytes, got);
                    const std::string what = std::string(locale) + " file \"" + bytes.substr(0, 80) +
                                             "\" find " + zelvo::Utf16ToUtf8(find) + TogglesText(o);
                    if (!searched) {
                        EXPECT_TRUE(got.empty()) << what;
                        continue;
                    }
                    ExpectTheHitsOfTheText(bytes, find, o, got, what);
                }
    }
    // Left to the whole text: the legacy page, a literal across lines or beyond ASCII without
    // regard to case, and with the mark a line with bytes that are not UTF-8.
    const zelvo::test::CodePageLocale page("C");
    std::vector<zelvo::LineHit> hits;
    EXPECT_FALSE(
        zelvo::FileJudge(u"\u00E9", SearchOptions(true, false)).SearchUtf8Lines("caf\xE9 div\n", hits));
    EXPECT_TRUE(zelvo::FileJudge(u"div", SearchOptions(true, false)).SearchUtf8Lines("caf\xE9 dv\n", hits));
    EXPECT_FALSE(zelvo::FileJudge(u"v\nc", SearchOptions(true, false)).SearchUtf8Lines("div\ncaf", hits));
    EXPECT_FALSE(zelvo::FileJudge(u"\u00C9", SearchOptions(false, false)).SearchUtf8Lines("caf" + e, hits));
    EXPECT_FALSE(zelvo::FileJudge(u"div", SearchOptions(true, false))
                     .SearchUtf8Lines("\xEF\xBB\xBF"
                                      "div \xFF\n",
                                      hits));
    EXPECT_TRUE(
        zelvo::FileJudge(u"div", SearchOptions(true, false)).SearchUtf8Lines("caf" + e + " div", hits));
    EXPECT_EQ(hits.size(), 1u);
}

// An expression in a file read as UTF-8 is matched on its bytes and only the lines with hits
// are decoded: on texts made at random of characters of one to four bytes, line breaks, blanks
// and bytes that are not UTF-8, every search made on the bytes gives the hits, lines, matched
// texts, columns and shown lines of the search of the whole decoded text.
TEST(SearchFileBytesTest, AnExpressionInAFileReadAsUtf8HasTheHitsOfItsText)
{
    const std::string pieces[] = {"a",  "b",    "\xC3\xA9", "\xC3\x89", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                                  "\n", "\r\n", " ",        "<",        "ab",           "\xFF"};
    const std::u16string finds[] = {u"",      u"\u00E9*",  u".",    u"\\b\\w+", u"(?<=\u00E9)a", u"^",
                                    u"$",     u"\u20AC|a", u"\\s+", u".\\n.",   u"[^a]",         u"\u00C9b?",
                                    u"a\\Kb", u"\\R",      u"\\X",  u"\\S+ ",   u"[^ab]\\S"};
    std::mt19937 rng(7);
    const zelvo::test::CodePageLocale page("C");
    int searched = 0;
    for (int round = 0; round < 300; ++round) {
        std::string bytes = round % 5 == 0 ? "\xEF\xBB\xBF" : "";
        const int count = 2 + static_cast<int>(rng() % 30);
        for (int k = 0; k < count; ++k)
            bytes += pieces[rng() % (round % 3 == 0 ? std::size(pieces) : std::size(pieces) - 1)];
        bytes += "\xC3\xA9"; // a file read as UTF-8 by its start
        for (const bool matchCase : {true, false})
            for (const std::u16string& find : finds) {
                const TAdvSearchOptions o = SearchOptions(matchCase, true);
                std::vector<zelvo::LineHit> got;
                if (!zelvo::FileJudge(find, o).SearchUtf8Lines(bytes, got)) {
                    EXPECT_TRUE(got.empty());
                    continue;
                }
                ++searched;
                ExpectTheHitsOfTheText(bytes, find, o, got,
                                       "file \"" + bytes + "\" find " + zelvo::Utf16ToUtf8(find) +
                                           TogglesText(o));
            }
    }
    EXPECT_GT(searched, 3000) << "most searches are made on the bytes";
}

// One buffer reads file after file: each read gives the whole file, whether its size is told
// (larger and smaller than the last) or not (a file of the system's own, told as empty).
TEST(SearchFileBytesTest, OneBufferReadsEveryFileWhole)
{
    const zelvo::test::TempDir dir;
    zelvo::FileBytes bytes;
    for (const std::size_t size : {0, 1, 70000, 5, 200000, 65536, 65537}) {
        std::string text(size, 'x');
        for (std::size_t k = 0; k < size; k += 97)
            text[k] = static_cast<char>('a' + k % 26);
        const fs::path file = dir.Path() / ("f" + std::to_string(size));
        Write(file, text);
        ASSERT_TRUE(bytes.Read(file)) << size;
        EXPECT_EQ(bytes.View(), text) << size;
    }
    ASSERT_TRUE(bytes.Read("/proc/self/status"));
    EXPECT_NE(bytes.View().find("Name:"), std::string_view::npos);
    EXPECT_FALSE(bytes.Read(dir.Path() / "missing"));
    EXPECT_TRUE(bytes.View().empty());
}

// The literal is tried sixteen places at a time: a hit at every place of texts of every length
// around that width, in either case, and the same texts with one byte of the hit changed.
TEST(SearchFileBytesTest, ALiteralIsFoundAtEveryPlaceOfTheBytes)
{
    for (const bool matchCase : {true, false}) {
        TAdvSearchOptions o;
        o.bCase = matchCase;
        const zelvo::FileJudge judge(u"Key_9", o);
        // Only letters fold: "[" and DEL are "{" and "_" with the case bit set.
        const struct {
            const char* hit;
            bool caseless;
        } hits[] = {{"Key_9", true},
                    {"KEY_9", true},
                    {"kEy_9", true},
                    {"Key_8", false},
                    {"Ky_9x", false},
                    {"[ey_9", false},
                    {"Key"
                     "\x7F"
                     "9",
                     false}};
        for (std::size_t length = 5; length <= 40; ++length)
            for (std::size_t at = 0; at + 5 <= length; ++at)
                for (const auto& h : hits) {
                    std::string bytes(length, '.');
                    bytes.replace(at, 5, h.hit);
                    const bool expected = std::string_view(h.hit) == "Key_9" || (!matchCase && h.caseless);
                    EXPECT_EQ(judge.MayHold(bytes), expected) << bytes << " case " << matchCase;
                }
    }
}

// Read by the page's converter (after the UTF-8 mark, or in a system page of UTF-8), bytes that
// are not UTF-8 become replacement characters, which an expression may match while its UTF-8
// form matches no such byte: files with such bytes are left to their text.
TEST(SearchFileBytesTest, BytesAConverterReadsAsReplacementCharactersAreLeftToTheText)
{
    const zelvo::test::CodePageLocale page("en_US.UTF-8", "UTF-8");
    const std::string files[] = {"caf\xE9 x\n",
                                 "\xEF\xBB\xBF"
                                 "caf\xE9 x\n",
                                 "caf\xC3\xA9 x\n", "caf\xFF\xFE x\n"};
    const std::u16string finds[] = {u"caf.\\s", u"f[^a-z] x", u"caf\\x{FFFD}", u"caf\u00E9 x"};
    for (const bool regex : {false, true})
        for (const std::string& bytes : files)
            for (const std::u16string& find : finds) {
                const TAdvSearchOptions o = SearchOptions(true, regex);
                const bool hits = !zelvo::SearchSubject(zelvo::DecodeFileText(bytes).Text, find, o).empty();
                if (hits) {
                    EXPECT_TRUE(zelvo::FileJudge(find, o).MayHold(bytes))
                        << bytes << " " << zelvo::Utf16ToUtf8(find);
                }
            }
}

// The encoding test looks at a file's first 50,000 bytes; a file that is ASCII there and not
// beyond was widened byte by byte, so "é" further on read as two characters.
TEST(SearchFileBytesTest, AFileAsciiOnlyAtItsStartIsDecodedWhole)
{
    const zelvo::test::CodePageLocale locale("en_US.UTF-8", "UTF-8");
    const std::string bytes = std::string(60000, 'a') + "\n caf\xC3\xA9\n";
    const zelvo::LoadedText text = zelvo::DecodeFileText(bytes);
    EXPECT_EQ(text.Text.substr(60000), u"\n caf\u00E9\n");
    TAdvSearchOptions o;
    o.bCase = true;
    EXPECT_EQ(zelvo::SearchSubject(text.Text, u"caf\u00E9", o).size(), 1u);
}

TEST_F(FolderSearchThreadsTest, FilesWithoutTheLiteralAreSearchedAndCountedAsBefore)
{
    const zelvo::test::CodePageLocale locale("C");
    Write(dir.Path() / "h.txt", "EXPORT_\xC5\xBFYMBOL\n");
    Write(dir.Path() / "i.txt", "export_symbol\n");
    Write(dir.Path() / "j.txt", "none\n");
    for (const bool matchCase : {true, false}) {
        RecordingHost host;
        TAdvSearchOptions o = FolderOptions(dir.Path(), "*.txt", u"EXPORT_SYMBOL");
        o.bCase = matchCase;
        SearchToEnd(host, o);
        ASSERT_TRUE(host.done);
        std::vector<std::string> found;
        for (const auto& item : host.items)
            found.push_back(fs::path(item.sFile).filename().string());
        std::vector<std::string> expected;
        if (!matchCase) {
            expected.push_back("i.txt");
            // Whatever the case folding makes of the long s, the bytes never decide it.
            if (!zelvo::SearchSubject(zelvo::LoadFileText(dir.Path() / "h.txt").Text, o.sFind, o).empty())
                expected.insert(expected.begin(), "h.txt");
        }
        EXPECT_EQ(found, expected) << matchCase;
        EXPECT_EQ(host.result.Searched, 4) << matchCase; // c.txt and the three above
    }
}

// Large files are judged a part at a time before any is read whole: a hit across the seam of
// two parts, at the very start or end, in a UTF-16 file (whose bytes never hold the literal in
// a row) or in a case other than the one sought must all still be found, as in the file's text.
TEST_F(FolderSearchThreadsTest, LargeFilesJudgedInPartsHaveTheHitsOfTheirText)
{
    const zelvo::test::CodePageLocale locale("en_US.UTF-8", "UTF-8");
    const fs::path big = dir.Path() / "big";
    const std::string find = "Seam_Hit";
    const auto filler = [](std::size_t size) {
        std::string text(size, 'x');
        for (std::size_t k = 80; k < size; k += 81)
            text[k] = '\n';
        return text;
    };
    std::map<std::string, std::string> files;
    // The seam falls at a power of two in these sizes; each place around it once.
    for (const std::size_t seam : {std::size_t{1} << 18, std::size_t{1} << 19, std::size_t{1} << 20})
        for (std::size_t at = seam - find.size(); at <= seam; ++at) {
            std::string text = filler(seam + 4096);
            text.replace(at, find.size(), at % 2 ? "SEAM_HIT" : find);
            files["s" + std::to_string(at) + ".txt"] = text;
        }
    std::string text = filler(700000);
    text.replace(0, find.size(), find);
    text.replace(text.size() - find.size(), find.size(), "seam_hit");
    files["ends.txt"] = text;
    files["none.txt"] = filler(700000);
    std::string narrow = filler(400000), wide = "\xFF\xFE";
    narrow.replace(300000, find.size(), find);
    for (const char c : narrow)
        wide += std::string{c, '\0'};
    files["wide.txt"] = wide;
    // Beyond ASCII, and found in its line once it is read whole.
    files["utf8.txt"] = filler(400000).replace(270000, 12, "caf\xC3\xA9 " + find);
    // A literal longer than a part, in a file of several parts.
    const fs::path huge = dir.Path() / "huge";
    std::string longFind(300000, 'q');
    longFind.replace(150000, find.size(), find);
    Write(huge / "long.txt", filler(700000).replace(200000, longFind.size(), longFind));
    {
        RecordingHost host;
        TAdvSearchOptions o = FolderOptions(huge, "*.*", zelvo::Utf8ToUtf16(longFind));
        o.bCase = true;
        SearchToEnd(host, o);
        ASSERT_TRUE(host.done);
        ASSERT_EQ(host.items.size(), 1u) << "a literal longer than a part";
        EXPECT_EQ(host.items[0].line, 200000 / 81);
    }
    // An expression is judged on the longest run of ASCII its matches hold; a match may reach
    // far beyond the part its run lies in, even to a part holding only another of its runs.
    // One with no run is matched a part at a time, parts ending at a line's end: a match across
    // them, a lookbehind into the part before, a line longer than a part, and bytes beyond ASCII
    // in a later part (UTF-8 or not, read in a page that is UTF-8 or not) all need the whole file.
    std::string across = filler(700000);
    across.replace(200000, find.size(), find).replace(600000, 4, "Tail");
    files["across.txt"] = across;
    files["longline.txt"] = std::string(300000, 'x') + find + filler(100000);
    files["latin.txt"] = filler(600000).replace(500000, 14, "caf\xE9 " + find);
    files["badutf8.txt"] = "\xC3\xA9" + filler(600000).replace(400000, 16, "\xC3\xA9 " + find + " \xFF\xFE");
    files["utf8late.txt"] = "\xC3\xA9" + filler(600000).replace(400000, 14, "\xC3\xA9 " + find + " ");
    files["asciistart.txt"] = filler(600000).replace(500000, 14, "\xC3\xA9 " + find + " ");
    // The first part (256 KB) ends at the end of the line before the one this hit is second in.
    files["linestart.txt"] = filler(600000).replace((std::size_t{1} << 18) / 81 * 81 + 1, find.size(), find);
    for (const auto& [name, bytes] : files)
        Write(big / name, bytes);
    const std::u16string expressions[] = {
        zelvo::Utf8ToUtf16(find), u"Seam_Hi[t]",       u"Seam_Hit[x\\n]+Tail", u"(?:Seam_Hit)[x\\n]+Tail",
        u"(?<=xx)Seam_Hit",       u"(?<=\n.)Seam_Hit", u"(?m)^x*Seam_Hit",     u"(?:\u00E9) Seam",
        u"(?:\u00C3\u00A9) Seam", u"(?:x\\z)"};
    for (const char* page : {"en_US.UTF-8", "C"})
        for (const bool matchCase : {true, false})
            for (const bool regex : {false, true})
                for (const std::u16string& sought : expressions) {
                    if (!regex && sought != expressions[0])
                        continue;
                    const zelvo::test::CodePageLocale pageLocale(page, page[0] == 'C' ? nullptr : "UTF-8");
                    RecordingHost host;
                    TAdvSearchOptions o = FolderOptions(big, "*.*", sought);
                    o.bCase = matchCase;
                    o.bRegular = regex;
                    SearchToEnd(host, o);
                    ASSERT_TRUE(host.done);
                    const std::string what = zelvo::Utf16ToUtf8(sought) + TogglesText(o) + " " + page;
                    std::map<std::string, std::vector<std::pair<int, int>>> got, expected;
                    for (const auto& item : host.items)
                        got[fs::path(item.sFile).filename().string()].emplace_back(item.line, item.posx);
                    for (const auto& [name, bytes] : files) {
                        const std::u16string decoded = zelvo::DecodeFileText(bytes).Text;
                        for (const zelvo::SubjectHit& hit : zelvo::SearchSubject(decoded, o.sFind, o))
                            expected[name].emplace_back(hit.Line,
                                                        zelvo::SetFoundLineInfo(decoded, hit.Index).PosX);
                    }
                    EXPECT_EQ(got, expected) << what;
                    if (sought == expressions[0]) {
                        EXPECT_EQ(expected.count("wide.txt"), 1u) << what;
                        EXPECT_EQ(expected["ends.txt"].size(), matchCase ? 1u : 2u) << what;
                    }
                    if (sought.find(u"Tail") != std::u16string::npos) {
                        EXPECT_EQ(expected.count("across.txt"), 1u) << what;
                    }
                    EXPECT_EQ(host.result.Searched, static_cast<int>(files.size())) << what;
                }
}

// The runs of ASCII every match of an expression holds, which files are judged on before any
// is matched: only atoms that cannot be left out count, a repeated character ends its run,
// and where the reading cannot tell (an alternative, a group, most escapes) it stops.
TEST(SearchFileBytesTest, AnExpressionIsJudgedOnTheRunsEveryMatchHolds)
{
    using Runs = std::vector<std::string>;
    const struct {
        std::u16string pattern;
        bool caseless;
        Runs runs;
    } cases[] = {
        {u"static[ \\t]+inline", false, {"static", "inline"}},
        {u"Static[ \\t]+Inline", true, {"tatic", "inline"}}, // s also matches the long s
        {u"Kelvin", true, {"elvin"}},                        // k also matches the Kelvin sign
        {u"Kelvin", false, {"Kelvin"}},
        {u"colou?r", false, {"colo", "r"}},
        {u"ab*c", false, {"a", "c"}},
        {u"ab+c", false, {"ab", "c"}},
        {u"ab{0,3}c", false, {"a", "c"}},
        {u"ab{2}c", false, {"ab", "c"}},
        {u"ab{x}", false, {"a"}}, // a brace that is no quantifier is not followed
        {u"ab??c", false, {"a", "c"}},
        {u"ab*+c", false, {"a", "c"}},
        {u"x\\.y\\(z", false, {"x.y(z"}},
        {u"a\\sb\\Kc", false, {"a", "b", "c"}},
        {u"a\\x{62}c", false, {"a"}},
        {u"a\\Qb|c\\E", false, {}},
        {u"a\\Qbc\\E", false, {"a"}},
        {u"one|two", false, {}},
        {u"[|]x", false, {}},
        {u"ab(c)?d", false, {"ab"}},
        {u"(?i)abc", false, {}},
        {u"ab[]c]de", false, {"ab", "de"}},
        {u"ab[^]c]de", false, {"ab", "de"}},
        {u"ab[[:alpha:]]de", false, {"ab"}},
        {u"ab[\\]c]?de", false, {"ab", "de"}},
        {u"^ab.c$", false, {"ab", "c"}},
        {u"caf\u00E9 au", false, {"caf", " au"}},
        {u"\\bword\\b", true, {"word"}},
        {u"A1_-B", true, {"a1_-b"}},
        {u"a\\1", false, {"a"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zelvo::RequiredRuns(c.pattern, c.caseless), c.runs)
            << zelvo::Utf16ToUtf8(c.pattern) << " caseless " << c.caseless;
}

TEST(FoundLineInfoTest, LongLinesAreClippedAroundTheHit)
{
    std::u16string line;
    for (int i = 0; i < 300; ++i)
        line.push_back(static_cast<char16_t>(u'a' + i % 26));
    const std::u16string subject = u"first\n" + line + u"\nlast";
    const std::size_t at = 6;
    const struct {
        int column;
        int offset;
        std::u16string text;
    } cases[] = {
        {10, 0, line.substr(0, 257) + u"..."},
        {80, 0, line.substr(0, 257) + u"..."},
        {200, 117, u"..." + line.substr(120)},
        {81, -2, u"..." + line.substr(1, 257) + u"..."},
    };
    for (const auto& c : cases) {
        const zelvo::FoundLineInfo info =
            zelvo::SetFoundLineInfo(subject, at + static_cast<std::size_t>(c.column));
        EXPECT_EQ(info.PosX, c.column);
        EXPECT_EQ(info.TextOffset, c.offset) << c.column;
        EXPECT_EQ(info.LineText, c.text) << c.column;
    }
    EXPECT_EQ(zelvo::SetFoundLineInfo(u"ab\r\ncd", 4).LineText, u"cd");
    EXPECT_EQ(zelvo::SetFoundLineInfo(u"ab\r\ncd", 1).LineText, u"ab");
    EXPECT_EQ(zelvo::SetFoundLineInfo(u"ab\ncd", 2).LineText, u"\n");
    EXPECT_EQ(zelvo::SetFoundLineInfo(u"\ncd", 0).LineText, u"");
}

TEST(SearchSubjectTest, TagAndWholeWordFiltersAndLineNumbers)
{
    const struct {
        const char* name;
        std::u16string subject, find;
        bool tags, word, regex, matchCase;
        std::vector<std::size_t> hits;
    } cases[] = {
        {"the div after < is dropped",
         u"<div class=\"x\">div</div>",
         u"div",
         true,
         false,
         false,
         false,
         {15, 20}},
        {"without skip tags", u"<div>div</div>", u"div", false, false, false, false, {1, 5, 10}},
        {"a-b is one word", u"a-b a", u"a", false, true, false, false, {4}},
        {"under_score is one word", u"a_b (a)", u"a", false, true, false, false, {5}},
        {"case", u"Foo foo", u"foo", false, false, false, true, {4}},
        {"no case", u"Foo foo", u"foo", false, false, false, false, {0, 4}},
        {"expressions ignore whole word", u"a-b", u"a", false, true, true, false, {0}},
    };
    for (const auto& c : cases) {
        TAdvSearchOptions o;
        o.bSkipTags = c.tags;
        o.bMatchWord = c.word;
        o.bRegular = c.regex;
        o.bCase = c.matchCase;
        std::vector<std::size_t> found;
        for (const auto& hit : zelvo::SearchSubject(c.subject, c.find, o))
            found.push_back(hit.Index);
        EXPECT_EQ(found, c.hits) << c.name;
    }
    TAdvSearchOptions o;
    const auto hits = zelvo::SearchSubject(u"x\nab\nx\n\nab", u"ab", o);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].Line, 1);
    EXPECT_EQ(hits[1].Line, 4);
    o.bRegular = true;
    const auto multi = zelvo::SearchSubject(u"a\nb\na\nb", u"a\\nb", o);
    ASSERT_EQ(multi.size(), 2u);
    EXPECT_EQ(multi[1].Line, 2);
    EXPECT_EQ(zelvo::SearchSubject(u"a\nb", u"a\r\nb", TAdvSearchOptions{}).size(), 1u);
}

// The current document and all open documents, through a real editor and its lexer.
class DocumentSearchThreadsTest : public DocumentThreadsFixture {
protected:
    std::vector<TSearchItem> Run(TAdvSearchOptions o)
    {
        host.items.clear();
        host.done = false;
        TAdvSearchThread worker(host, queue, std::move(o));
        RunToEnd(host, queue, worker);
        EXPECT_TRUE(host.done);
        return host.items;
    }

    static TAdvSearchOptions Current(std::u16string find)
    {
        TAdvSearchOptions o;
        o.bCurrent = true;
        o.bListItemsFound = true;
        o.sFind = std::move(find);
        return o;
    }
};

TEST_F(DocumentSearchThreadsTest, LexerFiltersAndCountEqualsListing)
{
    Load(u"foo // foo\n/* foo\nfoo */ \"foo\" foo");
    const struct {
        const char* name;
        bool comments, strings, regex;
        std::vector<std::pair<int, int>> hits; // line, column
    } cases[] = {
        {"nothing skipped", false, false, false, {{0, 0}, {0, 7}, {1, 3}, {2, 0}, {2, 8}, {2, 13}}},
        {"comments skipped", true, false, false, {{0, 0}, {2, 8}, {2, 13}}},
        {"strings skipped", false, true, false, {{0, 0}, {0, 7}, {1, 3}, {2, 0}, {2, 13}}},
        {"both skipped", true, true, false, {{0, 0}, {2, 13}}},
        {"expressions keep every hit", true, true, true, {{0, 0}, {0, 7}, {1, 3}, {2, 0}, {2, 8}, {2, 13}}},
    };
    for (const auto& c : cases) {
        TAdvSearchOptions o = Current(u"foo");
        o.bSkipComments = c.comments;
        o.bSkipStrings = c.strings;
        o.bRegular = c.regex;
        std::vector<std::pair<int, int>> found;
        for (const TSearchItem& item : Run(o))
            found.emplace_back(item.line, item.posx);
        EXPECT_EQ(found, c.hits) << c.name;
        o.bCount = true;
        o.bListItemsFound = false;
        EXPECT_EQ(Run(o).size(), c.hits.size()) << c.name << ": count";
    }
    EXPECT_EQ(host.result.Searched, 1);
}

TEST_F(DocumentSearchThreadsTest, FromCursorAndClosedDocuments)
{
    Load(u"ab ab\nab |ab");
    TAdvSearchOptions o = Current(u"ab");
    o.bFromCursor = true;
    const auto items = Run(o);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].line, 1);
    EXPECT_EQ(items[0].posx, 3);

    // A document closed before the worker reads it is skipped.
    TAdvSearchOptions all;
    all.bAllOpen = true;
    all.bListItemsFound = true;
    all.sFind = u"ab";
    host.items.clear();
    host.done = false;
    host.documents[9] = memo.get();
    TAdvSearchThread worker(host, queue, all);
    EXPECT_TRUE(worker.UsesDocument(7));
    EXPECT_TRUE(worker.UsesDocument(9));
    EXPECT_FALSE(worker.UsesDocument(8));
    host.documents.erase(7);
    RunToEnd(host, queue, worker);
    ASSERT_TRUE(host.done);
    EXPECT_EQ(host.items.size(), 4u);
    EXPECT_EQ(host.result.Searched, 1);
}

TEST_F(DocumentSearchThreadsTest, BinaryDocumentsListHexRowsWithTheirAddresses)
{
    const std::u16string bytes = Letters(40);
    Load(bytes);
    memo->SetBinaryMode(true);
    const auto items = Run(Current(u"xyz"));
    // "xyz" at 23 (row 16..31) and nowhere else in 40 bytes of a..z a..n.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].sHexAddress, u"0x00000010");
    EXPECT_EQ(items[0].sText, bytes.substr(16, 16));
    EXPECT_EQ(items[0].line, 0);
    EXPECT_EQ(items[0].posx, 23);
    EXPECT_EQ(items[0].textoffset, 16);

    // All open documents show the row without an address.
    TAdvSearchOptions all = Current(u"xyz");
    all.bCurrent = false;
    all.bAllOpen = true;
    const auto open = Run(all);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].sHexAddress, u"");
    EXPECT_EQ(open[0].posx, 23);
    memo->SetBinaryMode(false);
}

TEST_F(DocumentSearchThreadsTest, ClosingTheDocumentMidSearchCancels)
{
    Load(u"ab ab\nab ab");
    for (int i = 0; i < 20; ++i)
        host.documents[100 + i] = memo.get();
    TAdvSearchOptions all;
    all.bAllOpen = true;
    all.bListItemsFound = true;
    all.sFind = u"ab";
    auto worker = std::make_unique<TAdvSearchThread>(host, queue, all);
    int asked = 0;
    host.onDocument = [&](int) {
        // The window closes a tab the worker uses while the worker asks for the third
        // document: the worker goes, and with it the editor.
        if (++asked != 3)
            return;
        host.documents.clear();
        worker.reset();
        Recreate();
    };
    for (int i = 0; i < 500 && worker; ++i)
        queue.DrainWaiting(10);
    queue.Drain();
    EXPECT_FALSE(worker);
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(host.batches.empty())
        << "the two documents searched wait for their batch, and it never comes";
    EXPECT_FALSE(host.done);
}

} // namespace
