#pragma once
// A control host without a window: timers that tick when a test fires them, scroll bars and
// a caret that only keep their state, a recording surface factory and a manual UI queue.
// It remembers what the control asked for (repaints, pointer shape, focus) so tests can
// check it.
#include "platform/ControlHost.h"
#include "platform/RecordingSurface.h"
#include "platform/UiQueue.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zelvo {

class HeadlessControlHost final : public ControlHost {
public:
    // Images come from surfaces when given (it must outlive the host), else from a recording
    // factory of the host's own.
    explicit HeadlessControlHost(SurfaceFactory* surfaces = nullptr) : external_(surfaces) {}

    std::unique_ptr<Timer> CreateTimer() override;
    std::unique_ptr<ScrollBar> CreateScrollBar(ScrollBarKind kind) override;
    Caret& GetCaret() override { return caret_; }
    void SetCursorShape(CursorShape shape) override { cursor_ = shape; }
    void InvalidateRect(const TRect* rect) override;
    bool HasAnnotationPanel() const override { return annotationPanel_; }
    void InvalidateAnnotationPanel() override { ++annotationPaints_; }
    void ShowMapPreview(const TRect& Bounds) override
    {
        previewBounds_ = Bounds;
        previewVisible_ = true;
    }
    void HideMapPreview() override { previewVisible_ = false; }
    bool MapPreviewVisible() const override { return previewVisible_; }
    void InvalidateMapPreview() override { ++previewPaints_; }
    TPoint CursorClientPos() const override { return cursorPos_; }
    // The colour hint: where it stands, whether shown, how often repainted.
    void ShowColorHint(const TRect& Bounds) override
    {
        colorHintBounds_ = Bounds;
        colorHintVisible_ = true;
    }
    void HideColorHint() override { colorHintVisible_ = false; }
    bool ColorHintVisible() const override { return colorHintVisible_; }
    void InvalidateColorHint() override { ++colorHintPaints_; }
    const TRect& ColorHintBounds() const { return colorHintBounds_; }
    TRect ScreenWorkArea() const override { return workArea_ ? *workArea_ : ControlHost::ScreenWorkArea(); }
    void SetScreenWorkArea(const TRect& area) { workArea_ = area; }
    int ColorHintPaints() const { return colorHintPaints_; }
    // The completion list: where it stands, whether shown and focused, how often repainted.
    void ShowCompletionList(const TRect& Bounds) override
    {
        listBounds_ = Bounds;
        listVisible_ = true;
    }
    void HideCompletionList() override
    {
        listVisible_ = false;
        listFocused_ = false;
    }
    bool CompletionListVisible() const override { return listVisible_; }
    void InvalidateCompletionList() override { ++listPaints_; }
    void FocusCompletionList() override
    {
        listFocused_ = listVisible_;
        if (listFocused_)
            focused_ = false;
    }
    // The hint window: where it stands, whether shown, how often repainted.
    void ShowHintWindow(const TRect& Bounds) override
    {
        hintBounds_ = Bounds;
        hintVisible_ = true;
    }
    void HideHintWindow() override { hintVisible_ = false; }
    bool HintWindowVisible() const override { return hintVisible_; }
    void InvalidateHintWindow() override { ++hintPaints_; }
    const TRect& HintWindowBounds() const { return hintBounds_; }
    int HintWindowPaints() const { return hintPaints_; }
    const TRect& CompletionListBounds() const { return listBounds_; }
    bool CompletionListFocused() const { return listFocused_; }
    int CompletionListPaints() const { return listPaints_; }
    // Where the preview stands and how often it was asked to paint again; the mouse pointer
    // as a test places it.
    const TRect& MapPreviewBounds() const { return previewBounds_; }
    int MapPreviewPaints() const { return previewPaints_; }
    void SetCursorClientPos(TPoint at) { cursorPos_ = at; }
    TRect BoundsRect() const override { return bounds_; }
    void SetBoundsRect(const TRect& bounds) override { bounds_ = bounds; }
    bool CanFocus() const override { return canFocus_; }
    bool Focused() const override { return focused_; }
    void SetFocus() override;
    bool KeyPressed(int vk) const override;
    UiQueue& Queue() override { return queue_; }
    SurfaceFactory& Surfaces() override { return external_ ? *external_ : surfaces_; }
    int DoubleClickTime() const override { return 500; }
    int WheelScrollLines() const override { return wheelLines_; }
    void SetWheelScrollLines(int lines) { wheelLines_ = lines; }
    // ===== mouse input: a clock the test advances =====
    std::uint32_t TickCount() const override { return ticks_; }
    void AdvanceTicks(std::uint32_t ms) { ticks_ += ms; }

    // ===== what a search tells the user: counted, and the questions answered as set =====
    void MessageBeep() override { ++beeps_; }
    bool AskYesNo(const std::u16string& Text) override
    {
        questions_.push_back(Text);
        return answerYes_;
    }
    void ShowError(const std::u16string& Text) override { errors_.push_back(Text); }
    const std::vector<std::u16string>& Errors() const { return errors_; }
    int Beeps() const { return beeps_; }
    const std::vector<std::u16string>& Questions() const { return questions_; }
    void SetAnswerYes(bool value) { answerYes_ = value; }
    // ===== links: recorded, never opened =====
    void OpenURL(const std::u16string& URL) override { openedUrls_.push_back(URL); }
    const std::vector<std::u16string>& OpenedUrls() const { return openedUrls_; }
    // ===== the locale's separator and a picture reader, as a test sets them =====
    char16_t DecimalSeparator() const override { return decimalSeparator_; }
    void SetDecimalSeparator(char16_t value) { decimalSeparator_ = value; }
    using PictureReader = std::function<bool(const std::u16string&, int&, int&, std::string&)>;
    bool PictureSize(const std::u16string& FileName, int& Width, int& Height, std::string& Error) override
    {
        return pictureReader_ ? pictureReader_(FileName, Width, Height, Error)
                              : ControlHost::PictureSize(FileName, Width, Height, Error);
    }
    void SetPictureReader(PictureReader reader) { pictureReader_ = std::move(reader); }

    // ===== the image preview: a reader a test sets, and the window's place =====
    using PreviewReader = std::function<bool(const std::u16string&, TSize, int&, int&)>;
    bool LoadPreviewPicture(const std::u16string& FileName, TSize Box, int& Width, int& Height) override
    {
        return previewReader_ ? previewReader_(FileName, Box, Width, Height)
                              : ControlHost::LoadPreviewPicture(FileName, Box, Width, Height);
    }
    void SetPreviewReader(PreviewReader reader) { previewReader_ = std::move(reader); }
    void ShowImageHint(const TRect& Bounds) override
    {
        imageHintBounds_ = Bounds;
        imageHintVisible_ = true;
    }
    void HideImageHint() override { imageHintVisible_ = false; }
    bool ImageHintVisible() const override { return imageHintVisible_; }
    void InvalidateImageHint() override { ++imageHintPaints_; }
    const TRect& ImageHintBounds() const { return imageHintBounds_; }
    int ImageHintPaints() const { return imageHintPaints_; }
    // ===== the abbreviation balloon: where and what it shows =====
    void ShowBalloonHint(const TPoint& Point, const std::u16string& Title,
                         const std::u16string& Text) override
    {
        balloonPoint_ = Point;
        balloonTitle_ = Title;
        balloonText_ = Text;
        balloonVisible_ = true;
    }
    void HideBalloonHint() override { balloonVisible_ = false; }
    bool BalloonHintVisible() const override { return balloonVisible_; }
    const TPoint& BalloonPoint() const { return balloonPoint_; }
    const std::u16string& BalloonTitle() const { return balloonTitle_; }
    const std::u16string& BalloonText() const { return balloonText_; }

    ManualUiQueue& ManualQueue() { return queue_; }
    CursorShape Cursor() const { return cursor_; }
    // Rectangles asked to be repainted since the last clear; a whole-control request is
    // recorded as the control's client rectangle.
    const std::vector<TRect>& Invalidated() const { return invalidated_; }
    void ClearInvalidated() { invalidated_.clear(); }
    // An annotation panel as a test gives the control one, and how often it was asked to
    // paint again.
    void SetAnnotationPanel(bool value) { annotationPanel_ = value; }
    // A primary selection as the window system keeps one, when a test gives the host one:
    // what the control offered last, and how often it offered.
    bool HasPrimarySelection() const override { return primary_; }
    void SetPrimarySelection(const std::u16string& Text) override
    {
        primaryText_ = Text;
        ++primaryOffers_;
    }
    std::u16string PrimarySelectionText() override { return primaryText_; }
    void SetHasPrimarySelection(bool value) { primary_ = value; }
    int PrimaryOffers() const { return primaryOffers_; }
    int AnnotationPanelPaints() const { return annotationPaints_; }
    void SetCanFocus(bool value) { canFocus_ = value; }
    // Keys reported as held until released.
    void PressKey(int vk) { keys_.insert(vk); }
    void ReleaseKey(int vk) { keys_.erase(vk); }
    // How often SetFocus moved the focus here.
    int FocusRequests() const { return focusRequests_; }

private:
    HeadlessCaret caret_;
    CursorShape cursor_ = CursorShape::Default;
    TRect bounds_;
    bool canFocus_ = true;
    bool focused_ = false;
    int focusRequests_ = 0;
    int wheelLines_ = 3;
    std::uint32_t ticks_ = 1000;
    std::vector<TRect> invalidated_;
    bool annotationPanel_ = false;
    TRect previewBounds_;
    TRect colorHintBounds_;
    std::optional<TRect> workArea_;
    bool colorHintVisible_ = false;
    int colorHintPaints_ = 0;
    TRect listBounds_;
    bool listVisible_ = false, listFocused_ = false;
    int listPaints_ = 0;
    TRect hintBounds_;
    bool hintVisible_ = false;
    int hintPaints_ = 0;
    bool previewVisible_ = false;
    int previewPaints_ = 0;
    TPoint cursorPos_{-1, -1};
    int annotationPaints_ = 0;
    int beeps_ = 0;
    bool answerYes_ = false;
    bool primary_ = false;
    std::u16string primaryText_;
    int primaryOffers_ = 0;
    std::vector<std::u16string> questions_;
    std::vector<std::u16string> errors_;
    std::vector<std::u16string> openedUrls_;
    char16_t decimalSeparator_ = u'.';
    PictureReader pictureReader_;
    PreviewReader previewReader_;
    TRect imageHintBounds_;
    bool imageHintVisible_ = false;
    int imageHintPaints_ = 0;
    TPoint balloonPoint_;
    std::u16string balloonTitle_, balloonText_;
    bool balloonVisible_ = false;
    std::set<int> keys_;
    ManualUiQueue queue_;
    RecordingSurfaceFactory surfaces_;
    SurfaceFactory* external_;
};

} // namespace zelvo
