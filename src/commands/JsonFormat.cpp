#include "commands/JsonFormat.h"

#include "textbuf/NarrowLines.h"
#include "textbuf/QXUniUtils.h"

#include <algorithm>

namespace zelvo {

namespace {

bool IsJsonBlank(char16_t c)
{
    return c == u'\t' || c == u'\n' || c == u'\r' || c == u' ' || c == u'\u00A0';
}

// Copies the string that starts at Text[Start] (a quotation mark) to Out, up to and including
// its closing quotation mark or to the end of an unterminated one; returns the index after it.
// A backslash always takes the next character with it, so "\\" ends no string early and
// "\"" ends none at all. Control is set when the string holds a character below U+0020.
template <typename Sink> size_t CopyString(std::u16string_view Text, size_t Start, Sink& Out, bool& Control)
{
    size_t i = Start + 1;
    while (i < Text.size()) {
        const char16_t c = Text[i];
        if (c == u'"') {
            ++i;
            break;
        }
        if (c == u'\\' && i + 1 < Text.size()) {
            Control = Control || Text[i + 1] < u' ';
            i += 2;
            continue;
        }
        Control = Control || c < u' ';
        ++i;
    }
    Out.append(Text.substr(Start, i - Start));
    return i;
}

// Ends the line that began at LineStart, the longest so far kept in Longest.
template <typename Sink> void NewLine(Sink& Out, int Level, size_t& LineStart, size_t& Longest)
{
    Longest = std::max(Longest, Out.size() - LineStart);
    Out += u"\r\n";
    LineStart = Out.size();
    if (Level > 0)
        Out.append(static_cast<size_t>(Level), u'\t');
}

} // namespace

std::u16string MinifyJSON(std::u16string_view Text)
{
    std::u16string out;
    out.reserve(Text.size());
    bool control = false;
    for (size_t i = 0; i < Text.size();) {
        const char16_t c = Text[i];
        if (c == u'"') {
            i = CopyString(Text, i, out, control);
            continue;
        }
        if (!IsJsonBlank(c))
            out += c;
        ++i;
    }
    return out;
}

namespace {

// The minified text formatted into Out.
template <typename Sink> void Format(std::u16string_view Minified, Sink& out, FormattedLines* Lines)
{
    const std::u16string_view text = WTrim(Minified);
    // Deep nesting needs far more: the string grows as it must.
    out.reserve(text.size() * 2);
    int level = 0;
    size_t lineStart = 0, longest = 0, breaks = 0;
    bool control = false, tab = false;
    for (size_t i = 0; i < text.size();) {
        const char16_t c = text[i];
        switch (c) {
        case u'"':
            i = CopyString(text, i, out, control);
            continue;
        case u',':
            out += c;
            NewLine(out, level, lineStart, longest);
            ++breaks;
            break;
        case u':':
            out += u": ";
            break;
        case u'{':
        case u'[':
            out += c;
            NewLine(out, ++level, lineStart, longest);
            ++breaks;
            tab = tab || level > 0;
            break;
        case u'}':
        case u']':
            NewLine(out, --level, lineStart, longest);
            ++breaks;
            out += c;
            break;
        default:
            out += c;
        }
        ++i;
    }
    if (Lines)
        *Lines = {!control, breaks, tab || control, std::max(longest, out.size() - lineStart)};
}

} // namespace

std::u16string FormatJSON(std::u16string_view Text, FormattedLines* Lines)
{
    std::u16string out;
    Format(MinifyJSON(Text), out, Lines);
    return out;
}

void FormatJSON(std::u16string_view Text, NarrowLines& Out, FormattedLines* Lines)
{
    Format(MinifyJSON(Text), Out, Lines);
}

} // namespace zelvo
