#pragma once
// What the window's search controller needs of its main window: the window itself (the parent
// of its dialogs and the dock of its bottom panel), the settings and language stores, the
// message box, the documents in their tabs, opening a file, and the command table.
#include "platform/Prompt.h"

#include <functional>
#include <string>
#include <string_view>

class QAction;
class QMainWindow;
class QString;
class TMemIniFileW;
class TQXMemo;

namespace zelvo {

class QtMemoHost;

class SearchWindowHost {
public:
    virtual ~SearchWindowHost() = default;
    virtual QMainWindow& Window() = 0;
    virtual TMemIniFileW& SettingsStore() const = 0;
    virtual void ReadWideString(std::u16string_view section, std::u16string_view key, std::u16string_view def,
                                std::u16string& value) const = 0;
    // Loads the chosen language before a bar or dialog is captioned.
    virtual void LoadLanguage() = 0;
    virtual int Prompt(const QString& caption, const QString& prompt, TMsgDlgButtons buttons,
                       TMsgDlgType type) = 0;
    // The editor host of the active tab, and of a tab (none while the tabs are updated).
    virtual QtMemoHost* ActiveHost() const = 0;
    virtual QtMemoHost* HostOfPage(int page) const = 0;
    // The editor of a tab whose document is loaded, else none.
    virtual TQXMemo* MemoOfPage(int page) const = 0;
    virtual int PageCount() const = 0;
    virtual void ActivatePage(int page) = 0;
    virtual bool OpenFile(const QString& path) = 0;
    // A command of the window's table runs handler; its enabled state is settled later.
    virtual void OnCommand(const char* name, std::function<void()> handler) = 0;
    virtual void RequestActionUpdate() = 0;
    virtual QAction* MenuItem(const QString& name) const = 0;
};

} // namespace zelvo
