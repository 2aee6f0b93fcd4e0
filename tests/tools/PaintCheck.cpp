// zelvo-paint-check: what the painter makes of real files, for scripts/check-python-numbers.py
// and scripts/compare-tokens.py to compare with outside tokenizers. Each file is loaded into an
// editor with the definition (a page's embedded languages too, as the window loads them), and
// each row is painted from the state the row scan leaves above it.
//   zelvo-paint-check numbers DEFINITION.syx FILE...
//       paints every row that holds a digit and prints one line per segment painted in the
//       number or the hexadecimal number colour:
//       FILE <tab> line <tab> column <tab> text        (line 1-based, column 0-based in
//       UTF-16 units)
//   zelvo-paint-check classes DEFINITION.syx FILE...
//       paints every row and prints, per file, a line "F <tab> FILE" and then one line per
//       line of the file (the rows a long line is cut into joined again) with one letter per
//       UTF-16 unit:
//       C comment, S string, char or attribute value, N number, K keyword, T tag, attribute
//       name or tag mark, B block, Y symbol, . other text, ? a colour of no kind (a brace
//       highlight)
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

const char* const kUsage = "usage: zelvo-paint-check numbers|classes DEFINITION.syx FILE...\n";

// Colours no definition uses, one per kind, so that a segment's colour names its kind.
constexpr TColor kNumberColour = 0x5A0701, kHexColour = 0x5A0702, kOtherColour = 0x5A0703,
                 kCommentColour = 0x5A0704, kLineCommentColour = 0x5A0705, kStringColour = 0x5A0706,
                 kCharColour = 0x5A0707, kAttributeValueColour = 0x5A0708, kKeywordColour = 0x5A0709,
                 kTagColour = 0x5A070A, kAttributeNameColour = 0x5A070B, kTagMarkColour = 0x5A070C,
                 kBlockColour = 0x5A070D, kSymbolColour = 0x5A070E, kSymbolWordsColour = 0x5A070F;

// The letter the classes mode prints for each kind.
constexpr struct {
    TColor colour;
    char letter;
} kKindLetters[] = {{kOtherColour, '.'},  {kCommentColour, 'C'},       {kLineCommentColour, 'C'},
                    {kStringColour, 'S'}, {kCharColour, 'S'},          {kAttributeValueColour, 'S'},
                    {kNumberColour, 'N'}, {kHexColour, 'N'},           {kKeywordColour, 'K'},
                    {kTagColour, 'T'},    {kAttributeNameColour, 'T'}, {kTagMarkColour, 'T'},
                    {kBlockColour, 'B'},  {kSymbolColour, 'Y'},        {kSymbolWordsColour, 'Y'}};

char LetterOf(TColor colour)
{
    for (const auto& kind : kKindLetters)
        if (kind.colour == colour)
            return kind.letter;
    return '?';
}

class CheckMemo : public TQXMemo {
public:
    using TQXMemo::TQXMemo;
    ~CheckMemo() override { StopTimersAndThreads(true); }
};

std::u16string Wide(const std::string& s)
{
    return std::filesystem::path(s).u16string();
}

void ColourSet(TQXCustomMemoStyles& set)
{
    auto style = [](TColor colour) { return TCharStyle{0, colour, clNone, {}}; };
    set.FTextColor = kOtherColour;
    set.FCommentStyle = style(kCommentColour);
    set.FLineCommentStyle = style(kLineCommentColour);
    set.FStringStyle = style(kStringColour);
    set.FCharStyle = style(kCharColour);
    set.FAttributeValue = style(kAttributeValueColour);
    set.FAttributeName = style(kAttributeNameColour);
    set.FNumberStyle = style(kNumberColour);
    set.FHexNumberStyle = style(kHexColour);
    set.FSymbolsStyle = style(kSymbolColour);
    set.FSymbolWordsAStyle = set.FSymbolWordsBStyle = set.FSymbolWordsCStyle = style(kSymbolWordsColour);
    set.FTagColor = kTagMarkColour;
    for (auto& group : set.FKeyWords)
        group->Color = kKeywordColour;
    for (auto& group : set.FTags)
        group->Color = kTagColour;
    for (auto& block : set.FBlocks)
        block->Color = kBlockColour;
}

// The definition loaded as the window loads a document's: a page's embedded languages take
// their slots, and every set takes the kinds' colours.
bool LoadDefinition(CheckMemo& memo, const std::string& definition)
{
    memo.Options().FHtmlMultiSyntax = true;
    TQXSyntax syntax;
    const std::u16string name = std::filesystem::path(definition).stem().u16string();
    syntax.LoadStyleFromFile(&memo, Wide(definition), name, 1, u"");
    if (!memo.SyntaxStyles()) {
        std::fprintf(stderr, "zelvo-paint-check: %s did not load\n", definition.c_str());
        return false;
    }
    ColourSet(*memo.SyntaxStyles());
    for (TScriptType slot : {scASP, scPHP, scJS, scVB, scCSS, scCF, scSVG, scHyperscript})
        if (TQXCustomMemoStyles* set = memo.HtmlStyle(slot))
            ColourSet(*set);
    return true;
}

struct Segment {
    std::size_t at;
    std::u16string text;
    TColor colour;
};

// The text segments of one painted row with their columns and colours: each logged segment is
// found in the row after the one before it.
std::vector<Segment> SegmentsOf(std::u16string_view text, const zelvo::RecordingSurface& canvas)
{
    std::vector<Segment> out;
    std::size_t from = 0;
    for (const std::string& line : canvas.Log()) {
        // Plain runs end their text before " tab=", shaped ones before " rect=".
        const bool shaped = line.starts_with("DrawRun ");
        if (!shaped && !line.starts_with("TabbedTextOut "))
            continue;
        const auto open = line.find('"');
        const auto close = line.rfind(shaped ? "\" rect=" : "\" tab=");
        const auto colour = line.find(" color=$", close);
        if (open == std::string::npos || close == std::string::npos || colour == std::string::npos)
            continue;
        std::u16string wide = zelvo::Utf8ToUtf16(line.substr(open + 1, close - open - 1));
        const std::size_t at = text.find(wide, from);
        if (at == std::u16string_view::npos)
            continue;
        from = at + wide.size();
        out.push_back(
            {at, std::move(wide), static_cast<TColor>(std::stoul(line.substr(colour + 8, 6), nullptr, 16))});
    }
    return out;
}

// Paints each row of the document that wanted(text) takes, handing use its segments.
template <class Wanted, class Use> void PaintRows(CheckMemo& memo, Wanted wanted, Use use)
{
    TStyle state = zelvo::StyleRef::Cleared();
    zelvo::RecordingSurface canvas(400, 16);
    for (int row = 0; row < memo.Lines()->Count(); ++row) {
        const std::u16string_view text = memo.Lines()->View(row);
        if (wanted(text)) {
            canvas.ClearLog();
            zelvo::test::PaintedRowState(memo, row, state, &canvas);
            use(row, text, SegmentsOf(text, canvas));
        }
        memo.GetUpLineStyle(row, 0, -1, state, false);
    }
}

void PrintNumbers(const std::string& file, int row, const std::vector<Segment>& segments)
{
    for (const Segment& s : segments)
        if (s.colour == kNumberColour || s.colour == kHexColour)
            std::printf("%s\t%d\t%zu\t%s\n", file.c_str(), row + 1, s.at, zelvo::Utf16ToUtf8(s.text).c_str());
}

void AppendClasses(std::string& out, std::u16string_view text, const std::vector<Segment>& segments)
{
    const std::size_t from = out.size();
    out.append(text.size(), '.');
    for (const Segment& s : segments)
        std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(from + s.at), s.text.size(),
                    LetterOf(s.colour));
}

bool HasDigit(std::u16string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

int Run(const std::string& mode, const std::string& definition, const std::vector<std::string>& files)
{
    TQXCustomMemo::SetDataFolder(u"");
    zelvo::HeadlessControlHost host;
    CheckMemo memo(host);
    memo.FontChanged();
    memo.SetHasLoaded(true);
    if (!LoadDefinition(memo, definition))
        return 1;
    for (const std::string& file : files) {
        memo.Lines()->LoadFromFile(file);
        if (mode == "numbers") {
            PaintRows(memo, HasDigit,
                      [&](int row, std::u16string_view, const std::vector<Segment>& segments) {
                          PrintNumbers(file, row, segments);
                      });
            continue;
        }
        std::string out = "F\t" + file;
        PaintRows(
            memo, [](std::u16string_view) { return true; },
            [&](int row, std::u16string_view text, const std::vector<Segment>& segments) {
                if (!memo.Lines()->IsLineWrapped(row))
                    out += '\n';
                AppendClasses(out, text, segments);
            });
        out += '\n';
        std::fputs(out.c_str(), stdout);
    }
    memo.FreeSyntaxStyles();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        if (args.size() >= 2 && (args[0] == "numbers" || args[0] == "classes"))
            return Run(args[0], args[1], std::vector<std::string>(args.begin() + 2, args.end()));
        std::fputs(kUsage, stderr);
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zelvo-paint-check: %s\n", e.what());
        return 1;
    }
}
