#pragma once
// The encoding lists of the open and save dialogs and what an entry chosen there means.
#include "app/DocumentOpening.h"
#include "platform/CodePages.h"

#include <string>
#include <string_view>
#include <vector>

namespace zelvo {

// "Auto-Detect", the system ANSI code page, UTF-8, UTF-16 LE, UTF-16 BE, then the others.
std::vector<std::u16string> OpenEncodingList();
// The ANSI code page, then each Unicode encoding followed by its variant without a
// byte-order mark ("name [withoutBom]"), then the others.
std::vector<std::u16string> SaveEncodingList(std::u16string_view withoutBom);

struct EncodingChoice {
    std::u16string charsetName; // without the bracketed suffix
    int codePage = kCodePageAutoDetect;
    bool unicodeBOM = true;
};
// A bracketed entry is its encoding without a byte-order mark; unknown names detect.
EncodingChoice ChooseEncodingName(std::u16string_view name);

// The save list's entry to start on: the named encoding (any case) when a name is given,
// else the index; the bracketed variant for a Unicode encoding written without a mark.
int SaveEncodingEntry(const std::vector<std::u16string>& list, std::u16string_view charsetName,
                      int encodingIndex, bool unicodeBOM);

// How the open dialog's choices read the files.
TOpenAs OpenModeFor(bool binary, int encodingIndex);

} // namespace zelvo
