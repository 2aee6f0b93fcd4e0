#include "app/HostServices.h"

#include <climits>

int StrToIntDefault(const std::u16string& text, int def)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    if (i == text.size())
        return def;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return def;
        value = value * 10 + (text[i] - u'0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            return def;
    }
    value = negative ? -value : value;
    return value > INT_MAX || value < INT_MIN ? def : static_cast<int>(value);
}
