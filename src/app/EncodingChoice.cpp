/*
 * Converts between the encoding names listed for opening and saving and the settings behind them:
 * code page, BOM flag and open mode. A "[" in a name marks the variant without BOM:
 * SaveEncodingList rewrites the text inside the brackets, ChooseEncodingName cuts it off and
 * clears the flag, and SaveEncodingEntry looks for it to pick between neighbours. The bracket
 * alone carries the meaning, so its text can be translated freely.
 */
#include "app/EncodingChoice.h"

#include "platform/CodePages.h"
#include "textbuf/unitCharsetMap.h"

#include <algorithm>

namespace zelvo {

namespace {

// Folds A to Z only, so names with other letters must match exactly.
char16_t Lower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool SameName(std::u16string_view a, std::u16string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char16_t x, char16_t y) { return Lower(x) == Lower(y); });
}

} // namespace

std::vector<std::u16string> OpenEncodingList()
{
    std::vector<std::u16string> list;
    FillEncodingList(list, false, true);
    return list;
}

std::vector<std::u16string> SaveEncodingList(std::u16string_view withoutBom)
{
    std::vector<std::u16string> list;
    FillEncodingList(list, true, false);
    // Entry 0 and entries past 6 keep their text even if bracketed.
    for (std::size_t i = 1; i < list.size() && i <= 6; ++i)
        if (const std::size_t open = list[i].find(u'['); open != std::u16string::npos)
            list[i] = list[i].substr(0, open) + u"[" + std::u16string(withoutBom) + u"]";
    return list;
}

EncodingChoice ChooseEncodingName(std::u16string_view name)
{
    EncodingChoice choice;
    if (const std::size_t open = name.find(u'['); open != std::u16string_view::npos) {
        name = name.substr(0, open);
        while (!name.empty() && name.back() == u' ')
            name.remove_suffix(1);
        choice.unicodeBOM = false;
    }
    choice.charsetName = std::u16string(name);
    choice.codePage = EncodingNameToCodePage(choice.charsetName, kCodePageAutoDetect);
    return choice;
}

// A name match beats encodingIndex; an index past the end falls back to 0, and an empty list gives
// -1.
int SaveEncodingEntry(const std::vector<std::u16string>& list, std::u16string_view charsetName,
                      int encodingIndex, bool unicodeBOM)
{
    int entry = std::max(encodingIndex, 0);
    if (!charsetName.empty())
        for (std::size_t i = 0; i < list.size(); ++i)
            if (SameName(list[i], charsetName)) {
                entry = static_cast<int>(i);
                break;
            }
    if (entry >= static_cast<int>(list.size()))
        return list.empty() ? -1 : 0;
    const int codePage = ChooseEncodingName(list[static_cast<std::size_t>(entry)]).codePage;
    const bool unicode =
        codePage == kCodePageUtf8 || codePage == kCodePageUtf16LE || codePage == kCodePageUtf16BE;
    // Needs the bracketed variant directly after its plain name: with the plain one at 2, a false
    // unicodeBOM gives 3.
    if (!unicodeBOM && unicode && entry + 1 < static_cast<int>(list.size()) &&
        list[static_cast<std::size_t>(entry) + 1].find(u'[') != std::u16string::npos)
        ++entry;
    return entry;
}

// The binary flag overrides the index; 0, negatives and anything above 4 give oaNone.
TOpenAs OpenModeFor(bool binary, int encodingIndex)
{
    if (binary)
        return oaBinary;
    switch (encodingIndex) {
    case 1:
        return oaAnsi;
    case 2:
        return oaUTF8;
    case 3:
        return oaUnicode;
    case 4:
        return oaUnicodeBE;
    default:
        return oaNone;
    }
}

} // namespace zelvo
