#pragma once
// What the saving controller needs of its main window besides the basics (its caption is the
// window's): the settings folder, the documents in their tabs and removing one, the highlighter and editor
// options a renamed document gets again, the recent files and per-file memory, the status
// bar's panels, and what the window does when its last document goes.
#include "platform/qt/WindowBasics.h"

#include <string>

class QString;
class QTabWidget;
class TQXMemo;

namespace zelvo {

class LanguageController;
class QtMemoHost;
class StatusPanel;

class SavingWindowHost : public WindowBasics {
public:
    virtual const std::u16string& SettingsFolder() const = 0;
    // The tabs, the editor of the active one, of a loaded tab, and a tab's editor host.
    virtual QTabWidget& Tabs() const = 0;
    virtual TQXMemo* MemoOfPage(int page) const = 0;
    virtual QtMemoHost* HostOfPage(int page) const = 0;
    virtual void RemoveDocumentTab(QtMemoHost* host) = 0;
    // A document still loading closes by stopping its load.
    virtual void CancelLoad() = 0;
    // Every tab went: no editor is active any more.
    virtual void ForgetActiveMemo() = 0;
    // The window's refresh for the active tab.
    virtual void PageControl1Change() = 0;
    virtual bool ClosingApplication() const = 0;
    virtual void MinimizeMainWindow() = 0;

    // A document under a new name: its highlighter, its editor options.
    virtual LanguageController& Languages() const = 0;
    virtual void SetMemoOptions(TQXMemo* memo) = 0;
    virtual void AddRecentFile(const std::u16string& path) = 0;
    virtual void RememberFileState(TQXMemo* memo) = 0;
    virtual void WriteFileMemory() = 0;

    // The status bar's panel (zelvo::StatusPanelIndex), its layout after a text changed, and
    // the document type it shows.
    virtual StatusPanel& StatusPanelAt(int index) const = 0;
    virtual void StatusBarResize() = 0;
    virtual QString DocumentTypeText() const = 0;
    // The encoding the document's next save writes, for the status bar to show.
    virtual void EncodingChanged(int codePage, bool bom) = 0;
};

} // namespace zelvo
