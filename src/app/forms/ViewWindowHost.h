#pragma once
// What the view commands need of their main window: the settings (written at once, as every
// window shows the documents alike), the language and the message box, the command table,
// the documents in their tabs, the monitor's resolution, and the other windows of the
// program, which take a view switch as well.
#include "platform/Prompt.h"

#include <functional>
#include <string_view>

class QAction;
class QString;
class TMemIniFileW;
class TQXMemo;

namespace zelvo {

class QtMemoHost;

class ViewWindowHost {
public:
    virtual ~ViewWindowHost() = default;
    virtual TMemIniFileW& SettingsStore() const = 0;
    virtual bool WriteSettings() = 0;
    virtual QString LanguageText(std::u16string_view section, std::u16string_view key,
                                 std::u16string_view def) const = 0;
    virtual int Prompt(const QString& caption, const QString& prompt, TMsgDlgButtons buttons,
                       TMsgDlgType type) = 0;
    virtual void OnCommand(const char* name, std::function<void()> handler) = 0;
    virtual void OnCommand(const char* name, std::function<void(bool)> handler) = 0;
    virtual QAction* Action(const QString& name) const = 0;
    virtual int PageCount() const = 0;
    virtual QtMemoHost* HostOfPage(int page) const = 0;
    virtual TQXMemo* ActiveMemo() const = 0;
    virtual int MonitorDpi() const = 0;
    // The [EditorMisc] view keys onto every window of the program.
    virtual void ApplyViewSettingsEverywhere() = 0;
};

} // namespace zelvo
