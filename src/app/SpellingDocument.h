#pragma once
// What the window's spelling asks of a document: whether it shows bytes, its selection, the
// word at the caret and its replacement, a new check of its marks, and the two questions the
// editor asks the window's checker. The controller sees nothing else of the editor.
#include <functional>
#include <memory>
#include <string>

class TElWideStringList;
class TQXMemo;

namespace zelvo {

class SpellingDocument {
public:
    virtual ~SpellingDocument() = default;
    // The hex view or a binary document: the hex menu is its menu.
    virtual bool ShowsBytes() const = 0;
    virtual bool HasSelection() const = 0;
    virtual std::u16string WordAtCaret() = 0;
    virtual void ReplaceWordAtCaret(const std::u16string& word) = 0;
    // The window's dictionary, and every row's marks due again.
    virtual void CheckAgain(const std::u16string& language) = 0;
    // The editor's questions (from its background thread too) go to these.
    virtual void AskThrough(std::function<bool()> allow,
                            std::function<bool(const std::u16string&, TElWideStringList*)> check) = 0;
};

// The document of an editor; none without one.
std::unique_ptr<SpellingDocument> SpellingDocumentOf(TQXMemo* memo);

} // namespace zelvo
