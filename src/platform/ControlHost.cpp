// The defaults of a control host: the monotonic clock in milliseconds, and no picture reader.
#include "platform/ControlHost.h"

#include "platform/FileIO.h"
#include "platform/Surface.h"

#include <chrono>

namespace zelvo {

std::uint32_t ControlHost::TickCount() const
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

TColor ControlHost::SystemColor(TColor Color) const
{
    return ColorToRGB(Color);
}

bool ControlHost::PictureSize(const std::u16string& FileName, int& Width, int& Height, std::string& Error)
{
    Width = Height = 0;
    Error = FileNameToNative(FileName) + ": no picture reader to measure the picture with";
    return false;
}

} // namespace zelvo
