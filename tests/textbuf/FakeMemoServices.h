/*
 * Answers the buffer's questions about its control from fields that a test sets directly, and
 * fills a TQXMemoStrings with rows of chosen text, wrapping and breaks. Information flows back
 * through two calls only: SetRealTopLine stores its value and ChangeLineHistory logs the row. The
 * other setters and notifications do nothing. FillRows works on the buffer alone and does not
 * touch the fake.
 */
#pragma once
// A control for the buffer's row, position, hex and display tests: every option is a
// plain field, and the rows whose history was marked are recorded.
#include "BufferRowTexts.h"

#include "textbuf/MemoServices.h"
#include "textbuf/QXMemoStrings.h"

#include <string>
#include <utility>
#include <vector>

namespace {

class FakeMemoServices : public zelvo::MemoServices {
public:
    bool binary = false;
    bool wordWrap = false;
    bool forceWrap = false;
    bool hardWrap = false;
    bool hexView = false;
    bool columnMode = false;
    bool isAscii = false;
    bool hexTextAsAscii = false;
    int topLine = 0;
    mutable int realTopLine = 0;
    // Returned exactly as set: the ends are neither ordered nor clamped to the rows.
    int selStartX = 0, selStartY = 0, selEndX = 0, selEndY = 0;
    int hexSelection = 0;
    int tabSize = 4;
    int cellWidth = 1;
    std::u16string fontName = u"Courier New";
    // One entry per call in call order, with repeats kept.
    std::vector<int> historyRows;

    bool BinaryMode() const override { return binary; }
    bool PreserveTabs() const override { return true; }
    // Text comes back unchanged, so a TAB stays one char whatever tabSize says.
    std::u16string ExpandTabs(std::u16string_view s) const override { return std::u16string(s); }
    // The caret reads as 0, 0 even after SetCurX or SetCurY, which drop their values.
    int CurX() const override { return 0; }
    void SetCurX(int) override {}
    int CurY() const override { return 0; }
    void SetCurY(int) override {}
    void SetLetRefresh(bool) override {}
    void LinesChanged(bool, bool, bool) override {}
    void SetUpdate(bool) override {}
    bool GetRegionNodes() const override { return false; }
    bool AllowNodes() const override { return false; }
    void CheckForNodes(int) override {}
    TStyle GetUpStyle(int, bool) override { return {}; }
    void Refresh() override {}

    bool WordWrap() const override { return wordWrap; }
    bool ForceWrap() const override { return forceWrap; }
    bool HardWrapAtRightMargin() const override { return hardWrap; }
    bool HexView() const override { return hexView; }
    int TopLine() const override { return topLine; }
    int RealTopLine() const override { return realTopLine; }
    void SetRealTopLine(int v) override { realTopLine = v; }
    bool ColumnMode() const override { return columnMode; }
    int SelStartX() const override { return selStartX; }
    int SelStartY() const override { return selStartY; }
    int SelEndX() const override { return selEndX; }
    int SelEndY() const override { return selEndY; }
    int HexSelectionLength() const override { return hexSelection; }
    int TabSize() const override { return tabSize; }
    int CellWidth() const override { return cellWidth; }
    bool IsASCII() const override { return isAscii; }
    bool HexTextAsAscii() const override { return hexTextAsAscii; }
    std::u16string FontName() const override { return fontName; }
    void ChangeLineHistory(int row) override { historyRows.push_back(row); }
};

// One row of a fixture: its text, whether it continues the row before (Wrapped), and the
// break before it when it starts a line ("\r\n" when empty).
struct FixtureRow {
    // The defaults let a fixture name only what matters: {u"abc"} starts a line and {u"def", true}
    // continues it.
    FixtureRow(std::u16string t, bool w = false, std::u16string br = {})
        : text(std::move(t)), wrapped(w), breakBefore(std::move(br))
    {
    }
    std::u16string text;
    bool wrapped = false;
    std::u16string breakBefore;
};

inline void FillRows(TQXMemoStrings& b, const std::vector<FixtureRow>& rows)
{
    b.ClearQuick();
    for (const FixtureRow& r : rows) {
        // The index DoAdd returns is the one whose attributes are set below, so the text must go
        // in first.
        const int i = b.DoAdd(r.text);
        if (r.wrapped)
            b.GetLineAttribute(i)->SetWrapped(true);
        // Only a lone CR or LF changes the flags; an empty break or "\r\n" leaves them as DoAdd
        // set them. For "\n" the CR flag becomes false and the LF flag true.
        if (r.breakBefore == u"\r" || r.breakBefore == u"\n") {
            b.GetLineAttribute(i)->SetLinefeedCR(r.breakBefore == u"\r");
            b.GetLineAttribute(i)->SetLinefeedLF(r.breakBefore == u"\n");
        }
    }
}

} // namespace
