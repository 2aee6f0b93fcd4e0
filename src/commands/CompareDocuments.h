#pragma once
// Starting and ending the comparison of two open documents: the rows are hashed, the
// comparison runs on a worker thread, and both documents enter compare mode paired.
#include "textbuf/DiffTypes.h"
#include "textbuf/HashUnit.h"

#include <functional>

class TQXMemo;

namespace zelvo {

struct CompareOptions {
    bool bIgnoreCase = false;
    TIgnoreSpaceMethod IgnoreBlanks = spNone;
    // Lines that differ only in their break kind match.
    bool bIgnoreNewline = true;
    TDiffAlgorithm Algorithm = algNP;
};

// Left is the old document, Right the new one. KeepWaiting is asked about every 20 ms
// while the comparison runs; its False cancels it. False when cancelled or when the two
// are one editor; then neither document changed.
bool CompareDocuments(TQXMemo& Left, TQXMemo& Right, const CompareOptions& Options,
                      const std::function<bool()>& KeepWaiting = {});
// Ends compare mode on the document and its partner.
void EndCompare(TQXMemo& Memo);
// The lines of a compared document that the other side lacks: the rows the comparison marks
// that are lines of its file, not placeholders standing for the other side's lines. Over both
// documents, the count of a line diff's "<" and ">" lines (a changed line is one of each).
int LinesOnlyHere(const TQXMemo& Memo);

} // namespace zelvo
