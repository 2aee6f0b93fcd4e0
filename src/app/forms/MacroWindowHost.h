#pragma once
// What the keyboard macros need of their main window: the window (its status bar), the
// language, the command table, the editor in front and whether it shows text, locking the
// tabs to the recording document, and the window's own steps a macro replays (find and
// replace, go to, filling a column block).
#include <functional>
#include <string_view>

class QMainWindow;
class QString;
class TQXMemo;

namespace zelvo {

class SearchController;

class MacroWindowHost {
public:
    virtual ~MacroWindowHost() = default;
    virtual QMainWindow& Window() = 0;
    virtual QString LanguageText(std::u16string_view section, std::u16string_view key,
                                 std::u16string_view def) const = 0;
    virtual void OnCommand(const char* name, std::function<void()> handler) = 0;
    virtual void RequestActionUpdate() = 0;
    virtual TQXMemo* ActiveMemo() const = 0;
    // A text document is shown: not bytes, not the hex view.
    virtual bool IsTextMemoActive() const = 0;
    // While a macro records, the other documents cannot be switched to or closed.
    virtual void LockTabs(bool locked) = 0;
    virtual SearchController& Searching() const = 0;
    virtual void ShowGotoDialog() = 0;
    virtual void FillColumns() = 0;
};

} // namespace zelvo
