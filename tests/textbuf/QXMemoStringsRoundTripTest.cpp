// Seeded random byte strings through the loader and the writer: whatever the detection
// decides, a load and a save without an edit give back the very bytes; seeded random texts
// in the stateful code pages, many batches of rows long; and every sequence of every page.
#include "textbuf/QXMemoStrings.h"

#include "CodePageLocale.h"
#include "FakeTextHost.h"
#include "platform/CodePages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Pieces the strings are made of: marks, CR and LF in bytes and in both UTF-16 orders, lone
// surrogate units, NULs, UTF-8 sequences and their fragments, plain and high bytes.
const std::vector<std::string> kPieces = {
    "\xFF\xFE",
    "\xFE\xFF",
    "\xEF\xBB\xBF",
    "\r",
    "\n",
    "\r\n",
    "\n\r",
    std::string("\r\0", 2),
    std::string("\n\0", 2),
    std::string("\0\r", 2),
    std::string("\0\n", 2),
    std::string("\r\0\n\0", 4),
    std::string("\0\xD8", 2),
    std::string("\x3D\xD8", 2),
    std::string("\0\xDC", 2),
    std::string("\xDC\x80", 2),
    std::string("\xD8\x3D", 2),
    std::string(1, '\0'),
    std::string(2, '\0'),
    "\t",
    "\"",
    "a",
    "text",
    std::string("t\0e\0x\0t\0", 8),
    std::string("\0t\0e\0x\0t", 8),
    "\xC3\xA9",
    "\xE2\x82\xAC",
    "\xE2\x82",
    "\xF0\x9F\x98\x80",
    "\x80",
    "\xE9",
    "\xFF",
};

std::string RandomBytes(std::mt19937& rng)
{
    std::string bytes;
    const auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
    };
    // A quarter of the strings begin with a mark (the first three pieces), now and then twice.
    if (pick(4) == 0) {
        bytes += kPieces[pick(3)];
        if (pick(4) == 0)
            bytes += kPieces[pick(3)];
    }
    const std::size_t count = pick(24);
    for (std::size_t i = 0; i < count; ++i)
        bytes += pick(5) == 0 ? std::string(1, static_cast<char>(pick(256))) : kPieces[pick(kPieces.size())];
    return bytes;
}

std::string Hex(const std::string& bytes)
{
    std::string out;
    char cell[4];
    for (unsigned char b : bytes) {
        std::snprintf(cell, sizeof cell, "%02X ", b);
        out += cell;
    }
    return out;
}

struct Settings {
    const char* name;
    bool detectUtf8;
    bool detectAll;
    bool binary;
    int codePage;                // preset before the load; 50001 detects
    int defaultEncoding;         // 0: the system code page
    std::size_t asciiPrefix = 0; // ASCII bytes in front of the random ones
};

TEST(LoadSave, RandomBytesComeBackUnchanged)
{
    // Past the first 50,000 bytes the UTF-8 check looks at, the random bytes are read in the
    // page the system falls back to, UTF-8 under a UTF-8 locale: bytes that are not UTF-8
    // must come back as they were all the same.
    const zelvo::test::CodePageLocale locale("C.UTF-8");
    const Settings settings[] = {
        {"detection off", false, false, false, 50001, 1252},
        {"detection off, UTF-8 by default", false, false, false, 50001, 65001},
        {"UTF-8 detection", true, false, false, 50001, 1252},
        {"UTF-8 detection, UTF-8 by default", true, false, false, 50001, 65001},
        {"full detection", true, true, false, 50001, 1252},
        {"binary mode", false, false, true, 1252, 1252},
        {"UTF-8 fallback after 50,000 ASCII bytes", true, false, false, 50001, 0, 50'000},
        {"UTF-8 fallback after 50,000 ASCII bytes, full detection", true, true, false, 50001, 0, 50'000},
    };
    std::mt19937 rng(20261212);
    for (int n = 0; n < 400; ++n) {
        const std::string random = RandomBytes(rng);
        for (const Settings& s : settings) {
            // The prefix ends in a line break: the random bytes start a line of their own.
            std::string bytes = std::string(s.asciiPrefix, 'a');
            if (s.asciiPrefix > 0)
                bytes.back() = '\n';
            bytes += random;
            FakeTextHost host;
            host.FDefaultEncoding = s.defaultEncoding ? s.defaultEncoding : zelvo::SystemAnsiCodePage();
            host.FDetectUTF8 = s.detectUtf8;
            host.FDetectAll = s.detectAll;
            host.binary = s.binary;
            TQXMemoStrings buffer(&host);
            buffer.SetCodePage(static_cast<std::uint32_t>(s.codePage));
            std::istringstream in(bytes);
            buffer.LoadFromFile("random.txt", true, &in);
            std::ostringstream out;
            const bool saved = buffer.SaveToFile("random.txt", &out);
            EXPECT_TRUE(saved) << s.name << ", code page " << buffer.SaveFormat().FCodePage << ": "
                               << buffer.LastError() << "\n  bytes " << Hex(bytes);
            // The prefix is compared apart, so that a failure shows the random bytes alone.
            const std::string written = out.str();
            const std::size_t prefix = std::min(s.asciiPrefix, written.size());
            EXPECT_EQ(Hex(written.substr(prefix)), Hex(random))
                << "string " << n << ", " << s.name << ", code page " << buffer.SaveFormat().FCodePage;
            EXPECT_EQ(written.substr(0, prefix), bytes.substr(0, s.asciiPrefix))
                << "string " << n << ", " << s.name;
            if (s.asciiPrefix > 0) {
                EXPECT_EQ(buffer.SaveFormat().FCodePage, 65001u) << "string " << n << ", " << s.name;
            }
        }
    }
}

// Seeded random texts in the stateful pages, written by one conversion of the whole as the
// system's converter writes a file: a load and a save without an edit give back the very
// bytes, also past the first batch of rows (the designator once, the shift state running on).
TEST(LoadSave, StatefulCodePagesComeBackUnchanged)
{
    struct Page {
        int codePage;
        std::vector<std::u16string> pieces; // besides ASCII words, spaces and breaks
    };
    const Page pages[] = {
        {50225, {u"\uD55C", u"\uAD6D\uC5B4", u"\uBB38\uC11C"}}, // ISO-2022-KR
        {50220, {u"\u65E5\u672C", u"\u30AB\u30BF", u"\u3072"}}, // ISO-2022-JP
        {52936, {u"\u4E2D\u6587", u"\u6C49"}},                  // HZ
    };
    const std::vector<std::u16string> common = {u"a", u"text", u" ", u"\r\n", u"\r\n", u"1"};
    std::mt19937 rng(20261213);
    const auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
    };
    for (const Page& p : pages) {
        for (int n = 0; n < 12; ++n) {
            std::u16string text;
            const std::size_t count = 200 + pick(1400);
            for (std::size_t i = 0; i < count; ++i)
                text += pick(2) == 0 ? p.pieces[pick(p.pieces.size())] : common[pick(common.size())];
            std::string bytes;
            ASSERT_GT(zelvo::WideToMultiByte(p.codePage, text.data(), text.size(), bytes), 0u);
            FakeTextHost host;
            host.FDefaultEncoding = 1252;
            TQXMemoStrings buffer(&host);
            buffer.SetCodePage(static_cast<std::uint32_t>(p.codePage));
            std::istringstream in(bytes);
            buffer.LoadFromFile("stateful.txt", true, &in);
            std::ostringstream out;
            ASSERT_TRUE(buffer.SaveToFile("stateful.txt", &out)) << buffer.LastError();
            EXPECT_EQ(out.str(), bytes)
                << "code page " << p.codePage << ", text " << n << ", " << buffer.Count() << " rows";
        }
    }
}

// Bytes of one page that a load and a save without an edit must give back, or, where the page
// cannot keep them, that the load must show as U+FFFD on each line and the save refuse.
struct PageSample {
    std::string what;
    std::string bytes;
    bool refused = false;
};

// The pages with shift states: what their writer puts at the start of a text and around a
// pair of their double-byte set.
struct ShiftedSet {
    int codePage;
    const char* start;
    const char* shiftIn;
    const char* shiftOut;
};
const ShiftedSet kShiftedSets[] = {
    {50220, "", "\x1B$B", "\x1B(B"},    // JIS X 0208
    {50225, "\x1B$)C", "\x0E", "\x0F"}, // KS X 1001
    {52936, "", "~{", "~}"},            // GB 2312
};

std::string BytesOf(std::initializer_list<int> values)
{
    std::string bytes;
    for (const int b : values)
        bytes += static_cast<char>(b);
    return bytes;
}

// A page without shift states: every byte, and every byte after each byte from 80 up (a lead
// byte and its trail bytes, or a char and the next), a line each; EUC-JP's three-byte
// sequences and a sample of GB18030's four-byte ones (every one of some first bytes). A page
// with shift states: each pair of its double-byte set between the shifts its writer writes,
// a line each, and each byte alone.
std::vector<PageSample> SamplesOfPage(int codePage)
{
    for (const ShiftedSet& set : kShiftedSets) {
        if (set.codePage != codePage)
            continue;
        PageSample defined{"the pairs of its double-byte set", set.start};
        PageSample undefined{"the pairs its double-byte set leaves undefined", set.start, true};
        PageSample low{"the bytes below 80 but the shifts", set.start};
        PageSample high{"the bytes from 80 up", set.start, true};
        // Read alone as the loader reads it, whether a line shows U+FFFD.
        const auto readsWhole = [&](const std::string& line) {
            std::u16string text;
            const std::string bytes = set.start + line;
            zelvo::CodePageDecoder(codePage, true).Decode(bytes.data(), bytes.size(), text, true);
            return text.find(u'\uFFFD') == std::u16string::npos;
        };
        // HZ's "~" is no first byte of a pair but its escape, even between the shifts.
        const int lastFirst = codePage == 52936 ? 0x7D : 0x7E;
        for (int first = 0x21; first <= lastFirst; ++first)
            for (int second = 0x21; second <= 0x7E; ++second) {
                const std::string line = set.shiftIn + BytesOf({first, second}) + set.shiftOut + "\r\n";
                (readsWhole(line) ? defined : undefined).bytes += line;
            }
        for (int b = 0; b < 0x100; ++b) {
            const std::string line = BytesOf({b}) + "\r\n";
            if (b == 0x1B || b == 0x0E || b == 0x0F || (b == '~' && codePage == 52936))
                continue;
            EXPECT_EQ(readsWhole(line), b < 0x80) << codePage << " byte " << b;
            (b < 0x80 ? low : high).bytes += line;
        }
        return {defined, undefined, low, high};
    }
    PageSample all{"every byte and every byte after each byte from 80 up", {}};
    for (int b = 0; b < 0x100; ++b)
        all.bytes += BytesOf({b, '\n'});
    for (int lead = 0x80; lead < 0x100; ++lead)
        for (int trail = 0; trail < 0x100; ++trail)
            all.bytes += BytesOf({lead, trail, '\n'});
    std::vector<PageSample> samples = {all};
    if (codePage == 51932) {
        PageSample jisX0212{"the three-byte sequences of JIS X 0212", {}};
        for (int first = 0xA1; first <= 0xFE; ++first)
            for (int second = 0; second < 0x100; ++second)
                jisX0212.bytes += BytesOf({0x8F, first, second, '\n'});
        samples.push_back(jisX0212);
    }
    if (codePage == 54936) {
        // First bytes of the rest of the BMP (81-84), of codes no char has (85-8F), of the planes
        // above it (90-E3) and of codes past them (E4-FE).
        PageSample fourBytes{"the four-byte sequences of some first bytes", {}};
        for (const int first : {0x81, 0x82, 0x84, 0x85, 0x8F, 0x90, 0x9F, 0xE3, 0xE4, 0xFE})
            for (int second = 0x30; second <= 0x39; ++second)
                for (int third = 0x81; third <= 0xFE; ++third)
                    for (int fourth = 0x30; fourth <= 0x39; ++fourth) {
                        // U+2028 and U+2029: the editor reads line and paragraph separators as line
                        // breaks in every page, and writes them as the document's breaks.
                        if (first == 0x81 && second == 0x36 && third == 0xA6 &&
                            (fourth == 0x35 || fourth == 0x36))
                            continue;
                        fourBytes.bytes += BytesOf({first, second, third, fourth, '\n'});
                    }
        samples.push_back(fourBytes);
    }
    return samples;
}

// Where two byte strings part, with the bytes around it.
std::string WhereBytesPart(const std::string& written, const std::string& read)
{
    const auto at = static_cast<std::size_t>(
        std::mismatch(written.begin(), written.end(), read.begin(), read.end()).first - written.begin());
    const std::size_t from = at < 8 ? 0 : at - 8;
    return "at byte " + std::to_string(at) + ": written " + Hex(written.substr(from, 24)) + "\n  read    " +
           Hex(read.substr(from, 24));
}

// Every page the program offers but the Unicode ones, whose bytes the loader reads with its own
// code (RandomBytesComeBackUnchanged covers them), through the load and the save the editor
// uses.
TEST(LoadSave, EverySequenceOfEveryPageComesBackOrTheSaveRefuses)
{
    for (const zelvo::CodePageEntry& page : zelvo::KnownCodePages()) {
        if (zelvo::IsUnicodeCodePage(page.codePage))
            continue;
        for (const PageSample& sample : SamplesOfPage(page.codePage)) {
            if (sample.bytes.empty())
                continue; // HZ reads every pair of GB 2312's rows, the undefined ones as private use
            SCOPED_TRACE(testing::Message() << "code page " << page.codePage << ", " << sample.what);
            FakeTextHost host;
            host.FDefaultEncoding = 1252;
            TQXMemoStrings buffer(&host);
            buffer.SetCodePage(static_cast<std::uint32_t>(page.codePage));
            std::istringstream in(sample.bytes);
            buffer.LoadFromFile("sample.txt", true, &in);
            ASSERT_EQ(buffer.SaveFormat().FCodePage, static_cast<std::uint32_t>(page.codePage));
            std::ostringstream out;
            const bool saved = buffer.SaveToFile("sample.txt", &out);
            if (!sample.refused) {
                EXPECT_TRUE(saved) << buffer.LastError();
                EXPECT_TRUE(out.str() == sample.bytes) << WhereBytesPart(out.str(), sample.bytes);
                continue;
            }
            EXPECT_FALSE(saved);
            EXPECT_EQ(out.str(), "");
            for (int row = 0; row + 1 < buffer.Count(); ++row)
                EXPECT_NE(buffer.Get(row).find(u'\uFFFD'), std::u16string::npos) << "row " << row;
        }
    }
}

} // namespace
