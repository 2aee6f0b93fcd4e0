// The parameter hint: while the caret stands in the argument list of a call, the known
// signatures of the called function show in a small window under (or above) the caret row,
// the parameter under the caret in bold. The signatures come from the [Hints] list of the
// syntax at the caret, or from the signature a chosen completion item prepared. For member
// calls in JavaScript and Python the variable's type is guessed from its assignment above.
#include "editor/QXMemo.h"

#include "lsp/LSPHint.h"
#include "editor/ParameterHint.h"
#include "platform/Surface.h"
#include "syntax/QXMemoStyles.h"
#include "syntax/SyntaxNames.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXUniUtils.h"
#include "textbuf/QXUnicodeStrings.h"
#include "view/ImageHint.h"
#include "view/QXHintWindow.h"
#include "view/QXMemoColors.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

// Turns the call around the caret into a small signature window, in two stages.
// UpdateParameterHint decides whether a hint may show and makes sure the signatures are loaded;
// BuildParameterHint then fills the window's list, its three text parts and the number of the
// active part. The update measures, colours and places the window from these. FHintLeft carries
// the call's column from the build to the placement, with -1 for none. Type guessing serves the
// build, which uses it to replace the variable before a dot with a type name.
MemoHintState::MemoHintState() = default;
MemoHintState::~MemoHintState() = default;

namespace {

std::u16string_view Trimmed(std::u16string_view s)
{
    return WTrim(s);
}

// The value of a "key=value" line of a companion section.
std::u16string_view EntryValue(std::u16string_view line)
{
    // Only the first "=" splits, so a default value further on stays: "x=f(a=1)" gives "f(a=1)". A
    // line without "=" comes back whole.
    const std::size_t eq = line.find(u'=');
    return eq == std::u16string_view::npos ? line : line.substr(eq + 1);
}

} // namespace

// --- building ----------------------------------------------------------------------------------

bool TQXCustomMemo::BuildParameterHint(bool bUseHintString, bool bSignatureList)
{
    // False means there is nothing to show. This first return leaves both hint windows as they
    // are, while the later ones hide them through fail, so the caller must hide them itself too.
    TQXCustomMemoStyles* set = StyleAtCursor();
    if (!set || set->FSyntaxName.empty() || FLines->Count() == 0 || FCurY >= FLines->Count())
        return false;
    const THintParameter& chars = set->FHintParameter;
    TQXHintWindow& form = *FHintForm;
    auto fail = [this] {
        FHintForm->Hide();
        FLSPHoverHint->Hide();
        FAllowAutoHint = false;
        return false;
    };

    // What stands inside square brackets (optional parameters, indexes) holds no separator of
    // the call: the caret's column is taken over into the stripped line.
    const std::u16string_view row = FLines->View(FCurY);
    const int caret = std::clamp(FCurX, 0, static_cast<int>(row.size()));
    std::vector<int> origin;
    const std::u16string line = zelvo::StripPairContents(row, u'[', u']', &origin);
    // origin holds, in rising order, the row column of each character kept. The first one at or
    // after the caret gives the stripped column: with origins 0, 1, 2, 6, 7 and the caret at 6,
    // the result is 3.
    const int column =
        bSignatureList
            ? caret
            : static_cast<int>(std::lower_bound(origin.begin(), origin.end(), caret) - origin.begin());
    const zelvo::CallStart call = zelvo::FindCallStart(line, column, chars);
    if (call.Pos < 0) {
        FHintLeft = -1;
        return fail();
    }
    // Back from the stripped line to a column of the real row, since the window is placed by the
    // real row.
    FHintLeft =
        call.Pos < static_cast<int>(origin.size()) ? origin[static_cast<std::size_t>(call.Pos)] : call.Pos;
    const std::u16string name(Trimmed(call.Name));
    if (name.empty())
        return fail();
    // The key is the name with the opening character, so that "foo(" does not stand for a longer
    // name. For a signature list only the part after the last dot counts: "a.b.foo(" becomes
    // "foo(".
    std::u16string key = name + chars.FStartchar;
    if (bSignatureList && key.rfind(u'.') != std::u16string::npos)
        key.erase(0, key.rfind(u'.') + 1);

    std::vector<std::u16string> lines;
    if (bUseHintString) {
        // The prepared string may hold several signatures parted by a broken bar; equal ones are
        // kept once. The loop runs at least once, so an empty string still passes through as one
        // empty part.
        std::u16string_view rest = FHintString;
        for (;;) {
            const std::size_t bar = rest.find(u'\u00A6');
            std::u16string entry = zelvo::PreparedSignature(rest.substr(0, bar), chars.FStartchar);
            if (std::find(lines.begin(), lines.end(), entry) == lines.end())
                lines.push_back(std::move(entry));
            if (bar == std::u16string_view::npos)
                break;
            rest.remove_prefix(bar + 1);
        }
    } else {
        const std::size_t dot = key.find(u'.');
        // The guess replaces what stands before the first dot: if "s" is taken for a String,
        // "s.substr(" becomes "String.substr(". A failed guess leaves the key as typed. Row -1
        // stands for the caret's row.
        if (dot != std::u16string::npos && FAutoCompletionToken.empty()) {
            std::u16string prefix;
            if (GuessVariableType(key, prefix, -1, set->FSyntaxName))
                key = prefix + key.substr(dot + 1);
        }
        const TElWideStringList& signatures = chars.Parameters();
        for (int i = 0; i < signatures.Count(); ++i) {
            const std::u16string entry = signatures.Get(i);
            const std::u16string_view value = bSignatureList ? std::u16string_view(entry) : EntryValue(entry);
            std::u16string parameters;
            if (zelvo::SignatureFor(value, key, chars, parameters)) {
                lines.push_back(std::move(parameters));
            } else if (bSignatureList) {
                // A signature handed over without the name: its parameter list.
                const std::size_t open = value.find(u'('), close = value.rfind(u')');
                // From the first "(" to the last ")", so inner brackets stay: "g(a, f(b))" gives
                // "a, f(b)".
                if (open != std::u16string_view::npos && close != std::u16string_view::npos && close > open)
                    lines.emplace_back(value.substr(open + 1, close - open - 1));
            }
        }
    }
    // maxIndex counts in the list as OrderSignatures leaves it, so nothing may reorder the lines
    // afterwards.
    form.maxIndex = zelvo::OrderSignatures(lines);
    form.list = std::move(lines);
    if (form.list.empty() || Trimmed(form.list.front()).empty())
        return fail();
    // Only the first signature is cut into parts; Active names the part to set in bold, or 0 for
    // none.
    const zelvo::SignatureParts parts = zelvo::CutSignature(form.list.front(), call.Count, chars);
    form.part1 = parts.part1;
    form.part2 = parts.part2;
    form.part3 = parts.part3;
    form.Active = parts.Active;
    return true;
}

// --- showing -----------------------------------------------------------------------------------

void TQXCustomMemo::UpdateParameterHint(bool bUseHintString, bool bSignatureList)
{
    if (!FEnableParamHint || FClosing)
        return;
    TQXCustomMemoStyles* set = StyleAtCursor();
    if (!set || set->FSyntaxName.empty() || zelvo::SyntaxIs(set->FSyntaxName, u"Html"))
        return;
    // A zero cell height would divide by zero. A row index equal to visibleRows is let through, as
    // it may be partly in view: a height of 205 with cells of 20 gives 10, so row 10 passes and
    // row 11 does not.
    const int visibleRows = FCellSize.H > 0 ? EditorRect(true, -1).Height() / FCellSize.H : 0;
    const int caretRow = GetRowFromLine(FCurY);
    if (caretRow < 0 || caretRow > visibleRows)
        return;
    // A prepared string takes precedence over what the caller asked for, and stays in use until a
    // build fails and clears it.
    if (!FHintString.empty())
        bUseHintString = true;
    // Loaded on first need, and before the build, which reads this list.
    if (set->FHintParameter.Parameters().Count() == 0)
        set->LoadHintList();
    if (!BuildParameterHint(bUseHintString, bSignatureList)) {
        FHintForm->Hide();
        FLSPHoverHint->Hide();
        FAllowAutoHint = false;
        FHintLeft = -1;
        FHintString.clear();
        return;
    }
    TQXHintWindow& form = *FHintForm;
    // These two strings serve only to measure the width, so the order of the parts in them does
    // not matter.
    std::u16string plain, bold;
    switch (form.Active) {
    case 0:
        plain = form.part1 + form.part2 + form.part3;
        break;
    case 1:
        bold = form.part1;
        plain = form.part2 + form.part3;
        break;
    case 2:
        bold = form.part2;
        plain = form.part1 + form.part3;
        break;
    case 3:
        bold = form.part3;
        plain = form.part1 + form.part2;
        break;
    default:
        break;
    }

    // The editor's face at the size of the program's other windows.
    if (form.Font.family != FFont.family || form.Font.pointSize != std::max(FListFontSize, 8)) {
        form.Font = zelvo::FontSpec();
        form.Font.family = FFont.family;
        form.Font.pointSize = std::max(FListFontSize, 8);
        form.Font.antialiased = FFont.antialiased;
    }
    // A one-pixel image is enough here: it only measures text.
    auto canvas = FHost.Surfaces().CreateImage(1, 1, FCurrentDPI);
    canvas->SetFont(form.Font);
    const int lines = static_cast<int>(form.list.size());
    // Each signature takes a cell height plus 4: three of them with cells of 18 give 3 * 22 + 1 =
    // 67.
    const int height = lines * (FCellSize.H + 4) + 1;
    int width = canvas->TextWidth(plain);
    if (form.maxIndex < 0 || form.maxIndex >= lines)
        return;
    // Measured before the bold font is set, because the listed signatures count in the plain face.
    const int longest = canvas->TextWidth(form.list[static_cast<std::size_t>(form.maxIndex)]);
    canvas->SetFont(form.BoldFont());
    width += canvas->TextWidth(bold);
    // The wider of the cut signature and the longest one, plus 10: 120 plain and 40 bold against
    // 150 gives 170.
    width = std::max(width, longest) + 10;

    // clNone means the syntax sets no hint colour; one is then derived from its text and selection
    // colours.
    form.FColorHeaderBk = set->FHint1ColorBk != clNone ? set->FHint1ColorBk
                                                       : BlendColors(set->FSelBkColor, set->FTextColorBK, 30);
    form.FColorHeaderText =
        set->FHint1Color != clNone ? set->FHint1Color : BlendColors(set->FTextColor, set->FSelBkColor, 50);
    form.FColorBodyBk = set->FHint2ColorBk != clNone ? set->FHint2ColorBk : set->FTextColorBK;
    form.FColorBodyText = set->FHint2Color != clNone ? set->FHint2Color : set->FTextColor;

    if (FHintLeft < 0)
        FHintLeft = FCurX;
    // The text width up to the call, less the columns scrolled away: FLeftCol 5 with cells of 8
    // moves the window 40 to the left.
    const int left =
        TextLength(FCurY, FHintLeft, false, false) + EditorRect(true, FCurY).Left - FLeftCol * FCellSize.W;
    // With cells of 20, caret row 10 and height 67, the window starts at 220 below the row, or at
    // 133 above it.
    int top = FShowParamHintBelow ? (caretRow + 1) * FCellSize.H : caretRow * FCellSize.H - height;
    if (FShowRuler)
        top += RulerHeight() + 1;
    form.SetBounds(left, top, width, height);

    FAllowAutoHint = true;
    // Marks the time in which showing the window may move the focus; it must be cleared again once
    // the focus is settled, which is why a failure to set it is swallowed.
    FHintShowing = true;
    form.Show();
    form.Invalidate();
    try {
        if (!FHost.Focused())
            FHost.SetFocus();
    } catch (...) {
        // The focus stays where it is; the hint shows all the same.
    }
    FHintShowing = false;
}

void TQXCustomMemo::SetAutoHintParameters(TAutoHintParameters Value)
{
    FAutoHintParameters = Value;
    FHintForm->Hide();
    FLSPHoverHint->Hide();
}

void TQXCustomMemo::HintWindowPaint(zelvo::Surface& Canvas)
{
    FHintForm->Paint(Canvas);
}

void TQXCustomMemo::HintWindowClick()
{
    FHost.SetFocus();
    ShowCaret(true);
}

// --- type guessing -----------------------------------------------------------------------------

bool TQXCustomMemo::GuessVariableType(const std::u16string& Expression, std::u16string& Prefix, int Row,
                                      std::u16string_view SyntaxName)
{
    // Cleared first, so a false result always leaves Prefix empty. Syntaxes other than the two
    // named below yield no type and end in false.
    Prefix.clear();
    const std::u16string variable = Expression.substr(0, Expression.find(u'.'));
    if (variable.empty())
        return false;
    if (Row < 0)
        Row = FCurY;
    std::u16string type;
    if (zelvo::SyntaxIs(SyntaxName, u"JScript"))
        type = GuessJavaScriptType(variable, Row);
    else if (zelvo::SyntaxIs(SyntaxName, u"python"))
        type = GuessPythonType(variable, Row);
    if (type.empty())
        return false;
    Prefix = type + u".";
    return true;
}

std::u16string TQXCustomMemo::GuessJavaScriptType(const std::u16string& Variable, int Row)
{
    return GuessTypeAbove(Variable, Row, false);
}

std::u16string TQXCustomMemo::GuessPythonType(const std::u16string& Variable, int Row)
{
    return GuessTypeAbove(Variable, Row, true);
}

// Searches upwards, so the nearest assignment with a recognisable type wins. Row itself is not
// read.
std::u16string TQXCustomMemo::GuessTypeAbove(const std::u16string& Variable, int Row, bool bPython)
{
    if (Variable.empty())
        return {};
    const int count = FLines->Count();
    // With the row capped at the count, the first row read, Row - 1, exists. Row 30 reads 29 down
    // to 9; row 5 reads 4 down to 0.
    Row = std::min(Row, count);
    // The 21 rows above, not past the head of the method the row lies in.
    for (int r = Row - 1; r >= std::max(0, Row - 21); --r) {
        const TAttribute& attribute = FLines->ReadLineAttribute(r);
        // Stops before the text of the method's head row is read, so an assignment on that row is
        // not seen.
        if (attribute.NodeHead() && attribute.ceListItem == ceMethod)
            break;
        const std::u16string_view text = FLines->View(r);
        const std::size_t eq = text.find(u'=');
        if (eq == std::u16string_view::npos)
            continue;
        // The last match before the "=" is tested as a whole word, its position passed one-based:
        // "s" in "items = x" is found at 4 but rejected, being the end of a longer word.
        const std::size_t at = zelvo::FindLastIgnoringCase(text.substr(0, eq), Variable);
        if (at == std::u16string_view::npos ||
            !IsWholeWordInString(text, static_cast<int>(at) + 1, static_cast<int>(Variable.size())))
            continue;
        const std::u16string_view right = text.substr(eq + 1);
        // Python also gets the row below the assignment, or an empty view when it is the last row.
        const std::u16string type =
            bPython ? zelvo::PythonTypeOf(right, r + 1 < count ? FLines->View(r + 1) : std::u16string_view())
                    : zelvo::JavaScriptTypeOf(right);
        // An assignment whose type is not recognised does not end the search; the rows further up
        // are still tried.
        if (!type.empty())
            return type;
    }
    return {};
}
