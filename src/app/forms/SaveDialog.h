#pragma once
// The question for a file name to save under: the window asks through this interface, so
// that tests can answer in place of a user. The program's own answer is a file dialog.
#include <QString>

#include <memory>

class QWidget;

namespace zelvo {

struct SaveDialogRequest {
    QString proposed;         // the name (or full path) the dialog starts with
    QString defaultExtension; // without its dot; given to a name typed without one
    // Offer the encodings of the encoding menu, starting at the document's.
    bool withEncoding = false;
    int codePage = 0;
    bool useBOM = false;
};

struct SaveDialogAnswer {
    QString path;
    int codePage = 0;
    bool useBOM = false;
};

class SaveDialog {
public:
    virtual ~SaveDialog() = default;
    // False when the user cancelled. An existing file is confirmed before it is chosen.
    virtual bool Execute(QWidget* parent, const SaveDialogRequest& request, SaveDialogAnswer& answer) = 0;
};

std::unique_ptr<SaveDialog> MakeFileSaveDialog();

// The name a dialog proposes for a clone: without its first "*".
QString WithoutCloneMark(QString path);
// The question for a file that a document is written to in another form (an export, a PDF
// file): the document's name with Extension (without its dot) in place of its own, in the
// document's folder; a document without one proposes the name alone.
SaveDialogRequest ConvertedFileRequest(const QString& documentPath, const QString& extension);

} // namespace zelvo
