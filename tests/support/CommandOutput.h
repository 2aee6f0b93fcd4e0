#pragma once
// The standard output of a shell command (an outside tool the tests compare with).
#include <cstdio>
#include <string>

namespace zelvo::test {

inline std::string CommandOutput(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
            out.append(buf, n);
        pclose(pipe);
    }
    return out;
}

} // namespace zelvo::test
