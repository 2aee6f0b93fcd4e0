// zelvo-fold-check: the folds the editor finds in real files, and the element spans of an XML
// parser, for scripts/check-folds.sh to compare with outside tools.
//   zelvo-fold-check folds DEFINITION.syx FILE...
//       loads each file into an editor with the definition, runs the row rescan and the fold
//       scan as the background thread does, and prints one line per fold:
//       FILE <tab> head <tab> end <tab> kind      (rows 1-based; kind a TCEListItemType number)
//   zelvo-fold-check functions DEFINITION.syx FILE...
//       the same scan, its folds handed over as the window does, and one line per entry of
//       the go-to dialog's function list:
//       FILE <tab> line <tab> name                (line 1-based; the name as the list gives it)
//   zelvo-fold-check elements FILE...
//       parses each file with pugixml and prints one line per element:
//       FILE <tab> start <tab> end <tab> name     (the rows of its start tag's "<" and of the
//       ">" that ends it: its end tag's, or the start tag's own for an empty element)
//       A file that is not well-formed is named on standard error and left out.
#include "FoldScanMemo.h"
#include "syntax/QXMemoStyles.h"
#include "platform/Utf8.h"
#include "syntax/QXSyntax.h"
#include "textbuf/QXUnicodeStrings.h"
#include "view/FunctionList.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char* const kUsage = "usage: zelvo-fold-check folds DEFINITION.syx FILE...\n"
                           "       zelvo-fold-check functions DEFINITION.syx FILE...\n"
                           "       zelvo-fold-check elements FILE...\n";

std::u16string Wide(const std::string& s)
{
    return std::filesystem::path(s).u16string();
}

// The folds the Temp twins describe, as the file's lines (1-based): a line longer than the
// forced wrap goes on in rows marked as its continuation.
void PrintFolds(const std::string& file, const TQXMemoStrings& lines)
{
    std::vector<int> lineOf(static_cast<std::size_t>(lines.Count()));
    int line = 0;
    for (int r = 0; r < lines.Count(); ++r) {
        if (r == 0 || !lines.ReadLineAttribute(r).Wrapped())
            ++line;
        lineOf[static_cast<std::size_t>(r)] = line;
    }
    for (const zelvo::test::TempFold& f : zelvo::test::TempFolds(lines))
        if (f.end >= 0)
            std::printf("%s\t%d\t%d\t%d\n", file.c_str(), lineOf[static_cast<std::size_t>(f.head)],
                        lineOf[static_cast<std::size_t>(f.end)], static_cast<int>(f.kind));
}

void PrintFunctions(const std::string& file, zelvo::test::FoldScanMemo& memo)
{
    for (int r = 0; r < memo.Lines()->Count(); ++r)
        memo.CopyTempToLineAttribute(r);
    TElWideStringList list;
    memo.GetFunctionList(list);
    for (int i = 0; i < list.Count(); ++i)
        if (const auto* item = dynamic_cast<const TFunctionListObject*>(list.Objects(i)))
            std::printf("%s\t%d\t%s\n", file.c_str(), item->Line + 1, zelvo::Utf16ToUtf8(item->Name).c_str());
}

int Folds(const std::string& definition, const std::vector<std::string>& files, bool functions)
{
    TQXCustomMemo::SetDataFolder(u"");
    zelvo::HeadlessControlHost host;
    zelvo::test::FoldScanMemo memo(host);
    memo.FontChanged(); // rows are scanned for comments and strings only once the editor can paint
    TQXSyntax syntax;
    const std::u16string name = std::filesystem::path(definition).stem().u16string();
    syntax.LoadStyleFromFile(&memo, Wide(definition), name, 1, u"");
    memo.Options().FFoldComments = true;
    for (const std::string& file : files) {
        memo.Lines()->LoadFromFile(file);
        memo.Scan();
        if (functions)
            PrintFunctions(file, memo);
        else
            PrintFolds(file, *memo.Lines());
    }
    memo.FreeSyntaxStyles();
    return 0;
}

// The rows at which each byte offset of the text lies, found by counting line feeds.
class RowsOf {
public:
    explicit RowsOf(std::string_view text)
    {
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n')
                breaks_.push_back(i);
    }
    int operator()(std::size_t offset) const
    {
        return static_cast<int>(std::lower_bound(breaks_.begin(), breaks_.end(), offset) - breaks_.begin()) +
               1;
    }

private:
    std::vector<std::size_t> breaks_;
};

// The offset just past the ">" that ends the markup starting at `from` ("<" of a tag, a
// comment, a CDATA section or a processing instruction); quoted attribute values may hold ">".
std::size_t MarkupEnd(std::string_view text, std::size_t from)
{
    auto after = [&](std::string_view closing) {
        const std::size_t at = text.find(closing, from);
        return at == std::string_view::npos ? text.size() : at + closing.size();
    };
    if (text.compare(from, 4, "<!--") == 0)
        return after("-->");
    if (text.compare(from, 9, "<![CDATA[") == 0)
        return after("]]>");
    if (text.compare(from, 2, "<?") == 0)
        return after("?>");
    char quote = 0;
    for (std::size_t i = from + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return text.size();
}

// Past the end of the element whose start tag opens at `open`: past its own "/>", or past
// the ">" of its end tag, found behind its last child node.
std::size_t ElementEnd(std::string_view text, pugi::xml_node element, std::size_t open)
{
    const std::size_t tagEnd = MarkupEnd(text, open);
    if (tagEnd >= 2 && text[tagEnd - 2] == '/')
        return tagEnd;
    std::size_t from = tagEnd;
    if (pugi::xml_node last = element.last_child()) {
        const auto at = static_cast<std::size_t>(last.offset_debug());
        switch (last.type()) {
        case pugi::node_element:
            from = ElementEnd(text, last, text.rfind('<', at));
            break;
        case pugi::node_pcdata:
            from = at; // text holds no "<"
            break;
        // offset_debug is the first char of a CDATA section's or a comment's text, which may
        // itself be a "<" ("<![CDATA[<?xml ..."): their ends are the first "]]>" or "-->" on.
        case pugi::node_cdata:
        case pugi::node_comment: {
            const std::string_view closing = last.type() == pugi::node_cdata ? "]]>" : "-->";
            const std::size_t close = text.find(closing, at);
            from = close == std::string_view::npos ? text.size() : close + closing.size();
            break;
        }
        default: // processing instruction, doctype: offset_debug is inside it
            from = MarkupEnd(text, text.rfind('<', at));
            break;
        }
    }
    const std::size_t close = text.find("</", from);
    return close == std::string_view::npos ? text.size() : MarkupEnd(text, close);
}

void PrintElements(const std::string& file, std::string_view text, const RowsOf& rows, pugi::xml_node node)
{
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const std::size_t open = text.rfind('<', static_cast<std::size_t>(child.offset_debug()));
        const std::size_t end = ElementEnd(text, child, open);
        std::printf("%s\t%d\t%d\t%s\n", file.c_str(), rows(open), rows(end - 1), child.name());
        PrintElements(file, text, rows, child);
    }
}

int Elements(const std::vector<std::string>& files)
{
    int failures = 0;
    for (const std::string& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        pugi::xml_document doc;
        // Every kind of node is kept, so that the last child of an element is its real last one.
        const pugi::xml_parse_result parsed = doc.load_buffer(
            text.data(), text.size(), pugi::parse_full | pugi::parse_ws_pcdata_single, pugi::encoding_utf8);
        if (!parsed) {
            std::fprintf(stderr, "%s: not well-formed at byte %td: %s\n", file.c_str(), parsed.offset,
                         parsed.description());
            ++failures;
            continue;
        }
        PrintElements(file, text, RowsOf(text), doc);
    }
    return failures == static_cast<int>(files.size()) && !files.empty() ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() >= 2 && args[0] == "folds")
            return Folds(args[1], {args.begin() + 2, args.end()}, false);
        if (args.size() >= 2 && args[0] == "functions")
            return Folds(args[1], {args.begin() + 2, args.end()}, true);
        if (!args.empty() && args[0] == "elements")
            return Elements({args.begin() + 1, args.end()});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zelvo-fold-check: %s\n", e.what());
        return 1;
    }
    std::fputs(kUsage, stderr);
    return 2;
}
