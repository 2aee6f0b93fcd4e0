// The help beside the completion list and the code hint under the pointer: the hint window
// explains the selected item or the code the pointer rests on, from the syntax's [Hints]
// entries, the style-sheet and page reference data, the Emmet expansion or the remark that
// the word comes from the document; an image's file name under the pointer shows the image
// preview instead. Also the abbreviation balloon and the host's parameter-hint command.
#include "editor/QXMemo.h"

#include "editor/EditorMessages.h"
#include "platform/FileIO.h"
#include "platform/Surface.h"
#include "syntax/QXBitmap.h"
#include "syntax/QXMemoStyles.h"
#include "syntax/SyntaxNames.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXUniUtils.h"
#include "view/ImageHint.h"
#include "view/QXHintWindow.h"
#include "view/QXMemoColors.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Splits a [Hints] value: the signature stands before the bar, the description after it.
constexpr char16_t kDescriptionBar = u'\u00A6';

char16_t Lower(char16_t c)
{
    // Only A to Z are folded, so accented and other letters compare exactly in all the helpers
    // below.
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

std::u16string Lowered(std::u16string s)
{
    std::transform(s.begin(), s.end(), s.begin(), Lower);
    return s;
}

// Lowering changes characters one for one, so the returned position also holds in the original
// Text. An empty Part is found at 0 and a missing one gives npos.
std::size_t FindIgnoringCase(std::u16string_view Text, std::u16string_view Part)
{
    if (Part.empty())
        return 0;
    const std::u16string text = Lowered(std::u16string(Text)), part = Lowered(std::u16string(Part));
    return text.find(part);
}

bool StartsIgnoringCase(std::u16string_view Text, std::u16string_view Prefix)
{
    return Text.size() >= Prefix.size() && FindIgnoringCase(Text.substr(0, Prefix.size()), Prefix) == 0;
}

bool EndsIgnoringCase(std::u16string_view Text, std::u16string_view Suffix)
{
    return Text.size() >= Suffix.size() &&
           StartsIgnoringCase(Text.substr(Text.size() - Suffix.size()), Suffix);
}

std::u16string ReplacedAll(std::u16string s, std::u16string_view What, std::u16string_view With)
{
    // The search goes on behind the inserted text, so a With that contains What is not replaced
    // again. What must not be empty, or the loop would not end.
    for (std::size_t at = s.find(What); at != std::u16string::npos; at = s.find(What, at + With.size()))
        s.replace(at, What.size(), With);
    return s;
}

bool IsNameChar(char16_t c)
{
    // Digits and dots are not name characters here.
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'-' || c == u'_';
}

// Where the name of a [Hints] value ends: at the start character (looked for after a ")."
// that comes before the description) or at the description's bar, whichever comes first.
std::size_t NameEnd(std::u16string_view Value, char16_t Start)
{
    const std::size_t bar = Value.find(kDescriptionBar);
    const std::size_t chain = Value.find(u").");
    // For "a().b(x)" followed by a bar, ")." is found at 2, so the search for "(" starts at 4 and
    // finds the one at 5, which gives the name "a().b". A ")." inside the description does not
    // count.
    const std::size_t from = chain != std::u16string_view::npos && chain < bar ? chain + 2 : 0;
    // A find that fails gives npos, the largest value, so it loses to the text's size in the
    // minimum.
    return std::min({Value.find(Start, from), bar, Value.size()});
}

// The nearest of blank, TAB, "<" and ">" left of column x of Line.
char16_t NearestTagCharLeftOf(std::u16string_view Line, int x)
{
    // The column is cut to the line's length, and the character at x itself is not looked at. With
    // x at 0, or none of the four characters to the left, the result is 0.
    for (int i = std::min(x, static_cast<int>(Line.size())) - 1; i >= 0; --i) {
        const char16_t c = Line[static_cast<std::size_t>(i)];
        if (c == u' ' || c == u'\t' || c == u'<' || c == u'>')
            return c;
    }
    return 0;
}

// The name before the nearest ":" left of column x in a style sheet's declaration, without
// the ":" and the blanks around the name; empty when no ":" stands between x and the start
// of the declaration.
std::u16string PropertyLeftOf(std::u16string_view Line, int x)
{
    int colon = std::min(x, static_cast<int>(Line.size())) - 1;
    for (; colon >= 0; --colon) {
        const char16_t c = Line[static_cast<std::size_t>(colon)];
        if (c == u':')
            break;
        if (c == u';' || c == u'{' || c == u'}')
            return {};
    }
    if (colon < 0)
        return {};
    // Walks back from the colon to where the name begins. In "p{color:red}" with x at 9 the colon
    // is found at 7 and the walk stops behind the "{" at 2, which leaves "color".
    int start = colon;
    while (start > 0) {
        const char16_t c = Line[static_cast<std::size_t>(start - 1)];
        if (c == u' ' || c == u'\t' || c == u'\u00A0' || c == u';' || c == u'{')
            break;
        --start;
    }
    return std::u16string(
        WTrim(Line.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(colon - start))));
}

} // namespace

// The working state of one showing. ShowHelpInsightHint creates it, PlaceHelpBesideList or
// PrepareCodeHint fills in the position and the style set, one of the text methods fills lines,
// and LayoutHelpInsight and PlaceHelpInsight turn that into a size and a place.
struct TQXCustomMemo::HelpInsightRun {
    std::u16string AString;
    bool item = false; // beside the completion list; else the code under the pointer
    bool emmet = false, wordInText = false;
    bool lsp = false; // a language server's completion item
    // Stays null until PlaceHelpBesideList or PrepareCodeHint has answered true; the later steps
    // use it without a test, so they may run only after that.
    TQXCustomMemoStyles* set = nullptr;
    TStyle state;
    int row = -1, line = -1, column = -1; // the pointer's (the caret's for an item)
    TRect rect;                           // the editor's rectangle, of the pointer's line
    int left = 0, top = 0, width = 0, height = 0;
    // Chooses the layout: true for a heading with wrapped description text, false for signatures
    // whose parameters may be split over lines.
    bool textHint = false;
    std::u16string lastKey;  // the key of the last [Hints] entry looked at
    std::u16string property; // a style sheet's property left of the pointer
    int codeStart = -1;      // the column where the explained code starts
    std::vector<std::u16string> lines;
};

// --- the image preview's way back to the control -----------------------------------------------

class TQXCustomMemo::ImageHintOwnerView final : public ImageHintOwner {
public:
    explicit ImageHintOwnerView(TQXCustomMemo& Memo) : memo_(Memo) {}
    bool LoadPreviewPicture(const std::u16string& FileName, TSize Box, int& Width, int& Height) override
    {
        return memo_.FHost.LoadPreviewPicture(FileName, Box, Width, Height);
    }
    void SendKey(std::uint32_t Msg, std::uintptr_t Key) override
    {
        // The key is handed to the control's own window procedure, as if the control had received
        // the message itself.
        TMessage message{Msg, Key, 0, 0};
        memo_.WndProc(message);
    }
    void HideImageHint() override { memo_.HideImageHint(); }

private:
    TQXCustomMemo& memo_;
};

void TQXCustomMemo::HideImageHint()
{
    // FImageHint is made by the first image preview, so until then this method and the two below
    // do nothing.
    if (FImageHint && FHost.ImageHintVisible())
        FHost.HideImageHint();
}

void TQXCustomMemo::ImageHintPaint(zelvo::Surface& Canvas)
{
    if (FImageHint)
        FImageHint->Paint(Canvas);
}

void TQXCustomMemo::ImageHintKey(std::uint32_t Msg, std::uintptr_t Key)
{
    if (FImageHint)
        FImageHint->FormKey(Msg, Key);
}

// --- the main sequence -------------------------------------------------------------------------

void TQXCustomMemo::ShowHelpInsightHint(const std::u16string& AString, bool bEmmet, bool bWordInText,
                                        TObject* Item)
{
    // Either of the two hints is enough to go on, because PrepareCodeHint tries the image preview
    // before it tests FEnableCodeHint.
    if (FClosing || (!FEnableCodeHint && !FEnableImageHint) || FLines->Count() == 0 || !EnsureCell())
        return;
    TQXHintWindow& form = *FHintForm;
    HelpInsightRun r;
    r.AString = AString;
    // An empty AString is what marks a call for the code under the pointer; there is no separate
    // flag for it.
    r.item = !AString.empty();
    r.emmet = bEmmet;
    r.wordInText = bWordInText;
    r.width = ClientWidth() / 2;
    r.rect = EditorRect(true, -1);
    // These fields live in the window and outlast a showing. LayoutHelpInsight only ever turns
    // FTextHint on and sets FCodeStart only when it finds code, so values of the previous hint
    // would remain without this reset.
    form.FHeaderNr = 1;
    form.FCodeStart = -1;
    form.FTextHint = false;

    // The cast gives null for no Item and for an Item of another type, and the ordinary path then
    // runs. A bitmap that is not marked as a completion item still counts when it carries a
    // detail.
    auto* lsp = dynamic_cast<TQXBitmap*>(Item);
    if (lsp && (lsp->IsCompletionItem || !lsp->Item.detail.empty())) {
        // Must be set before the call, since PlaceHelpBesideList lets an item without [Hints]
        // entries through only when it sees this flag.
        r.lsp = true;
        LSPItemHelpInsight(r, *lsp);
        return;
    }

    std::u16string text;
    if (r.item) {
        if (!PlaceHelpBesideList(r))
            return;
        text = AString;
        // Puts the qualifier already typed before the item: with the token "Math.fl" and the item
        // "floor" the text looked up is "Math.floor". An item that already contains the token is
        // taken as it stands.
        const std::size_t dot = FAutoCompletionToken.rfind(u'.');
        if (dot != std::u16string::npos && AString.find(FAutoCompletionToken) == std::u16string::npos)
            text = FAutoCompletionToken.substr(0, dot + 1) + AString;
    } else if (!PrepareCodeHint(r, text)) {
        // Nothing under the pointer to explain: a hint left from an earlier rest goes.
        if (!CompletionPopupVisible())
            HideHint();
        // PrepareCodeHint also answers false while the completion list is open. The hint is then
        // left alone, since it may belong to the list's selected item.
        return;
    }

    TQXCustomMemoStyles& set = *r.set;
    // The style-sheet and page branches come first because they have their own reference data and
    // can explain something without [Hints] entries or even with an empty text. Other syntaxes
    // need both.
    if (zelvo::IsCssFamily(set.FSyntaxName)) {
        CssHelpInsight(r, text);
    } else if (zelvo::SyntaxIs(set.FSyntaxName, u"Html")) {
        HtmlHelpInsight(r, text);
    } else if (!text.empty() && set.FHintParameter.Parameters().Count() > 0) {
        if (bWordInText) {
            r.lines = {AString, CompletionHintFoundText()};
            r.textHint = true;
        } else if (bEmmet) {
            EmmetHelpInsight(r, AString);
        } else {
            HintParameterText(r, text);
        }
    }
    // For a list item the window is left as it was; for the pointer an old hint is taken away.
    if (r.lines.empty()) {
        if (!r.item)
            HideHint();
        return;
    }
    // LayoutHelpInsight breaks and measures form.list, not r.lines, so the copy has to be made
    // before it is called.
    form.list = r.lines;
    form.Active = 10;
    LayoutHelpInsight(r);
    PlaceHelpInsight(r);
}

void TQXCustomMemo::LSPItemHelpInsight(HelpInsightRun& r, TQXBitmap& Item)
{
    TQXCompletionItem& item = Item.Item;
    // The server is asked only when the item has neither detail nor documentation and is not yet
    // resolved. It is asked before the texts are read below, so whatever is in the item when the
    // handler returns is what gets shown.
    if (Item.IsCompletionItem && !item.resolved && item.detail.empty() &&
        item.documentationMarkup.value.empty() && OnMemoCompletionResolveLSP)
        OnMemoCompletionResolveLSP(this, item);
    std::u16string code;
    // Both calls are made here for the position and the style set they put into r; the text that
    // PrepareCodeHint finds is not used.
    if (r.item ? !PlaceHelpBesideList(r) : !PrepareCodeHint(r, code))
        return;
    if (!r.item) {
        const int first = FLeftCol * FCellSize.W;
        r.left = std::max(first + FX - r.rect.Left - r.width / 2, first);
    }
    std::vector<std::u16string>& lines = r.lines;
    if (r.item)
        lines.push_back(r.AString);
    if (!item.detail.empty()) {
        // A detail breaks at the two characters "\n" and at the line breaks a server sends.
        std::u16string detail = item.detail;
        for (std::size_t at = 0; (at = detail.find(u"\r\n", at)) != std::u16string::npos;)
            detail.replace(at, 2, u"\n");
        std::u16string_view rest = detail;
        for (;;) {
            // The nearer of the two kinds of break wins, and its own length is skipped: 2 for the
            // written mark, 1 for a real line feed. In "int f()\nint g()" with a written mark, the
            // break at 7 gives "int f()", and 9 characters are removed before "int g()" is read.
            // When neither is found, the rest is the last line.
            const std::size_t marked = rest.find(u"\\n"), lf = rest.find(u'\n');
            const std::size_t at = std::min(marked, lf);
            lines.emplace_back(rest.substr(0, at));
            if (at == std::u16string_view::npos)
                break;
            rest.remove_prefix(at + (at == marked ? 2 : 1));
        }
        // Leaves a blank line between the detail and the documentation.
        if (r.item)
            lines.emplace_back();
    }
    if (!item.documentationMarkup.value.empty())
        lines.push_back(item.documentationMarkup.value);
    // Only a run for the pointer can get here with nothing, as an item has already put its own
    // name in.
    if (lines.empty())
        return;
    r.textHint = true;
    TQXHintWindow& form = *FHintForm;
    form.list = lines;
    form.Active = 10;
    LayoutHelpInsight(r);
    PlaceHelpInsight(r);
}

bool TQXCustomMemo::PlaceHelpBesideList(HelpInsightRun& r)
{
    r.set = StyleAtCursor();
    if (!r.set || !FormAutoCompletion)
        return false;
    // The entries are loaded on first need; a set whose list is still empty is asked again each
    // time.
    if (!r.set->FSyntaxName.empty() && r.set->FHintParameter.Parameters().Count() == 0)
        r.set->LoadHintList();
    if (r.set->FHintParameter.Parameters().Count() == 0 && !r.lsp)
        return false;
    r.line = FCurY;
    r.column = FCurX;
    r.row = GetRowFromLine(FCurY);
    TQXHintWindow& form = *FHintForm;
    form.Font = FormAutoCompletion->FList.Font;
    // Marks the start column as unset, so that the next code hint under the pointer records its
    // own.
    FHintLeft = -1;
    const TAutoForm& list = *FormAutoCompletion;
    // The hint starts at the list's right edge. Outside the CSS family PlaceHelpInsight moves it
    // to the list's left side when it would pass the editor's edge.
    r.left = list.Left() + list.Width();
    if (r.left + r.width > ClientWidth())
        r.width = std::abs(ClientWidth() - r.left + 10);
    r.top = list.Top();
    return true;
}

// Goes from the pointer to row, line, column, style and at last the code, and stops with false at
// the first step that fails. False also means that an image preview has taken the hint's place, so
// no code hint may follow.
bool TQXCustomMemo::PrepareCodeHint(HelpInsightRun& r, std::u16string& Text)
{
    if (CompletionPopupVisible())
        return false;
    TQXHintWindow& form = *FHintForm;
    const int size = std::max(FListFontSize, 8);
    if (form.Font.family != FFont.family || form.Font.pointSize != size) {
        form.Font = zelvo::FontSpec();
        form.Font.family = FFont.family;
        form.Font.pointSize = size;
        form.Font.antialiased = FFont.antialiased;
    }
    // Tested before the division, because a small negative distance would be cut to row 0: -5 / 16
    // is 0.
    if (FY < r.rect.Top)
        return false;
    r.row = (FY - r.rect.Top) / FCellSize.H;
    r.line = GetLineFromRow(r.row, false);
    if (r.line < 0 || r.line >= FLines->Count())
        return false;
    r.rect = EditorRect(true, r.line);
    // The distance into the text includes the part scrolled off to the left: with 10 columns of 8
    // scrolled away, the pointer at 100 and the text edge at 50, x is 130. A negative x means the
    // pointer is left of the text.
    const int x = FLeftCol * FCellSize.W + FX - r.rect.Left;
    if (x < 0)
        return false;
    r.column = CharXYFromPos(x, r.row * FCellSize.H, false, nullptr, true).x;
    // Also fills r.state, which HtmlHelpInsight reads to learn whether the pointer is inside a
    // tag.
    r.set = GetStyleAt(r.column, r.line, r.state);
    if (!r.set || r.set->FSyntaxName.empty())
        return false;
    TQXCustomMemoStyles& set = *r.set;
    if (set.FHintParameter.Parameters().Count() == 0)
        set.LoadHintList();
    if (FEnableImageHint && ShowImagePathHint(r))
        return false;
    // The pointer is not on a previewed image name now, so a preview from an earlier rest is
    // closed, even if the code hint is switched off.
    HideImageHint();
    if (!FEnableCodeHint)
        return false;
    const bool css = zelvo::IsCssFamily(set.FSyntaxName);
    if (!css && set.FHintParameter.Parameters().Count() == 0)
        return false;
    int start = r.column;
    Text = CodeAtPosXY(r.column, r.line, start);
    const std::u16string lineText = FLines->Get(r.line);
    if (css)
        r.property = PropertyLeftOf(lineText, r.column);
    if (!Text.empty()) {
        // An opening bracket taken along with the code is dropped. Text may be empty afterwards,
        // which is why it is tested again before the search.
        if (Text.front() == u'(' || Text.front() == u'[')
            Text.erase(0, 1);
        // Finds the last place at or before the pointer where the code begins: in "foo(foo" with
        // the pointer at column 5, "foo" is found at 4, not at 0. An empty Text would match at the
        // pointer itself, so it is left out and the start from CodeAtPosXY stays.
        const std::size_t at =
            Text.empty() ? std::u16string::npos : lineText.rfind(Text, static_cast<std::size_t>(r.column));
        if (at != std::u16string::npos)
            start = static_cast<int>(at);
        r.codeStart = start;
        r.left = TextLength(r.line, start, false, false) + r.rect.Left - FLeftCol * FCellSize.W;
        // Only the first start column since the last reset is kept.
        if (FHintLeft == -1)
            FHintLeft = start;
    }
    // True with an empty Text as well: the tag or the style sheet's property may still be
    // explained. For other syntaxes ShowHelpInsightHint shows nothing then.
    return true;
}

// Answers true only when a preview is really on screen. If the name is no image path or the
// picture does not load, the caller goes on to the code hint.
bool TQXCustomMemo::ShowImagePathHint(HelpInsightRun& r)
{
    std::u16string path;
    if (!GetImagePathAt(r.column, r.line, path))
        return false;
    if (!FImageHint)
        FImageHint = std::make_unique<TImageHintForm>(std::make_unique<ImageHintOwnerView>(*this),
                                                      FHost.Surfaces().MonitorDpi());
    TImageHintForm& hint = *FImageHint;
    // The form is kept between previews while the monitor may change, so the resolution is set
    // each time, before the size is asked for.
    hint.SetDpi(FHost.Surfaces().MonitorDpi());
    const TSize size = hint.ClientSize();
    const int editorWidth = ClientWidth();
    // Centred on the pointer's column, then kept inside the editor. In an editor 800 wide, a
    // preview 300 wide that would start at 600 is moved to 499.
    int left =
        TextLength(r.line, r.column, false, false) + r.rect.Left - size.cx / 2 - FLeftCol * FCellSize.W;
    if (left < 0)
        left = 1;
    if (left + size.cx > editorWidth)
        left = editorWidth - size.cx - 1;
    // Stands 4 pixels above the row, or 4 below it when there is no room. On row 3 with rows 16
    // high, a text top of 0 and a preview 200 high, the top would be -156, so it becomes 68.
    int top = FCellSize.H * r.row + r.rect.Top - size.cy - 4;
    if (top < 0)
        top = r.rect.Top + FCellSize.H * (r.row + 1) + 4;
    if (FClosing)
        return false;
    std::u16string folder = FFilePath;
    const std::size_t slash = folder.rfind(u'/');
    // Keeps the last slash: "/a/b/page.html" gives "/a/b/". A path without a slash gives an empty
    // folder.
    folder = slash == std::u16string::npos ? std::u16string() : folder.substr(0, slash + 1);
    if (!hint.LoadImage(path, folder))
        return false;
    hint.FormShow(FHost.SystemColor(clWindow), FHost.SystemColor(clActiveBorder),
                  FHost.SystemColor(clWindowText));
    // The code hint of an earlier rest would stand beside the picture.
    HideHint();
    FHost.ShowImageHint({left, top, left + size.cx, top + size.cy});
    FHost.InvalidateImageHint();
    return true;
}

// --- what the hint says ------------------------------------------------------------------------

void TQXCustomMemo::CssHelpInsight(HelpInsightRun& r, const std::u16string& Text)
{
    TQXCustomMemoStyles& set = *r.set;
    std::u16string header = Text, hint, syntax;
    set.LoadCSSHint(r.property, Text, hint, syntax);
    // The order of the tests is the order of the sources. HintParameterText is called only when
    // the word has no reference text, and it may fill r.lines itself. Only if it finds nothing
    // either is the property left of the pointer explained instead, and then it becomes the
    // heading.
    if (hint.empty() && !HintParameterText(r, Text) && !r.property.empty() && !Text.empty()) {
        header = r.property;
        set.LoadCSSHint(u"", r.property, hint, syntax);
    }
    // Lines that HintParameterText has added stay in r and are shown.
    if (hint.empty())
        return;
    r.lines = {header, hint};
    if (!syntax.empty()) {
        r.lines.emplace_back();
        // A syntax of "$(name): <length>" under the heading "width" is shown as "width: <length>".
        r.lines.push_back(ReplacedAll(syntax, u"$(name)", header));
    }
    r.textHint = true;
}

void TQXCustomMemo::HtmlHelpInsight(HelpInsightRun& r, std::u16string Text)
{
    const std::u16string caretLine =
        FCurY >= 0 && FCurY < FLines->Count() ? FLines->Get(FCurY) : std::u16string();
    const std::u16string pointerLine = FLines->Get(r.line);
    // Three signs of being inside a tag, any of which is enough. For a list item r.state has not
    // been filled from the text, so the two line scans have to tell. They see one line only,
    // whereas the style state can cover a tag that began further up.
    const bool atTag = r.state.Properties.GetValue(TStyleProperties::InTag) ||
                       NearestTagCharLeftOf(pointerLine, r.column) == u'<' ||
                       NearestTagCharLeftOf(caretLine, FCurX) == u'<';
    std::u16string tag;
    if (atTag) {
        // Copies are passed, so r.line and r.column keep their values for the lookup below.
        int row = r.line, x = r.column;
        tag = GetHTMLTagNameAt(row, x, false);
        if (!FTagsCaseSensitive)
            tag = Lowered(tag);
        // With no text given, the code under the pointer is fetched but kept only if it is the
        // tag's own name, with or without "<". Any other word is dropped and the tag alone is
        // looked up.
        if (!tag.empty() && Text.empty()) {
            int start = 0;
            Text = CodeAtPosXY(r.column, r.line, start);
            if (Text != tag && Text != u"<" + tag)
                Text.clear();
        }
        // When no tag was found, a text such as "<div" is itself the tag: tag becomes "div" and
        // Text is emptied.
        if (tag.empty() && !Text.empty() && Text.front() == u'<') {
            tag = Text.substr(1);
            Text.clear();
        }
        // A text that still holds a "<" is no attribute name, so only the tag is looked up.
        if (Text.find(u'<') != std::u16string::npos)
            Text.clear();
    }
    std::u16string hint;
    r.set->LoadHTMLHint(tag, Text, hint, u"");
    if (hint.empty()) {
        // The result is not needed: the lines go straight into r, and the caller handles an empty
        // list.
        HintParameterText(r, Text);
        return;
    }
    r.lines = {Text.empty() ? u"<" + tag + u">" : Text, hint};
    r.textHint = true;
}

void TQXCustomMemo::EmmetHelpInsight(HelpInsightRun& r, const std::u16string& AString)
{
    if (!OnExpandAbbreviation)
        return;
    // value works in both directions. It goes in as "1" when a selection exists and empty
    // otherwise, and comes back with the expansion; if it is empty after the call, there is
    // nothing to show.
    std::u16string value = SelectionExists() ? u"1" : u"", title;
    bool multiCursorTabs = false;
    OnExpandAbbreviation(this, AString, value, title, true, multiCursorTabs);
    if (value.empty())
        return;
    r.lines = {title};
    std::u16string_view rest = value;
    for (;;) {
        // Breaks at CR, LF or the pair. The pair is removed as one, so "a\r\nb" gives two lines
        // without an empty one between them.
        const std::size_t br = rest.find_first_of(u"\r\n");
        r.lines.emplace_back(rest.substr(0, br));
        if (br == std::u16string_view::npos)
            break;
        rest.remove_prefix(br + (rest[br] == u'\r' && br + 1 < rest.size() && rest[br + 1] == u'\n' ? 2 : 1));
    }
    r.lines.emplace_back();
    r.lines.push_back(CompletionHintExpandText());
    r.textHint = true;
}

// Goes through the [Hints] entries for Word and adds the description and the signatures to
// r.lines. The answer tells whether anything was added; for a list item it is always true, because
// the item's own name is the last resort.
bool TQXCustomMemo::HintParameterText(HelpInsightRun& r, const std::u16string& Word)
{
    TQXCustomMemoStyles& set = *r.set;
    const char16_t startChar = set.FHintParameter.FStartchar;
    std::u16string key = Word;
    const std::size_t dot = Word.find(u'.');
    // Under the pointer a variable's name is replaced by its type, if that can be guessed. The dot
    // is dropped with the name, so the prefix has to bring its own: "s.trim" with the prefix
    // "String." becomes "String.trim".
    if (FAutoCompletionToken.empty() && dot != std::u16string::npos) {
        std::u16string prefix;
        if (GuessVariableType(Word, prefix, r.line, set.FSyntaxName))
            key = prefix + Word.substr(dot + 1);
    }
    const bool html = zelvo::SyntaxIs(set.FSyntaxName, u"Html");
    TQXHintWindow& form = *FHintForm;
    bool added = false;
    const TElWideStringList& entries = set.FHintParameter.Parameters();
    for (int i = 0; i < entries.Count(); ++i) {
        const std::u16string entry = entries.Get(i);
        // Split at the first "=" only, so "2=a=b" has the key "2" and the value "a=b". An entry
        // without one is all value, with an empty key.
        const std::size_t eq = entry.find(u'=');
        const std::u16string entryKey = eq == std::u16string::npos ? std::u16string() : entry.substr(0, eq);
        std::u16string value = eq == std::u16string::npos ? entry : entry.substr(eq + 1);
        r.lastKey = entryKey;
        std::u16string search = entryKey == u"2" && r.item && html ? u"<" + key : key;
        std::size_t bar = value.find(kDescriptionBar);
        bool match = false;
        // A star right before the bar makes a prefix entry: "get*" before the bar covers
        // "getName". The entry is compared as an ordinary one when its key is "3" or when its text
        // contains the searched name literally.
        if (bar != std::u16string::npos && bar > 0 && value[bar - 1] == u'*' && entryKey != u"3" &&
            FindIgnoringCase(value, search) == std::u16string::npos) {
            // A prefix entry: every name that begins with the text before its "*", cut where
            // the name's letters end.
            if (StartsIgnoringCase(search, std::u16string_view(value).substr(0, bar - 1))) {
                for (std::size_t q = NameEnd(value, startChar); q < search.size(); ++q)
                    if (!IsNameChar(search[q])) {
                        search.erase(q);
                        break;
                    }
                match = true;
            }
        } else {
            if (!value.empty() && value.front() == u'*') {
                const std::size_t at = FindIgnoringCase(value, search);
                if (at == 1 || at == std::u16string::npos) {
                    // A suffix entry: every name that ends in its signature.
                    value.erase(0, 1);
                    // Erasing the star has moved everything by one, so the bar is looked for
                    // again. With ".length" before the bar and "name.length" searched, cut is 11 -
                    // 7 = 4, search becomes ".length", and the ordinary comparison below then
                    // matches.
                    bar = value.find(kDescriptionBar);
                    const std::u16string_view signature = std::u16string_view(value).substr(0, bar);
                    if (!signature.empty() && EndsIgnoringCase(search, signature)) {
                        const int cut = static_cast<int>(search.size() - signature.size());
                        search = search.substr(static_cast<std::size_t>(cut));
                        // Moves the hint to the part that is really explained: in the example
                        // above, 4 columns right of where the code starts.
                        if (!r.item && r.codeStart >= 0)
                            r.left = TextLength(r.line, r.codeStart + cut, false, false) + r.rect.Left -
                                     FLeftCol * FCellSize.W;
                    }
                }
            }
            // The whole name must agree, not just its beginning: "trim" does not match "trimEnd(",
            // whose name ends at 7 and not at 4. An empty search matches nothing.
            match = !search.empty() && StartsIgnoringCase(value, search) &&
                    NameEnd(value, startChar) == search.size();
        }
        if (!match) {
            // The first entry that does not match after a match ends the search, so overloads are
            // collected only while they stand next to each other in the list.
            if (!r.lines.empty())
                break;
            continue;
        }
        std::u16string signature;
        // Without a description the bare name serves as the heading: "max(a,b)" gives the lines
        // "max" and "max(a,b)".
        if (bar == std::u16string::npos) {
            form.part1 = value;
            if (r.lines.empty())
                r.lines.push_back(value.substr(0, NameEnd(value, startChar)));
            signature = value;
        } else {
            // The description is taken from the first match only; further overloads add just their
            // signatures.
            if (r.lines.empty()) {
                form.part1 = value.substr(bar + 1);
                r.lines.push_back(form.part1);
            }
            signature = value.substr(0, bar);
        }
        // Under these two keys the signature goes above the description as the heading. Under
        // other keys the description or name comes first and the signatures follow.
        if (entryKey == u"2" || entryKey == u"3")
            r.lines.insert(r.lines.begin(), signature);
        else
            r.lines.push_back(signature);
        added = true;
    }
    if (r.lastKey == u"2" || r.lastKey == u"3")
        r.textHint = true;
    // An item without an entry still gets its own name as a line. Under the pointer AString is
    // empty, so nothing is added and the answer is false.
    if (!added && !r.AString.empty()) {
        r.lines.push_back(r.AString);
        added = true;
    }
    return added;
}

// --- size, colours and place -------------------------------------------------------------------

void TQXCustomMemo::LayoutHelpInsight(HelpInsightRun& r)
{
    TQXHintWindow& form = *FHintForm;
    std::vector<std::u16string>& lines = form.list;
    // A one-pixel image is enough, since it is used only to measure text in the hint's font at the
    // current resolution.
    auto canvas = FHost.Surfaces().CreateImage(1, 1, FCurrentDPI);
    canvas->SetFont(form.Font);
    const auto width = [&canvas](std::u16string_view s) { return canvas->TextWidth(s); };
    const int h = TQXHintWindow::LineHeight(*canvas);
    const int editorWidth = ClientWidth();
    const auto widest = [&] {
        int w = 0;
        for (const std::u16string& line : lines)
            w = std::max(w, width(line));
        return w;
    };

    if (r.textHint) {
        form.FTextHint = true;
        r.width = r.item ? editorWidth / 3 : editorWidth / 2;
        form.FHeaderNr = 1;
        // Short text shrinks the hint: in an editor 900 wide the pointer's hint starts at 450, and
        // a widest line of 200 brings it to 220.
        if (const int w = widest(); w < r.width)
            r.width = w + 20;
        const int charWidth = std::max(width(u"T"), 1);
        // The second line's "\n" marks: the code below the description.
        if (lines.size() > 1) {
            std::vector<std::u16string> parts;
            std::u16string_view rest = lines[1];
            for (std::size_t at = rest.find(u"\\n"); at != std::u16string_view::npos;
                 at = rest.find(u"\\n")) {
                parts.emplace_back(rest.substr(0, at));
                rest.remove_prefix(at + 2);
            }
            // A second line of a description and two code pieces becomes three lines. The
            // description stays at index 1, so the code starts at index 2.
            if (!parts.empty()) {
                parts.emplace_back(rest);
                lines.erase(lines.begin() + 1);
                lines.insert(lines.begin() + 1, parts.begin(), parts.end());
                form.FCodeStart = 2;
                // Under the pointer the hint is widened for the longest code piece, reckoned as
                // its length times the width of "T". The count starts at 1 to leave the
                // description out, because that can be wrapped.
                if (!r.item) {
                    std::size_t longest = 0;
                    for (std::size_t i = 1; i < parts.size(); ++i)
                        longest = std::max(longest, parts[i].size());
                    r.width = std::max(r.width, static_cast<int>(longest) * charWidth + 1);
                }
            }
        }
        // Lines that do not fit break after their last blank, TAB, comma, bar or no-break
        // space that does.
        const int room = r.width - 5;
        // Starts behind the heading, which is not broken here. The size is read afresh on each
        // turn, so a remainder inserted below is measured next and broken again if it is still too
        // wide.
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const std::u16string& line = lines[i];
            if (width(line) <= room)
                continue;
            std::size_t cut = std::u16string::npos;
            for (std::size_t b = 0; b < line.size(); ++b) {
                const char16_t c = line[b];
                if (c != u' ' && c != u'\t' && c != u',' && c != u'|' && c != u'\u00A0')
                    continue;
                if (width(std::u16string_view(line).substr(0, b + 1)) > room)
                    break;
                cut = b;
            }
            // With no fitting break, or one only at the very end, the line stays whole even though
            // it is too wide. Breaking at the end would only add an empty line.
            if (cut == std::u16string::npos || cut + 1 >= line.size())
                continue;
            // The remainder is copied before the erase and the insert, because line refers into
            // the vector that both of them change.
            std::u16string rest = line.substr(cut + 1);
            lines[i].erase(cut + 1);
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(rest));
            // A break above the code pushes it down: a description at 1 that becomes two lines
            // moves the code's start from 2 to 3.
            if (form.FCodeStart > static_cast<int>(i))
                ++form.FCodeStart;
        }
        r.height = static_cast<int>(lines.size()) * h + 7;
    } else {
        // Puts each parameter on its own line below the opening bracket: "f(int a, int b)" becomes
        // "f(", "  int a," and "  int b)". The heading lines counted by FHeaderNr are skipped.
        // r.height grows with the added lines, so it must already hold the height of the unsplit
        // text.
        const auto splitParameters = [&](bool force) {
            int widestFirst = 0;
            for (std::size_t i = static_cast<std::size_t>(std::max(form.FHeaderNr, 0)); i < lines.size();
                 ++i) {
                const std::size_t open = lines[i].find(u'(');
                if (open == std::u16string::npos)
                    continue;
                std::u16string_view rest = std::u16string_view(lines[i]).substr(open + 1);
                std::vector<std::u16string> parts;
                for (;;) {
                    const std::size_t comma = rest.find(u',');
                    const std::u16string_view part =
                        rest.substr(0, comma == std::u16string_view::npos ? comma : comma + 1);
                    const std::size_t text = part.find_first_not_of(u" \t");
                    parts.push_back(u"  " + std::u16string(part.substr(std::min(text, part.size()))));
                    if (comma == std::u16string_view::npos)
                        break;
                    rest.remove_prefix(comma + 1);
                }
                lines[i].erase(open + 1);
                widestFirst = std::max(widestFirst, width(lines[i]));
                lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, parts.begin(), parts.end());
                r.height += static_cast<int>(parts.size()) * (h + 4);
                // Steps over the lines just inserted, so that a bracket inside a parameter is not
                // split again.
                i += parts.size();
            }
            if ((force && widestFirst > 0) || r.width < widestFirst)
                r.width = widestFirst + 80;
        };
        const auto wrapHeader = [&] {
            const int header = width(lines.front());
            if (r.width < header && r.width < editorWidth) {
                const int room =
                    editorWidth - FGutterWidth - (FShowDocumentMap ? FDocumentMapInfo.Width : 0) - 200;
                // Tries a half, a third and a quarter of the heading's width and takes the first
                // that fits the room and is wider than the hint. With a heading of 900, a hint of
                // 300 and a room of 760, the half is taken and the width becomes 450.
                for (const int d : {2, 3, 4})
                    if (header / d < room && header / d > r.width) {
                        r.width = header / d;
                        break;
                    }
            }
            int n = 1;
            // Each turn checks one more heading line and breaks it if it is too wide, so n ends as
            // the number of heading lines: 1 when the first fits, 2 after one break. Three breaks
            // leave n at 4, which the clamp brings back to 3.
            for (; n <= 3; ++n) {
                const std::size_t at = static_cast<std::size_t>(n - 1);
                if (at >= lines.size() || width(lines[at]) <= r.width - 5)
                    break;
                const std::u16string& line = lines[at];
                std::size_t cut = std::u16string::npos;
                for (std::size_t b = line.find(u' '); b != std::u16string::npos; b = line.find(u' ', b + 1)) {
                    if (width(std::u16string_view(line).substr(0, b)) > r.width - 5)
                        break;
                    cut = b;
                }
                // A blank at position 0 is refused as a break, because it would leave an empty
                // line above.
                if (cut == std::u16string::npos || cut == 0)
                    break;
                // The blank at the break is dropped: the remainder starts behind it and the line
                // ends before it.
                std::u16string rest = line.substr(cut + 1);
                lines[at].erase(cut);
                lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at) + 1, std::move(rest));
                r.height += h + 4;
            }
            form.FHeaderNr = std::clamp(n, 1, 3);
        };
        r.height = static_cast<int>(lines.size()) * (h + 4) + 1;
        if (r.item) {
            r.width = editorWidth / 2;
            // The heading is wrapped first here, because splitParameters starts at the FHeaderNr
            // this sets.
            wrapHeader();
            splitParameters(false);
        } else {
            // Here the split runs first with a one-line heading and may change the width; the
            // heading is wrapped last, to the final width.
            form.FHeaderNr = 1;
            if (const int w = widest(); w < editorWidth / 2)
                r.width = w + 10;
            else
                splitParameters(true);
            wrapHeader();
        }
    }

    // The hint's own colours, else ones made from the text's.
    const TQXCustomMemoStyles& set = *r.set;
    const TColor text = set.FTextColor, back = set.FTextColorBK;
    // The order of these lines matters: the heading's text colour is blended with the heading
    // background just chosen, and the code background falls back on the body background.
    form.FColorHeaderBk = set.FHint1ColorBk != clNone ? set.FHint1ColorBk : BlendColors(back, text, 80);
    form.FColorHeaderText =
        set.FHint1Color != clNone ? set.FHint1Color : BlendColors(text, form.FColorHeaderBk, 50);
    form.FColorBodyBk = set.FHint2ColorBk != clNone ? set.FHint2ColorBk : back;
    form.FColorBodyText = set.FHint2Color != clNone ? set.FHint2Color : text;
    form.FColorCodeText = set.FHint3Color != clNone ? set.FHint3Color : BlendColors(text, back, 50);
    form.FColorCodeBk = set.FHint3ColorBk != clNone ? set.FHint3ColorBk : form.FColorBodyBk;
}

void TQXCustomMemo::PlaceHelpInsight(HelpInsightRun& r)
{
    TQXHintWindow& form = *FHintForm;
    const int editorWidth = ClientWidth();
    const bool listVisible = CompletionPopupVisible();
    const int H = FCellSize.H;
    // A list item already has its top from PlaceHelpBesideList; only the pointer's hint is placed
    // by its row.
    if (!r.item) {
        // Above the row, or below it at the top edge; below it when so set, or above it at
        // the bottom edge.
        if (FShowCodeHintBelow) {
            r.top = r.rect.Top + H * (r.row + 1) + 1;
            // With a text top of 0, rows 16 high, row 30, a hint 100 high and a client height of
            // 550, the hint would run from 497 to 597. Taking off 117 puts it at 380, so it ends
            // at 480, the top of the row.
            if (r.top + r.height > ClientHeight())
                r.top -= r.height + H + 1;
        } else {
            r.top = H * r.row + r.rect.Top - r.height - 1;
            // The same step the other way: on row 2 the hint of 100 would start at -69, and adding
            // 117 puts it at 48, right under the row.
            if (r.top < 0)
                r.top += r.height + H + 1;
        }
    }
    if (!zelvo::IsCssFamily(r.set->FSyntaxName)) {
        if (listVisible || (r.item && !r.textHint)) {
            if (r.left + r.width > editorWidth && FormAutoCompletion)
                r.left = FormAutoCompletion->Left() - r.width - 1;
        } else {
            // Follows the pointer but stays inside the editor: with the pointer at 700, an editor
            // 800 wide and a hint of 300, the left side is 499. The outer maximum keeps a hint
            // wider than the editor at 1.
            r.left = std::max(1, std::min(FX, editorWidth - r.width - 1));
        }
    } else if (!listVisible) {
        // In a style sheet the hint starts at the column of the explained code, counted in cells,
        // or at the text's edge when no code was found.
        r.left = FCellSize.W * std::max(r.codeStart, 0) + r.rect.Left;
    }

    FAllowAutoHint = true;
    // Stays on for as long as the window is placed and shown and the list gets the focus. The
    // catch below keeps a failing focus call from skipping the line that turns it off.
    FHintShowing = true;
    form.SetBounds(r.left, r.top, r.width, r.height);
    form.Show();
    form.Invalidate();
    if (listVisible) {
        try {
            FHost.FocusCompletionList();
        } catch (...) {
            // The list keeps whatever focus it has; the hint shows all the same.
        }
    }
    FHintShowing = false;
}

// --- the abbreviation balloon and the parameter-hint command ----------------------------------

void TQXCustomMemo::ShowAbbreviationHint(const std::u16string& Title, const std::u16string& Value)
{
    if (FClosing || !EnsureCell())
        return;
    const TRect rect = EditorRect(true, FCurY);
    // The caret's distance from the left in pixels, less the columns scrolled away. The balloon
    // points two cells to the right of it, at the top of the caret's row.
    const int x = TextLength(FCurY, FCurX, false, false) + rect.Left - FLeftCol * FCellSize.W;
    const int y = rect.Top + GetRowFromLine(FCurY) * FCellSize.H;
    FHost.ShowBalloonHint({x + 2 * FCellSize.W, y}, Title, Value);
}

void TQXCustomMemo::HideAbbreviationHint()
{
    if (FHost.BalloonHintVisible())
        FHost.HideBalloonHint();
}

void TQXCustomMemo::acnShowParameterHint()
{
    if (FHexView || FLines->Count() == 0 || FCurY < 0 || FCurY >= FLines->Count())
        return;
    const TQXCustomMemoStyles* set = StyleAtCursor();
    const char16_t startChar = set ? set->FHintParameter.FStartchar : u'(';
    std::u16string line = FLines->Get(FCurY);
    if (line.empty())
        return;
    // A caret behind the last character is moved onto it: in "foo(" with the caret at 4, the
    // search starts at 3 and still finds the bracket. A start character right at the caret counts
    // too.
    const int from = std::min(FCurX, static_cast<int>(line.size()) - 1);
    const std::size_t open = line.rfind(startChar, static_cast<std::size_t>(std::max(from, 0)));
    if (open == std::u16string::npos)
        return;
    // What is left ends just before the bracket, so the name to look up is at the end of the line.
    line.erase(open);
    constexpr std::u16string_view kDelimiters = u".>,()+-!&/=\"#%{}[]:;";
    const auto stop = [startChar, kDelimiters](char16_t c) {
        return c == u' ' || c == u'\t' || c == startChar || kDelimiters.find(c) != std::u16string_view::npos;
    };
    std::size_t begin = line.size();
    while (begin > 0 && !stop(line[begin - 1]))
        --begin;
    std::u16string name, context;
    // A delimiter before the name means that something qualifies it. For "x = obj.run(" the name
    // begins at 8 behind the dot, so name is "run" and context is "obj.", dot included. In
    // "foo(bar(" the context stays empty, because nothing stands between the first bracket and
    // "bar".
    if (begin > 0 && kDelimiters.find(line[begin - 1]) != std::u16string_view::npos) {
        name = std::u16string(WTrim(std::u16string_view(line).substr(begin)));
        const std::u16string_view upTo = std::u16string_view(line).substr(0, begin);
        const std::size_t word = upTo.find_last_of(std::u16string(u" \t") + startChar);
        context = std::u16string(WTrim(word == std::u16string_view::npos ? upTo : upTo.substr(word + 1)));
    } else {
        // The walk stopped at a blank or at the line's start, so there is no context and the name
        // may hold several words: "new Foo(" gives "new Foo".
        const std::size_t previous = line.rfind(startChar);
        name = std::u16string(WTrim(previous == std::u16string::npos
                                        ? std::u16string_view(line)
                                        : std::u16string_view(line).substr(previous + 1)));
    }
    // Without case sensitivity the handler gets both texts in lower case.
    if (!FCaseSensitive) {
        name = Lowered(name);
        context = Lowered(context);
    }
    if (!OnShowParameterHint)
        return;
    const int first = FindMethodStartLine(FCurY);
    // Without an enclosing method start the handler is not asked, and FHintString keeps its old
    // text.
    if (first < 0)
        return;
    std::u16string className = FindMethodClass(first), hint;
    OnShowParameterHint(this, context, name, hint, className, first, FCurY);
    // An empty answer is stored and passed on as well, so it replaces the text of an earlier hint.
    FHintString = std::u16string(WTrim(hint));
    UpdateParameterHint(true, false);
}
