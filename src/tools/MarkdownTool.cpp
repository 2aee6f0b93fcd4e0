// zelvo-markdown [--dialect commonmark|classic] [--unsafe] [FILE]
// Converts Markdown (FILE, or standard input without one) to an HTML fragment on standard
// output, so that the engines can be checked from the shell. The text is read and written
// as UTF-8. Exits non-zero with the reason on failure.
#include "markdown/MarkdownCommonMark.h"
#include "markdown/MarkdownProcessor.h"
#include "platform/Utf8.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

const char* const kUsage = "usage: zelvo-markdown [--dialect commonmark|classic] [--unsafe] [FILE]\n";

int Fail(const std::string& reason)
{
    std::fprintf(stderr, "zelvo-markdown: %s\n", reason.c_str());
    return 1;
}

int Usage()
{
    std::fputs(kUsage, stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string dialect = "commonmark";
    bool unsafe = false;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--dialect" && i + 1 < argc)
            dialect = argv[++i];
        else if (arg.starts_with("--dialect="))
            dialect = arg.substr(10);
        else if (arg == "--unsafe")
            unsafe = true;
        else if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg.starts_with("-") && arg != "-")
            return Usage();
        else if (path.empty())
            path = arg;
        else
            return Usage();
    }
    if (dialect != "commonmark" && dialect != "classic")
        return Fail("unknown dialect \"" + dialect + "\" (commonmark or classic)");

    std::string bytes;
    if (path.empty() || path == "-") {
        std::ostringstream buffer;
        buffer << std::cin.rdbuf();
        bytes = buffer.str();
    } else {
        std::ifstream file(path, std::ios::binary);
        if (!file)
            return Fail("cannot read \"" + path + "\"");
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (file.bad())
            return Fail("cannot read \"" + path + "\"");
    }
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.erase(0, 3);

    try {
        const std::u16string source = zelvo::Utf8ToUtf16(bytes);
        std::u16string html;
        if (dialect == "commonmark" && unsafe)
            html = TCommonMarkEngine::process(source, true, true);
        else {
            const auto processor = TMarkdownProcessor::CreateDialect(
                dialect == "classic" ? TMarkdownProcessorDialect::mdDaringFireball
                                     : TMarkdownProcessorDialect::mdCommonMark);
            processor->SetUnSafe(unsafe);
            html = processor->process(source);
        }
        const std::string out = zelvo::Utf16ToUtf8(html);
        std::fwrite(out.data(), 1, out.size(), stdout);
        if (std::fflush(stdout) != 0)
            return Fail("cannot write the output");
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    return 0;
}
