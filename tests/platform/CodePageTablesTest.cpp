// What every code page reads, against Python's codec of the page: the rows of sequences that
// data/codepages/python-codecs.txt names (written there by python-codecs.py, which says what a
// row is) read as Python's codec reads them, but for the differences the fixture records, each
// with its reason, and each of those still reads otherwise. The readings are the converter's
// (a paste's); what a load keeps as bytes and what a save writes back are the textbuf suite's
// EverySequenceOfEveryPageComesBackOrTheSaveRefuses.
#include "platform/CodePages.h"

#include "HexBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace zelvo {
namespace {

struct KnownDifference {
    int codePage = 0;
    // Whole sequences, prefix and byte: the first and the last of sequences of one length.
    std::vector<std::pair<std::string, std::string>> ranges;
    std::string pythonDigest; // of Python's readings of the sequences, in row order
    std::string reason;
};

struct Row {
    int codePage = 0;
    std::string prefix;
    std::string suffix;
    std::string digest;
};

struct PythonTables {
    std::map<int, std::string> codecs;
    std::vector<KnownDifference> known;
    std::vector<Row> rows;
};

// "-" is no bytes.
std::string BytesFromHex(const std::string& hex)
{
    std::string bytes;
    for (std::size_t i = 0; hex != "-" && i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// "-" for no bytes, as the fixture writes it.
std::string HexOfBytes(const std::string& bytes)
{
    return bytes.empty() ? "-" : test::HexBytes(bytes);
}

PythonTables ReadPythonTables()
{
    PythonTables tables;
    std::ifstream file(ZELVO_TEST_DATA "/codepages/python-codecs.txt");
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "page") {
            int codePage = 0;
            fields >> codePage;
            fields >> tables.codecs[codePage];
        } else if (kind == "known") {
            KnownDifference k;
            std::string ranges;
            fields >> k.codePage >> k.pythonDigest >> ranges >> std::ws;
            std::getline(fields, k.reason);
            std::istringstream items(ranges);
            for (std::string item; std::getline(items, item, ',');) {
                const std::size_t dash = item.find('-');
                k.ranges.emplace_back(BytesFromHex(item.substr(0, dash)),
                                      BytesFromHex(dash == std::string::npos ? item : item.substr(dash + 1)));
            }
            tables.known.push_back(k);
        } else if (kind == "row") {
            Row row;
            std::string prefix, suffix;
            fields >> row.codePage >> prefix >> suffix >> row.digest;
            row.prefix = BytesFromHex(prefix);
            row.suffix = BytesFromHex(suffix);
            tables.rows.push_back(row);
        }
    }
    return tables;
}

// The 64-bit FNV-1a digest, as the script writes it.
std::string Fnv1a(const std::string& text)
{
    std::uint64_t digest = 0xCBF29CE484222325u;
    for (const unsigned char c : text)
        digest = (digest ^ c) * 0x100000001B3u;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest));
    return hex;
}

// The one code point bytes read as, in upper-case hexadecimal; "-" for none or more.
std::string ReadingOf(CodePageDecoder& decoder, const std::string& bytes)
{
    std::u16string text;
    decoder.Decode(bytes.data(), bytes.size(), text, true);
    const auto surrogate = [](char16_t u) { return u >= 0xD800 && u <= 0xDFFF; };
    char32_t c = 0;
    if (text.size() == 1 && !surrogate(text[0]))
        c = text[0];
    else if (text.size() == 2 && text[0] >= 0xD800 && text[0] <= 0xDBFF && text[1] >= 0xDC00 &&
             text[1] <= 0xDFFF)
        c = 0x10000 + ((static_cast<char32_t>(text[0]) - 0xD800) << 10) + (text[1] - 0xDC00u);
    else
        return "-";
    if (c == 0xFFFD)
        return "-";
    char hex[9];
    std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(c));
    return hex;
}

const KnownDifference* KnownDifferenceOf(const PythonTables& tables, int codePage,
                                         const std::string& sequence)
{
    for (const KnownDifference& k : tables.known)
        for (const auto& [first, last] : k.ranges)
            if (k.codePage == codePage && sequence.size() == first.size() && first <= sequence &&
                sequence <= last)
                return &k;
    return nullptr;
}

TEST(CodePageTables, EveryPageReadsAsPythonsCodecButForTheRecordedDifferences)
{
    const PythonTables tables = ReadPythonTables();
    ASSERT_FALSE(tables.rows.empty());
    // The Unicode pages are read by the loader's own code.
    for (const CodePageEntry& page : KnownCodePages()) {
        if (!IsUnicodeCodePage(page.codePage)) {
            EXPECT_EQ(tables.codecs.count(page.codePage), 1u) << "code page " << page.codePage;
        }
    }
    std::map<const KnownDifference*, std::vector<std::string>> oursOfKnown;
    for (const Row& row : tables.rows) {
        CodePageDecoder decoder(row.codePage);
        ASSERT_TRUE(decoder.IsOpen()) << row.codePage;
        std::string text;
        for (int b = 0; b < 256; ++b) {
            const std::string sequence = row.prefix + static_cast<char>(b);
            std::string value = ReadingOf(decoder, sequence + row.suffix);
            if (const KnownDifference* k = KnownDifferenceOf(tables, row.codePage, sequence)) {
                oursOfKnown[k].push_back(value);
                value = "*";
            }
            text += (b > 0 ? " " : "") + value;
        }
        EXPECT_EQ(Fnv1a(text), row.digest)
            << "code page " << row.codePage << " reads the row " << HexOfBytes(row.prefix) << " "
            << HexOfBytes(row.suffix) << " otherwise than Python's " << tables.codecs.at(row.codePage)
            << " (\"*\": a recorded difference); ours:\n"
            << text << "\nPython's: tests/platform/data/codepages/python-codecs.py --row " << row.codePage
            << " " << HexOfBytes(row.prefix) << " " << HexOfBytes(row.suffix);
    }
    for (const KnownDifference& k : tables.known) {
        std::string ours;
        for (const std::string& value : oursOfKnown[&k])
            ours += (ours.empty() ? "" : " ") + value;
        EXPECT_FALSE(k.reason.empty());
        EXPECT_NE(Fnv1a(ours), k.pythonDigest)
            << "code page " << k.codePage << " reads " << HexOfBytes(k.ranges.front().first)
            << " and the rest as Python's codec does now, where the fixture records: " << k.reason;
    }
}

} // namespace
} // namespace zelvo
