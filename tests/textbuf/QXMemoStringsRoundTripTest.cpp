// Seeded random byte strings through the loader and the writer: whatever the detection
// decides, a load and a save without an edit give back the very bytes; and seeded random
// texts in the stateful code pages, many batches of rows long.
#include "textbuf/QXMemoStrings.h"

#include "CodePageLocale.h"
#include "FakeTextHost.h"
#include "platform/CodePages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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

} // namespace
