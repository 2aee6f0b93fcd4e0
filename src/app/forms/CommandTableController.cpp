// The main window's command table: one action per command with its shortcuts, which the
// shortcut file can change, its handler, and the one pass that enables the commands.
#include "app/forms/CommandTableController.h"

#include "app/CommandTable.h"
#include "app/forms/CommandTableWindowHost.h"
#include "app/forms/ShortcutKeys.h"
#include "platform/FileIO.h"
#include "platform/qt/QtMemoHost.h"
#include "platform/qt/QtText.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

#include <exception>

namespace zelvo {

namespace {

std::u16string ShortcutFilePath(const std::u16string& folder)
{
    return folder + u"/Data/Zelvo.kb";
}

} // namespace

CommandTableController::CommandTableController(CommandTableWindowHost& host) : FHost(host) {}

CommandTableController::~CommandTableController() = default;

void CommandTableController::CreateActions()
{
    QMainWindow& window = FHost.Window();
    for (const CommandEntry& e : CommandTable()) {
        const QString name = Q(e.name);
        auto* action = new QAction(&window);
        action->setObjectName(name);
        action->setIconVisibleInMenu(false);
        action->setEnabled(false);
        FCommandIndex.insert(name, static_cast<int>(FCommandActions.size()));
        FCommandActions.push_back({action, &e, {e.primary, e.secondary}, false});
        action->setShortcuts(KeySequencesOf(FCommandActions.back().shortcuts));
        // The keys reach every command, also the ones no menu shows.
        window.addAction(action);
    }
    FActionUpdateTimer = new QTimer(&window);
    FActionUpdateTimer->setSingleShot(true);
    FActionUpdateTimer->setInterval(0);
    connect(FActionUpdateTimer, &QTimer::timeout, this, &CommandTableController::UpdateActions);
    connect(qApp, &QApplication::focusChanged, this, [this, &window](QWidget*, QWidget* now) {
        // The menu bar and the menus hold the keys only while they are open, as the window
        // system's menus would; leaving the window leaves its focus where it was.
        if (now && now->window() == &window && !qobject_cast<QMenuBar*>(now) && !qobject_cast<QMenu*>(now))
            FKeyFocus = now;
        RequestActionUpdate();
    });
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { RequestActionUpdate(); });
}

bool CommandTableController::KeypadShortcutEvent(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (!(key->modifiers() & Qt::KeypadModifier) || !widget || widget->window() != &FHost.Window())
        return false;
    const CommandAction* c = CommandOfKey(ShortCutOf(key->keyCombination()));
    if (!c || !c->action->isEnabled())
        return false;
    // Claimed before the shortcuts are tried, so that no command of the main keyboard's
    // twin key runs; the key press that follows runs the command.
    if (event->type() == QEvent::ShortcutOverride)
        event->accept();
    else
        c->action->trigger();
    return true;
}

const CommandTableController::CommandAction* CommandTableController::CommandOfKey(TShortCut pressed) const
{
    if (pressed == kNoShortCut)
        return nullptr;
    const CommandAction* bound = nullptr;
    for (const CommandAction& c : FCommandActions) {
        if (c.shortcuts.primary != pressed && c.shortcuts.secondary != pressed)
            continue;
        if (c.action->isEnabled())
            return &c;
        if (!bound)
            bound = &c;
    }
    return bound;
}

bool CommandTableController::IsOwnDialogOrMenu(QObject* watched) const
{
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !widget->isWindow() || widget == &FHost.Window())
        return false;
    if (!qobject_cast<const QDialog*>(widget) && !qobject_cast<const QMenu*>(widget))
        return false;
    // A submenu's parent is its menu, which closes too when the chain closes.
    const QWidget* parent = widget->parentWidget();
    return parent && parent->window() == &FHost.Window();
}

void CommandTableController::ReturnKeyFocus(bool fromDialog)
{
    // Another dialog or menu holds the keys: the closing one opened it, or it is still open.
    QMainWindow& window = FHost.Window();
    if (!window.isVisible() || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return;
    if (QWidget* active = QApplication::activeWindow(); active != &window) {
        // Another window the user works in keeps the keys.
        if (!fromDialog || (active && active->isVisible()))
            return;
        window.activateWindow();
    }
    QWidget* focus = window.focusWidget();
    if (!focus || !focus->isVisible() || qobject_cast<QMenuBar*>(focus))
        if (QtMemoHost* host = FHost.ActiveHost())
            host->setFocus(Qt::OtherFocusReason);
}

CommandKey CommandTableController::EditorCommandKey(QKeyCombination key)
{
    const TShortCut pressed = ShortCutOf(key);
    if (!CommandOfKey(pressed))
        return CommandKey::None;
    // The commands' states may lag a key behind: a typed letter and the Ctrl+Z after it can
    // come in one batch of input, before the update pass has run.
    UpdateActions();
    const CommandAction* c = CommandOfKey(pressed);
    if (!c->action->isEnabled())
        return CommandKey::Off;
    c->action->trigger();
    return CommandKey::Ran;
}

QAction* CommandTableController::Action(const QString& name) const
{
    const int i = FCommandIndex.value(name, -1);
    return i < 0 ? nullptr : FCommandActions[static_cast<size_t>(i)].action;
}

void CommandTableController::MarkActionHandled(const QString& name)
{
    const int i = FCommandIndex.value(name, -1);
    if (i >= 0)
        FCommandActions[static_cast<size_t>(i)].handled = true;
}

void CommandTableController::OnAction(const char* name, std::function<void()> handler)
{
    OnAction(name, [handler = std::move(handler)](bool) { handler(); });
}

void CommandTableController::OnAction(const char* name, std::function<void(bool)> handler)
{
    const QString command = QString::fromLatin1(name);
    QAction* action = Action(command);
    Q_ASSERT(action);
    if (!action)
        return;
    // Every menu command passes here, and Qt's event loop cannot carry an exception: a command
    // that fails says so in the status bar, and the window goes on.
    connect(action, &QAction::triggered, this, [this, handler = std::move(handler)](bool checked) {
        try {
            handler(checked);
        } catch (const std::exception& e) {
            FHost.Window().statusBar()->showMessage(
                QStringLiteral("The command failed: %1").arg(QString::fromUtf8(e.what())));
        } catch (...) {
            FHost.Window().statusBar()->showMessage(QStringLiteral("The command failed."));
        }
    });
    MarkActionHandled(command);
}

void CommandTableController::RequestActionUpdate()
{
    if (FActionUpdateTimer && !FActionUpdateTimer->isActive())
        FActionUpdateTimer->start();
}

void CommandTableController::UpdateActions()
{
    FActionUpdateTimer->stop();
    if (FHost.ClosingApplication())
        return;
    CommandState s;
    FHost.ReadCommandState(s);
    if (s.editor) {
        // The window's own focus: a menu opened over the editor takes the keys from it for a
        // while, not the commands that act on it.
        QWidget* focus = FHost.Window().focusWidget();
        if (qobject_cast<QMenuBar*>(focus))
            focus = FKeyFocus;
        s.editorFocused = FHost.ActiveHost() && focus == FHost.ActiveHost();
    }
    for (const CommandAction& c : FCommandActions)
        c.action->setEnabled(c.handled && CommandEnabled(c.entry->rule, s));
    Action(QStringLiteral("SyncEditModeAction"))->setChecked(s.syncEdit);
    // The editor leaves and enters column mode on its own too (Select All, a block of the
    // mouse or of Shift+Alt): the mark reads the mode, never its own last toggle.
    Action(QStringLiteral("ColumnModeAction"))->setChecked(s.columnMode);
    FHost.ShowCommandState(s);
}

QStringList CommandTableController::CommandsWithoutHandler() const
{
    QStringList names;
    for (const CommandAction& c : FCommandActions)
        if (!c.handled)
            names << c.action->objectName();
    return names;
}

CommandShortcuts CommandTableController::ActionShortcuts(const QString& name) const
{
    const int i = FCommandIndex.value(name, -1);
    return i < 0 ? CommandShortcuts{} : FCommandActions[static_cast<size_t>(i)].shortcuts;
}

void CommandTableController::SetActionShortcuts(const QString& name, const CommandShortcuts& shortcuts)
{
    const int i = FCommandIndex.value(name, -1);
    if (i < 0)
        return;
    CommandAction& c = FCommandActions[static_cast<size_t>(i)];
    c.shortcuts = shortcuts;
    c.action->setShortcuts(KeySequencesOf(shortcuts));
}

void CommandTableController::LoadShortcutFile()
{
    if (FHost.SettingsFolder().empty())
        return;
    const std::u16string file = ShortcutFilePath(FHost.SettingsFolder());
    if (!FileExists(file)) {
        SaveShortcutFile();
        return;
    }
    std::string error;
    const bool read = LoadShortcuts(
        file,
        [this](std::u16string_view name, const CommandShortcuts& shortcuts) {
            SetActionShortcuts(Q(name), shortcuts);
        },
        &error);
    if (!read) {
        FHost.Window().statusBar()->showMessage(
            QStringLiteral("The keyboard shortcuts cannot be read: %1").arg(QString::fromStdString(error)));
        return;
    }
    const QString zoomReset = QStringLiteral("ZoomResetAction");
    if (ActionShortcuts(zoomReset).primary == kNoShortCut)
        SetActionShortcuts(zoomReset,
                           {TextToShortCutEx(u"Ctrl+NUM *"), ActionShortcuts(zoomReset).secondary});
}

bool CommandTableController::SaveShortcutFile()
{
    if (FHost.SettingsFolder().empty())
        return true;
    std::vector<NamedShortcuts> commands;
    commands.reserve(FCommandActions.size());
    for (const CommandAction& c : FCommandActions)
        commands.push_back({std::u16string(c.entry->name), c.shortcuts});
    std::string error;
    if (SaveShortcuts(ShortcutFilePath(FHost.SettingsFolder()), commands, &error))
        return true;
    FHost.Window().statusBar()->showMessage(
        QStringLiteral("The keyboard shortcuts could not be written: %1").arg(QString::fromStdString(error)));
    return false;
}

} // namespace zelvo
