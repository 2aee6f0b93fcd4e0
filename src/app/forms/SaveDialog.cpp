/*
 * Asks the user for a path to save under, and on request for an encoding, with a Qt file dialog.
 * The caller fills a request, Execute shows the dialog and fills the answer, and a false result
 * leaves the answer untouched. ConvertedFileRequest builds such a request for a file written
 * beside the document under another extension.
 */
#include "app/forms/SaveDialog.h"

#include "app/EncodingChoice.h"

#include "platform/CodePages.h"
#include "textbuf/CharsetMap.h"
#include "textbuf/unitCharsetMap.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>

#include <string>
#include <vector>

namespace zelvo {

namespace {

bool IsUnicode(int codePage)
{
    return codePage == kCodePageUtf8 || codePage == kCodePageUtf16LE || codePage == kCodePageUtf16BE;
}

class FileSaveDialog final : public SaveDialog {
public:
    bool Execute(QWidget* parent, const SaveDialogRequest& request, SaveDialogAnswer& answer) override
    {
        QFileDialog dialog(parent);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(request.defaultExtension);
        dialog.selectFile(request.proposed);
        QComboBox* encodings = nullptr;
        std::vector<std::u16string> list;
        if (request.withEncoding) {
            // The platform's own dialog takes no extra control; Qt's own one does.
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            encodings = new QComboBox(&dialog);
            encodings->setObjectName(QStringLiteral("encoding"));
            list = SaveEncodingList(u"w/o BOM");
            for (const std::u16string& name : list)
                encodings->addItem(QString::fromStdU16String(name));
            encodings->setCurrentIndex(
                SaveEncodingEntry(list, CodePageToEncodingName(request.codePage), -1, request.useBOM));
            // Qt's own dialog lays its controls out in a grid, and the row count is the index of
            // the first free row below them.
            if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
                const int row = grid->rowCount();
                grid->addWidget(new QLabel(QStringLiteral("Encoding:"), &dialog), row, 0);
                grid->addWidget(encodings, row, 1);
            }
        }
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        answer.path = dialog.selectedFiles().first();
        // Without the encoding box the request's values come back unchanged, so a caller that
        // compares the two finds nothing to convert.
        answer.codePage = request.codePage;
        answer.useBOM = request.useBOM;
        if (encodings && encodings->currentIndex() >= 0) {
            const EncodingChoice c =
                ChooseEncodingName(list[static_cast<std::size_t>(encodings->currentIndex())]);
            // Auto-detection is no encoding to write in, so the system ANSI code page stands in
            // for it. The mark survives only for the three Unicode code pages.
            answer.codePage = c.codePage == kCodePageAutoDetect ? SystemAnsiCodePage() : c.codePage;
            answer.useBOM = IsUnicode(answer.codePage) && c.unicodeBOM;
        }
        return true;
    }
};

} // namespace

std::unique_ptr<SaveDialog> MakeFileSaveDialog()
{
    return std::make_unique<FileSaveDialog>();
}

QString WithoutCloneMark(QString path)
{
    // Only the first star goes: "*a*.txt" becomes "a*.txt".
    const int star = path.indexOf(QLatin1Char('*'));
    if (star >= 0)
        path.remove(star, 1);
    return path;
}

SaveDialogRequest ConvertedFileRequest(const QString& documentPath, const QString& extension)
{
    const QFileInfo document(WithoutCloneMark(documentPath));
    // Only the last extension is replaced: "a.tar.gz" exported as html becomes "a.tar.html". A
    // name such as ".profile" has an empty base, so the whole name is used and gives
    // ".profile.html".
    QString base = document.completeBaseName();
    if (base.isEmpty())
        base = document.fileName();
    if (base.isEmpty())
        base = QStringLiteral("Untitled");
    const QString name = base + QLatin1Char('.') + extension;
    SaveDialogRequest request;
    // A relative document path has no folder worth proposing, so the name goes out alone.
    request.proposed = document.path() == QStringLiteral(".") || !document.isAbsolute()
                           ? name
                           : QDir(document.path()).filePath(name);
    request.defaultExtension = extension;
    return request;
}

} // namespace zelvo
