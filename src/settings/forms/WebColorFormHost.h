#pragma once
// What the web colour dialog needs of the window that opens it: the settings store it keeps
// its choices in, the language texts, a message box, and the height of the window's tool bar
// images, which sizes the palettes' cells.
#include "platform/Prompt.h"

#include <string>
#include <string_view>

class QString;
class QWidget;
class TCustomIniFile;

namespace zelvo {

class WebColorFormHost {
public:
    virtual ~WebColorFormHost() = default;
    // The window the dialog is centred on and owned by.
    virtual QWidget& Window() = 0;
    virtual TCustomIniFile& SettingsStore() const = 0;
    virtual std::u16string LanguageText(std::u16string_view section, std::u16string_view key,
                                        std::u16string_view def) const = 0;
    virtual int Prompt(const QString& caption, const QString& prompt, TMsgDlgButtons buttons,
                       TMsgDlgType type) = 0;
    virtual int ToolbarImageSize() const = 0;
};

} // namespace zelvo
