#include "textbuf/MarkupEscape.h"

namespace zelvo {

std::u16string EscapeMarkup(std::u16string_view text, bool bAttribute)
{
    std::u16string out;
    out.reserve(text.size());
    AppendEscapedMarkup(out, text, bAttribute);
    return out;
}

void AppendEscapedMarkup(std::u16string& out, std::u16string_view text, bool bAttribute)
{
    for (char16_t c : text) {
        if (c == u'&')
            out += u"&amp;";
        else if (c == u'<')
            out += u"&lt;";
        else if (c == u'>')
            out += u"&gt;";
        else if (c == u'"' && bAttribute)
            out += u"&quot;";
        else
            out += c;
    }
}

} // namespace zelvo
