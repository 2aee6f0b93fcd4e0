#pragma once
// The editor control's input state: what the mouse and the keyboard are doing between
// messages (the last point, double clicks, drags and their auto-scroll, the Alt code being
// typed, macro recording) and the flags of the edit a key or a drop is making. The control
// inherits this part; callers read it through TQXCustomMemo::InputState().
#include "platform/ControlHost.h"
#include "platform/SurfaceTypes.h"
#include "platform/Timer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

struct MemoInputState {
    // --- the mouse
    int FX = 0, FY = 0; // the last mouse point the control acted on
    bool FLeftButtonDown = false;
    bool FGutterSelection = false;    // the drag selects whole rows
    std::uint32_t FLastDblClick = 0;  // tick count of the last double click
    int FDoubleX = -1, FDoubleY = -1; // its client point
    int FDoubleClickTime = 500;       // the host's double-click interval in ms
    bool FDoubleClick = false;
    TPoint FDoubleClickStart{-1, -1}, FDoubleClickEnd{-1, -1};
    bool FFileDrag = false;
    // A press on the selection waits for the drag threshold: a move past it starts a text
    // drag, a release places the caret.
    bool FDragPending = false;
    int FTimerInterval = 50;                    // the auto-scroll timer's last interval
    std::unique_ptr<zelvo::Timer> FScrollTimer; // auto-scroll while a drag is held outside
    zelvo::CursorShape FCursor = zelvo::CursorShape::IBeam;
    zelvo::CursorShape FOldCursor = zelvo::CursorShape::IBeam;
    bool FHintShowing = false;
    TPoint FLastHintPos{-1, -1};
    // The selection's ends (start x, y, end x, y) when it was last offered as the primary
    // selection; all -1 once no selection is left to offer.
    int FPrimaryOffered[4] = {-1, -1, -1, -1};

    // --- the keyboard
    std::u16string FAltCode; // number-pad digits typed while only Alt is held
    // A char outside the BMP comes as two char messages: the lead surrogate waits here for
    // its trail, so that the two are typed as one character (0: none waiting).
    char16_t FPendingLeadSurrogate = 0;
    // Read by the background thread, which idles while a key is held.
    std::atomic<bool> FKeyIsDown{false}; // a key is held (set by the key handling)
    std::atomic<int> FKeyScroll{0};      // paint passes that scrolled while a key was held (0..2)
    int KeyboardCodePage = -1;
    bool FRecordMacro = false; // keys and commands are recorded into the macro
    // A find-and-replace highlight that the next key command removes.
    bool FFindReplaceHighlight = false;
    TPoint FDotPoint{0, 0}; // where the text a completion replaces begins
    bool FAbbreviationExpanded = false;
    // Clip mode: the tab stops of the clip (0: not in the mode), the stop selected next, the
    // clip's first and last rows (-1 when idle), and whether the clip's undo group is open.
    int FClipTabs = 0;
    int FClipTabIndex = -1;
    int FClipStartLine = -1;
    int FClipEndLine = -1;
    bool FClipUndoGroup = false;

    // --- the edit in progress
    bool FBackSpace = false;   // a Backspace is deleting
    bool FReplaceAll = false;  // a replace-all is inserting
    bool FSetDropUndo = false; // the deletion is the first half of a text drop
    bool FNoUpdate = false;
};
