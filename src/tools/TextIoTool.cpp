// zelvo-textio info FILE
// zelvo-textio copy IN OUT [--codepage N] [--breaks windows|unix|mac]
// Checks the editor's loader and writer from the shell. "info" loads FILE as the editor
// would (code-page detection on) and prints one line:
//   codepage=N bom=0|1 breaks=<kind> lines=N
// "copy" loads IN the same way (or with the code page given) and saves it to OUT in the
// document's encoding and line breaks (or the breaks given). Exits non-zero with the reason
// on failure.
#include "platform/CodePages.h"
#include "textbuf/HeadlessMemo.h"
#include "textbuf/QXMemoStrings.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

const char* const kUsage = "usage: zelvo-textio info FILE\n"
                           "       zelvo-textio copy IN OUT [--codepage N] [--breaks windows|unix|mac]\n";

// The editor control as far as loading and saving go: no wrapping, detection on.
class ToolMemo final : public zelvo::HeadlessMemo {
public:
    ToolMemo()
    {
        FDefaultEncoding = zelvo::SystemAnsiCodePage();
        FDetectUTF8 = true;
        FDetectAll = true;
        FForcewrapLength = 16384;
    }
};

const char* KindName(TSysTextType kind)
{
    switch (kind) {
    case sttWindows:
        return "sttWindows";
    case sttUnix:
        return "sttUnix";
    case sttMac:
        return "sttMac";
    case sttMixedWindows:
        return "sttMixedWindows";
    case sttMixedUnix:
        return "sttMixedUnix";
    case sttMixedMac:
        return "sttMixedMac";
    }
    return "?";
}

int Fail(const std::string& reason)
{
    std::fprintf(stderr, "zelvo-textio: %s\n", reason.c_str());
    return 1;
}

// Loads path into b; the code page is forced when codePage > 0.
void Load(TQXMemoStrings& b, const std::string& path, int codePage)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        throw std::runtime_error("No such file \"" + path + "\"");
    b.SetCodePage(static_cast<std::uint32_t>(codePage > 0 ? codePage : zelvo::kCodePageAutoDetect));
    b.LoadFromFile(path, true, nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    try {
        ToolMemo memo;
        TQXMemoStrings b(&memo);
        if (command == "info" && argc == 3) {
            Load(b, argv[2], 0);
            int lines = 0;
            for (int i = 0; i < b.Count(); ++i)
                if (!b.GetWrapped(i))
                    ++lines;
            std::printf("codepage=%u bom=%d breaks=%s lines=%d\n", b.SaveFormat().FCodePage,
                        memo.FUseBOM ? 1 : 0, KindName(b.SaveFormat().FSysTextType), lines);
            return 0;
        }
        if (command == "copy" && argc >= 4) {
            int codePage = 0;
            int breaks = -1;
            for (int i = 4; i < argc; ++i) {
                const std::string option = argv[i];
                const std::string value = i + 1 < argc ? argv[i + 1] : "";
                if (option == "--codepage" && !value.empty()) {
                    char* end = nullptr;
                    codePage = static_cast<int>(std::strtol(value.c_str(), &end, 10));
                    if (*end || codePage <= 0 || !zelvo::IsCodePageSupported(codePage))
                        return Fail("unknown code page \"" + value + "\"");
                } else if (option == "--breaks" &&
                           (value == "windows" || value == "unix" || value == "mac")) {
                    breaks = value == "windows" ? sttWindows : value == "unix" ? sttUnix : sttMac;
                } else {
                    std::fputs(kUsage, stderr);
                    return 2;
                }
                ++i;
            }
            Load(b, argv[2], codePage);
            if (breaks >= 0)
                b.SetNewlineType(static_cast<TSysTextType>(breaks));
            if (!b.SaveToFile(argv[3], nullptr))
                return Fail(b.LastError());
            return 0;
        }
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    std::fputs(kUsage, stderr);
    return 2;
}
