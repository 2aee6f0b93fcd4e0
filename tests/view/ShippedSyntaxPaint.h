#pragma once
// Rows painted with a shipped definition, each segment written as "text@$BBGGRR". Every set
// gets colours of its own (the high byte) and every kind of segment a colour of its own (the
// low byte), so a segment's colour tells which set and which kind painted it. Each row is
// painted from the state the row scan leaves above it.
#include "RowStates.h"
#include "ViewMemoFixture.h"

#include "syntax/QXMemoStyles.h"
#include "syntax/QXSyntax.h"
#include "syntax/ScanProgress.h"
#include "textbuf/LexerState.h"

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using Segments = std::vector<std::string>;

// Colours by set (the high byte) and kind (the low byte), as $BBGGRR.
enum : TColor {
    kHtml = 0x100000,
    kCss = 0x200000,
    kJs = 0x300000,
    kPhp = 0x400000,
    kSvg = 0x500000,
    kHs = 0x600000, // hyperscript
    kText = 0x01,
    kString = 0x02,
    kSymbol = 0x03,
    kComment = 0x04,
    kNumber = 0x05,
    kAttribute = 0x06,
    kServerMark = 0x07,
    kBlock = 0x08, // + the block's index
    kHexNumber = 0x0C,
    kGroup = 0x10,    // + the group's index
    kTagGroup = 0x20, // + the group's index
};

inline void Colour(TQXCustomMemoStyles& set, TColor base)
{
    set.FBkColor = set.FTextColorBK = clWhite;
    set.FTextColor = base | kText;
    set.FStringStyle = set.FCharStyle = {0, base | kString, clNone, {}};
    set.FSymbolsStyle = {0, base | kSymbol, clNone, {}};
    set.FCommentStyle = set.FLineCommentStyle = {0, base | kComment, clNone, {}};
    set.FNumberStyle = {0, base | kNumber, clNone, {}};
    set.FHexNumberStyle = {0, base | kHexNumber, clNone, {}};
    set.FAttributeName = {0, base | kAttribute, clNone, {}};
    set.FAttributeValue = set.FStringStyle;
    set.FTagColor = base | kServerMark;
    set.FTagColorBk = clNone;
    for (std::size_t i = 0; i < set.FKeyWords.size(); ++i) {
        set.FKeyWords[i]->Color = base | (kGroup + static_cast<TColor>(i));
        set.FKeyWords[i]->ColorBk = clNone;
    }
    for (std::size_t i = 0; i < set.FTags.size(); ++i) {
        set.FTags[i]->Color = base | (kTagGroup + static_cast<TColor>(i));
        set.FTags[i]->ColorBk = clNone;
    }
    for (std::size_t i = 0; i < set.FBlocks.size(); ++i) {
        set.FBlocks[i]->Color = base | (kBlock + static_cast<TColor>(i));
        set.FBlocks[i]->ColorBk = clNone;
    }
}

inline std::string Hex(TColor c)
{
    char text[8];
    std::snprintf(text, sizeof text, "$%06X", static_cast<unsigned>(c));
    return text;
}

inline std::string Seg(const char* text, TColor colour)
{
    return std::string(text) + "@" + Hex(colour);
}

// The texts of a row's segments painted in any of colours, in their order.
inline std::vector<std::string> TextsIn(const Segments& row, std::initializer_list<TColor> colours)
{
    std::vector<std::string> out;
    for (const std::string& segment : row) {
        const auto at = segment.rfind('@');
        for (TColor colour : colours)
            if (segment.substr(at + 1) == Hex(colour))
                out.push_back(segment.substr(0, at));
    }
    return out;
}

// Those texts run together.
inline std::string TextIn(const Segments& row, TColor colour)
{
    std::string out;
    for (const std::string& text : TextsIn(row, {colour}))
        out += text;
    return out;
}

class ShippedSyntaxPaintTest : public ViewMemoTest {
protected:
    ShippedSyntaxPaintTest() { SetPlainPaintArea(2000, 200); }
    ~ShippedSyntaxPaintTest() override { memo->FreeSyntaxStyles(); }
    // Every row scanned and painted here ended by reading on, never by a loop that stood still.
    void TearDown() override { EXPECT_EQ(zelvo::scan::StuckLoops(), stuckLoopsBefore_); }

    static std::filesystem::path SyntaxFolder()
    {
        return std::filesystem::path(ZELVO_TEST_DATA) / ".." / ".." / ".." / "data" / "Syntax";
    }

    // Loads data/Syntax/<name>.syx (or the one in folder) and colours it with base; for HTML
    // with embedded languages, their sets take the CSS, JavaScript, PHP, SVG and hyperscript
    // bases.
    void Load(const std::string& name, TColor base = kHtml, bool multiSyntax = false,
              const std::filesystem::path& folder = SyntaxFolder())
    {
        memo->FreeSyntaxStyles();
        memo->SetIsHtml(false);
        memo->Options().FHtmlMultiSyntax = multiSyntax;
        const std::string file = (folder / (name + ".syx")).string();
        syntax.LoadStyleFromFile(memo.get(), std::u16string(file.begin(), file.end()),
                                 std::u16string(name.begin(), name.end()), 1, u"");
        ASSERT_NE(memo->SyntaxStyles(), nullptr);
        Colour(*memo->SyntaxStyles(), base);
        const struct {
            TScriptType slot;
            TColor base;
        } embedded[] = {{scCSS, kCss}, {scJS, kJs}, {scPHP, kPhp}, {scSVG, kSvg}, {scHyperscript, kHs}};
        for (const auto& e : embedded)
            if (TQXCustomMemoStyles* set = memo->HtmlStyle(e.slot))
                Colour(*set, e.base);
    }

    // The state the row scan leaves after each row, from a cleared state.
    std::vector<TStyle> ScannedStates() { return zelvo::test::RowScanStates(*memo); }

    // Each segment of every row as "text@$BBGGRR", the row painted from the state the row
    // scan left above it; blank segments are left out.
    std::vector<Segments> Paint(const std::vector<std::u16string>& rows)
    {
        SetRows(rows);
        const std::vector<TStyle> states = ScannedStates();
        std::vector<Segments> out;
        for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
            zelvo::RecordingSurface canvas(2000, 200);
            TStyle state = row == 0 ? zelvo::StyleRef::Cleared() : states[static_cast<std::size_t>(row) - 1];
            memo->DrawLine(canvas, row, state, dmScreen);
            Segments segments;
            for (const std::string& line : canvas.LogOf("TabbedTextOut")) {
                const auto open = line.find('"');
                const auto close = line.rfind("\" tab=");
                const std::string text = line.substr(open + 1, close - open - 1);
                if (text.find_first_not_of(' ') == std::string::npos)
                    continue;
                segments.push_back(text + "@" + line.substr(line.find(" color=", close) + 7, 7));
            }
            out.push_back(segments);
        }
        return out;
    }

    TQXSyntax syntax;

private:
    const long stuckLoopsBefore_ = zelvo::scan::StuckLoops();
};

} // namespace
