#include "platform/TextCodec.h"

#include "platform/CodePages.h"
#include "platform/Utf8.h"

namespace zelvo {

size_t Utf16Units(std::string_view bytes, bool bigEndian, char16_t* out)
{
    const size_t units = bytes.size() / 2;
    for (size_t i = 0; i < units; ++i) {
        auto lo = static_cast<unsigned char>(bytes[2 * i + (bigEndian ? 1 : 0)]);
        auto hi = static_cast<unsigned char>(bytes[2 * i + (bigEndian ? 0 : 1)]);
        out[i] = static_cast<char16_t>(lo | (hi << 8));
    }
    return units;
}

void AppendUtf16Units(std::u16string& out, std::string_view bytes, bool bigEndian)
{
    const size_t at = out.size();
    out.resize(at + bytes.size() / 2);
    Utf16Units(bytes, bigEndian, out.data() + at);
}

void AppendUtf16Bytes(std::string& out, std::u16string_view text, bool bigEndian)
{
    const size_t at = out.size();
    out.resize(at + text.size() * 2);
    for (size_t i = 0; i < text.size(); ++i) {
        out[at + 2 * i + (bigEndian ? 1 : 0)] = static_cast<char>(text[i] & 0xFF);
        out[at + 2 * i + (bigEndian ? 0 : 1)] = static_cast<char>(text[i] >> 8);
    }
}

DecodedText DecodeText(std::string_view bytes, TextEncoding noBomEncoding)
{
    DecodedText out;
    auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
    if (starts("\xEF\xBB\xBF")) {
        out.encoding = TextEncoding::Utf8;
        out.bom = true;
        bytes.remove_prefix(3);
    } else if (starts("\xFF\xFE")) {
        out.encoding = TextEncoding::Utf16LE;
        out.bom = true;
        bytes.remove_prefix(2);
    } else if (starts("\xFE\xFF")) {
        out.encoding = TextEncoding::Utf16BE;
        out.bom = true;
        bytes.remove_prefix(2);
    } else {
        out.encoding = noBomEncoding;
        // UTF-16 without a mark is taken only when it looks like it: text that someone
        // re-saved as UTF-8 or ANSI must not be read as UTF-16 and then written back garbled.
        bool utf16 = noBomEncoding == TextEncoding::Utf16LE || noBomEncoding == TextEncoding::Utf16BE;
        if (utf16 && bytes.find('\0') == std::string_view::npos)
            out.encoding = TextEncoding::Detect;
    }
    switch (out.encoding) {
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
        AppendUtf16Units(out.text, bytes, out.encoding == TextEncoding::Utf16BE);
        return out;
    case TextEncoding::Detect: {
        bool valid = false;
        out.text = Utf8ToUtf16(bytes, &valid);
        if (valid) {
            out.encoding = TextEncoding::Utf8;
            return out;
        }
        out.encoding = TextEncoding::Ansi;
        out.text.clear();
        [[fallthrough]];
    }
    case TextEncoding::Ansi:
        // Under a UTF-8 locale bytes that are not UTF-8 are kept (U+DC00 + byte), so that a
        // file in a legacy page is not turned into U+FFFD when it is written back.
        if (SystemAnsiCodePage() == kCodePageUtf8)
            out.text = Utf8ToUtf16(bytes);
        else
            MultiByteToWide(SystemAnsiCodePage(), bytes.data(), bytes.size(), out.text);
        return out;
    case TextEncoding::Utf8:
        out.text = Utf8ToUtf16(bytes);
        return out;
    }
    return out;
}

std::string EncodeText(std::u16string_view text, TextEncoding encoding, bool bom)
{
    std::string out;
    switch (encoding) {
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: {
        bool be = encoding == TextEncoding::Utf16BE;
        if (bom)
            out = be ? "\xFE\xFF" : "\xFF\xFE";
        AppendUtf16Bytes(out, text, be);
        return out;
    }
    case TextEncoding::Ansi:
        if (SystemAnsiCodePage() == kCodePageUtf8)
            out = Utf16ToUtf8(text); // the kept bytes go back as they came
        else
            WideToMultiByte(SystemAnsiCodePage(), text.data(), text.size(), out);
        return out;
    case TextEncoding::Detect:
    case TextEncoding::Utf8:
        if (bom)
            out = "\xEF\xBB\xBF";
        out += Utf16ToUtf8(text);
        return out;
    }
    return out;
}

} // namespace zelvo
