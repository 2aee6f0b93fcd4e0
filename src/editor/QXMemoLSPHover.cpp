// The language-server hover window: the editor fills it with an item's texts and links and
// places it by the mouse; the window reaches back through the owner view below.
#include "editor/LinkText.h"
#include "editor/QXMemo.h"
#include "lsp/LSPHint.h"
#include "syntax/QXBitmap.h"
#include "syntax/QXMemoStyles.h"

#include <algorithm>

class TQXCustomMemo::LSPHoverHintOwnerView final : public LSPHoverHintOwner {
public:
    explicit LSPHoverHintOwnerView(TQXCustomMemo& Memo) : memo_(Memo) {}

    std::u16string FontName() const override { return memo_.FFont.family; }
    int Width() const override { return memo_.FHost.BoundsRect().Width(); }
    // Without a style set the editor's own colours stand in.
    TColor StyleBackground() const override
    {
        return memo_.FStyles ? memo_.FStyles->FBkColor : memo_.FBkColor;
    }
    TColor StyleText() const override { return memo_.FStyles ? memo_.FStyles->FTextColor : memo_.FFontColor; }
    TColor CommentText() const override
    {
        return memo_.FStyles ? memo_.FStyles->FCommentStyle.TextColor : memo_.FFontColor;
    }
    TColor SeverityColor(int Severity) const override { return memo_.DiagnosticLineColor(Severity); }
    void ReadBooleanSetting(const std::u16string& Section, const std::u16string& Key, bool& Value,
                            bool Default) override
    {
        if (memo_.OnMemoReadBooleanSetting)
            memo_.OnMemoReadBooleanSetting(&memo_, Section, Key, Value, Default);
    }
    void WriteBooleanSetting(const std::u16string& Section, const std::u16string& Key, bool Value) override
    {
        if (memo_.OnMemoWriteBooleanSetting)
            memo_.OnMemoWriteBooleanSetting(&memo_, Section, Key, Value);
    }
    void ReadLanguageValue(const std::u16string& Section, const std::u16string& Key,
                           std::u16string& Value) override
    {
        if (memo_.OnMemoReadLanguageValue)
            memo_.OnMemoReadLanguageValue(&memo_, Section, Key, Value);
    }
    // A server's link could name a local file or a program: only the schemes the system may
    // open without asking are handed over.
    void OpenLink(const std::u16string& URL) override
    {
        if (zelvo::IsTrustedLinkScheme(URL))
            zelvo::OpenLink(memo_.FHost, URL);
    }
    void LinkAction(const std::u16string& HRef) override
    {
        if (memo_.OnMemoLSPHoverLinkAction)
            memo_.OnMemoLSPHoverLinkAction(&memo_, HRef);
    }
    void KeyDown(std::uint16_t Key) override { Send(WM_KEYDOWN, Key); }
    void KeyPress(char16_t Key) override { Send(WM_CHAR, Key); }
    void KeyUp(std::uint16_t Key) override { Send(WM_KEYUP, Key); }
    void SetFocus() override { memo_.SetFocus(); }

private:
    void Send(std::uint32_t Msg, std::uintptr_t Key)
    {
        TMessage message{Msg, Key, 0, 0};
        memo_.WndProc(message);
    }

    TQXCustomMemo& memo_;
};

void TQXCustomMemo::SetLSPHoverHintFactory(LSPHoverHintFactory Factory)
{
    if (!FLSPHoverHintOwner)
        FLSPHoverHintOwner = std::make_unique<LSPHoverHintOwnerView>(*this);
    FLSPHoverHint.reset();
    FLSPHoverHint = Factory ? Factory(FLSPHoverHintOwner.get())
                            : std::make_unique<TLSPHoverHintForm>(FLSPHoverHintOwner.get());
}

void TQXCustomMemo::ShowLSPHoverHint(const TQXCompletionItem& item, const std::vector<TLinkItemRec>& links)
{
    if (FClosing || !FLSPHoverHint || !EnsureCell())
        return;
    TLSPHoverHintForm& hint = *FLSPHoverHint;
    hint.SetTitle(item.label);
    hint.SetDetails(item.detail);
    hint.SetDocumentation(item.documentationMarkup.value);
    hint.SetLinks(links);
    hint.UpdateHint(item.data == u"-2", item.kind);

    // Centred on the mouse, not left of the editor, and ending inside its right edge.
    const int width = hint.Width(), height = hint.Height();
    const int right = FHost.BoundsRect().Width();
    int left = std::max(0, FX - width / 2);
    if (left + width > right)
        left = right - width - 1;
    // Just above the row under the mouse, overlapping it by 4 pixels; where that passes the
    // screen's top (the first rows of a window at the top of the screen) just below the row.
    const TRect area = EditorRect(true, -1);
    const int rowTop = area.Top + std::max(0, (FY - area.Top) / FCellSize.H) * FCellSize.H;
    int top = rowTop - height + 4;
    if (top < FHost.ScreenWorkArea().Top)
        top += height + FCellSize.H + 1;
    hint.SetPosition(left, top);
    if (!hint.Visible())
        hint.Show();
}
