#pragma once
// A settings folder holding the program's data (its language texts), as a first start makes it.
#include "app/SettingsFolder.h"
#include "platform/FileIO.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace zelvo::test {

inline std::u16string ProvidedFolder(const TempDir& dir)
{
    std::string error;
    const std::u16string folder = dir.Path().u16string();
    EXPECT_TRUE(zelvo::ProvideDataFiles(folder, zelvo::FileNameFromNative(ZELVO_PROGRAM_DATA), &error))
        << error;
    return folder;
}

} // namespace zelvo::test
