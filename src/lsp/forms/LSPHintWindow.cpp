/*
 * Puts an editor's hover text on the screen: a Qt window whose size, colours, captions and
 * position are read from its base, TLSPHoverHintForm. The base's hooks measure text, take a new
 * font and carry a finished layout into the label, the button and the frame. Input runs the other
 * way: links, menu items and keys go to the base through Into, which runs them inside the host's
 * IntoMemo and drops them once the host is gone. Check marks and captions are read back from the
 * base after an action, so the base stays the one place that holds the options.
 */
#include "lsp/forms/LSPHintWindow.h"

#include "lsp/LSPHint.h"
#include "platform/qt/QtIconTheme.h"
#include "platform/qt/QtMemoHost.h"
#include "platform/qt/QtText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QWheelEvent>
#include <QWidget>

#include <array>

namespace zelvo {

namespace {

// The tool-bar image of the options buttons.
constexpr int kOptionsImage = 28;

QColor Color(TColor c)
{
    const TColor rgb = ColorToRGB(c);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// Without a parent: the window lives as long as its editor, which may move to another main
// window; its place is kept in the editor's client coordinates and mapped when it shows.
class LSPHintWindow final : public QWidget, public TLSPHoverHintForm {
public:
    LSPHintWindow(QtMemoHost& Host, LSPHoverHintOwner* Owner)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint), TLSPHoverHintForm(Owner), host_(&Host)
    {
        setObjectName(QStringLiteral("LSPHoverHint"));
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAutoFillBackground(true);
        QFont font(QStringLiteral("Tahoma"));
        font.setPixelSize(11);
        setFont(font);

        label_ = new QLabel(this);
        label_->setObjectName(QStringLiteral("HTMLLabel"));
        label_->setTextFormat(Qt::RichText);
        // When this is false, QLabel emits linkActivated instead of opening the link itself, so a
        // click reaches LinkClicked.
        label_->setOpenExternalLinks(false);
        label_->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        label_->setAutoFillBackground(true);
        label_->move(16, 16);
        connect(label_, &QLabel::linkActivated, this, [this](const QString& link) {
            Into("hover link", [&] { LinkClicked(link.toStdU16String()); });
        });

        button_ = new QToolButton(this);
        button_->setObjectName(QStringLiteral("btnOptions"));
        button_->setFixedSize(22, 22);
        button_->setAutoRaise(true);
        button_->setFocusPolicy(Qt::NoFocus);
        ShowToolbarImage(*button_, kOptionsImage, QStringLiteral("\u2026"));

        menu_ = new QMenu(this);
        menu_->setObjectName(QStringLiteral("ElPopupMenu1"));
        for (int i = 0; i < LinkOptionCount; ++i) {
            QAction* item = menu_->addAction(Q(LinkOptionCaption(i)));
            item->setObjectName(QString::fromLatin1(LinkOptionAt(i).Name));
            item->setCheckable(true);
            // The index is captured by value because the loop variable is gone when the action
            // fires. Qt has already flipped the check mark by then; ShowOptions sets it to what
            // LinkOptionChecked answers.
            connect(item, &QAction::triggered, this, [this, i] {
                Into("hover option", [&] { LinkOptionClicked(i); });
                ShowOptions();
            });
            items_[i] = item;
        }
        // Must follow the loop: ShowOptions dereferences the entries of items_, which are null
        // until filled.
        ShowOptions();
        connect(button_, &QToolButton::clicked, this, [this] {
            Into("hover options", [&] { MenuOpening(); });
            ShowOptions();
            // bottom() is the button's last pixel row: a button at y 100 with height 22 has bottom
            // 121, so the menu opens at 122.
            menu_->popup(mapToGlobal(QPoint(button_->x(), button_->geometry().bottom() + 1)));
        });
    }

    void Show() override
    {
        TLSPHoverHintForm::Show();
        // The window is moved before show(), so it does not appear first at an old place.
        Place();
        show();
    }

    void Hide() override
    {
        TLSPHoverHintForm::Hide();
        hide();
    }

    void SetPosition(int Left, int Top) override
    {
        // A hidden window only has its position stored; Show places it later.
        TLSPHoverHintForm::SetPosition(Left, Top);
        if (isVisible())
            Place();
    }

protected:
    TSize MeasureLabel(const std::u16string& RichText, int WrapWidth) const override
    {
        // A separate label does the measuring, so the visible one keeps its text and size. It
        // needs the same font and text format, or the bounds would not fit what is drawn.
        QLabel probe;
        probe.setFont(label_->font());
        probe.setTextFormat(Qt::RichText);
        probe.setWordWrap(WrapWidth > 0);
        probe.setText(Q(RichText));
        // With wrapping, the width returned is the wrap width itself, even when the text is
        // narrower.
        if (WrapWidth > 0)
            return {WrapWidth, probe.heightForWidth(WrapWidth)};
        const QSize size = probe.sizeHint();
        return {size.width(), size.height()};
    }

    // Copies the base's finished layout into the widgets. The window's own background shows as the
    // frame wherever the label does not cover it.
    void Rebuilt() override
    {
        QPalette frame = palette();
        frame.setColor(QPalette::Window, Color(FrameColor()));
        setPalette(frame);
        QPalette text = label_->palette();
        text.setColor(QPalette::Window, Color(BackgroundColor()));
        text.setColor(QPalette::WindowText, Color(TextColor()));
        text.setColor(QPalette::Link, Color(LinkColor()));
        label_->setPalette(text);
        label_->setWordWrap(LabelWordWrap());
        label_->setText(Q(RichTextCaption()));
        const TRect r = LabelBounds();
        label_->setGeometry(r.Left, r.Top, r.Width(), r.Height());
        setFixedSize(Width(), Height());
        // Keeps the button 4 pixels from the right and bottom edges: in a window 300 wide, the
        // 22-pixel button sits at x 274.
        button_->move(Width() - button_->width() - 4, Height() - button_->height() - 4);
        ShowOptions();
        if (isVisible())
            Place();
    }

    void FontChanged() override
    {
        QFont font(Q(FontName()));
        font.setPointSizeF(QApplication::font().pointSizeF());
        setFont(font);
        // MeasureLabel copies the label's font, so the label must have the new one before the text
        // is measured again.
        label_->setFont(font);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        const int vk = VirtualKeyForQtKey(event->key());
        Into("hover key", [&] {
            if (vk)
                FormKeyDown(static_cast<std::uint16_t>(vk));
            for (const QChar c : event->text())
                FormKeyPress(c.unicode());
        });
    }

    void keyReleaseEvent(QKeyEvent* event) override
    {
        const int vk = VirtualKeyForQtKey(event->key());
        Into("hover key release", [&] { FormKeyUp(static_cast<std::uint16_t>(vk)); });
    }

    // The wheel scrolls the editor under the window.
    void wheelEvent(QWheelEvent* event) override
    {
        if (!host_)
            return;
        // sendEvent does not translate coordinates, so the event is rebuilt with its position in
        // the host's own coordinates.
        QWheelEvent moved(host_->mapFromGlobal(event->globalPosition()), event->globalPosition(),
                          event->pixelDelta(), event->angleDelta(), event->buttons(), event->modifiers(),
                          event->phase(), event->inverted(), event->source());
        QApplication::sendEvent(host_, &moved);
        event->accept();
    }

private:
    // Left and Top are relative to the host, while a window without a parent moves in screen
    // coordinates, so they are mapped anew on each call.
    void Place()
    {
        if (host_)
            move(host_->mapToGlobal(QPoint(Left(), Top())));
    }

    void ShowOptions()
    {
        for (int i = 0; i < LinkOptionCount; ++i) {
            items_[i]->setChecked(LinkOptionChecked(i));
            items_[i]->setText(Q(LinkOptionCaption(i)));
        }
    }

    template <class F> void Into(const char* what, F call)
    {
        if (host_)
            host_->IntoMemo(what, call);
    }

    // Becomes null when the host is destroyed, which this window may outlive; hence the checks
    // before use.
    QPointer<QtMemoHost> host_;
    // The label, button and menu are children of this window, and the actions belong to the menu,
    // so Qt frees them.
    QLabel* label_ = nullptr;
    QToolButton* button_ = nullptr;
    QMenu* menu_ = nullptr;
    std::array<QAction*, LinkOptionCount> items_{};
};

} // namespace

std::unique_ptr<TLSPHoverHintForm> CreateLSPHintWindow(QtMemoHost& Host, LSPHoverHintOwner* Owner)
{
    return std::make_unique<LSPHintWindow>(Host, Owner);
}

} // namespace zelvo
