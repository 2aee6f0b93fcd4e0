// The frames of one sender on the hand-over socket, read as its bytes arrive: however they are
// cut, what a header declares is never held before it arrives, and a broken or stalled sender
// is closed.
#include "app/HandOverReader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using zelvo::HandOverReader;
using Ms = HandOverReader::Ms;

constexpr Ms kTimeout{5000};

std::string Header(std::uint32_t code, std::uint32_t length)
{
    return zelvo::EncodeHandOverAnswer(code) + zelvo::EncodeHandOverAnswer(length);
}

struct Got {
    std::uint32_t code;
    std::u16string text;
    friend bool operator==(const Got&, const Got&) = default;
};

// A reader that keeps what it hands over.
struct Sender {
    HandOverReader reader{Ms{0}, kTimeout};
    std::vector<Got> frames;
    bool Send(std::string_view bytes, Ms now = Ms{0})
    {
        return reader.Take(bytes, now, [this](zelvo::HandOverFrame& f) {
            frames.push_back({f.code, f.text});
        });
    }
    // What the reader holds stays within twice the bytes it keeps and one read.
    void ExpectBounded() const
    {
        EXPECT_LE(reader.Held(), 2 * reader.Pending() + HandOverReader::kReadChunk);
    }
};

TEST(HandOverReader, FramesComeWholeHoweverTheBytesAreCutAndInterleaved)
{
    const std::vector<Got> expected = {
        {zelvo::kHandOverPaste, u"x\u00e9\U0001F600"},
        {zelvo::kHandOverFiles, u""},
        {zelvo::kHandOverFiles, u"/a.txt|/L:3|"},
        {7, u"??"},
    };
    std::string stream;
    for (const Got& g : expected)
        stream += zelvo::EncodeHandOverFrame(g.code, g.text);
    for (std::size_t piece = 1; piece <= stream.size(); ++piece) {
        SCOPED_TRACE(piece);
        // Two senders' pieces in turns: neither takes the other's bytes.
        Sender one, two;
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            ASSERT_TRUE(one.Send(std::string_view(stream).substr(at, piece)));
            ASSERT_TRUE(two.Send(std::string_view(stream).substr(at, piece)));
            one.ExpectBounded();
            EXPECT_LT(one.reader.Pending(), 8 + 24u) << "no more than the start of the longest frame";
        }
        EXPECT_EQ(one.frames, expected);
        EXPECT_EQ(two.frames, expected);
        EXPECT_EQ(one.reader.Pending(), 0u);
    }
}

TEST(HandOverReader, ADeclaredLengthIsNotHeldBeforeItsBytesArrive)
{
    Sender s;
    const std::uint32_t declared = zelvo::kHandOverMaxPasteBytes;
    ASSERT_TRUE(s.Send(Header(zelvo::kHandOverPaste, declared) + std::string(1000, 'y')));
    EXPECT_EQ(s.reader.Pending(), 1008u);
    EXPECT_LE(s.reader.Held(), HandOverReader::kReadChunk + 2016);
    // As reads arrive the room follows them, not the declared length.
    const std::string read(HandOverReader::kReadChunk, 'z');
    std::size_t arrived = 1008;
    while (arrived + read.size() < 8 + declared) {
        ASSERT_TRUE(s.Send(read));
        arrived += read.size();
        ASSERT_EQ(s.reader.Pending(), arrived);
        ASSERT_LE(s.reader.Held(), 2 * arrived + HandOverReader::kReadChunk);
    }
    EXPECT_TRUE(s.frames.empty());
    ASSERT_TRUE(
        s.Send(std::string(8 + declared - arrived, 'w') + zelvo::EncodeHandOverFrame(1001, u"ab") + "\x01"));
    ASSERT_EQ(s.frames.size(), 2u);
    EXPECT_EQ(s.frames[0].text.size(), declared / 2);
    EXPECT_EQ(s.frames[1].text, u"ab");
    // What is left after the frames is one byte, and the room for the paste went with them.
    EXPECT_EQ(s.reader.Pending(), 1u);
    s.ExpectBounded();
}

TEST(HandOverReader, AFrameNoSenderMaySendClosesTheReader)
{
    const struct Case {
        const char* what;
        std::string bad;
    } cases[] = {
        {"an odd length", Header(zelvo::kHandOverPaste, 3)},
        {"a paste above its limit", Header(zelvo::kHandOverPaste, zelvo::kHandOverMaxPasteBytes + 2)},
        {"a list of names above its limit",
         Header(zelvo::kHandOverFiles, zelvo::kHandOverMaxFileListBytes + 2)},
        {"another code above its limit", Header(3, zelvo::kHandOverMaxOtherBytes + 2)},
        {"the largest length", Header(zelvo::kHandOverPaste, 0xFFFFFFFFu)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sender s;
        // The frames before it count; the rest of the bytes that brought it does not.
        const std::string before = zelvo::EncodeHandOverFrame(zelvo::kHandOverPaste, u"ok");
        EXPECT_TRUE(s.Send(before + c.bad.substr(0, 5)));
        EXPECT_FALSE(s.Send(c.bad.substr(5) + zelvo::EncodeHandOverFrame(zelvo::kHandOverPaste, u"late")));
        EXPECT_TRUE(s.reader.Closed());
        EXPECT_EQ(s.reader.Pending(), 0u);
        EXPECT_FALSE(s.Send(before));
        EXPECT_EQ(s.frames, (std::vector<Got>{{zelvo::kHandOverPaste, u"ok"}}));
    }
}

TEST(HandOverReader, ASenderThatCompletesNoFrameInTimeStalls)
{
    Sender s;
    const std::string frame = zelvo::EncodeHandOverFrame(zelvo::kHandOverPaste, u"text");
    // A frame restarts the time; bytes alone do not.
    EXPECT_TRUE(s.Send(frame.substr(0, 3), Ms{4000}));
    EXPECT_EQ(s.reader.TimeLeft(Ms{4000}), Ms{1000});
    EXPECT_TRUE(s.Send(frame.substr(3) + frame.substr(0, 9), Ms{4999}));
    EXPECT_EQ(s.frames.size(), 1u);
    EXPECT_FALSE(s.reader.Stalled(Ms{9998}));
    EXPECT_EQ(s.reader.TimeLeft(Ms{9000}), Ms{999});
    EXPECT_TRUE(s.reader.Stalled(Ms{9999}));
    EXPECT_EQ(s.reader.TimeLeft(Ms{12000}), Ms{0});
    // Bytes after the time are not taken, even those that would complete the frame.
    EXPECT_FALSE(s.Send(frame.substr(9), Ms{9999}));
    EXPECT_TRUE(s.reader.Closed());
    EXPECT_EQ(s.reader.Pending(), 0u);
    EXPECT_EQ(s.frames.size(), 1u);
}

} // namespace
