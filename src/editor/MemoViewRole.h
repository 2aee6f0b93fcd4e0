#pragma once
// What the window shows of an editor and sets on it: the view's settings, fonts and theme
// colours, the hex view, the scroll position, the comparison's marks, the editor's activity as
// the tab in front and its thread, the options and events the window assigns. The control
// implements it; the window's controllers reach the control through it alone (ViewRoleOf), not
// through the whole control's header.
#include "editor/MemoRoleAccess.h"
#include "platform/SurfaceTypes.h"

class TQXHexView;
struct MemoEventHandlers;
struct MemoGutterState;
struct MemoOptions;
struct MemoViewState;

namespace zelvo {

struct MemoTextHost;

class MemoViewRole {
public:
    // The state the view is painted from, read through its const views; the options written
    // and the events assigned in place.
    virtual const MemoViewState& ViewState() const = 0;
    virtual const MemoGutterState& GutterState() const = 0;
    virtual const zelvo::MemoTextHost& TextHostState() const = 0;
    virtual const MemoOptions& Options() const = 0;
    virtual MemoOptions& Options() = 0;
    virtual MemoEventHandlers& Events() = 0;

    // Repaints, the scroll bars' ranges, the rows and folds after the whole text changed.
    virtual void Invalidate() = 0;
    virtual void ResizeScrollBars(bool bRedraw, int AMaxLen) = 0;
    virtual void LinesChanged(bool bFirst, bool bSecond, bool bThird) = 0;
    virtual void UpdateFoldData(bool bRedraw) = 0;

    // The editor as the window's tab in front, moved and sized with the window; its thread.
    virtual void SetMemoActive(bool Value) = 0;
    virtual void EnterSizeMove() = 0;
    virtual void ExitSizeMove() = 0;
    virtual void UpdateDPI(int newDPI, int oldDPI) = 0;
    virtual void ResetButtons() = 0;
    virtual void SuspendThread(bool bSuspend) = 0;
    virtual void StopTimersAndThreads(bool bFreeThreads) = 0;

    // The scroll position: the top row (GetTopLine: never below 0) and the first column shown.
    virtual int TopLine() const = 0;
    virtual int GetTopLine() const = 0;
    virtual void SetTopLine(int Value) = 0;
    virtual int LeftCol() const = 0;
    virtual void SetLeftCol(int Value) = 0;

    // The view's settings.
    virtual bool WordWrap() const = 0;
    virtual void SetWordWrap(bool Value) = 0;
    virtual void SetLineNumbers(bool Value) = 0;
    virtual void SetShowDocumentMap(bool Value) = 0;
    virtual int RightMargin() const = 0;
    virtual void SetRightMargin(int Value) = 0;
    virtual void SetThemeLight(TColor Value) = 0;
    virtual void SetThemeDark(TColor Value) = 0;
    virtual void SetThemeFace(TColor Value) = 0;

    // The fonts: the main and the alternative one, their heights, the zoom step, the switch.
    virtual void SetFont(const zelvo::FontSpec& Font) = 0;
    virtual void SetAltFont(const zelvo::FontSpec& Font) = 0;
    virtual void SetFontHeight(int Value) = 0;
    virtual void SetAltFontHeight(int Value) = 0;
    virtual void SetOldFontHeight(int Value) = 0;
    virtual void SetFontIncreaseValue(int Value) = 0;
    virtual void acnToggleFont() = 0;

    // The hex view: shown or not, the document's bytes, its layout.
    virtual bool HexView() const = 0;
    virtual void SetHexView(bool Value) = 0;
    virtual bool BinaryMode() const = 0;
    virtual TQXHexView& HexViewObject() = 0;
    virtual int HexBytesPerRow() const = 0;
    virtual void SetHexBytesPerRow(int Value) = 0;
    virtual int HexBytesPerColumn() const = 0;
    virtual void SetHexBytesPerColumn(int Value) = 0;
    virtual bool HexTextAsAscii() const = 0;
    virtual void SetHexTextAsAscii(bool Value) = 0;

    // Two documents compared: the mode, the first difference, the annotation bar.
    virtual bool TextDiffMode() const = 0;
    virtual void FindFirstDiff() = 0;
    virtual bool HasAnnotationPanel() const = 0;
    virtual void SetHasAnnotationPanel(bool Value) = 0;

protected:
    ~MemoViewRole() = default;
};

// The role of a control.
inline constexpr MemoRoleAccess<MemoViewRole> ViewRoleOf{};

} // namespace zelvo
