/*
 * Builds the HTML text that refers from a document to a file: a relative path, and an img tag or a
 * link around a path. Paths are handled purely as text, split at "/" and compared part by part
 * with case counting. The tag builders take the path as given, so making it relative is a separate
 * call beforehand.
 */
#include "commands/FileLinks.h"

#include "textbuf/MarkupEscape.h"

#include <string>
#include <vector>

namespace zelvo {

namespace {

// The folder names and the file name of a path, "." dropped and ".." taking its folder away.
std::vector<std::u16string_view> PathParts(std::u16string_view Path)
{
    // The parts are views into Path, whose text must outlive them.
    std::vector<std::u16string_view> parts;
    size_t start = 0;
    while (start <= Path.size()) {
        size_t end = Path.find(u'/', start);
        if (end == std::u16string_view::npos)
            end = Path.size();
        const std::u16string_view part = Path.substr(start, end - start);
        // A ".." with no folder left to take away is dropped.
        if (part == u"..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != u".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    return parts;
}

std::u16string Number(int Value)
{
    const std::string digits = std::to_string(Value);
    return std::u16string(digits.begin(), digits.end());
}

} // namespace

std::u16string RelativeLinkPath(std::u16string_view File, std::u16string_view DocumentFile)
{
    if (DocumentFile.empty())
        return std::u16string(File);
    const std::vector<std::u16string_view> file = PathParts(File);
    std::vector<std::u16string_view> folder = PathParts(DocumentFile);
    if (!folder.empty())
        folder.pop_back(); // the document's own name
    size_t common = 0;
    // Stopping one part early keeps the file's own name out of the match, so it is written in any
    // case. From "/a/d/x.htm" to "/a/b/c.png" one folder matches, giving "../b/c.png".
    while (common < folder.size() && common + 1 < file.size() && folder[common] == file[common])
        ++common;
    std::u16string path;
    for (size_t i = common; i < folder.size(); ++i)
        path += u"../";
    for (size_t i = common; i < file.size(); ++i) {
        if (i > common)
            path += u'/';
        path += file[i];
    }
    return path;
}

std::u16string HtmlImageTag(std::u16string_view Path, int Width, int Height)
{
    return u"<img src=\"" + EscapeMarkup(Path, true) + u"\" width=\"" + Number(Width) + u"\" height=\"" +
           Number(Height) + u"\" alt=\"\" />";
}

std::u16string HtmlFileLink(std::u16string_view Path, std::u16string_view Name)
{
    return u"<a href=\"" + EscapeMarkup(Path, true) + u"\">" + EscapeMarkup(Name, true) + u"</a>";
}

} // namespace zelvo
