// zelvo-send: hands text to the running Zelvo of this user on this display, as another program
// would.
//   zelvo-send [--code N] TEXT      (N: 1009 pastes at the caret, the default; 1001 opens files)
// TEXT is UTF-8; "\n" in it stands for a line break. Prints the answer; exits 0 on 2001.
#include "app/CommandLine.h"
#include "platform/Utf8.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Sends one text over a Unix stream socket and turns the reply into an exit status. The text has
// its typed line breaks widened to CR LF, goes from UTF-8 to UTF-16 and is framed together with
// the code. The answer is then collected up to four bytes and decoded. Wrong usage exits 2; a
// failed connection, a failed send, a missing answer or a different answer word exits 1.
std::string Unescape(const char* s)
{
    std::string out;
    for (; *s; ++s) {
        // Looking at s[1] stays inside the string: behind the last character stands the
        // terminating null, so a lone backslash at the end is copied as it is.
        if (s[0] == '\\' && s[1] == 'n') {
            out += "\r\n";
            ++s;
        } else {
            out += *s;
        }
    }
    return out;
}

} // namespace

int main(int argc, char* argv[])
{
    std::uint32_t code = zelvo::kHandOverPaste;
    int at = 1;
    if (argc > 2 && std::strcmp(argv[1], "--code") == 0) {
        code = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
        at = 3;
    }
    // Exactly one argument must remain. "--code 1001 f" gives argc 4 and at 3, which passes;
    // "--code 1001" leaves at 3 with argc 3 and is refused.
    if (at + 1 != argc) {
        std::fprintf(stderr, "usage: zelvo-send [--code N] TEXT\n");
        return 2;
    }
    const std::string path = zelvo::HandOverSocketPath("Zelvo");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A length equal to the array is refused too, since the copy below includes the terminating
    // null.
    if (path.size() >= sizeof(address.sun_path)) {
        std::fprintf(stderr, "zelvo-send: the socket path is too long: %s\n", path.c_str());
        return 1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        std::fprintf(stderr, "zelvo-send: no Zelvo answers at %s: %s\n", path.c_str(), std::strerror(errno));
        return 1;
    }
    const std::string frame = zelvo::EncodeHandOverFrame(code, zelvo::Utf8ToUtf16(Unescape(argv[at])));
    // A stream socket may take only part of the frame, so each round goes on from the first unsent
    // byte.
    for (std::size_t sent = 0; sent < frame.size();) {
        const ssize_t n = ::write(fd, frame.data() + sent, frame.size() - sent);
        if (n <= 0) {
            std::fprintf(stderr, "zelvo-send: the text could not be sent: %s\n", std::strerror(errno));
            return 1;
        }
        sent += static_cast<std::size_t>(n);
    }
    std::string answer;
    char buffer[4];
    while (answer.size() < 4) {
        // Asks only for the bytes still missing, so the answer never grows past four.
        const ssize_t n = ::read(fd, buffer, sizeof(buffer) - answer.size());
        if (n <= 0)
            break;
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    const auto word = zelvo::ReadHandOverAnswer(answer);
    if (!word) {
        std::fprintf(stderr, "zelvo-send: no answer\n");
        return 1;
    }
    std::printf("%u\n", *word);
    return *word == zelvo::kHandOverAnswer ? 0 : 1;
}
