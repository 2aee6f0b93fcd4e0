// The window's side of saving, closing and reloading documents: which path a document is
// written to and with which backup, the questions before documents go, reading a document
// again, the encoding and line breaks its next save writes, and log monitoring.
#include "app/forms/SavingController.h"
#include "app/forms/SavingWindowHost.h"
#include "ui/forms/LanguageController.h"

#include "app/DocumentOpening.h"
#include "app/FileChanges.h"
#include "app/forms/SaveDialog.h"
#include "app/forms/StatusPanels.h"
#include "editor/MemoDocumentState.h"
#include "editor/MemoFileRole.h"
#include "editor/MemoTextRole.h"
#include "editor/MemoViewRole.h"
#include "platform/CodePages.h"
#include "platform/FileIO.h"
#include "platform/qt/QtMemoHost.h"
#include "settings/EditCfg.h"
#include "textbuf/CharsetMap.h"
#include "textbuf/MemIni.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"
#include "textbuf/QXMemoUndoLineCommands.h"
#include "settings/QuestionText.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QSignalBlocker>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

#include <exception>
#include <sstream>

namespace {

// The folder stays empty unless backups to a folder are switched on, even if a path is stored in
// the settings.
struct SaveSettings {
    bool backup, backupExt, overwriteReadOnly;
    std::u16string folder;
};

SaveSettings ReadSaveSettings(TMemIniFileW& ini)
{
    SaveSettings s{ini.ReadBool(u"Save", u"Backup", false),
                   ini.ReadBool(u"Save", u"BackupExtension", false),
                   ini.ReadBool(u"EditorMisc", u"OverwriteReadOnly", false),
                   {}};
    if (ini.ReadBool(u"Save", u"BackupToFolder", false))
        s.folder = ini.ReadString(u"Save", u"BackupFolderPath", u"");
    return s;
}

// A document with a file of its own: a full path, not a clone ("*" in front of its name),
// and the file still there.
bool HasOwnFile(const QString& path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && !path.startsWith(QLatin1Char('*')) &&
           !info.fileName().startsWith(QLatin1Char('*')) && info.isAbsolute() &&
           zelvo::FileExists(path.toStdU16String());
}

QString Native(const std::u16string& path)
{
    return QDir::toNativeSeparators(QString::fromStdU16String(path));
}

// The entry of the encoding menu a code page and mark stand for.
QString EncodingItem(int codePage, bool bom)
{
    // A code page outside the three Unicode ones gives emfAnsi, and the mark is ignored for it.
    // Code pages 1250 and 1252 therefore share one entry, which emfEncodingClick relies on when it
    // compares entries.
    switch (codePage) {
    case zelvo::kCodePageUtf16LE:
        return bom ? QStringLiteral("emfUTF16") : QStringLiteral("emfUTF16wo");
    case zelvo::kCodePageUtf16BE:
        return bom ? QStringLiteral("emfUTF16BE") : QStringLiteral("emfUTF16BEwo");
    case zelvo::kCodePageUtf8:
        return bom ? QStringLiteral("emfUTF8") : QStringLiteral("emfUTF8wo");
    default:
        return QStringLiteral("emfAnsi");
    }
}

// The document's logical lines, rows of a wrapped line counted once.
int LogicalLines(TQXMemoStrings& lines)
{
    // The count stops at 2, because the callers only ask whether there is more than one line. One
    // line wrapped over three rows gives 1; a document of a thousand lines gives 2 without being
    // walked to its end.
    int count = 0;
    for (int i = 0; i < lines.Count() && count < 2; ++i)
        count += !lines.GetWrapped(i);
    return count;
}

} // namespace

namespace zelvo {

SavingController::SavingController(SavingWindowHost& host) : FHost(host) {}

SavingController::~SavingController() = default;

void SavingController::SetSaveDialog(std::unique_ptr<SaveDialog> dialog)
{
    // The dialog set here is used from the next question on. Setting a null one makes AskFileName
    // build the file dialog again.
    FSaveDialog = std::move(dialog);
}

int SavingController::PageOf(const TQXMemo* memo) const
{
    // A null memo skips the loop and gives -1, the same as a memo without a page, so callers need
    // a single test.
    for (int i = 0; memo && i < FHost.Tabs().count(); ++i)
        if (FHost.MemoOfPage(i) == memo)
            return i;
    return -1;
}

void SavingController::ConnectSaveHandlers()
{
    auto on = [this](const char* item, auto handler) {
        connect(FHost.MenuItem(QString::fromLatin1(item)), &QAction::triggered, this, handler);
    };
    // The test for changes belongs to the command alone: SaveMemo, called from elsewhere, writes
    // an unmodified document too.
    FHost.OnCommand("SaveAction", [this] {
        if (FHost.ActiveMemo() && zelvo::FileRoleOf(*FHost.ActiveMemo()).Modified())
            SaveMemo();
    });
    FHost.OnCommand("SaveAsAction", [this] { SaveDocumentAs(); });
    FHost.OnCommand("SaveAllAction", [this] { SaveAllDocuments(); });
    FHost.OnCommand("CloseAction", [this] { CloseDocument(); });
    FHost.OnCommand("CloseAllAction", [this] { CloseAllDocuments(); });
    FHost.OnCommand("ReadOnlyAction", [this](bool checked) { ReadOnlyActionExecute(checked); });
    FHost.OnCommand("ExportHTMLAction", [this] { ExportDocument(ExportKind::Html); });
    FHost.OnCommand("ExportXHTMLAction", [this] { ExportDocument(ExportKind::Xhtml); });
    FHost.OnCommand("ExportRTFAction", [this] { ExportDocument(ExportKind::Rtf); });
    struct Encoding {
        const char* item;
        int codePage; // 0: the system ANSI code page
        bool bom;
    };
    // The item names must match those EncodingItem returns, since that method picks the entry to
    // check again after a choice.
    static constexpr Encoding encodings[] = {
        {"emfAnsi", 0, false},
        {"emfUTF8", zelvo::kCodePageUtf8, true},
        {"emfUTF8wo", zelvo::kCodePageUtf8, false},
        {"emfUTF16", zelvo::kCodePageUtf16LE, true},
        {"emfUTF16wo", zelvo::kCodePageUtf16LE, false},
        {"emfUTF16BE", zelvo::kCodePageUtf16BE, true},
        {"emfUTF16BEwo", zelvo::kCodePageUtf16BE, false},
    };
    // The entry is captured by value, because the handler runs long after the loop. Code page 0 is
    // turned into the system's ANSI code page at the click.
    for (const Encoding& e : encodings)
        on(e.item,
           [this, e] { emfEncodingClick(e.codePage ? e.codePage : zelvo::SystemAnsiCodePage(), e.bom); });
    // Checked at start is this platform's kind, LF; a document checks its own.
    FHost.MenuItem(QStringLiteral("emfLF"))->setChecked(true);
    on("emfCRLF", [this] { emfLineBreakClick(sttWindows); });
    on("emfLF", [this] { emfLineBreakClick(sttUnix); });
    on("emfCR", [this] { emfLineBreakClick(sttMac); });
    // The mixed entry is a mark, not a command: choosing it puts the document's mark back.
    on("emfMixed", [this] { UpdateLineBreakStatus(); });
}

bool SavingController::SaveMemo(TQXMemo* memo)
{
    if (!memo)
        memo = FHost.ActiveMemo();
    if (!memo)
        return true;
    // The message is shown here, so callers such as QuerySaveDocument and SetMonitorMode need only
    // look at the result. No document at all counts as success, since nothing is left unsaved.
    try {
        return SaveDocument(memo);
    } catch (const std::exception& e) {
        ShowSaveFailure(QString::fromStdU16String(zelvo::FileRoleOf(*memo).FilePath()),
                        QString::fromUtf8(e.what()));
        return false;
    }
}

bool SavingController::SaveDocument(TQXMemo* memo)
{
    if (!memo)
        memo = FHost.ActiveMemo();
    if (!memo)
        return true;
    const SaveSettings settings = ReadSaveSettings(FHost.SettingsStore());
    // Asked before the path is looked at, so that a document which goes on to the name dialog has
    // had its zero-width characters dealt with as well.
    CheckZeroWidthBeforeSave(memo);
    const QString path = QString::fromStdU16String(zelvo::FileRoleOf(*memo).FilePath());
    // A new document, a clone or one whose file is gone has nowhere to be written to, so the user
    // names a path. A read-only file ends in the same dialog, with its own path proposed, unless
    // the settings allow overwriting it.
    if (!HasOwnFile(path))
        return SaveDocumentAs(QString(), memo);
    // The file's own read-only mark (its owner may not write it), whoever saves it.
    if (!settings.overwriteReadOnly && !(QFileInfo(path).permissions() & QFileDevice::WriteOwner))
        return SaveDocumentAs(path, memo);
    return WriteDocument(memo);
}

bool SavingController::WriteDocument(TQXMemo* memo)
{
    zelvo::MemoFileRole& file = zelvo::FileRoleOf(*memo);
    const QString path = QString::fromStdU16String(file.FilePath());
    // Tested here as well, so that WriteDocument does not depend on its caller having gone through
    // SaveDocument.
    if (!HasOwnFile(path))
        return SaveDocumentAs(QString(), memo);
    const SaveSettings settings = ReadSaveSettings(FHost.SettingsStore());
    if (!WriteMemo(memo, path, true, settings.backup, settings.backupExt, settings.folder))
        return false;
    // Taken after the write, so that the stamp describes the file just written and not the one it
    // replaced. When the write fails, neither the stamp nor the modified mark is touched.
    zelvo::TakeFileStamp(*memo, file.FilePath());
    file.SetModified(false);
    FHost.RequestActionUpdate(); // what can be saved has changed
    return true;
}

void SavingController::CheckZeroWidthBeforeSave(TQXMemo* memo)
{
    zelvo::MemoFileRole& file = zelvo::FileRoleOf(*memo);
    std::u16string list;
    // The setting is tested first, so the text is not searched when the check is off. The search
    // also fills the list shown in the question.
    if (!FHost.SettingsStore().ReadBool(u"Save", u"CheckForZWSP", false) ||
        !file.CheckForZeroWidthSpaces(list))
        return;
    const QString text =
        FHost.LanguageText(u"Messages", u"130", u"The document contains zero-width characters:") +
        QStringLiteral("\n\n") +
        QString::fromStdU16String(list).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // This question does not hold up the save: with No the characters stay and are written as they
    // are.
    if (FHost.Prompt(QString(), text.trimmed(), mbYes | mbNo, mtConfirmation) == mrYes)
        file.acnRemoveZeroWidthSpaces();
}

bool SavingController::WriteMemo(TQXMemo* memo, const QString& path, bool ownPath, bool bBackup,
                                 bool bBackupExt, const std::u16string& backupFolder)
{
    TQXMemoStrings& lines = *zelvo::TextRoleOf(*memo).Lines();
    zelvo::MemoFileRole& file = zelvo::FileRoleOf(*memo);
    // The first attempt runs without leave to lose characters. If that is what stopped it, the
    // user is asked, and a Yes sends the loop round once more with leave given. Another kind of
    // failure is reported and ends the loop at once.
    for (;;) {
        std::string error;
        // With ownPath the document writes to the path it holds itself, and the path argument
        // serves only the messages. Otherwise the text goes to the given path, and AfterSaveAs
        // makes that path the document's own.
        const bool written =
            ownPath ? file.SaveDocument(bBackup, bBackupExt, false, false, backupFolder, false, false, &error)
                    : file.SaveToFile(path.toStdU16String(), bBackup, bBackupExt, false, false, backupFolder,
                                      false, false, &error);
        // Cleared after each attempt, whatever came of it: leave that stayed on would let a later
        // save replace characters without asking.
        lines.SetAllowCharLoss(false);
        if (written)
            return true;
        // This tells the two failures apart. Lost characters can be settled by asking; a full disk
        // or a missing folder cannot.
        if (!lines.CharsLost()) {
            ShowSaveFailure(path, QString::fromStdString(error));
            return false;
        }
        // Characters the encoding cannot hold are the user's to give up, or not.
        const QString encoding =
            QString::fromStdU16String(CodePageToDisplayName(static_cast<int>(lines.SaveFormat().FCodePage)));
        const int answer = FHost.Prompt(
            QString(),
            QStringLiteral("%1\n\nThe text holds characters that %2 cannot hold. Save it with those "
                           "characters replaced?")
                .arg(QDir::toNativeSeparators(path), encoding),
            mbYes | mbNo, mtWarning);
        if (answer != mrYes)
            return false;
        lines.SetAllowCharLoss(true);
    }
}

void SavingController::ShowSaveFailure(const QString& path, const QString& why)
{
    FHost.Prompt(QString(),
                 FHost.LanguageText(u"Messages", u"012", u"Could not save the file!") +
                     QStringLiteral("\n\n") + QDir::toNativeSeparators(path) +
                     (why.isEmpty() ? QString() : QStringLiteral("\n") + why),
                 mbOK, mtError);
}

// An export is a copy in another form: the document keeps its path, its modified mark and its file
// stamp.
bool SavingController::ExportDocument(ExportKind kind, TQXMemo* memo)
{
    if (!memo)
        memo = FHost.ActiveMemo();
    if (!memo)
        return false;
    zelvo::MemoFileRole& file = zelvo::FileRoleOf(*memo);
    // The kind's number is the index, so the order must stay that of ExportKind's values.
    static constexpr const char* kExtensions[] = {"html", "xhtml", "rtf"};
    // The document's name with the export's extension, beside the document.
    const SaveDialogRequest request = zelvo::ConvertedFileRequest(
        QString::fromStdU16String(file.FilePath()), QString::fromLatin1(kExtensions[static_cast<int>(kind)]));
    SaveDialogAnswer answer;
    if (!AskFileName(request, answer))
        return false;
    const std::u16string target = answer.path.toStdU16String();
    // Set after the dialog has closed, so that the user does not choose a name under a wait
    // cursor. Qt stacks these cursors, so this call is paired with one restore below.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool written = false;
    switch (kind) {
    case ExportKind::Html:
        written = file.SaveToHTML(target);
        break;
    case ExportKind::Xhtml:
        written = file.SaveToHtmlBW(target);
        break;
    case ExportKind::Rtf:
        written = file.SaveToRTF(target);
        break;
    }
    QApplication::restoreOverrideCursor();
    if (!written)
        ShowSaveFailure(answer.path, QString::fromStdString(file.ExportError()));
    return written;
}

SaveDialogRequest SavingController::SaveRequestFor(const TQXMemo& memo, const QString& path) const
{
    SaveDialogRequest request;
    // The star goes first, so that the extension is taken from the name as proposed: "*x.cpp"
    // proposes "x.cpp" with the extension "cpp".
    request.proposed = WithoutCloneMark(path);
    request.defaultExtension = QFileInfo(request.proposed).suffix();
    // The document's present encoding goes along even when the dialog offers no choice, so that
    // SaveAllDocuments can tell from the answer whether the user changed it.
    request.codePage = static_cast<int>(zelvo::TextRoleOf(memo).Lines()->SaveFormat().FCodePage);
    request.useBOM = zelvo::FileRoleOf(memo).UseBOM();
    return request;
}

bool SavingController::AskFileName(const SaveDialogRequest& request, SaveDialogAnswer& answer)
{
    // Made at the first question, unless SetSaveDialog has put another one in place, and then kept
    // for later ones.
    if (!FSaveDialog)
        FSaveDialog = zelvo::MakeFileSaveDialog();
    return FSaveDialog->Execute(&FHost.Window(), request, answer);
}

bool SavingController::SaveDocumentAs(const QString& name, TQXMemo* memo)
{
    if (!memo)
        memo = FHost.ActiveMemo();
    if (!memo)
        return false;
    zelvo::MemoFileRole& file = zelvo::FileRoleOf(*memo);
    // Read now, because AfterSaveAs gives the document its new path and still has to compare the
    // two extensions.
    const std::u16string oldExtension =
        QFileInfo(QString::fromStdU16String(file.FilePath())).suffix().toStdU16String();
    const SaveDialogRequest request =
        SaveRequestFor(*memo, name.isEmpty() ? QString::fromStdU16String(file.FilePath()) : name);
    SaveDialogAnswer answer;
    if (!AskFileName(request, answer))
        return false;
    // Saved without a backup, whatever the settings say. The request offers no encodings, so the
    // path is the one part of the answer that is used.
    if (!WriteMemo(memo, answer.path, false, false, false, u""))
        return false;
    AfterSaveAs(memo, answer.path, oldExtension);
    return true;
}

void SavingController::AfterSaveAs(TQXMemo* memo, const QString& path, const std::u16string& oldExtension)
{
    // Made absolute because HasOwnFile accepts full paths only: with a relative one the next plain
    // save would ask for a name again.
    const std::u16string path16 = QFileInfo(path).absoluteFilePath().toStdU16String();
    zelvo::TakeFileStamp(*memo, path16);
    zelvo::FileRoleOf(*memo).SetFilePath(path16);
    // The mark is cleared before the .editorconfig values are applied further down, because a
    // change of line breaks there may set it again.
    zelvo::FileRoleOf(*memo).SetModified(false);
    FHost.RequestActionUpdate(); // what can be saved has changed
    const QString extension = QFileInfo(path).suffix();
    // The language is chosen anew only when the extension changed. Saving "a.txt" as "b.txt" keeps
    // a language picked by hand, while "a.cpp" gets the one for its extension.
    if (extension.toStdU16String() != oldExtension)
        FHost.Languages().SetSyntaxForExt(memo, zelvo::LowerExtension(path16), memo == FHost.ActiveMemo());
    FHost.SetMemoOptions(memo);
    // Read after SetFilePath, since .editorconfig rules go by a file's folder and name, and both
    // may be new.
    if (ReadEditorConfigFor(memo)) {
        ApplyEditorConfigCharset(memo);
        // The file just written has the document's breaks: a change leaves it modified.
        ApplyEditorConfigEndOfLine(memo);
    }
    // The document keeps its own line breaks otherwise.
    const int page = PageOf(memo);
    if (page >= 0) {
        QString caption = QFileInfo(path).fileName();
        // A tab's text takes a single & as the mark of a shortcut key, so "R&D.txt" is set as
        // "R&&D.txt" to show as it is. The tooltip has no such rule and gets the plain path.
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        FHost.Tabs().setTabText(page, caption);
        FHost.Tabs().setTabToolTip(page, Native(path16));
    }
    // The title and the status bar belong to the document in front. SaveAllDocuments also gets
    // here with others, which must not show up there.
    if (memo == FHost.ActiveMemo()) {
        FHost.Window().setWindowTitle(QStringLiteral("Zelvo - ") + Native(path16));
        UpdateStatusEncoding(0);
        UpdateLineBreakStatus();
    }
}

bool SavingController::ReadEditorConfigFor(TQXMemo* memo)
{
    if (!FHost.SettingsStore().ReadBool(u"EditorMisc", u"CheckForEditorConfig", true))
        return false;
    if (!FEditorConfig)
        FEditorConfig = std::make_unique<TEditorConfig>();
    // The result says that the setting is on, not that a property was found: the two Apply methods
    // cope with values that call for no change.
    FEditorConfig->ReadPropertiesFor(zelvo::FileRoleOf(*memo).EditorConfigTarget().get());
    return true;
}

void SavingController::ApplyEditorConfigEndOfLine(TQXMemo* memo)
{
    zelvo::MemoTextRole& textRole = zelvo::TextRoleOf(*memo);
    zelvo::MemoFileRole& fileRole = zelvo::FileRoleOf(*memo);
    // The file's end_of_line decides the breaks of the next save. A value we do not know
    // leaves the document's breaks alone rather than guessing at them.
    TSysTextType kind = textRole.Lines()->SaveFormat().FSysTextType;
    switch (zelvo::LineBreakForEndOfLine(fileRole.EdCfg_EndOfLine())) {
    case zelvo::EditorConfigLineBreak::CrLf:
        kind = sttWindows;
        break;
    case zelvo::EditorConfigLineBreak::Lf:
        kind = sttUnix;
        break;
    case zelvo::EditorConfigLineBreak::Cr:
        kind = sttMac;
        break;
    case zelvo::EditorConfigLineBreak::Unchanged:
        break;
    }
    // Nothing is marked when the breaks are already of the wanted kind, so saving under a matching
    // .editorconfig leaves the document unmodified.
    if (kind == textRole.Lines()->SaveFormat().FSysTextType)
        return;
    // A document with LF breaks under "end_of_line = crlf" gets CRLF here. With two lines or more
    // it is then marked as modified; with a single line it has no break to differ in.
    textRole.Lines()->SetNewlineType(kind);
    // The text now differs from the file on disk wherever a break does.
    if (LogicalLines(*textRole.Lines()) > 1)
        fileRole.MarkDocumentModified();
}

void SavingController::ApplyEditorConfigCharset(TQXMemo* memo)
{
    zelvo::MemoFileRole& file = zelvo::FileRoleOf(*memo);
    // When no encoding comes back for the charset, the code page and the mark both stay as they
    // are.
    if (const auto charset = zelvo::EditorConfigCharsetEncoding(file.EdCfg_Charset())) {
        zelvo::TextRoleOf(*memo).Lines()->SetCodePage(static_cast<std::uint32_t>(charset->codePage));
        file.SetUseBOM(charset->bom);
    }
}

bool SavingController::SaveAllDocuments()
{
    const SaveSettings settings = ReadSaveSettings(FHost.SettingsStore());
    // Turns false when a write fails. A name dialog the user cancels does not count as a failure,
    // and neither kind ends the pass, so the later documents still get their turn.
    bool result = true;
    for (int i = 0; i < FHost.Tabs().count(); ++i) {
        TQXMemo* memo = FHost.MemoOfPage(i);
        if (!memo || !zelvo::FileRoleOf(*memo).Modified())
            continue;
        const QString path = QString::fromStdU16String(zelvo::FileRoleOf(*memo).FilePath());
        if (HasOwnFile(path)) {
            CheckZeroWidthBeforeSave(memo);
            if (WriteMemo(memo, path, true, settings.backup, settings.backupExt, settings.folder))
                zelvo::TakeFileStamp(*memo, zelvo::FileRoleOf(*memo).FilePath());
            else
                result = false;
            continue;
        }
        // From here on the document is new, a clone or without its file, so the user names one,
        // and may pick its encoding in the same dialog.
        SaveDialogRequest request = SaveRequestFor(*memo, path);
        // The setting holds the extension with its dot and the request wants it without: ".txt"
        // becomes "txt".
        if (request.defaultExtension.isEmpty())
            request.defaultExtension = QString::fromStdU16String(FHost.SettingsStore().ReadString(
                                                                     u"EditorMisc", u"DefaultExt", u".txt"))
                                           .remove(0, 1);
        request.withEncoding = true;
        SaveDialogAnswer answer;
        if (!AskFileName(request, answer))
            continue; // skipped; the pass goes on
        // Converted before the write, because WriteMemo writes in the encoding the document has at
        // that moment. With an unchanged choice the step is left out.
        if (answer.codePage != request.codePage || answer.useBOM != request.useBOM)
            zelvo::FileRoleOf(*memo).ConvertEncoding(answer.codePage, answer.useBOM);
        CheckZeroWidthBeforeSave(memo);
        if (!WriteMemo(memo, answer.path, false, settings.backup, settings.backupExt, settings.folder)) {
            result = false; // the document keeps its path and stays modified
            continue;
        }
        // The variable still holds the path from before the dialog, so its suffix is the old
        // extension that AfterSaveAs compares with.
        AfterSaveAs(memo, answer.path, QFileInfo(path).suffix().toStdU16String());
        // Comes after AfterSaveAs, so that the list gets the new full path and not the old name.
        FHost.AddRecentFile(zelvo::FileRoleOf(*memo).FilePath());
    }
    FHost.Tabs().update();
    return result;
}

QString SavingController::SaveChangesQuestion(TQXMemo& memo) const
{
    // The name goes without its folder, which keeps the question short.
    const QString name = QFileInfo(QString::fromStdU16String(zelvo::FileRoleOf(memo).FilePath())).fileName();
    return QString::fromStdU16String(zelvo::QuestionNaming(
        FHost.LanguageText(u"Messages", u"014", u"Save changes made to file ?").toStdU16String(),
        name.toStdU16String()));
}

bool SavingController::QuerySaveDocument(TQXMemo* memo)
{
    if (FHost.Tabs().count() == 0)
        return true;
    if (!memo)
        memo = FHost.ActiveMemo();
    if (!memo)
        return true;
    // True means the caller may let the text go: it was unmodified, it was saved, or the user
    // chose No. Cancel and a save that failed or was broken off in the name dialog give false, so
    // the document stays open.
    bool agreed = true;
    if (zelvo::FileRoleOf(*memo).Modified()) {
        // The tab closed need not be the one in front: the question names its document.
        switch (FHost.Prompt(FHost.LanguageText(u"Messages", u"021", u"Zelvo"), SaveChangesQuestion(*memo),
                             mbYes | mbNo | mbCancel, mtConfirmation)) {
        case mrYes:
            agreed = SaveMemo(memo);
            break;
        case mrNo:
            break;
        default:
            agreed = false;
        }
    }
    // The file's state is remembered after No as well, but not when the user keeps the document.
    if (agreed)
        FHost.RememberFileState(memo);
    return agreed;
}

bool SavingController::QuerySaveAll()
{
    // The last answer is carried from page to page. Yes and No hold for one document, and the two
    // answers for all hold for the rest. With three modified documents, Yes and then "No to all"
    // saves the first, skips the other two and returns true.
    int state = mrNone;
    for (int i = 0; i < FHost.Tabs().count(); ++i) {
        TQXMemo* memo = FHost.MemoOfPage(i);
        if (!memo || state == mrNoToAll || !zelvo::FileRoleOf(*memo).Modified())
            continue;
        if (state != mrYesToAll) {
            // Brought to the front, so that the user sees the text the question is about.
            FHost.Tabs().setCurrentIndex(i);
            state = FHost.Prompt(FHost.LanguageText(u"Messages", u"001", u"Zelvo Message"),
                                 SaveChangesQuestion(*memo), mbYes | mbNo | mbCancel | mbNoToAll | mbYesToAll,
                                 mtConfirmation);
        }
        // A failed save is turned into a cancel, because going on would let the caller close a
        // document whose text is not on disk. After "Yes to all" as well, the first failure stops
        // the pass.
        if ((state == mrYes || state == mrYesToAll) && !SaveMemo(memo))
            state = mrCancel;
        if (state != mrYes && state != mrYesToAll && state != mrNo && state != mrNoToAll) {
            // The questions may have brought another tab to the front, so the page change is
            // handled before going back.
            FHost.PageControl1Change();
            return false;
        }
    }
    // Reached once no document stands in the way. After a cancel nothing has been remembered or
    // written by this method.
    for (int i = 0; i < FHost.Tabs().count(); ++i)
        FHost.RememberFileState(FHost.MemoOfPage(i));
    FHost.WriteFileMemory();
    return true;
}

bool SavingController::CloseDocument(TQXMemo* memo)
{
    if (!memo) {
        // The tab in front still loading (no document is active meanwhile): File > Close
        // stops its load, which closes it.
        if (const QtMemoHost* front = FHost.HostOfPage(FHost.Tabs().currentIndex());
            front && front->Loading()) {
            FHost.CancelLoad();
            return false;
        }
        memo = FHost.ActiveMemo();
    }
    const int page = PageOf(memo);
    // The page is tested first, so that no question appears for a memo without a tab. This also
    // catches the case without an active document, since PageOf gives -1 for null.
    if (page < 0 || !QuerySaveDocument(memo))
        return false;
    // What needs the memo is done before the tab goes: its path joins the recent files, its timers
    // and threads stop, and a clipboard capture ends. The memo is not used after
    // RemoveDocumentTab.
    FHost.AddRecentFile(zelvo::FileRoleOf(*memo).FilePath());
    zelvo::ViewRoleOf(*memo).StopTimersAndThreads(false);
    if (zelvo::FileRoleOf(*memo).CaptureClipboard())
        zelvo::FileRoleOf(*memo).acnRemoveClipboardCapture();
    FHost.RemoveDocumentTab(FHost.HostOfPage(page));
    // With the last tab gone there is no document to be active, so the window falls back to its
    // bare title before the settings decide what becomes of it.
    if (FHost.Tabs().count() == 0) {
        FHost.ForgetActiveMemo();
        FHost.Window().setWindowTitle(QStringLiteral("Zelvo"));
        AfterLastDocument();
    }
    return true;
}

void SavingController::AfterLastDocument()
{
    // Minimizing wins when both settings are on. Closing waits for the event loop through a timer
    // of 0 ms, so that the method which closed the last document returns before its window goes.
    if (FHost.SettingsStore().ReadBool(u"Customize", u"MinimizeNoFiles", false))
        FHost.MinimizeMainWindow();
    else if (FHost.SettingsStore().ReadBool(u"Customize", u"CloseOnNoFiles", false))
        QTimer::singleShot(0, &FHost.Window(), &QWidget::close);
}

bool SavingController::CloseAllDocuments()
{
    // The questions come before the first tab is removed, so a cancel at the last document leaves
    // them all open.
    if (!QuerySaveAll())
        return false;
    {
        // Without this the tab widget would report a new current page after a removal, for a
        // document that is about to go as well. One PageControl1Change at the end takes the place
        // of those reports.
        const QSignalBlocker quiet(&FHost.Tabs());
        // Backwards, because a removal moves the later tabs down: taking out tab 2 of 0, 1 and 2
        // leaves the numbers of the other two as they were.
        for (int i = FHost.Tabs().count() - 1; i >= 0; --i) {
            auto* host = FHost.HostOfPage(i);
            if (!host)
                continue;
            if (host->Loading()) {
                // Its load is under way further down the stack: stopped, it closes the tab.
                FHost.CancelLoad();
                continue;
            }
            FHost.AddRecentFile(zelvo::FileRoleOf(*host->Memo()).FilePath());
            zelvo::ViewRoleOf(*host->Memo()).StopTimersAndThreads(false);
            if (zelvo::FileRoleOf(*host->Memo()).CaptureClipboard())
                zelvo::FileRoleOf(*host->Memo()).acnRemoveClipboardCapture();
            FHost.Tabs().removeTab(i);
            // removeTab takes a page out of the widget without deleting it, so the host is deleted
            // here, and its memo must not be used from then on.
            delete host;
        }
    }
    // The active memo may have been among those just deleted.
    FHost.ForgetActiveMemo();
    // The count is looked at because a tab whose load was being stopped may still be there. When
    // the program itself is closing, the window is neither minimized nor told to close again.
    if (!FHost.ClosingApplication() && FHost.Tabs().count() == 0)
        AfterLastDocument();
    if (!FHost.ClosingApplication())
        FHost.PageControl1Change();
    return true;
}

void SavingController::ReloadCurrentDocument()
{
    TQXMemo* memo = FHost.ActiveMemo();
    // Yes writes the edits first and then reads them back from the file; No gives them up to the
    // reload; Cancel leaves the document alone.
    if (!memo || !QuerySaveDocument(memo))
        return;
    ReloadMemoFile(memo, false);
}

void SavingController::ReloadMemoFile(TQXMemo* memo, bool bTempFile)
{
    zelvo::MemoFileRole& fileRole = zelvo::FileRoleOf(*memo);
    // Noted before the reload and put back after it, so that a document the user set to read-only
    // does not become writable by being read again.
    const bool readOnly = fileRole.ReadOnly();
    try {
        fileRole.ReloadFile(bTempFile);
    } catch (const std::exception& e) {
        FHost.Prompt(QString(),
                     FHost.LanguageText(u"Messages", u"011", u"Could not open the file!") +
                         QStringLiteral("\n\n") + Native(fileRole.FilePath()) + QStringLiteral("\n") +
                         QString::fromUtf8(e.what()),
                     mbOK, mtError);
    }
    fileRole.SetReadOnly(readOnly);
    fileRole.SetModified(false);
    fileRole.SetModifiedAndSaved(false);
    FHost.RequestActionUpdate(); // what can be saved has changed
    // The file may have come back with other line breaks or another encoding, so the status bar
    // and the menu marks are set anew.
    UpdateLineBreakStatus();
    UpdateStatusEncoding(0);
    FHost.Tabs().update();
}

// Switches the active document between its text and its hex form, or reads its bytes in another
// encoding. A codePage of 0 stands for the hex form. A wordWrap below 0 leaves wrapping alone, 1
// turns it on and another value turns it off; in the hex form neither it nor useBOM is looked at.
bool SavingController::ReloadAsTextOrHex(int codePage, bool useBOM, int wordWrap)
{
    TQXMemo* memo = FHost.ActiveMemo();
    if (!memo)
        return false;
    zelvo::MemoFileRole& fileRole = zelvo::FileRoleOf(*memo);
    zelvo::MemoViewRole& view = zelvo::ViewRoleOf(*memo);
    TQXMemoStrings& lines = *zelvo::TextRoleOf(*memo).Lines();
    // Marks sit on the lines, which the load below replaces, so they are noted by row number first
    // and set again afterwards.
    std::vector<std::pair<int, int>> bookmarks;
    std::vector<int> linemarks;
    for (int i = 0; i < lines.Count(); ++i) {
        const TAttribute* attribute = &lines.ReadLineAttribute(i);
        if (attribute->Bookmark >= 0)
            bookmarks.emplace_back(i, attribute->Bookmark);
        if (attribute->Linemark())
            linemarks.push_back(i);
    }
    // The text as its next save would write it: the switch reads these bytes, not the file.
    std::ostringstream bytes;
    // Done before the document is changed in any way, so that giving up here leaves it as it was.
    // The order also matters for the encoding: the bytes are written in the old one and read back
    // in the new one.
    if (!lines.SaveToFile(zelvo::FileNameToNative(fileRole.FilePath()), &bytes)) {
        const QString encoding =
            QString::fromStdU16String(CodePageToDisplayName(static_cast<int>(lines.SaveFormat().FCodePage)));
        FHost.Prompt(
            QString(),
            QStringLiteral("The text holds characters that %1 cannot hold; it stays as it is. Choose "
                           "another encoding first.")
                .arg(encoding),
            mbOK, mtWarning);
        return false;
    }
    // Noted now, since switching the mode and loading may change the mark.
    const bool wasModified = fileRole.Modified();
    // The steps of the other form stay undoable behind a hex-editing marker next to the list's
    // position (just added, or just stepped over); without one they would meet text they
    // were not made in.
    const TQXUndoList& undo = *fileRole.GetInternalUndoList();
    // The range is tested because the position may lie at either end of the list: at position 0
    // the index before it is -1, and after the last of three steps the index 3 is past the end.
    const auto marker = [&undo](int index) {
        return index >= 0 && index < undo.Count() && dynamic_cast<const TEnterHexEditUndo*>(undo.Get(index));
    };
    const bool keepUndo = marker(undo.Pos()) || marker(undo.Pos() - 1);
    // The view's thread is stopped while the lines are exchanged. It is started again near the end
    // for the text form only, so in the hex form it stays suspended.
    view.SuspendThread(true);
    if (codePage == 0) {
        fileRole.SetBinaryMode(true);
    } else {
        fileRole.SetBinaryMode(false);
        // Set before the load, because it decides how the bytes are turned into text.
        lines.SetCodePage(static_cast<std::uint32_t>(codePage));
        fileRole.SetUseBOM(useBOM);
        if (wordWrap >= 0)
            view.SetWordWrap(wordWrap == 1);
    }
    // The hex form takes the language of a plain text file, as rules for the file's real extension
    // would colour digits at random. Back in text form the extension decides again.
    FHost.Languages().SetSyntaxForExt(
        memo, codePage == 0 ? u".txt" : zelvo::LowerExtension(fileRole.FilePath()), true);
    std::istringstream in(bytes.str());
    try {
        lines.LoadFromFile(zelvo::FileNameToNative(fileRole.FilePath()), !keepUndo, &in);
    } catch (const std::exception& e) {
        FHost.Prompt(QString(), QString::fromUtf8(e.what()), mbOK, mtError);
    }
    FHost.SetMemoOptions(memo);
    for (const auto& [row, number] : bookmarks) {
        // The two forms have different numbers of rows. A bookmark on row 40 is dropped when the
        // new form has 12 rows, and otherwise it goes to the same row number, whatever text is
        // there now.
        if (row >= lines.Count())
            continue;
        // A bookmark is kept in two places, on its line and in the document's list of numbers in
        // use, and both must say the same.
        lines.GetLineAttribute(row)->Bookmark = static_cast<std::int8_t>(number);
        fileRole.SetBookmarkListValue(number, true);
    }
    for (int row : linemarks)
        if (row < lines.Count())
            lines.GetLineAttribute(row)->SetLinemark(true);
    // The text the user had not saved is still not saved; with the steps kept, their list
    // knows where the saved text lies.
    if (!keepUndo && wasModified)
        fileRole.MarkDocumentModified();
    else if (!keepUndo)
        fileRole.SetModified(false);
    FHost.RequestActionUpdate(); // what can be saved has changed
    // Folds and layout belong to the lines that are gone, so both are worked out again before the
    // page is shown.
    view.UpdateFoldData(true);
    view.LinesChanged(true, true, true);
    if (codePage != 0)
        view.SuspendThread(false);
    FHost.PageControl1Change();
    return true;
}

void SavingController::SetDocumentReadOnly(bool value, TQXMemo* memo)
{
    if (!memo)
        memo = FHost.ActiveMemo();
    if (!memo)
        return;
    zelvo::MemoFileRole& file = zelvo::FileRoleOf(*memo);
    file.SetReadOnly(value);
    // The mark is read back from the document instead of taken from the argument, so it shows the
    // state the document really has. For a document behind another tab it is left alone.
    if (memo == FHost.ActiveMemo())
        FHost.Action(QStringLiteral("ReadOnlyAction"))->setChecked(file.ReadOnly());
    FHost.RequestActionUpdate();
    FHost.Tabs().update();
}

void SavingController::ReadOnlyActionExecute(bool checked)
{
    SetDocumentReadOnly(checked, nullptr);
}

void SavingController::ConvertEncoding(int codePage, bool bUseBOM)
{
    if (FHost.ActiveMemo())
        zelvo::FileRoleOf(*FHost.ActiveMemo()).ConvertEncoding(codePage, bUseBOM);
}

void SavingController::emfEncodingClick(int codePage, bool bUseBOM)
{
    if (!FHost.ActiveMemo() || zelvo::ViewRoleOf(*FHost.ActiveMemo()).BinaryMode()) {
        UpdateStatusEncoding(0); // the marks go back to what the document has
        return;
    }
    const int current =
        static_cast<int>(zelvo::TextRoleOf(*FHost.ActiveMemo()).Lines()->SaveFormat().FCodePage);
    // The menu entries are compared, not the code pages. A document in code page 1250 on a system
    // whose ANSI page is 1252 already shows emfAnsi, so choosing that entry changes nothing.
    if (EncodingItem(current, zelvo::FileRoleOf(*FHost.ActiveMemo()).UseBOM()) ==
        EncodingItem(codePage, bUseBOM))
        return; // the entry already chosen: no step to undo
    ConvertEncoding(codePage, bUseBOM);
    UpdateStatusEncoding(0);
}

void SavingController::emfLineBreakClick(TSysTextType kind)
{
    // Choosing the kind the document already has changes nothing, so it is not marked as modified.
    // A mixed document differs from the three plain kinds, so choosing one of them goes through.
    if (FHost.ActiveMemo() &&
        zelvo::TextRoleOf(*FHost.ActiveMemo()).Lines()->SaveFormat().FSysTextType != kind) {
        TQXMemoStrings& lines = *zelvo::TextRoleOf(*FHost.ActiveMemo()).Lines();
        // The kind is read back below before the document is marked, so a change that did not take
        // hold does not count as an edit.
        lines.SetSysTextType(kind);
        zelvo::ViewRoleOf(*FHost.ActiveMemo()).Invalidate();
        // A one-line document has no break to write: it is the same file.
        if (lines.SaveFormat().FSysTextType == kind && LogicalLines(lines) > 1)
            zelvo::FileRoleOf(*FHost.ActiveMemo()).MarkDocumentModified();
    }
    // Runs even when nothing changed, because the click may have moved the menu's check mark away
    // from the document's kind.
    UpdateLineBreakStatus();
}

void SavingController::UpdateLineBreakStatus()
{
    // Without a document there is no kind to show, so the panel is emptied and the menu marks stay
    // as they were.
    if (!FHost.ActiveMemo()) {
        FHost.StatusPanelAt(zelvo::spSyntax).setText({});
        FHost.StatusBarResize();
        return;
    }
    // The kind's number is the index into these three tables, so they must keep the order of
    // TSysTextType's values. The plain kinds come first and the mixed ones last, which the
    // comparison with sttMixedWindows needs too. A document with LF breaks picks "emfLF" and the
    // text "(Unix)".
    static const char* const items[] = {"emfCRLF", "emfLF", "emfCR", "emfMixed", "emfMixed", "emfMixed"};
    static constexpr std::u16string_view keys[] = {u"025", u"026", u"027", u"136", u"137", u"138"};
    static constexpr std::u16string_view texts[] = {u"(Windows)",     u"(Unix)",
                                                    u"(Macintosh)",   u"(*Mixed Windows)",
                                                    u"(*Mixed Unix)", u"(*Mixed Macintosh)"};
    const int kind = zelvo::TextRoleOf(*FHost.ActiveMemo()).Lines()->SaveFormat().FSysTextType;
    const bool mixed = kind >= sttMixedWindows;
    // The entry can be chosen only while it is the one checked; otherwise it is greyed out.
    FHost.MenuItem(QStringLiteral("emfMixed"))->setEnabled(mixed);
    FHost.MenuItem(QString::fromLatin1(items[kind]))->setChecked(true);
    const QString type = FHost.DocumentTypeText();
    // In the hex form line breaks are bytes like the others, so the panel shows the document type
    // alone.
    FHost.StatusPanelAt(zelvo::spSyntax)
        .setText(zelvo::ViewRoleOf(*FHost.ActiveMemo()).BinaryMode()
                     ? type
                     : type + QLatin1Char(' ') + FHost.LanguageText(u"Messages", keys[kind], texts[kind]));
    FHost.StatusBarResize();
}

void SavingController::UpdateStatusEncoding(int codePage)
{
    // The argument matters only while no document is active. Then 0 stands for the encoding the
    // settings open files with, or the system ANSI code page if none is stored.
    if (codePage == 0)
        codePage = FHost.SettingsStore().ReadInteger(u"EditorMisc", u"DefaultOpenEncoding",
                                                     zelvo::SystemAnsiCodePage());
    // Without a document the mark counts as set, so a default of UTF-8 checks "emfUTF8" and not
    // "emfUTF8wo".
    bool bom = true;
    if (FHost.ActiveMemo()) {
        codePage = static_cast<int>(zelvo::TextRoleOf(*FHost.ActiveMemo()).Lines()->SaveFormat().FCodePage);
        bom = zelvo::FileRoleOf(*FHost.ActiveMemo()).UseBOM();
    }
    FHost.EncodingChanged(codePage, bom);
    FHost.MenuItem(EncodingItem(codePage, bom))->setChecked(true);
}

bool SavingController::SetMonitorMode(bool value, TQXMemo* memo)
{
    if (!memo)
        memo = FHost.ActiveMemo();
    if (!memo)
        return false;
    zelvo::MemoFileRole& fileRole = zelvo::FileRoleOf(*memo);
    // Asked only when monitoring is switched on, so that it starts from a text that matches the
    // file. Switching it off asks nothing.
    if (value && fileRole.Modified()) {
        switch (FHost.Prompt(
            FHost.LanguageText(u"Messages", u"021", u"Zelvo"),
            FHost.LanguageText(u"Messages", u"002", u"The current file has changed. Save changes?"),
            mbYes | mbNo | mbCancel, mtConfirmation)) {
        case mrYes:
            // When the save fails or is broken off, monitoring stays as it was, and the edits
            // remain in the document.
            if (!SaveMemo(memo))
                return false;
            break;
        case mrNo:
            try {
                fileRole.ReloadFile(false); // the user let the edits go
            } catch (const std::exception& e) {
                ShowSaveFailure(QString::fromStdU16String(fileRole.FilePath()), QString::fromUtf8(e.what()));
                return false;
            }
            break;
        default:
            return false;
        }
    }
    return fileRole.SetMonitorLogFileMode(value);
}

void SavingController::MemoGetMonitorLogFileOptions(std::vector<TMonitorLogFileRule>& rules)
{
    // Cleared before the tests, so that a missing file gives no rules instead of the caller's old
    // ones.
    rules.clear();
    const std::u16string file = FHost.SettingsFolder() + u"/Data/TailKeywords.ini";
    // The folder is tested as well as the file, because with an empty folder the name would start
    // at the root of the file system.
    if (FHost.SettingsFolder().empty() || !zelvo::FileExists(file))
        return;
    TMemIniFileW ini(file, zelvo::TextEncoding::Detect);
    TElWideStringList sections;
    ini.ReadSections(&sections);
    for (int i = 0; i < sections.GetCount(); ++i) {
        const std::u16string section = sections.Get(i);
        TMonitorLogFileRule rule;
        // The section's name is itself the keyword, so a rule needs no key of its own for it. A
        // section without keys is still a rule, with the defaults below: plain text, matched
        // without regard to case.
        rule.Keyword = section;
        TMonitorLogFileOption& o = rule.Option;
        o.ColorText = static_cast<TColor>(ini.ReadInteger(section, u"ColorText", 16777215));
        o.ColorBk = static_cast<TColor>(ini.ReadInteger(section, u"ColorBk", 8388608));
        o.Bold = ini.ReadBool(section, u"Bold", false);
        o.Italic = ini.ReadBool(section, u"Italic", false);
        o.Underline = ini.ReadBool(section, u"Underline", false);
        o.Transparent = ini.ReadBool(section, u"Transparent", false);
        o.IgnoreCase = ini.ReadBool(section, u"IgnoreCase", true);
        o.RegEx = ini.ReadBool(section, u"RegEx", false);
        // The styles are stored twice, as single flags and as a set, so a change to one must be
        // made to the other.
        if (o.Bold)
            o.FontStyles.Include(fsBold);
        if (o.Italic)
            o.FontStyles.Include(fsItalic);
        if (o.Underline)
            o.FontStyles.Include(fsUnderline);
        rules.push_back(std::move(rule));
    }
}

} // namespace zelvo
