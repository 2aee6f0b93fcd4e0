#pragma once
// What a drop carries, read the same way by every widget that takes one: the local files
// in their order, and a link with the title a browser gives it.
#include <QString>
#include <QStringList>

class QMimeData;

namespace zelvo {

// The local files of the drop, in the order of its data; empty when it carries none.
QStringList DroppedFiles(const QMimeData* data);

// A web link of the drop (a URL list or a browser's named link, which carries the title
// on the line after the address); false when there is none.
bool DroppedLink(const QMimeData& data, QString& url, QString& title);

} // namespace zelvo
