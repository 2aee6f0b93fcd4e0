// What the Qt host answers about the user's system: picture sizes through Qt's readers (the
// HTML references of .bmp, .ico and .jpg files), and the locale's decimal separator.
#include "platform/qt/QtMemoHost.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLocale>
#include <QString>

#include <string>

namespace {

using zelvo::QtMemoHost;

TEST(QtMemoHostPicture, SizesOfPicturesQtReads)
{
    zelvo::test::TempDir dir;
    QImage image(37, 21, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (const char* leaf : {"p.bmp", "p.jpg", "p.jpeg", "p.ico"})
        ASSERT_TRUE(image.save(QString::fromStdString(dir.File(leaf)))) << leaf;
    dir.Write("text.jpg", "no picture in here");
    QtMemoHost host(u"");
    for (const char* leaf : {"p.bmp", "p.jpg", "p.jpeg", "p.ico"}) {
        int width = 0, height = 0;
        std::string error;
        EXPECT_TRUE(host.PictureSize(dir.File16(leaf), width, height, error)) << leaf << ": " << error;
        EXPECT_EQ(37, width) << leaf;
        EXPECT_EQ(21, height) << leaf;
    }
    for (const char* leaf : {"text.jpg", "missing.bmp"}) {
        int width = -1, height = -1;
        std::string error;
        EXPECT_FALSE(host.PictureSize(dir.File16(leaf), width, height, error)) << leaf;
        EXPECT_NE(std::string::npos, error.find(dir.File(leaf))) << error;
        EXPECT_EQ(0, width) << leaf;
        EXPECT_EQ(0, height) << leaf;
    }
}

TEST(QtMemoHostPicture, DecimalSeparatorOfTheLocale)
{
    QtMemoHost host(u"");
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(u',', host.DecimalSeparator());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(u'.', host.DecimalSeparator());
    QLocale::setDefault(before);
}

} // namespace
