#pragma once
// The main window's saving, closing and reloading of documents: which path a document is
// written to and with which backup, the questions before documents go, reading a document
// again, the encoding and line breaks its next save writes, and log monitoring's question.
// It reaches the window only through its SavingWindowHost.
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TEditorConfig;
class TQXMemo;
struct TMonitorLogFileRule;
enum TSysTextType : std::uint8_t;

namespace zelvo {

class SaveDialog;
class SavingWindowHost;
struct SaveDialogAnswer;
struct SaveDialogRequest;

class SavingController final : public QObject {
    Q_OBJECT
public:
    explicit SavingController(SavingWindowHost& host);
    ~SavingController() override;

    // The save, close, read-only and encoding commands and the Format menu's entries.
    void ConnectSaveHandlers();
    // The question for a file name; tests put their own answers here.
    void SetSaveDialog(std::unique_ptr<SaveDialog> dialog);
    // File > Save: SaveDocument, False when nothing was written; nil: the current editor.
    bool SaveMemo(TQXMemo* memo = nullptr);
    // Under the document's own path, with the backup the settings ask for; through Save As
    // for a new document, a name beginning with "*" (a clone), a file gone meanwhile, and a
    // read-only file unless [EditorMisc] OverwriteReadOnly.
    bool SaveDocument(TQXMemo* memo = nullptr);
    // File > Save As: the dialog proposes name (else the document's path); the write makes
    // no backup. The document takes the chosen path only once it was written.
    bool SaveDocumentAs(const QString& name = QString(), TQXMemo* memo = nullptr);
    // The file-name question for a document (its name without a clone's mark, its encoding),
    // and asking it: false when the user cancelled.
    SaveDialogRequest SaveRequestFor(const TQXMemo& memo, const QString& path) const;
    bool AskFileName(const SaveDialogRequest& request, SaveDialogAnswer& answer);
    // File > Export as HTML..., XHTML... and RTF...: the dialog proposes the document's name
    // with the export's extension; a failed write is shown with the file's name and why.
    // False when cancelled or not written. nil: the current editor.
    enum class ExportKind { Html, Xhtml, Rtf };
    bool ExportDocument(ExportKind kind, TQXMemo* memo = nullptr);
    // File > Save All: every modified document, also after one failed; False when one did.
    bool SaveAllDocuments();
    // The question before one document goes (Yes saves it); False: the caller stops.
    bool QuerySaveDocument(TQXMemo* memo);
    // The questions before every document goes, with No to all and Yes to all; False:
    // cancelled, or a save failed.
    bool QuerySaveAll();
    // Closes one tab (the current one by default) after its question; True when it went.
    bool CloseDocument(TQXMemo* memo = nullptr);
    // Closes every tab after the questions; False, and nothing closed, when cancelled.
    bool CloseAllDocuments();
    // The current document read again from its file, bookmarks and caret kept, after its
    // question; the read-only state stays.
    void ReloadCurrentDocument();
    // Reads the document's file (or its recovery copy) again; a failure is shown.
    void ReloadMemoFile(TQXMemo* memo, bool bTempFile);
    // The current document's bytes read again as hex (codePage 0) or as text in codePage:
    // from its text as it is now, so unsaved changes survive. Refused (False, nothing
    // changed) when the text cannot be held in the document's code page.
    bool ReloadAsTextOrHex(int codePage, bool useBOM, int wordWrap);
    // Read-only on or off for an editor (nil: the current one), with the menu's check.
    void SetDocumentReadOnly(bool value, TQXMemo* memo = nullptr);
    void ReadOnlyActionExecute(bool checked);
    // The encoding the current document's next save writes, as one undo step.
    void ConvertEncoding(int codePage, bool bUseBOM);
    // Status and menu marks of the current document's encoding (codePage 0: the setting's).
    void UpdateStatusEncoding(int codePage = 0);
    void UpdateLineBreakStatus();
    // Log monitoring on or off for an editor (nil: the current one); a modified document
    // is asked about first and keeps its edits unless the user lets them go.
    bool SetMonitorMode(bool value, TQXMemo* memo = nullptr);
    // The keywords a monitored log's lines are coloured by (Data/TailKeywords.ini).
    void MemoGetMonitorLogFileOptions(std::vector<TMonitorLogFileRule>& rules);
    // Reads the EditorConfig properties for the document when the settings ask for them.
    bool ReadEditorConfigFor(TQXMemo* memo);
    void ApplyEditorConfigCharset(TQXMemo* memo);
    void ApplyEditorConfigEndOfLine(TQXMemo* memo);
    // The Format menu's encoding and line-break entries.
    void emfEncodingClick(int codePage, bool bUseBOM);
    void emfLineBreakClick(TSysTextType kind);

private:
    int PageOf(const TQXMemo* memo) const;
    // One write of a document to path, the reason shown when it fails; asks before text the
    // code page cannot hold is lost.
    bool WriteMemo(TQXMemo* memo, const QString& path, bool ownPath, bool bBackup, bool bBackupExt,
                   const std::u16string& backupFolder);
    bool WriteDocument(TQXMemo* memo);
    // With [Save] CheckForZWSP, the zero-width characters the document holds are listed and
    // removed when the user says Yes; the save goes on either way.
    void CheckZeroWidthBeforeSave(TQXMemo* memo);
    void ShowSaveFailure(const QString& path, const QString& why);
    // Whether to save the changes of this document, its file's name in the sentence.
    QString SaveChangesQuestion(TQXMemo& memo) const;
    void AfterSaveAs(TQXMemo* memo, const QString& path, const std::u16string& oldExtension);
    // The last tab went: the window minimises or closes when the settings say so.
    void AfterLastDocument();

    SavingWindowHost& FHost;
    std::unique_ptr<SaveDialog> FSaveDialog;
    std::unique_ptr<TEditorConfig> FEditorConfig;
};

} // namespace zelvo
