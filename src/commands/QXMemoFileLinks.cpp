// Files brought into the text: a file read as text for insertion, and HTML references to
// files (an img tag with the picture's size, or a link) relative to the document's folder.
#include "editor/QXMemo.h"

#include "commands/FileLinks.h"
#include "commands/ImgSize.h"
#include "platform/CodePages.h"
#include "platform/FileIO.h"
#include "textbuf/QXUniUtils.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Bytes must begin with a two-byte mark, as LoadFileAsText has checked: the reserve subtracts 2
// from an unsigned size, and the loop starts behind the mark.
std::u16string Utf16Units(const std::string& Bytes, bool bBigEndian)
{
    std::u16string text;
    text.reserve((Bytes.size() - 2) / 2);
    // An odd last byte is no unit.
    for (size_t i = 2; i + 1 < Bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(Bytes[i]),
                   second = static_cast<unsigned char>(Bytes[i + 1]);
        // The bytes 41 00 give 0x0041 in little-endian order and 0x4100 in big-endian order.
        text += static_cast<char16_t>(bBigEndian ? first << 8 | second : second << 8 | first);
    }
    // Further marks in either byte order, left at the front after the first was skipped, go too; a
    // text of nothing but marks becomes empty.
    const size_t marks = text.find_first_not_of(u"\uFEFF\uFFFE");
    text.erase(0, marks == std::u16string::npos ? text.size() : marks);
    return text;
}

// Skip is the number of leading bytes left out of the conversion: 3 behind a UTF-8 mark, 0 when
// there is none.
std::u16string FromCodePage(int CodePage, const std::string& Bytes, size_t Skip)
{
    std::u16string text;
    zelvo::MultiByteToWide(CodePage, Bytes.data() + Skip, Bytes.size() - Skip, text);
    return text;
}

} // namespace

// A byte order mark decides the encoding before the content is looked at. A file that can't be
// read throws std::runtime_error with the reader's message.
std::u16string TQXMemo::LoadFileAsText(const std::u16string& FileName)
{
    std::string error;
    const std::optional<std::string> read = zelvo::ReadFileBytes(FileName, &error);
    if (!read)
        throw std::runtime_error(error);
    const std::string& bytes = *read;
    const auto startsWith = [&](std::string_view mark) { return std::string_view(bytes).starts_with(mark); };
    if (startsWith("\xFF\xFE") || startsWith("\xFE\xFF"))
        return Utf16Units(bytes, bytes[0] == '\xFE');
    if (startsWith("\xEF\xBB\xBF"))
        return FromCodePage(zelvo::kCodePageUtf8, bytes, 3);
    // Filled by the call below, but the choice of code page rests on its return value alone.
    bool ascii = false;
    return FromCodePage(IsTextUTF8(bytes, ascii) ? zelvo::kCodePageUtf8 : zelvo::SystemAnsiCodePage(), bytes,
                        0);
}

// Picture extensions give an img tag, others a link named after the file; an empty name gives an
// empty string.
std::u16string TQXMemo::GetFileHtmlLink(const std::u16string& FileName)
{
    if (FileName.empty())
        return {};
    const std::u16string path = zelvo::RelativeLinkPath(FileName, FFilePath);
    const std::u16string extension = zelvo::LowerExtension(FileName);
    zelvo::PictureDimensions size;
    if (extension == u".gif") {
        size = zelvo::GetGIFSize(FileName);
    } else if (extension == u".png") {
        size = zelvo::GetPNGSize(FileName);
    } else if (extension == u".bmp" || extension == u".ico" || extension == u".jpg" ||
               extension == u".jpeg") {
        std::string error;
        // A picture the host can't measure ends in an exception, so no tag is made for it.
        if (!FHost.PictureSize(FileName, size.Width, size.Height, error))
            throw std::runtime_error(error);
    } else if (extension == u".svg") {
        // A fixed size: the SVG file isn't opened for its own.
        size = {144, 144};
    } else if (extension != u".emf" && extension != u".wmf") {
        // Windows metafiles have no reader here: their tags get 0 by 0.
        const size_t slash = FileName.rfind(u'/');
        // The link shows the part behind the last slash: "/docs/a.txt" reads "a.txt".
        return zelvo::HtmlFileLink(path,
                                   slash == std::u16string::npos ? FileName : FileName.substr(slash + 1));
    }
    return zelvo::HtmlImageTag(path, size.Width, size.Height);
}

void TQXMemo::InsertFileAsHtmlLink(const std::u16string& sFile)
{
    InsertFilesAsHtmlLink({sFile});
}

void TQXMemo::InsertFilesAsHtmlLink(const std::vector<std::u16string>& Files)
{
    // Every reference is made before the text changes, so a file that fails changes nothing.
    std::u16string text;
    for (size_t i = 0; i < Files.size(); ++i) {
        // The break stands between references, so the text doesn't end with one.
        if (i > 0)
            text += u"\r\n";
        text += GetFileHtmlLink(Files[i]);
    }
    SetSelection(text);
    SetFocus();
}
