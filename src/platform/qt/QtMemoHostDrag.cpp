// Text drag and drop over Qt's: the selection dragged out of a control, and text dropped on
// one. The control decides where the text goes and whether it moves; this only carries the
// drag, and tells a control dragged from which one it was.
#include "platform/qt/QtMemoHost.h"

#include "editor/EditorMessages.h"
#include "editor/QXMemo.h"
#include "platform/qt/QtClipboard.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

namespace zelvo {

namespace {

// A selection dragged from one of our editors: the data is the process id, so that a drop
// in another instance of the program takes the plain text beside it instead.
constexpr char kEditorDragMime[] = "application/x-zelvo-editor-drag";

QByteArray ProcessTag()
{
    return QByteArray::number(QApplication::applicationPid());
}

// The editor a drag came from, when it came from one in this process.
QtMemoHost* DragSource(const QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (!data || data->data(QString::fromLatin1(kEditorDragMime)) != ProcessTag())
        return nullptr;
    return qobject_cast<QtMemoHost*>(event->source());
}

// Local files belong to the window's drop target; text, and links, to the editor.
bool CarriesText(const QMimeData* data)
{
    if (!data || !(data->hasText() || data->hasUrls()))
        return false;
    const QList<QUrl> urls = data->urls();
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            return false;
    return true;
}

// A dropped link and its title: browsers put the title beside the link in their own type
// (UTF-16, the link and the title on two lines).
std::u16string LinkText(const QMimeData& data, bool bMarkup)
{
    const QString link = data.urls().constFirst().toString();
    QString title;
    const QByteArray named = data.data(QStringLiteral("text/x-moz-url"));
    if (!named.isEmpty()) {
        const QString both = QString::fromUtf16(reinterpret_cast<const char16_t*>(named.constData()),
                                                named.size() / 2);
        title = both.section(QLatin1Char('\n'), 1, 1).trimmed();
    }
    return TQXCustomMemo::DroppedLinkText(link.toStdU16String(), title.toStdU16String(), bMarkup);
}

// Whether the control takes what is dragged over it; what it does not take goes on to the
// window.
bool TakesDrop(const QtMemoHost& host, QDropEvent* event)
{
    if (host.Loading() || !host.Memo() || !CarriesText(event->mimeData())) {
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
    auto* data = new QMimeData;
    data->setText(QString::fromStdU16String(memo->Selection()));
    data->setData(QString::fromLatin1(kEditorDragMime), ProcessTag());
    QPointer<QtMemoHost> self(this);
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // The drop decides: the target moves the text out of this control itself, so the
    // result here needs no deletion whatever it is.
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    if (self)
        ReleaseAfterDrag();
}

void QtMemoHost::ReleaseAfterDrag()
{
    TMessage up{WM_LBUTTONUP, 0, 0, 0};
    Send(up);
}

void QtMemoHost::dragEnterEvent(QDragEnterEvent* event)
{
    if (!TakesDrop(*this, event))
        return;
    event->setDropAction(ActionFor(event, DragSource(event) != nullptr));
    event->accept();
}

void QtMemoHost::dragMoveEvent(QDragMoveEvent* event)
{
    if (!TakesDrop(*this, event))
        return;
    const QPoint p = event->position().toPoint();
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
    if (!TakesDrop(*this, event))
        return;
    QtMemoHost* source = DragSource(event);
    const Qt::DropAction action = ActionFor(event, source != nullptr);
    const QPoint p = event->position().toPoint();
    const QMimeData& data = *event->mimeData();
    std::u16string text; // empty: the source editor's selection
    if (!source)
        text = data.hasUrls() ? LinkText(data, Memo()->Options().FXML || Memo()->Options().FHtml)
                              : QtClipboard::WithCrLfBreaks(data.text().toStdU16String());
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
