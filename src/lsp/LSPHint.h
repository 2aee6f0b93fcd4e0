#pragma once
// The hover window of an editor: what a language server says about a symbol or a completion
// item (a title, details and documentation in Markdown) as HTML for a rich-text label,
// followed by a row of links to the server's actions, which a menu of eight check items shows
// or hides. This class builds the HTML and the window's size, keeps the link options and
// decides where a clicked link goes; it shows nothing, so that the editor and its tests work
// without a window. The window (lsp/forms/LSPHintWindow) derives from it and shows it.
#include "platform/SurfaceTypes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One link of the link row: the text shown and the link's target, an action type such as
// "Definition" or an address.
struct TLinkItemRec {
    std::u16string Name;
    std::u16string LinkType;
};

// What the window asks of the editor that owns it.
class LSPHoverHintOwner {
public:
    virtual ~LSPHoverHintOwner() = default;
    virtual std::u16string FontName() const = 0;
    // The editor's width in pixels.
    virtual int Width() const = 0;
    // The style set's background and text colours and the comment style's text colour.
    virtual TColor StyleBackground() const = 0;
    virtual TColor StyleText() const = 0;
    virtual TColor CommentText() const = 0;
    // The diagnostic colour of a severity: 1 error, 2 warning, 3 information, 4 hint.
    virtual TColor SeverityColor(int Severity) const = 0;
    // The host's settings and language texts; without an answer the values stay as they are.
    virtual void ReadBooleanSetting(const std::u16string& Section, const std::u16string& Key, bool& Value,
                                    bool Default) = 0;
    virtual void WriteBooleanSetting(const std::u16string& Section, const std::u16string& Key,
                                     bool Value) = 0;
    virtual void ReadLanguageValue(const std::u16string& Section, const std::u16string& Key,
                                   std::u16string& Value) = 0;
    // A link target that looks like an address or a path: opened by the system only when its
    // scheme may be handed over without asking (web, file transfer, mail), else nothing.
    virtual void OpenLink(const std::u16string& URL) = 0;
    // Any other target: an action for the host.
    virtual void LinkAction(const std::u16string& HRef) = 0;
    // A key pressed, typed or released in the window, handed on to the editor.
    virtual void KeyDown(std::uint16_t Key) = 0;
    virtual void KeyPress(char16_t Key) = 0;
    virtual void KeyUp(std::uint16_t Key) = 0;
    virtual void SetFocus() = 0;
};

class TLSPHoverHintForm {
public:
    // The menu's check items, in the menu's order.
    enum TLinkOption {
        mActions,
        mDefinition,
        mTypeDefinition,
        mDeclaration,
        mImplementation,
        mHighlight,
        mReferences,
        mRename,
        LinkOptionCount
    };
    struct LinkOptionInfo {
        const char* Name;
        const char16_t* Caption;     // the caption before the language file gives one
        const char16_t* LanguageKey; // in [Misc]
        const char16_t* SettingsKey; // in [LSPHover]
        bool Default;                // when the settings have no value
        bool Design;                 // before the settings are read
    };
    static const LinkOptionInfo& LinkOptionAt(int Index);
    // The option that governs a link type; LinkOptionCount for a type no option governs.
    static int LinkOptionOf(const std::u16string& LinkType);

    // Owner may be null: the window then reads and writes no settings, hands links nowhere
    // and limits its width to 600 pixels.
    explicit TLSPHoverHintForm(LSPHoverHintOwner* Owner);
    TLSPHoverHintForm(const TLSPHoverHintForm&) = delete;
    TLSPHoverHintForm& operator=(const TLSPHoverHintForm&) = delete;
    virtual ~TLSPHoverHintForm();

    // --- shown or hidden, and where (the editor's client coordinates) -------------------------
    bool Visible() const { return FVisible; }
    // Shown without taking the focus.
    virtual void Show() { FVisible = true; }
    virtual void Hide() { FVisible = false; }
    virtual void SetPosition(int Left, int Top);
    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    // The window's size as the last rebuild made it.
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }

    // --- the texts (Markdown) and colours ---------------------------------------------------
    const std::u16string& Title() const { return FTitle; }
    const std::u16string& Details() const { return FDetails; }
    const std::u16string& Documentation() const { return FDocumentation; }
    void SetTitle(const std::u16string& Value);
    void SetDetails(const std::u16string& Value);
    void SetDocumentation(const std::u16string& Value);
    const std::vector<TLinkItemRec>& Links() const { return FLinks; }
    void SetLinks(std::vector<TLinkItemRec> Value) { FLinks = std::move(Value); }
    // The label's colour; the frame around it takes 90 % of it and 10 % silver.
    TColor BackgroundColor() const { return FBackgroundColor; }
    TColor FrameColor() const { return FFrameColor; }
    void SetBackgroundColor(TColor Value);
    TColor TextColor() const { return FTextColor; }
    TColor LinkColor() const { return FLinkColor; }
    void SetTextColor(TColor Value) { FTextColor = Value; }
    void SetLinkColor(TColor Value) { FLinkColor = Value; }
    // Tahoma until the first text is set, then the editor's font in the application's size.
    const std::u16string& FontName() const { return FFontName; }
    bool ApplicationFontSize() const { return FApplicationFontSize; }

    // --- building -----------------------------------------------------------------------------
    // Rebuilds the label's HTML and the window's size; bDiagnostics marks a diagnostic, whose
    // severity (1-4) is kind.
    void UpdateHint(bool bDiagnostics, int kind);
    // One text as HTML: Markdown converted in safe mode, restyled for the label.
    std::u16string FormatDocumentation(const std::u16string& Text, bool bDiagnostics, int kind) const;
    // The label's HTML as UpdateHint made it.
    const std::u16string& Caption() const { return FCaption; }
    // The same for a rich-text label that knows no colours on <font>: each font tag becomes a
    // span with its background, colour and family, the code font the editor's; paragraphs and
    // code blocks lose the label's margins.
    std::u16string RichTextCaption() const;
    // The label's place and size in the window, and whether it wraps its words.
    TRect LabelBounds() const { return {16, 16, 16 + FLabelSize.cx, 16 + FLabelSize.cy}; }
    bool LabelWordWrap() const { return FLabelWordWrap; }

    // --- the link options ---------------------------------------------------------------------
    bool Initialized() const { return FInitialized; }
    bool LinkOptionChecked(int Index) const { return FChecked.at(Index); }
    const std::u16string& LinkOptionCaption(int Index) const { return FCaptions.at(Index); }
    // The menu opens: its captions from the language file.
    void MenuOpening();
    // An item clicked: its check mark toggles and the window is rebuilt (no diagnostic).
    void LinkOptionClicked(int Index);

    // --- input --------------------------------------------------------------------------------
    // A link clicked in the label.
    void LinkClicked(const std::u16string& HRef);
    // A key pressed, typed or released in the window goes on to the editor; after a key's
    // release the window closes and the editor takes the focus.
    void FormKeyDown(std::uint16_t Key);
    void FormKeyPress(char16_t Key);
    void FormKeyUp(std::uint16_t Key);

protected:
    // The label's size for RichText (its words unwrapped when WrapWidth is 0). The window
    // measures with its label; without one, every character is 7 pixels wide and a line 14
    // high.
    virtual TSize MeasureLabel(const std::u16string& RichText, int WrapWidth) const;
    // After a rebuild: the window takes the caption, the colours and the size.
    virtual void Rebuilt() {}
    // The font changed (FontName, ApplicationFontSize).
    virtual void FontChanged() {}
    LSPHoverHintOwner* Owner() const { return FOwner; }

private:
    void CheckFont();
    // Html followed by the link row: a line break first unless Html already ends with an
    // empty line, then each link whose option is checked (or that no option governs).
    std::u16string WithLinkRow(std::u16string Html) const;
    void LoadOptions();
    void SaveOptions();

    LSPHoverHintOwner* FOwner;
    std::u16string FTitle, FDetails, FDocumentation;
    TColor FBackgroundColor = clWhite, FFrameColor = clWhite, FTextColor = 0, FLinkColor = 0;
    std::vector<TLinkItemRec> FLinks;
    bool FInitialized = false;
    std::array<bool, LinkOptionCount> FChecked{};
    std::array<std::u16string, LinkOptionCount> FCaptions;
    std::u16string FFontName = u"Tahoma";
    bool FApplicationFontSize = false;
    std::u16string FCaption;
    bool FLabelWordWrap = false;
    TSize FLabelSize{0, 0};
    bool FVisible = false;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
};
