/*
 * Builds a new dialog for each question and copies the choices into the caller's answer only after
 * the user accepts, so a cancel leaves that answer as it was. Of the incoming answer only the
 * encoding index is used as a preset; the check boxes start from fixed states. Ordering the chosen
 * files is a separate step, left to the caller.
 */
#include "app/forms/FileDialogs.h"

#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

namespace zelvo {

namespace {

class FileOpenDialog final : public OpenDialog {
public:
    bool Execute(QWidget* parent, const OpenDialogRequest& request, OpenDialogAnswer& answer) override
    {
        // The platform's own dialog takes no extra controls.
        QFileDialog dialog(parent, QString(), request.folder);
        // Must come before layout() is asked for below: Qt builds its own widgets, and the grid
        // that takes the extra controls, only when the native dialog is ruled out.
        dialog.setOptions(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        auto* readOnly = new QCheckBox(request.readOnlyText, &dialog);
        readOnly->setObjectName(QStringLiteral("readOnly"));
        auto* binary = new QCheckBox(request.binaryText, &dialog);
        binary->setObjectName(QStringLiteral("binary"));
        auto* recent = new QCheckBox(request.addToRecentText, &dialog);
        recent->setObjectName(QStringLiteral("addToRecent"));
        recent->setChecked(true);
        auto* encodings = new QComboBox(&dialog);
        encodings->setObjectName(QStringLiteral("encoding"));
        for (const std::u16string& name : request.encodings)
            encodings->addItem(QString::fromStdU16String(name));
        // An index of -1, a combo box's value for no selection, becomes 0, the first entry.
        encodings->setCurrentIndex(std::max(answer.encodingIndex, 0));
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
            auto* group = new QGroupBox(request.encodingText, &dialog);
            auto* line = new QHBoxLayout(group);
            line->addWidget(encodings, 1);
            line->addWidget(readOnly);
            line->addWidget(binary);
            line->addWidget(recent);
            // Rows count from 0, so rowCount() is the first free row: in a grid of 4 rows the
            // group goes into row 4, below Qt's own controls and across all columns.
            grid->addWidget(group, grid->rowCount(), 0, 1, grid->columnCount());
        }
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        answer.files = dialog.selectedFiles();
        answer.folder = dialog.directory().absolutePath();
        answer.encodingIndex = encodings->currentIndex();
        answer.readOnly = readOnly->isChecked();
        answer.binary = binary->isChecked();
        answer.addToRecent = recent->isChecked();
        return true;
    }
};

} // namespace

std::unique_ptr<OpenDialog> MakeFileOpenDialog()
{
    return std::make_unique<FileOpenDialog>();
}

QStringList InOpeningOrder(const QStringList& files)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QStringList sorted = files;
    // Folders are not compared: a/Notes.txt and b/notes.txt count as equal, and the stable sort
    // keeps them in the order they came in.
    std::stable_sort(sorted.begin(), sorted.end(), [&collator](const QString& a, const QString& b) {
        return collator.compare(QFileInfo(a).fileName(), QFileInfo(b).fileName()) < 0;
    });
    return sorted;
}

} // namespace zelvo
