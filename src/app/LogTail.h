#pragma once
// The growing end of a monitored log file: what was written to it since it was last read,
// decoded in the document's code page. A character cut between two writes waits for its
// other bytes; a file that got shorter (emptied or replaced by a rotation) is read anew.
#include <cstdint>
#include <memory>
#include <string>

namespace zelvo {

class CodePageDecoder;

class LogTail {
public:
    // The file as read so far: its first `consumed` bytes, in codePage.
    LogTail(std::u16string path, std::int64_t consumed, int codePage);
    ~LogTail();
    LogTail(const LogTail&) = delete;
    LogTail& operator=(const LogTail&) = delete;

    enum class Change {
        None,   // nothing new, or the file cannot be read now
        Grown,  // Added holds the new text (it may be empty while a character is incomplete)
        Shrunk, // the file is shorter than what was read: read it again, then Restart
    };
    Change Poll(std::u16string& Added);
    // The file was read again whole: its first `consumed` bytes are the document.
    void Restart(std::int64_t consumed);
    const std::u16string& Path() const { return path_; }

private:
    std::u16string path_;
    std::int64_t consumed_;
    int codePage_;
    std::unique_ptr<CodePageDecoder> decoder_;
};

} // namespace zelvo
