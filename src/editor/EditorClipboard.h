#pragma once
// The clipboard as the editor's cut and copy commands see it. The host supplies the
// platform's clipboard; tests use a fake that keeps the text.
#include <string>

namespace zelvo {

class EditorClipboard {
public:
    virtual ~EditorClipboard() = default;
    virtual void SetText(const std::u16string& Text) = 0;
    virtual std::u16string GetText() = 0;
};

} // namespace zelvo
