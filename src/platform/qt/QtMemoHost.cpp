#include "platform/qt/QtMemoHost.h"

#include "editor/EditorMessages.h"
#include "editor/QXMemo.h"
#include "platform/qt/QtAnnotationPanel.h"
#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtUiQueue.h"
#include "view/QXMemoColors.h"

#include <QApplication>
#include <QDesktopServices>
#include <QCursor>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPalette>
#include <QPen>
#include <QPixmap>
#include <QPolygonF>
#include <QPointer>
#include <QRegion>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QStyleHints>
#include <QTimer>
#include <QUrl>
#include <QToolTip>
#include <QWheelEvent>
#include <QtGlobal>

#include <cstdlib>
#include <exception>
#include <optional>
#include <vector>

namespace zelvo {

namespace {

// Every call from Qt into the control goes through here. Qt's event loop cannot carry an
// exception, so a failed message, paint, tick or scroll is reported and dropped; the
// control stays usable for the next event.
template <class F> void IntoControl(const char* what, F&& call) noexcept
{
    try {
        call();
    } catch (const std::exception& e) {
        qWarning("editor control: %s failed: %s", what, e.what());
    } catch (...) {
        qWarning("editor control: %s failed with an unknown exception", what);
    }
}

class QtTimer final : public Timer {
public:
    explicit QtTimer(const QtMemoHost* host)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this, host] {
            // A tick during a load is dropped: the timer repeats, so the control hears the
            // next one, when its rows are whole again.
            if (!host->Loading())
                IntoControl("timer", [this] { Fire(); });
        });
    }

protected:
    void Apply() override
    {
        timer_.setInterval(Interval());
        if (Enabled())
            timer_.start();
        else
            timer_.stop();
    }

private:
    QTimer timer_;
};

std::uintptr_t MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    std::uintptr_t flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    // ===== mouse input: Alt travels with the event (a synthetic or remote event does not
    // show in the keyboard state) =====
    if (modifiers & Qt::AltModifier)
        flags |= MK_ALT;
    return flags;
}

std::intptr_t PointParam(const QPointF& p)
{
    return MAKELPARAM(static_cast<int>(p.x()), static_cast<int>(p.y()));
}

} // namespace

// Draws a blinking bar over the painted control; the blink restarts whenever it moves, and
// after kCaretBlinks blinks in one place the bar rests, lit.
class QtMemoHost::QtCaret final : public Caret {
public:
    explicit QtCaret(QWidget* widget) : widget_(widget)
    {
        QObject::connect(&blink_, &QTimer::timeout, [this] {
            on_ = !on_;
            widget_->update(ToQRect(Rect()));
            if (on_ && ++blinks_ >= kCaretBlinks)
                blink_.stop();
        });
    }
    bool Lit() const { return Visible() && on_; }
    bool Blinking() const { return blink_.isActive(); }

protected:
    void Apply() override
    {
        widget_->update(ToQRect(shown_));
        shown_ = Rect();
        on_ = true;
        blinks_ = 0;
        const int flash = QGuiApplication::styleHints()->cursorFlashTime();
        if (Visible() && flash > 0)
            blink_.start(flash / 2);
        else
            blink_.stop();
        widget_->update(ToQRect(shown_));
    }

private:
    QWidget* widget_;
    QTimer blink_;
    TRect shown_;
    bool on_ = true;
    int blinks_ = 0;
};

bool QtMemoHost::CaretBlinking() const
{
    return caret_->Blinking();
}

namespace {

// A bar painted again only when it would look different. A new range repaints a bar even where
// its thumb stays on the same pixels (a row more among half a million), and a styled bar costs
// more to paint than the row the key changed.
class QuietScrollBar final : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void sliderChange(SliderChange change) override
    {
        if (change != SliderOrientationChange && painted_ && *painted_ == Look())
            return;
        QScrollBar::sliderChange(change);
    }
    void paintEvent(QPaintEvent* event) override
    {
        painted_ = Look();
        QScrollBar::paintEvent(event);
    }

private:
    struct Shown {
        QRect thumb;
        bool atStart, atEnd, empty;
        bool operator==(const Shown&) const = default;
    };
    Shown Look() const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
                value() == minimum(), value() == maximum(), minimum() == maximum()};
    }
    std::optional<Shown> painted_;
};

} // namespace

// A QScrollBar child of the host at its right or bottom edge.
class QtMemoHost::QtScrollBar final : public ScrollBar {
public:
    QtScrollBar(QtMemoHost* host, ScrollBarKind kind)
        : ScrollBar(kind), host_(host),
          bar_(new QuietScrollBar(kind == ScrollBarKind::Vertical ? Qt::Vertical : Qt::Horizontal, host))
    {
        bar_->hide();
        bar_->setFocusPolicy(Qt::NoFocus);
        QObject::connect(bar_, &QScrollBar::actionTriggered, [this](int action) {
            if (!host_->Loading())
                IntoControl("scroll", [&] { Action(action); });
        });
        // A released thumb reports its place and then the end of the drag.
        QObject::connect(bar_, &QScrollBar::sliderReleased, [this] {
            if (host_->Loading())
                return;
            IntoControl("scroll", [this] {
                UserScroll(scPosition, bar_->sliderPosition());
                UserScroll(scEndScroll, bar_->sliderPosition());
            });
        });
        host_->bars_.push_back(this);
    }
    ~QtScrollBar() override
    {
        std::erase(host_->bars_, this);
        delete bar_.data();
    }
    // Where the bar covers the host, empty while hidden.
    QRect Covered() const { return bar_ && bar_->isVisible() ? bar_->geometry() : QRect(); }

    // Places the bar along its edge of the host.
    void Place()
    {
        if (!bar_)
            return;
        const int t = Thickness();
        if (Kind() == ScrollBarKind::Vertical)
            bar_->setGeometry(host_->EditorWidth() - t, 0, t, host_->height());
        else
            bar_->setGeometry(0, host_->height() - t, host_->EditorWidth(), t);
    }

protected:
    void Apply() override
    {
        if (!bar_)
            return;
        const QSignalBlocker quiet(bar_);
        // The control hands its bars over after every key: a setter repaints the bar even with
        // the value it has, and a styled bar costs more to paint than the row the key changed.
        const int top = std::max(Min(), Max() - std::max(PageSize() - 1, 0));
        if (bar_->minimum() != Min() || bar_->maximum() != top)
            bar_->setRange(Min(), top);
        if (bar_->pageStep() != std::max(PageSize(), 1))
            bar_->setPageStep(std::max(PageSize(), 1));
        if (bar_->singleStep() != SmallChange())
            bar_->setSingleStep(SmallChange());
        if (bar_->value() != Position())
            bar_->setValue(Position());
        Place();
        bar_->setVisible(Visible());
    }

private:
    void Action(int action)
    {
        TScrollCode code;
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            code = scLineDown;
            break;
        case QAbstractSlider::SliderSingleStepSub:
            code = scLineUp;
            break;
        case QAbstractSlider::SliderPageStepAdd:
            code = scPageDown;
            break;
        case QAbstractSlider::SliderPageStepSub:
            code = scPageUp;
            break;
        case QAbstractSlider::SliderToMinimum:
            code = scTop;
            break;
        case QAbstractSlider::SliderToMaximum:
            code = scBottom;
            break;
        case QAbstractSlider::SliderMove:
            code = scTrack;
            break;
        default:
            return;
        }
        // The slider has already taken the step; a page step is the control's to take (it
        // knows how many rows a page holds), so it hears where the bar stood before.
        const bool page = code == scPageUp || code == scPageDown;
        UserScroll(code, page ? Position() : bar_->sliderPosition());
    }

    QtMemoHost* host_;
    QPointer<QScrollBar> bar_;
};

QtMemoHost::QtMemoHost(std::u16string_view dataFolder, QWidget* parent)
    : QWidget(parent), queue_(std::make_unique<QtUiQueue>(this)), caret_(std::make_unique<QtCaret>(this)),
      clipboard_(std::make_unique<QtClipboard>(this))
{
    // Numbers are never reused, so a drag's tag cannot name a later control.
    static quint64 nextDragId = 0;
    dragId_ = ++nextDragId;
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled);
    setMouseTracking(true);
    memo_ = TQXMemo::CreateAndSetDataFolder(*this, dataFolder);
    memo_->SetClipboard(clipboard_.get());
    setAcceptDrops(true);
    // The drag starts once the control has finished with the mouse move that began it.
    memo_->Events().OnStartDrag = [this](TObject*, TObject*&) {
        QMetaObject::invokeMethod(
            this, [this] { StartTextDrag(); }, Qt::QueuedConnection);
    };
    ApplyPaletteSelection();
}

void QtMemoHost::ApplyPaletteSelection()
{
    const QPalette& p = palette();
    const TSelectionColors colors =
        ReadableSelectionColors(FromQColor(p.color(QPalette::Active, QPalette::HighlightedText)),
                                FromQColor(p.color(QPalette::Active, QPalette::Highlight)));
    memo_->SetColor(1, colors.Text);
    memo_->SetColor(2, colors.Background);
    memo_->SetTransparentSelection(false);
}

void QtMemoHost::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && memo_)
        ApplyPaletteSelection();
}

QtMemoHost::~QtMemoHost()
{
    // The control goes first: it stops its thread and frees its timers and scroll bars
    // while the widget they live on still exists.
    memo_.reset();
    delete mapPreview_;
    delete colorHint_;
    delete imageHint_;
    delete balloon_;
}

std::unique_ptr<Timer> QtMemoHost::CreateTimer()
{
    return std::make_unique<QtTimer>(this);
}

std::unique_ptr<ScrollBar> QtMemoHost::CreateScrollBar(ScrollBarKind kind)
{
    return std::make_unique<QtScrollBar>(this, kind);
}

Caret& QtMemoHost::GetCaret()
{
    return *caret_;
}

namespace {

// The gutter's pointer: the arrow turned to point right, up at the text, so that a press is
// seen to select whole rows. Drawn once, its hot spot at the tip.
const QCursor& GutterCursor()
{
    static const QCursor cursor = [] {
        QPixmap pixmap(16, 20);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPolygonF arrow(
            {{15.5, 0.5}, {15.5, 15.5}, {11.5, 11.8}, {8.8, 18.5}, {6.6, 17.6}, {9.2, 11.0}, {4.0, 11.0}});
        painter.setPen(QPen(Qt::white, 1.0));
        painter.setBrush(Qt::black);
        painter.drawPolygon(arrow);
        painter.end();
        return QCursor(pixmap, 15, 0);
    }();
    return cursor;
}

} // namespace

void QtMemoHost::SetCursorShape(CursorShape shape)
{
    switch (shape) {
    case CursorShape::IBeam:
        setCursor(Qt::IBeamCursor);
        break;
    case CursorShape::HandPoint:
        setCursor(Qt::PointingHandCursor);
        break;
    case CursorShape::Drag:
        setCursor(Qt::DragMoveCursor);
        break;
    case CursorShape::SizeWE:
        setCursor(Qt::SizeHorCursor);
        break;
    case CursorShape::Gutter:
        setCursor(GutterCursor());
        break;
    case CursorShape::Default:
    case CursorShape::Arrow:
        setCursor(Qt::ArrowCursor);
        break;
    }
}

void QtMemoHost::InvalidateRect(const TRect* rect)
{
    // The bars paint themselves when what they show changes: a band of rows under a bar's
    // edge would otherwise paint the bar again with every key.
    QRegion region(rect ? ToQRect(*rect) : this->rect());
    for (const QtScrollBar* bar : bars_)
        region -= bar->Covered();
    update(region);
}

bool QtMemoHost::HasAnnotationPanel() const
{
    return AnnotationPanelOf(const_cast<QtMemoHost*>(this)) != nullptr;
}

void QtMemoHost::InvalidateAnnotationPanel()
{
    if (QWidget* panel = AnnotationPanelOf(this))
        panel->update();
}

TRect QtMemoHost::BoundsRect() const
{
    // The editor's own part: the strip kept at the right is not its.
    const QRect g = geometry();
    return {g.left(), g.top(), g.left() + EditorWidth(), g.top() + g.height()};
}

void QtMemoHost::SetBoundsRect(const TRect& bounds)
{
    setGeometry(ToQRect(bounds).adjusted(0, 0, rightInset_, 0));
}

bool QtMemoHost::CanFocus() const
{
    return isEnabled() && isVisible() && focusPolicy() != Qt::NoFocus;
}

bool QtMemoHost::Focused() const
{
    return hasFocus();
}

void QtMemoHost::SetFocus()
{
    setFocus(Qt::OtherFocusReason);
}

bool QtMemoHost::KeyPressed(int vk) const
{
    const Qt::KeyboardModifiers m = inKeyEvent_ ? keyModifiers_ : QGuiApplication::queryKeyboardModifiers();
    switch (vk) {
    case VK_SHIFT:
        return m & Qt::ShiftModifier;
    case VK_CONTROL:
        return m & Qt::ControlModifier;
    case VK_MENU:
        return m & Qt::AltModifier;
    case VK_LBUTTON:
        return QGuiApplication::mouseButtons() & Qt::LeftButton;
    case VK_RBUTTON:
        return QGuiApplication::mouseButtons() & Qt::RightButton;
    default:
        return false;
    }
}

UiQueue& QtMemoHost::Queue()
{
    return *queue_;
}

void QtMemoHost::MessageBeep()
{
    QApplication::beep();
}

bool QtMemoHost::AskYesNo(const std::u16string& Text)
{
    // The box belongs to the window: the question is about this document.
    QMessageBox box(QMessageBox::NoIcon, window()->windowTitle(), QString::fromStdU16String(Text),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void QtMemoHost::ShowError(const std::u16string& Text)
{
    QMessageBox box(QMessageBox::Critical, window()->windowTitle(), QString::fromStdU16String(Text),
                    QMessageBox::Ok, this);
    box.exec();
}

void QtMemoHost::OpenURL(const std::u16string& URL)
{
    QDesktopServices::openUrl(QUrl(QString::fromStdU16String(URL)));
}

int QtMemoHost::DoubleClickTime() const
{
    return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

void QtMemoHost::Send(TMessage& message)
{
    if (memo_)
        IntoControl("message", [&] { memo_->WndProc(message); });
}

void QtMemoHost::IntoMemo(const char* what, const std::function<void()>& call)
{
    if (memo_)
        IntoControl(what, call);
}

MemoPopupWindows* QtMemoHost::Popups() const
{
    return memo_.get();
}

void QtMemoHost::PaintChild(QWidget& Child, const char* what,
                            const std::function<void(MemoPopupWindows&, Surface&)>& paint)
{
    TQXMemo* memo = memo_.get();
    if (!memo || Loading())
        return;
    QPainter painter(&Child);
    IntoMemo(what, [&] {
        auto surface =
            CreatePainterSurface(painter, {0, 0, Child.width(), Child.height()}, Child.logicalDpiY());
        paint(*memo, *surface);
    });
}

void QtMemoHost::LayoutScrollBars()
{
    for (QtScrollBar* bar : bars_)
        bar->Place();
}

void QtMemoHost::BeginLoad()
{
    if (loads_++ == 0)
        queue_->Hold();
}

void QtMemoHost::EndLoad()
{
    if (loads_ == 0 || --loads_ > 0)
        return;
    if (resizedWhileLoading_) {
        resizedWhileLoading_ = false;
        TMessage m{WM_SIZE, 0, MAKELPARAM(EditorWidth(), height()), 0};
        Send(m);
    }
    if (hasFocus() != controlFocused_) {
        controlFocused_ = hasFocus();
        TMessage m{controlFocused_ ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0, 0};
        Send(m);
    }
    queue_->Release();
    update();
}

void QtMemoHost::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (Loading()) {
        // The text's own background, so that the text comes in where the eye already is.
        painter.fillRect(rect(), memo_ ? ToQColor(memo_->ViewState().FBkColor) : palette().base().color());
        return;
    }
    // A bar that repaints itself (a page down moves it) first has the area beneath it painted
    // here; the bar covers that area whole, so it is filled rather than the rows laid out for it.
    QRegion asked = event->region();
    for (const QtScrollBar* bar : bars_)
        if (const QRect covered = bar->Covered(); asked.intersects(covered)) {
            if (memo_)
                painter.fillRect(covered, ToQColor(memo_->ViewState().FBkColor));
            asked -= covered;
        }
    if (memo_ && !asked.isEmpty())
        IntoControl("paint", [&] {
            const QRect bounds(0, 0, EditorWidth(), height());
            auto surface = CreatePainterSurface(painter, ToTRect(bounds), logicalDpiY());
            // The control paints the rows the toolkit asks for and keeps the others as its
            // off-screen image holds them: a key that changed one row, or the caret's blink,
            // would otherwise lay out and draw every row of the window.
            if (const QRect rows = asked.boundingRect(); !rows.contains(bounds))
                surface->SetClip(ToTRect(rows));
            memo_->Paint(*surface);
        });
    if (!preedit_.isEmpty())
        PaintPreedit(painter);
    else if (caret_->Lit())
        painter.fillRect(ToQRect(caret_->Rect()), Qt::black);
}

void QtMemoHost::SetRightInset(int pixels)
{
    if (pixels == rightInset_)
        return;
    rightInset_ = std::max(0, pixels);
    resizeEvent(nullptr);
    update();
}

void QtMemoHost::resizeEvent(QResizeEvent*)
{
    LayoutScrollBars();
    if (Loading()) {
        resizedWhileLoading_ = true;
        return;
    }
    TMessage m{WM_SIZE, 0, MAKELPARAM(EditorWidth(), height()), 0};
    Send(m);
}

// ===== key translation =====
namespace {

// Marks a key event as being forwarded, with its shift state.
class KeyEventScope {
public:
    KeyEventScope(bool& flag, Qt::KeyboardModifiers& stored, Qt::KeyboardModifiers modifiers) : flag_(flag)
    {
        stored = modifiers;
        flag_ = true;
    }
    ~KeyEventScope() { flag_ = false; }
    KeyEventScope(const KeyEventScope&) = delete;
    KeyEventScope& operator=(const KeyEventScope&) = delete;

private:
    bool& flag_;
};

// The virtual key of a key event: digits of the number pad have codes of their own.
int VirtualKeyOf(const QKeyEvent* event)
{
    const int vk = VirtualKeyForQtKey(event->key());
    if ((event->modifiers() & Qt::KeypadModifier) && vk >= '0' && vk <= '9')
        return VK_NUMPAD0 + (vk - '0');
    return vk;
}

// The characters a key types. Ctrl with a letter types the letter's control character
// (Ctrl+A is 1, Ctrl+Z is 26), Ctrl+Enter a line feed (no line break), and Ctrl types no
// other printable character; Alt+Ctrl is left as the keyboard gives it.
QString TypedText(const QKeyEvent* event, int vk)
{
    const Qt::KeyboardModifiers m = event->modifiers();
    if (!(m & Qt::ControlModifier) || (m & Qt::AltModifier))
        return event->text();
    if (vk >= 'A' && vk <= 'Z')
        return QString(QChar(static_cast<char16_t>(vk - 'A' + 1)));
    if (vk == VK_RETURN)
        return QStringLiteral("\n");
    QString text;
    for (const QChar c : event->text())
        if (c.unicode() < 0x20)
            text += c;
    return text;
}

} // namespace

void QtMemoHost::keyPressEvent(QKeyEvent* event)
{
    if (Loading()) {
        event->accept(); // the editor's key, though not one it can take now
        return;
    }
    const CommandKey command = OnCommandKey ? OnCommandKey(event->keyCombination()) : CommandKey::None;
    if (command == CommandKey::Ran) {
        event->accept();
        return;
    }
    const KeyEventScope scope(inKeyEvent_, keyModifiers_, event->modifiers());
    const bool alt = event->modifiers() & Qt::AltModifier;
    const std::intptr_t flags = alt ? KF_ALTDOWN_LPARAM : 0;
    const int vk = VirtualKeyOf(event);
    if (vk) {
        TMessage down{alt ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<std::uintptr_t>(vk), flags, 0};
        Send(down);
    }
    if (command == CommandKey::Off) {
        event->accept();
        return;
    }
    for (const QChar c : TypedText(event, vk)) {
        TMessage ch{alt ? WM_SYSCHAR : WM_CHAR, c.unicode(), flags, 0};
        Send(ch);
    }
    event->accept();
}

void QtMemoHost::keyReleaseEvent(QKeyEvent* event)
{
    if (Loading()) {
        event->accept();
        return;
    }
    const KeyEventScope scope(inKeyEvent_, keyModifiers_, event->modifiers());
    if (const int vk = VirtualKeyOf(event)) {
        const bool alt = event->modifiers() & Qt::AltModifier;
        TMessage up{alt ? WM_SYSKEYUP : WM_KEYUP, static_cast<std::uintptr_t>(vk),
                    alt ? KF_ALTDOWN_LPARAM : 0, 0};
        Send(up);
    }
    event->accept();
}
// ===== end of key translation =====

void QtMemoHost::SendButton(QMouseEvent* event, bool down)
{
    if (Loading())
        return;
    std::uint32_t msg;
    switch (event->button()) {
    case Qt::LeftButton:
        msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        break;
    case Qt::RightButton:
        msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        break;
    case Qt::MiddleButton:
        msg = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        break;
    default:
        return;
    }
    TMessage m{msg, MouseKeyFlags(event->buttons(), event->modifiers()), PointParam(event->position()), 0};
    Send(m);
}

void QtMemoHost::mousePressEvent(QMouseEvent* event)
{
    SendButton(event, true);
}

void QtMemoHost::mouseReleaseEvent(QMouseEvent* event)
{
    SendButton(event, false);
}

void QtMemoHost::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (Loading())
        return;
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    TMessage m{WM_LBUTTONDBLCLK, MouseKeyFlags(event->buttons(), event->modifiers()),
               PointParam(event->position()), 0};
    Send(m);
}

void QtMemoHost::mouseMoveEvent(QMouseEvent* event)
{
    if (Loading())
        return;
    TMessage m{WM_MOUSEMOVE, MouseKeyFlags(event->buttons(), event->modifiers()),
               PointParam(event->position()), 0};
    Send(m);
    // The control chooses the pointer by the place under it (the gutter has its own), as the
    // platform asks it between moves; a drag keeps the pointer it has.
    if (event->buttons() == Qt::NoButton) {
        TMessage cursor{WM_SETCURSOR, 0, PointParam(event->position()), 0};
        Send(cursor);
    }
}

void QtMemoHost::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (Loading())
        return;
    TMessage m{CM_MOUSELEAVE, 0, 0, 0};
    Send(m);
}

void QtMemoHost::wheelEvent(QWheelEvent* event)
{
    // One message per whole notch (120 eighths of a degree) in each direction; the rest waits
    // for the next event, so slow touchpad strokes add up instead of each scrolling a notch.
    // Qt counts a tilt to the left as positive; the control's message counts right as positive.
    if (Loading()) {
        event->accept();
        return;
    }
    // Ctrl with the wheel zooms: the control reads the keys that came with the turn.
    const KeyEventScope scope(inKeyEvent_, keyModifiers_, event->modifiers());
    const QPoint delta = event->angleDelta();
    wheelRemainder_ += QPoint(-delta.x(), delta.y());
    const std::uintptr_t keys = MouseKeyFlags(event->buttons(), event->modifiers());
    auto send = [&](std::uint32_t msg, int& remainder) {
        while (std::abs(remainder) >= WHEEL_DELTA) {
            const int notch = remainder > 0 ? WHEEL_DELTA : -WHEEL_DELTA;
            remainder -= notch;
            TMessage m{msg, keys | (static_cast<std::uintptr_t>(static_cast<std::uint16_t>(notch)) << 16),
                       PointParam(event->position()), 0};
            Send(m);
        }
    };
    send(WM_MOUSEWHEEL, wheelRemainder_.ry());
    send(WM_MOUSEHWHEEL, wheelRemainder_.rx());
    event->accept();
}

void QtMemoHost::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (Loading())
        return;
    controlFocused_ = true;
    TMessage m{WM_SETFOCUS, 0, 0, 0};
    Send(m);
}

void QtMemoHost::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    if (!preedit_.isEmpty()) {
        // The input method ends a composition it leaves; its text is not ours to keep.
        preedit_.clear();
        update();
    }
    if (Loading())
        return;
    controlFocused_ = false;
    TMessage m{WM_KILLFOCUS, 0, 0, 0};
    Send(m);
}

bool QtMemoHost::focusNextPrevChild(bool)
{
    return false;
}

bool QtMemoHost::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    if (Loading()) {
        QToolTip::hideText();
        return true;
    }
    const auto* help = static_cast<QHelpEvent*>(event);
    THintInfo info;
    info.CursorX = help->pos().x();
    info.CursorY = help->pos().y();
    TMessage m{CM_HINTSHOW, 0, reinterpret_cast<std::intptr_t>(&info), 0};
    Send(m);
    if (info.Show && !info.HintStr.empty())
        QToolTip::showText(help->globalPos(), QString::fromStdU16String(info.HintStr), this);
    else
        QToolTip::hideText();
    return true;
}

// ===== input method =====

QFont QtMemoHost::TextFont() const
{
    if (!memo_)
        return font();
    const MemoViewState& view = memo_->ViewState();
    return QtFontFor(view.FCanvasFont, view.FBmpOut ? view.FBmpOut->Dpi() : logicalDpiY());
}

int QtMemoHost::RowHeight() const
{
    const int h = memo_ ? memo_->CellSize().H : 0;
    return h > 0 ? h : QFontMetrics(TextFont()).height();
}

QRect QtMemoHost::InputCursorRect() const
{
    if (Loading())
        return QRect(); // the caret's row may not be there yet
    if (!preedit_.isEmpty()) {
        const int x = QFontMetrics(TextFont()).horizontalAdvance(preedit_.left(preeditCursor_));
        return QRect(preeditPos_.x() + x, preeditPos_.y(), 1, RowHeight());
    }
    if (caret_->Exists() && caret_->Visible())
        return ToQRect(caret_->Rect());
    // A hidden caret (scrolled out, or no focus yet): where the control would put it.
    return memo_ ? ToQRect(memo_->CharRect(memo_->CurX(), memo_->CurY())) : QRect();
}

void QtMemoHost::PaintPreedit(QPainter& painter)
{
    const MemoViewState& view = memo_->ViewState();
    const QFont font = TextFont();
    const QFontMetrics metrics(font);
    const int h = RowHeight();
    const QRect box(preeditPos_.x(), preeditPos_.y(), metrics.horizontalAdvance(preedit_) + 1, h);
    const QColor text = ToQColor(view.FFontColor);
    painter.fillRect(box, ToQColor(view.FBkColor));
    painter.setFont(font);
    painter.setPen(text);
    painter.drawText(box.adjusted(1, view.FTextLead, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     preedit_);
    // Underlined, as composed text is everywhere, with the composition's own cursor in it
    // (steady: the caret's blink repaints only the caret's own cell).
    painter.drawLine(box.left(), box.bottom(), box.right(), box.bottom());
    painter.fillRect(InputCursorRect().adjusted(0, 0, 1, 0), text);
}

void QtMemoHost::inputMethodEvent(QInputMethodEvent* event)
{
    if (!memo_ || Loading()) {
        event->ignore();
        return;
    }
    if (!event->commitString().isEmpty()) {
        const std::u16string committed = event->commitString().toStdU16String();
        TMessage m{WM_IME_COMPOSITION, reinterpret_cast<std::uintptr_t>(&committed), GCS_RESULTSTR, 0};
        Send(m);
    }
    const QString preedit = event->preeditString();
    if (!preedit.isEmpty()) {
        // Asked each time: the caret may have moved or the view scrolled since the last part.
        TMessage start{WM_IME_STARTCOMPOSITION, 0, 0, 0};
        Send(start);
        const TPoint pos = memo_->ImeCompositionPos();
        preeditPos_ = QPoint(pos.X, pos.Y);
        preeditCursor_ = static_cast<int>(preedit.size());
        for (const QInputMethodEvent::Attribute& a : event->attributes())
            if (a.type == QInputMethodEvent::Cursor)
                preeditCursor_ = std::clamp(a.start, 0, static_cast<int>(preedit.size()));
    } else if (!preedit_.isEmpty()) {
        TMessage end{WM_IME_ENDCOMPOSITION, 0, 0, 0};
        Send(end);
    }
    preedit_ = preedit;
    update();
    event->accept();
}

QVariant QtMemoHost::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return memo_ != nullptr;
    case Qt::ImCursorRectangle:
    case Qt::ImAnchorRectangle:
        return InputCursorRect();
    case Qt::ImFont:
        return TextFont();
    default:
        return QWidget::inputMethodQuery(query);
    }
}

int VirtualKeyForQtKey(int qtKey)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 'A' + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return '0' + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return VK_F1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Clear:
        return VK_CLEAR;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Pause:
        return VK_PAUSE;
    case Qt::Key_CapsLock:
        return VK_CAPITAL;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Print:
        return VK_SNAPSHOT;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Meta:
        return VK_LWIN;
    case Qt::Key_Menu:
        return VK_APPS;
    case Qt::Key_NumLock:
        return VK_NUMLOCK;
    case Qt::Key_ScrollLock:
        return VK_SCROLL;
    case Qt::Key_Asterisk:
        return VK_MULTIPLY;
    case Qt::Key_Plus:
        return VK_OEM_PLUS;
    case Qt::Key_Equal:
        return VK_OEM_PLUS;
    case Qt::Key_Comma:
    case Qt::Key_Less:
        return VK_OEM_COMMA;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        return VK_OEM_MINUS;
    case Qt::Key_Period:
    case Qt::Key_Greater:
        return VK_OEM_PERIOD;
    case Qt::Key_Slash:
    case Qt::Key_Question:
        return VK_OEM_2;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon:
        return VK_OEM_1;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde:
        return VK_OEM_3;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
        return VK_OEM_4;
    case Qt::Key_Backslash:
    case Qt::Key_Bar:
        return VK_OEM_5;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight:
        return VK_OEM_6;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
        return VK_OEM_7;
    default:
        return 0;
    }
}

} // namespace zelvo
