#pragma once
// The core's UTF-16 text as a QString, for the forms and the Qt host.
#include <QString>

#include <string_view>

inline QString Q(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}
