// What the control asks of the user's system through its host: the locale's decimal separator,
// the size of a picture, read by Qt's image readers, and the window system's primary selection.
#include "platform/qt/QtMemoHost.h"

#include "platform/FileIO.h"
#include "platform/qt/QtClipboard.h"

#include <QImage>
#include <QImageReader>
#include <QLocale>
#include <QSize>
#include <QString>

namespace zelvo {

char16_t QtMemoHost::DecimalSeparator() const
{
    const QString separator = QLocale().decimalPoint();
    return separator.isEmpty() ? u'.' : separator.at(0).unicode();
}

bool QtMemoHost::PictureSize(const std::u16string& FileName, int& Width, int& Height, std::string& Error)
{
    Width = Height = 0;
    QImageReader reader(QString::fromStdU16String(FileName));
    // The header alone usually tells; an icon file tells only once its first image is read.
    QSize size = reader.size();
    if (!size.isValid()) {
        const QImage image = reader.read();
        if (image.isNull()) {
            Error = FileNameToNative(FileName) + ": " + reader.errorString().toStdString();
            return false;
        }
        size = image.size();
    }
    Width = size.width();
    Height = size.height();
    return true;
}

bool QtMemoHost::HasPrimarySelection() const
{
    return QtClipboard::HasPrimarySelection();
}

void QtMemoHost::SetPrimarySelection(const std::u16string& Text)
{
    QtClipboard::SetPrimarySelection(Text);
}

std::u16string QtMemoHost::PrimarySelectionText()
{
    return QtClipboard::PrimarySelectionText();
}

} // namespace zelvo
