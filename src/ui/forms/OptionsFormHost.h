#pragma once
// What the options dialog needs of its main window: the settings and language stores, the
// highlighters' names, the folder and colour pickers, the names of characters, putting the
// settings in force, and the page shown when the dialog last closed.
#include <QFont>
#include <QString>

#include <string>
#include <string_view>

class QWidget;
class TMemIniFileW;

namespace zelvo {

class LanguageStores;

class OptionsFormHost {
public:
    virtual ~OptionsFormHost() = default;
    // The window the dialog is centred on and owned by.
    virtual QWidget& Window() = 0;
    virtual TMemIniFileW& SettingsStore() const = 0;
    virtual const std::u16string& SettingsFolder() const = 0;
    virtual LanguageStores& Language() const = 0;
    virtual int MonitorDpi() const = 0;
    virtual void SetCustomize(bool bUpdateTheme, bool bUpdateSyntax, bool bUpdateFolding) = 0;
    // The name the syntax list gives a highlighter's section; the section itself when it has none.
    virtual std::u16string SyntaxDisplayName(std::u16string_view section) = 0;
    // The highlighter's section of a name the highlighter lists show.
    virtual QString SyntaxFromCaption(const QString& caption) = 0;
    // The folder picker starting at folder; true with the chosen one in it.
    virtual bool SelectFolder(QString& folder) = 0;
    // The name of a code point; empty when unknown.
    virtual QString UnicodeDescription(char32_t code) = 0;
    // The web colour dialog seeded with a colour as RRGGBB; true when it closed with OK, with
    // its result text in chosen.
    virtual bool WebColorDialog(const QString& seed, QString& chosen) = 0;
    // The main menu's font, which the menu-font boxes show while [Customize] Font is absent.
    virtual QFont MenuFont() const = 0;
    virtual int LastOptionPage() const = 0;
    virtual void SetLastOptionPage(int page) = 0;
};

} // namespace zelvo
