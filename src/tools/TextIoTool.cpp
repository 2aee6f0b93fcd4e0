// zelvo-textio info FILE
// zelvo-textio copy IN OUT [--codepage N] [--breaks windows|unix|mac]
// zelvo-textio replace IN OUT FIND REPLACEMENT
// zelvo-textio sort IN OUT numeric|text
// zelvo-textio compare OLD NEW
// Checks the editor's loader and writer from the shell. "info" loads FILE as the editor
// would (code-page detection on) and prints one line:
//   codepage=N bom=0|1 breaks=<kind> lines=N
// "copy" loads IN the same way (or with the code page given) and saves it to OUT in the
// document's encoding and line breaks (or the breaks given). "replace" and "sort" do what a
// user does in the window, as whole processes to set beside the shell's tools: open IN in an
// editor, run the editor's own replace all (every FIND, letter case matched, by REPLACEMENT;
// prints replaced=N) or its ascending sort of every line (numeric, or text with letter case
// aside and numbers in their natural order), and save to OUT. "compare" opens OLD and NEW in
// two editors and compares them as the compare mode does; it prints edits=N, the lines taken
// out of OLD and put in from NEW (a changed line is one of each), the count a line diff's
// "<" and ">" lines make. Exits non-zero with the reason on failure.
#include "commands/CompareDocuments.h"
#include "editor/QXMemo.h"
#include "platform/CodePages.h"
#include "platform/HeadlessControlHost.h"
#include "platform/Utf8.h"
#include "search/ReplaceAll.h"
#include "textbuf/HeadlessMemo.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

const char* const kUsage = "usage: zelvo-textio info FILE\n"
                           "       zelvo-textio copy IN OUT [--codepage N] [--breaks windows|unix|mac]\n"
                           "       zelvo-textio replace IN OUT FIND REPLACEMENT\n"
                           "       zelvo-textio sort IN OUT numeric|text\n"
                           "       zelvo-textio compare OLD NEW\n";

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

void RequireFile(const std::string& path)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        throw std::runtime_error("No such file \"" + path + "\"");
}

// Loads path into b; the code page is forced when codePage > 0.
void Load(TQXMemoStrings& b, const std::string& path, int codePage)
{
    RequireFile(path);
    b.SetCodePage(static_cast<std::uint32_t>(codePage > 0 ? codePage : zelvo::kCodePageAutoDetect));
    b.LoadFromFile(path, true, nullptr);
}

// An editor with IN opened in it as the window opens a file, for the commands a user runs
// on a whole document.
class OpenedEditor {
public:
    explicit OpenedEditor(const std::string& path)
    {
        RequireFile(path);
        TQXCustomMemo::SetDataFolder(u"");
        memo_ = std::make_unique<TQXMemo>(host_);
        memo_->SetDetectUTF8(true);
        memo_->SetDetectAll(true);
        memo_->Lines()->SetCodePage(static_cast<std::uint32_t>(zelvo::kCodePageAutoDetect));
        memo_->Lines()->LoadFromFile(path, true, nullptr);
        memo_->GetInternalUndoList()->Clear();
        memo_->SetHasLoaded(true);
    }
    TQXMemo& Memo() { return *memo_; }
    int Save(const std::string& path)
    {
        if (!memo_->Lines()->SaveToFile(path, nullptr))
            return Fail(memo_->Lines()->LastError());
        return 0;
    }

private:
    zelvo::HeadlessControlHost host_;
    std::unique_ptr<TQXMemo> memo_;
};

// A whole-document command's process ends once its work is out: the system takes the
// editor's memory back at once, where taking millions of rows apart one by one would keep
// the caller waiting for nothing.
[[noreturn]] void EndWhenDone()
{
    std::fflush(stdout);
    std::_Exit(0);
}

int Replace(const std::string& in, const std::string& out, const std::string& find,
            const std::string& replacement)
{
    bool valid = true;
    TAdvSearchOptions options;
    options.bCurrent = options.bReplace = options.bCase = true;
    options.sFind = zelvo::Utf8ToUtf16(find, &valid);
    if (valid)
        options.sReplace = zelvo::Utf8ToUtf16(replacement, &valid);
    if (!valid)
        return Fail("the text to find or its replacement is not UTF-8");
    if (options.sFind.empty())
        return Fail("nothing to find");
    OpenedEditor editor(in);
    TQXMemo& memo = editor.Memo();
    const zelvo::ReplaceAllSource source = zelvo::CopyReplaceAllSource(memo, false, &options);
    zelvo::ReplaceAllPlan plan = zelvo::ReplaceAllNow(memo, source, options, u"");
    const int replaced = plan.Count;
    // A plan that changes nothing is not put in, and the text is saved as it was.
    if (replaced > 0 && !zelvo::ApplyReplaceAll(memo, source, plan))
        return Fail("the replacements could not be put in");
    if (const int failed = editor.Save(out))
        return failed;
    std::printf("replaced=%d\n", replaced);
    EndWhenDone();
}

int Sort(const std::string& in, const std::string& out, const std::string& order)
{
    if (order != "numeric" && order != "text") {
        std::fputs(kUsage, stderr);
        return 2;
    }
    OpenedEditor editor(in);
    if (order == "numeric")
        editor.Memo().acnSortSelectedLinesNumeric();
    else
        editor.Memo().acnSortSelectedLines(false);
    if (const int failed = editor.Save(out))
        return failed;
    EndWhenDone();
}

int Compare(const std::string& oldPath, const std::string& newPath)
{
    OpenedEditor left(oldPath), right(newPath);
    if (!zelvo::CompareDocuments(left.Memo(), right.Memo(), zelvo::CompareOptions{}))
        return Fail("the documents could not be compared");
    const int edits = zelvo::LinesOnlyHere(left.Memo()) + zelvo::LinesOnlyHere(right.Memo());
    std::printf("edits=%d\n", edits);
    EndWhenDone();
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
            EndWhenDone();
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
        if (command == "replace" && argc == 6)
            return Replace(argv[2], argv[3], argv[4], argv[5]);
        if (command == "sort" && argc == 5)
            return Sort(argv[2], argv[3], argv[4]);
        if (command == "compare" && argc == 4)
            return Compare(argv[2], argv[3]);
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    std::fputs(kUsage, stderr);
    return 2;
}
