#pragma once
// Kinds and records shared by the line hash, the two difference engines and the buffer's
// compare mode.
#include <cstdint>

enum TDiffAlgorithm : std::uint8_t { algND, algNP };

enum TChangeKind : std::int8_t { ckNone = 0, ckAdd = 1, ckDelete = 2, ckModify = 3 };

// One entry of a comparison. Positions are one-based in string comparisons (0 = before
// the first unit) and zero-based in list comparisons (-1 = before the first item); an add
// keeps oldIndex1 where it was, a delete keeps oldIndex2.
struct TCompareRec {
    TChangeKind Kind = ckNone;
    int oldIndex1 = -1;
    int oldIndex2 = -1;
    char16_t chr1 = 0;
    char16_t chr2 = 0;
    std::uint32_t int1 = 0;
    std::uint32_t int2 = 0;
};

struct TDiffStats {
    int matches = 0;
    int adds = 0;
    int deletes = 0;
    int modifies = 0;
};

// A row of a compared document that has a kind or is a placeholder.
struct TDiffInfo {
    TChangeKind Kind = ckNone;
    bool Enabled = true;
    int Line = 0;
};
