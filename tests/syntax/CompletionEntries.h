#pragma once
// Completion lists as the syntax tests compare them: each entry's text with its item's image,
// inserted text, details and kind.
#include "platform/Utf8.h"
#include "syntax/QXBitmap.h"
#include "textbuf/QXUnicodeStrings.h"

#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelvo::test {

inline std::u16string U16(std::string_view s)
{
    return Utf8ToUtf16(s);
}

inline std::string U8(std::u16string_view s)
{
    return Utf16ToUtf8(s);
}

// An entry without item shows nr -2; a kind of 0 is not compared (see Entries).
struct Shown {
    Shown(std::string Text, int Nr = -2, std::string Value = {}, std::string Details = {}, char16_t Ch = 0)
        : text(std::move(Text)), nr(Nr), value(std::move(Value)), details(std::move(Details)), ch(Ch)
    {
    }
    std::string text;
    int nr;
    std::string value, details;
    char16_t ch;
    bool operator==(const Shown&) const = default;
};

inline void PrintTo(const Shown& s, std::ostream* os)
{
    *os << "{" << s.text << " nr " << s.nr << " value \"" << s.value << "\" details \"" << s.details
        << "\" ch " << static_cast<int>(s.ch) << "}";
}

// The entries of list; without Kinds the kind letters are left out.
inline std::vector<Shown> Entries(TElWideStringList& list, bool Kinds = true)
{
    std::vector<Shown> out;
    for (int i = 0; i < list.Count(); ++i) {
        Shown s(U8(list.Strings(i)));
        if (const auto* item = dynamic_cast<const TQXBitmap*>(list.Objects(i))) {
            s.nr = item->nr;
            s.value = U8(item->sValue);
            s.details = U8(item->sDetails);
            s.ch = Kinds ? item->ch : 0;
        }
        out.push_back(s);
    }
    return out;
}

inline std::vector<std::string> Texts(TElWideStringList& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(U8(list.Strings(i)));
    return out;
}

} // namespace zelvo::test
