// zelvo-markdown [--dialect commonmark|classic] [--unsafe] [FILE]
// Converts Markdown (FILE, or standard input without one) to an HTML fragment on standard
// output, so that the engines can be checked from the shell. The text is read and written
// as UTF-8. Exits non-zero with the reason on failure.
#include "markdown/MarkdownCommonMark.h"
#include "markdown/MarkdownProcessor.h"
#include "platform/Utf8.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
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

// Every byte of fd appended to bytes in large reads (a stream iterator's byte at a time made
// the read a good part of the whole conversion); false on a read error. A file's size is
// room made at once: grown a read at a time, a large file's text was copied into fresh
// memory at every doubling.
bool ReadAll(int fd, std::string& bytes)
{
    constexpr std::size_t kChunk = 1 << 20;
    if (struct stat status; ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        bytes.reserve(static_cast<std::size_t>(status.st_size) + kChunk);
    for (;;) {
        const std::size_t had = bytes.size();
        bytes.resize(had + kChunk);
        const ssize_t got = ::read(fd, bytes.data() + had, kChunk);
        if (got < 0 && errno == EINTR) {
            bytes.resize(had);
            continue;
        }
        bytes.resize(had + static_cast<std::size_t>(got > 0 ? got : 0));
        if (got <= 0)
            return got == 0;
    }
}

// HTML written to standard output as UTF-8 a slice at a time, so that no copy of the whole of
// it is made; false when writing fails.
bool WriteUtf8(std::u16string_view html)
{
    constexpr std::size_t kSlice = 1 << 16;
    while (!html.empty()) {
        std::size_t size = std::min(kSlice, html.size());
        // A surrogate pair stays whole.
        if (size < html.size() && html[size - 1] >= 0xD800 && html[size - 1] <= 0xDBFF)
            ++size;
        const std::string out = zelvo::Utf16ToUtf8(html.substr(0, size));
        if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size())
            return false;
        html.remove_prefix(size);
    }
    return true;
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
    std::string_view text;
    void* mapped = MAP_FAILED;
    std::size_t mappedSize = 0;
    if (path.empty() || path == "-") {
        if (!ReadAll(STDIN_FILENO, bytes))
            return Fail("cannot read the standard input");
        text = bytes;
    } else {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return Fail("cannot read \"" + path + "\"");
        struct stat status;
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
            mappedSize = static_cast<std::size_t>(status.st_size);
            mapped = ::mmap(nullptr, mappedSize, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        }
        bool read = true;
        if (mapped != MAP_FAILED)
            text = std::string_view(static_cast<const char*>(mapped), mappedSize);
        else {
            read = ReadAll(fd, bytes);
            text = bytes;
        }
        ::close(fd);
        if (!read)
            return Fail("cannot read \"" + path + "\"");
    }
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);

    try {
        bool written = true;
        if (dialect == "commonmark") {
            // UTF-8 through, written as it is made: the whole HTML is never held, nor a
            // UTF-16 copy of the source.
            TCommonMarkEngine::processUtf8(text, true, unsafe, [&written](std::string_view html) {
                written = written && std::fwrite(html.data(), 1, html.size(), stdout) == html.size();
            });
            written = written && std::fflush(stdout) == 0;
        } else {
            const std::u16string source = zelvo::Utf8ToUtf16(text);
            if (mapped != MAP_FAILED)
                ::munmap(mapped, mappedSize);
            mapped = MAP_FAILED;
            std::string().swap(bytes); // its memory serves the conversion
            const auto processor =
                TMarkdownProcessor::CreateDialect(TMarkdownProcessorDialect::mdDaringFireball);
            processor->SetUnSafe(unsafe);
            written = WriteUtf8(processor->process(source)) && std::fflush(stdout) == 0;
        }
        if (!written)
            return Fail("cannot write the output");
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    return 0;
}
