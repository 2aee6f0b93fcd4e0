/*
 * Reads a drop's MIME data in two ways: as the paths of its local files, or as one link, whose
 * address and title come from the browser's named link and whose address a non-local URL in the
 * list overrides.
 */
#include "platform/qt/DroppedData.h"

#include <QByteArray>
#include <QList>
#include <QMimeData>
#include <QUrl>

namespace zelvo {

namespace {

constexpr char kNamedLinkMime[] = "text/x-moz-url";

// The named link is UTF-16 in the sender's byte order; an odd last byte is no unit.
QString NamedLink(const QMimeData& data)
{
    const QByteArray bytes = data.data(QString::fromLatin1(kNamedLinkMime));
    if (bytes.size() < 2)
        return {};
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
}

} // namespace

QStringList DroppedFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    const QList<QUrl> urls = data->urls();
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

bool DroppedLink(const QMimeData& data, QString& url, QString& title)
{
    url.clear();
    title.clear();
    const QString named = NamedLink(data);
    if (!named.isEmpty()) {
        url = named.section(QLatin1Char('\n'), 0, 0).trimmed();
        title = named.section(QLatin1Char('\n'), 1, 1).trimmed();
    }
    if (data.hasUrls()) {
        const QList<QUrl> urls = data.urls();
        // Only the address is replaced here; a title found above is kept.
        if (!urls.isEmpty() && !urls.constFirst().isLocalFile())
            url = urls.constFirst().toString();
    }
    return !url.isEmpty();
}

} // namespace zelvo
