#pragma once
// What the tab bar's controller needs of its main window besides the basics: its tabs, the
// documents, the window's tab change, closing a document, opening dropped files, cloning, and
// the secondary windows that tabs move into and out of.
#include "app/WindowCustomize.h"
#include "platform/qt/WindowBasics.h"

#include <QStringList>
#include <QtGlobal>

class QString;
class TQXMemo;

namespace zelvo {

class DocumentTabBar;
class DocumentTabs;
class QtMemoHost;

class TabBarWindowHost : public WindowBasics {
public:
    virtual DocumentTabs& Tabs() const = 0;
    virtual DocumentTabBar& Bar() const = 0;
    // The editor host of the active tab, the editor of a loaded tab, a host's tab.
    virtual QtMemoHost* ActiveHost() const = 0;
    virtual TQXMemo* MemoOfPage(int page) const = 0;
    virtual int PageIndexOf(const QtMemoHost* host) const = 0;
    // The window's tab change: False, and no change, when it is refused; the refresh after it.
    virtual bool PageControl1Changing() = 0;
    virtual void PageControl1Change() = 0;
    virtual void FocusActiveMemo() = 0;
    virtual bool CloseDocument(TQXMemo* memo) = 0;
    // A document still loading closes by stopping its load.
    virtual void CancelLoad() = 0;
    virtual void DropFiles(const QStringList& files) = 0;
    // No tab paints while a new document is made; no hint shows while the program ends.
    virtual bool IsCreatingNewDocument() const = 0;
    virtual bool ClosingApplication() const = 0;
    virtual bool TabColorsEnabled() const = 0;
    virtual zelvo::TabCloseButtons TabCloseButtons() const = 0;
    // A clone: a new document of the name, given its source's text and state, then marked as
    // derived from its source.
    virtual TQXMemo* NewDocument(const QString& name, bool useBOM) = 0;
    virtual void CloneFrom(TQXMemo& clone, TQXMemo& source) = 0;
    virtual void MarkDerivedClone(TQXMemo* clone) = 0;
    // A document of some window of the process has the path.
    virtual bool IsOpenInAnyWindow(const QString& path) const = 0;
    // The document moves into a new secondary window.
    virtual void MoveToNewWindow(QtMemoHost* host) = 0;
    // What a dragged tab names: this window, and the document of a window of the process
    // (null when none has it); a document of another window moves here.
    virtual quintptr WindowId() const = 0;
    virtual QtMemoHost* FindDraggedDocument(quintptr window, quintptr document, bool& ownWindow) const = 0;
    virtual void MoveHere(QtMemoHost* host) = 0;
    // The last tab went into another window: this one closes.
    virtual void CloseEmptyWindow() = 0;
};

} // namespace zelvo
