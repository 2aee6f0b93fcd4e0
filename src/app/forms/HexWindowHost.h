#pragma once
// What the hex switch and the hex view's menu need of their main window: the window (the
// menu's parent), the settings and language, the command table, the editor in front, the
// states it leaves behind (a comparison, the active editor, the status bar's marks), and the
// saving controller, which reads a document's bytes again in another form.
#include <string_view>

class QAction;
class QMainWindow;
class QString;
class QTabWidget;
class TMemIniFileW;
class TQXMemo;

namespace zelvo {

class QtMemoHost;
class SavingController;

class HexWindowHost {
public:
    virtual ~HexWindowHost() = default;
    virtual QMainWindow& Window() = 0;
    virtual TMemIniFileW& SettingsStore() const = 0;
    virtual QString LanguageText(std::u16string_view section, std::u16string_view key,
                                 std::u16string_view def) const = 0;
    virtual QAction* Action(const QString& name) const = 0;
    // The commands' enabled states settled now, and later.
    virtual void UpdateActions() = 0;
    virtual void RequestActionUpdate() = 0;
    virtual QTabWidget& Tabs() const = 0;
    virtual TQXMemo* ActiveMemo() const = 0;
    virtual QtMemoHost* ActiveHost() const = 0;
    // Bytes have no rows to line up: the comparison the document takes part in ends.
    virtual void EndComparison(QtMemoHost* host) = 0;
    virtual void SetActiveMemoActive(bool value) = 0;
    // The status bar's typing mode and its hex mark (0 text, 1 bytes, 2 text as bytes).
    virtual void UpdateStatusEditMode() = 0;
    virtual void SetHexViewMode(int state) = 0;
    virtual SavingController& Saving() const = 0;
};

} // namespace zelvo
