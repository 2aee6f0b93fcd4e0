#pragma once
// What the window's search controller asks of a document: whether it may be changed, its
// file, the selection it offers as the text to find, showing a hit, the quick find, the
// quick find bar it opens, and a replace all made at once. The controller sees nothing
// else of the editor.
#include <functional>
#include <memory>
#include <string>

class TQFindForm;
class TQXMemo;
struct TAdvSearchOptions;

namespace zelvo {

class SearchDocument {
public:
    virtual ~SearchDocument() = default;
    virtual bool ReadOnly() const = 0;
    virtual std::u16string FilePath() const = 0;
    // The selection when it lies within one line (false, and text untouched, otherwise).
    virtual bool OneLineSelection(std::u16string& text) const = 0;
    // Selects a hit (line, column and length in units) and scrolls it into view.
    virtual void ShowFindSelection(int line, int column, int length) = 0;
    // The quick find bar, opened on the word at the caret.
    virtual void StartQuickFind() = 0;
    virtual void SetQuickFindBarFactory(std::function<std::unique_ptr<TQFindForm>()> factory) = 0;
    // Every hit of options (its find and replace texts and toggles) replaced now, as one undo
    // step, from the caret or the top.
    virtual void ReplaceAllNow(const TAdvSearchOptions& options, bool fromCursor) = 0;
};

// The document of an editor; none without one.
std::unique_ptr<SearchDocument> SearchDocumentOf(TQXMemo* memo);

} // namespace zelvo
