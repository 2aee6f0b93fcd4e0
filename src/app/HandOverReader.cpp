#include "app/HandOverReader.h"

#include <utility>

namespace zelvo {

HandOverReader::HandOverReader(Ms now, Ms timeout) : timeout_(timeout), deadline_(now + timeout) {}

bool HandOverReader::Take(std::string_view bytes, Ms now, const std::function<void(HandOverFrame&)>& onFrame)
{
    if (closed_ || Stalled(now))
        return Close();
    // Bytes that complete nothing begun earlier are read where they lie, without a copy.
    if (!pending_.empty())
        pending_.append(bytes);
    std::string_view rest = pending_.empty() ? bytes : std::string_view(pending_);
    HandOverFrame frame;
    for (;;) {
        std::size_t used = 0;
        const FrameRead read = ReadHandOverFrame(rest, frame, used);
        if (read == FrameRead::Invalid)
            return Close();
        if (read == FrameRead::Incomplete)
            break;
        rest.remove_prefix(used);
        deadline_ = now + timeout_;
        onFrame(frame);
    }
    if (rest.empty()) {
        std::string().swap(pending_);
    } else if (pending_.empty() || rest.size() * 2 + kReadChunk < pending_.capacity()) {
        // Frames read out of a long stretch leave a short rest that needs no longer room.
        std::string kept(rest);
        pending_.swap(kept);
    } else {
        pending_.erase(0, pending_.size() - rest.size());
    }
    return true;
}

bool HandOverReader::Close()
{
    closed_ = true;
    std::string().swap(pending_);
    return false;
}

} // namespace zelvo
