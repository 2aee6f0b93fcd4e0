/*
 * Translates between code pages and display names through one shared table, and converts bytes by
 * a code page given as a number.
 */
#include "textbuf/unitCharsetMap.h"

#include "platform/CodePages.h"
#include "textbuf/CharsetMap.h"

namespace zelvo {

// LocaleAnsiCodePage is asked once, while the table is built; later calls return the same table.
const CharsetTable& EncodingCharsets()
{
    // Its rows are the buffer's without "Auto Detect"; its lead rows are its own
    // rows 0 and 5, "US ASCII" and "Latin (9)".
    static const CharsetTable table(BuiltinCharsets().subspan(1), 0, 5, true, LocaleAnsiCodePage());
    return table;
}

} // namespace zelvo

using namespace zelvo;

int EncodingNameToCodePage(const std::u16string& name, int def)
{
    return EncodingCharsets().DisplayNameToCodePage(name, def);
}

int AnsiEntryCodePage()
{
    const int system = SystemAnsiCodePage();
    return IsUnicodeCodePage(system) ? LegacySingleByteCodePage() : system;
}

std::u16string CodePageToEncodingName(int CodePage)
{
    const TCharsetRec* r = EncodingCharsets().FindByCodePage(CodePage == 0 ? SystemAnsiCodePage() : CodePage);
    return r ? r->Name : std::u16string(u"System Default");
}

bool EncodingBytesToWide(const std::string& Bytes, std::u16string& S, int CodePage)
{
    // Only -1 is replaced here; 0 reaches ConvertToWide as it is.
    return ConvertToWide(Bytes.data(), Bytes.size(), S, CodePage == -1 ? DefaultCodePage : CodePage);
}

void FillEncodingList(std::vector<std::u16string>& List, bool Variants, bool AutoDetect)
{
    FillNameList(List, EncodingCharsets().Rows(), Variants, &CodePageToEncodingName);
    // Inserted after the fill, so each name moves down one index; with Variants set, AutoDetect
    // has no effect.
    if (AutoDetect && !Variants)
        List.insert(List.begin(), u"Auto-Detect");
}
