// What the completion list offers: one collector per kind of document at the caret (style
// sheets, pages, Emmet abbreviations, every other language) chooses the items from the
// syntax's companion files and reference data, the host's lists and the document's words,
// and leaves where the inserted item begins and what was typed of it.
#include "editor/QXMemoCompletionRequest.h"

#include "editor/ParameterHint.h"
#include "syntax/QXMemoStyles.h"
#include "syntax/SyntaxNames.h"
#include "textbuf/LexerState.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXUniUtils.h"
#include "textbuf/QXUnicodeStrings.h"

#include <string>
#include <string_view>

namespace {

std::u16string Lower(const std::u16string& s)
{
    return TQXUniUtils::QXWideLowercase(s);
}

// The name is lowered here but the part is not, so callers pass the part in lower case: "HTML"
// contains u"html", while a part written u"HTML" would match nothing.
bool NameContains(const std::u16string& name, std::u16string_view part)
{
    return Lower(name).find(part) != std::u16string::npos;
}

// Signed, so that column arithmetic such as FCurX - Length(typed) stays in int and is not turned
// into unsigned arithmetic by size().
int Length(const std::u16string& s)
{
    return static_cast<int>(s.size());
}

} // namespace

// Square brackets are handled first and round ones on that result, which gives the key the
// companion lists are looked up by.
std::u16string TQXCustomMemo::StripBracketContents(const std::u16string& s)
{
    return zelvo::StripPairContents(zelvo::StripPairContents(s, u'[', u']'), u'(', u')');
}

// The host writes straight into FAutoCompleteList, so what a collector has loaded before the call
// is there for it to see. The token is a lookup key, u"#emmet#" for abbreviations, or empty when
// the whole user menu is wanted. Without a handler the list stays as it was.
void TQXCustomMemo::AskHostForItems(const std::u16string& Token, bool bUserMenu)
{
    if (OnGetAutoCompletionList)
        OnGetAutoCompletionList(this, Token, FAutoCompleteList.get(), bUserMenu);
}

// The style sheet, page and keyword collectors call this once the word is settled, because the
// host is shown that word, and before they load anything, because the list is emptied here. On
// false they give up and the opening ends without a list.
bool TQXCustomMemo::BeforeLoading(CompletionRequest& r)
{
    // A list the user asked for is not put to the host. A collector that has cleared
    // FSpaceComplete for a member, as after "color:", does ask, although the opening began as a
    // request.
    if (!FSpaceComplete && !FWordComplete && OnBeforeAutoCompletion) {
        bool show = true;
        OnBeforeAutoCompletion(this, r.word, show);
        if (!show) {
            FAutoCompleteDot = false;
            return false;
        }
    }
    if (!r.keepList)
        FAutoCompleteList->Clear();
    // The rows go even when the gathered items are kept, since ShowFormAutoCompletion fills them
    // again from FAutoCompleteList.
    FormAutoCompletion->FList.Clear();
    return true;
}

// Last step of the whole-menu branch in the page and keyword collectors. It settles where the
// inserted item begins, then adds document words, and clears the word last because the step before
// still reads it.
void TQXCustomMemo::CompletionRequest::FinishUserMenu(TQXCustomMemo& m)
{
    // With nothing typed the item goes in at the caret. A typed "&nb" with the caret at column 10
    // moves the start to column 7, so the ampersand is replaced too. Other typed text keeps the
    // start the collector chose.
    if (!wordRequest) {
        if (typed.empty())
            m.FDotPoint = {m.FCurX, m.FCurY};
        else if (typed[0] == u'&')
            m.FDotPoint = {m.FCurX - Length(typed), m.FCurY};
        m.FAutoCompletion->FUserMenu = true;
    }
    m.FAutoCompletion->FShowImages = true;
    if (m.FAutoCompletion->FWordComplete && !typed.empty()) {
        typed = word;
        m.CollectDocumentWords(typed, *m.FAutoCompleteList);
    }
    word.clear();
}

// Picks the collector by the syntax at the caret and hands back its result; false tells
// ShowFormAutoCompletion to open nothing. The order of the tests matters, since they look for
// parts of the name.
bool TQXCustomMemo::CollectAutoCompletionItems(CompletionRequest& r)
{
    TQXCustomMemoStyles* set = FStyles;
    // In a page the caret may stand in an embedded script or style block, so the style set is
    // chosen by the script type found there instead of the document's own.
    if (FHtml && (FAutoCompletion->FActive || (FAutoCompletion->FUserMenu && FSpaceComplete))) {
        TStyle state;
        set = SyntaxStylesForScriptType(static_cast<std::uint8_t>(ScriptTypeAtCursor(state)));
    }
    r.set = set;
    if (!set)
        return true; // word completion may still fill the list
    const std::u16string& name = set->FSyntaxName;
    bool result;
    // Abbreviations come before the test of the syntax, so they are offered in whatever language
    // the caret is in.
    if (FAutoCompletion->FAbbreviations) {
        result = CollectEmmetItems(r);
    } else if (NameContains(name, u"sass")) {
        // Sass gets a second chance: if the style sheet collector returns false, the keyword
        // collector tries. A name such as "scss" contains "css" and takes the next branch, without
        // that second try.
        FAutoSyntaxName = u"css";
        result = CollectCssItems(r);
        if (!result)
            result = CollectKeywordItems(r);
    } else if (NameContains(name, u"css") || NameContains(name, u"less")) {
        FAutoSyntaxName = u"css";
        result = CollectCssItems(r);
    } else if (!FHtml || (!NameContains(name, u"html") && !NameContains(name, u"svg"))) {
        // Also the way for a script inside a page, whose set bears neither "html" nor "svg" in its
        // name.
        result = CollectKeywordItems(r);
    } else {
        FAutoSyntaxName = NameContains(name, u"svg") ? u"svg" : u"html";
        result = CollectHtmlItems(r);
    }
    // Emmet abbreviations join an ordinary list; in a style sheet only before a property's colon.
    if (!r.keepList && r.includeEmmet && OnGetAutoCompletionList && !FAutoCompletion->FAbbreviations) {
        // Outside the style sheet family the abbreviations are offered at once. Inside it the
        // caret's row decides: "  m10" gets them, "  margin: 1" with the caret at its end does
        // not. This runs after the collectors because CollectHtmlItems clears includeEmmet inside
        // a tag.
        bool offer = !zelvo::IsCssFamily(name);
        if (!offer) {
            const std::u16string_view row = FLines->View(FCurY);
            // The caret may stand beyond the end of the row, so the length is cut to what the row
            // holds.
            offer = row.substr(0, std::min<std::size_t>(row.size(), static_cast<std::size_t>(FCurX)))
                        .find(u':') == std::u16string_view::npos;
        }
        if (offer)
            AskHostForItems(u"#emmet#", true);
    }
    return result;
}

// Fills the list from the host alone. It does not go through BeforeLoading, so the host is not
// asked for leave and the list is emptied here even when it was handed over.
bool TQXCustomMemo::CollectEmmetItems(CompletionRequest& r)
{
    r.typed = SelectionExists() ? std::u16string() : ExtractAbbreviationAtCursor(false);
    // A non-empty string here makes ShowFormAutoCompletion filter by the abbreviation on a
    // request, even when it contains word delimiters and so does not count as a typed word.
    FUserMenuListString = r.typed;
    FDotPoint = {FCurX - Length(r.typed), FCurY};
    FAutoCompleteDot = true;
    FAutoCompletion->FUserMenu = false;
    FAutoCompletion->FShowImages = true;
    FSpaceComplete = true;
    FAutoCompleteList->Clear();
    FormAutoCompletion->FList.Clear();
    AskHostForItems(u"#emmet#", true);
    return true;
}

// Three outcomes: document words added to the property menu for a word request, the whole menu for
// a plain request, or the values of the property before the caret. The typed part is kept apart
// from the property, as it is what the inserted item replaces.
bool TQXCustomMemo::CollectCssItems(CompletionRequest& r)
{
    TAutoCompletion& settings = *FAutoCompletion;
    TElWideStringList& list = *FAutoCompleteList;
    std::u16string property, typed;
    GetCSSPropertyAtCursor(property, typed);
    // A request made over a selection starts from nothing, so the selected text does not filter
    // the menu. Without a request, an empty property and nothing typed leave the list untouched
    // and open nothing.
    if (FSpaceComplete && SelectionExists()) {
        property.clear();
        typed.clear();
    } else if (!FSpaceComplete && !FWordComplete && property.empty() && typed.empty()) {
        return false;
    }
    r.word = property;
    r.typed = typed;
    FDotPoint = {FCurX - Length(typed), FCurY};
    // After "color:" the user wants values, not the property menu. Clearing FSpaceComplete and
    // marking a member leads past the menu branch below; explicitRequest still remembers that the
    // list was asked for.
    if (FSpaceComplete && !property.empty() && property.back() == u':') {
        FSpaceComplete = false;
        FAutoCompleteDot = true;
        r.member = true;
    }
    if (!BeforeLoading(r))
        return false;
    const bool allowed = settings.FActive || (settings.FUserMenu && FSpaceComplete);

    if (FWordComplete && !r.member && !typed.empty()) {
        if (!r.keepList)
            r.set->LoadCSSUserMenu(list, u"");
        FUserMenuListString = typed;
        CollectDocumentWords(typed, list);
        // The start and the display settings change once there is something to show. True is
        // returned either way, because ShowFormAutoCompletion still adds words of its own.
        if (list.Count() > 0) {
            FDotPoint = {FCurX - Length(typed), FCurY};
            settings.FUserMenu = false;
            settings.FShowImages = true;
        }
        return true;
    }
    if (FSpaceComplete && allowed && !r.member) {
        // All properties and the user menu.
        if (!r.keepList)
            r.set->LoadCSSUserMenu(list, u"");
        AskHostForItems(u"", true);
        if (!r.wordRequest) {
            if (typed.empty())
                FDotPoint = {FCurX, FCurY};
            settings.FUserMenu = true;
        }
        // The request is served, so its flags go. ShowFormAutoCompletion keeps its own copies in
        // explicitRequest and wordRequest and does not need them any more.
        FSpaceComplete = false;
        FWordComplete = false;
        FAutoCompleteDot = true;
        settings.FShowImages = true;
        if (settings.FWordComplete && !typed.empty())
            CollectDocumentWords(typed, list);
        // The typed text outlives the word: the word was the lookup key, the typed text still
        // filters the rows.
        r.word.clear();
        FUserMenuListString = typed;
        return true;
    }
    if (allowed) {
        // The values of the property before the caret.
        settings.FShowImages = true;
        const std::u16string key = StripBracketContents(property);
        // The loaders first: without a key the sheet's list starts with its user menu, which
        // replaces what the list held.
        if (key.find(u'@') == std::u16string::npos)
            r.set->LoadCSSUserMenu(list, key);
        else
            r.set->LoadKeyList(u"AutoComplete", key, list);
        AskHostForItems(key, false);
        // A request should not end empty-handed: when neither the sheet nor the host knows values
        // for the property, the whole menu is offered. explicitRequest is tested because
        // FSpaceComplete may have been cleared above.
        if (r.explicitRequest && list.Count() == 0) {
            r.set->LoadCSSUserMenu(list, u"");
            r.word.clear();
            AskHostForItems(u"", true);
            if (!r.wordRequest) {
                if (typed.empty())
                    FDotPoint = {FCurX, FCurY};
                settings.FUserMenu = true;
            }
        }
        if (settings.FWordComplete && !typed.empty())
            CollectDocumentWords(typed, list);
    }
    return true;
}

// First finds out whether the caret is in a tag, and where in it (name, attribute name, attribute
// value, closing tag), then loads the list that fits. Outside a tag it offers the page's menu or
// document words.
bool TQXCustomMemo::CollectHtmlItems(CompletionRequest& r)
{
    TAutoCompletion& settings = *FAutoCompletion;
    TElWideStringList& list = *FAutoCompleteList;
    if (r.set->FSyntaxName.empty() && !settings.FWordComplete) {
        FAutoCompleteDot = false;
        return false;
    }
    r.word = LeftWordAtCursor(false, false, false);
    r.typed = r.word;
    FDotPoint = {FCurX - Length(r.typed), FCurY};
    if (FSpaceComplete)
        FUserMenuListString = r.typed;

    const std::u16string_view row = FLines->View(FCurY);
    // Cut to the row's length, as the caret may stand past its end and the row is indexed with
    // this value below.
    const int caret = std::min(FCurX, static_cast<int>(row.size()));
    bool tagContext = StateAt(FCurY, FCurX).Properties.GetValue(TStyleProperties::InTag);
    // If the lexer state reports no tag, the row is searched leftwards up to the first blank or
    // angle bracket. In "text <di" the search meets "<" and it is a tag; in "a > b" it meets the
    // blank and it is not.
    for (int i = caret - 1; i >= 0 && !tagContext; --i) {
        const char16_t c = row[static_cast<std::size_t>(i)];
        if (c == u' ' || c == u'\t' || c == u'<' || c == u'>') {
            tagContext = c == u'<';
            break;
        }
    }
    // Right after a tag in the page's text the timer opens nothing: an expansion leaves the
    // caret between its tags and starts it, and the list it opened there took the Enter that
    // was meant to break the row. Asked for, the list opens there as anywhere.
    if (!tagContext && !r.explicitRequest && !r.wordRequest && CharAtPosX(FCurX) == u'>') {
        FAutoCompleteDot = false;
        return false;
    }
    if (FSpaceComplete && SelectionExists()) {
        r.word.clear();
        r.typed.clear();
    }
    bool inAttributeName = false, afterTagOpen = false, closingTag = false;
    std::u16string tag;
    if (tagContext) {
        r.includeEmmet = false;
        // Inside a tag a request means the items for this spot, so it becomes a member request and
        // passes by the whole-menu branch.
        if (FSpaceComplete) {
            FSpaceComplete = false;
            FAutoCompleteDot = true;
            r.member = true;
        }
        int tagRow = FCurY, tagX = FCurX;
        tag = GetHTMLTagNameAt(tagRow, tagX, false);
        if (!FTagsCaseSensitive)
            tag = Lower(tag);
        r.word = tag;
        r.typed = TokenAtLeftOfXY(FCurX, FCurY, false, false, u"");
        // Column where the typed part begins. In "<di" with the caret at 3 and "di" typed it is 1,
        // and the "<" at column 0 marks a tag name. In "</di" it is 2, with "/" and "<" before it,
        // which marks a closing tag.
        const int tokenStart = caret - Length(r.typed);
        afterTagOpen = tokenStart > 0 && row[static_cast<std::size_t>(tokenStart - 1)] == u'<';
        // Right after "</" the tag's name is the closing slash alone.
        if (tokenStart >= 2 && row[static_cast<std::size_t>(tokenStart - 1)] == u'/' &&
            row[static_cast<std::size_t>(tokenStart - 2)] == u'<')
            r.word = u"/";
        inAttributeName = true;
        if (r.explicitRequest)
            FUserMenuListString = r.typed;
        FDotPoint = {FCurX - Length(r.typed), FCurY};
        if (r.typed.empty() && caret > 0 && row[static_cast<std::size_t>(caret - 1)] == u'"') {
            // Right after an attribute's opening quote: its values.
            inAttributeName = false;
            std::u16string attribute = LeftWordAtCursor(false, false, false);
            // A left word of href=" is cut to href. Without =" in it, find gives npos and substr
            // keeps the whole word.
            attribute = attribute.substr(0, attribute.find(u"=\""));
            r.word = attribute;
            FDotPoint = {FCurX, FCurY};
            if (FSpaceComplete) {
                FSpaceComplete = false;
                FAutoCompleteDot = true;
                r.member = true;
            }
        }
        // The slash stands for a closing tag and leads to the list of stop tags. An empty word
        // means that no tag name exists yet, so tag names are offered rather than attributes.
        if (r.word == u"/") {
            closingTag = true;
            inAttributeName = false;
        } else if (r.word.empty()) {
            afterTagOpen = true;
            inAttributeName = false;
        }
    }
    // Nothing was asked for and the caret has no word, tag or abbreviation to go by, so the list
    // stays closed.
    if (!FSpaceComplete && !FWordComplete && !r.includeEmmet && !inAttributeName && !afterTagOpen &&
        !closingTag && !r.member && r.word.empty()) {
        FAutoCompleteDot = false;
        return false;
    }
    if (!BeforeLoading(r))
        return false;
    const bool allowed = settings.FActive || (settings.FUserMenu && FSpaceComplete);

    if (FWordComplete && !inAttributeName && !closingTag && !r.member && !r.word.empty() &&
        !r.typed.empty()) {
        CollectDocumentWords(r.typed, list);
        if (list.Count() > 0) {
            FDotPoint = {FCurX - Length(r.typed), FCurY};
            settings.FUserMenu = false;
            settings.FShowImages = true;
        }
        return true;
    }
    if (FSpaceComplete && allowed && !r.member) {
        if (!r.keepList)
            r.set->LoadHTMLUserMenu(list, u"", u"", false, false, false);
        AskHostForItems(u"", true);
        r.FinishUserMenu(*this);
        return true;
    }
    if (allowed) {
        settings.FStopTag = closingTag;
        settings.FShowImages = true;
        // Zero stands for the end of the row.
        const char16_t after =
            caret < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(caret)] : 0;
        // afterTagOpen and inAttributeName can both be true, as in "<di", so tag names are tested
        // before attribute names. This first branch needs the end of the row, a blank, a control
        // character or "<" after the caret; with more of the name there, as in "<di" before "v>",
        // the plain tag list is loaded instead.
        if (afterTagOpen && FHtml && FEndTagsAtCompletion && !closingTag &&
            (after == 0 || after < u' ' || after == u' ' || after == u'<')) {
            if (!r.word.empty() && r.word[0] == u'/')
                r.set->LoadStopTagList(list);
            else if (!r.keepList)
                r.set->LoadHTMLUserMenu(list, u"", u"", true, false, false);
        } else if (closingTag) {
            r.set->LoadStopTagList(list);
        } else if (afterTagOpen) {
            if (!r.keepList)
                r.set->LoadTagList(list);
        } else if (inAttributeName) {
            if (!r.keepList) {
                // Words with "@" are keys of the TagComplete lists; other words are tag names
                // whose attributes the page's menu supplies.
                if (r.word.find(u'@') != std::u16string::npos)
                    r.set->LoadKeyList(u"TagComplete", r.word, list);
                else
                    r.set->LoadHTMLUserMenu(list, r.word, u"", false, false, false);
            }
        } else {
            const std::u16string key = StripBracketContents(r.word);
            if (!r.keepList)
                r.set->LoadHTMLUserMenu(list, tag, key, false, false, false);
            AskHostForItems(key, false);
            // The fallback to the whole menu is for the page's text. Inside a tag the general menu
            // would not fit the spot, so an empty list stays empty.
            if (!tagContext && r.explicitRequest && list.Count() == 0) {
                r.set->LoadHTMLUserMenu(list, u"", u"", false, false, false);
                r.word.clear();
                AskHostForItems(u"", true);
                if (!r.wordRequest) {
                    if (r.typed.empty())
                        FDotPoint = {FCurX, FCurY};
                    settings.FUserMenu = true;
                }
            }
        }
        if (settings.FWordComplete && !r.typed.empty())
            CollectDocumentWords(r.typed, list);
    }
    return true;
}

// Splits the text left of the caret into the expression to look up (word) and the part being typed
// (typed), then chooses between document words, the user menu and the members of the expression.
bool TQXCustomMemo::CollectKeywordItems(CompletionRequest& r)
{
    TAutoCompletion& settings = *FAutoCompletion;
    TElWideStringList& list = *FAutoCompleteList;
    TQXCustomMemoStyles& set = *r.set;
    const std::u16string& name = set.FSyntaxName;
    if (name.empty() && !settings.FWordComplete) {
        FAutoCompleteDot = false;
        return false;
    }
    r.word = LeftWordAtCursor(false, false, false);
    r.typed = r.word;
    char16_t trigger = 0;
    if (FSpaceComplete && SelectionExists()) {
        r.word.clear();
        r.typed.clear();
    } else if (FWordComplete || (FSpaceComplete && !r.word.empty() && r.word != u" " && r.word != u"\t")) {
        r.word = Lower(LeftAutoCompleteWordAtCursor(name));
        // Zero is ruled out first, since a trigger character left at zero would otherwise match
        // it.
        auto isTrigger = [&set](char16_t c) {
            return c != 0 && (c == set.FAutoCompleteCharA || c == set.FAutoCompleteCharB ||
                              c == set.FAutoCompleteCharC || c == u' ' || c == u'\t');
        };
        const std::u16string_view row = FLines->View(FCurY);
        std::size_t at = std::u16string::npos;
        // Searches from the end for the last trigger. The decrement inside the condition lets the
        // unsigned index reach 0 and stop without wrapping.
        for (std::size_t i = r.word.size(); i-- > 0;)
            if (isTrigger(r.word[i])) {
                at = i;
                break;
            }
        if (at != std::u16string::npos) {
            trigger = r.word[at];
            // With "." as a trigger, "list.ad" splits into the word "list." and the typed "ad".
            // The typed part has to be copied before the word is shortened.
            r.typed = r.word.substr(at + 1);
            r.word.erase(at + 1);
        } else if (Length(r.word) < FCurX && FCurX <= static_cast<int>(row.size())) {
            // The word holds no trigger, so the character just before it in the row is taken. For
            // "new fo" with the caret at 6 and the word "fo", that is row[3], the blank. The two
            // bounds above keep this index inside the row.
            trigger = row[static_cast<std::size_t>(FCurX - Length(r.word) - 1)];
            r.typed = r.word;
        } else {
            // The word begins the line: what was typed is the word up to the caret.
            r.typed = r.word;
        }
        if (r.explicitRequest && !r.typed.empty())
            FUserMenuListString = r.typed;
        const bool blank = trigger == u' ' || trigger == u'\t';
        const bool allowed = settings.FActive || (settings.FUserMenu && FSpaceComplete);
        if (blank && trigger == set.FAutoCompleteCharB && !r.word.empty()) {
            // A keyword before a blank, such as "new" before a class name.
            FSpaceComplete = false;
            FWordComplete = false;
            r.member = true;
            FDotPoint = {FCurX - Length(r.word), FCurY};
            r.typed = r.word;
            // For "new fo" the start is column 4, "fo" becomes the typed part, and the word left
            // of the blank is looked up as "new ". The blank stays in the key as the dot does in
            // "list.".
            r.word = LeftWordAt(FDotPoint.X - 1, FCurY, false, false, false) + u" ";
        } else if (trigger != 0 && allowed &&
                   (trigger == set.FAutoCompleteCharA || trigger == set.FAutoCompleteCharC ||
                    (trigger == set.FAutoCompleteCharB && !blank))) {
            r.member = true;
            // After a dot a word request stays one, so BeforeLoading does not ask the host for
            // leave.
            if (trigger != u'.')
                FWordComplete = false;
            FDotPoint = {FCurX - Length(r.typed), FCurY};
        } else {
            // No member after all: the lowered expression is dropped and the plain word is read
            // again from the text.
            r.word = LeftWordAtCursor(false, false, false);
            FDotPoint = {FCurX - Length(r.word), FCurY};
        }
    } else if (FCaseSensitive && !FWordComplete) {
        r.word = LeftAutoCompleteWordAtCursor(name);
    } else if (name.empty()) {
        r.word = LeftWordAtCursor(false, false, false);
    } else {
        r.word = Lower(LeftAutoCompleteWordAtCursor(name == u"sass" ? std::u16string_view() : name));
    }
    // No trigger was looked for on this path, so "list.ad" is split here. Without a trigger
    // character the whole word counts as typed.
    if (trigger == 0 && !r.member) {
        // What was typed of the item: the word after its last trigger character.
        const std::size_t at =
            r.word.find_last_of(std::u16string{u'.', set.FAutoCompleteCharA, set.FAutoCompleteCharC});
        r.typed = at == std::u16string::npos ? r.word : r.word.substr(at + 1);
    }
    FAutoCompletionToken = r.word;
    if (!FSpaceComplete && !FWordComplete && !r.member && r.word.empty()) {
        FAutoCompleteDot = false;
        return false;
    }
    if (!BeforeLoading(r))
        return false;
    const bool allowed = settings.FActive || (settings.FUserMenu && FSpaceComplete);

    if (FWordComplete && !r.member && !r.word.empty()) {
        if (!r.keepList)
            set.LoadUserMenu(list, false, false, false);
        FUserMenuListString = r.typed;
        CollectDocumentWords(r.word, list);
        if (list.Count() > 0) {
            // Typed text and start change together, so that the rows are filtered by the same text
            // the inserted item replaces.
            r.typed = r.word;
            FDotPoint = {FCurX - Length(r.word), FCurY};
            settings.FUserMenu = false;
            settings.FShowImages = true;
        }
    } else if (FSpaceComplete && !r.member && !name.empty()) {
        if (!r.keepList) {
            set.LoadUserMenu(list, false, false, false);
            AskHostForItems(u"", true);
        }
        r.FinishUserMenu(*this);
    } else if (allowed && !name.empty()) {
        settings.FShowImages = true;
        const std::u16string key = StripBracketContents(r.word);
        if (!r.keepList) {
            AskHostForItems(key, false);
            set.LoadKeyList(u"AutoComplete", key, list);
        }
        std::u16string typePrefix;
        if (r.explicitRequest && list.Count() == 0) {
            if (!r.keepList)
                set.LoadUserMenu(list, false, false, false);
            // The guess needs the word, so it comes before the word is cleared. A type that is
            // found is put before the typed text for the later selection in the menu.
            if (GuessVariableType(r.word, typePrefix, -1, name)) {
                FUserMenuListString = typePrefix + r.typed;
                FAutoCompletionToken = FUserMenuListString;
            }
            r.word.clear();
            if (!r.keepList)
                AskHostForItems(u"", true);
            if (!r.wordRequest) {
                if (r.typed.empty())
                    FDotPoint = {FCurX, FCurY};
                settings.FUserMenu = true;
            }
        } else if (!r.keepList && list.Count() == 0 && !r.word.empty() &&
                   GuessVariableType(r.word, typePrefix, -1, name)) {
            // The members of the variable's type, as its assignment above suggests it.
            FUserMenuListString = typePrefix;
            FAutoCompletionToken = typePrefix;
            const std::u16string typeKey = StripBracketContents(typePrefix);
            AskHostForItems(typeKey, false);
            set.LoadKeyList(u"AutoComplete", typeKey, list);
        }
        if (settings.FWordComplete) {
            // With nothing typed after the dot, the document's words are looked up by the whole
            // key, such as "list.". ShowFormAutoCompletion cuts typed text up to its last dot, so
            // this does not have to narrow the rows.
            if (trigger == u'.' && r.typed.empty())
                r.typed = key;
            if (!r.typed.empty())
                CollectDocumentWords(r.typed, list);
        }
    }
    // A member request that found nothing ends here, before ShowFormAutoCompletion adds plain
    // document words that are no members.
    if (r.member && list.Count() == 0 && (settings.FActive || (settings.FUserMenu && FSpaceComplete))) {
        FAutoCompleteDot = false;
        return false;
    }
    return true;
}
