// zelvo-editorconfig [-f NAME] [-b VERSION] FULLPATH...
// Prints, for each file, the EditorConfig values the editor would take for it, as
// "key=value" lines (only the values that are set). With several files each
// block starts with a "[FULLPATH]" line.
#include "settings/EditCfg.h"

#include <unicode/unistr.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

const char* const kUsage = "usage: zelvo-editorconfig [-f NAME] [-b VERSION] FULLPATH...\n"
                           "  -f NAME     read NAME in each folder in place of .editorconfig\n"
                           "  -b VERSION  accepted for compatibility; one behaviour serves every version\n";

std::string ToUtf8(const std::u16string& text)
{
    std::string out;
    icu::UnicodeString(text.data(), int32_t(text.size())).toUTF8String(out);
    return out;
}

// The editor as far as EditorConfig goes: collects the values and prints them.
class PrintingEditor final : public zelvo::EditorConfigProperties {
public:
    explicit PrintingEditor(const std::string& path)
    {
        const icu::UnicodeString text = icu::UnicodeString::fromUTF8(path);
        path_.assign(text.getBuffer(), text.getBuffer() + text.length());
    }

    std::u16string FilePath() const override { return path_; }
    void ClearEditorConfigProperties() override { lines_.clear(); }
    void SetEdCfg_IndentStyle(const std::u16string& value) override { Add("indent_style", value); }
    void SetEdCfg_IndentSize(int value) override { Add("indent_size", value); }
    void SetEdCfg_TabWidth(int value) override { Add("tab_width", value); }
    void SetEdCfg_EndOfLine(const std::u16string& value) override { Add("end_of_line", value); }
    void SetEdCfg_Charset(const std::u16string& value) override { Add("charset", value); }
    void SetEdCfg_TrimTrailingWhitespace(const std::u16string& value) override
    {
        Add("trim_trailing_whitespace", value);
    }
    void SetEdCfg_InsertFinalNewline(const std::u16string& value) override
    {
        Add("insert_final_newline", value);
    }

    const std::string& Lines() const { return lines_; }

private:
    void Add(const char* key, const std::u16string& value)
    {
        if (!value.empty())
            lines_ += std::string(key) + '=' + ToUtf8(value) + '\n';
    }
    void Add(const char* key, int value)
    {
        if (value >= 0)
            lines_ += std::string(key) + '=' + std::to_string(value) + '\n';
    }

    std::u16string path_;
    std::string lines_;
};

bool IsVersion(const std::string& text)
{
    int parts = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        if (i == start || ++parts > 3)
            return false;
        if (i < text.size() && (text[i] != '.' || ++i == text.size()))
            return false;
    }
    return parts > 0;
}

int Fail(const std::string& message)
{
    std::cerr << "zelvo-editorconfig: " << message << '\n' << kUsage;
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string configName = ".editorconfig";
    std::vector<std::string> files;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (options && (arg == "-h" || arg == "--help")) {
            std::cout << kUsage;
            return 0;
        }
        if (options && (arg == "-f" || arg == "-b")) {
            if (i + 1 >= argc)
                return Fail("option " + arg + " needs a value");
            const std::string value = argv[++i];
            if (arg == "-f" && (value.empty() || value.find('/') != std::string::npos))
                return Fail("\"" + value + "\" is not a file name");
            if (arg == "-b" && !IsVersion(value))
                return Fail("\"" + value + "\" is not a version number");
            if (arg == "-f")
                configName = value;
        } else if (options && arg == "--") {
            options = false;
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            return Fail("unknown option " + arg);
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty())
        return Fail("no file given");
    for (const std::string& file : files)
        if (file.empty() || file[0] != '/')
            return Fail("\"" + file + "\" is not a full path");

    TEditorConfig reader(configName);
    for (const std::string& file : files) {
        PrintingEditor editor(file);
        reader.ReadPropertiesFor(&editor);
        if (files.size() > 1)
            std::cout << '[' << file << "]\n";
        std::cout << editor.Lines();
    }
    std::cout.flush();
    return std::cout ? 0 : 1;
}
