#pragma once
// What the fuzz targets of the settings folder's readers share: a folder of the process's own
// for the file under test, and a check that reports what broke and aborts, so that the fuzzer
// keeps the input.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace zelvo::fuzz {

// A fresh folder, made once per process and removed at its end; empty when none can be made.
const std::string& ScratchFolder();

// The folder Sub of the scratch folder, made when missing; empty when there is no scratch folder.
std::u16string ScratchSubfolder(std::u16string_view Sub);

// Aborts with the message when ok is false.
inline void Check(bool ok, const std::string& what)
{
    if (ok)
        return;
    std::fprintf(stderr, "settings-folder reader failed: %s\n", what.c_str());
    std::abort();
}

} // namespace zelvo::fuzz
