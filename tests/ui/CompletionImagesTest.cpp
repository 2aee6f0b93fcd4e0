// The main window's answers about the completion list: its stored height and its images.
#include "ui/CompletionImages.h"

#include "textbuf/MemIni.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using namespace zelvo;

// Checks the saved height of the completion list, the image size for a monitor's DPI, and that an
// image can be drawn from an icon or a letter. The height passes through an ini store: reading
// overwrites the caller's proposal only when a value is stored and the program is not closing.
TEST(CompletionImages, TheListsHeightIsStoredOnHidingAndReadBack)
{
    test::TempDir dir;
    TMemIniFileW settings{dir.File16("Zelvo.ini")};
    int value = 220;
    MemoGetAutoCompletionHeight(settings, false, value);
    EXPECT_EQ(value, 220) << "the proposal while nothing is stored";
    MemoSaveAutoCompletionHeight(settings, false, 140);
    EXPECT_EQ(settings.ReadInteger(u"TextMemo", u"AutoFormHeight", 0), 140);
    MemoGetAutoCompletionHeight(settings, false, value);
    EXPECT_EQ(value, 140);
    // While the program closes neither is done.
    MemoSaveAutoCompletionHeight(settings, true, 90);
    EXPECT_EQ(settings.ReadInteger(u"TextMemo", u"AutoFormHeight", 0), 140);
    // A fresh 220 differs from the stored 140, so a read done while closing would show.
    int closing = 220;
    MemoGetAutoCompletionHeight(settings, true, closing);
    EXPECT_EQ(closing, 220);
}

TEST(CompletionImages, TheImagesSizeFollowsTheMonitor)
{
    // The size is not a plain 16 x dpi / 96: 119 would give 19.8 yet stays at 16, and 239 stays at
    // 32 until 240 jumps to 40. Between such steps it is rounded, as 129 gives 21.5 and so 22.
    const std::vector<std::pair<int, int>> cases = {{96, 16},  {119, 16}, {120, 20}, {123, 20},
                                                    {129, 22}, {144, 24}, {168, 28}, {191, 32},
                                                    {192, 32}, {239, 32}, {240, 40}, {288, 48}};
    for (const auto& [dpi, size] : cases)
        EXPECT_EQ(CompletionImageSize(dpi), size) << dpi;
}

TEST(CompletionImages, EveryImageHasAnIconOrALetter)
{
    for (int i = 0; i < kCompletionImageCount; ++i) {
        const CompletionImage& image = CompletionImageOf(i);
        EXPECT_TRUE(!image.iconName.empty() || image.letter != 0) << i;
    }
    EXPECT_EQ(CompletionImageOf(kEmmetImage).letter, u'E');
    EXPECT_EQ(CompletionImageOf(kDocumentWordImage).letter, u'W');
}

} // namespace
