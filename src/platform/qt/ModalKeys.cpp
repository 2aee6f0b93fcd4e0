#include "platform/qt/ModalKeys.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <vector>

#ifdef ZELVO_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>
#endif

namespace zelvo {

// Keys the display sends to a window the dialog blocks, before the dialog's window has the
// focus by Qt's count (Qt hands a key to that window, not to the one the display named), are
// held, and sent again by the display to the dialog's window once it has the focus. Keys read
// while some are on their way go after them, so that none overtakes another.
class KeysToModalDialog::Display final : public QAbstractNativeEventFilter {
public:
    explicit Display(QWidget& Dialog) : dialog_(&Dialog)
    {
        since_.start();
        focus_ =
            QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, qGuiApp, [this](QWindow* window) {
                if (dialog_ && window && window == dialog_->windowHandle())
                    SendHeld();
            });
    }
    ~Display() override { QObject::disconnect(focus_); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
#ifdef ZELVO_HAVE_XCB
        if (type != "xcb_generic_event_t" || !dialog_ || !dialog_->isVisible())
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        const std::uint8_t kind = event->response_type & 0x7f;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
            return false;
        // A dialog that never takes the focus (a window manager that refuses it) is let be
        // after a while: its keys are dropped as they would be without this.
        QWindow* window = dialog_->windowHandle();
        if (!window || since_.elapsed() > kGiveUpMs)
            return false;
        const bool focused = QGuiApplication::focusWindow() == window;
        // One of ours coming back is the oldest still on its way: the display keeps their order.
        if ((event->response_type & 0x80) && onTheirWay_ > 0) {
            --onTheirWay_;
            return false;
        }
        if (focused && onTheirWay_ == 0)
            return false;
        xcb_key_press_event_t key = *reinterpret_cast<const xcb_key_press_event_t*>(event);
        key.response_type = kind;
        held_.push_back(key);
        if (focused)
            SendHeld();
        return true;
#else
        (void)type;
        (void)message;
        return false;
#endif
    }

private:
    void SendHeld()
    {
#ifdef ZELVO_HAVE_XCB
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
        QWindow* window = dialog_ ? dialog_->windowHandle() : nullptr;
        if (!connection || !window || held_.empty())
            return;
        for (xcb_key_press_event_t& key : held_) {
            key.event = static_cast<xcb_window_t>(window->winId());
            // No event mask: the display sends it to the client that made the window, this one.
            xcb_send_event(connection, 0, key.event, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&key));
            ++onTheirWay_;
        }
        held_.clear();
        xcb_flush(connection);
#endif
    }

    static constexpr qint64 kGiveUpMs = 2000;
    QPointer<QWidget> dialog_;
    QElapsedTimer since_;
    QMetaObject::Connection focus_;
#ifdef ZELVO_HAVE_XCB
    std::vector<xcb_key_press_event_t> held_;
#endif
    int onTheirWay_ = 0;
};

// The input read before the dialog shows: keys for the dialog, the rest of the user's input
// outside it dropped. A shortcut's key is claimed first, so that it reaches the dialog as a key
// and does not run the window's command.
class KeysToModalDialog::Queued final : public QObject {
public:
    explicit Queued(QWidget& Dialog) : dialog_(&Dialog) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !dialog_ || dialog_->isAncestorOf(widget) || widget == dialog_)
            return false;
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            event->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            keys_.emplace_back(static_cast<QKeyEvent*>(event)->clone());
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        default:
            return false;
        }
    }

    void PostToDialog()
    {
        if (!dialog_)
            return;
        QWidget* target = dialog_->focusWidget() ? dialog_->focusWidget() : dialog_.data();
        for (std::unique_ptr<QKeyEvent>& key : keys_)
            QCoreApplication::postEvent(target, key.release());
        keys_.clear();
    }

private:
    QPointer<QWidget> dialog_;
    std::vector<std::unique_ptr<QKeyEvent>> keys_;
};

KeysToModalDialog::KeysToModalDialog(QWidget& Dialog) : display_(std::make_unique<Display>(Dialog))
{
    {
        Queued queued(Dialog);
        QCoreApplication::instance()->installEventFilter(&queued);
        QCoreApplication::processEvents();
        QCoreApplication::instance()->removeEventFilter(&queued);
        queued.PostToDialog();
    }
    QCoreApplication::instance()->installNativeEventFilter(display_.get());
}

KeysToModalDialog::~KeysToModalDialog()
{
    QCoreApplication::instance()->removeNativeEventFilter(display_.get());
}

} // namespace zelvo
