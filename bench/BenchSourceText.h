#pragma once
// Generated source-like text for the whole-document commands: lines of code indented with
// TABs (two of three) or spaces, a third of them ending in blanks, LF breaks.
#include <cstddef>
#include <random>
#include <string>

namespace zelvo::bench {

inline std::string SourceLikeText(std::size_t Bytes)
{
    std::mt19937 rng(11);
    std::string text;
    text.reserve(Bytes + 256);
    const char* words[] = {"int", "return", "value", "const", "if", "for", "(x)", "{", "}", "=", "+", "\tx"};
    while (text.size() < Bytes) {
        const unsigned indent = rng() % 4;
        if (rng() % 3 != 0)
            text.append(indent, '\t');
        else
            text.append(indent * 4, ' ');
        const int n = static_cast<int>(rng() % 10);
        for (int w = 0; w < n; ++w) {
            text += words[rng() % (sizeof words / sizeof *words)];
            text += ' ';
        }
        if (rng() % 3 == 0)
            text.append(rng() % 4 + 1, rng() % 2 ? ' ' : '\t');
        text += '\n';
    }
    return text;
}

} // namespace zelvo::bench
