#include "app/forms/SaveDialog.h"

#include "platform/CodePages.h"
#include "textbuf/CharsetMap.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>

namespace zelvo {

namespace {

struct EncodingChoice {
    int codePage; // 0: the system ANSI code page
    bool useBOM;
    const char16_t* suffix;
};

// The entries of the Format menu's encoding group.
constexpr EncodingChoice kChoices[] = {
    {0, false, u""},
    {kCodePageUtf8, true, u""},
    {kCodePageUtf8, false, u" w/o BOM"},
    {kCodePageUtf16LE, true, u""},
    {kCodePageUtf16LE, false, u" w/o BOM"},
    {kCodePageUtf16BE, true, u""},
    {kCodePageUtf16BE, false, u" w/o BOM"},
};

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
        if (request.withEncoding) {
            // The platform's own dialog takes no extra control; Qt's own one does.
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            encodings = new QComboBox(&dialog);
            encodings->setObjectName(QStringLiteral("encoding"));
            const bool unicode = request.codePage == kCodePageUtf8 || request.codePage == kCodePageUtf16LE ||
                                 request.codePage == kCodePageUtf16BE;
            for (const EncodingChoice& c : kChoices) {
                const int cp = c.codePage ? c.codePage : (unicode ? SystemAnsiCodePage() : request.codePage);
                encodings->addItem(QString::fromStdU16String(CodePageToDisplayName(cp) + c.suffix));
                if (cp == request.codePage && (!c.codePage || c.useBOM == request.useBOM))
                    encodings->setCurrentIndex(encodings->count() - 1);
            }
            if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
                const int row = grid->rowCount();
                grid->addWidget(new QLabel(QStringLiteral("Encoding:"), &dialog), row, 0);
                grid->addWidget(encodings, row, 1);
            }
        }
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        answer.path = dialog.selectedFiles().first();
        answer.codePage = request.codePage;
        answer.useBOM = request.useBOM;
        if (encodings) {
            const EncodingChoice& c = kChoices[encodings->currentIndex()];
            if (c.codePage) {
                answer.codePage = c.codePage;
                answer.useBOM = c.useBOM;
            } else if (answer.codePage == kCodePageUtf8 || answer.codePage == kCodePageUtf16LE ||
                       answer.codePage == kCodePageUtf16BE) {
                answer.codePage = SystemAnsiCodePage();
                answer.useBOM = false;
            }
        }
        return true;
    }
};

} // namespace

std::unique_ptr<SaveDialog> MakeFileSaveDialog()
{
    return std::make_unique<FileSaveDialog>();
}

} // namespace zelvo
