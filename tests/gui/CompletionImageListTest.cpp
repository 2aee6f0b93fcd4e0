// The completion list's images drawn over a row's background: the picture shows, and drawing
// it starts no second painter on a surface that has one.
#include "ui/forms/CompletionImageList.h"

#include "platform/Surface.h"
#include "platform/qt/QtSurface.h"
#include "ui/CompletionImages.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <string>
#include <vector>

namespace {

std::vector<std::string> warnings;

void Collect(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        warnings.push_back(message.toStdString());
}

TEST(CompletionImageList, EveryImageShowsOverItsBackgroundWithoutASecondPainter)
{
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(Collect);
    zelvo::CompletionImageList images(16);
    const TColor background = RGBColor(1, 2, 3);
    for (int i = 0; i < images.Count(); ++i) {
        SCOPED_TRACE(i);
        auto target = zelvo::CreateQtImageSurface(16, 16);
        images.Draw(*target, 0, 0, i, background);
        images.Draw(*target, 0, 0, i, background); // the second time from the made picture
        int painted = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                painted += target->Pixel(x, y) != background;
        EXPECT_GT(painted, 0) << "the picture over the background";
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(warnings, std::vector<std::string>{});
}

} // namespace
