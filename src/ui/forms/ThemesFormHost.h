#pragma once
// What the theme manager needs of the main window: the settings and language stores, the
// message box, the window's theme menu and colour-profile menu, and putting the settings in
// force again.
#include "platform/Prompt.h"

#include <string>

class QString;
class QWidget;
class TMemIniFileW;

namespace zelvo {

class LanguageStores;

class ThemesFormHost {
public:
    virtual ~ThemesFormHost() = default;
    // The window the dialog is centred on and owned by.
    virtual QWidget& Window() = 0;
    virtual TMemIniFileW& SettingsStore() const = 0;
    virtual const std::u16string& SettingsFolder() const = 0;
    virtual LanguageStores& Language() const = 0;
    virtual int MonitorDpi() const = 0;
    virtual int Prompt(const QString& caption, const QString& prompt, TMsgDlgButtons buttons,
                       TMsgDlgType type) = 0;
    virtual bool WriteSettings() = 0;
    // The theme items built anew and the active theme's chosen again (its style, its colours).
    virtual void SetThemesMenu(bool bUpdate) = 0;
    virtual void SetCustomize(bool bUpdateTheme, bool bUpdateSyntax, bool bUpdateFolding) = 0;
    // The colour-profile menu built anew from the store.
    virtual void FillColorSchemeMenu() = 0;
    // The profile menu's item of that number checked and chosen (the editors recoloured);
    // nothing when the menu has none.
    virtual void SelectColorSchemeItem(int profile) = 0;
    // While held, a theme or profile section the window fills from its file goes into the
    // store only: the dialog's Cancel must still be able to drop every edit.
    virtual void HoldSettings(bool held) = 0;
};

} // namespace zelvo
