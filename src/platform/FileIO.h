#pragma once
// Whole-file reads and writes. File names are UTF-16, as the rest of the editor holds
// them, and become UTF-8 bytes for the file system. A write goes through a temporary
// file in the same folder that is renamed over the target, so a failed write never
// leaves a half-written file behind.
#include <optional>
#include <string>
#include <string_view>

namespace zelvo {

std::string FileNameToNative(std::u16string_view name);
std::u16string FileNameFromNative(std::string_view name);

bool FileExists(std::u16string_view name);
bool DirectoryExists(std::u16string_view name);

// The bytes of the file; nullopt with *error naming the file and the cause.
std::optional<std::string> ReadFileBytes(std::u16string_view name, std::string* error = nullptr);
// Replaces the file's content; keeps the mode of an existing file.
bool WriteFileAtomic(std::u16string_view name, std::string_view bytes, std::string* error = nullptr);

} // namespace zelvo
