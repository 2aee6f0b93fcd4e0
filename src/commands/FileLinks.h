#pragma once
// What the HTML reference to a file is made of: its path relative to the document's folder,
// and the img tag or link around it.
#include <string>
#include <string_view>

namespace zelvo {

// File's path seen from the folder of DocumentFile ("/" between the parts, ".." for each
// folder up); the path as it stands when DocumentFile is empty.
std::u16string RelativeLinkPath(std::u16string_view File, std::u16string_view DocumentFile);

// <img src="Path" width="W" height="H" alt="" /> with the path escaped.
std::u16string HtmlImageTag(std::u16string_view Path, int Width, int Height);
// <a href="Path">Name</a> with both escaped, quotation marks too.
std::u16string HtmlFileLink(std::u16string_view Path, std::u16string_view Name);

} // namespace zelvo
