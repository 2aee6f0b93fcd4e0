// Colour values written in the text: the painter's recogniser, which walks a row once and
// draws a box in each value's colour behind it, and the reading of the value at one
// position in every notation for the colour hint. The two differ in what they accept: the
// painter reads a row quickly and in context (strings, tags, blocks), the hint reads around
// one position.
#include "editor/QXMemo.h"

#include "platform/Surface.h"
#include "syntax/QXMemoStyles.h"
#include "syntax/SyntaxNames.h"
#include "textbuf/LexerState.h"
#include "textbuf/QXMemoStrings.h"
#include "view/MarkSpans.h"
#include "view/QXMemoColors.h"

#include <algorithm>
#include <climits>

using zelvo::HexByte;
using zelvo::IsHexDigit;

namespace zelvo {

// How the box recogniser reads a row: by the syntax of the set in effect for it.
enum class ColorMode { Plain, Css, Html, Script, Python };

// One walk of the box recogniser over a row. Positions only grow during a walk, so what
// looking left or ahead costs is paid once per row: the nearest context character left of a
// position, the next ")", and the tag and block states, asked again only when a character
// that can change them was passed.
struct ColorRowScan {
    std::u16string_view Text;
    int Line = 0;
    ColorMode Mode = ColorMode::Plain;
    bool Names = false; // the host answers colour names
    int Colon = -1;     // CSS: the row's first ":"
    bool InBlock = false;
    // The nearest of ":", "=", a quote, "<" and ">" left of CtxPos (position 0 not looked at).
    int CtxPos = 1;
    char16_t CtxChar = 0;
    // The last "<" or ">" and "{" or "}" before ScanPos, and where the name after that "<"
    // ended (-1 while it runs on): the tag state settles there.
    int ScanPos = 0, LastAngle = -1, LastBrace = -1, NameEnd = 0;
    int TagAt = -1, BlockAt = -1;
    bool Tag = false, Block = false;
    // The next ")" at or after ParenFrom (-1: none).
    int ParenFrom = INT_MAX, Paren = -1;
    std::u16string Word, Answer;
};

} // namespace zelvo

using zelvo::ColorMode;
using zelvo::ColorRowScan;

namespace {

bool IsAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsAsciiAlnum(char16_t c)
{
    return IsAsciiLetter(c) || (c >= u'0' && c <= u'9');
}

char16_t Lower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

bool StartsIgnoringCase(std::u16string_view text, std::size_t at, std::u16string_view what)
{
    if (at + what.size() > text.size())
        return false;
    for (std::size_t i = 0; i < what.size(); ++i)
        if (Lower(text[at + i]) != what[i])
            return false;
    return true;
}

// After the run of letters and digits from p, and after the character that ends it.
int SkipRun(std::u16string_view t, int p)
{
    const int n = static_cast<int>(t.size());
    while (p < n && IsAsciiAlnum(t[static_cast<std::size_t>(p)]))
        ++p;
    return p + 1;
}

bool IsContextChar(char16_t c)
{
    return c == u':' || c == u'=' || c == u'"' || c == u'\'' || c == u'<' || c == u'>';
}

// Walking left from p, a ":" or "=" comes before any quote, "<" or ">"; in a script the
// value must follow a double quote, in Python an apostrophe.
bool ContextHolds(ColorRowScan& s, int p)
{
    const auto at = [&s](int i) { return s.Text[static_cast<std::size_t>(i)]; };
    if (s.Mode == ColorMode::Script)
        return p > 0 && at(p - 1) == u'"';
    if (s.Mode == ColorMode::Python)
        return p > 0 && at(p - 1) == u'\'';
    for (int k = std::max(s.CtxPos, 1); k < p; ++k)
        if (IsContextChar(at(k)))
            s.CtxChar = at(k);
    s.CtxPos = std::max(s.CtxPos, p);
    return s.CtxChar == u':' || s.CtxChar == u'=';
}

// Moves the tag and block trackers up to p.
void TrackTo(ColorRowScan& s, int p)
{
    for (int k = s.ScanPos; k < p; ++k) {
        const char16_t c = s.Text[static_cast<std::size_t>(k)];
        if (c == u'<' || c == u'>') {
            s.LastAngle = k;
            s.NameEnd = c == u'>' ? k : -1;
        } else if (s.NameEnd < 0 && (c == u' ' || c == u'\t' || c == u'/')) {
            s.NameEnd = k;
        }
        if (c == u'{' || c == u'}' || c == u'*' || c == u'/')
            s.LastBrace = k; // comments hide braces
    }
    s.ScanPos = std::max(s.ScanPos, p);
}

// The first ")" at or after from, -1 when there is none.
int NextParen(ColorRowScan& s, int from)
{
    if (from >= s.ParenFrom && (s.Paren < 0 || s.Paren >= from))
        return s.Paren;
    const std::size_t at = s.Text.find(u')', static_cast<std::size_t>(from));
    s.ParenFrom = from;
    s.Paren = at == std::u16string_view::npos ? -1 : static_cast<int>(at);
    return s.Paren;
}

ColorMode ModeOf(const TQXCustomMemoStyles& set, bool names)
{
    const std::u16string& name = set.FSyntaxName;
    if (names && zelvo::IsCssFamily(name))
        return ColorMode::Css;
    if (names && zelvo::SyntaxIs(name, u"Html"))
        return ColorMode::Html;
    if (zelvo::SyntaxIs(name, u"JScript"))
        return ColorMode::Script;
    if (zelvo::SyntaxIs(name, u"python"))
        return ColorMode::Python;
    return ColorMode::Plain;
}

std::u16string HexOf(const zelvo::RgbChannels& c)
{
    return HexByte(c.Red) + HexByte(c.Green) + HexByte(c.Blue);
}

} // namespace

void TQXCustomMemo::SetHighlightColorValues(bool Value)
{
    if (FHighlightColorValues == Value)
        return;
    FHighlightColorValues = Value;
    Invalidate();
}

bool TQXCustomMemo::NextColorValue(ColorRowScan& S, int From, TColorValueBox& Found)
{
    const std::u16string_view t = S.Text;
    const int n = static_cast<int>(t.size());
    const auto at = [t](int i) { return t[static_cast<std::size_t>(i)]; };
    int p = From;
    bool blockRule = false;
    if (S.Mode == ColorMode::Css) {
        if (S.Colon >= 0) {
            if (From != 0 && From <= S.Colon)
                return false;
            p = std::max(From, S.Colon);
        } else {
            // A row without ":" holds values only inside a rule's braces; there "#" needs no
            // ":" before it. The state is asked again only past a brace or comment mark.
            TrackTo(S, From);
            if (S.BlockAt < 0 || S.LastBrace >= S.BlockAt) {
                const TStyle state = StateAt(S.Line, From);
                S.Block = state.Block.Id > 0 || state.Properties.Brace2Level > 0;
                S.BlockAt = From;
            }
            if (!S.Block)
                return false;
            blockRule = true;
        }
    }
    const bool css = S.Mode == ColorMode::Css, html = S.Mode == ColorMode::Html,
               plain = S.Mode == ColorMode::Plain;
    while (p < n) {
        // 1. The next character that can start a value.
        while (p < n && at(p) != u'"' && at(p) != u'#' && at(p) != u'\'' && !IsAsciiLetter(at(p)))
            ++p;
        if (p >= n)
            break;
        const char16_t c = at(p);
        const bool zeroX = plain && c == u'x' && p > 0 && at(p - 1) == u'0';
        // 3. Strings are stepped over.
        if ((c == u'"' && (plain || css || S.Mode == ColorMode::Python)) ||
            (c == u'\'' && (plain || css || html || S.Mode == ColorMode::Script))) {
            const std::size_t close = t.find(c, static_cast<std::size_t>(p) + 1);
            p = close == std::u16string_view::npos ? p + 1 : static_cast<int>(close) + 1;
            continue;
        }
        // 4. A page's values are inside its tags.
        if (html) {
            TrackTo(S, p);
            // Asked again past a "<" or ">", or while the state after a "<" may still change.
            if (S.TagAt < 0 || S.LastAngle >= S.TagAt || S.NameEnd < 0 || S.NameEnd >= S.TagAt) {
                S.Tag = IsInTagOrBlock(p, S.Line, true);
                S.TagAt = p;
            }
            if (!S.Tag) {
                p = SkipRun(t, p);
                continue;
            }
            if (c == u'"') {
                ++p;
                continue;
            }
        }
        // 5. "#" and three, four, six or eight hex digits between word delimiters.
        if (c == u'#' && !plain && (blockRule || ContextHolds(S, p))) {
            int e = p + 1;
            while (e < n && IsHexDigit(at(e)))
                ++e;
            if ((p == 0 || IsWordDelimiter(at(p - 1))) && (e >= n || IsWordDelimiter(at(e)))) {
                if (const auto digits = zelvo::WidenHexDigits(
                        t.substr(static_cast<std::size_t>(p) + 1, static_cast<std::size_t>(e - p - 1)))) {
                    Found = {p, e, u"#" + *digits};
                    return true;
                }
            }
        }
        // 6. "0x" and exactly six hex digits.
        if (zeroX) {
            int e = p + 1;
            while (e < n && IsHexDigit(at(e)))
                ++e;
            if (e - p - 1 == 6) {
                Found = {p - 1, e, u"#" + std::u16string(t.substr(static_cast<std::size_t>(p) + 1, 6))};
                return true;
            }
        }
        // 7. The functional notations.
        for (const zelvo::ColorFunction& f : zelvo::kBoxFunctions) {
            if (!StartsIgnoringCase(t, static_cast<std::size_t>(p), f.Name))
                continue;
            const int open = p + static_cast<int>(f.Name.size());
            const int close = NextParen(S, open);
            if (close < 0)
                continue;
            const auto read = zelvo::ReadColorFunction(
                f.Type, t.substr(static_cast<std::size_t>(open), static_cast<std::size_t>(close - open)),
                true);
            if (!read)
                continue;
            Found = {p, close + 1, u"#" + HexOf(read->Channels)};
            if (read->Alpha)
                Found.Value += HexByte(*read->Alpha);
            return true;
        }
        // 8. Colour names, as the host knows them.
        if ((css || html) && S.Names) {
            int e = p;
            while (e < n && (IsAsciiAlnum(at(e)) || at(e) == u'_' || at(e) == u'-'))
                ++e;
            const bool afterJoiner =
                p > 0 && std::u16string_view(u"*+-._").find(at(p - 1)) != std::u16string_view::npos;
            if (e - p >= 3 && e - p <= 20 && !(p > 0 && (afterJoiner || !ContextHolds(S, p)))) {
                S.Word.assign(t.substr(static_cast<std::size_t>(p), static_cast<std::size_t>(e - p)));
                S.Answer.clear();
                OnGetHTMLColor(this, S.Word, S.Answer);
                const auto digits = S.Answer.size() == 7 && S.Answer[0] == u'#'
                                        ? zelvo::WidenHexDigits(std::u16string_view(S.Answer).substr(1))
                                        : std::nullopt;
                if (digits) {
                    Found = {p, e, u"#" + *digits};
                    return true;
                }
            }
        }
        // 9. Nothing here: on after the word.
        p = SkipRun(t, p);
    }
    return false;
}

std::vector<TColorValueBox> TQXCustomMemo::FindColorValues(int line, const TQXCustomMemoStyles* set)
{
    std::vector<TColorValueBox> values;
    if (!set || line < 0 || line >= FLines->Count())
        return values;
    const std::u16string text = FLines->GetLineString(line);
    ColorRowScan scan;
    scan.Text = text;
    scan.Line = line;
    scan.Names = static_cast<bool>(OnGetHTMLColor);
    scan.Mode = ModeOf(*set, scan.Names);
    const std::size_t colon = text.find(u':');
    scan.Colon = colon == std::u16string::npos ? -1 : static_cast<int>(colon);
    TColorValueBox found;
    int from = 0;
    while (NextColorValue(scan, from, found)) {
        values.push_back(found);
        from = found.End;
    }
    return values;
}

void TQXCustomMemo::DrawColorValues(zelvo::Surface& Canvas, int line, const TQXCustomMemoStyles* set,
                                    bool bInRect, const TRect& Rect, int TextLeft)
{
    if (FClosing || !FHighlightColorValues || !set || line < 0 || line >= FLines->Count())
        return;
    int sx = FSelStartX, sy = FSelStartY, ex = FSelEndX, ey = FSelEndY;
    OrderPoints(sx, sy, ex, ey, FColumnMode);
    const bool selected = sx != ex || sy != ey;
    // A row inside a stream selection shows its selection, not boxes.
    if (selected && !FColumnMode && line > sy && line < ey)
        return;
    FColorBoxes = FindColorValues(line, set);
    if (FColorBoxes.empty())
        return;

    // Values the selection reaches into keep the selection's look.
    if (selected && line >= sy && line <= ey) {
        int from = line == sy ? sx : 0, to = line == ey ? ex : INT_MAX;
        if (FColumnMode) {
            from = ToRealCursorPos(line, FromRealCursorPos(sy, sx));
            to = ToRealCursorPos(line, FromRealCursorPos(ey, ex));
        }
        std::erase_if(FColorBoxes, [from, to](const TColorValueBox& b) {
            const bool endInside = (from > b.Start && from < b.End) || (to > b.Start && to < b.End);
            const bool covered = from <= b.Start && to >= b.End;
            return endInside || covered;
        });
        if (FColorBoxes.empty())
            return;
    }

    std::vector<int>& columns = FColorBoxColumns;
    columns.clear();
    for (const TColorValueBox& b : FColorBoxes)
        zelvo::AddMarkColumns(columns, b.Start, b.End);
    // Measured in the font the row was drawn in: the map's and the preview's are not the editor's.
    Canvas.SetFont(FCanvasFont);
    const std::u16string_view shown = TextPointsList(line, columns, &Canvas, bInRect);
    const std::u16string_view row = FLines->View(line);
    // A cell before the row's text, in a rectangle as on the screen: the mark's text lands on the row's.
    const int left = TextLeft;
    const TColor background = ColorToRGB(FBkColor);
    std::u16string text;
    Canvas.SetPenWidth(1);
    Canvas.SetPenStyle(zelvo::PenStyle::Solid);
    for (std::size_t i = 0; i < FColorBoxes.size(); ++i) {
        const TColorValueBox& b = FColorBoxes[i];
        int x1 = 0, x2 = 0;
        zelvo::MarkSpan(columns, i, left, x1, x2);
        if (x2 < Rect.Left)
            continue;
        if (x1 > Rect.Right)
            break;
        const std::u16string_view digits = std::u16string_view(b.Value).substr(1);
        const zelvo::RgbChannels c = zelvo::HexChannels(digits);
        const TColor colour = zelvo::ChannelsToColor(c);
        const TColor fill =
            digits.size() >= 8
                ? BlendColorsAlpha(colour, background, static_cast<std::uint8_t>(zelvo::HexByteAt(digits, 6)))
                : colour;
        const TColor ink = 0.299 * c.Red + 0.587 * c.Green + 0.114 * c.Blue > 127 ? clBlack : clWhite;
        const TRect box{x1, Rect.Top + 1, x2 + 2, Rect.Bottom - 1};
        Canvas.SetPenColor(colour);
        Canvas.SetBrushColor(fill);
        Canvas.SetBrushStyle(zelvo::BrushStyle::Solid);
        Canvas.RoundRect(box, 5, 5);
        const std::u16string_view piece = zelvo::MarkText(
            shown, row, static_cast<std::size_t>(b.Start), static_cast<std::size_t>(b.End - b.Start), text,
            [this](std::u16string& s) { SubstituteForDisplay(s); });
        Canvas.SetBrushStyle(zelvo::BrushStyle::Clear);
        Canvas.SetFontColor(ink);
        zelvo::TextOutOptions options;
        options.clipped = true;
        Canvas.TextRect(box, x1 + 1, Rect.Top + FTextLead, piece, options);
        Canvas.SetBrushStyle(zelvo::BrushStyle::Solid);
    }
}

// --- the value at a position ------------------------------------------------------------------

namespace {

// The colour's channels, HSV and HSL into the record.
void FillChannels(TColorHintInfo& info, const zelvo::RgbChannels& c)
{
    info.Color = zelvo::ChannelsToColor(c);
    info.RGB_Red = c.Red;
    info.RGB_Green = c.Green;
    info.RGB_Blue = c.Blue;
    zelvo::RgbToHsv(c, info.HSV_Hue, info.HSV_Sat, info.HSV_Val);
    zelvo::RgbToHsl(c, info.HSL_Hue, info.HSL_Sat, info.HSL_Lum);
}

void SetAlphaTexts(TColorHintInfo& info, const std::u16string& text)
{
    info.RGB_Alpha = info.HSV_Alpha = info.HSL_Alpha = text;
}

// Scanning left from index p - 1 down to index 1: a ":" or "=" before any quote, "<" or ">".
bool HintContextHolds(std::u16string_view t, int p)
{
    for (int k = std::min(p, static_cast<int>(t.size())) - 1; k >= 1; --k) {
        const char16_t c = t[static_cast<std::size_t>(k)];
        if (IsContextChar(c))
            return c == u':' || c == u'=';
    }
    return false;
}

std::size_t FindIgnoringCase(std::u16string_view text, std::u16string_view what, std::size_t from)
{
    for (std::size_t i = from; i + what.size() <= text.size(); ++i)
        if (StartsIgnoringCase(text, i, what))
            return i;
    return std::u16string_view::npos;
}

std::u16string LowerCopy(std::u16string_view text)
{
    std::u16string out(text);
    for (char16_t& c : out)
        c = Lower(c);
    return out;
}

} // namespace

TColor TQXCustomMemo::GetColorAtXY(int X, int Y, TColorHintInfo& cHintInfo)
{
    TColorHintInfo& info = cHintInfo;
    info = TColorHintInfo{};
    if (FClosing || Y < 0 || Y >= FLines->Count() || X < 1)
        return clNone;
    TStyle state;
    const TQXCustomMemoStyles* set = GetStyleAt(X, Y, state);
    const bool htmlSet = set && zelvo::SyntaxIs(set->FSyntaxName, u"Html");
    const bool inTag = set && !htmlSet && state.Properties.GetValue(TStyleProperties::InTag);
    const std::u16string text = FLines->GetLineString(Y);
    const std::u16string_view t = text;
    const int n = static_cast<int>(t.size());
    if (n < X)
        return clNone;
    const std::u16string prefix = set && !set->FHexIdentifier.empty() ? set->FHexIdentifier : u"#";
    info.HEX_Value = prefix;
    const auto nameOf = [this](const std::u16string& hex) {
        std::u16string name;
        if (OnGetHTMLColor)
            OnGetHTMLColor(this, hex, name);
        return name;
    };
    // Hex texts from the colour: "#" + RRGGBB for HTML_Hex, the prefix for HEX_Value.
    const auto setHex = [&](const std::u16string& digits) {
        info.HTML_Hex = u"#" + digits;
        info.HEX_Value = prefix + digits;
        info.HTML_Name = nameOf(u"#" + digits.substr(0, 6));
    };

    // 3. The functional notations around X.
    const std::u16string lower = LowerCopy(t);
    for (const zelvo::ColorFunction& f : zelvo::kHintFunctions) {
        const std::size_t p = lower.rfind(f.Name, static_cast<std::size_t>(X) - 1);
        if (p == std::u16string::npos)
            continue;
        const std::size_t open = p + f.Name.size();
        const std::size_t close = t.find(u')', open);
        if (close == std::u16string::npos || static_cast<int>(close) + 1 < X)
            continue;
        const std::u16string_view args = t.substr(open, close - open);
        const std::size_t c1 = args.find(u',');
        if (c1 == std::u16string_view::npos || args.find(u',', c1 + 1) == std::u16string_view::npos)
            continue;
        info.PosY = Y;
        info.PosX = static_cast<int>(p) + 1;
        info.PosLen = static_cast<int>(close - p) + 1;
        const auto read = zelvo::ReadColorFunction(f.Type, args, false);
        if (!read)
            return clNone;
        info.TypeUnderCursor = f.Type;
        info.SpaceAfterComma = read->SpaceAfterComma;
        FillChannels(info, read->Channels);
        std::u16string digits = HexOf(read->Channels);
        const bool alphaType = f.Type == clrRGBA || f.Type == clrHSVA || f.Type == clrHSLA;
        if (alphaType) {
            SetAlphaTexts(info, read->AlphaText);
            info.Alpha = read->Alpha.value_or(255);
            if (read->Alpha)
                digits += HexByte(*read->Alpha);
        }
        setHex(digits);
        return info.Color;
    }

    // 4. The word at X.
    const bool letters =
        set && OnGetHTMLColor && (zelvo::IsCssFamily(set->FSyntaxName) || (inTag && HintContextHolds(t, X)));
    const auto leftChar = [&](char16_t c) {
        return c == u'#' || (letters ? IsAsciiAlnum(c) : IsHexDigit(c)) ||
               prefix.find(c) != std::u16string::npos;
    };
    int ws = X; // the word holds the character at X
    while (ws > 0 && leftChar(t[static_cast<std::size_t>(ws) - 1])) {
        --ws;
        if (t[static_cast<std::size_t>(ws)] == u'#')
            break;
    }
    if (ws == X)
        return clNone;
    int we = X;
    while (we < n && IsAsciiAlnum(t[static_cast<std::size_t>(we)]))
        ++we;
    const std::u16string word(t.substr(static_cast<std::size_t>(ws), static_cast<std::size_t>(we - ws)));
    info.PosY = Y;
    info.PosX = ws + 1;
    info.PosLen = we - ws;

    // 5. "#" and hex digits.
    if (word.find(u'#') != std::u16string::npos && set && !htmlSet) {
        const auto digits = zelvo::WidenHexDigits(std::u16string_view(word).substr(word.find(u'#') + 1));
        if (digits) {
            FillChannels(info, zelvo::HexChannels(*digits));
            if (digits->size() == 8) {
                info.TypeUnderCursor = clrHTMLA;
                info.Alpha = zelvo::HexByteAt(*digits, 6);
                SetAlphaTexts(info, zelvo::OpacityText(info.Alpha));
            } else {
                info.TypeUnderCursor = clrHTML;
            }
            setHex(*digits);
            return info.Color;
        }
    }
    // 6. Colour names, after the row's first ":" when it has one.
    const std::size_t colon = t.find(u':');
    if (letters && (colon == std::u16string_view::npos || static_cast<int>(colon) < ws)) {
        std::u16string answer = nameOf(word);
        if (answer.size() == 7 && answer[0] == u'#') {
            if (const auto digits = zelvo::WidenHexDigits(std::u16string_view(answer).substr(1))) {
                FillChannels(info, zelvo::HexChannels(*digits));
                info.TypeUnderCursor = clrHTMLName;
                info.HTML_Hex = answer;
                info.HEX_Value = prefix + *digits;
                info.HTML_Name = nameOf(answer);
                return info.Color;
            }
        }
    }
    // 7. The syntax's hex prefix and six hex digits.
    const std::size_t at = FindIgnoringCase(word, prefix, 0);
    if (at != std::u16string::npos) {
        std::size_t e = at + prefix.size();
        while (e < word.size() && IsHexDigit(word[e]))
            ++e;
        info.PosX = ws + static_cast<int>(at) + 1;
        info.PosLen = static_cast<int>(e - at);
        if (e - at - prefix.size() == 6) {
            const std::u16string digits = word.substr(at + prefix.size(), 6);
            FillChannels(info, zelvo::HexChannels(digits));
            info.TypeUnderCursor = clrRGB;
            info.HEX_Value = word.substr(at, e - at);
            info.HTML_Hex = u"#" + digits;
            info.HTML_Name = nameOf(info.HTML_Hex);
            return info.Color;
        }
    }
    return clNone;
}
