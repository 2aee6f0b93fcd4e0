#pragma once
// The code-page table of the open/save and options dialogs and of the search
// worker's file reading: the buffer's rows without "Auto Detect", looked up by
// display name, with "System Default" for a code page it does not hold.
#include <string>
#include <vector>

int EncodingNameToCodePage(const std::u16string& name, int def);
// 0 names the system ANSI code page.
std::u16string CodePageToEncodingName(int CodePage);
// As CodePageToWide, except that -1 means DefaultCodePage, 0 the system ANSI code
// page and 28591 stays ISO-8859-1.
bool EncodingBytesToWide(const std::string& Bytes, std::u16string& S, int CodePage);
void FillEncodingList(std::vector<std::u16string>& List, bool Variants, bool AutoDetect);
// The code page of the lists' "ANSI" entry (the first after "Auto-Detect") and of opening
// as ANSI: the system ANSI code page, or where that is Unicode (a UTF-8 locale) the legacy page
// of the user's language, so that the entry is no second UTF-8 and every entry after it
// keeps its place.
int AnsiEntryCodePage();

namespace zelvo {
class CharsetTable;
// The dialogs' working table, built once on first use from any thread.
const CharsetTable& EncodingCharsets();
} // namespace zelvo
