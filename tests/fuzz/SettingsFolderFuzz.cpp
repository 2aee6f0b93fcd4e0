/*
 * Creates one temporary folder lazily on the first request and hands out subfolders inside it.
 * Static destruction removes it with its contents, so a process that aborts leaves the folder
 * behind.
 */
#include "SettingsFolderFuzz.h"

#include "platform/FileIO.h"

#include <filesystem>
#include <unistd.h>

namespace zelvo::fuzz {

namespace {

struct Scratch {
    std::string path;
    Scratch()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zelvo-fuzz-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the buffer itself; on failure path stays empty, which the
        // callers test.
        if (::mkdtemp(pattern.data()))
            path = pattern;
    }
    ~Scratch()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
};

} // namespace

const std::string& ScratchFolder()
{
    static const Scratch scratch;
    return scratch.path;
}

std::u16string ScratchSubfolder(std::u16string_view Sub)
{
    if (ScratchFolder().empty())
        return {};
    const std::u16string folder = FileNameFromNative(ScratchFolder()) + u"/" + std::u16string(Sub);
    MakeDirectories(folder);
    return folder;
}

} // namespace zelvo::fuzz
