#pragma once
// Where a main window starts: the start position kept inside the virtual screen, the size
// stored in 96-dpi units scaled to the window's monitor, and, when the user asks for it, the
// monitor under the mouse.
#include "platform/SurfaceTypes.h"

#include <vector>

class TCustomIniFile;

namespace zelvo {

// The window's restored rectangle as the first show applies it.
struct TWindowPlacement {
    int length = 44;
    int flags = 0;
    int showCmd = 0;
    TRect rcNormalPosition;
};

// The screens as the placement sees them.
struct WindowScreens {
    TRect virtualScreen;         // all monitors together
    std::vector<TRect> monitors; // each monitor's rectangle; empty: the virtual screen alone
    TPoint mouse;                // the mouse cursor
    int pixelsPerInch = 96;      // of the monitor the window is on
};

// Fills the placement from the start position X, Y; the window's width is the placement's
// width. An X or Y further outside the screens than 100 pixels from their right or bottom
// edge becomes 0. With [Customize] OpenOnActiveMon the window moves to, and is centred on,
// the monitor under the mouse when that is not the monitor at X, Y.
TWindowPlacement SetWindowPosition(TCustomIniFile& ini, const WindowScreens& screens, int X, int Y);

} // namespace zelvo
