#pragma once
// A folder of the program's own under the temporary directory, made on first use and
// removed with everything in it when the program ends.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace zelvo::bench {

class TempFolder {
public:
    explicit TempFolder(const std::string& stem)
        : path_((std::filesystem::temp_directory_path() / (stem + "-" + std::to_string(::getpid()))).string())
    {
        std::filesystem::create_directories(path_);
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// A count the environment variable Name may set (at least Least), else Fallback.
inline int CountFromEnvironment(const char* Name, int Fallback, int Least)
{
    const char* set = std::getenv(Name);
    return set != nullptr ? std::max(std::atoi(set), Least) : Fallback;
}

// The program's one folder of that stem, for its whole run.
inline const std::string& FolderOf(const std::string& stem)
{
    static const TempFolder folder(stem);
    return folder.Path();
}

} // namespace zelvo::bench
