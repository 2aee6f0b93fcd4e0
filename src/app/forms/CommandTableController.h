#pragma once
// The main window's command table: one action per command with its shortcuts, which the
// shortcut file can change, its handler, the tool buttons, and the one pass that enables the
// commands; and the keys that only the table can place (number-pad keys, a key of the table
// that reaches an editor, the keys' return to the window after a dialog or menu). It reaches
// the window only through its CommandTableWindowHost.
#include "app/Shortcuts.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QAction;
class QEvent;
class QKeyCombination;
class QTimer;
class QWidget;

namespace zelvo {

class CommandTableWindowHost;
enum class CommandKey;
struct CommandEntry;

class CommandTableController final : public QObject {
    Q_OBJECT
public:
    explicit CommandTableController(CommandTableWindowHost& host);
    ~CommandTableController() override;

    // The command table's actions, each one of the window's actions.
    void CreateActions();
    // The one action of a command (UndoAction, ...): its menu items, tool button and keys
    // all run it. Null for a name that is no command.
    QAction* Action(const QString& name) const;
    // A command runs handler (a checkable one gets its new state); a failure it throws goes
    // to the status bar.
    void OnAction(const char* name, std::function<void()> handler);
    void OnAction(const char* name, std::function<void(bool)> handler);
    // A command some part of the window answers without a handler of the table.
    void MarkActionHandled(const QString& name);
    // The commands' enabled states are settled in one pass from the event loop, asked for
    // by whatever can move them (tab, focus, selection, mode, document state).
    void RequestActionUpdate();
    void UpdateActions();
    // The commands nothing in this window runs yet; they stay disabled.
    QStringList CommandsWithoutHandler() const;
    CommandShortcuts ActionShortcuts(const QString& name) const;
    void SetActionShortcuts(const QString& name, const CommandShortcuts& shortcuts);
    // Data/Zelvo.kb of the settings folder: read over the built-in shortcuts, or written
    // with them when it is missing; written from the actions when the program ends.
    void LoadShortcutFile();
    bool SaveShortcutFile();
    void AddToolButton(const QString& name, QAction* button) { FToolButtons.insert(name, button); }
    QAction* ToolButton(const QString& name) const { return FToolButtons.value(name); }
    // Some command has pressed as one of its keys.
    bool KeyIsBound(TShortCut pressed) const { return CommandOfKey(pressed) != nullptr; }
    // Number-pad shortcuts: some window systems give Qt no way to match them, so the
    // window matches them itself; True when the event was one.
    bool KeypadShortcutEvent(QObject* watched, QEvent* event);
    // A key of the command table is the command's, also while the command cannot run: it never
    // falls through to the text as a typed character. One that reaches an editor past the
    // shortcuts runs its command when the command can run with the states brought up to date.
    CommandKey EditorCommandKey(QKeyCombination key);
    // A dialog or menu of this window closed (watched is hidden): the keys come back to the
    // window, and to its editor unless the window's focus lies on another of its widgets.
    // Without a window manager nothing else hands the window its activation back after a
    // dialog; a menu never takes it, and a window left for another program keeps it there.
    bool IsOwnDialogOrMenu(QObject* watched) const;
    void ReturnKeyFocus(bool fromDialog);

private:
    struct CommandAction {
        QAction* action = nullptr;
        const CommandEntry* entry = nullptr;
        CommandShortcuts shortcuts;
        bool handled = false;
    };
    // The command a key is bound to: of two bound to the same key (Quick Record and Stop
    // Recording) the one that can run now; nullptr for a key no command has.
    const CommandAction* CommandOfKey(TShortCut pressed) const;

    CommandTableWindowHost& FHost;
    std::vector<CommandAction> FCommandActions;
    QHash<QString, int> FCommandIndex;
    QHash<QString, QAction*> FToolButtons;
    QTimer* FActionUpdateTimer = nullptr;
    // Where the keys go when no menu holds them: the commands on the editor look at this.
    QPointer<QWidget> FKeyFocus;
};

} // namespace zelvo
