// The hand-over socket's frame reader on any bytes, as four senders send them: raw pieces,
// whole frames cut in two, bare headers of any declared length, long runs of filler, time
// passing and senders coming anew, all interleaved. Each sender's reader hands over exactly
// the frames that its bytes hold when read at once, closes at the first frame no sender may
// send and once it stalls, keeps exactly the bytes of the frame it waits for, and never holds
// room for a declared length beyond twice what arrived and one read.
#include "app/CommandLine.h"
#include "app/HandOverReader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using zelvo::HandOverReader;
using Ms = HandOverReader::Ms;

constexpr Ms kTimeout{5000};
constexpr std::size_t kSenders = 4;

void Check(bool ok, const std::string& what)
{
    if (ok)
        return;
    std::fprintf(stderr, "hand-over reader failed: %s\n", what.c_str());
    std::abort();
}

struct Frame {
    std::uint32_t code;
    std::u16string text;
    friend bool operator==(const Frame&, const Frame&) = default;
};

// One sender: its reader, and what it should do, worked out from all the bytes at once.
struct Sender {
    std::unique_ptr<HandOverReader> reader;
    std::string unread; // the bytes sent since the last whole frame
    Ms deadline{};
    bool closed = false;

    void Connect(Ms now)
    {
        reader = std::make_unique<HandOverReader>(now, kTimeout);
        unread.clear();
        deadline = now + kTimeout;
        closed = false;
    }

    void Send(std::string_view bytes, Ms now)
    {
        std::vector<Frame> got;
        const bool open = reader->Take(bytes, now, [&got](zelvo::HandOverFrame& f) {
            got.push_back({f.code, f.text});
        });
        std::vector<Frame> expected;
        if (!closed && now >= deadline)
            closed = true;
        if (!closed) {
            unread.append(bytes);
            for (;;) {
                zelvo::HandOverFrame f;
                std::size_t used = 0;
                const zelvo::FrameRead read = zelvo::ReadHandOverFrame(unread, f, used);
                if (read == zelvo::FrameRead::Incomplete)
                    break;
                if (read == zelvo::FrameRead::Invalid) {
                    closed = true;
                    break;
                }
                expected.push_back({f.code, f.text});
                unread.erase(0, used);
                deadline = now + kTimeout;
            }
        }
        if (closed)
            unread.clear();
        Check(open == !closed, "answered open: " + std::to_string(open));
        Check(got == expected,
              "frames: " + std::to_string(got.size()) + " for " + std::to_string(expected.size()));
    }

    void Expect(Ms now) const
    {
        Check(reader->Closed() == closed, "closed: " + std::to_string(reader->Closed()));
        Check(reader->Pending() == unread.size(),
              "keeps " + std::to_string(reader->Pending()) + " bytes for " + std::to_string(unread.size()));
        Check(reader->Held() <= 2 * reader->Pending() + HandOverReader::kReadChunk,
              "holds " + std::to_string(reader->Held()) + " for " + std::to_string(reader->Pending()));
        Check(reader->Stalled(now) == (now >= deadline), "stalled at " + std::to_string(now.count()));
        Check(reader->TimeLeft(now) == std::max(Ms{0}, deadline - now), "time left");
    }
};

// The input read as a script, a byte at a time; past its end every byte reads as 0.
struct Script {
    const std::uint8_t* data;
    std::size_t size, at = 0;
    bool More() const { return at < size; }
    std::uint8_t Byte() { return at < size ? data[at++] : 0; }
    std::string_view Bytes(std::size_t n)
    {
        n = std::min(n, size - at);
        const std::string_view out(reinterpret_cast<const char*>(data + at), n);
        at += n;
        return out;
    }
    std::uint32_t Code()
    {
        const std::uint8_t pick = Byte();
        return pick % 4 == 0 ? zelvo::kHandOverFiles : pick % 4 == 1 ? zelvo::kHandOverPaste : pick;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Script script{data, size};
    Ms now{0};
    std::array<Sender, kSenders> senders;
    for (Sender& s : senders)
        s.Connect(now);
    while (script.More()) {
        const std::uint8_t op = script.Byte();
        Sender& sender = senders[op % kSenders];
        switch ((op / kSenders) % 8) {
        case 0:
        case 1: // raw bytes
            sender.Send(script.Bytes(script.Byte()), now);
            break;
        case 2: { // a frame of a code and a text, sent in two pieces
            const std::uint32_t code = script.Code();
            const std::string_view text = script.Bytes(2 * std::size_t{script.Byte()});
            std::u16string chars(text.size() / 2, u'\0');
            for (std::size_t i = 0; i < chars.size(); ++i)
                chars[i] = static_cast<char16_t>(static_cast<std::uint8_t>(text[2 * i]) |
                                                 static_cast<std::uint8_t>(text[2 * i + 1]) << 8);
            const std::string frame = zelvo::EncodeHandOverFrame(code, chars);
            const std::size_t cut = script.Byte() % (frame.size() + 1);
            sender.Send(std::string_view(frame).substr(0, cut), now);
            sender.Send(std::string_view(frame).substr(cut), now);
            break;
        }
        case 3: { // a header of any declared length, and nothing after it yet
            const std::uint32_t code = script.Code();
            std::uint32_t length = 0;
            for (int i = 0; i < 4; ++i)
                length |= std::uint32_t{script.Byte()} << (8 * i);
            sender.Send(zelvo::EncodeHandOverAnswer(code) + zelvo::EncodeHandOverAnswer(length), now);
            break;
        }
        case 4: { // a long run of filler, in reads of the socket's size, up to the largest frame
            const std::size_t reads = std::size_t{script.Byte()} + 1;
            const std::string read(HandOverReader::kReadChunk, '\x20');
            for (std::size_t i = 0; i < reads; ++i)
                sender.Send(read, now);
            break;
        }
        case 5: // time passes, up to more than the timeout at once
            now += Ms{std::int64_t{script.Byte()} * 32};
            break;
        case 6: // the sender comes anew
            sender.Connect(now);
            break;
        default: // one byte
            sender.Send(script.Bytes(1), now);
            break;
        }
        for (const Sender& s : senders)
            s.Expect(now);
    }
    return 0;
}
