#pragma once
// What applies a syntax to an editor asks of it: the style sets (the syntax's, the background
// thread's, the HTML slots') adopted, set and freed, the switches that come with a syntax
// (case, tags, links, HTML, the ASP languages), the syntax named for the document, the
// document's file, and the rows scanned again once the syntax changed. The control implements
// it; the syntax loader and the window's syntax choice reach an editor through it and not
// through the whole control's header.
#include "editor/MemoThreadControl.h"
#include "textbuf/LexerState.h"

#include <memory>
#include <string>
#include <string_view>

class TQXCustomMemoStyles;
struct MemoOptions;
struct MemoSyntaxState;
struct MemoViewState;

namespace zelvo {

class MemoSyntaxRole : public MemoThreadControl {
public:
    // The options the syntax switches (FHtml, FXML, FHtmlMultiSyntax ...).
    virtual const MemoOptions& Options() const = 0;
    virtual MemoOptions& Options() = 0;
    virtual const MemoSyntaxState& SyntaxState() const = 0;
    virtual const MemoViewState& ViewState() const = 0;
    virtual const std::u16string& FilePath() const = 0;

    // The style sets: the syntax's and the thread's copy, a set taken over and freed, the
    // syntax's set freed with its HTML slots, and the set of an HTML slot.
    virtual TQXCustomMemoStyles* SyntaxStyles() const = 0;
    virtual void SetSyntaxStyles(TQXCustomMemoStyles* Value) = 0;
    virtual void SetSyntaxStylesThread(TQXCustomMemoStyles* Value) = 0;
    virtual TQXCustomMemoStyles* AdoptStyles(std::unique_ptr<TQXCustomMemoStyles> Set) = 0;
    virtual void FreeStyles(TQXCustomMemoStyles* Set) = 0;
    virtual void FreeSyntaxStyles() = 0;
    virtual TQXCustomMemoStyles* HtmlStyle(TScriptType Slot) const = 0;
    virtual void SetHtmlStyle(TScriptType Slot, TQXCustomMemoStyles* Value) = 0;

    // The switches a syntax brings.
    virtual void SetIsHtml(bool Value) = 0;
    virtual void SetASPLanguage(std::u16string_view Value) = 0;
    virtual void SetASPXLanguage(int Value) = 0;
    virtual void SetCaseSensitive(bool Value) = 0;
    virtual void SetTagsCaseSensitive(bool Value) = 0;
    virtual void SetUrlAware(bool Value) = 0;
    virtual void SetCompletionShowImages(bool Value) = 0;
    virtual void SetAsciiText(bool Value) = 0;
    // The syntax the document is shown in, and whether the user picked it by hand.
    virtual void SetSyntaxType(const std::u16string& Value) = 0;
    virtual void SetManualHighlighter(bool Value) = 0;

    // The rows scanned again: repaints held or let go, the lines changed, fold data dirty from
    // a row, the whole control repainted.
    virtual bool LetRefresh() const = 0;
    virtual void SetLetRefresh(bool value) = 0;
    virtual void LinesChanged(bool bFirst, bool bSecond, bool bThird) = 0;
    virtual void CheckForNodes(int nStart) = 0;
    virtual void Invalidate() = 0;

protected:
    ~MemoSyntaxRole() = default;
};

} // namespace zelvo
