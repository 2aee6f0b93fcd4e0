// Questions that name their file or theme in the sentence.
#include "settings/QuestionText.h"

#include <gtest/gtest.h>

namespace {

TEST(QuestionText, TheNameStandsInTheSentence)
{
    // The name takes the place of %s without quotes. Otherwise it stands in quotes before the
    // final question mark, where the space in "file ?" is dropped, or at the end if there is no
    // mark.
    const struct {
        const char16_t *question, *name, *expected;
    } cases[] = {
        {u"Save changes made to file ?", u"a.txt", u"Save changes made to file \"a.txt\"?"},
        {u"Remove theme?", u"Zelvo Dark", u"Remove theme \"Zelvo Dark\"?"},
        {u"Datei %s speichern?", u"a.txt", u"Datei a.txt speichern?"},
        {u"Save changes", u"a.txt", u"Save changes \"a.txt\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zelvo::QuestionNaming(c.question, c.name), c.expected);
}

} // namespace
