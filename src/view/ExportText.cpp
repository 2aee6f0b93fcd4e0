// Escaping and TAB expansion for the exports.
#include "view/ExportText.h"

#include <algorithm>
#include <string>

namespace zelvo::exporttext {

namespace {

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

void AppendNumber(std::u16string& Out, int n)
{
    // The digits and a minus sign are ASCII, so each char widens to one UTF-16 unit unchanged.
    const std::string digits = std::to_string(n);
    Out.append(digits.begin(), digits.end());
}

} // namespace

// Copies unchanged characters in runs and breaks a run only at a replacement. For "a<b", the "<"
// at 1 appends "a" and "&lt;" and moves plain to 2; the last append adds "b". Text must not view
// Out's own buffer, which may move as it grows.
void AppendHtml(std::u16string& Out, std::u16string_view Text, bool bAttribute)
{
    const std::size_t n = Text.size();
    std::size_t plain = 0; // the start of the characters not yet appended
    auto replace = [&](std::size_t i, std::u16string_view with) {
        Out.append(Text.substr(plain, i - plain));
        Out.append(with);
        plain = i + 1;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = Text[i];
        switch (c) {
        case u'&':
            replace(i, u"&amp;");
            continue;
        case u'<':
            replace(i, u"&lt;");
            continue;
        case u'>':
            replace(i, u"&gt;");
            continue;
        case u'"':
            if (bAttribute)
                replace(i, u"&quot;");
            continue;
        default:
            break;
        }
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') {
            replace(i, u"\uFFFD");
        } else if (c == 0xFFFE || c == 0xFFFF) {
            replace(i, u"\uFFFD");
        } else if (IsHighSurrogate(c)) {
            // Stepping over the low half keeps the next pass from taking it for a lone one; plain
            // stays put, so both halves go out with the run.
            if (i + 1 < n && IsLowSurrogate(Text[i + 1]))
                ++i; // a pair stays as it is
            else
                replace(i, u"\uFFFD");
        } else if (IsLowSurrogate(c)) {
            replace(i, u"\uFFFD");
        }
    }
    Out.append(Text.substr(plain));
}

std::u16string Html(std::u16string_view Text, bool bAttribute)
{
    std::u16string out;
    // A lower bound: no replacement is shorter than the one unit it stands for.
    out.reserve(Text.size());
    AppendHtml(out, Text, bAttribute);
    return out;
}

void AppendRtf(std::u16string& Out, std::u16string_view Text)
{
    for (char16_t c : Text) {
        Out.append(u"\\uc1\\u");
        AppendNumber(Out, c <= 0x7FFF ? static_cast<int>(c) : static_cast<int>(c) - 65536);
        Out.push_back(u'?');
    }
}

void AppendRtfName(std::u16string& Out, std::u16string_view Name)
{
    for (std::size_t i = 0; i < Name.size(); ++i) {
        const char16_t c = Name[i];
        if (c == u'\\' || c == u'{' || c == u'}') {
            Out.push_back(u'\\');
            Out.push_back(c);
        } else if (c == u';') {
            Out.append(u"\\'3b"); // a bare one ends the font table's entry
        } else if (c < 0x20 || c > 0x7E) {
            AppendRtf(Out, Name.substr(i, 1));
        } else {
            Out.push_back(c);
        }
    }
}

std::u16string ExpandTabs(std::u16string_view Line, int TabSize, std::size_t From, std::size_t To)
{
    // A size of zero or less counts as 1, which also keeps the modulo below from dividing by zero.
    const std::size_t tab = static_cast<std::size_t>(std::max(TabSize, 1));
    To = std::min(To, Line.size());
    // Clamped after To, so a From beyond it gives an empty result and To - From can't wrap around.
    From = std::min(From, To);
    std::u16string out;
    out.reserve(To - From);
    std::size_t column = 0; // of the expanded line
    // Starts at 0 even when From is later, because a TAB's width depends on all that precedes it.
    // With "a\tbc", TabSize 4 and From 1, the TAB stands at column 1 and gives three spaces, then
    // "bc" follows.
    for (std::size_t i = 0; i < To; ++i) {
        const char16_t c = Line[i];
        const std::size_t width = c == u'\t' ? tab - column % tab : 1;
        if (i >= From) {
            if (c == u'\t')
                out.append(width, u' ');
            else
                out.push_back(c);
        }
        column += width;
    }
    return out;
}

std::u16string RtfColor(TColor Color)
{
    const TColor rgb = ColorToRGB(Color);
    // Red is in the low byte: 0x0080FF gives "\red255\green128\blue0;".
    std::u16string out = u"\\red";
    AppendNumber(out, static_cast<int>(rgb & 0xFF));
    out += u"\\green";
    AppendNumber(out, static_cast<int>((rgb >> 8) & 0xFF));
    out += u"\\blue";
    AppendNumber(out, static_cast<int>((rgb >> 16) & 0xFF));
    out += u";";
    return out;
}

} // namespace zelvo::exporttext
