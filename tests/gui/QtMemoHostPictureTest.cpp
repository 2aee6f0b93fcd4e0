// What the Qt host answers about the user's system: picture sizes through Qt's readers (the
// HTML references of .bmp, .ico and .jpg files), the pictures of the image preview, and the
// locale's decimal separator.
#include "platform/qt/QtMemoHost.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <QSize>
#include <QLocale>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <string>

namespace {

// Bitwise CRC-32 as PNG chunks need it: the register starts as all ones and is inverted at the
// end. The term 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
// polynomial is mixed in without a branch. The cast to an unsigned byte keeps chars such as 0x9c
// from being sign-extended into the upper bits.
std::uint32_t Crc32(const std::string& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        crc ^= static_cast<std::uint8_t>(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Most significant byte first, as PNG stores its numbers: 30000 is 0x7530 and becomes the bytes 00
// 00 75 30.
std::string BigEndian(std::uint32_t v)
{
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// The length counts Data alone, while the checksum covers Type and Data but not the length; an
// empty IEND therefore has length 0 and a checksum over its four letters.
std::string Chunk(const std::string& Type, const std::string& Data)
{
    return BigEndian(static_cast<std::uint32_t>(Data.size())) + Type + Data + BigEndian(Crc32(Type + Data));
}

// A PNG of Width x Height (8-bit RGBA) whose pixel data is a few bytes: a reader that trusts
// its header would set out to decode that many pixels.
std::string PngHeaderOnly(std::uint32_t Width, std::uint32_t Height)
{
    // The explicit lengths keep the NUL bytes, at which a plain C string would end. For 30000 x
    // 30000 the result is a file of 61 bytes, whose pixels would take 3.6 GB at four bytes each.
    return std::string("\x89PNG\r\n\x1a\n", 8) +
           Chunk("IHDR", BigEndian(Width) + BigEndian(Height) + std::string("\x08\x06\x00\x00\x00", 5)) +
           Chunk("IDAT", std::string("\x78\x9c\x03\x00", 4)) + Chunk("IEND", "");
}

using zelvo::QtMemoHost;

TEST(QtMemoHostPicture, SizesOfPicturesQtReads)
{
    zelvo::test::TempDir dir;
    // Width and height differ so that a swapped pair would be noticed; only the size is compared,
    // so JPEG's lossy pixels do not matter.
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
        // Starting at -1 makes the zero checks below prove that a failed call writes both values.
        int width = -1, height = -1;
        std::string error;
        EXPECT_FALSE(host.PictureSize(dir.File16(leaf), width, height, error)) << leaf;
        EXPECT_NE(std::string::npos, error.find(dir.File(leaf))) << error;
        EXPECT_EQ(0, width) << leaf;
        EXPECT_EQ(0, height) << leaf;
    }
}

TEST(QtMemoHostPicture, PreviewPicturesOnlyFromRegularFilesWithinTheAllocationLimit)
{
    zelvo::test::TempDir dir;
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(QString::fromStdString(dir.File("logo.png"))));
    dir.Write("huge.png", PngHeaderOnly(30000, 30000));
    dir.Write("x.png", "a text file named like a picture");
    std::filesystem::create_directory(dir.Path() / "folder.png");
    QtMemoHost host(u"");
    int width = 0, height = 0;
    // The area passed in is smaller than the picture, yet the size reported is the picture's own
    // 640 x 480, not a scaled one.
    EXPECT_TRUE(host.LoadPreviewPicture(dir.File16("logo.png"), {296, 191}, width, height));
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    // Qt can read this header, so the refusal below is not owed to a malformed file whose size
    // nobody could tell.
    QImageReader huge(QString::fromStdString(dir.File("huge.png")));
    ASSERT_EQ(huge.size(), QSize(30000, 30000)) << "the header tells the size";
    for (const char* leaf : {"huge.png", "x.png", "folder.png", "missing.png"}) {
        // Reset on each pass, so zeros left by the previous file cannot satisfy the checks.
        width = height = -1;
        EXPECT_FALSE(host.LoadPreviewPicture(dir.File16(leaf), {296, 191}, width, height)) << leaf;
        EXPECT_EQ(width, 0) << leaf;
        EXPECT_EQ(height, 0) << leaf;
    }
}

TEST(QtMemoHostPicture, DecimalSeparatorOfTheLocale)
{
    QtMemoHost host(u"");
    // Holds the default locale from before the test; the default is shared by the whole process,
    // so it is put back at the end for the tests that follow.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(u',', host.DecimalSeparator());
    // The same host answers differently after this change, so the separator has to be looked up on
    // each call, not kept from construction.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(u'.', host.DecimalSeparator());
    QLocale::setDefault(before);
}

} // namespace
