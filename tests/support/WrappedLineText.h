#pragma once
// A document whose third line is long enough to take several rows under word wrap, so that
// the lines below it sit on rows with other numbers: "line b" ... "line o", the third line
// 300 "w", lines ended by CR LF, then Last (no break after it).
#include <string>
#include <string_view>

namespace zelvo::test {

inline std::u16string WrappedLineText(std::u16string_view Last = {})
{
    std::u16string text;
    for (int line = 1; line <= 14; ++line) {
        text += line == 3 ? std::u16string(300, u'w') : u"line " + std::u16string(1, char16_t(u'a' + line));
        text += u"\r\n";
    }
    return text + std::u16string(Last);
}

} // namespace zelvo::test
