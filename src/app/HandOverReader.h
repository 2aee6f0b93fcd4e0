#pragma once
// What one sender on the hand-over socket has sent, read into frames as its bytes arrive, in
// pieces of any size and between other senders' pieces. Any program of the user may connect
// and declare any length: the reader never makes room for what a header declares, only for
// the bytes that arrived of the frame it waits for, and a sender that completes no frame for
// the timeout is closed, so that a stalled one holds neither its place nor its bytes.
#include "app/CommandLine.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace zelvo {

class HandOverReader {
public:
    using Ms = std::chrono::milliseconds;
    // The most the socket's side reads at once: its one buffer, beside the reader's bytes.
    static constexpr std::size_t kReadChunk = std::size_t{64} << 10;

    // A sender connected at now; it stalls once timeout passes without a complete frame.
    HandOverReader(Ms now, Ms timeout);

    // Takes the bytes that arrived at now and hands each frame they complete to onFrame, in
    // order. False, with nothing taken, once the sender is closed: it sent a frame no sender
    // may send (whose complete frames before it still count), or it had stalled.
    bool Take(std::string_view bytes, Ms now, const std::function<void(HandOverFrame&)>& onFrame);
    // True once the timeout passed since the sender connected or completed its last frame.
    bool Stalled(Ms now) const { return now >= deadline_; }
    // How long the sender has left to complete a frame (zero once stalled).
    Ms TimeLeft(Ms now) const { return Stalled(now) ? Ms{0} : deadline_ - now; }
    bool Closed() const { return closed_; }
    // The bytes kept of the frame waited for, and the room the reader holds for them: never
    // more than twice those bytes and one read.
    std::size_t Pending() const { return pending_.size(); }
    std::size_t Held() const { return pending_.capacity(); }

private:
    bool Close();

    std::string pending_;
    Ms timeout_;
    Ms deadline_;
    bool closed_ = false;
};

} // namespace zelvo
