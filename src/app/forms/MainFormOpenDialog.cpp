/*
 * Runs the File Open command: builds a request from the settings and the active document, shows
 * the dialog, and opens the chosen files with one shared set of options. The dialog object is kept
 * between uses. Painting of the tabs is held back during the batch, and the page change is handled
 * once at the end.
 */
#include "app/EncodingChoice.h"
#include "app/forms/FileDialogs.h"
#include "app/forms/MainForm.h"
#include "app/forms/MacroController.h"
#include "editor/QXMemo.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/MemIni.h"

#include <QFileInfo>
#include <QTabWidget>

#include <algorithm>

// A dialog set here is used in place of the default one; after a null pointer the next
// emfOpenClick makes the default again.
void TMainForm::SetOpenDialog(std::unique_ptr<zelvo::OpenDialog> dialog)
{
    FOpenDialog = std::move(dialog);
}

void TMainForm::emfOpenClick()
{
    if (FMacros->MacroRecording())
        return;
    if (!FOpenDialog)
        FOpenDialog = zelvo::MakeFileOpenDialog();
    zelvo::OpenDialogRequest request;
    if (FSettings->ReadBool(u"Customize", u"FollowActive", true))
        if (const zelvo::QtMemoHost* host = GetMemoControl(-1); host && !host->Memo()->FilePath().empty())
            request.folder = QFileInfo(QString::fromStdU16String(host->Memo()->FilePath())).absolutePath();
    const std::vector<std::u16string> encodings = zelvo::OpenEncodingList();
    request.encodings = encodings;
    // Only the displayed list gets the translated first caption; encodings keeps the original
    // name, which the lookup by index below needs.
    request.encodings.front() = LanguageText(u"Misc", u"120", u"Auto Detect").toStdU16String();
    request.readOnlyText = LanguageText(u"FTP", u"102", u"Open as read-only");
    request.binaryText = LanguageText(u"FTP", u"486", u"Open as binary");
    request.addToRecentText = LanguageText(u"Misc", u"475", u"Add to recent files");
    request.encodingText = LanguageText(u"Templates", u"013", u"Encoding");
    zelvo::OpenDialogAnswer answer;
    if (!FOpenDialog->Execute(this, request, answer) || answer.files.isEmpty())
        return;
    // An index outside the list is pulled to its nearest end, so -1 becomes 0, the auto-detect
    // entry.
    const int entry = std::clamp(answer.encodingIndex, 0, static_cast<int>(encodings.size()) - 1);
    const int codePage = zelvo::ChooseEncodingName(encodings[static_cast<std::size_t>(entry)]).codePage;
    OpenOptions options;
    options.bReadOnly = answer.readOnly;
    options.bNoRecent = !answer.addToRecent;
    SetActiveMemoActive(false);
    PageControl1->setUpdatesEnabled(false);
    for (const QString& file : zelvo::InOpeningOrder(answer.files)) {
        // Each opening takes the forced mode and clears it.
        FOpenAs = zelvo::OpenModeFor(answer.binary, entry);
        OpenFile(file, codePage, options);
    }
    PageControl1->setUpdatesEnabled(true);
    PageControl1Change();
    FOpenAs = zelvo::oaNone;
}
