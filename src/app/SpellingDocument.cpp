#include "app/SpellingDocument.h"

#include "editor/QXMemo.h"

namespace zelvo {

namespace {

class MemoSpellingDocument final : public SpellingDocument {
public:
    explicit MemoSpellingDocument(TQXMemo& memo) : memo_(memo) {}
    bool ShowsBytes() const override { return memo_.HexView() || memo_.BinaryMode(); }
    bool HasSelection() const override { return memo_.CanCopy(); }
    std::u16string WordAtCaret() override { return memo_.SpellWordAtCursor(false); }
    void ReplaceWordAtCaret(const std::u16string& word) override { memo_.SpellReplaceWordAtCursor(word); }
    void CheckAgain(const std::u16string& language) override
    {
        memo_.SetSpellLanguage(language);
        memo_.RefreshSpelling();
    }
    void AskThrough(std::function<bool()> allow,
                    std::function<bool(const std::u16string&, TElWideStringList*)> check) override
    {
        memo_.Events().OnAllowSpellCheck = [allow](TObject*, bool& bAllow) { bAllow = allow(); };
        memo_.Events().OnSpellCheck = [check](TObject*, const std::u16string& aWord, TElWideStringList* aList,
                                              bool& bMissSpelled) { bMissSpelled = check(aWord, aList); };
    }

private:
    TQXMemo& memo_;
};

} // namespace

std::unique_ptr<SpellingDocument> SpellingDocumentOf(TQXMemo* memo)
{
    if (!memo)
        return nullptr;
    return std::make_unique<MemoSpellingDocument>(*memo);
}

} // namespace zelvo
