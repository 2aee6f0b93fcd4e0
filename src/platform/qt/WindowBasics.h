#pragma once
// What every part of the main window reaches it for: the window itself (the parent of its
// dialogs and menus), the settings and language, the message box, the command table and the
// editor in front. Each part's host interface adds what only that part needs.
#include "platform/Prompt.h"

#include <functional>
#include <string_view>

class QAction;
class QMainWindow;
class QString;
class TMemIniFileW;
class TQXMemo;

namespace zelvo {

class WindowBasics {
public:
    virtual ~WindowBasics() = default;
    virtual QMainWindow& Window() = 0;
    virtual TMemIniFileW& SettingsStore() const = 0;
    virtual QString LanguageText(std::u16string_view section, std::u16string_view key,
                                 std::u16string_view def) const = 0;
    virtual int Prompt(const QString& caption, const QString& prompt, TMsgDlgButtons buttons,
                       TMsgDlgType type) = 0;
    // A command of the window's table runs handler (a checkable one gets its new state).
    virtual void OnCommand(const char* name, std::function<void()> handler) = 0;
    virtual void OnCommand(const char* name, std::function<void(bool)> handler) = 0;
    // The commands' enabled states settled later, from the event loop.
    virtual void RequestActionUpdate() = 0;
    virtual QAction* Action(const QString& name) const = 0;
    virtual QAction* MenuItem(const QString& name) const = 0;
    // The editor of the active tab; none without one.
    virtual TQXMemo* ActiveMemo() const = 0;
};

} // namespace zelvo
