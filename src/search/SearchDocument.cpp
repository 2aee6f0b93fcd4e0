/*
 * Adapts an editor to the narrow interface the search controller uses, by forwarding each call to
 * the editor's search role. The adapter keeps no state besides a reference to that role, so every
 * answer reflects the editor at that moment.
 */
#include "search/SearchDocument.h"

#include "editor/MemoSearchRole.h"
#include "search/ReplaceAll.h"

namespace zelvo {

namespace {

class MemoSearchDocument final : public SearchDocument {
public:
    explicit MemoSearchDocument(MemoSearchRole& memo) : memo_(memo) {}
    bool ReadOnly() const override { return memo_.ReadOnly(); }
    std::u16string FilePath() const override { return memo_.FilePath(); }
    bool OneLineSelection(std::u16string& text) const override
    {
        // Comparing the two rows works whichever end comes first: 5 and 5 pass, 5 and 6 fail.
        if (!memo_.SelectionExists() || memo_.SelStartY() != memo_.SelEndY())
            return false;
        text = memo_.Selection();
        return true;
    }
    void ShowFindSelection(int line, int column, int length) override
    {
        memo_.ShowFindSelection(line, column, length);
    }
    void StartQuickFind() override { memo_.acnIncrementalSearch(memo_.WordAtCursor(false)); }
    void SetQuickFindBarFactory(std::function<std::unique_ptr<TQFindForm>()> factory) override
    {
        memo_.SetFindFormFactory(std::move(factory));
    }
    void ReplaceAllNow(const TAdvSearchOptions& options, bool fromCursor) override
    {
        const ReplaceAllSource source = CopyReplaceAllSource(memo_, fromCursor, &options);
        // The qualifier is needed: unqualified, the name would find this member, which hides the
        // namespace's function.
        ReplaceAllPlan plan = zelvo::ReplaceAllNow(memo_, source, options, memo_.FilePath());
        ApplyReplaceAll(memo_, source, plan);
    }

private:
    // Borrowed, not owned: the editor must outlive this object.
    MemoSearchRole& memo_;
};

} // namespace

std::unique_ptr<SearchDocument> SearchDocumentOf(TQXMemo* memo)
{
    if (!memo)
        return nullptr;
    return std::make_unique<MemoSearchDocument>(SearchRoleOf(*memo));
}

} // namespace zelvo
