/*
 * Opens the clipboard with retries and runs the caller's work between opening and closing. The
 * retry rule takes its actions as functions, which the EditorClipboard overload supplies;
 * ReplaceClipboardText builds on WithOpenClipboard.
 */
#include "commands/ClipboardOpen.h"

#include "editor/EditorClipboard.h"

namespace zelvo {

bool OpenClipboardWithRetries(const std::function<bool()>& TryOpen, const std::function<void(int)>& Wait,
                              const std::function<void(const std::u16string&)>& ShowError)
{
    // Another program holding the clipboard usually lets it go within a few tenths of a second.
    for (const int wait : {100, 200, 300}) {
        if (TryOpen())
            return true;
        Wait(wait);
    }
    // No wait follows this last try, so a call that fails has asked for 600 ms of waiting in all.
    if (TryOpen())
        return true;
    if (ShowError)
        ShowError(kClipboardBusyMessage);
    return false;
}

bool OpenClipboardWithRetries(EditorClipboard& Clipboard)
{
    return OpenClipboardWithRetries([&] { return Clipboard.Open(); }, [&](int ms) { Clipboard.Wait(ms); },
                                    [&](const std::u16string& text) { Clipboard.ShowError(text); });
}

bool WithOpenClipboard(EditorClipboard& Clipboard, const std::function<void()>& Work)
{
    if (!OpenClipboardWithRetries(Clipboard))
        return false;
    try {
        Work();
    } catch (...) {
        // An exception skips the Close below, so the clipboard is closed here before it travels
        // on.
        Clipboard.Close();
        throw;
    }
    Clipboard.Close();
    return true;
}

bool ReplaceClipboardText(EditorClipboard& Clipboard, const std::u16string& Text)
{
    return WithOpenClipboard(Clipboard, [&] { Clipboard.SetText(Text); });
}

} // namespace zelvo
