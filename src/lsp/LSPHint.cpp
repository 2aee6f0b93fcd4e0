/*
 * Turns the title, details and documentation of a hover hint into coloured HTML, adds a row of
 * links, estimates the size and passes clicks and keys on to the owner. UpdateHint drives this: it
 * takes font and colours from the owner, sends each text through the Markdown step, appends the
 * links whose options are checked, then measures the caption and saves the options. The text
 * setters only store their value and check the font, so UpdateHint has to follow them. The owner
 * pointer may be null; the code then works without settings and with a fixed width limit.
 */
#include "lsp/LSPHint.h"

#include "markdown/MarkdownProcessor.h"
#include "settings/ColorHelpers.h"
#include "settings/Options.h"
#include "textbuf/MarkupEscape.h"
#include "textbuf/QXUniUtils.h"

#include <algorithm>
#include <cmath>

namespace {

using Info = TLSPHoverHintForm::LinkOptionInfo;

// Rows share their index with FChecked and FCaptions, and the option constants are used as that
// index, so the row order must follow the constants.
const std::array<Info, TLSPHoverHintForm::LinkOptionCount> kLinkOptions{{
    {"mActions", u"Actions", u"520", u"Link-Action", false, true},
    {"mDefinition", u"Definition", u"521", u"Link-Definition", true, true},
    {"mTypeDefinition", u"Type definition", u"522", u"Link-TypeDefinition", false, false},
    {"mDeclaration", u"Declaration", u"523", u"Link-Declaration", false, false},
    {"mImplementation", u"Implementation", u"524", u"Link-Implementation", false, false},
    {"mHighlight", u"Highlight", u"527", u"Link-Highlight", true, true},
    {"mReferences", u"References", u"525", u"Link-References", true, true},
    {"mRename", u"Rename", u"526", u"Link-Rename", true, true},
}};

// The settings are written in this order, the highlight option last.
constexpr std::array<int, TLSPHoverHintForm::LinkOptionCount> kSaveOrder{
    TLSPHoverHintForm::mActions,     TLSPHoverHintForm::mDefinition,     TLSPHoverHintForm::mTypeDefinition,
    TLSPHoverHintForm::mDeclaration, TLSPHoverHintForm::mImplementation, TLSPHoverHintForm::mReferences,
    TLSPHoverHintForm::mRename,      TLSPHoverHintForm::mHighlight};

constexpr TColor kSilver = 0xC0C0C0;

void ReplaceAll(std::u16string& s, const std::u16string& from, const std::u16string& to)
{
    s = TQXUniUtils::WStringReplace(s, from, to, rfReplaceAll);
}

void ReplaceFirst(std::u16string& s, const std::u16string& from, const std::u16string& to)
{
    s = TQXUniUtils::WStringReplace(s, from, to, 0);
}

// The value of attribute name="..." in a tag's text; empty when it has none.
std::u16string AttributeValue(std::u16string_view tag, std::u16string_view name)
{
    // The leading blank keeps a search for "color" from matching inside "bgcolor".
    const std::u16string key = std::u16string(u" ") + std::u16string(name) + u"=\"";
    const std::size_t at = tag.find(key);
    if (at == std::u16string_view::npos)
        return {};
    const std::size_t from = at + key.size();
    const std::size_t to = tag.find(u'"', from);
    return std::u16string(tag.substr(from, to == std::u16string_view::npos ? tag.npos : to - from));
}

} // namespace

const TLSPHoverHintForm::LinkOptionInfo& TLSPHoverHintForm::LinkOptionAt(int Index)
{
    // A negative index becomes a huge unsigned one, so at() throws for it just as for one past the
    // end.
    return kLinkOptions.at(static_cast<std::size_t>(Index));
}

int TLSPHoverHintForm::LinkOptionOf(const std::u16string& LinkType)
{
    static const std::array<std::pair<std::u16string_view, int>, 9> kTypes{{
        {u"Action", mActions},
        {u"Definition", mDefinition},
        {u"TypeDefinition", mTypeDefinition},
        {u"Declaration", mDeclaration},
        {u"Implementation", mImplementation},
        {u"Highlight", mHighlight},
        {u"ClearHL", mHighlight},
        {u"References", mReferences},
        {u"Rename", mRename},
    }};
    // "Highlight" and "ClearHL" share one option. LinkOptionCount stands for a type with no option
    // of its own, and WithLinkRow always shows such a link.
    for (const auto& [type, option] : kTypes)
        if (type == LinkType)
            return option;
    return LinkOptionCount;
}

TLSPHoverHintForm::TLSPHoverHintForm(LSPHoverHintOwner* Owner) : FOwner(Owner)
{
    for (int i = 0; i < LinkOptionCount; ++i) {
        FChecked[i] = kLinkOptions[i].Design;
        FCaptions[i] = kLinkOptions[i].Caption;
    }
}

TLSPHoverHintForm::~TLSPHoverHintForm() = default;

void TLSPHoverHintForm::SetPosition(int Left, int Top)
{
    FLeft = Left;
    FTop = Top;
}

void TLSPHoverHintForm::SetTitle(const std::u16string& Value)
{
    FTitle = Value;
    CheckFont();
}

void TLSPHoverHintForm::SetDetails(const std::u16string& Value)
{
    FDetails = Value;
    CheckFont();
}

void TLSPHoverHintForm::SetDocumentation(const std::u16string& Value)
{
    FDocumentation = Value;
    CheckFont();
}

void TLSPHoverHintForm::SetBackgroundColor(TColor Value)
{
    FBackgroundColor = Value;
    FFrameColor = zelvo::MixColors(Value, kSilver, 90);
}

void TLSPHoverHintForm::CheckFont()
{
    if (!FOwner)
        return;
    std::u16string name = FOwner->FontName();
    // FontChanged runs when the name differs or the size flag is not yet set; repeated calls from
    // the setters and UpdateHint otherwise end here.
    if (name == FFontName && FApplicationFontSize)
        return;
    FFontName = std::move(name);
    FApplicationFontSize = true;
    FontChanged();
}

void TLSPHoverHintForm::LoadOptions()
{
    if (FOwner)
        for (int i = 0; i < LinkOptionCount; ++i)
            FOwner->ReadBooleanSetting(u"LSPHover", kLinkOptions[i].SettingsKey, FChecked[i],
                                       kLinkOptions[i].Default);
    // Set without an owner too, so UpdateHint does not try to load again and overwrite later
    // clicks.
    FInitialized = true;
}

void TLSPHoverHintForm::SaveOptions()
{
    if (FOwner)
        for (const int i : kSaveOrder)
            FOwner->WriteBooleanSetting(u"LSPHover", kLinkOptions[i].SettingsKey, FChecked[i]);
}

void TLSPHoverHintForm::MenuOpening()
{
    if (!FOwner)
        return;
    // A language file without the key keeps the caption the menu shows.
    for (int i = 0; i < LinkOptionCount; ++i) {
        std::u16string caption = FCaptions[i];
        FOwner->ReadLanguageValue(u"Misc", kLinkOptions[i].LanguageKey, caption);
        if (!caption.empty())
            FCaptions[i] = std::move(caption);
    }
}

void TLSPHoverHintForm::LinkOptionClicked(int Index)
{
    // An index out of range throws before anything changes. The rebuild drops the diagnostic
    // colouring, and its last step saves the new state.
    FChecked.at(Index) = !FChecked.at(Index);
    UpdateHint(false, 0);
}

// Runs Markdown first and then edits the resulting HTML by plain text replacement, so each step
// depends on the tags the earlier ones left.
std::u16string TLSPHoverHintForm::FormatDocumentation(const std::u16string& Text, bool bDiagnostics,
                                                      int kind) const
{
    std::u16string s = Text;
    // The server's escaped angle brackets are read as the Markdown's own; safe mode below
    // escapes any markup they make, so that server text never becomes tags.
    ReplaceAll(s, u"&lt;", u"<");
    ReplaceAll(s, u"&gt;", u">");
    {
        const std::unique_ptr<TMarkdownProcessor> markdown =
            TMarkdownProcessor::CreateDialect(TMarkdownProcessorDialect::mdCommonMark);
        markdown->SetUnSafe(false);
        s = markdown->process(s);
    }
    // CR LF has to go before the lone LF, or a CR would stay in front of each break.
    ReplaceAll(s, u"\r\n", u"<br>");
    ReplaceAll(s, u"\n", u"<br>");
    ReplaceFirst(s, u"</code><br>", u"</code>");
    ReplaceFirst(s, u"</code></pre><br>", u"</code></pre>");
    ReplaceAll(s, u"</p>", u"</p><br>");

    if (bDiagnostics) {
        // Without an owner, or with a kind outside 1 to 4, the background is mixed with itself.
        const TColor severity =
            FOwner && kind >= 1 && kind <= 4 ? FOwner->SeverityColor(kind) : FBackgroundColor;
        const TColor paragraph = zelvo::MixColors(FBackgroundColor, severity, 60);
        ReplaceAll(s, u"<p>",
                   u"<p><font bgcolor=\"" + zelvo::ColorToHex(paragraph, true) + u"\" color=\"#e0e0e0\">");
        ReplaceAll(s, u"</p>", u"</font></p>");
    }

    const TColor code = zelvo::MixColors(FBackgroundColor, RGBColor(180, 160, 140), 40);
    // Code tags with attributes are cut down to the bare tag, so that the one replacement below
    // colours them all. A tag that is never closed swallows the rest of the text.
    for (std::size_t at = s.find(u"<code "); at != std::u16string::npos; at = s.find(u"<code ", at + 1)) {
        const std::size_t end = s.find(u'>', at);
        s.replace(at, end == std::u16string::npos ? s.npos : end + 1 - at, u"<code>");
    }
    ReplaceAll(s, u"<code>",
               u"<code><font bgcolor=\"" + zelvo::ColorToHex(code, true) +
                   u"\" color=\"#202020\" name=\"Consolas\">");
    // The font tag was opened inside the code tag, so it has to be closed before it.
    ReplaceAll(s, u"</code>", u"</font></code>");
    ReplaceAll(s, u"<em>", u"<em><font color=\"#728fce\">");
    ReplaceAll(s, u"</em>", u"</font></em>");
    return s;
}

void TLSPHoverHintForm::UpdateHint(bool bDiagnostics, int kind)
{
    FLabelWordWrap = false;
    if (!FInitialized)
        LoadOptions();
    CheckFont();
    if (FOwner) {
        // The background must be set before any text is formatted, because the paragraph and code
        // colours are mixed from it.
        SetBackgroundColor(zelvo::MixColors(FOwner->StyleBackground(), kSilver, 90));
        FTextColor = FOwner->StyleText();
        FLinkColor = FOwner->CommentText();
    }

    std::u16string html;
    if (!FTitle.empty()) {
        html += FormatDocumentation(FTitle, bDiagnostics, kind);
        // A diagnostic's title is shown once: a rebuild from the menu shows the message alone.
        if (bDiagnostics)
            FTitle.clear();
    }
    if (!FDetails.empty())
        html += FormatDocumentation(FDetails, bDiagnostics, kind);
    if (!FDocumentation.empty() && FDocumentation != u"<br>")
        html += FormatDocumentation(FDocumentation, bDiagnostics, kind);
    // This matches a backslash followed by an n, two visible characters that the line break
    // replacements do not touch.
    ReplaceAll(html, u"\\n", u"<br>");
    ReplaceAll(html, u"\r\n", u"<br>");
    ReplaceAll(html, u"\n", u"<br>");

    FCaption = WithLinkRow(std::move(html));

    // Three quarters of the editor's width at most; a wider label wraps its words there.
    const int limit = FOwner ? static_cast<int>(std::nearbyint(FOwner->Width() * 3 / 4.0)) : 600;
    const std::u16string rich = RichTextCaption();
    // The first pass measures without wrapping, so a short hint stays as narrow as its text. Only
    // a label over the limit is measured again, to get the height of its wrapped lines.
    TSize size = MeasureLabel(rich, 0);
    if (size.cx > limit) {
        FLabelWordWrap = true;
        size = MeasureLabel(rich, limit);
        size.cx = limit;
    }
    FLabelSize = size;
    FWidth = size.cx + 64;
    FHeight = size.cy + 32;
    Rebuilt();
    SaveOptions();
}

std::u16string TLSPHoverHintForm::WithLinkRow(std::u16string Html) const
{
    if (FLinks.empty())
        return Html;
    if (!Html.ends_with(u"<br><br>"))
        Html += u"<br>";
    for (std::size_t i = 0; i < FLinks.size(); ++i) {
        const TLinkItemRec& link = FLinks[i];
        // FChecked may be indexed only after the comparison with LinkOptionCount, which is not a
        // valid option index.
        const int option = LinkOptionOf(link.LinkType);
        if (option != LinkOptionCount && !FChecked[option])
            continue;
        // The names and targets are the host's: escaped, they stay the anchor's text and target.
        Html += u"<a href=\"" + zelvo::EscapeMarkup(link.LinkType, true) + u"\">" +
                zelvo::EscapeMarkup(link.Name) + u"</a>";
        Html += i + 1 < FLinks.size() ? u" | " : u"  ";
    }
    return Html;
}

// Rewrites the font tags of FCaption as styled spans and leaves FCaption itself as it is. Quotes
// are removed from the family name because it is placed between single quotes in the style.
std::u16string TLSPHoverHintForm::RichTextCaption() const
{
    std::u16string family = FFontName;
    std::erase(family, u'\'');
    std::u16string out;
    out.reserve(FCaption.size() + FCaption.size() / 4);
    std::size_t from = 0;
    for (;;) {
        const std::size_t open = FCaption.find(u"<font ", from), close = FCaption.find(u"</font>", from);
        // npos is the largest value, so min picks whichever tag comes first and yields npos only
        // when neither is left.
        const std::size_t at = std::min(open, close);
        if (at == std::u16string::npos)
            break;
        out.append(FCaption, from, at - from);
        if (at == close) {
            out += u"</span>";
            from = at + 7;
            continue;
        }
        const std::size_t end = FCaption.find(u'>', at);
        const std::u16string_view tag =
            std::u16string_view(FCaption).substr(at, end == std::u16string::npos ? FCaption.npos : end - at);
        std::u16string style;
        if (const std::u16string bg = AttributeValue(tag, u"bgcolor"); !bg.empty())
            style += u"background-color:" + bg + u";";
        if (const std::u16string color = AttributeValue(tag, u"color"); !color.empty())
            style += u"color:" + color + u";";
        // The attribute's presence alone counts: the family written is the owner's font held in
        // FFontName, not the name in the tag.
        if (!AttributeValue(tag, u"name").empty())
            style += u"font-family:'" + family + u"';";
        out += u"<span style=\"" + style + u"\">";
        from = end == std::u16string::npos ? FCaption.size() : end + 1;
    }
    out.append(FCaption, from);
    // The line breaks after each paragraph and block of code are the spacing: the label's own
    // margins around them would double it.
    ReplaceAll(out, u"<p>", u"<p style=\"margin-top:0;margin-bottom:0\">");
    ReplaceAll(out, u"<pre>", u"<pre style=\"margin-top:0;margin-bottom:0\">");
    return out;
}

// Estimates the size from a fixed 7 by 14 cell per character, not from the real font. A WrapWidth
// of 0 means no wrapping. A line of 100 characters is 700 wide; at a WrapWidth of 600 it takes
// (700 + 599) / 600 = 2 rows, so 600 by 28. Empty text still counts as one row.
TSize TLSPHoverHintForm::MeasureLabel(const std::u16string& RichText, int WrapWidth) const
{
    constexpr int kCharWidth = 7, kLineHeight = 14;
    std::vector<int> lines{0};
    for (std::size_t i = 0; i < RichText.size(); ++i) {
        if (RichText[i] == u'<') {
            const std::size_t end = RichText.find(u'>', i);
            const std::u16string_view tag = std::u16string_view(RichText).substr(
                i, end == std::u16string::npos ? RichText.npos : end + 1 - i);
            // Only these two exact tags start a line, so a paragraph end followed by a break adds
            // two. Other tags take no width.
            if (tag == u"<br>" || tag == u"</p>")
                lines.push_back(0);
            if (end == std::u16string::npos)
                break;
            i = end;
        } else if (RichText[i] == u'&') {
            const std::size_t end = RichText.find(u';', i);
            ++lines.back();
            // An entity counts as one character if its semicolon is at most 8 places on, as in
            // "&amp;" where it is 4. Otherwise the ampersand is taken as plain text.
            if (end != std::u16string::npos && end - i <= 8)
                i = end;
        } else {
            ++lines.back();
        }
    }
    TSize size{0, 0};
    for (const int chars : lines) {
        const int width = chars * kCharWidth;
        const int rows = WrapWidth > 0 && width > WrapWidth ? (width + WrapWidth - 1) / WrapWidth : 1;
        size.cx = std::max(size.cx, WrapWidth > 0 ? std::min(width, WrapWidth) : width);
        size.cy += rows * kLineHeight;
    }
    return size;
}

// The characters of the target decide: "Definition" has neither a slash nor a dot and goes to
// LinkAction, while a link type containing either goes to OpenLink.
void TLSPHoverHintForm::LinkClicked(const std::u16string& HRef)
{
    if (!FOwner)
        return;
    // An address or a path goes to the system only with a trusted scheme (the owner's rule);
    // anything else is one of the server's actions.
    if (HRef.find_first_of(u"/.") != std::u16string::npos)
        FOwner->OpenLink(HRef);
    else
        FOwner->LinkAction(HRef);
}

void TLSPHoverHintForm::FormKeyDown(std::uint16_t Key)
{
    if (FOwner)
        FOwner->KeyDown(Key);
}

void TLSPHoverHintForm::FormKeyPress(char16_t Key)
{
    if (FOwner)
        FOwner->KeyPress(Key);
}

// Releasing a key closes the hint, which pressing one does not do here. The owner handles the key
// first and receives the focus once the hint is hidden.
void TLSPHoverHintForm::FormKeyUp(std::uint16_t Key)
{
    if (FOwner)
        FOwner->KeyUp(Key);
    Hide();
    if (FOwner)
        FOwner->SetFocus();
}
