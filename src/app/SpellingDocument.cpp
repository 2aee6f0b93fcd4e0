/*
 * Adapts an editor to the small interface that the window's spelling works with. Requests about
 * words, the selection and the marks are forwarded to the memo's text role; the byte-view test and
 * the checker's two questions go to its view role. The adapter keeps references to both roles and
 * no state of its own, so it may be used only while they exist.
 */
#include "app/SpellingDocument.h"

#include "editor/MemoEventHandlers.h"
#include "editor/MemoTextRole.h"
#include "editor/MemoViewRole.h"

namespace zelvo {

namespace {

class MemoSpellingDocument final : public SpellingDocument {
public:
    explicit MemoSpellingDocument(TQXMemo& memo) : text_(TextRoleOf(memo)), view_(ViewRoleOf(memo)) {}
    bool ShowsBytes() const override { return view_.HexView() || view_.BinaryMode(); }
    // A selection is inferred from whether the text role has something to copy.
    bool HasSelection() const override { return text_.CanCopy(); }
    std::u16string WordAtCaret() override { return text_.SpellWordAtCursor(false); }
    void ReplaceWordAtCaret(const std::u16string& word) override { text_.SpellReplaceWordAtCursor(word); }
    void CheckAgain(const std::u16string& language) override
    {
        // The language is set before the refresh, so that the renewed marks are judged by the new
        // dictionary.
        text_.SetSpellLanguage(language);
        text_.RefreshSpelling();
    }
    void AskThrough(std::function<bool()> allow,
                    std::function<bool(const std::u16string&, TElWideStringList*)> check) override
    {
        // Both handlers hold copies of the functions, not a pointer to this adapter, so they don't
        // depend on its lifetime. Whatever the functions themselves refer to must live as long as
        // the handlers stay installed. The answers travel back through the reference parameters.
        view_.Events().OnAllowSpellCheck = [allow](TObject*, bool& bAllow) { bAllow = allow(); };
        view_.Events().OnSpellCheck = [check](TObject*, const std::u16string& aWord, TElWideStringList* aList,
                                              bool& bMissSpelled) { bMissSpelled = check(aWord, aList); };
    }

private:
    MemoTextRole& text_;
    MemoViewRole& view_;
};

} // namespace

std::unique_ptr<SpellingDocument> SpellingDocumentOf(TQXMemo* memo)
{
    if (!memo)
        return nullptr;
    return std::make_unique<MemoSpellingDocument>(*memo);
}

} // namespace zelvo
