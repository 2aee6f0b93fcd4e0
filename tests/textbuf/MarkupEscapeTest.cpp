// Escaping for markup looks for the characters to escape several at a time: each of them at
// every place around those steps, in text and in an attribute value, comes out as a plain walk
// writes it.
#include "textbuf/MarkupEscape.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string PlainEscape(std::u16string_view text, bool attribute)
{
    std::u16string out;
    for (const char16_t c : text)
        if (c == u'&')
            out += u"&amp;";
        else if (c == u'<')
            out += u"&lt;";
        else if (c == u'>')
            out += u"&gt;";
        else if (c == u'"' && attribute)
            out += u"&quot;";
        else
            out += c;
    return out;
}

TEST(MarkupEscape, EachCharacterToEscapeAnywhereInLongText)
{
    for (const bool attribute : {false, true})
        for (const char16_t special : {u'&', u'<', u'>', u'"', u'\'', u'\x2626', u'\x3C00'})
            for (std::size_t length = 0; length <= 40; ++length)
                for (std::size_t at = 0; at <= length; ++at) {
                    std::u16string text(length, u'x');
                    text.insert(at, 1, special);
                    // A second one further on, that the search must find after the first.
                    if (length > at + 9)
                        text[at + 9] = u'<';
                    std::u16string out = u"kept";
                    zelvo::AppendEscapedMarkup(out, text, attribute);
                    ASSERT_EQ(out, u"kept" + PlainEscape(text, attribute))
                        << "attribute " << attribute << ", character " << static_cast<int>(special) << " at "
                        << at << " of " << length;
                    ASSERT_EQ(zelvo::EscapeMarkup(text, attribute), PlainEscape(text, attribute));
                }
}

} // namespace
