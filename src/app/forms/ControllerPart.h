#pragma once
// A part of a window: a controller and its view of the window (ViewOf<Controller>, a narrow
// interface the window implements), made together and gone together (the controller first, as
// it holds the view). Used as the controller's pointer.
#include <memory>

namespace zelvo {

template <class Controller, template <class> class ViewOf> class ControllerPart {
public:
    template <class Window> void Make(Window& window)
    {
        FView = std::make_unique<ViewOf<Controller>>(window);
        FController = std::make_unique<Controller>(*FView);
    }
    Controller* operator->() const { return FController.get(); }
    Controller& operator*() const { return *FController; }
    explicit operator bool() const { return FController != nullptr; }

private:
    std::unique_ptr<ViewOf<Controller>> FView;
    std::unique_ptr<Controller> FController;
};

// Makes each part, in the order given.
template <class Window, class... Parts> void MakeParts(Window& window, Parts&... parts)
{
    (parts.Make(window), ...);
}

} // namespace zelvo
