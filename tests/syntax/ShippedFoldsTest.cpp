// The folds of the shipped C, Python, XML and HTML definitions over small files, each written
// after a kind of real file on which they once went wrong, against what a real parser says a
// function, class or element spans: universal-ctags (its output kept beside each file as
// FILE.tags) and pugixml (zelvo-fold-check's element spans, kept as FILE.elements).
// scripts/check-folds.sh runs the same comparison over the kernel's, the standard library's
// and the system's files.
#include "FoldScanMemo.h"
#include "syntax/QXMemoStyles.h"
#include "syntax/QXSyntax.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kShippedSyntax = fs::path(ZELVO_TEST_DATA) / ".." / ".." / ".." / "data" / "Syntax";
const fs::path kFoldFixtures = fs::path(ZELVO_TEST_DATA) / "folds";

struct Span {
    std::string name;
    int head; // rows 1-based
    int end;
};

std::vector<std::string> ReadLines(const fs::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The functions (and in Python the classes and methods) ctags found spanning 3 rows or more,
// each with the row its fold must begin on: the definition's row, or in C the row of the
// body's opening brace.
std::vector<Span> CtagsSpans(const fs::path& source, bool braceHead)
{
    const std::vector<std::string> text = ReadLines(source);
    std::vector<Span> spans;
    for (const std::string& line : ReadLines(source.string() + ".tags")) {
        const auto fieldsAt = line.find(";\"\t");
        if (fieldsAt == std::string::npos)
            continue;
        std::istringstream fields(line.substr(fieldsAt + 3));
        std::string kind, field;
        fields >> kind;
        std::map<std::string, std::string> values;
        while (fields >> field)
            if (const auto colon = field.find(':'); colon != std::string::npos)
                values[field.substr(0, colon)] = field.substr(colon + 1);
        if ((kind != "f" && kind != "c" && kind != "m") || !values.count("line") || !values.count("end"))
            continue;
        Span s{line.substr(0, line.find('\t')), std::stoi(values["line"]), std::stoi(values["end"])};
        if (s.end - s.head + 1 < 3)
            continue;
        if (braceHead) {
            while (s.head < s.end &&
                   text[static_cast<std::size_t>(s.head - 1)].find('{') == std::string::npos)
                ++s.head;
        }
        spans.push_back(s);
    }
    return spans;
}

// The fixtures of a language: their extension, the definition that folds them, and whether
// a function's fold begins on its opening brace.
struct Language {
    const char* extension;
    const char* definition;
    bool braceHead;
    bool elements; // spans of elements (FILE.elements), else of functions (FILE.tags)
};
const Language kLanguages[] = {{".c", "Cpp", true, false},
                               {".py", "Python", false, false},
                               {".xml", "XML", false, true},
                               {".html", "HTML", false, true}};

// The elements pugixml found spanning 3 rows or more, of the names given (all when none are
// given; names compare in any letter case).
std::vector<Span> ElementSpans(const fs::path& source, const std::vector<std::string>& names)
{
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        return s;
    };
    std::vector<Span> spans;
    for (const std::string& line : ReadLines(source.string() + ".elements")) {
        std::istringstream fields(line);
        std::string file;
        Span s;
        fields >> file >> s.head >> s.end >> s.name;
        if (s.end - s.head + 1 >= 3 &&
            (names.empty() || std::find(names.begin(), names.end(), lower(s.name)) != names.end()))
            spans.push_back(s);
    }
    return spans;
}

// The element names a definition folds, from its fold ids ("<div"); none for a definition
// that folds every element ("<").
std::vector<std::string> FoldedNames(const TQXCustomMemoStyles& set)
{
    std::vector<std::string> names;
    for (const auto& node : set.FNodes)
        if (node->wId.size() > 1 && node->wId[0] == u'<')
            names.emplace_back(node->wId.begin() + 1, node->wId.end());
    return names;
}

TEST(ShippedFolds, EveryFunctionClassAndElementFoldsAsTheParserSpansIt)
{
    TQXCustomMemo::SetDataFolder(u"");
    zelvo::HeadlessControlHost host;
    zelvo::test::FoldScanMemo memo(host);
    memo.FontChanged(); // rows are scanned for comments and strings only once the editor can paint
    memo.Options().FFoldComments = true;
    TQXSyntax syntax;
    for (const Language& language : kLanguages) {
        memo.FreeSyntaxStyles();
        syntax.LoadStyleFromFile(&memo,
                                 (kShippedSyntax / (std::string(language.definition) + ".syx")).u16string(),
                                 fs::path(language.definition).u16string(), 1, u"");
        ASSERT_NE(memo.SyntaxStyles(), nullptr);
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(kFoldFixtures))
            if (entry.path().extension() == language.extension)
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        ASSERT_FALSE(files.empty()) << language.definition;
        for (const fs::path& file : files) {
            SCOPED_TRACE(file.filename().string());
            const std::vector<Span> spans = language.elements
                                                ? ElementSpans(file, FoldedNames(*memo.SyntaxStyles()))
                                                : CtagsSpans(file, language.braceHead);
            ASSERT_FALSE(spans.empty());
            memo.Lines()->LoadFromFile(file.string());
            memo.Scan();
            const std::vector<zelvo::test::TempFold> folds = zelvo::test::TempFolds(*memo.Lines());
            for (const Span& s : spans) {
                // The end of the fold that begins on the span's head (0: none); of several,
                // the one that ends where the span does.
                int end = 0;
                for (const zelvo::test::TempFold& f : folds)
                    if (f.head + 1 == s.head && end != s.end)
                        end = f.end + 1;
                EXPECT_EQ(end, s.end) << s.name << " from row " << s.head;
            }
        }
    }
    memo.FreeSyntaxStyles();
}

// Shell scripts have no outside parser at hand: the shipped definition's folds over a script
// with each kind of block, nested, and the words that look like "do" or "fi" inside others.
TEST(ShippedFolds, ShellBlocksFoldToTheWordThatClosesThem)
{
    TQXCustomMemo::SetDataFolder(u"");
    zelvo::HeadlessControlHost host;
    zelvo::test::FoldScanMemo memo(host);
    memo.FontChanged();
    TQXSyntax syntax;
    syntax.LoadStyleFromFile(&memo, (kShippedSyntax / "Shell.syx").u16string(), u"Shell", 1, u"");
    const std::vector<std::u16string> rows = {
        u"#!/bin/sh",                       // 0
        u"for d in docs/*; do",             // 1
        u"  sudo cp \"$d\" /srv  # do not", // 2
        u"  while read -r line",            // 3
        u"  do",                            // 4
        u"    echo \"$line done\"",         // 5
        u"  done < \"$d/files\"",           // 6
        u"done",                            // 7
        u"if [ -f config ]; then",          // 8
        u"  until false; do break; done",   // 9
        u"elif [ -n \"$x\" ]; then",        // 10
        u"  :",                             // 11
        u"fi",                              // 12
        u"case \"$1\" in",                  // 13
        u"  a) echo a ;;",                  // 14
        u"esac",                            // 15
        u"build() {",                       // 16
        u"  make",                          // 17
        u"}",                               // 18
        u"end",                             // 19
    };
    TQXMemoStrings& lines = *memo.Lines();
    lines.Clear();
    lines.Put(0, rows[0]);
    for (std::size_t i = 1; i < rows.size(); ++i)
        lines.DoAdd(rows[i]);
    memo.Scan();
    std::string folds;
    for (const zelvo::test::TempFold& f : zelvo::test::TempFolds(lines))
        if (f.end > f.head)
            folds += (folds.empty() ? "" : " ") + std::to_string(f.head) + "-" + std::to_string(f.end);
    EXPECT_EQ(folds, "1-7 3-6 8-12 13-15 16-18");
    memo.FreeSyntaxStyles();
}

} // namespace
