/*
 * Puts a name into a question text, building the result in a copy; only the first "%s" is
 * replaced.
 */
#include "settings/QuestionText.h"

namespace zelvo {

std::u16string QuestionNaming(std::u16string_view Question, std::u16string_view Name)
{
    std::u16string text(Question);
    if (const auto at = text.find(u"%s"); at != std::u16string::npos)
        return text.replace(at, 2, Name);
    const std::u16string quoted = u"\"" + std::u16string(Name) + u"\"";
    std::u16string mark;
    if (!text.empty() && text.back() == u'?') {
        text.pop_back();
        mark = u"?";
    }
    // Blanks before the removed mark go too, so one space precedes the name.
    while (!text.empty() && text.back() == u' ')
        text.pop_back();
    return text + u" " + quoted + mark;
}

} // namespace zelvo
