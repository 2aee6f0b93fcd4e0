#pragma once
// Where the mini toolbar opens, and when it goes away by itself: two seconds after it shows when the pointer
// never comes onto it; once the pointer has been on it, half a second after the pointer
// leaves. A watch timer looks where the pointer is ten times a second. The timers are the
// control host's, so they tick on the user-interface thread (and when a test fires them).
#include "platform/SurfaceTypes.h"
#include "platform/Timer.h"

#include <functional>
#include <memory>

namespace zelvo {

class ControlHost;

// The top left of a toolbar of Size (X width, Y height) for a release at Pointer in an editor
// ClientWidth wide with a gutter GutterWidth wide: at the pointer's x, right of the gutter, its
// right edge 2 pixels inside the editor; a height and a half above the pointer, or half a
// height below it where there is no room above.
TPoint MiniToolbarPosition(TPoint Pointer, TPoint Size, int ClientWidth, int GutterWidth);

class MiniToolbarWatch {
public:
    static constexpr int kShownMs = 2000, kLeftMs = 500, kWatchMs = 100;

    // PointerInside tells whether the pointer is over the toolbar; Close hides it.
    MiniToolbarWatch(ControlHost& host, std::function<bool()> PointerInside, std::function<void()> Close);

    // The toolbar was shown: the countdown starts afresh and the watch runs.
    void FormShow();
    // The toolbar was hidden, by its countdown or otherwise: both timers stop.
    void FormClose();
    bool MouseOverForm() const { return FMouseOverForm; }
    Timer& HideTimer() { return *Timer1; }
    Timer& WatchTimer() { return *InsideFormTimer; }

private:
    void Timer1Timer();
    void InsideFormTimerTimer();

    std::unique_ptr<Timer> Timer1;
    std::unique_ptr<Timer> InsideFormTimer;
    std::function<bool()> FPointerInside;
    std::function<void()> FClose;
    bool FMouseOverForm = false;
};

} // namespace zelvo
