// The main window's command table: one action per command with its shortcuts, which the
// shortcut file can change, its handler, and the one pass that enables the commands.
#include "app/forms/MainForm.h"
#include "app/forms/StatusController.h"
#include "app/forms/MacroController.h"
#include "search/forms/SearchController.h"

#include "app/CommandTable.h"
#include "app/forms/ApplicationHook.h"
#include "app/forms/DocumentTabBar.h"
#include "app/forms/ShortcutKeys.h"
#include "editor/Macro.h"
#include "editor/QXMemo.h"
#include "platform/FileIO.h"
#include "platform/qt/QtMemoHost.h"
#include "platform/qt/QtText.h"
#include "search/SearchState.h"
#include "textbuf/MemIni.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

#include <exception>

namespace {

std::u16string ShortcutFilePath(const std::u16string& folder)
{
    return folder + u"/Data/Zelvo.kb";
}

} // namespace

void TMainForm::CreateActions()
{
    for (const zelvo::CommandEntry& e : zelvo::CommandTable()) {
        const QString name = Q(e.name);
        auto* action = new QAction(this);
        action->setObjectName(name);
        action->setIconVisibleInMenu(false);
        action->setEnabled(false);
        FCommandIndex.insert(name, static_cast<int>(FCommandActions.size()));
        FCommandActions.push_back({action, &e, {e.primary, e.secondary}, false});
        action->setShortcuts(zelvo::KeySequencesOf(FCommandActions.back().shortcuts));
        // The keys reach every command, also the ones no menu shows.
        addAction(action);
    }
    FActionUpdateTimer = new QTimer(this);
    FActionUpdateTimer->setSingleShot(true);
    FActionUpdateTimer->setInterval(0);
    // The request comes with every edit; by the time it is answered the edit is complete. An
    // edit that leaves the caret in place (Delete) moves nothing that would tell the caret
    // panel, whose character has changed all the same.
    connect(FActionUpdateTimer, &QTimer::timeout, this, [this] {
        UpdateActions();
        if (FStatus)
            FStatus->UpdateStatusCursor();
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // The menu bar and the menus hold the keys only while they are open, as the window
        // system's menus would; leaving the window leaves its focus where it was.
        if (now && now->window() == this && !qobject_cast<QMenuBar*>(now) && !qobject_cast<QMenu*>(now))
            FKeyFocus = now;
        RequestActionUpdate();
    });
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { RequestActionUpdate(); });
    FApplicationHook = std::make_unique<zelvo::ApplicationHook>(
        [this](QObject* watched, QEvent* event) { return eventFilter(watched, event); });
}

bool TMainForm::KeypadShortcutEvent(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (!(key->modifiers() & Qt::KeypadModifier) || !widget || widget->window() != this)
        return false;
    const CommandAction* c = CommandOfKey(zelvo::ShortCutOf(key->keyCombination()));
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

const TMainForm::CommandAction* TMainForm::CommandOfKey(zelvo::TShortCut pressed) const
{
    if (pressed == zelvo::kNoShortCut)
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

bool TMainForm::IsOwnDialogOrMenu(QObject* watched) const
{
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !widget->isWindow() || widget == this)
        return false;
    if (!qobject_cast<const QDialog*>(widget) && !qobject_cast<const QMenu*>(widget))
        return false;
    // A submenu's parent is its menu, which closes too when the chain closes.
    const QWidget* parent = widget->parentWidget();
    return parent && parent->window() == this;
}

void TMainForm::ReturnKeyFocus(bool fromDialog)
{
    // Another dialog or menu holds the keys: the closing one opened it, or it is still open.
    if (!isVisible() || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return;
    if (QWidget* active = QApplication::activeWindow(); active != this) {
        // Another window the user works in keeps the keys.
        if (!fromDialog || (active && active->isVisible()))
            return;
        activateWindow();
    }
    QWidget* focus = focusWidget();
    if (!focus || !focus->isVisible() || qobject_cast<QMenuBar*>(focus))
        if (zelvo::QtMemoHost* host = MemoHost())
            host->setFocus(Qt::OtherFocusReason);
}

zelvo::CommandKey TMainForm::EditorCommandKey(QKeyCombination key)
{
    using zelvo::CommandKey;
    const zelvo::TShortCut pressed = zelvo::ShortCutOf(key);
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

QAction* TMainForm::Action(const QString& name) const
{
    const int i = FCommandIndex.value(name, -1);
    return i < 0 ? nullptr : FCommandActions[static_cast<size_t>(i)].action;
}

void TMainForm::MarkActionHandled(const QString& name)
{
    const int i = FCommandIndex.value(name, -1);
    if (i >= 0)
        FCommandActions[static_cast<size_t>(i)].handled = true;
}

void TMainForm::OnAction(const char* name, std::function<void()> handler)
{
    OnAction(name, [handler = std::move(handler)](bool) { handler(); });
}

void TMainForm::OnAction(const char* name, std::function<void(bool)> handler)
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
            statusBar()->showMessage(
                QStringLiteral("The command failed: %1").arg(QString::fromUtf8(e.what())));
        } catch (...) {
            statusBar()->showMessage(QStringLiteral("The command failed."));
        }
    });
    MarkActionHandled(command);
}

void TMainForm::RequestActionUpdate()
{
    if (FActionUpdateTimer && !FActionUpdateTimer->isActive())
        FActionUpdateTimer->start();
}

void TMainForm::UpdateActions()
{
    FActionUpdateTimer->stop();
    if (FClosingApplication)
        return;
    zelvo::CommandState s;
    s.tabs = PageControl1->count();
    for (int i = 0; i < s.tabs && !s.anyModified; ++i)
        s.anyModified = MemoOf(i) && MemoOf(i)->Modified();
    s.macroRecording = FMacros->MacroRecording();
    s.findText = !FSearching->Search().FFindText.empty();
    if (FMemo) {
        s.editor = true;
        s.binary = FMemo->BinaryMode();
        s.hexView = FMemo->HexView();
        s.syncEdit = FMemo->CaretState().FSyncEdit;
        s.canUndo = FMemo->CanUndo();
        s.canRedo = FMemo->CanRedo();
        s.canCopy = FMemo->CanCopy();
        s.canPaste = FMemo->CanPaste();
        // The window's own focus: a menu opened over the editor takes the keys from it for a
        // while, not the commands that act on it.
        QWidget* focus = focusWidget();
        if (qobject_cast<QMenuBar*>(focus))
            focus = FKeyFocus;
        s.editorFocused = MemoHost() && focus == MemoHost();
        s.columnMode = FMemo->ColumnMode();
        s.modified = FMemo->Modified();
        s.macroToPlay = FMemo->MacroHolder() && !FMemo->MacroHolder()->MacroName().empty();
        s.comparing = FMemo->TextDiffMode();
    }
    for (const CommandAction& c : FCommandActions)
        c.action->setEnabled(c.handled && zelvo::CommandEnabled(c.entry->rule, s));
    // The marks that follow the document in front.
    Action(QStringLiteral("ReadOnlyAction"))->setChecked(FMemo && FMemo->ReadOnly());
    Action(QStringLiteral("SyncEditModeAction"))->setChecked(s.syncEdit);
    FStatus->UpdateStatusModified(s.modified, FMemo && FMemo->ReadOnly());
    // The tabs' markers show the documents' modified and saved states, which the same changes move.
    if (FTabBar)
        FTabBar->update();
}

QStringList TMainForm::CommandsWithoutHandler() const
{
    QStringList names;
    for (const CommandAction& c : FCommandActions)
        if (!c.handled)
            names << c.action->objectName();
    return names;
}

zelvo::CommandShortcuts TMainForm::ActionShortcuts(const QString& name) const
{
    const int i = FCommandIndex.value(name, -1);
    return i < 0 ? zelvo::CommandShortcuts{} : FCommandActions[static_cast<size_t>(i)].shortcuts;
}

void TMainForm::SetActionShortcuts(const QString& name, const zelvo::CommandShortcuts& shortcuts)
{
    const int i = FCommandIndex.value(name, -1);
    if (i < 0)
        return;
    CommandAction& c = FCommandActions[static_cast<size_t>(i)];
    c.shortcuts = shortcuts;
    c.action->setShortcuts(zelvo::KeySequencesOf(shortcuts));
}

void TMainForm::LoadShortcutFile()
{
    if (FSettingsFolder.empty())
        return;
    const std::u16string file = ShortcutFilePath(FSettingsFolder);
    if (!zelvo::FileExists(file)) {
        SaveShortcutFile();
        return;
    }
    std::string error;
    const bool read = zelvo::LoadShortcuts(
        file,
        [this](std::u16string_view name, const zelvo::CommandShortcuts& shortcuts) {
            SetActionShortcuts(Q(name), shortcuts);
        },
        &error);
    if (!read) {
        statusBar()->showMessage(
            QStringLiteral("The keyboard shortcuts cannot be read: %1").arg(QString::fromStdString(error)));
        return;
    }
    const QString zoomReset = QStringLiteral("ZoomResetAction");
    if (ActionShortcuts(zoomReset).primary == zelvo::kNoShortCut)
        SetActionShortcuts(zoomReset,
                           {zelvo::TextToShortCutEx(u"Ctrl+NUM *"), ActionShortcuts(zoomReset).secondary});
}

bool TMainForm::SaveShortcutFile()
{
    if (FSettingsFolder.empty())
        return true;
    std::vector<zelvo::NamedShortcuts> commands;
    commands.reserve(FCommandActions.size());
    for (const CommandAction& c : FCommandActions)
        commands.push_back({std::u16string(c.entry->name), c.shortcuts});
    std::string error;
    if (zelvo::SaveShortcuts(ShortcutFilePath(FSettingsFolder), commands, &error))
        return true;
    statusBar()->showMessage(
        QStringLiteral("The keyboard shortcuts could not be written: %1").arg(QString::fromStdString(error)));
    return false;
}
