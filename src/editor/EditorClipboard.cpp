#include "editor/EditorClipboard.h"

#include <chrono>
#include <thread>

namespace zelvo {

void EditorClipboard::Wait(int Milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds));
}

ClipboardPasteText ReadClipboardText(std::u16string Raw, bool bBinaryMode, std::size_t MaxUnits)
{
    ClipboardPasteText r;
    if (Raw.size() > MaxUnits) {
        std::size_t keep = MaxUnits;
        if (keep > 0 && Raw[keep - 1] >= 0xD800 && Raw[keep - 1] <= 0xDBFF)
            --keep;
        Raw.resize(keep);
        r.Cut = true;
        r.KeptBytes = keep * 2;
    }
    // Only the last two units are looked at: the line and its break may hold anything.
    r.LineCopy = Raw.size() >= 2 && Raw[Raw.size() - 2] == u'\0' && Raw[Raw.size() - 1] == u'\x01';
    if (bBinaryMode) {
        // A binary document keeps NULs as data, but the marker is ours, not the text's.
        if (r.LineCopy)
            Raw.resize(Raw.size() -
                       (std::u16string_view(Raw).ends_with(kLineCopyMarker) ? kLineCopyMarker.size() : 2));
    } else if (const std::size_t nul = Raw.find(u'\0'); nul != std::u16string::npos) {
        Raw.resize(nul);
    }
    r.Text = std::move(Raw);
    return r;
}

std::u16string ClipboardTooBigMessage(std::size_t KeptBytes)
{
    const std::string n = std::to_string(KeptBytes);
    return u"Clipboard content is too big!!!" + std::u16string(n.begin(), n.end()) +
           u" bytes have been retrieved. The rest was discarded.";
}

} // namespace zelvo
