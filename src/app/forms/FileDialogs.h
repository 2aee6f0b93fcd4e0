#pragma once
// The question for files to open: the window asks through this interface, so that tests can
// answer in place of a user. The program's own answer is Qt's file dialog (not the
// platform's, which takes no extra controls) with the encoding and the check boxes.
#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace zelvo {

struct OpenDialogRequest {
    QString folder;                        // where the dialog starts; empty: wherever it was last
    std::vector<std::u16string> encodings; // the open list, "Auto-Detect" first
    // The captions in the user's language.
    QString readOnlyText, binaryText, addToRecentText, encodingText;
};

struct OpenDialogAnswer {
    QStringList files;
    QString folder;        // the folder the choice was made in
    int encodingIndex = 0; // entry of the request's encodings
    bool readOnly = false;
    bool binary = false;
    bool addToRecent = true;
};

class OpenDialog {
public:
    virtual ~OpenDialog() = default;
    // False when the user cancelled. Only existing files can be chosen.
    virtual bool Execute(QWidget* parent, const OpenDialogRequest& request, OpenDialogAnswer& answer) = 0;
};

std::unique_ptr<OpenDialog> MakeFileOpenDialog();

// The chosen files in the order they open: by their names, as a person sorts them.
QStringList InOpeningOrder(const QStringList& files);

} // namespace zelvo
