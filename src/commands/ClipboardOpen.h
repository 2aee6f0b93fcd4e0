#pragma once
// How every command that opens the clipboard gets it (the editor's copy, cut and paste among
// them): up to four tries, waiting 100, 200 and 300 ms after the first three failures; after
// the fourth the user is told "Cannot access the clipboard!" once and the command gives up,
// changing neither the clipboard nor the document. A program that keeps the clipboard locked
// never holds the user in a loop of messages.
#include <functional>
#include <string>

namespace zelvo {

class EditorClipboard;

inline constexpr char16_t kClipboardBusyMessage[] = u"Cannot access the clipboard!";

// TryOpen opens the clipboard (true when it could), Wait waits the given milliseconds and
// ShowError shows the message with one OK button. True once the clipboard is open.
bool OpenClipboardWithRetries(const std::function<bool()>& TryOpen, const std::function<void(int)>& Wait,
                              const std::function<void(const std::u16string&)>& ShowError);
// The same rule through the clipboard's own open, wait and message.
bool OpenClipboardWithRetries(EditorClipboard& Clipboard);
// Work run on the clipboard opened by that rule, the clipboard closed however Work ends;
// False when it could not be had (the user has been told) and Work did not run.
bool WithOpenClipboard(EditorClipboard& Clipboard, const std::function<void()>& Work);
// Text as the clipboard's whole content, the clipboard opened by that rule; False when it
// could not be had (the user has been told) and the clipboard is as it was.
bool ReplaceClipboardText(EditorClipboard& Clipboard, const std::u16string& Text);

} // namespace zelvo
