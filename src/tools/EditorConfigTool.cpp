// zelvo-editorconfig [-f NAME] [-b VERSION] FULLPATH...
// Prints, for each file, every EditorConfig key and value that applies to it, as
// "key=value" lines: keys in lower case, as the editor compares them, values as written.
// The editor takes seven of them, by its own rules. With several files each block starts
// with a "[FULLPATH]" line.
#include "platform/Utf8.h"
#include "settings/EditCfg.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#ifndef ZELVO_VERSION
#error "ZELVO_VERSION is set by the build"
#endif

namespace {

const char* const kUsage = "usage: zelvo-editorconfig [-f NAME] [-b VERSION] FULLPATH...\n"
                           "       zelvo-editorconfig -v | --version\n"
                           "  -f NAME       read NAME in each folder in place of .editorconfig\n"
                           "  -b VERSION    accepted for compatibility; one behaviour serves every version\n"
                           "  -v, --version print the version and exit\n";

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
        if (options && (arg == "-v" || arg == "--version")) {
            std::cout << "EditorConfig Zelvo Version " ZELVO_VERSION "\n";
            return std::cout.flush() ? 0 : 1;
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
        if (files.size() > 1)
            std::cout << '[' << file << "]\n";
        // Paths are bytes; the conversion keeps those that are not UTF-8, so that the folders
        // looked in are the ones named.
        for (const zelvo::EditorConfigProperty& property : reader.EveryPropertyFor(zelvo::Utf8ToUtf16(file)))
            std::cout << zelvo::Utf16ToUtf8(property.key) << '=' << zelvo::Utf16ToUtf8(property.value)
                      << '\n';
    }
    std::cout.flush();
    return std::cout ? 0 : 1;
}
