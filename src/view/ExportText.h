// The text rules the HTML, XHTML and RTF exports share: escaping a document's characters for
// each format, TABs expanded at their stops, and the RTF colour-table entry.
#pragma once
#include "platform/SurfaceTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

// For each embedded-language style set of an HTML document, the number of RTF colour-table
// entries written before its group (after the default entry); -1 while the set has none.
struct TRTFTableRanges {
    std::int32_t nASP = -1, nPHP = -1, nJS = -1, nVB = -1, nCSS = -1, nCF = -1, nSVG = -1;
};

namespace zelvo::exporttext {

// Appends Text as HTML or XHTML character data: "&", "<" and ">" as entities, and with
// bAttribute the double quote too. A character no XML document may hold (a C0 control
// other than TAB, LF and CR, a lone surrogate, U+FFFE and U+FFFF) becomes U+FFFD, so that
// the page stays well formed.
void AppendHtml(std::u16string& Out, std::u16string_view Text, bool bAttribute = false);
std::u16string Html(std::u16string_view Text, bool bAttribute = false);

// Appends every UTF-16 code unit of Text as "\uc1\uN?", N signed 16-bit.
void AppendRtf(std::u16string& Out, std::u16string_view Text);
// Appends a name as a reader takes it literally (a font table's): "\\", "{" and "}" with a
// backslash before them, ";" as the escape \'3b, and every code unit outside printable ASCII as
// AppendRtf writes it.
void AppendRtfName(std::u16string& Out, std::u16string_view Name);

// The characters From..To (code units of Line) with each TAB replaced by the spaces up to the
// next multiple of TabSize, the stops counted from the line's start.
std::u16string ExpandTabs(std::u16string_view Line, int TabSize, std::size_t From = 0,
                          std::size_t To = std::u16string_view::npos);

// "\redR\greenG\blueB;" for a colour (system colours resolved).
std::u16string RtfColor(TColor Color);

} // namespace zelvo::exporttext
