// Text drag and drop over Qt's: the selection dragged out of a control, and text dropped on
// one. The control decides where the text goes and whether it moves; this only carries the
// drag, and tells a control dragged from which one it was.
#include "platform/qt/QtMemoHost.h"

#include "editor/EditorMessages.h"
#include "editor/QXMemo.h"
#include "platform/qt/DroppedData.h"
#include "platform/qt/QtClipboard.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

namespace zelvo {

namespace {

// A selection dragged from one of our editors: the data names the process and the editor,
// so that a drop in another instance of the program takes the plain text beside it instead,
// and a drop here finds its source without asking the platform's drag for it.
constexpr char kEditorDragMime[] = "application/x-zelvo-editor-drag";

QByteArray DragTag(const QtMemoHost& host)
{
    return QByteArray::number(QApplication::applicationPid()) + ':' + QByteArray::number(host.DragId());
}

// The editor a drag came from, when it came from one in this process and is still there.
QtMemoHost* DragSource(const QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (!data)
        return nullptr;
    // Asked on every move of a drag: another process's drag is told by its tag alone.
    const QList<QByteArray> tag = data->data(QString::fromLatin1(kEditorDragMime)).split(':');
    if (tag.size() != 2 || tag[0] != QByteArray::number(QApplication::applicationPid()))
        return nullptr;
    bool ok = false;
    const quint64 id = tag[1].toULongLong(&ok);
    if (!ok)
        return nullptr;
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets)
        if (auto* host = qobject_cast<QtMemoHost*>(widget); host && host->DragId() == id)
            return host;
    return nullptr;
}

// Text and links go into the control; local files are the window's to open, or, with Alt at
// the drop, become links in the text (so the control takes them only when the window does).
bool CarriesText(const QMimeData* data)
{
    return data && (data->hasText() || data->hasUrls() || data->hasFormat(QStringLiteral("text/x-moz-url")));
}

// What a drop without files puts into the text: a dropped link with its title, else the text.
std::u16string DroppedText(const QMimeData& data, bool bMarkup)
{
    QString link, title;
    if (DroppedLink(data, link, title))
        return TQXCustomMemo::DroppedLinkText(link.toStdU16String(), title.toStdU16String(), bMarkup);
    return QtClipboard::WithCrLfBreaks(data.text().toStdU16String());
}

// Whether the control takes what is dragged over it; what it does not take goes on to the
// window. Files holds the local files dragged, read once per event.
bool TakesDrop(const QtMemoHost& host, QDropEvent* event, QStringList& files)
{
    files = DroppedFiles(event->mimeData());
    const bool takesFiles = host.OnDropFiles && !files.isEmpty();
    if (host.Loading() || !host.Memo() ||
        !(takesFiles || (files.isEmpty() && CarriesText(event->mimeData())))) {
        event->ignore();
        return false;
    }
    return true;
}

Qt::DropAction ActionFor(const QDropEvent* event, bool fromEditor)
{
    // Ctrl at the drop copies; text from another program is always a copy.
    if (!fromEditor || (event->modifiers() & Qt::ControlModifier))
        return Qt::CopyAction;
    return Qt::MoveAction;
}

} // namespace

void QtMemoHost::StartTextDrag()
{
    TQXMemo* memo = Memo();
    if (!memo || memo->Selection().empty()) {
        ReleaseAfterDrag();
        return;
    }
    QPointer<QtMemoHost> self(this);
    auto* drag = new QDrag(this);
    drag->setMimeData(SelectionDragData());
    // The drop decides: the target moves the text out of this control itself, so the
    // result here needs no deletion whatever it is.
    const Qt::DropAction result = drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    if (self)
        TextDragEnded(result != Qt::IgnoreAction, mapFromGlobal(QCursor::pos()));
}

QMimeData* QtMemoHost::SelectionDragData() const
{
    auto* data = new QMimeData;
    data->setText(QString::fromStdU16String(Memo()->Selection()));
    data->setData(QString::fromLatin1(kEditorDragMime), DragTag(*this));
    return data;
}

void QtMemoHost::TextDragEnded(bool dropped, const QPoint& pointer)
{
    ReleaseAfterDrag();
    TQXMemo* memo = Memo();
    if (dropped || !memo || !memo->CanCopy())
        return;
    // Dropped on nothing: the press that began the drag was a click after all.
    IntoMemo("end of drag", [&] {
        memo->SetMCaretPos(pointer.x(), pointer.y(), true);
        if (memo->SelectionExists())
            memo->ClearSelection(true);
    });
}

void QtMemoHost::DropFiles(const QStringList& files, bool asLinks)
{
    if (!asLinks) {
        OnDropFiles(files);
        return;
    }
    std::vector<std::u16string> names;
    for (const QString& file : files)
        names.push_back(file.toStdU16String());
    IntoMemo("drop of links", [&] { Memo()->InsertFilesAsHtmlLink(names); });
    ReleaseAfterDrag();
    activateWindow();
    setFocus();
}

void QtMemoHost::ReleaseAfterDrag()
{
    TMessage up{WM_LBUTTONUP, 0, 0, 0};
    Send(up);
}

void QtMemoHost::dragEnterEvent(QDragEnterEvent* event)
{
    QStringList files;
    if (!TakesDrop(*this, event, files))
        return;
    event->setDropAction(ActionFor(event, DragSource(event) != nullptr));
    event->accept();
}

void QtMemoHost::dragMoveEvent(QDragMoveEvent* event)
{
    QStringList files;
    if (!TakesDrop(*this, event, files))
        return;
    const QPoint p = event->position().toPoint();
    if (!files.isEmpty()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    IntoMemo("drag over", [&] {
        Memo()->ExitMultiEditMode();
        Memo()->SetMCaretPos(p.x(), p.y(), false);
        Memo()->DragOver();
    });
    event->setDropAction(ActionFor(event, DragSource(event) != nullptr));
    event->accept();
}

void QtMemoHost::dropEvent(QDropEvent* event)
{
    QStringList files;
    if (!TakesDrop(*this, event, files))
        return;
    if (!files.isEmpty()) {
        DropFiles(files, event->modifiers().testFlag(Qt::AltModifier));
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    QtMemoHost* source = DragSource(event);
    const Qt::DropAction action = ActionFor(event, source != nullptr);
    const QPoint p = event->position().toPoint();
    const QMimeData& data = *event->mimeData();
    std::u16string text; // empty: the source editor's selection
    if (!source)
        text = DroppedText(data, Memo()->Options().FXML || Memo()->Options().FHtml);
    IntoMemo("drop", [&] {
        Memo()->DropText(p.x(), p.y(), action == Qt::MoveAction, source ? source->Memo() : nullptr, text);
    });
    event->setDropAction(action);
    event->accept();
    ReleaseAfterDrag();
    activateWindow();
    setFocus();
}

} // namespace zelvo
