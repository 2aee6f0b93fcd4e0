#pragma once
// A fresh folder for one test, removed with everything in it when the test ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <stdlib.h>

namespace zelvo::test {

class TempDir {
public:
    // A new folder each time, so that several in one test never share one.
    TempDir()
    {
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string leaf = "zelvo-test-" +
                           (info ? std::string(info->test_suite_name()) + "." + info->name() : "any") +
                           "-XXXXXX";
        for (auto& c : leaf)
            if (c == '/')
                c = '_';
        std::string pattern = (std::filesystem::temp_directory_path() / leaf).string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder from " + pattern);
        path_ = pattern;
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string File(std::string_view leaf) const { return (path_ / leaf).string(); }
    // The path as the editor's UTF-16 file names hold it (test names are ASCII).
    std::u16string File16(std::string_view leaf) const
    {
        auto s = File(leaf);
        return std::u16string(s.begin(), s.end());
    }
    // Creates the folders on the way.
    void Write(std::string_view leaf, std::string_view bytes) const
    {
        std::filesystem::create_directories(std::filesystem::path(File(leaf)).parent_path());
        std::ofstream(File(leaf), std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::string Read(std::string_view leaf) const
    {
        std::ifstream in(File(leaf), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path path_;
};

} // namespace zelvo::test
