#pragma once
// The main window's search: the find and replace bars and the results panel at the bottom of
// the window, the search dialogs, quick find, and the hand-over to the search worker and back.
// It owns the window's search state and reaches the window only through its SearchWindowHost.
#include "search/SearchState.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class QDockWidget;
class QModelIndex;

class TQXMemo;

namespace zelvo {

class AdvSearchHost;
class QtMemoHost;
class QtUiQueue;
class ReplaceToolForm;
class SearchBars;
class SearchResultsPanel;
class SearchWindowHost;
class TAdvSearchThread;
struct MacroReplaceAll;
struct TAdvSearchResult;

class SearchController final : public QObject {
    Q_OBJECT
public:
    // The search state and the bars; the panel waits for CreateResultsPanel, once the window
    // has its menus.
    explicit SearchController(SearchWindowHost& host);
    // The worker goes first, while the documents it reads are still there.
    ~SearchController() override;

    SearchWindowHost& Host() const { return FHost; }
    WindowSearch& Search() const { return *FSearch; }
    void CreateResultsPanel();
    // The search commands of the window's table, and the bars' buttons.
    void ConnectSearchHandlers();
    // A new editor: the search's answers to its expression events and its quick find bar.
    void ConnectMemo(QtMemoHost* host);

    // The find bar's box and its toggles; a change of either makes the next search a new one.
    QString FindComboText() const;
    void SetFindComboText(const QString& text);
    void SetFindToggles(const FindPanelToggles& toggles);
    // Search > Find (Ctrl+F) and Replace (Ctrl+R): the find bar, with the replace bar under it
    // for Replace, at the bottom of the window; with [FindReplace] ModalSearch the modal
    // dialog instead.
    void FindActionExecute();
    void ReplaceActionExecute();
    void ShowSearchPanel(bool bReplace);
    void ShowSearchDialog();
    zelvo::SearchBars* SearchBars() const { return FSearchBars; }
    // The replace bar's All: every hit of the current document replaced on the worker.
    void ReplaceAllActionExecute();
    // The bars' histories and toggles into the settings store (once the bars were opened).
    void StoreSearchOptions();
    // The replace window after the search dialog found a hit: made once, shown at its stored
    // place; it forgets itself when it closes.
    void ShowReplaceToolWindow();
    void CloseReplaceToolWindow();
    ReplaceToolForm* ReplaceToolWindow() const;
    // F3 and Shift+F3: find next and previous with the find box's text.
    void FindNextActionExecute();
    void FindPreviousActionExecute();
    // The window's replace-all step of a replayed macro.
    void MacroReplaceAll(const zelvo::MacroReplaceAll& request);

    // Starts the one worker of the window, cancelling a running one.
    void StartAdvSearchThread(const TAdvSearchOptions& Options);
    // Find all (or count) in the current document, and find in all open documents, with the
    // find box's text and toggles.
    void FindAllActionExecute(bool bCount);
    void FindInOpenDocumentsActionExecute();
    void ShowResultsPanel(bool bShow);
    void emsShowSearchResultClick();
    // Opens the hit's file (again, when it was closed) and selects the hit.
    void GotoSearchResult(const QModelIndex& index);
    SearchResultsPanel* ResultsPanel() const { return FResultsPanel; }
    bool SearchRunning() const { return FAdvSearchThread != nullptr; }
    // A document going away: a search reading it ends first.
    void CancelSearchUsing(QtMemoHost* host);
    // The document id of a tab's editor host, given on first request; the host of an id, null
    // once its tab is gone.
    int DocumentId(QtMemoHost* host) const;
    QtMemoHost* DocumentHost(int id) const;
    // The worker's end: totals into the header, or the count, and a kept error.
    void AdvSearchThreadsDone(const TAdvSearchOptions& Options, const TAdvSearchResult& Result);

    // Search > Find in files: the modal dialog, which starts the search on OK.
    void ShowFindInFilesDialog();
    // The listing of the find-in-files dialog over the open documents or the folders and
    // masks it put into the search options; a running search ends first.
    void FindInFiles(bool bOpenFiles, bool bSubFolders);
    // Lets the user pick a folder starting at the given one; False when none was chosen.
    bool SelectFolder(QString& folder);
    // A count's total, its explanation and its distinct matched texts, in a modal window.
    void ShowSearchCount(const QString& total, const QString& caption, const QStringList& matches);
    // Search > Quick find: the editor's quick find bar.
    void QuickFindActionExecute();

private:
    void CreateSearch();
    void ConnectSearchDialogHandlers();
    // Find is there while a document is; find next and previous once there is a text to find.
    void UpdateFindActions();
    void ReadSearchOptions();
    QtMemoHost* MemoHost() const;

    SearchWindowHost& FHost;
    std::unique_ptr<WindowSearch> FSearch;
    zelvo::SearchBars* FSearchBars = nullptr;
    QPointer<ReplaceToolForm> FReplaceToolWindow;
    // The bars' histories and toggles were read from the settings (at their first opening).
    bool FHasReadSearchOptions = false;
    SearchResultsPanel* FResultsPanel = nullptr;
    QDockWidget* FResultsDock = nullptr;
    bool FShowingResults = false;
    mutable int FLastDocumentId = 0;
    std::unique_ptr<QtUiQueue> FSearchQueue;
    std::unique_ptr<AdvSearchHost> FAdvSearchHost;
    std::unique_ptr<TAdvSearchThread> FAdvSearchThread;
};

} // namespace zelvo
