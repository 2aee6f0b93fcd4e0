/*
 * Writing is a transaction: Open discards what was collected before, the Set calls add formats to
 * one pending QMimeData, and Close hands that to the system clipboard in a single step. Reading
 * goes straight to the system clipboard and prefers the program's own exact format over plain
 * text. The primary selection bypasses the pending data and is set at once. Line breaks are
 * converted on the way: LF for other programs, CR LF for text taken from them.
 */
#include "platform/qt/QtClipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QString>
#include <QWidget>
#include <QtGlobal>

#include <exception>

namespace zelvo {

QtClipboard::QtClipboard(QWidget* DialogParent) : dialogParent_(DialogParent) {}

QtClipboard::~QtClipboard()
{
    // The connection belongs to the application's clipboard, which can outlive this object, so the
    // callback has to be cut off here.
    QObject::disconnect(watch_);
}

bool QtClipboard::Open()
{
    // Formats left from a round that was never closed must not mix with the new ones.
    pending_.reset();
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr &&
           QGuiApplication::clipboard() != nullptr;
}

void QtClipboard::Close()
{
    // setMimeData takes ownership and replaces the whole content, so all formats must be in the
    // one object by now. With nothing pending the clipboard keeps what it had.
    if (pending_)
        QGuiApplication::clipboard()->setMimeData(pending_.release(), QClipboard::Clipboard);
}

void QtClipboard::ShowError(const std::u16string& Text)
{
    QMessageBox::critical(dialogParent_, QGuiApplication::applicationDisplayName(),
                          QString::fromStdU16String(Text));
}

QMimeData& QtClipboard::Pending()
{
    // Made on first use, so that the Set calls of one round share an object and an empty round
    // publishes nothing.
    if (!pending_)
        pending_ = std::make_unique<QMimeData>();
    return *pending_;
}

void QtClipboard::SetText(const std::u16string& Text)
{
    // The exact form is the UTF-16 units with the low byte first, whatever the machine's byte
    // order: U+0041 becomes the bytes 41 00. It keeps NULs and the original line breaks, which the
    // plain text below does not; GetText reads it back in the same order.
    QByteArray exact;
    exact.reserve(static_cast<qsizetype>(Text.size() * 2));
    for (const char16_t unit : Text) {
        exact.append(static_cast<char>(unit & 0xFF));
        exact.append(static_cast<char>(unit >> 8));
    }
    QMimeData& data = Pending();
    data.setData(QString::fromLatin1(kZelvoTextMime), exact);
    // Other programs of this platform read lines ended by LF (a terminal shows a CR as ^M).
    data.setText(QString::fromStdU16String(WithLfBreaks(Text.substr(0, Text.find(u'\0')))));
}

void QtClipboard::SetCodePageText(const std::string& Bytes, int CodePage)
{
    Pending().setData(QString::fromLatin1(kZelvoCodePageMimePrefix) + QString::number(CodePage),
                      QByteArray(Bytes.data(), static_cast<qsizetype>(Bytes.size())));
}

std::u16string QtClipboard::GetText()
{
    // A clipboard that another program owns may answer with nothing at all.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (data == nullptr)
        return {};
    const QString exactType = QString::fromLatin1(kZelvoTextMime);
    if (data->hasFormat(exactType)) {
        const QByteArray exact = data->data(exactType);
        // An odd last byte is no whole unit and is ignored: 5 bytes give 2 units.
        std::u16string text(static_cast<std::size_t>(exact.size() / 2), u'\0');
        for (std::size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<char16_t>(
                static_cast<unsigned char>(exact[static_cast<qsizetype>(2 * i)]) |
                static_cast<unsigned char>(exact[static_cast<qsizetype>(2 * i + 1)]) << 8);
        return text;
    }
    if (data->hasText())
        return WithCrLfBreaks(data->text().toStdU16String());
    return {};
}

void QtClipboard::SetBytes(const std::string& Bytes, const std::u16string& Text)
{
    QMimeData& data = Pending();
    data.setData(QString::fromLatin1(kZelvoBytesMime),
                 QByteArray(Bytes.data(), static_cast<qsizetype>(Bytes.size())));
    // Other programs stop at a NUL; the bytes themselves go whole under our own type.
    data.setText(QString::fromStdU16String(Text.substr(0, Text.find(u'\0'))));
}

bool QtClipboard::GetBytes(std::string& Bytes)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    const QString type = QString::fromLatin1(kZelvoBytesMime);
    if (data == nullptr || !data->hasFormat(type))
        return false;
    // Bytes is written only on success; when the format is absent the caller's string stays as it
    // was.
    const QByteArray bytes = data->data(type);
    Bytes.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}

void QtClipboard::SetRichText(const std::string& Rtf, const std::u16string& Text)
{
    // SetText adds both its formats to the same pending object, so a reader that doesn't take RTF
    // still finds the text.
    SetText(Text);
    Pending().setData(QStringLiteral("text/rtf"), QByteArray(Rtf.data(), static_cast<qsizetype>(Rtf.size())));
}

bool QtClipboard::HasText()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return false;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    return data != nullptr && (data->hasText() || data->hasFormat(QString::fromLatin1(kZelvoTextMime)));
}

void QtClipboard::SetOnChange(std::function<void()> OnChange)
{
    // There is one watcher at a time: the old one goes first, and an empty function just ends the
    // watching.
    QObject::disconnect(watch_);
    watch_ = {};
    if (!OnChange || qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    watch_ = QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged,
                              [change = std::move(OnChange)] {
                                  // Nothing thrown may reach Qt's event loop.
                                  try {
                                      change();
                                  } catch (const std::exception& e) {
                                      qWarning("clipboard change: %s", e.what());
                                  }
                              });
}

bool QtClipboard::HasPrimarySelection()
{
    // Where the platform has no selection clipboard this is false, and the two methods below then
    // do nothing or return empty text.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr &&
           QGuiApplication::clipboard() != nullptr && QGuiApplication::clipboard()->supportsSelection();
}

void QtClipboard::SetPrimarySelection(const std::u16string& Text)
{
    if (HasPrimarySelection())
        QGuiApplication::clipboard()->setText(
            QString::fromStdU16String(WithLfBreaks(Text.substr(0, Text.find(u'\0')))), QClipboard::Selection);
}

std::u16string QtClipboard::PrimarySelectionText()
{
    if (!HasPrimarySelection())
        return {};
    return WithCrLfBreaks(QGuiApplication::clipboard()->text(QClipboard::Selection).toStdU16String());
}

std::u16string QtClipboard::WithLfBreaks(const std::u16string& Text)
{
    std::u16string out;
    out.reserve(Text.size());
    // Drops a CR only when an LF follows it: "a\r\nb\rc" becomes "a\nb\rc", the lone CR kept.
    for (std::size_t i = 0; i < Text.size(); ++i)
        if (Text[i] != u'\r' || i + 1 >= Text.size() || Text[i + 1] != u'\n')
            out += Text[i];
    return out;
}

std::u16string QtClipboard::WithCrLfBreaks(const std::u16string& Text)
{
    std::u16string out;
    out.reserve(Text.size());
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const char16_t c = Text[i];
        if (c == u'\r' || c == u'\n') {
            out += u"\r\n";
            // The LF of a CR LF pair is skipped, as the pair has already been written; otherwise
            // it would count as a second break. "a\nb\r\nc\rd" thus gets exactly three CR LF
            // breaks, and text that already uses CR LF comes out unchanged.
            if (c == u'\r' && i + 1 < Text.size() && Text[i + 1] == u'\n')
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace zelvo
