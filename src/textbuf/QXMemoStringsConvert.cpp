// Code-page conversions of every row in place, for re-reading or converting a document's
// encoding; the rows' attributes stay.
#include "textbuf/CharsetMap.h"
#include "textbuf/MemoServices.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXUniUtils.h"

#include <string>

namespace {

// Room the buffer conversions need: 4 bytes per char when encoding, 4 chars per byte when
// decoding.
constexpr std::size_t kRoomPerUnit = 4;

std::string Encode(std::u16string_view text, int codePage)
{
    std::string bytes(text.size() * kRoomPerUnit, '\0');
    bytes.resize(WideToCodePageBuffer(codePage, text.data(), text.size(), bytes.data()));
    return bytes;
}

std::u16string Decode(const std::string& bytes, int codePage)
{
    std::u16string text(bytes.size() * kRoomPerUnit, u'\0');
    text.resize(CodePageToWideBuffer(codePage, bytes.data(), bytes.size(), text.data()));
    return text;
}

bool IsUnicodePage(std::uint32_t cp)
{
    return cp == 1200 || cp == 1201 || cp == 65000 || cp == 65001;
}

} // namespace

void TQXMemoStrings::LineConvertAnsiToAnsi(int index, std::uint32_t nCodepage)
{
    if (!ValidIndex(index) || GetLineLength(index) == 0)
        return;
    std::u16string scratch; // a narrow row is read without widening it
    SetAt(index,
          Decode(Encode(Read(index, scratch), static_cast<int>(FCodePage)), static_cast<int>(nCodepage)));
}

void TQXMemoStrings::ConvertAnsiLinesToAnsi(std::uint32_t cp)
{
    if (IsUnicodePage(FCodePage)) {
        ConvertStringLinesToAnsi(cp);
        return;
    }
    for (int i = 0; i < FCount; ++i) {
        LineConvertAnsiToAnsi(i, cp);
        if (FMemo)
            FMemo->ChangeLineHistory(i);
    }
}

void TQXMemoStrings::ConvertStringLinesToAnsi(std::uint32_t cp)
{
    const int page = static_cast<int>(cp);
    std::u16string scratch;
    for (int i = 0; i < FCount; ++i) {
        // A round trip through the page turns what it cannot hold into its replacements.
        if (GetLineLength(i) > 0)
            SetAt(i, Decode(Encode(Read(i, scratch), page), page));
        if (FMemo)
            FMemo->ChangeLineHistory(i);
    }
}

void TQXMemoStrings::ConvertStringLinesToAscii(std::uint32_t cp)
{
    std::u16string scratch;
    for (int i = 0; i < FCount; ++i) {
        if (GetLineLength(i) > 0) {
            const std::string bytes = Encode(Read(i, scratch), static_cast<int>(cp));
            std::u16string values(bytes.size(), u'\0');
            for (std::size_t k = 0; k < bytes.size(); ++k)
                values[k] = static_cast<unsigned char>(bytes[k]);
            SetAt(i, values);
        }
        if (FMemo)
            FMemo->ChangeLineHistory(i);
    }
}

void TQXMemoStrings::ConvertAsciiLinesToString()
{
    for (int i = 0; i < FCount; ++i) {
        if (GetLineLength(i) == 0)
            continue;
        std::u16string text = Get(i);
        // Control values take their glyphs, the others what FCodePage makes of the byte.
        WSubstituteControlCharsCP(text, false, static_cast<int>(FCodePage));
        SetAt(i, text);
    }
}
