#include "commands/ExpressionText.h"

#include "commands/ExpressionEvaluator.h"

#include <charconv>

namespace zelvo {

namespace {

// Control characters count as white space at the ends, as line breaks do.
std::u16string_view Trimmed(std::u16string_view text)
{
    while (!text.empty() && text.front() <= u' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() <= u' ')
        text.remove_suffix(1);
    return text;
}

} // namespace

std::u16string PrepareExpressionText(std::u16string_view text)
{
    text = Trimmed(text);
    if (!text.empty() && text.back() == u'=')
        text = Trimmed(text.substr(0, text.size() - 1));
    std::u16string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            ++i;
            continue;
        }
        result += text[i] == u',' ? u'.' : text[i];
    }
    return result;
}

void AddStandardValues(TssExpressionEvaluator& evaluator)
{
    evaluator.NamedValues().Add(u"Pi", 3.1415926535897932385L);
    evaluator.NamedValues().Add(u"e", 2.7182818284590452354L);
}

std::u16string FormatExpressionResult(long double value, char16_t decimalSeparator)
{
    // -0 is no result a user expects, from Round(-0.4) say.
    if (value == 0)
        value = 0;
    // Free of the C locale, which the window's toolkit sets from the user's.
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15).ptr;
    std::u16string result;
    for (const char* p = buffer; p != end; ++p)
        result += *p == '.' ? decimalSeparator : static_cast<char16_t>(*p);
    return result;
}

long double EvaluateSelectedText(TssExpressionEvaluator& evaluator, std::u16string_view text)
{
    evaluator.SetExpression(PrepareExpressionText(text));
    return evaluator.Value();
}

} // namespace zelvo
