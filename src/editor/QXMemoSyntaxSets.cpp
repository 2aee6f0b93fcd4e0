// The style sets the editor owns: adopting, freeing, the embedded-language slots, and the
// switches a definition file turns on. The background thread scans with the sets: every
// switch of a set halts it first (acknowledged), so that no scan runs with a set that is
// being replaced or freed.
#include "editor/QXMemo.h"
#include "editor/QXMemoEditScope.h"
#include "syntax/BlockScan.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/QXMemoStrings.h"

#include <algorithm>

MemoSyntaxState::MemoSyntaxState() = default;
MemoSyntaxState::~MemoSyntaxState() = default;

TQXCustomMemoStyles* TQXCustomMemo::AdoptStyles(std::unique_ptr<TQXCustomMemoStyles> Set)
{
    TQXCustomMemoStyles* set = Set.get();
    if (set && std::none_of(FOwnedStyles.begin(), FOwnedStyles.end(),
                            [set](const auto& owned) { return owned.get() == set; }))
        FOwnedStyles.push_back(std::move(Set));
    return set;
}

void TQXCustomMemo::SetSyntaxStyles(TQXCustomMemoStyles* Value)
{
    const zelvo::HaltThreadScope halt(*this);
    FFoldScanWhole = true;
    if (!FClosing)
        FStyles = Value;
}

void TQXCustomMemo::SetSyntaxStylesThread(TQXCustomMemoStyles* Value)
{
    const zelvo::HaltThreadScope halt(*this);
    FFoldScanWhole = true;
    if (!FClosing)
        FStylesThread = Value;
}

void TQXCustomMemo::FreeStyles(TQXCustomMemoStyles* Set)
{
    if (!Set)
        return;
    const zelvo::HaltThreadScope halt(*this);
    FFoldScanWhole = true;
    if (FStyles == Set)
        FStyles = nullptr;
    if (FStylesThread == Set)
        FStylesThread = nullptr;
    for (TQXCustomMemoStyles*& slot : FHtmlStyles)
        if (slot == Set)
            slot = nullptr;
    std::erase_if(FOwnedStyles, [Set](const auto& owned) { return owned.get() == Set; });
}

void TQXCustomMemo::FreeSyntaxStyles()
{
    const zelvo::HaltThreadScope halt(*this);
    FFoldScanWhole = true;
    FStyles = nullptr;
    FStylesThread = nullptr;
    FHtmlStyles.fill(nullptr);
    FOwnedStyles.clear();
}

TQXCustomMemoStyles* TQXCustomMemo::HtmlStyle(TScriptType Slot) const
{
    return Slot < FHtmlStyles.size() ? FHtmlStyles[Slot] : nullptr;
}

void TQXCustomMemo::SetHtmlStyle(TScriptType Slot, TQXCustomMemoStyles* Value)
{
    const zelvo::HaltThreadScope halt(*this);
    FFoldScanWhole = true;
    if (Slot != scNone && Slot < FHtmlStyles.size())
        FHtmlStyles[Slot] = Value;
}

TQXCustomMemoStyles* TQXCustomMemo::SyntaxStylesForScriptType(std::uint8_t Type) const
{
    const std::uint8_t t = Type & 127;
    if (t > scHyperscript)
        return FStyles;
    // Plain HTML and HTML text between the scripts both paint with the document's own set.
    const TScriptType slot = t == scNone ? scHtml : static_cast<TScriptType>(t);
    return FHtmlStyles[slot] ? FHtmlStyles[slot] : FStyles;
}

void TQXCustomMemo::SetASPLanguage(std::u16string_view Value)
{
    FASPLanguage = Value;
}

void TQXCustomMemo::SetTagsCaseSensitive(bool Value)
{
    if (FTagsCaseSensitive == Value)
        return;
    FTagsCaseSensitive = Value;
    Invalidate();
}

void TQXCustomMemo::SetUrlAware(bool Value)
{
    if (FUrlAware == Value)
        return;
    FUrlAware = Value;
    Invalidate();
}

void TQXCustomMemo::SetIsHtml(bool Value)
{
    FHtml = Value;
    // The set's colours for the tag around the caret; an XML document's theme sets its own
    // after this.
    if (FStyles) {
        FInTagHighlightColor = FStyles->FHTMLTagHighlightColor1;
        FInTagHighlightColor2 = FStyles->FHTMLTagHighlightColor2;
        FInTagHighlightColor3 = FStyles->FHTMLTagHighlightColor3;
    }
}

void TQXCustomMemo::SetCompletionShowImages(bool Value)
{
    FCompletionShowImages = Value;
}

bool TQXCustomMemo::SetLineStyleFromThread(int Index, const TStyle& LineStyle, std::uint64_t Generation)
{
    if (FClosing)
        return false;
    return FLines->SetLineStyleFromThread(Index, LineStyle, Generation);
}

const TQXCustomMemoStyles* TQXCustomMemo::StylesForState(const TQXCustomMemoStyles* Main,
                                                         const TStyle& State) const
{
    const TQXCustomMemoStyles* html = FHtmlStyles[scHtml];
    if (!FHtml || !FHtmlMultiSyntax || !html)
        return Main;
    // A section whose language was not loaded keeps the page's colours, and its end still
    // closes it.
    const TScriptType t = zelvo::html::SectionInEffect(State.Properties);
    return t != scHtml && FHtmlStyles[t] ? FHtmlStyles[t] : html;
}

zelvo::html::SectionRules TQXCustomMemo::HtmlSectionRules(const TQXCustomMemoStyles* Main) const
{
    zelvo::html::SectionRules rules;
    rules.multiSyntax = FHtml && FHtmlMultiSyntax && FHtmlStyles[scHtml] != nullptr;
    rules.caseSensitive = FTagsCaseSensitive;
    rules.aspxLanguage = FASPXLanguage;
    rules.pageTags = FHtmlStyles[scHtml] ? FHtmlStyles[scHtml] : Main ? Main : FStyles;
    rules.svgTags = rules.multiSyntax ? FHtmlStyles[scSVG] : nullptr;
    return rules;
}
