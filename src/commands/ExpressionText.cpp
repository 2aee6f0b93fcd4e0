#include "commands/ExpressionText.h"

#include "commands/ExpressionEvaluator.h"

#include <charconv>
#include <vector>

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

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool IsNameChar(char16_t c)
{
    return IsDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

// Whether the "(" at Open follows a name, which makes it a function's argument list.
bool OpensArguments(std::u16string_view text, size_t Open)
{
    size_t end = Open;
    while (end > 0 && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    size_t start = end;
    while (start > 0 && IsNameChar(text[start - 1]))
        --start;
    return start < end && !IsDigit(text[start]);
}

} // namespace

std::u16string PrepareExpressionText(std::u16string_view text)
{
    text = Trimmed(text);
    if (!text.empty() && text.back() == u'=')
        text = Trimmed(text.substr(0, text.size() - 1));
    std::u16string joined;
    joined.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            ++i;
            continue;
        }
        joined += text[i];
    }
    // A "," between two digits is a decimal comma, except among a function's arguments,
    // where it parts them (Min(3,4), Power(2,10)).
    std::u16string result = joined;
    std::vector<bool> arguments; // one per open "(": whether it opened a function's arguments
    size_t inArguments = 0;
    for (size_t i = 0; i < joined.size(); ++i) {
        const char16_t c = joined[i];
        if (c == u'(') {
            arguments.push_back(OpensArguments(joined, i));
            inArguments += arguments.back() ? 1 : 0;
        } else if (c == u')' && !arguments.empty()) {
            inArguments -= arguments.back() ? 1 : 0;
            arguments.pop_back();
        } else if (c == u',' && inArguments == 0 && i > 0 && i + 1 < joined.size() &&
                   IsDigit(joined[i - 1]) && IsDigit(joined[i + 1])) {
            result[i] = u'.';
        }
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
