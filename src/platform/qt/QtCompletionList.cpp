// The completion list's window: a frameless child of the editor's widget that the editor
// paints through the Qt surface, with a scroll bar when its items need one. It holds the
// keyboard focus while shown and forwards its keys, clicks and wheel turns to the editor,
// which decides what they do.
#include "editor/AutoCompletion.h"
#include "editor/MemoPopupWindows.h"
#include "platform/qt/QtMemoHost.h"
#include "platform/qt/QtSurface.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPalette>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <QWidget>

namespace zelvo {

namespace {

// Other modifiers, such as Meta or the keypad flag, are dropped.
TShiftState ShiftOf(Qt::KeyboardModifiers m)
{
    TShiftState shift = 0;
    if (m & Qt::ShiftModifier)
        shift |= ssShift;
    if (m & Qt::ControlModifier)
        shift |= ssCtrl;
    if (m & Qt::AltModifier)
        shift |= ssAlt;
    return shift;
}

} // namespace

class QtCompletionList final : public QWidget {
public:
    explicit QtCompletionList(QtMemoHost* host)
        : QWidget(host), host_(host), bar_(new QScrollBar(Qt::Vertical, this))
    {
        setObjectName(QStringLiteral("CompletionList"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::ArrowCursor);
        // A click on the bar must leave the keyboard focus on the list, or the keys that follow
        // would miss it.
        bar_->setFocusPolicy(Qt::NoFocus);
        bar_->hide();
        // The signal comes for the user's scrolling and for the changes Sync makes. Only the
        // user's may go to the editor; Sync's values came from there.
        connect(bar_, &QScrollBar::valueChanged, this, [this](int value) {
            if (syncing_)
                return;
            if (MemoPopupWindows* memo = host_->Popups())
                host_->IntoMemo("completion list scroll", [&] { memo->AutoCompletionScrollTo(value); });
        });
    }

    // Brings the scroll bar in line with the form's items, rows and top index. It runs at the
    // start of each paint, so whoever changes the form only has to ask for a repaint.
    void Sync()
    {
        MemoPopupWindows* memo = host_->Popups();
        if (!memo)
            return;
        const TAutoForm& form = memo->CompletionForm();
        const TRect list = form.ListRect();
        const int width = host_->VerticalScrollBarWidth();
        // Raised before the range is set, not just before the value: a smaller range can clamp the
        // old value and send valueChanged by itself.
        syncing_ = true;
        if (form.NeedsScrollBar()) {
            bar_->setGeometry(list.Right - width, list.Top, width, list.Height());
            // The largest value is the top index that puts the last item in the last row: 20 items
            // in 8 rows give 0 to 12. With fewer items than rows the difference is negative, and 0
            // is used.
            bar_->setRange(0, std::max(0, form.FList.Count() - form.Rows()));
            bar_->setPageStep(form.Rows());
            // The value must follow the range, since the bar clamps it to the range in force:
            // under an old range of 0 to 5, a top index of 10 would become 5.
            bar_->setValue(form.FList.TopIndex);
            bar_->show();
        } else {
            bar_->hide();
        }
        syncing_ = false;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!host_->Popups())
            return;
        Sync();
        host_->PaintChild(*this, "completion list paint", [](MemoPopupWindows& memo, Surface& surface) {
            memo.AutoCompletionPaint(surface);
        });
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // An ignored key would travel on to the parent, which is the editor's widget, and could
        // act there as well.
        event->accept();
        MemoPopupWindows* memo = host_->Popups();
        if (!memo)
            return;
        const TShiftState shift = ShiftOf(event->modifiers());
        // Not const, because the key-down handler answers through it: it is zero afterwards when
        // the handler has used the key. A key that is 0 from the start has no virtual key code; it
        // skips that handler but can still type its text.
        std::uint16_t key = static_cast<std::uint16_t>(VirtualKeyForQtKey(event->key()));
        host_->IntoMemo("completion list key", [&] {
            bool consumed = false;
            if (key) {
                memo->AutoCompletionKeyDown(key, shift);
                consumed = key == 0;
            }
            // A key the list's handlers left types its characters into the list.
            if (!consumed && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
                for (const QChar c : event->text()) {
                    char16_t ch = c.unicode();
                    // Control characters such as Tab (0x09) or Enter (0x0D) are not typed.
                    // Visibility is tested for each character, as the key-down handler or an
                    // earlier character may have closed the list.
                    if (ch >= 0x20 && isVisible())
                        memo->AutoCompletionKeyPress(ch);
                }
        });
        // The key may have closed the list, and then there is nothing to repaint.
        if (!host_->Popups() || !isVisible())
            return;
        update();
    }

    void keyReleaseEvent(QKeyEvent* event) override
    {
        event->accept();
        MemoPopupWindows* memo = host_->Popups();
        std::uint16_t key = static_cast<std::uint16_t>(VirtualKeyForQtKey(event->key()));
        if (memo && key)
            host_->IntoMemo("completion list key up",
                            [&] { memo->AutoCompletionKeyUp(key, ShiftOf(event->modifiers())); });
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (MemoPopupWindows* memo = host_->Popups())
            host_->IntoMemo("completion list press", [&] {
                memo->AutoCompletionMouseDown(event->position().toPoint().x(),
                                              event->position().toPoint().y());
            });
        update();
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        if (MemoPopupWindows* memo = host_->Popups()) {
            const QPoint at = event->position().toPoint();
            host_->IntoMemo("completion list click", [&] {
                memo->AutoCompletionMouseUp(mbLeft, ShiftOf(event->modifiers()), at.x(), at.y());
            });
        }
    }

    void wheelEvent(QWheelEvent* event) override
    {
        // Keeps the turn from reaching the editor's widget underneath.
        event->accept();
        // A wheel notch is 120 units, but touchpads and fine wheels send less at a time, so the
        // rest is carried over. Three turns of 50 add up to 150: the third gives one notch and
        // leaves 30. Division rounds towards zero, so -150 gives -1 and leaves -30.
        wheel_ += event->angleDelta().y();
        const int notches = wheel_ / 120;
        wheel_ -= notches * 120;
        if (notches == 0)
            return;
        if (MemoPopupWindows* memo = host_->Popups())
            host_->IntoMemo("completion list wheel", [&] { memo->AutoCompletionWheel(notches); });
        update();
    }

    // Tab and Shift+Tab accept an item; they never move the focus.
    bool focusNextPrevChild(bool) override { return false; }

private:
    QtMemoHost* host_;
    QScrollBar* bar_;
    // True while Sync sets the bar, to mute the valueChanged handler.
    bool syncing_ = false;
    // The part of a notch not yet passed on, from -119 to 119 between events.
    int wheel_ = 0;
};

// Bounds is used as it stands, because the list is a child of this widget and shares its
// coordinates. The call does not move the focus; FocusCompletionList does that.
void QtMemoHost::ShowCompletionList(const TRect& Bounds)
{
    if (!completionList_)
        completionList_ = new QtCompletionList(this);
    completionList_->setGeometry(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
    completionList_->raise();
    if (!completionList_->isVisible())
        completionList_->show();
    // Needed when the list was already visible with the same bounds: its items may still have
    // changed.
    completionList_->update();
}

void QtMemoHost::HideCompletionList()
{
    if (completionList_)
        completionList_->hide();
}

bool QtMemoHost::CompletionListVisible() const
{
    // Also false while this widget itself is hidden, since a child is visible only with its
    // parents.
    return completionList_ && completionList_->isVisible();
}

void QtMemoHost::InvalidateCompletionList()
{
    if (completionList_)
        completionList_->update();
}

// Has an effect only on a visible list, so it must come after ShowCompletionList.
void QtMemoHost::FocusCompletionList()
{
    if (completionList_ && completionList_->isVisible())
        completionList_->setFocus(Qt::OtherFocusReason);
}

// Sync gives the bar this same width, so space the editor reserves by it fits the bar.
int QtMemoHost::VerticalScrollBarWidth() const
{
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

TColor QtMemoHost::SystemColor(TColor Color) const
{
    // The Active group is named each time so that the colours stay the same when the window loses
    // activation. Colours without a counterpart here are left to the base class.
    const QPalette& p = palette();
    switch (Color) {
    case clHighlight:
        return FromQColor(p.color(QPalette::Active, QPalette::Highlight));
    case clHighlightText:
        return FromQColor(p.color(QPalette::Active, QPalette::HighlightedText));
    case clActiveBorder:
        return FromQColor(p.color(QPalette::Active, QPalette::Mid));
    case clWindow:
        return FromQColor(p.color(QPalette::Active, QPalette::Base));
    case clWindowText:
        return FromQColor(p.color(QPalette::Active, QPalette::Text));
    case clHotLight:
        return FromQColor(p.color(QPalette::Active, QPalette::Link));
    default:
        return ControlHost::SystemColor(Color);
    }
}

} // namespace zelvo
