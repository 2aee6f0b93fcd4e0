#pragma once
// A control for the buffer's wrapping, parsing, loading and saving tests: the host fields as
// they are, TABs expanded at the host's tab size, and a canvas of fixed cells (every char one
// cell, the chars of `wide` three cells).
#include "BufferRowTexts.h"

#include "textbuf/HeadlessMemo.h"
#include "textbuf/TextMeasure.h"

#include <string>
#include <vector>

namespace {

class CellMeasure : public zelvo::TextMeasure {
public:
    int cell = 8;
    std::u16string wide;
    int Width(char16_t c) const { return wide.find(c) != std::u16string::npos ? 3 * cell : cell; }
    int fit(std::u16string_view text, int px) const override
    {
        int used = 0;
        int n = 0;
        for (char16_t c : text) {
            if (used + Width(c) > px)
                break;
            used += Width(c);
            ++n;
        }
        return n;
    }
    int width(std::u16string_view text) const override
    {
        int w = 0;
        for (char16_t c : text)
            w += Width(c);
        return w;
    }
};

class FakeTextHost : public zelvo::HeadlessMemo {
public:
    int visible = 80;
    bool measured = false; // pixel wrap measures through `canvas`
    CellMeasure canvas;
    std::vector<std::string> calls;

    FakeTextHost() { FCellSizeW = canvas.cell; }

    void SetLetRefresh(bool v) override { calls.push_back(std::string("LetRefresh ") + (v ? "on" : "off")); }
    void LinesChanged(bool, bool, bool) override { calls.push_back("LinesChanged"); }
    int VisibleTextColumns() const override { return visible; }
    const zelvo::TextMeasure* Measure() const override { return measured ? &canvas : nullptr; }
    void SetBookmarkListValue(int n, bool used) override
    {
        calls.push_back("Bookmark " + std::to_string(n) + (used ? " used" : " free"));
    }
    void ClearSelection(bool) override { calls.push_back("ClearSelection"); }
    void ClearUndo() override { calls.push_back("ClearUndo"); }
    void ShowSaveError(const std::string&) override { calls.push_back("ShowSaveError"); }
};

// The lengths of a buffer's rows, and which of them are continuation rows (their texts:
// RowTexts).
inline std::vector<int> RowLengths(const TQXMemoStrings& b)
{
    std::vector<int> lengths;
    for (int i = 0; i < b.Count(); ++i)
        lengths.push_back(b.GetLineLength(i));
    return lengths;
}

inline std::string WrapMarks(const TQXMemoStrings& b)
{
    std::string marks;
    for (int i = 0; i < b.Count(); ++i)
        marks += b.GetWrapped(i) ? 'w' : '-';
    return marks;
}

// "CL" letters for the break flags of every row: C = LinefeedCR, L = LinefeedLF, . = neither.
inline std::vector<std::string> BreakFlags(TQXMemoStrings& b)
{
    std::vector<std::string> flags;
    for (int i = 0; i < b.Count(); ++i) {
        const TAttribute* a = b.GetLineAttribute(i);
        std::string f;
        if (a->LinefeedCR())
            f += 'C';
        if (a->LinefeedLF())
            f += 'L';
        flags.push_back(f.empty() ? "." : f);
    }
    return flags;
}

} // namespace
