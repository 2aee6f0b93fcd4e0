/*
 * Lets the window's language controller work on an editor through the narrow SyntaxDocument
 * interface. SyntaxDocumentOf wraps the editor's settings role in an adapter that passes questions
 * to the role and highlighter choices to the SyntaxChooser given with the call. The adapter keeps
 * only a reference to the role, so it must not be used once the editor is gone.
 */
#include "ui/SyntaxDocument.h"

#include "editor/MemoDocumentState.h"
#include "editor/MemoSettingsRole.h"

namespace zelvo {

namespace {

class MemoSyntaxDocument final : public SyntaxDocument {
public:
    explicit MemoSyntaxDocument(MemoSettingsRole& memo) : memo_(memo) {}
    std::u16string FilePath() const override { return memo_.FilePath(); }
    std::u16string SyntaxType() const override { return memo_.DocumentState().FSyntaxType; }
    bool HasSyntaxStyles() const override { return memo_.SyntaxStyles() != nullptr; }
    void SetManualHighlighter(bool value) override { memo_.SetManualHighlighter(value); }
    SyntaxChoiceResult SetSyntaxForExt(SyntaxChooser& chooser, std::u16string_view extension,
                                       bool openedAsAscii, std::u16string status) override
    {
        // The chooser may change the repaint permission while it loads and colours, so the
        // caller's value is saved here and put back afterwards.
        const bool refresh = memo_.LetRefresh();
        SyntaxChoiceResult choice =
            chooser.SetSyntaxForExt(extension, memo_, openedAsAscii, std::move(status));
        memo_.SetLetRefresh(refresh);
        return choice;
    }
    void SetMemoSyntax(SyntaxChooser& chooser, std::u16string_view name) override
    {
        chooser.SetMemoSyntax(memo_, name);
    }
    bool IsLargeFile(const SyntaxChooser& chooser) const override { return chooser.IsLargeFile(memo_); }

private:
    MemoSettingsRole& memo_;
};

} // namespace

std::unique_ptr<SyntaxDocument> SyntaxDocumentOf(TQXMemo* memo)
{
    if (!memo)
        return nullptr;
    return std::make_unique<MemoSyntaxDocument>(SettingsRoleOf(*memo));
}

} // namespace zelvo
