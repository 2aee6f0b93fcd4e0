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
    // The text between two characters to escape goes in one piece: most text has none.
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::u16string_view entity;
        switch (text[i]) {
        case u'&':
            entity = u"&amp;";
            break;
        case u'<':
            entity = u"&lt;";
            break;
        case u'>':
            entity = u"&gt;";
            break;
        case u'"':
            if (bAttribute)
                entity = u"&quot;";
            break;
        default:
            break;
        }
        if (entity.empty())
            continue;
        out.append(text.substr(from, i - from));
        out.append(entity);
        from = i + 1;
    }
    out.append(text.substr(from));
}

} // namespace zelvo
