#pragma once
// Key-wise access to ini files on disk: each read sees the file as it is now (a parsed
// copy is kept while the file's time and size stay the same), each write changes only
// the lines it concerns and replaces the file atomically in the encoding it had (UTF-16
// LE with a mark, UTF-8 with or without one, or ANSI; a new file is UTF-8). Values are
// whole: callers that must keep a length limit cut them themselves.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo {

// The value with blanks trimmed, one pair of enclosing quotes removed and escapes decoded
// (see IniDocument: a written value reads back as itself); nullopt for a missing file,
// section or key.
std::optional<std::u16string> ProfileReadString(std::u16string_view file, std::u16string_view section,
                                                std::u16string_view key);
// "key=value" lines of the section in file order, quotes kept as the file has them.
std::vector<std::u16string> ProfileReadSection(std::u16string_view file, std::u16string_view section);
std::vector<std::u16string> ProfileReadSectionNames(std::u16string_view file);
// A null value deletes the key. False with *error when the file cannot be written, or
// when a name cannot be written back (see IniDocument::SetValue); the file is then as it was.
bool ProfileWriteString(std::u16string_view file, std::u16string_view section, std::u16string_view key,
                        std::optional<std::u16string_view> value, std::string* error = nullptr);
bool ProfileEraseSection(std::u16string_view file, std::u16string_view section, std::string* error = nullptr);
// Drops the parsed copy of one file, or of all files when `file` is empty.
void ProfileFlush(std::u16string_view file = {});

} // namespace zelvo
