#pragma once
// A real editor whose document is shown in its hex view.
#include "ViewMemoFixture.h"

#include "textbuf/QXMemoStrings.h"
#include "view/QXHexView.h"

#include <string>
#include <vector>

namespace {

constexpr int kW = 8; // the recording surface's cell
constexpr int kH = 16;
constexpr int kTop = kH + 5; // the first row, below the ruler

class HexViewMemoTest : public ViewMemoTest {
protected:
    explicit HexViewMemoTest(int height = 200) : height_(height) { SetClientSize(1000, height); }

    // The rows as a binary or text document, shown in hex (with bPaint painted once, so the
    // view knows its areas).
    TQXHexView& Open(const std::vector<std::u16string>& rows, bool binary, bool bPaint = false)
    {
        memo->SetBinaryMode(binary);
        SetRows(rows);
        memo->SetHexView(true);
        memo->Lines()->GetHexCount();
        if (bPaint) {
            zelvo::RecordingSurface window(1000, height_);
            memo->Paint(window);
        }
        return memo->HexViewObject();
    }
    // A binary document of n bytes counting up from 0.
    TQXHexView& Bytes(int n, bool bPaint = false)
    {
        std::u16string row;
        for (int i = 0; i < n; ++i)
            row += static_cast<char16_t>(i & 0xFF);
        return Open({row}, true, bPaint);
    }
    std::u16string Row(int i) const { return memo->Lines()->Get(i); }

private:
    int height_;
};

} // namespace
