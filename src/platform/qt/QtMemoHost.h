#pragma once
// The Qt widget that shows one editor control. It owns the control, forwards Qt's input,
// focus and size events to it as the control's messages, paints the control's Surface,
// and provides the control's timers, scroll bars, caret, pointer and clipboard over Qt.
// It makes no decision of its own: the control decides.
#include "platform/ControlHost.h"
#include "platform/qt/QtSurface.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class TQXMemo;
class QTimer;
class QPainter;
class QMimeData;
struct TMessage;

namespace zelvo {

class MemoPopupWindows;
class QtClipboard;
class QtUiQueue;

// The virtual key code of a Qt key (Qt::Key), 0 for keys the control has no code for.
int VirtualKeyForQtKey(int qtKey);

// A key pressed in an editor, as the window's commands take it: not a key of theirs; run as
// its command, which the editor never sees; or the key of a command that cannot run now, which
// the editor sees as a key that types nothing (Ctrl+M of a macro that cannot play is no line
// break).
enum class CommandKey { None, Ran, Off };

class QtMemoHost final : public QWidget, public ControlHost {
    Q_OBJECT
public:
    // Creates the control with the data folder its paths are built on.
    explicit QtMemoHost(std::u16string_view dataFolder, QWidget* parent = nullptr);
    ~QtMemoHost() override;

    TQXMemo* Memo() const { return memo_.get(); }
    // What the control's small windows (completion list, hints, previews, annotation bar) ask
    // of it; null once the control is gone.
    MemoPopupWindows* Popups() const;

    // A file loads into the control's buffer on this thread, and the window is kept painted
    // while it does: the rows are half built until it ends. Meanwhile the control is neither
    // painted nor given input, timer ticks or queued calls; what it missed of its size and
    // focus it hears when the last load ends, and the queued calls run then. Loads nest.
    void BeginLoad();
    void EndLoad();
    bool Loading() const { return loads_ > 0; }
    // Pixels kept free at the right edge for a strip beside the editor (the annotation bar):
    // the editor, its scroll bars and its paint stay left of them.
    void SetRightInset(int pixels);
    int RightInset() const { return rightInset_; }

    // Blinks of a caret left where it is before it rests, lit: an idle window paints nothing.
    static constexpr int kCaretBlinks = 10;
    bool CaretBlinking() const;

    std::unique_ptr<Timer> CreateTimer() override;
    std::unique_ptr<ScrollBar> CreateScrollBar(ScrollBarKind kind) override;
    Caret& GetCaret() override;
    void SetCursorShape(CursorShape shape) override;
    void InvalidateRect(const TRect* rect) override;
    // The panel is the child AddAnnotationPanel gives the host (QtAnnotationPanel.h).
    bool HasAnnotationPanel() const override;
    void InvalidateAnnotationPanel() override;
    // The document map's preview (QtMapPreview.cpp): a tool-tip window the control paints,
    // parented to this editor's top-level window when shown (the tab may have moved).
    void ShowMapPreview(const TRect& Bounds) override;
    void HideMapPreview() override;
    bool MapPreviewVisible() const override;
    void InvalidateMapPreview() override;
    // The colour hint (QtColorHint.cpp): a tool-tip window below the value's row the control
    // paints, in screen coordinates reached from the control's client ones.
    void ShowColorHint(const TRect& Bounds) override;
    void HideColorHint() override;
    bool ColorHintVisible() const override;
    void InvalidateColorHint() override;
    TRect ScreenWorkArea() const override;
    // The completion list (QtCompletionList.cpp): a child window the control paints, holding
    // the focus while shown; scroll bars and the highlight as the style draws them.
    void ShowCompletionList(const TRect& Bounds) override;
    void HideCompletionList() override;
    bool CompletionListVisible() const override;
    void InvalidateCompletionList() override;
    void FocusCompletionList() override;
    // The hint window (QtHintWindow.cpp): a child window the control paints, never focused.
    void ShowHintWindow(const TRect& Bounds) override;
    void HideHintWindow() override;
    bool HintWindowVisible() const override;
    void InvalidateHintWindow() override;
    // The image preview and the abbreviation balloon (QtImageHint.cpp): tool-tip windows;
    // the preview's picture is decoded by Qt's readers, scaled down as it is read.
    bool LoadPreviewPicture(const std::u16string& FileName, TSize Box, int& Width, int& Height) override;
    void ShowImageHint(const TRect& Bounds) override;
    void HideImageHint() override;
    bool ImageHintVisible() const override;
    void InvalidateImageHint() override;
    void ShowBalloonHint(const TPoint& Point, const std::u16string& Title,
                         const std::u16string& Text) override;
    void HideBalloonHint() override;
    bool BalloonHintVisible() const override;
    int VerticalScrollBarWidth() const override;
    TColor SystemColor(TColor Color) const override;
    TPoint CursorClientPos() const override;
    TRect BoundsRect() const override;
    void SetBoundsRect(const TRect& bounds) override;
    bool CanFocus() const override;
    bool Focused() const override;
    void SetFocus() override;
    bool KeyPressed(int vk) const override;
    UiQueue& Queue() override;
    SurfaceFactory& Surfaces() override { return surfaces_; }
    int DoubleClickTime() const override;
    // The window system's primary selection, through QtClipboard.
    bool HasPrimarySelection() const override;
    void SetPrimarySelection(const std::u16string& Text) override;
    std::u16string PrimarySelectionText() override;
    void MessageBeep() override;
    bool AskYesNo(const std::u16string& Text) override;
    void ShowError(const std::u16string& Text) override;
    void OpenURL(const std::u16string& URL) override;
    char16_t DecimalSeparator() const override;
    bool PictureSize(const std::u16string& FileName, int& Width, int& Height, std::string& Error) override;

    // How the window takes a key pressed in the control, asked before the control sees it.
    std::function<CommandKey(QKeyCombination key)> OnCommandKey;
    // Local files dropped on the control without Alt: the window opens them. Unset, files are
    // left to the widgets around; with Alt held at the drop they become links in the text.
    std::function<void(const QStringList& files)> OnDropFiles;
    // The drag of this control's selection ended, on a target or not (pointer in client
    // pixels); on nothing, the caret goes under the pointer and the selection goes.
    void TextDragEnded(bool dropped, const QPoint& pointer);
    // What a drag of the selection carries (the caller owns it): the text, and the editor it
    // comes from for drops in this process.
    QMimeData* SelectionDragData() const;
    // This control's number among the program's controls, for the drags it starts.
    quint64 DragId() const { return dragId_; }

    // For the input method: where the composition stands (the caret) and its font.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // Runs a call into the control with its failures reported, not thrown into Qt (for the
    // widgets beside the control that forward to it).
    void IntoMemo(const char* what, const std::function<void()>& call);
    // Paints Child, a window of the control's, with the control's drawing on a surface of
    // Child's client area; nothing while a file loads (the rows are half built).
    void PaintChild(QWidget& Child, const char* what,
                    const std::function<void(MemoPopupWindows&, Surface&)>& paint);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // A new desktop palette brings new selection colours.
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Tab and Shift+Tab are keys of the editor, not focus moves.
    bool focusNextPrevChild(bool next) override;
    // Tool tips over the text: the control names the text, or none.
    bool event(QEvent* event) override;
    // The input method: its committed text goes in as typed; the text still being composed is
    // drawn over the control at the caret and is no part of the document until committed.
    void inputMethodEvent(QInputMethodEvent* event) override;
    // Text drags (QtMemoHostDrag.cpp): a selection dragged out of this control, and text
    // dragged over and dropped on it from an editor or another program. Files go on to the
    // window.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The selection leaves as a drag: our own type names the source editor, plain text
    // goes beside it for other programs.
    void StartTextDrag();
    // Files dropped here: opened by the window, or with Alt inserted as links.
    void DropFiles(const QStringList& files, bool asLinks);
    // After a drop the button is up again for the control, which never saw its release.
    void ReleaseAfterDrag();
    class QtCaret;
    class QtScrollBar;
    friend class QtScrollBar;

    void Send(TMessage& message);
    // Selected text in the palette's highlight colours where they read well: until themes
    // colour the editor, its own transparent selection keeps black text on navy.
    void ApplyPaletteSelection();
    // A button press or release as the button's message.
    void SendButton(QMouseEvent* event, bool down);
    void LayoutScrollBars();
    int EditorWidth() const { return std::max(0, width() - rightInset_); }
    int rightInset_ = 0;
    // The font and the row height the control paints its text with.
    QFont TextFont() const;
    int RowHeight() const;
    // The caret cell in client pixels; while composing, where the composed text's cursor is.
    QRect InputCursorRect() const;
    void PaintPreedit(QPainter& painter);

    std::unique_ptr<QtUiQueue> queue_;
    QtSurfaceFactory surfaces_;
    std::unique_ptr<QtCaret> caret_;
    std::vector<QtScrollBar*> bars_;         // the control's scroll bars, for the layout
    std::unique_ptr<QtClipboard> clipboard_; // the control's clipboard; outlives the control
    std::unique_ptr<TQXMemo> memo_;
    quint64 dragId_ = 0;
    QWidget* mapPreview_ = nullptr;     // owned here (its Qt parent is the top-level window)
    QWidget* colorHint_ = nullptr;      // owned here, as the preview
    QWidget* imageHint_ = nullptr;      // owned here, as the preview
    QWidget* balloon_ = nullptr;        // owned here, as the preview
    QWidget* completionList_ = nullptr; // a child: Qt frees it with this widget
    QWidget* hintWindow_ = nullptr;     // a child: Qt frees it with this widget

    // ===== key translation =====
    // While a key event is forwarded, the control reads the shift state that came with it
    // (as it would the state recorded with a key message), not the keyboard's state now.
    Qt::KeyboardModifiers keyModifiers_;
    bool inKeyEvent_ = false;

    // Wheel turns not yet sent: a touchpad reports fractions of a notch, the control scrolls
    // by notches.
    QPoint wheelRemainder_;

    // ===== loading =====
    int loads_ = 0;
    bool resizedWhileLoading_ = false;
    // The focus the control last heard of, so that a load that saw it change can tell it.
    bool controlFocused_ = false;

    // ===== input method =====
    // The text being composed, its cursor, and where the control placed the composition.
    QString preedit_;
    int preeditCursor_ = 0;
    QPoint preeditPos_;
};

} // namespace zelvo
