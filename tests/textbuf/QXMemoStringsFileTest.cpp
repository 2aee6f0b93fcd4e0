#include "textbuf/QXMemoStrings.h"
#include "textbuf/CharsetMap.h"

#include "platform/CodePages.h"
#include "platform/FileIO.h"
#include "platform/Utf8.h"

#include "CodePageLocale.h"
#include "FakeTextHost.h"
#include "FileSizeLimit.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using zelvo::test::TempDir;

std::string Fixture(const std::string& name)
{
    std::ifstream in(std::string(ZELVO_TEST_DATA) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A control set up as the editor opens files: detection of UTF-8 on, 1252 by default.
struct Document {
    FakeTextHost host;
    TQXMemoStrings buffer{&host};
    Document() { host.FDefaultEncoding = 1252; }

    void Load(const std::string& path, int codePage = 50001)
    {
        buffer.SetCodePage(static_cast<std::uint32_t>(codePage));
        buffer.LoadFromFile(path, true, nullptr);
    }
    void LoadBytes(const std::string& bytes, int codePage = 50001)
    {
        std::istringstream in(bytes);
        buffer.SetCodePage(static_cast<std::uint32_t>(codePage));
        buffer.LoadFromFile("memory.txt", true, &in);
    }
    std::string SavedBytes()
    {
        std::ostringstream out;
        EXPECT_TRUE(buffer.SaveToFile("memory.txt", &out)) << buffer.LastError();
        return out.str();
    }
};

// The bytes repeated until they pass min bytes; a mark (or a designator) in front stays single.
std::string Repeated(const std::string& bytes, std::size_t markSize, std::size_t min)
{
    const std::string mark = bytes.substr(0, markSize);
    const std::string body = bytes.substr(markSize);
    std::string out = mark;
    while (out.size() < min)
        out += body;
    return out;
}

struct RoundTrip {
    const char* fixture;
    int presetCodePage;
    std::size_t markSize;
    std::uint32_t codePage;
    bool bom;
    TSysTextType kind;
};

const RoundTrip kRoundTrips[] = {
    {"utf16le_bom.txt", 50001, 2, 1200, true, sttWindows},
    {"utf16be_bom.txt", 50001, 2, 1201, true, sttUnix},
    {"utf8_bom.txt", 50001, 3, 65001, true, sttWindows},
    {"utf8.txt", 50001, 0, 65001, false, sttUnix},
    {"cp1252.txt", 50001, 0, 1252, false, sttWindows},
    {"shiftjis.txt", 932, 0, 932, false, sttWindows},
    {"mixed.txt", 50001, 0, 1252, false, sttMixedWindows},
    // 250 Korean lines: more than one batch of rows, the designator only at the start
    {"iso2022kr.txt", 50225, 4, 50225, false, sttWindows},
};

TEST(LoadSave, EveryEncodingRoundTripsByteForByte)
{
    for (const RoundTrip& c : kRoundTrips) {
        for (bool large : {false, true}) {
            SCOPED_TRACE(std::string(c.fixture) + (large ? " large" : " small"));
            const std::string small = Fixture(c.fixture);
            ASSERT_FALSE(small.empty());
            const std::string bytes = large ? Repeated(small, c.markSize, 1'300'000) : small;
            TempDir dir;
            dir.Write("in.txt", bytes);
            Document doc;
            doc.Load(dir.File("in.txt"), c.presetCodePage);
            EXPECT_EQ(c.codePage, doc.buffer.SaveFormat().FCodePage);
            EXPECT_EQ(c.bom, doc.host.FUseBOM);
            EXPECT_EQ(c.kind, doc.buffer.SaveFormat().FSysTextType);
            ASSERT_TRUE(doc.buffer.SaveToFile(dir.File("out.txt"), nullptr)) << doc.buffer.LastError();
            EXPECT_EQ(dir.Read("out.txt"), bytes) << "saved bytes differ";
        }
    }
}

TEST(LoadSave, DecodesTheFixturesText)
{
    Document doc;
    doc.LoadBytes(Fixture("utf16be_bom.txt"));
    EXPECT_EQ(u"Grüße, naïve café", doc.buffer.Get(0));
    EXPECT_EQ(u"€ and 日本", doc.buffer.Get(2));
    Document sjis;
    sjis.LoadBytes(Fixture("shiftjis.txt"), 932);
    EXPECT_EQ(u"カタカナとひらがな", sjis.buffer.Get(1));
    Document korean;
    korean.LoadBytes(Fixture("iso2022kr.txt"), 50225);
    EXPECT_EQ(u"2: 문서 저장 (line 2)", korean.buffer.Get(1));
    EXPECT_EQ(250, korean.buffer.Count() - 1); // and the empty row after the last break
}

// Characters and breaks cut by the 500,000-byte pieces.
TEST(LoadSave, PieceBoundariesSplitNothing)
{
    struct Case {
        const char* name;
        std::string head; // bytes that make the boundary fall inside what follows
        std::string cut;  // the sequence at byte 499,999
        int codePage;
        std::u16string expected;
    };
    const std::string filler(499'999, 'a');
    const Case cases[] = {
        {"UTF-8 euro", filler, "\xE2\x82\xAC", 65001, u"\u20AC"},
        {"UTF-8 emoji", std::string(499'998, 'a'), "\xF0\x9F\x98\x80", 65001, u"\U0001F600"},
        {"Shift_JIS", filler, "\x93\xFA", 932, u"\u65E5"},
        {"GBK", filler, "\xD6\xD0", 936, u"\u4E2D"},
        {"Big5", filler, "\xA4\xA4", 950, u"\u4E2D"},
        {"EUC-KR", filler, "\xB0\xA1", 949, u"\uAC00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = c.head + c.cut + std::string(700'000, 'z');
        Document doc;
        doc.LoadBytes(bytes, c.codePage);
        ASSERT_EQ(1, doc.buffer.GetRealCount() > 0 ? 1 : 0);
        std::u16string all;
        for (int i = 0; i < doc.buffer.Count(); ++i)
            all += doc.buffer.Get(i);
        EXPECT_EQ(c.expected, all.substr(c.head.size(), c.expected.size()));
        EXPECT_EQ(bytes.size() - c.cut.size() + c.expected.size(), all.size());
        EXPECT_EQ(doc.SavedBytes(), bytes);
    }
}

// Lines whose chars all lie below U+0100 load as rows of one byte a char (but the first line
// of each piece, which may continue the row before), whichever unit of the eight the cutter
// looks at together a wider char or a TAB, quote or break stands at; the rows read back and
// save as loaded, in UTF-8 and in a code page whose bytes above 0x7F are partly wider chars.
// View widens the one row it reads, the whole text none; an edit of a narrow row gives it chars
// of its own.
TEST(LoadSave, LatinOneLinesLoadOneByteAChar)
{
    std::vector<std::u16string> lines;
    for (int i = 0; lines.size() < 90'000; ++i) {
        const std::u16string n = zelvo::Utf8ToUtf16(std::to_string(i));
        const auto at = static_cast<std::size_t>(i % 19);
        std::u16string wideAt(19, u'x'), markAt(19, u'y');
        wideAt[at] = u'\u0100';
        markAt[at] = i % 2 == 0 ? u'\t' : u'"';
        lines.push_back(u"plain ascii " + n);
        lines.push_back(u"caf\u00E9 \u00FF\u00A0 " + n);
        lines.push_back(wideAt + n);
        lines.push_back(markAt + n + u"\u00E9");
        lines.push_back(markAt + u"\u3042" + n); // the wide char right after a mark
        lines.push_back(u"");
        lines.push_back(u"\U0001F600 " + n);
    }
    for (const bool utf8 : {true, false}) {
        SCOPED_TRACE(utf8 ? "UTF-8" : "1252");
        std::u16string text;
        for (const std::u16string& line : lines) {
            std::u16string shown = line;
            if (!utf8) // what 1252 holds: the euro sign (0x80) is a wide char, é is not
                for (char16_t& c : shown)
                    c = c > 0xFF ? u'\u20AC' : c;
            text += shown + u"\n";
        }
        std::string bytes;
        if (utf8) {
            bytes = zelvo::Utf16ToUtf8(text);
        } else {
            for (const char16_t c : text)
                bytes += c == u'\u20AC' ? '\x80' : static_cast<char>(c);
        }
        Document doc;
        doc.buffer.SetLoadThreads(3);
        doc.LoadBytes(bytes, utf8 ? 65001 : 1252);
        TQXMemoStrings& b = doc.buffer;
        ASSERT_EQ(static_cast<int>(lines.size()) + 1, b.Count());
        int latin = 0, narrow = 0;
        std::u16string all;
        for (int i = 0; i < b.Count(); ++i) {
            const std::u16string row = b.Get(i);
            const bool below = std::all_of(row.begin(), row.end(), [](char16_t c) { return c < 0x100; });
            const bool isNarrow = b.GetPointerToListItem(i)->FString.Narrow();
            ASSERT_FALSE(isNarrow && (!below || row.empty())) << i;
            latin += below && !row.empty();
            narrow += isNarrow;
            all += row + u"\n";
        }
        EXPECT_EQ(text + u"\n", all);
        EXPECT_GE(narrow, latin - static_cast<int>(bytes.size() / 500'000) - 1);
        EXPECT_EQ(bytes, doc.SavedBytes());
        // The whole document's text widens its rows into the text it gives, not for good.
        std::u16string crlf = all.substr(0, all.size() - 1);
        for (std::size_t at = 0; (at = crlf.find(u'\n', at)) != std::u16string::npos; at += 2)
            crlf.replace(at, 1, u"\r\n");
        EXPECT_EQ(crlf, b.GetText());
        int stillNarrow = 0;
        for (int i = 0; i < b.Count(); ++i)
            stillNarrow += b.GetPointerToListItem(i)->FString.Narrow();
        EXPECT_EQ(narrow, stillNarrow);

        EXPECT_TRUE(b.GetPointerToListItem(8)->FString.Narrow());
        EXPECT_EQ(lines[8], b.View(8));
        EXPECT_FALSE(b.GetPointerToListItem(8)->FString.Narrow()) << "View widens the row it reads";
        ASSERT_TRUE(b.GetPointerToListItem(7)->FString.Narrow());
        b.InsertAt(7, u"\u0416", 3);
        EXPECT_FALSE(b.GetPointerToListItem(7)->FString.Narrow());
        EXPECT_EQ(u"pl\u0416ain ascii 1", b.Get(7));
        EXPECT_EQ("", b.CheckInvariants());
        // Narrow rows go out as their bytes, wide ones through the encoder, in row order.
        if (utf8) {
            std::string edited = bytes;
            edited.replace(edited.find("plain ascii 1\n"), 5,
                           "pl\xD0\x96"
                           "ain");
            EXPECT_EQ(edited, doc.SavedBytes());
        }
    }
}

TEST(LoadSave, BytesThatAreNotUtf8SurviveARoundTrip)
{
    // Overlong, surrogate, stray and cut sequences among valid ones, also across a piece.
    const std::string odd =
        "ok \xC3\xA9 \xC0\xAF \xED\xA0\x80 \xFF \x80 \xE2\x82 \xF0\x9F\x98\x80 end\xF0\x9F";
    for (const std::string& bytes : {odd, std::string(499'990, 'a') + odd}) {
        Document doc;
        doc.LoadBytes(bytes, 65001);
        EXPECT_EQ(65001u, doc.buffer.SaveFormat().FCodePage);
        EXPECT_EQ(doc.SavedBytes(), bytes);
    }
}

TEST(LoadSave, ACrLfCutByAPieceIsOneBreak)
{
    for (int codePage : {1252, 65001, 1200}) {
        SCOPED_TRACE(codePage);
        std::string bytes;
        if (codePage == 1200) {
            // Unit 249,999 is CR, unit 250,000 is LF: bytes 499,998 .. 500,001.
            std::u16string text(249'999, u'a');
            text += u"\r\nnext";
            bytes = "\xFF\xFE";
            for (char16_t c : text)
                bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
        } else {
            bytes = std::string(499'999, 'a') + "\r\nnext" + std::string(200'000, 'b');
        }
        Document doc;
        doc.LoadBytes(bytes, codePage == 1200 ? 50001 : codePage);
        EXPECT_EQ(sttWindows, doc.buffer.SaveFormat().FSysTextType);
        std::vector<int> lineStarts;
        for (int i = 0; i < doc.buffer.Count(); ++i)
            if (!doc.buffer.GetWrapped(i))
                lineStarts.push_back(i);
        ASSERT_EQ(2u, lineStarts.size());
        EXPECT_EQ(u"next", doc.buffer.Get(lineStarts[1]).substr(0, 4));
        EXPECT_EQ(doc.SavedBytes(), bytes);
    }
}

TEST(LoadSave, TheKindAndTabsOfALargeFileCountEveryPiece)
{
    // 600 KB of LF lines with a TAB early, then a few CR LF lines in the last piece.
    std::string bytes = "x\ty\n";
    while (bytes.size() < 600'000)
        bytes += "some text\n";
    bytes += "a\r\nb\r\nc\r\n";
    Document doc;
    doc.LoadBytes(bytes, 1252);
    EXPECT_EQ(sttMixedUnix, doc.buffer.SaveFormat().FSysTextType);
    EXPECT_TRUE(doc.host.FHasTabs);
    EXPECT_EQ(doc.SavedBytes(), bytes);
}

TEST(LoadSave, EdgeCasesOfTheMarkAndEmptyFiles)
{
    Document empty;
    empty.host.FUseBOM = true;
    empty.host.FDefaultEncoding = 1251;
    empty.LoadBytes("");
    EXPECT_EQ(0, empty.buffer.Count());
    EXPECT_EQ(1251u, empty.buffer.SaveFormat().FCodePage);
    EXPECT_TRUE(empty.host.FUseBOM); // unchanged

    Document markOnly;
    markOnly.LoadBytes("\xFF\xFE");
    EXPECT_EQ(0, markOnly.buffer.Count());
    EXPECT_EQ(1200u, markOnly.buffer.SaveFormat().FCodePage);
    EXPECT_TRUE(markOnly.host.FUseBOM);
    EXPECT_EQ("\xFF\xFE", markOnly.SavedBytes());

    Document utf8Mark;
    utf8Mark.LoadBytes("\xEF\xBB\xBFok");
    EXPECT_EQ(u"ok", utf8Mark.buffer.Get(0));
    utf8Mark.host.FUseBOM = false;
    EXPECT_EQ("ok", utf8Mark.SavedBytes());
}

TEST(LoadSave, ALargeUtf16FileEndingInCrKeepsItsLastBreak)
{
    std::string bytes = "\xFF\xFE";
    while (bytes.size() < 2'000'000)
        bytes += std::string("l\0i\0n\0e\0\r\0\n\0", 12);
    bytes += std::string("e\0n\0d\0\r\0", 8);
    Document doc;
    doc.LoadBytes(bytes);
    EXPECT_EQ(u"", doc.buffer.Get(doc.buffer.Count() - 1));
    EXPECT_EQ(u"end", doc.buffer.Get(doc.buffer.Count() - 2));
    EXPECT_EQ(doc.SavedBytes(), bytes);
}

TEST(LoadSave, ABufferWithoutSettingsStillDetectsUtf8)
{
    // A control that hands its buffer no settings must not show UTF-8 files as mojibake.
    struct Case {
        std::string bytes;
        std::uint32_t codePage;
        std::u16string firstRow;
    } cases[] = {
        {"caf\xC3\xA9 \xE2\x82\xAC\nx", 65001, u"caf\u00e9 \u20ac"},
        {"plain ascii\n", static_cast<std::uint32_t>(zelvo::SystemAnsiCodePage()), u"plain ascii"},
    };
    for (const auto& c : cases) {
        TQXMemoStrings buffer;
        std::istringstream in(c.bytes);
        buffer.SetCodePage(50001);
        buffer.LoadFromFile("memory.txt", true, &in);
        ASSERT_GT(buffer.Count(), 0);
        EXPECT_EQ(std::u16string(buffer.View(0)), c.firstRow);
        if (c.codePage == 65001) {
            EXPECT_EQ(buffer.SaveFormat().FCodePage, c.codePage);
        }
    }
}

// The file of a user's report: its first non-ASCII byte comes after the 50,000 bytes the UTF-8
// check reads.
std::string LateUtf8File()
{
    std::string bytes;
    for (int i = 0; i < 8000; ++i)
        bytes += std::string(79, 'y') + "\n";
    return bytes + "Gr\xC3\xBC\xC3\x9F"
                   "e aus K\xC3\xB6ln \xE2\x80\x93 \xE2\x9C\x93\n";
}

// Under a UTF-8 locale text that no mark, check or detection places reads as UTF-8, the page
// the system falls back to: a late first non-ASCII byte, ASCII alone, and bytes that are no
// UTF-8 at all, which come back byte for byte. With every detection setting.
TEST(LoadSave, UnderAUtf8LocaleUndecidedTextIsUtf8)
{
    const zelvo::test::CodePageLocale locale("C.UTF-8");
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string lastRow;
    };
    const Case cases[] = {
        {"late UTF-8", LateUtf8File(), u"Gr\u00FC\u00DFe aus K\u00F6ln \u2013 \u2713"},
        {"ASCII", "plain words\nand more\n", u"and more"},
        {"bytes that are no UTF-8 after 60,000 ASCII bytes",
         std::string(60'000, 'a') + "\ncaf\xE9 \xFF\xC3(\x80", u"caf\xDCE9 \xDCFF\xDCC3(\xDC80"},
    };
    struct Detection {
        bool utf8;
        bool all;
    };
    for (const Detection d : {Detection{true, false}, Detection{true, true}, Detection{false, false}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (d.all ? ", full detection" : d.utf8 ? "" : ", no detection"));
            FakeTextHost host; // the control's default encoding: the system page
            host.FDetectUTF8 = d.utf8;
            host.FDetectAll = d.all;
            TQXMemoStrings buffer(&host);
            std::istringstream in(c.bytes);
            buffer.SetCodePage(50001);
            buffer.LoadFromFile("memory.txt", true, &in);
            EXPECT_EQ(buffer.SaveFormat().FCodePage, 65001u);
            std::u16string last = buffer.Get(buffer.Count() - 1);
            if (last.empty() && buffer.Count() > 1)
                last = buffer.Get(buffer.Count() - 2);
            EXPECT_EQ(last, c.lastRow);
            std::ostringstream out;
            ASSERT_TRUE(buffer.SaveToFile("memory.txt", &out));
            const std::string saved = out.str();
            EXPECT_EQ(saved.size(), c.bytes.size());
            const auto differ = std::mismatch(saved.begin(), saved.end(), c.bytes.begin(), c.bytes.end());
            EXPECT_EQ(differ.first - saved.begin(), static_cast<std::ptrdiff_t>(saved.size()))
                << "first differing byte";
        }
    }
}

TEST(LoadSave, TheXmlPrologRule)
{
    struct Case {
        std::string bytes;
        std::uint32_t codePage;
    };
    const Case cases[] = {
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>", 65001},
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?><a>caf\xE9</a>", 1252},
    };
    for (const Case& c : cases) {
        Document doc;
        doc.host.FDetectAll = true;
        doc.host.FCodePageXML = 65001;
        doc.LoadBytes(c.bytes);
        EXPECT_EQ(c.codePage, doc.buffer.SaveFormat().FCodePage);
        EXPECT_EQ(doc.SavedBytes(), c.bytes);
    }
}

// With UTF-8 as the default page (a UTF-8 locale's), a page the file declares still decides
// when its bytes are no UTF-8: the default is no finding of the detection.
TEST(LoadSave, ADeclaredPageWinsOverAUtf8Default)
{
    struct Case {
        const char* name;
        std::string bytes;
        int declared;
        std::uint32_t codePage;
    };
    const Case cases[] = {
        {"a legacy page", "<?xml version=\"1.0\" encoding=\"windows-1250\"?><a>\x8A\x9A</a>", 1250, 1250},
        {"UTF-8 bytes under another declaration", "<a>\xC5\xA0</a>", 1250, 65001},
        {"UTF-8 declared, ASCII alone", "<a/>", 65001, 65001},
        {"nothing declared", "<a>\x8A</a>", -1, 1252},
    };
    for (const bool all : {false, true}) {
        for (const Case& c : cases) {
            if (all && c.declared < 0)
                continue; // the detector names a page of its own
            SCOPED_TRACE(std::string(c.name) + (all ? ", full detection" : ""));
            Document doc;
            doc.host.FDefaultEncoding = 65001;
            doc.host.FDetectAll = all;
            doc.host.FCodePageXML = c.declared;
            doc.LoadBytes(c.bytes);
            EXPECT_EQ(doc.buffer.SaveFormat().FCodePage, c.codePage);
            EXPECT_EQ(doc.SavedBytes(), c.bytes);
        }
    }
}

// Files in a legacy page, without a mark or a declaration, opened with the shipped settings:
// UTF-8 detection on, full detection off, UTF-8 the default page. Bytes that are no UTF-8 read
// in the page the detectors are sure of, else in windows-1252, and save back as they came.
struct LegacyFile {
    const char* fixture;
    const char* text; // the fixture's text in UTF-8, as Python's codec of the page reads it
    std::vector<std::uint32_t> codePages; // any of these
};

const LegacyFile kLegacyFiles[] = {
    {"ru.cp1251", "ru.utf8.txt", {1251}},
    {"ru.koi8_r", "ru.utf8.txt", {20866}},
    {"cs.cp1250", "cs.utf8.txt", {1250}},
    {"el.iso8859_7", "el.utf8.txt", {1253, 28597}},
    {"ja.shift_jis", "ja.utf8.txt", {932}},
    {"zh.gbk", "zh.utf8.txt", {936}},
    {"ko.euc_kr", "ko.utf8.txt", {949}},
    {"fr.cp1252", "fr.utf8.txt", {1252}},
    {"random.high", nullptr, {1252}}, // 200 random bytes of 0x80 and above
    // One short line again and again: one or two bytes above ASCII tell no page from another,
    // and the detectors named a Central European DOS page, a Mac page and ISO-8859-3 for these.
    {"short-naive.cp1252", "short-naive.utf8.txt", {1252}},
    {"short-zoe.cp1252", "short-zoe.utf8.txt", {1252}},
    {"short-ca-va.cp1252", "short-ca-va.utf8.txt", {1252}},
};

TEST(LoadSave, LegacyPagesReadUnderAUtf8Default)
{
    for (const LegacyFile& f : kLegacyFiles) {
        SCOPED_TRACE(f.fixture);
        const std::string bytes = Fixture(std::string("legacy/") + f.fixture);
        ASSERT_FALSE(bytes.empty());
        Document doc;
        doc.host.FDefaultEncoding = 65001;
        bool asked = false;
        doc.buffer.Events().FOnDetectCP = [&](TObject*, std::uint32_t&, const TElWideStrings&,
                                              const std::string&) { asked = true; };
        doc.LoadBytes(bytes);
        const std::uint32_t page = doc.buffer.SaveFormat().FCodePage;
        EXPECT_NE(std::find(f.codePages.begin(), f.codePages.end(), page), f.codePages.end())
            << "page " << page;
        EXPECT_FALSE(asked) << "the chooser belongs to full detection";
        if (f.text) {
            std::u16string text;
            for (int i = 0; i < doc.buffer.Count(); ++i)
                text += doc.buffer.Get(i) + (i + 1 < doc.buffer.Count() ? u"\n" : u"");
            EXPECT_EQ(text, zelvo::Utf8ToUtf16(Fixture(std::string("legacy/") + f.text)));
        }
        EXPECT_EQ(doc.SavedBytes(), bytes);
    }
}

// A declared page and full detection decide for the same files as they did before: the
// declaration, or the detector's first candidate with the chooser asked.
TEST(LoadSave, LegacyPagesUnderADeclarationOrFullDetection)
{
    for (const LegacyFile& f : kLegacyFiles) {
        SCOPED_TRACE(f.fixture);
        const std::string bytes = Fixture(std::string("legacy/") + f.fixture);
        {
            Document doc;
            doc.host.FDefaultEncoding = 65001;
            doc.host.FCodePageXML = 1250;
            doc.LoadBytes(bytes);
            EXPECT_EQ(doc.buffer.SaveFormat().FCodePage, 1250u);
            EXPECT_EQ(doc.SavedBytes(), bytes);
        }
        Document doc;
        doc.host.FDefaultEncoding = 65001;
        doc.host.FDetectAll = true;
        std::vector<std::u16string> candidates;
        const int detected = DetectCodePage(bytes, candidates, 65001);
        int asked = 0;
        doc.buffer.Events().FOnDetectCP = [&](TObject*, std::uint32_t& cp, const TElWideStrings& list,
                                              const std::string&) {
            ++asked;
            EXPECT_EQ(static_cast<int>(cp), detected);
            EXPECT_EQ(list.Count(), static_cast<int>(candidates.size()));
        };
        doc.LoadBytes(bytes);
        EXPECT_EQ(asked, 1);
        const auto page = static_cast<int>(doc.buffer.SaveFormat().FCodePage);
        EXPECT_EQ(page, zelvo::IsCodePageSupported(detected) ? detected : zelvo::SystemAnsiCodePage());
        EXPECT_EQ(doc.SavedBytes(), bytes);
    }
}

TEST(LoadSave, TheDetectionEventMayChooseThePage)
{
    Document doc;
    doc.host.FDetectAll = true;
    doc.host.FFilePath = u"/some/file.txt";
    std::string seenPath;
    doc.buffer.Events().FOnDetectCP = [&](TObject* sender, std::uint32_t& cp, const TElWideStrings&,
                                          const std::string& path) {
        EXPECT_EQ(nullptr, sender);
        seenPath = path;
        cp = 1251;
    };
    doc.LoadBytes("\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0");
    EXPECT_EQ(1251u, doc.buffer.SaveFormat().FCodePage);
    EXPECT_EQ("/some/file.txt", seenPath);
    EXPECT_EQ(u"Привет мир", doc.buffer.Get(0));
}

TEST(LoadSave, TextOfAsciiAloneAsksNoQuestion)
{
    Document doc;
    doc.host.FDetectAll = true;
    bool asked = false;
    doc.buffer.Events().FOnDetectCP = [&](TObject*, std::uint32_t&, const TElWideStrings&,
                                          const std::string&) { asked = true; };
    doc.LoadBytes("plain words\r\nand more words\r\n");
    EXPECT_FALSE(asked);
    EXPECT_EQ(u"plain words", doc.buffer.Get(0));
    EXPECT_EQ(doc.SavedBytes(), "plain words\r\nand more words\r\n");
}

TEST(LoadSave, BinaryModeMakesEightyByteLines)
{
    Document doc;
    doc.host.binary = true;
    doc.host.FWordWrap = true;
    std::string bytes;
    for (int i = 0; i < 200; ++i)
        bytes += static_cast<char>(i);
    doc.LoadBytes(bytes);
    EXPECT_EQ((std::vector<int>{80, 80, 40}), RowLengths(doc.buffer));
    EXPECT_EQ("---", WrapMarks(doc.buffer));
    EXPECT_EQ(u'\x7F', doc.buffer.Get(1)[47]);
    EXPECT_EQ(u'\xC7', doc.buffer.Get(2)[39]);
    EXPECT_EQ(doc.SavedBytes(), bytes);
}

// Code units as little- or big-endian bytes.
std::string Utf16Bytes(std::u16string_view text, bool bigEndian = false)
{
    std::string bytes;
    for (char16_t c : text) {
        const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
        bytes += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return bytes;
}

// A Big5 table whose box-drawing lines hold U+2550 under its code in row A2, which the
// writer writes as its ETEN twin F9F9.
const std::string kBig5Table = "\xA2\xA4\xA2\xA4 \xAA\xED\xAE\xE6 \xA2\xA4\xA2\xA4\n"
                               "\xC4\xAB\xAA\x47\xA1\x40\xA4\x54\xAD\xD3\xA1\x40\xA4\x51\xA4\xB8\n"
                               "\xAD\xBB\xBF\xBC\xA1\x40\xA4\xAD\xAE\xDA\xA1\x40\xA4\x47\xA4\x51\xA4\xB8\n"
                               "\xBC\xC6\xB6\x71\xBB\x50\xBB\xF9\xAE\xE6\xA7\xA1\xA5\x48\xB7\x73\xA5\x78\xB9"
                               "\xF4\xAD\x70\xBA\xE2\xA1\x43\n";

// Loads that once changed bytes on a save without an edit. The text is checked where the
// case shows what the document holds.
TEST(LoadSave, ALoadAndSaveWithoutAnEditKeepsEveryByte)
{
    struct Settings {
        int codePage = 50001;
        bool detectUtf8 = true;
        bool detectAll = false;
        bool binary = false;
        int defaultEncoding = 1252;
    };
    Settings binary;
    binary.codePage = 1252; // what binary mode presets
    binary.binary = true;
    Settings detectAll;
    detectAll.detectAll = true;
    Settings forcedLE;
    forcedLE.codePage = 1200;
    Settings utf16Default;
    utf16Default.detectUtf8 = false;
    utf16Default.defaultEncoding = 1200;
    Settings utf8Default;
    utf8Default.detectUtf8 = false;
    utf8Default.defaultEncoding = 65001;
    auto forced = [](int codePage) {
        Settings s;
        s.codePage = codePage;
        return s;
    };
    using Rows = std::vector<std::u16string>;
    struct Case {
        const char* name;
        std::string bytes;
        Settings settings;
        std::uint32_t codePage;
        bool bom;
        std::optional<Rows> rows;
    };
    const std::string longText = Utf16Bytes(std::u16string(300'000, u'w') + u"\r\nlast");
    const Case cases[] = {
        {"binary mode keeps a UTF-16 LE mark as data",
         std::string("\xFF\xFE"
                     "a\0",
                     4),
         binary, 1200, true, Rows{u"\u00FF\u00FEa" + std::u16string(1, u'\0')}},
        {"binary mode keeps a UTF-16 BE mark as data", std::string("\xFE\xFF\0a", 4), binary, 1201, true,
         std::nullopt},
        {"binary mode keeps a UTF-8 mark as data",
         "\xEF\xBB\xBF"
         "abc",
         binary, 65001, true, Rows{u"\u00EF\u00BB\u00BFabc"}},
        {"control bytes detected as UTF-16 BE keep their odd last byte",
         std::string("\x00\x0D\x01\x13\x03", 5), detectAll, 1201, false, Rows{u"", u"\u0113"}},
        {"detected UTF-16 keeps lone surrogates",
         Utf16Bytes(u"lone \xD801 high and \xDE00 low surrogate\r\nend"), detectAll, 1200, false,
         Rows{u"lone \xD801 high and \xDE00 low surrogate", u"end"}},
        {"detected UTF-16 keeps an odd last byte", Utf16Bytes(u"plain text\r\n") + "!", detectAll, 1200,
         false, Rows{u"plain text", u""}},
        {"marked UTF-16 LE keeps an odd last byte",
         "\xFF\xFE" + Utf16Bytes(u"ab") + "c",
         {},
         1200,
         true,
         Rows{u"ab"}},
        {"marked UTF-16 BE keeps an odd last byte",
         "\xFE\xFF" + Utf16Bytes(u"ab", true) + "c",
         {},
         1201,
         true,
         Rows{u"ab"}},
        {"a mark and an odd byte only", "\xFF\xFE\x41", {}, 1200, true, Rows{}},
        {"marks repeated after the UTF-16 LE mark stay text",
         std::string("\xFF\xFE\xFF\xFE\xFE\xFF"
                     "x\0",
                     8),
         {},
         1200,
         true,
         Rows{u"\uFEFF\uFFFEx"}},
        {"marks repeated after the UTF-16 BE mark stay text",
         std::string("\xFE\xFF\xFE\xFF\0x", 6),
         {},
         1201,
         true,
         Rows{u"\uFEFFx"}},
        {"forced UTF-16 LE without a mark keeps an odd last byte", Utf16Bytes(u"ab") + "z", forcedLE, 1200,
         false, Rows{u"ab"}},
        {"UTF-16 as the default encoding reads units as they are", Utf16Bytes(u"a\xDC00") + "q", utf16Default,
         1200, false, Rows{u"a\xDC00"}},
        {"UTF-8 as the default encoding keeps bytes that are not UTF-8", "caf\xE9 \xFF", utf8Default, 65001,
         false, Rows{u"caf\xDCE9 \xDCFF"}},
        {"a CR LF among more CR breaks", "a\rb\rc\r\nd", {}, 1252, false, Rows{u"a", u"b", u"c", u"d"}},
        {"a CR LF among more LF breaks", "a\nb\nc\r\nd", {}, 1252, false, Rows{u"a", u"b", u"c", u"d"}},
        {"bytes Greek leaves undefined", "\xD2 \xE1 \xFF", forced(1253), 1253, false,
         Rows{u"\xDCD2 \u03B1 \xDCFF"}},
        {"bytes US-ASCII leaves undefined", "caf\xE9", forced(20127), 20127, false, Rows{u"caf\xDCE9"}},
        {"a Shift_JIS lead byte without its trail byte", "\x93\xFA\x82", forced(932), 932, false,
         Rows{u"\u65E5\xDC82"}},
        // Code page 932 holds some characters under two codes; each comes back as it came.
        {"Shift_JIS NEC-selected IBM extensions", "\xED\x40\xEE\x73\xEE\xEF\xEE\xFC", forced(932), 932, false,
         Rows{u"\xDCED\xDC40\xDCEE\xDC73\xDCEE\xDCEF\xDCEE\xDCFC"}},
        {"Shift_JIS IBM codes of NEC row 13 and JIS symbols", "\xFA\x4A\xFA\x54\xFA\x58\x87\x90\x87\x9A",
         forced(932), 932, false, std::nullopt},
        {"Shift_JIS codes that are written as they are read", "\xFA\x5C\xFB\x90\xFA\x40\x87\x54\x81\xCA",
         forced(932), 932, false, Rows{u"\u7E8A\u7F47\u2170\u2160\uFFE2"}},
        {"Shift_JIS: a kept byte never pairs with a rewritten lead byte", "\xEE\xEE\x73\x87\x0A", forced(932),
         932, false, Rows{u"\xDCEE\xDCEE\xDC73\xDC87", u""}},
        {"Shift_JIS: a kept lead byte before a pair", "\x81\x20\x93\xFA\xEE", forced(932), 932, false,
         Rows{u"\xDC81 \u65E5\xDCEE"}},
        // So do Big5 and EUC-JP, and EUC-JP reads three pairs it does not define as chars it
        // cannot write. Big5's box drawing of row A2 reads as chars written back there; its
        // twins among the additions of row F9 are kept.
        {"a Big5 table found by detection, its box-drawing chars in row A2", kBig5Table, detectAll, 950,
         false,
         Rows{u"\u2550\u2550 \u8868\u683C \u2550\u2550", u"\u860B\u679C\u3000\u4E09\u500B\u3000\u5341\u5143",
              u"\u9999\u8549\u3000\u4E94\u6839\u3000\u4E8C\u5341\u5143",
              u"\u6578\u91CF\u8207\u50F9\u683C\u5747\u4EE5\u65B0\u53F0\u5E63\u8A08\u7B97\u3002", u""}},
        {"Big5 codes of chars the page holds twice",
         "\xA2\xA4\xA2\xA5\xA2\xA6\xA2\xA7\xF9\xF9\xF9\xE9\xF9\xEA\xF9\xEB\xA2\xCC\xA2\xCE\xF9\xFA\xF9\xFB"
         "\xF9\xFC\xF9\xFD",
         forced(950), 950, false, std::nullopt},
        {"Big5 twins that are written as they are read", "\xA2\xA4\xA2\xA7\xA4\x51\xA2\x7E", forced(950), 950,
         false, Rows{u"\u2550\u2561\u5341\u256D"}},
        {"Big5 box drawing of row F9 is kept", "\xF9\xF9\xF9\xEB", forced(950), 950, false,
         Rows{u"\xDCF9\xDCF9\xDCF9\xDCEB"}},
        {"an EUC-JP pair the page does not define", "a\x8E\xE2 \x8E\xE0\x8E\xE1", forced(51932), 51932, false,
         Rows{u"a\xDC8E\xDCE2 \xDC8E\xDCE0\xDC8E\xDCE1"}},
        {"EUC-JP NEC row 13 and JIS X 0212 codes of IBM extensions", "\xAD\xF0\x8F\xB0\xA9\xB0\xA1",
         forced(51932), 51932, false, Rows{u"\xDCAD\xDCF0\xDC8F\xDCB0\xDCA9\u4E9C"}},
        {"an HZ text that begins in ASCII and ends in GB 2312", "ab~~\r\n~{VP~}", forced(52936), 52936, false,
         Rows{u"ab~", u"\u4E2D"}},
        {"a GBK byte pair that is no char",
         "a\x81\x20"
         "b",
         forced(936), 936, false, std::nullopt},
        {"ISO-8859-1 reads as the writer writes it", "\x80\x9F\xA0", forced(28591), 28591, false,
         Rows{u"\u20AC\u0178\u00A0"}},
        {"a large file with undefined bytes in every piece", Repeated("x\xD2\r\n", 0, 1'100'000),
         forced(1253), 1253, false, std::nullopt},
        {"a large UTF-16 file keeps its odd last byte and repeated mark",
         "\xFF\xFE\xFF\xFE" + longText + "!",
         {},
         1200,
         true,
         std::nullopt},
        {"a large detected UTF-16 file keeps its odd last byte", longText + "!", detectAll, 1200, false,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc;
        doc.host.FDetectUTF8 = c.settings.detectUtf8;
        doc.host.FDetectAll = c.settings.detectAll;
        doc.host.binary = c.settings.binary;
        doc.host.FDefaultEncoding = c.settings.defaultEncoding;
        doc.LoadBytes(c.bytes, c.settings.codePage);
        EXPECT_EQ(c.codePage, doc.buffer.SaveFormat().FCodePage);
        EXPECT_EQ(c.bom, doc.host.FUseBOM);
        if (c.rows) {
            EXPECT_EQ(*c.rows, RowTexts(doc.buffer));
        }
        EXPECT_EQ(doc.SavedBytes(), c.bytes);
        EXPECT_EQ(doc.SavedBytes(), c.bytes) << "a second save";
    }
}

TEST(LoadSave, TheOddLastByteBelongsToTheUtf16FileItCameWith)
{
    Document doc;
    doc.LoadBytes("\xFF\xFE" + Utf16Bytes(u"ab") + "c");
    doc.buffer.SetCodePage(65001); // the document now goes out as UTF-8
    EXPECT_EQ("\xEF\xBB\xBF"
              "ab",
              doc.SavedBytes());
    doc.buffer.SetCodePage(1201);
    EXPECT_EQ("\xFE\xFF" + Utf16Bytes(u"ab", true) + "c", doc.SavedBytes());
    doc.LoadBytes("\xFF\xFE" + Utf16Bytes(u"ab")); // the next file has none
    EXPECT_EQ("\xFF\xFE" + Utf16Bytes(u"ab"), doc.SavedBytes());
}

TEST(LoadSave, ProgressIsReportedForLargeLoads)
{
    Document doc;
    std::vector<std::pair<std::int64_t, std::int64_t>> reports;
    doc.buffer.Events().FOnProgress = [&](std::int64_t i, std::int64_t len) { reports.emplace_back(i, len); };
    const std::string bytes(1'200'000, 'x');
    doc.LoadBytes(bytes, 1252);
    ASSERT_GE(reports.size(), 3u);
    EXPECT_EQ(std::make_pair(std::int64_t{0}, std::int64_t{1'200'000}), reports.front());
    // The whole file placed is reported before the end.
    EXPECT_EQ(std::make_pair(std::int64_t{1'200'000}, std::int64_t{1'200'000}), reports[reports.size() - 2]);
    EXPECT_EQ(std::make_pair(std::int64_t{-1}, std::int64_t{0}), reports.back());
}

// The window stops a load by throwing from its progress event: wherever the exception comes
// (the first report, a piece placed, a report while the pieces are read or decoded), it
// reaches the caller once the loader's threads are done, no rows are left, and the next load
// reads the whole text. A slow stream makes the reports between pieces come.
TEST(LoadSave, AnExceptionFromTheProgressEventStopsTheLoadOnceItsThreadsAreDone)
{
    class SlowBuffer : public std::stringbuf {
    public:
        using std::stringbuf::stringbuf;

    protected:
        std::streamsize xsgetn(char* s, std::streamsize n) override
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(12));
            return std::stringbuf::xsgetn(s, n);
        }
    };
    struct Stop {};
    std::string text;
    for (int i = 0; text.size() < 3'000'000; ++i)
        text += "line " + std::to_string(i) + " \xC3\xA4 text\n";
    const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    enum class At { First, Second, Repeated };
    for (const int threads : {1, 4}) {
        for (const At at : {At::First, At::Second, At::Repeated}) {
            SCOPED_TRACE(threads * 10 + static_cast<int>(at));
            Document doc;
            doc.buffer.SetLoadThreads(threads);
            int reports = 0;
            std::int64_t last = -1;
            bool repeated = false;
            doc.buffer.Events().FOnProgress = [&](std::int64_t done, std::int64_t) {
                if (done < 0)
                    return; // the last report, also of a load stopped
                repeated = done == last;
                last = done;
                ++reports;
                if ((at == At::First && reports == 1) || (at == At::Second && reports == 2) ||
                    (at == At::Repeated && repeated))
                    throw Stop{};
            };
            SlowBuffer bytes(text, std::ios::in);
            std::istream in(&bytes);
            doc.buffer.SetCodePage(65001);
            EXPECT_THROW(doc.buffer.LoadFromFile("memory.txt", true, &in), Stop);
            EXPECT_EQ(doc.buffer.Count(), 0);
            doc.buffer.Events().FOnProgress = nullptr;
            doc.LoadBytes(text, 65001);
            ASSERT_EQ(doc.buffer.Count(), lines);
            EXPECT_EQ(std::u16string(doc.buffer.View(1)), u"line 1 \u00E4 text");
        }
    }
}

TEST(LoadSave, AMissingFileLoadsNothing)
{
    Document doc;
    doc.buffer.DoAdd(u"kept");
    doc.buffer.LoadFromFile("/nonexistent/zelvo/file.txt", true, nullptr);
    EXPECT_EQ(1, doc.buffer.Count());
}

// ---------------------------------------------------------------------------------------
// Saving

TEST(Save, BreaksFollowTheKindOrEachLinesFlags)
{
    struct Case {
        TSysTextType kind;
        std::string bytes;
    };
    const Case cases[] = {
        {sttWindows, "1\r\n2\r\n3"},
        {sttUnix, "1\n2\n3"},
        {sttMac, "1\r2\r3"},
        // Line 2 came after LF, line 3 after CR.
        {sttMixedWindows, "1\n2\r3"},
        {sttMixedUnix, "1\n2\r3"},
        {sttMixedMac, "1\n2\r3"},
    };
    for (const Case& c : cases) {
        Document doc;
        doc.LoadBytes("1\n2\r3", 1252);
        doc.buffer.SetSysTextType(c.kind);
        EXPECT_EQ(c.bytes, doc.SavedBytes());
    }
}

TEST(Save, AWrappedLineIsWrittenAsOneLine)
{
    Document doc;
    doc.host.FForcewrapLength = 10;
    doc.LoadBytes(std::string(25, 'w') + "\nend", 1252);
    EXPECT_EQ("-ww-", WrapMarks(doc.buffer));
    EXPECT_EQ(std::string(25, 'w') + "\nend", doc.SavedBytes());
}

TEST(Save, BigEndianBreaksAndMarks)
{
    Document doc;
    doc.LoadBytes(std::string("\xFE\xFF\0a\0\n\0b", 8));
    EXPECT_EQ(sttUnix, doc.buffer.SaveFormat().FSysTextType);
    EXPECT_EQ(std::string("\xFE\xFF\0a\0\n\0b", 8), doc.SavedBytes());
    doc.host.FUseBOM = false;
    EXPECT_EQ(std::string("\0a\0\n\0b", 6), doc.SavedBytes());
}

TEST(Save, TenThousandAndOneRowsGiveTheSameBytesAsTenThousand)
{
    for (int rows : {10'000, 10'001}) {
        std::string bytes;
        for (int i = 0; i < rows; ++i)
            bytes += (i ? "\r\n" : "") + std::to_string(i);
        Document doc;
        doc.LoadBytes(bytes, 1252);
        EXPECT_EQ(rows, doc.buffer.Count());
        EXPECT_EQ(doc.SavedBytes(), bytes) << rows;
    }
}

// A document of many rows is encoded on several threads and written in order: the bytes are its
// rows' texts one after another, wherever their chars lie (a sort leaves them scattered), for
// rows still held one byte a char, rows of their own after an edit and chars beyond Latin-1.
TEST(Save, ManyRowsOutOfTheirLoadedOrderGiveTheBytesOfTheirTexts)
{
    const int n = 120'000;
    std::mt19937 random(3);
    std::string bytes;
    for (int r = 0; r < n; ++r) {
        switch (r % 5) {
        case 0:
            bytes += "row " + std::to_string(r);
            break;
        case 1:
            bytes += "caf\xC3\xA9 \xC2\xA0" + std::to_string(random());
            break;
        case 2:
            break;
        case 3:
            bytes += std::string(random() % 300, 'x');
            break;
        default:
            bytes += "\xE4\xB8\xAD\xE6\x96\x87 " + std::to_string(r);
        }
        bytes += '\n';
    }
    std::vector<int> from(static_cast<std::size_t>(n));
    std::iota(from.begin(), from.end(), 0);
    std::shuffle(from.begin(), from.end(), random);
    struct Case {
        int codePage;
        TSysTextType kind;
    };
    for (const Case c : {Case{65001, sttUnix}, Case{1200, sttWindows}, Case{65001, sttMac}}) {
        SCOPED_TRACE(std::to_string(c.codePage) + " " + std::to_string(c.kind));
        Document doc;
        doc.LoadBytes(bytes, 65001);
        ASSERT_EQ(n + 1, doc.buffer.Count());
        ASSERT_TRUE(doc.buffer.GetPointerToListItem(1)->FString.Narrow());
        for (int r = 0; r < n; r += 997)
            doc.buffer.Put(r, u"edited \u00E9 \u4E2D " + zelvo::Utf8ToUtf16(std::to_string(r)));
        doc.buffer.PermuteRows(0, from);
        doc.buffer.SetCodePage(static_cast<std::uint32_t>(c.codePage));
        doc.buffer.SetSysTextType(c.kind);
        const std::u16string lineBreak = c.kind == sttUnix ? u"\n" : c.kind == sttMac ? u"\r" : u"\r\n";
        std::u16string text;
        for (int r = 0; r < doc.buffer.Count(); ++r)
            text += (r > 0 ? lineBreak : u"") + doc.buffer.Get(r);
        std::string expected;
        if (c.codePage == 65001) {
            expected = zelvo::Utf16ToUtf8(text);
        } else {
            for (const char16_t u : text) {
                expected += static_cast<char>(u & 0xFF);
                expected += static_cast<char>(u >> 8);
            }
        }
        const std::string saved = doc.SavedBytes();
        ASSERT_EQ(expected.size(), saved.size());
        EXPECT_TRUE(expected == saved);
    }
}

// A char the page cannot hold far down a document of many rows stops the save as in a short one:
// the message names the first row of the rows checked with it, and the old file stays.
TEST(Save, ACharThePageCannotHoldFarDownStopsTheSave)
{
    TempDir dir;
    dir.Write("doc.txt", "old content");
    std::string bytes;
    for (int r = 0; r < 200'000; ++r)
        bytes += "line " + std::to_string(r) + "\n";
    Document doc;
    doc.host.FIsASCII = true;
    doc.LoadBytes(bytes, 1252);
    doc.buffer.Put(150'100, u"line \u4E2D");
    EXPECT_FALSE(doc.buffer.SaveToFile(dir.File("doc.txt"), nullptr));
    EXPECT_TRUE(doc.buffer.CharsLost());
    EXPECT_NE(std::string::npos, doc.buffer.LastError().find("(from row 150001)")) << doc.buffer.LastError();
    EXPECT_EQ("old content", dir.Read("doc.txt"));
}

TEST(Save, CharsTheCodePageCannotHoldStopTheSave)
{
    TempDir dir;
    dir.Write("doc.txt", "old content");
    Document doc;
    doc.LoadBytes("abc", 1252);
    doc.buffer.Put(0, u"abc \u4E2D");
    EXPECT_FALSE(doc.buffer.SaveToFile(dir.File("doc.txt"), nullptr));
    EXPECT_TRUE(doc.buffer.CharsLost());
    EXPECT_NE(std::string::npos, doc.buffer.LastError().find("1252")) << doc.buffer.LastError();
    EXPECT_EQ("old content", dir.Read("doc.txt"));
    EXPECT_TRUE(doc.host.calls.empty() || doc.host.calls.back() != "ShowSaveError");
    // The caller may accept the loss.
    doc.buffer.SetAllowCharLoss(true);
    EXPECT_TRUE(doc.buffer.SaveToFile(dir.File("doc.txt"), nullptr));
    EXPECT_EQ("abc ?", dir.Read("doc.txt"));
}

// A byte a page with shift states does not define shows as U+FFFD and stops the save: written
// back as it came, it would land in the shift state of the text before it, not in its own. So
// does a pair whose char the writer writes under other bytes, or cannot write.
TEST(Save, WhatAPageWithShiftStatesCannotWriteBackStopsTheSave)
{
    const std::pair<int, std::string> cases[] = {
        {50220, "\x1B$B\x30\x21\x1B(B\x80\r\n"},
        {50225, "\x1B$)C\x0E\x30\x21\x0F\x80\r\n"},
        {52936, "~{\x30\x21~}\x80\r\n"},
        {50220, "\x1B$B\x30\x21\x2D\x70\x1B(B\r\n"}, // the NEC double of JIS's 2262
        {50220, "\x1B$B\x79\x21\x1B(B\r\n"},         // a NEC-selected IBM extension
    };
    for (const auto& [codePage, bytes] : cases) {
        SCOPED_TRACE(codePage);
        TempDir dir;
        dir.Write("doc.txt", bytes);
        Document doc;
        doc.Load(dir.File("doc.txt"), codePage);
        EXPECT_NE(std::u16string::npos, doc.buffer.Get(0).find(u'\uFFFD'));
        EXPECT_FALSE(doc.buffer.SaveToFile(dir.File("doc.txt"), nullptr));
        EXPECT_TRUE(doc.buffer.CharsLost());
        EXPECT_EQ(bytes, dir.Read("doc.txt"));
    }
}

// An edit keeps the bytes a row came with where it did not change them: codes the writer would
// write otherwise stay as they came on either side of the new text, which goes out in the page.
TEST(Save, AnEditedRowKeepsTheBytesItCameWith)
{
    struct Case {
        int codePage;
        std::string bytes;
        std::size_t at; // where the text goes in
        std::u16string text;
        std::string saved;
    };
    const Case cases[] = {
        {950, "\xF9\xF9\xF9\xF9 \xAA\xED", 2, u"\u65B0", "\xF9\xF9\xB7\x73\xF9\xF9 \xAA\xED"},
        // Box drawing typed into a Big5 row goes out in row A2, where strict readers find it.
        {950, "\xF9\xF9 \xAA\xED", 2, u"\u2550\u256A", "\xF9\xF9\xA2\xA4\xA2\xA6 \xAA\xED"},
        {51932, "a\x8E\xE2\xAD\xF0", 3, u"\u65E5", "a\x8E\xE2\xC6\xFC\xAD\xF0"},
        {932, "\xED\x40\xEE\x73", 2, u"\u65E5", "\xED\x40\x93\xFA\xEE\x73"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        Document doc;
        doc.LoadBytes(c.bytes, c.codePage);
        std::u16string row = doc.buffer.Get(0);
        doc.buffer.Put(0, row.insert(c.at, c.text));
        EXPECT_EQ(doc.SavedBytes(), c.saved);
    }
}

// Rows loaded one byte a char leave in the page they are saved in, not in the one they came
// from: a C1 control is no char of windows-1252.
TEST(Save, RowsHeldOneByteACharAreWrittenInTheSavedPage)
{
    const std::u16string line = u"caf\u00E9 \u00A0\u00FF plain text of a row\r\n";
    std::u16string text;
    for (int i = 0; i < 200; ++i)
        text += line;
    struct Case {
        const char* name;
        std::u16string tail; // the last row
        int savedPage;
        bool lossless;
    };
    const Case cases[] = {
        {"to UTF-8", u"\u0080 \u009F", 65001, true},
        {"to windows-1252", u"end \u00E9", 1252, true},
        {"to windows-1252 with a C1 control", u"\u0081\u0080", 1252, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc;
        doc.LoadBytes(zelvo::Utf16ToUtf8(text + c.tail), 65001);
        ASSERT_TRUE(doc.buffer.GetPointerToListItem(1)->FString.Narrow()); // a piece's first row is not
        ASSERT_TRUE(doc.buffer.GetPointerToListItem(200)->FString.Narrow());
        doc.buffer.SetCodePage(static_cast<std::uint32_t>(c.savedPage));
        std::ostringstream out;
        ASSERT_EQ(c.lossless, doc.buffer.SaveToFile("memory.txt", &out)) << doc.buffer.LastError();
        if (!c.lossless)
            continue;
        std::string expected;
        if (c.savedPage == 65001) {
            expected = zelvo::Utf16ToUtf8(text + c.tail);
        } else {
            for (const char16_t ch : text + c.tail)
                expected += static_cast<char>(ch);
        }
        EXPECT_EQ(expected, out.str());
    }
}

TEST(Save, AReadOnlyFileIsWrittenAndStaysReadOnly)
{
    TempDir dir;
    dir.Write("ro.txt", "before");
    ASSERT_EQ(0, ::chmod(dir.File("ro.txt").c_str(), 0444));
    Document doc;
    doc.LoadBytes("after", 1252);
    ASSERT_TRUE(doc.buffer.SaveToFile(dir.File("ro.txt"), nullptr)) << doc.buffer.LastError();
    EXPECT_EQ("after", dir.Read("ro.txt"));
    struct stat st;
    ASSERT_EQ(0, ::stat(dir.File("ro.txt").c_str(), &st));
    EXPECT_EQ(0444u, st.st_mode & 07777);
}

TEST(Save, ALinkStaysALinkToTheSavedFile)
{
    TempDir dir;
    dir.Write("real.txt", "before");
    std::filesystem::create_symlink(dir.File("real.txt"), dir.File("link.txt"));
    Document doc;
    doc.LoadBytes("after", 1252);
    ASSERT_TRUE(doc.buffer.SaveToFile(dir.File("link.txt"), nullptr)) << doc.buffer.LastError();
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.txt")));
    EXPECT_EQ("after", dir.Read("real.txt"));
}

using zelvo::test::FileSizeLimit;

TEST(Save, AWriteThatFailsPartWayLeavesTheFileIntact)
{
    TempDir dir;
    const std::string original = "the original text\n";
    dir.Write("doc.txt", original);
    std::string text;
    while (text.size() < 3'000'000)
        text += "a line of the new document\n";
    Document doc;
    doc.LoadBytes(text, 1252);
    {
        const FileSizeLimit limit(1'000'000);
        EXPECT_FALSE(doc.buffer.SaveToFile(dir.File("doc.txt"), nullptr));
    }
    EXPECT_FALSE(doc.buffer.LastError().empty());
    EXPECT_FALSE(doc.buffer.CharsLost());
    EXPECT_EQ(original, dir.Read("doc.txt"));
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dir.Path()), {})); // no leftovers
    EXPECT_EQ("ShowSaveError", doc.host.calls.back());
}

TEST(Save, AStreamThatFailsPartWayIsReported)
{
    // A stream that takes 100 bytes and then fails.
    class ShortBuf : public std::streambuf {
    public:
        int_type overflow(int_type c) override { return ++n_ > 100 ? traits_type::eof() : c; }
        std::streamsize xsputn(const char*, std::streamsize n) override
        {
            const std::streamsize take =
                std::min<std::streamsize>(n, 100 - std::min<std::streamsize>(n_, 100));
            n_ += take;
            return take;
        }

    private:
        std::streamsize n_ = 0;
    };
    ShortBuf buf;
    std::ostream out(&buf);
    Document doc;
    doc.LoadBytes(std::string(5000, 'x'), 1252);
    EXPECT_FALSE(doc.buffer.SaveTextToStream(out));
    EXPECT_FALSE(doc.buffer.LastError().empty());
}

// A save killed part way leaves its new file beside the document, or a document half written
// in place; loading the document settles either, so the old text comes back whole.
TEST(Load, WhatAKilledSaveLeftIsSettledBeforeTheTextIsRead)
{
    std::string old;
    while (old.size() < 1'500'000)
        old += "the old text of the document\n";
    const std::string now(2'500'000, 'n');
    for (const bool hardLinked : {false, true}) {
        SCOPED_TRACE(hardLinked ? "written in place" : "written beside");
        TempDir dir;
        dir.Write("doc.txt", old);
        if (hardLinked)
            std::filesystem::create_hard_link(dir.File("doc.txt"), dir.File("other.txt"));
        // Killed at the second piece written: into the new file, or into the document itself.
        const pid_t child = ::fork();
        if (child == 0) {
            int writes = 0;
            const std::string document = std::filesystem::canonical(dir.File("doc.txt")).string();
            zelvo::SetFileFaultHook([&](zelvo::FileStep step, const std::string& path) {
                if (step == zelvo::FileStep::Write && (path == document) == hardLinked && ++writes == 2)
                    ::raise(SIGKILL);
                return 0;
            });
            zelvo::WriteFileAtomic(zelvo::FileNameFromNative(dir.File("doc.txt")), now);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        const auto entries = [&] {
            return std::distance(std::filesystem::directory_iterator(dir.Path()), {});
        };
        EXPECT_EQ(entries(), hardLinked ? 3 : 2);
        // A new file cut short is dropped; a document cut short while its whole new text lay
        // beside it is finished from that text.
        const std::string& settled = hardLinked ? now : old;
        Document doc;
        doc.Load(dir.File("doc.txt"), 1252);
        EXPECT_EQ(settled, doc.SavedBytes());
        EXPECT_EQ(settled, dir.Read("doc.txt"));
        EXPECT_EQ(entries(), hardLinked ? 2 : 1);
    }
}

// A new file cannot be made there; a writable file already there is written in place.
TEST(Save, AFolderWithoutWriteAccessTakesNoNewFileButSavesItsOwn)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    TempDir dir;
    dir.Write("doc.txt", "old");
    ASSERT_EQ(0, ::chmod(dir.Path().c_str(), 0555));
    Document doc;
    doc.LoadBytes("new", 1252);
    EXPECT_FALSE(doc.buffer.SaveToFile(dir.File("other.txt"), nullptr));
    EXPECT_NE(std::string::npos, doc.buffer.LastError().find("other.txt"));
    EXPECT_TRUE(doc.buffer.SaveToFile(dir.File("doc.txt"), nullptr)) << doc.buffer.LastError();
    ::chmod(dir.Path().c_str(), 0755);
    EXPECT_EQ("new", dir.Read("doc.txt"));
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dir.Path()), {}));
}

TEST(Save, NewlineTypeAndTheEditorConfigRule)
{
    struct Case {
        const char16_t* endOfLine;
        TSysTextType value;
        TSysTextType kind;
    };
    const Case cases[] = {{u"", sttUnix, sttUnix},
                          {u"crlf", sttUnix, sttWindows},
                          {u"lf", sttMac, sttUnix},
                          {u"cr", sttWindows, sttMac},
                          {u"bogus", sttUnix, sttMixedMac}};
    for (const Case& c : cases) {
        Document doc;
        doc.LoadBytes("a\rb\rc\nd", 1252);
        ASSERT_EQ(sttMixedMac, doc.buffer.SaveFormat().FSysTextType);
        doc.host.FEdCfg_EndOfLine = c.endOfLine;
        doc.buffer.SetSysTextType(c.value);
        EXPECT_EQ(c.kind, doc.buffer.SaveFormat().FSysTextType);
        EXPECT_EQ((std::vector<std::string>{".", "C", "C", "L"}), BreakFlags(doc.buffer)); // rows untouched
        doc.buffer.SetNewlineType(c.value);
        EXPECT_EQ(c.kind, doc.buffer.SaveFormat().FSysTextType);
    }
    Document doc;
    doc.LoadBytes("a\rb\nc", 1252);
    doc.host.FEdCfg_EndOfLine = u"crlf";
    doc.buffer.SetNewlineType(sttUnix);
    EXPECT_EQ((std::vector<std::string>{"CL", "CL", "CL"}), BreakFlags(doc.buffer));
    EXPECT_EQ("a\r\nb\r\nc", doc.SavedBytes());
}

} // namespace

namespace {

// Everything a load leaves in a buffer: each row's text and flags, the document's kind,
// code page and odd byte, and what it told the control.
struct LoadedState {
    std::vector<std::u16string> rows;
    std::vector<std::uint32_t> flags1;
    std::vector<std::uint16_t> flags2;
    TSysTextType kind{};
    std::uint32_t codePage = 0;
    std::string oddByte;
    bool bom = false;
    int maxLength = 0;
    bool hasTabs = false;
    bool forceWrap = false;
    bool operator==(const LoadedState&) const = default;
};

struct LoadSetup {
    bool csvName = false;
    bool binary = false;
    bool expandTabs = false;
    int forceWrap = 4096;
};

// With progress (reporting) the rows are placed on a thread of the load's own while the calling
// thread reports: every report comes on the calling thread, which may read the rows under the
// buffer's lock meanwhile and sees them only grow.
LoadedState LoadWithThreads(const std::string& bytes, int codePage, int threads, const LoadSetup& setup,
                            bool reporting = false)
{
    Document doc;
    const std::thread::id caller = std::this_thread::get_id();
    std::int64_t lastDone = 0;
    int lastCount = 0;
    int reports = 0;
    if (reporting)
        doc.buffer.Events().FOnProgress = [&](std::int64_t done, std::int64_t total) {
            EXPECT_EQ(caller, std::this_thread::get_id());
            if (done < 0)
                return;
            ++reports;
            EXPECT_GE(done, lastDone);
            EXPECT_EQ(static_cast<std::int64_t>(bytes.size()), total);
            lastDone = done;
            const auto held = doc.buffer.Guard();
            const int count = doc.buffer.Count();
            EXPECT_GE(count, lastCount);
            if (count > 0) {
                EXPECT_LE(doc.buffer.View(count - 1).size(), bytes.size());
            }
            lastCount = count;
        };
    doc.host.FHandleCSV = setup.csvName;
    doc.host.binary = setup.binary;
    doc.host.preserveTabs = !setup.expandTabs;
    doc.host.FForcewrapLength = setup.forceWrap;
    doc.buffer.SetLoadThreads(threads);
    std::istringstream in(bytes);
    doc.buffer.SetCodePage(static_cast<std::uint32_t>(codePage));
    doc.buffer.LoadFromFile(setup.csvName ? "memory.csv" : "memory.txt", true, &in);
    LoadedState s;
    for (int i = 0; i < doc.buffer.Count(); ++i) {
        s.rows.push_back(doc.buffer.Get(i));
        const std::unique_ptr<TAttribute> a = doc.buffer.GetLineAttributeObject(i);
        s.flags1.push_back(a->Flags1());
        s.flags2.push_back(a->Flags2());
    }
    EXPECT_EQ("", doc.buffer.CheckInvariants());
    s.kind = doc.buffer.SaveFormat().FSysTextType;
    s.codePage = doc.buffer.SaveFormat().FCodePage;
    s.oddByte = doc.buffer.SaveFormat().FOddLastByte;
    s.bom = doc.host.FUseBOM;
    s.maxLength = doc.host.FMaxLength;
    s.hasTabs = doc.host.FHasTabs;
    s.forceWrap = doc.host.FForceWrap;
    if (reporting) {
        EXPECT_GE(reports, 2);
        EXPECT_EQ(static_cast<std::int64_t>(bytes.size()), lastDone);
    }
    return s;
}

} // namespace

// The pieces of a large file are decoded and cut on several threads and placed in order:
// whatever the number of threads, every row, flag and document property comes out the same,
// also where the rows are placed on a thread of the load's own (a load with progress).
// The fixtures put sequences, CR LF pairs, quoted CSV fields and long lines across the
// 500,000-byte piece boundaries.
TEST(LoadSave, LoadThreadsGiveTheSameRowsWhateverTheirCount)
{
    std::mt19937 rng(11);
    auto pick = [&](const std::vector<std::string>& words) { return words[rng() % words.size()]; };
    auto text = [&](std::size_t bytes, const std::vector<std::string>& words,
                    const std::vector<std::string>& breaks) {
        std::string out;
        while (out.size() < bytes) {
            const int n = static_cast<int>(rng() % 12);
            for (int i = 0; i < n; ++i)
                out += pick(words);
            out += pick(breaks);
        }
        return out;
    };
    const std::vector<std::string> utf8Words = {
        "int ", "x", "\t", "caf\xC3\xA9 ", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "{", "\xFF"};
    const std::vector<std::string> asciiWords = {"int ", "x", "\t", "word ", "\xE9", "\x80"};
    const std::vector<std::string> lf = {"\n"};
    const std::vector<std::string> mixed = {"\n", "\r\n", "\r", "\n", "\r\n"};
    std::u16string wide;
    while (wide.size() < 700'000)
        wide += u"line \u65E5\U0001F600 \t text\r\n";

    struct Case {
        const char* name;
        std::string bytes;
        int codePage;
        LoadSetup setup;
    };
    std::vector<Case> cases = {
        {"UTF-8 source, LF", text(2'600'000, utf8Words, lf), 65001, {}},
        {"UTF-8 with mark, mixed breaks", "\xEF\xBB\xBF" + text(2'100'000, utf8Words, mixed), 50001, {}},
        {"1252 detected, mixed breaks", text(2'300'000, asciiWords, mixed), 1252, {}},
        {"a CR LF across every piece",
         [] {
             std::string s;
             while (s.size() < 2'000'000)
                 s += std::string(499'999, 'a') + "\r\n";
             return s;
         }(),
         1252,
         {}},
        {"Shift_JIS in order",
         [] {
             std::string s;
             while (s.size() < 1'600'000)
                 s += "\x93\xFA\x96\x7B abc\r\n";
             return s;
         }(),
         932,
         {}},
        {"UTF-16 LE with an odd last byte", "\xFF\xFE" + Utf16Bytes(wide, false) + "\x41", 50001, {}},
        {"UTF-16 BE", "\xFE\xFF" + Utf16Bytes(wide, true), 50001, {}},
        {"long lines past the forced width",
         text(1'800'000, {"abcdefghij", " ", "\t"}, {"\n", "", "", "", ""}),
         1252,
         {false, false, false, 700}},
        {"TABs expanded", text(1'200'000, asciiWords, lf), 1252, {false, false, true, 4096}},
        {"quoted CSV fields over the piece cuts",
         [&] {
             std::string s;
             while (s.size() < 1'700'000)
                 s += "a,\"multi\nline " + std::to_string(rng() % 1000) + "\",b\n";
             return s;
         }(),
         1252,
         {true, false, false, 4096}},
        {"binary", text(1'300'000, asciiWords, mixed), 1252, {false, true, false, 4096}},
        {"separators",
         [] {
             std::string s;
             while (s.size() < 1'200'000)
                 s += "one\xE2\x80\xA8two\xE2\x80\xA9three\n";
             return s;
         }(),
         65001,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadedState one = LoadWithThreads(c.bytes, c.codePage, 1, c.setup);
        ASSERT_GT(one.rows.size(), 1u);
        for (const auto& [threads, reporting] : {std::pair{2, false}, {8, false}, {8, true}}) {
            SCOPED_TRACE(threads);
            SCOPED_TRACE(reporting ? "with progress" : "without progress");
            const LoadedState many = LoadWithThreads(c.bytes, c.codePage, threads, c.setup, reporting);
            ASSERT_EQ(one.rows.size(), many.rows.size());
            for (std::size_t i = 0; i < one.rows.size(); ++i) {
                ASSERT_EQ(one.rows[i], many.rows[i]) << "row " << i;
                ASSERT_EQ(one.flags1[i], many.flags1[i]) << "row " << i;
                ASSERT_EQ(one.flags2[i], many.flags2[i]) << "row " << i;
            }
            EXPECT_TRUE(one == many);
        }
    }
}

// UTF-8 and single-byte pages are cut into lines from their bytes, outside CSV files; a CSV file
// is cut from its decoded text, with the same pieces. Without a double quote the two cut alike:
// every row, flag and document property comes out the same, with CRs, separators and sequences
// at the piece cuts, lines too long to borrow their chars, lines past the forced width,
// expanded TABs and bytes that are not UTF-8, on one thread and on eight.
TEST(LoadSave, BytesCutIntoRowsGiveTheRowsOfTheirText)
{
    std::mt19937 rng(160);
    const std::vector<std::string> words = {
        "int ", "x",    "\t",           "caf\xC3\xA9 ", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
        "\xFF", "\xC3", "\xE2\x80\xA8", "\xE2\x80\xA9", "\x01",         "\xC2\xA0"};
    auto text = [&](std::size_t bytes, std::size_t ascii, const std::vector<std::string>& breaks) {
        std::string out;
        while (out.size() < bytes) {
            out += std::string(rng() % ascii, static_cast<char>('a' + rng() % 26));
            if (rng() % 3 == 0)
                out += words[rng() % words.size()];
            out += breaks[rng() % breaks.size()];
        }
        return out;
    };
    // Pieces of 500,000 bytes, each ending in the tail given.
    auto cutAt = [](const std::string& tail) {
        std::string s;
        while (s.size() < 2'100'000) {
            s += std::string(500'000 - (s.size() % 500'000) - tail.size(), 'a') + tail;
            s += "\n\xC3\xA9 b\r\n";
        }
        return s;
    };
    const std::vector<std::string> mixed = {"\n", "\r\n", "\r", "\n", "", "\n\n"};
    struct Case {
        const char* name;
        std::string bytes;
        LoadSetup setup;
    };
    const Case cases[] = {
        {"mixed breaks and chars", text(2'300'000, 60, mixed), {}},
        {"a CR at every cut", cutAt("\r"), {}},
        {"a CR LF across every cut", cutAt("\r\n"), {}},
        {"a sequence across every cut", cutAt("\xE2\x82"), {}},
        {"a line separator at every cut", cutAt("\xE2\x80\xA8"), {}},
        {"a paragraph separator at every cut", cutAt("\xE2\x80\xA9"), {}},
        {"a line of other chars at every cut", cutAt("\n\xC3\xA9"), {}},
        {"lines too long to borrow", text(1'600'000, 40'000, mixed), {false, false, false, 1 << 20}},
        {"lines past the forced width", text(1'600'000, 1'500, mixed), {false, false, false, 700}},
        {"TABs expanded", text(1'200'000, 60, mixed), {false, false, true, 4096}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadSetup asCsv = c.setup;
        asCsv.csvName = true;
        for (const auto& [codePage, threads] : {std::pair{65001, 1}, {65001, 8}, {1252, 8}, {28591, 1}}) {
            SCOPED_TRACE(codePage);
            SCOPED_TRACE(threads);
            const LoadedState fromText = LoadWithThreads(c.bytes, codePage, threads, asCsv);
            const LoadedState fromBytes = LoadWithThreads(c.bytes, codePage, threads, c.setup);
            ASSERT_EQ(fromText.rows.size(), fromBytes.rows.size());
            for (std::size_t i = 0; i < fromText.rows.size(); ++i) {
                ASSERT_EQ(fromText.rows[i], fromBytes.rows[i]) << "row " << i;
                ASSERT_EQ(fromText.flags1[i], fromBytes.flags1[i]) << "row " << i;
                ASSERT_EQ(fromText.flags2[i], fromBytes.flags2[i]) << "row " << i;
            }
            EXPECT_TRUE(fromText == fromBytes);
        }
    }
}

// Where no line is cut by the forced width, the pieces of a load give exactly the rows that
// parsing the whole decoded text at once gives.
namespace {

struct PlainRow {
    std::u16string text;
    std::string flags; // of the break before the row, as BreakFlags writes them
};

// The rows a plain reading of Text gives, unit by unit: a line ends at CR LF, CR, LF, U+2028
// and U+2029 (which adds an empty line as well), in a CSV file not between quotes.
std::vector<PlainRow> PlainRows(std::u16string_view text, bool csv)
{
    std::vector<PlainRow> rows{{u"", "."}};
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'"')
            quoted = !quoted;
        if ((csv && quoted) || (c != u'\r' && c != u'\n' && c != 0x2028 && c != 0x2029)) {
            rows.back().text += c;
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            rows.push_back({u"", "CL"});
            ++i;
        } else if (c == u'\r' || c == u'\n') {
            rows.push_back({u"", c == u'\r' ? "C" : "L"});
        } else {
            if (c == 0x2029)
                rows.push_back({u"", "."});
            rows.push_back({u"", "."});
        }
    }
    return rows;
}

} // namespace

// Runs of plain chars of every length between the units the load looks at (breaks, quotes,
// TABs, the separators and their neighbours, chars of two, three and four bytes, bytes that are
// not UTF-8): the rows are those of a plain reading of the decoded bytes.
TEST(LoadSave, RowsAreThoseOfAPlainReadingWhateverTheRunsBetweenTheBreaks)
{
    const std::vector<std::string> plain = {" ",
                                            "\"",
                                            "\t",
                                            "\r",
                                            "\n",
                                            "\r\n",
                                            "\xC3\xA9",
                                            "\xE2\x80\xA7",
                                            "\xE2\x80\xAA",
                                            "\xE2\x84\xA8",
                                            "\xF0\x9F\x98\x80",
                                            "\xFF",
                                            "\x7F",
                                            "\x01"};
    const std::vector<std::string> separators = {"\xE2\x80\xA8", "\xE2\x80\xA9"};
    struct Case {
        bool separators;
        bool csv;
        int threads;
    };
    for (const Case c : {Case{false, false, 1}, Case{false, false, 4}, Case{true, false, 4},
                         Case{false, true, 1}, Case{true, true, 4}}) {
        SCOPED_TRACE(std::to_string(c.separators) + " " + std::to_string(c.csv) + " " +
                     std::to_string(c.threads));
        std::mt19937 rng(41 + c.threads);
        std::string bytes;
        while (bytes.size() < 1'200'000) {
            bytes += std::string(rng() % 41, static_cast<char>('a' + rng() % 26));
            bytes += c.separators && rng() % 8 == 0 ? separators[rng() % 2] : plain[rng() % plain.size()];
        }
        Document doc;
        doc.host.FHandleCSV = c.csv;
        doc.buffer.SetLoadThreads(c.threads);
        std::istringstream in(bytes);
        doc.buffer.SetCodePage(65001);
        doc.buffer.LoadFromFile(c.csv ? "memory.csv" : "memory.txt", true, &in);
        const std::vector<PlainRow> rows = PlainRows(zelvo::Utf8ToUtf16(bytes), c.csv);
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(doc.buffer.Count()));
        const std::vector<std::string> flags = BreakFlags(doc.buffer);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            ASSERT_EQ(rows[i].text, doc.buffer.Get(static_cast<int>(i))) << i;
            // What flags the rows after a separator carry is the placing's business.
            if (!c.separators) {
                ASSERT_EQ(rows[i].flags, flags[i]) << i;
            }
        }
    }
}

// A line or paragraph separator that ends a piece of the file ends its line as anywhere else:
// the next piece's first line starts a row of its own.
TEST(LoadSave, ASeparatorAtTheEndOfAPieceEndsItsLine)
{
    struct Case {
        const char* name;
        bool utf16;
        const char* separator;
    };
    for (const Case c : {Case{"UTF-8, line separator", false, "\xE2\x80\xA8"},
                         Case{"UTF-8, paragraph separator", false, "\xE2\x80\xA9"},
                         Case{"UTF-16, line separator", true, "\xE2\x80\xA8"},
                         Case{"UTF-16, paragraph separator", true, "\xE2\x80\xA9"}}) {
        SCOPED_TRACE(c.name);
        // Pieces are 500,000 bytes: 250,000 units of UTF-16, the first after its mark.
        const std::string separator = c.separator;
        std::string bytes;
        std::u16string text;
        if (c.utf16) {
            for (std::size_t cut = 249'999; cut < 1'000'000; cut += 250'000) {
                text += std::u16string(cut - text.size() - 1, u'a') + zelvo::Utf8ToUtf16(separator);
                text += u"b\n";
            }
            bytes = "\xFF\xFE" + Utf16Bytes(text, false);
        } else {
            for (std::size_t cut = 500'000; cut < 2'000'000; cut += 500'000) {
                bytes += std::string(cut - bytes.size() - separator.size(), 'a') + separator;
                bytes += "b\n";
            }
            text = zelvo::Utf8ToUtf16(bytes);
        }
        Document doc;
        doc.host.FForcewrapLength = 1 << 20;
        doc.buffer.SetLoadThreads(4);
        doc.LoadBytes(bytes, c.utf16 ? 50001 : 65001);
        const std::vector<PlainRow> rows = PlainRows(text, false);
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(doc.buffer.Count()));
        for (std::size_t i = 0; i < rows.size(); ++i)
            ASSERT_EQ(rows[i].text, doc.buffer.Get(static_cast<int>(i))) << i;
    }
}

TEST(LoadSave, APieceWiseLoadEqualsParsingTheWholeText)
{
    std::string bytes;
    std::mt19937 rng(3);
    while (bytes.size() < 1'900'000) {
        bytes += std::string(rng() % 90, static_cast<char>('a' + rng() % 26));
        bytes += rng() % 5 == 0 ? "\xC3\xA9\r\n" : "\n";
    }
    Document loaded;
    loaded.buffer.SetLoadThreads(8);
    loaded.LoadBytes(bytes, 65001);
    Document parsed;
    parsed.buffer.SetTextStr(zelvo::Utf8ToUtf16(bytes));
    ASSERT_EQ(parsed.buffer.Count(), loaded.buffer.Count());
    for (int i = 0; i < parsed.buffer.Count(); ++i) {
        ASSERT_EQ(parsed.buffer.Get(i), loaded.buffer.Get(i)) << i;
        ASSERT_EQ(parsed.buffer.GetLineAttributeObject(i)->Flags2(),
                  loaded.buffer.GetLineAttributeObject(i)->Flags2())
            << i;
    }
    EXPECT_EQ(parsed.buffer.SaveFormat().FSysTextType, loaded.buffer.SaveFormat().FSysTextType);
}

namespace {

// A stream of size bytes that repeats one line, so that a load larger than the memory a
// test may use needs no file.
class RepeatingLines : public std::streambuf {
public:
    RepeatingLines(std::string line, std::int64_t size) : line_(std::move(line)), size_(size) {}

protected:
    int_type underflow() override
    {
        if (end_ >= size_)
            return traits_type::eof();
        window_.clear();
        for (std::int64_t at = end_; window_.size() < 65536 && at < size_; ++at)
            window_ += line_[static_cast<std::size_t>(at % static_cast<std::int64_t>(line_.size()))];
        end_ += static_cast<std::int64_t>(window_.size());
        setg(window_.data(), window_.data(), window_.data() + window_.size());
        return traits_type::to_int_type(window_[0]);
    }
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override
    {
        const std::int64_t here = end_ - (egptr() - gptr());
        const std::int64_t to = dir == std::ios_base::beg   ? off
                                : dir == std::ios_base::cur ? here + off
                                                            : size_ + off;
        if (to < 0 || to > size_)
            return pos_type(off_type(-1));
        end_ = to;
        setg(nullptr, nullptr, nullptr);
        return pos_type(to);
    }
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override
    {
        return seekoff(off_type(pos), std::ios_base::beg, which);
    }

private:
    std::string line_;
    std::int64_t size_;
    std::int64_t end_ = 0; // stream position at the end of the window
    std::string window_;
};

// What work answers, run in a child process of its own (2 when it throws; -1 when the child
// does not exit).
int AnswerOfAChild(const std::function<int()>& work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        int result = 2;
        try {
            result = work();
        } catch (...) {
            result = 2;
        }
        ::_exit(result);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// A file larger than the memory the process may have is refused with a message that says
// so, and the buffer is left empty rather than holding the first part of the file.
TEST(LoadSave, AFileLargerThanTheMemoryIsRefusedAndLeavesNoRows)
{
    EXPECT_EQ(0, AnswerOfAChild([] {
                  struct rlimit limit {};
                  limit.rlim_cur = limit.rlim_max = std::size_t{1} << 30; // address space
                  ::setrlimit(RLIMIT_AS, &limit);
                  RepeatingLines source("a line of some text\n", std::int64_t{3} << 30);
                  std::istream in(&source);
                  Document doc;
                  doc.buffer.SetLoadThreads(2);
                  doc.buffer.SetCodePage(1252);
                  try {
                      doc.buffer.LoadFromFile("huge.txt", true, &in);
                  } catch (const std::runtime_error& e) {
                      const std::string what = e.what();
                      if (what.find("Not enough memory") != std::string::npos &&
                          what.find("huge.txt") != std::string::npos &&
                          what.find("3221225472 bytes") != std::string::npos && doc.buffer.Count() == 0)
                          return 0;
                  }
                  return 1;
              }));
}

// Four million short lines: the rows, the last empty line and the 64-bit size all arrive.
TEST(LoadSave, MillionsOfShortLinesLoadFromAStream)
{
    RepeatingLines source("ab\n", 12'000'000);
    std::istream in(&source);
    Document doc;
    doc.buffer.SetCodePage(1252);
    doc.buffer.LoadFromFile("lines.txt", true, &in);
    EXPECT_EQ(4'000'001, doc.buffer.Count());
    EXPECT_EQ(u"ab", doc.buffer.Get(3'999'999));
    EXPECT_EQ(u"", doc.buffer.Get(4'000'000));
    EXPECT_EQ(12'000'000, doc.buffer.LoadedSize());
}

namespace {

// A kilobyte-exact figure of this process from /proc/self/status ("VmHWM", "VmRSS"); 0 when
// it cannot be read.
std::size_t StatusBytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(field) + ":";
    for (std::string line; std::getline(status, line);)
        if (line.rfind(prefix, 0) == 0)
            return static_cast<std::size_t>(std::stoull(line.substr(prefix.size()))) * 1024;
    return 0;
}

} // namespace

// The pieces in flight add little to the mark of a load: near the end of a large file they hold
// no more than what is left to read. Pieces of one size throughout kept two batches of them
// (eight megabytes on eight threads) above the whole text once the last rows were placed. The
// load runs in a child of its own, whose heap holds no free room left by other tests.
TEST(LoadSave, ThePiecesInFlightAddLittleToTheMarkOfALoad)
{
    EXPECT_EQ(0, AnswerOfAChild([] {
                  std::string bytes;
                  for (int i = 0; bytes.size() < 24'000'000; ++i)
                      bytes += "#define REG_FIELD_" + std::to_string(i) +
                               "__SHIFT_AND_MASK_OF_A_GENERATED_HEADER 0x" + std::to_string(i % 97) + "L\n";
                  const std::size_t size = bytes.size();
                  std::istringstream in(std::move(bytes));
                  Document doc;
                  doc.buffer.SetLoadThreads(8);
                  doc.buffer.SetCodePage(1252);
                  std::ofstream("/proc/self/clear_refs") << "5"; // the mark starts again from here
                  const std::size_t before = StatusBytes("VmRSS");
                  doc.buffer.LoadFromFile("header.h", true, &in);
                  const std::size_t added = StatusBytes("VmHWM") - before;
                  std::fprintf(stderr, "file %zu bytes, the load's mark %zu bytes above the start (%.3f)\n",
                               size, added, static_cast<double>(added) / static_cast<double>(size));
                  // Above the text: the rows' handles, lengths and start index, the threads' own
                  // heaps (their pieces' lists of lines) and the code the load runs; 1.64 times
                  // the file with two full batches of pieces in flight to the end.
                  return before > 0 && added <= size + size * 11 / 20 ? 0 : 1;
              }));
}
