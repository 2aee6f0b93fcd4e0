/*
 * Places a small toolbar near the pointer and runs the two timers that decide when it is hidden.
 * FormShow starts both; the watch tick compares the pointer's place with FMouseOverForm and stops
 * or restarts the hide countdown, whose tick ends in the Close callback. FormClose stops both.
 */
#include "ui/MiniToolbarWatch.h"

#include "platform/ControlHost.h"

#include <algorithm>
#include <utility>

namespace zelvo {

TPoint MiniToolbarPosition(TPoint Pointer, TPoint Size, int ClientWidth, int GutterWidth)
{
    const int minLeft = GutterWidth + 5;
    int left = std::max(Pointer.X, minLeft);
    // The gutter wins over the right edge in an editor too narrow for both.
    if (left + Size.X > ClientWidth - 1)
        left = std::max(ClientWidth - Size.X - 2, minLeft);
    // With a height of 20, a pointer at y 100 gives 70; at y 25 it gives -5, so the top becomes
    // 35.
    int top = Pointer.Y - Size.Y - Size.Y / 2;
    if (top < 0)
        top = Pointer.Y + Size.Y / 2;
    return {left, top};
}

MiniToolbarWatch::MiniToolbarWatch(ControlHost& host, std::function<bool()> PointerInside,
                                   std::function<void()> Close)
    : Timer1(host.CreateTimer()), InsideFormTimer(host.CreateTimer()),
      FPointerInside(std::move(PointerInside)), FClose(std::move(Close))
{
    Timer1->SetInterval(kShownMs);
    Timer1->OnTimer = [this] { Timer1Timer(); };
    InsideFormTimer->SetInterval(kWatchMs);
    InsideFormTimer->OnTimer = [this] { InsideFormTimerTimer(); };
}

void MiniToolbarWatch::FormShow()
{
    FMouseOverForm = false;
    // An earlier showing may have left the interval at kLeftMs.
    Timer1->SetInterval(kShownMs);
    Timer1->Restart();
    InsideFormTimer->Restart();
}

void MiniToolbarWatch::FormClose()
{
    Timer1->SetEnabled(false);
    InsideFormTimer->SetEnabled(false);
}

void MiniToolbarWatch::Timer1Timer()
{
    Timer1->SetEnabled(false);
    // The timers stop first, so a callback that shows the toolbar again keeps its new countdown.
    FormClose();
    if (FClose)
        FClose();
}

void MiniToolbarWatch::InsideFormTimerTimer()
{
    const bool inside = FPointerInside && FPointerInside();
    // Only a change of side acts: a restart at each tick outside would keep the countdown from
    // running out.
    if (inside && !FMouseOverForm) {
        // Resting on it keeps it for as long as the pointer stays.
        Timer1->SetEnabled(false);
        FMouseOverForm = true;
    } else if (!inside && FMouseOverForm) {
        Timer1->SetInterval(kLeftMs);
        Timer1->Restart();
        FMouseOverForm = false;
    }
}

} // namespace zelvo
