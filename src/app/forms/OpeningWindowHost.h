#pragma once
// What opening documents needs of its main window besides the basics: its tabs, which it asks
// for new editors and gives them back to, the editor taken as the one in front, the parts of
// the window that set a new document up (highlighter, EditorConfig, hex view, file memory,
// recent files), and the window's own state while a document is made.
#include "platform/qt/WindowBasics.h"

#include <string>

class QMenu;
class QTabWidget;

namespace zelvo {

class HexController;
class LanguageController;
class LanguageStores;
class QtMemoHost;
class SavingController;
class TFileQue;

class OpeningWindowHost : public WindowBasics {
public:
    virtual LanguageStores& Language() const = 0;
    virtual QMenu* Submenu(const QString& name) const = 0;
    virtual void RestoreFromTray() = 0;
    virtual QTabWidget& Tabs() const = 0;
    // The editor host of a tab's page, and of the active tab (none while the tabs are updated).
    virtual QtMemoHost* HostOfPage(int page) const = 0;
    virtual QtMemoHost* ActiveHost() const = 0;
    // The editor of a new document: a tab made current, the editor's events bound.
    virtual QtMemoHost* CreateDocumentTab(const QString& caption, const QString& hint) = 0;
    virtual void RemoveDocumentTab(QtMemoHost* host) = 0;
    // While a document is made, the window does not follow the tabs' changes.
    virtual void SetCreatingNewDocument(bool creating) = 0;
    virtual void SetActiveMemo(TQXMemo* memo) = 0;
    virtual void SetActiveMemoActive(bool active) = 0;
    // The menus, caption and status follow the document in front.
    virtual void RefreshActiveTab() = 0;
    // A modal dialog runs its own event loop: the tabs are whole while it is shown. Returns
    // the updates pending, which ResumeUpdates gives back.
    virtual int SuspendUpdates() = 0;
    virtual void ResumeUpdates(int updates) = 0;
    virtual bool Closing() const = 0;
    virtual bool MacroRecording() const = 0;
    virtual SavingController& Saving() const = 0;
    virtual LanguageController& Languages() const = 0;
    virtual HexController& Hex() const = 0;
    virtual void SetMemoOptions(TQXMemo* memo) = 0;
    virtual TFileQue* FileMemory() const = 0;
    virtual void RestoreFileState(TQXMemo* memo) = 0;
    virtual void AddRecentFile(const std::u16string& path) = 0;
    // The session is written a while after the last opening of any window.
    virtual void NoteSessionChange() = 0;
    // With the load traced, the next paint of an editor is told.
    virtual void TraceNextTextPaint() = 0;
};

} // namespace zelvo
