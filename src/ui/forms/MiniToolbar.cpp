/*
 * Shows a small two-row toolbar over an editor once the left mouse button is released there,
 * provided the editor offers it. A hook filters the events of the editor's host: a key or a mouse
 * press hides the toolbar, while a release is first delivered to the editor and then decides
 * whether and where the toolbar appears. The toolbar is built from two constant tables, and its
 * buttons hand a command name to a callback. Toolbar and hook are both children of the host and
 * live no longer than it does.
 */
#include "ui/forms/MiniToolbar.h"
#include "platform/qt/QtMemoHost.h"
#include "platform/qt/QtText.h"

#include "ui/LanguageFiles.h"
#include "platform/ToolbarImages.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QToolButton>
#include <QVBoxLayout>

#include <span>
#include <string_view>

namespace {

// One place in a row. A null name makes it a spacer, and the other fields are then ignored;
// otherwise the name becomes the button's object name, by which Button() finds it, so it must be
// unique in the toolbar.
struct MiniButton {
    const char* name;
    int image;
    std::u16string_view hint; // [Hints]
    const char* command;
};

// Each row ends its clipboard or case group with a spacer before the line commands.
constexpr MiniButton kRow1[] = {
    {"mbCut", 16, u"007", "CutAction"},
    {"mbCopy", 15, u"008", "CopyAction"},
    {"mbPaste", 17, u"009", "PasteAction"},
    {"mbDelete", 18, u"028", "DeleteAction"},
    {nullptr, 0, u"", nullptr},
    {"mbUp", 20, u"266", "MoveLineUpAction"},
    {"mbDown", 19, u"267", "MoveLineDownAction"},
};
constexpr MiniButton kRow2[] = {
    {"mbUppercase", 22, u"113", "UppercaseAction"},    {"mbLowercase", 21, u"114", "LowercaseAction"},
    {"mbCapitalize", 36, u"112", "CapitalizeAction"},  {nullptr, 0, u"", nullptr},
    {"mbIndent", 23, u"022", "IndentAction"},          {"mbOutdent", 24, u"023", "UnindentAction"},
    {"mbComment", 25, u"165", "ToggleCommentsAction"},
};

} // namespace

// The watcher gets two callbacks: one tells whether the pointer is over the toolbar right now, the
// other hides it. The language is kept by reference and must outlive the toolbar.
TMiniToolbar::TMiniToolbar(zelvo::QtMemoHost& host, const zelvo::LanguageStores& language, int ImageSize,
                           std::function<void(const QString& command)> RunCommand)
    : QFrame(&host), FLanguage(language),
      FWatch(
          host, [this] { return rect().contains(mapFromGlobal(QCursor::pos())); }, [this] { hide(); })
{
    setObjectName(QStringLiteral("MiniToolbar"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    setAutoFillBackground(true);
    // Together with the missing focus policy here and on the buttons, this leaves the keyboard
    // focus in the editor, so a click on a button does not interrupt typing.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // The pointer over the toolbar is an arrow, whatever the editor shows beneath.
    setCursor(Qt::ArrowCursor);
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(1, 1, 1, 1);
    rows->setSpacing(0);
    for (const auto& row : {std::span<const MiniButton>(kRow1), std::span<const MiniButton>(kRow2)}) {
        auto* line = new QHBoxLayout;
        line->setSpacing(0);
        for (const MiniButton& b : row) {
            if (!b.name) {
                // The gap is half an icon wide, so 8 pixels for an image size of 16.
                line->addSpacing(ImageSize / 2);
                continue;
            }
            auto* button = new QToolButton(this);
            button->setObjectName(QString::fromLatin1(b.name));
            button->setAutoRaise(true);
            button->setFocusPolicy(Qt::NoFocus);
            button->setIconSize(QSize(ImageSize, ImageSize));
            button->setIcon(QIcon::fromTheme(Q(zelvo::ToolbarImageIcon(b.image))));
            const QString command = QString::fromLatin1(b.command);
            // Each button holds its own copy of the callback and the command name, as the
            // constructor's arguments are gone by the time of a click. An empty callback makes the
            // click do nothing.
            connect(button, &QToolButton::clicked, this, [RunCommand, command] {
                if (RunCommand)
                    RunCommand(command);
            });
            line->addWidget(button);
        }
        rows->addLayout(line);
    }
    TranslateHints();
    // Gives the toolbar its final size before it is ever shown; ReleasedAt needs width and height
    // to place it.
    adjustSize();
}

TMiniToolbar::~TMiniToolbar() = default;

QToolButton* TMiniToolbar::Button(const QString& name) const
{
    return findChild<QToolButton*>(name);
}

// Runs at construction and again on each show, so a language changed in between appears the next
// time the toolbar opens.
void TMiniToolbar::TranslateHints()
{
    for (const auto& row : {std::span<const MiniButton>(kRow1), std::span<const MiniButton>(kRow2)})
        for (const MiniButton& b : row)
            if (b.name)
                if (QToolButton* button = Button(QString::fromLatin1(b.name)))
                    button->setToolTip(Q(FLanguage.Text(u"Hints", b.hint)));
}

void TMiniToolbar::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    TranslateHints();
    FWatch.FormShow();
}

// Ends the watching that showEvent began; the two calls must stay paired.
void TMiniToolbar::hideEvent(QHideEvent* event)
{
    FWatch.FormClose();
    QFrame::hideEvent(event);
}

namespace zelvo {

// Takes ownership of the editor access and keeps the callback for the toolbar, which is created
// only when first needed.
MiniToolbarHook::MiniToolbarHook(QtMemoHost& host, const LanguageStores& language, int ImageSize,
                                 std::unique_ptr<MiniToolbarEditor> Editor,
                                 std::function<void(const QString&)> RunCommand)
    : QObject(&host), FHost(host), FLanguage(language), FImageSize(ImageSize), FEditor(std::move(Editor)),
      FRunCommand(std::move(RunCommand))
{
    host.installEventFilter(this);
}

bool MiniToolbarHook::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &FHost)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Typing or clicking in the editor puts it away.
        if (FToolbar)
            FToolbar->hide();
        // The press is not consumed, so the editor still gets the key or click that hid the
        // toolbar.
        break;
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !FHost.Memo())
            break;
        // The editor takes the release first: the selection it leaves is what counts.
        const bool dragged = FEditor->SelectionDragging();
        const QPoint pointer = mouse->position().toPoint();
        // Calling event() directly bypasses the event filters, so this does not come back here.
        // The cast is needed because QObject declares event() public while QWidget makes it
        // protected. The drag state is read beforehand, since handling the release may end the
        // drag.
        static_cast<QObject&>(FHost).event(event);
        ReleasedAt(pointer, dragged);
        return true; // delivered: the editor must not take it twice
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// The memo is tested again because the editor has handled the release in the meantime. A release
// that ends a drag of the selection brings up no toolbar.
void MiniToolbarHook::ReleasedAt(const QPoint& Pointer, bool dragged)
{
    if (!FHost.Memo() || dragged || FHost.Loading() || !FEditor->OffersToolbar())
        return;
    if (!FToolbar) {
        FToolbar = new TMiniToolbar(FHost, FLanguage, FImageSize, FRunCommand);
        FToolbar->hide();
    }
    // Pointer and result are both in the host's coordinates, which suits move() because the
    // toolbar is the host's child.
    const TPoint at = MiniToolbarPosition({Pointer.x(), Pointer.y()}, {FToolbar->width(), FToolbar->height()},
                                          FHost.BoundsRect().Width(), FEditor->GutterWidth());
    FToolbar->move(at.X, at.Y);
    FToolbar->raise();
    // A toolbar already on screen is only moved and raised, without another showEvent.
    if (FToolbar->isHidden())
        FToolbar->show();
}

} // namespace zelvo
