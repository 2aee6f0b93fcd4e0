// The main window's search dialogs: the modal search dialog the settings may ask for in place
// of the bars, the find-in-files dialog and the search it starts, the window a count ends in,
// and the quick find bar each editor shows in its corner.
#include "search/forms/SearchController.h"

#include "search/forms/SearchWindowHost.h"

#include "editor/MemoSearchRole.h"
#include "platform/qt/QtMemoHost.h"
#include "search/SearchDocument.h"
#include "search/SearchText.h"
#include "search/forms/FindInFilesDialog.h"
#include "search/forms/QuickFindBar.h"
#include "search/forms/SearchCountForm.h"
#include "search/forms/SearchDialog.h"
#include "search/forms/SearchDialogParts.h"

#include <QMainWindow>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>

namespace zelvo {

void SearchController::ConnectSearchDialogHandlers()
{
    FHost.OnCommand("FindInFilesAction", [this] { ShowFindInFilesDialog(); });
    FHost.OnCommand("QuickFindAction", [this] { QuickFindActionExecute(); });
}

void SearchController::ShowSearchDialog()
{
    if (!MemoHost())
        return;
    FHost.LoadLanguage();
    zelvo::SearchDialog dialog(*this);
    dialog.exec();
}

void SearchController::ShowFindInFilesDialog()
{
    FHost.LoadLanguage();
    zelvo::FindInFilesDialog dialog(*this);
    dialog.exec();
}

bool SearchController::SelectFolder(QString& folder)
{
    // Our own dialog: the platform's may not take the OK button's text.
    QFileDialog dialog(&FHost.Window(), zelvo::LanguageText(FHost, u"Misc", u"411", u"Select Folder"),
                       folder);
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setLabelText(QFileDialog::Accept, zelvo::LanguageText(FHost, u"FTP", u"251", u"Select"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    folder = dialog.selectedFiles().constFirst();
    return true;
}

void SearchController::FindInFiles(bool bOpenFiles, bool bSubFolders)
{
    TAdvSearchOptions o = FSearch->FAdvSearchOpt;
    // The dialog's box shows a tab and a line break by their marks, as the bars do.
    o.sFind = zelvo::ConvertFindMarks(FSearch->FFindText);
    if (o.sFind.empty())
        return;
    o.bAllOpen = bOpenFiles;
    o.bFolder = !bOpenFiles;
    o.bSubFolders = bSubFolders;
    o.sReplace.clear();
    o.bListItemsFound = true;
    o.bReplace = o.bFromCursor = o.bFromSelection = o.bCurrent = o.bCount = false;
    o.bBackup = o.bBackToFile = o.bBackToFolder = o.bProject = o.bSilent = o.bExtendedSearch = false;
    ShowResultsPanel(true);
    StartAdvSearchThread(o);
}

void SearchController::ShowSearchCount(const QString& total, const QString& caption,
                                       const QStringList& matches)
{
    zelvo::SearchCountForm window(FHost, &FHost.Window());
    window.lblInfo1()->setText(total);
    window.lblInfo2()->setText(caption);
    window.memo()->setPlainText(matches.join(QLatin1Char('\n')));
    window.exec();
}

void SearchController::QuickFindActionExecute()
{
    if (zelvo::QtMemoHost* host = MemoHost())
        if (const std::unique_ptr<SearchDocument> document = SearchDocumentOf(host->Memo()))
            document->StartQuickFind();
}

void SearchController::ConnectMemo(zelvo::QtMemoHost* host)
{
    FSearch->ConnectMemoRegExEvents(SearchRoleOf(*host->Memo()));
    SearchDocumentOf(host->Memo())->SetQuickFindBarFactory([host] {
        return std::make_unique<zelvo::QuickFindBar>(host);
    });
}

} // namespace zelvo
