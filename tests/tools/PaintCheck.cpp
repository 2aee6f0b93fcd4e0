// zelvo-paint-check: what the painter makes of real files, for scripts/check-python-numbers.py
// to compare with the language's own tokenizer.
//   zelvo-paint-check numbers DEFINITION.syx FILE...
//       loads each file into an editor with the definition, paints every row that holds a
//       digit from the state the row scan leaves above it, and prints one line per segment
//       painted in the number or the hexadecimal number colour:
//       FILE <tab> line <tab> column <tab> text        (line 1-based, column 0-based in
//       UTF-16 units)
#include "RowStateAgreement.h"

#include "editor/QXMemo.h"
#include "platform/HeadlessControlHost.h"
#include "platform/RecordingSurface.h"
#include "syntax/QXMemoStyles.h"
#include "syntax/QXSyntax.h"
#include "textbuf/LexerState.h"
#include "textbuf/QXMemoStrings.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char* const kUsage = "usage: zelvo-paint-check numbers DEFINITION.syx FILE...\n";

// Colours no definition uses, so a segment's colour names its kind.
constexpr TColor kNumberColour = 0x5A0701, kHexColour = 0x5A0702, kOtherColour = 0x5A0703;

class CheckMemo : public TQXMemo {
public:
    using TQXMemo::TQXMemo;
    ~CheckMemo() override { StopTimersAndThreads(true); }
};

std::u16string Wide(const std::string& s)
{
    return std::filesystem::path(s).u16string();
}

// Every kind but the two number kinds takes one colour.
void ColourSet(TQXCustomMemoStyles& set)
{
    const TCharStyle other{0, kOtherColour, clNone, {}};
    set.FTextColor = kOtherColour;
    for (TCharStyle* style : {&set.FStringStyle, &set.FCharStyle, &set.FSymbolsStyle, &set.FCommentStyle,
                              &set.FLineCommentStyle, &set.FAttributeName, &set.FAttributeValue})
        *style = other;
    set.FNumberStyle = {0, kNumberColour, clNone, {}};
    set.FHexNumberStyle = {0, kHexColour, clNone, {}};
    for (auto& group : set.FKeyWords)
        group->Color = kOtherColour;
    for (auto& block : set.FBlocks)
        block->Color = kOtherColour;
}

// The segments of one painted row that took a number colour, with their columns: each logged
// segment is found in the row after the one before it.
void PrintNumbers(const std::string& file, int row, std::u16string_view text,
                  const zelvo::RecordingSurface& canvas)
{
    std::size_t from = 0;
    for (const std::string& line : canvas.LogOf("TabbedTextOut")) {
        const auto open = line.find('"');
        const auto close = line.rfind("\" tab=");
        const auto colour = line.find(" color=", close);
        if (open == std::string::npos || close == std::string::npos || colour == std::string::npos)
            continue;
        const std::string segment = line.substr(open + 1, close - open - 1);
        const std::u16string wide = zelvo::Utf8ToUtf16(segment);
        const std::size_t at = text.find(wide, from);
        if (at == std::u16string_view::npos)
            continue;
        from = at + wide.size();
        const std::string shown = line.substr(colour + 7, 7);
        if (shown == "$5A0701" || shown == "$5A0702")
            std::printf("%s\t%d\t%zu\t%s\n", file.c_str(), row + 1, at, segment.c_str());
    }
}

int Numbers(const std::string& definition, const std::vector<std::string>& files)
{
    TQXCustomMemo::SetDataFolder(u"");
    zelvo::HeadlessControlHost host;
    CheckMemo memo(host);
    memo.FontChanged();
    memo.SetHasLoaded(true);
    TQXSyntax syntax;
    const std::u16string name = std::filesystem::path(definition).stem().u16string();
    syntax.LoadStyleFromFile(&memo, Wide(definition), name, 1, u"");
    if (!memo.SyntaxStyles()) {
        std::fprintf(stderr, "zelvo-paint-check: %s did not load\n", definition.c_str());
        return 1;
    }
    ColourSet(*memo.SyntaxStyles());
    for (const std::string& file : files) {
        memo.Lines()->LoadFromFile(file);
        TStyle state = zelvo::StyleRef::Cleared();
        for (int row = 0; row < memo.Lines()->Count(); ++row) {
            const std::u16string_view text = memo.Lines()->View(row);
            if (std::any_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
                zelvo::RecordingSurface canvas(400, 16);
                zelvo::test::PaintedRowState(memo, row, state, &canvas);
                PrintNumbers(file, row, text, canvas);
            }
            memo.GetUpLineStyle(row, 0, -1, state, false);
        }
    }
    memo.FreeSyntaxStyles();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        if (args.size() >= 2 && args[0] == "numbers")
            return Numbers(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
        std::fputs(kUsage, stderr);
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zelvo-paint-check: %s\n", e.what());
        return 1;
    }
}
