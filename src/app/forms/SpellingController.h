#pragma once
// Spelling in a main window: the window's one checker with at most one dictionary, the
// Dictionaries menu that chooses it, the editors' questions to it (from their background
// threads too), and the editor's menu of text documents with the suggestions for the word at
// the caret. It reaches the window only through its SpellingWindowHost.
#include <QObject>

#include <atomic>
#include <memory>
#include <string>

class QAction;
class QMenu;
class TElWideStringList;
class TNHunspell;
class TQXMemo;

namespace zelvo {

class QtMemoHost;
class SpellingWindowHost;

class SpellingController final : public QObject {
    Q_OBJECT
public:
    explicit SpellingController(SpellingWindowHost& host);
    ~SpellingController() override;

    // Environment > Dictionaries: "(None)" and the dictionaries found, or nothing without any.
    void FillSpellMenu();
    // At the first show: the entry named by [Customize] Dictionary is chosen.
    void ChooseSavedDictionary();
    // At close: the chosen entry into [Customize] Dictionary when SaveDictionary is set.
    void StoreDictionary();
    // Settings applied: whether marks are wanted.
    void ApplySettings();
    // The editor asks the window's checker.
    void ConnectMemo(TQXMemo& memo);
    const std::u16string& SpellLanguage() const { return FSpellLanguage; }
    TNHunspell& Checker() const { return *FBEHunspell1; }

    // A right-button release in a text editor: the text menu there.
    void MemoContextPopup(QtMemoHost* host, int x, int y);
    QMenu* PopupMenu();
    // Prepares the text menu for the editor in front (captions, spelling entries).
    void PopupMenuPopup();

    void SpellerItemClick(QAction* item);
    // Loads (or, without the flag, unloads) the dictionary of that name; throws the reason
    // a load failed.
    void LoadSpellDictionary(bool bLoad, const std::u16string& name);
    // Every editor of the window checks its rows in view again.
    void RefreshSpellChecking();
    void popAddSpellWordClick();

private:
    bool MemoAllowSpellCheck() const;
    bool MemoSpellCheck(const std::u16string& aWord, TElWideStringList* aList);
    void BuildPopupMenu();

    SpellingWindowHost& FHost;
    std::unique_ptr<TNHunspell> FBEHunspell1;
    std::u16string FSpellLanguage;
    std::atomic<bool> FSpellUnderline{true};
    QMenu* FPopupMenu = nullptr;
};

} // namespace zelvo
