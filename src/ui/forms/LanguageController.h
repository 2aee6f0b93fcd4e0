#pragma once
// The main window's user-interface language and highlighters: the language files and the
// captions of the menus and tool buttons, the Language menu, the Syntax menu, the highlighter
// of each document and the offer to switch one on. It reaches the window only through its
// LanguageWindowHost.
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <string>
#include <string_view>

class QAction;
class QActionGroup;
class TMemIniFileW;
class TQXMemo;
class TQXSyntax;

namespace zelvo {

class LanguageWindowHost;
class QtMemoHost;
class SyntaxChooser;
struct MainMenuEntry;

class LanguageController final : public QObject {
    Q_OBJECT
public:
    explicit LanguageController(LanguageWindowHost& host);
    ~LanguageController() override;

    // ===== user-interface language (ui/forms/LanguageController.cpp) =====
    // The text of [section] key from the chosen language, the default, or English.
    void ReadWideString(std::u16string_view section, std::u16string_view key, std::u16string_view def,
                        std::u16string& value) const;
    // Loads the language named in the settings and captions the top menus and tool-button
    // hints; a language that cannot be found leaves everything as it was.
    void LoadLanguage();
    // The entries a top menu's opening captions, as the menus are built; and the Language menu's
    // group once they are.
    void AddTopMenuEntry(const QString& top, const MainMenuEntry* entry);
    void CreateLanguageMenu();
    // Captions the items of a top menu from the language files, as its opening does.
    void CaptionTopMenu(const QString& name);
    // Fills the Language menu once; a missing language list is reported once per window.
    void LanguagesMenuClick();
    void LanguageMenuItemClick(QAction* item);
    // The editor's own texts from the language, once one is loaded.
    void MemoReadLanguageValue(const std::u16string& section, const std::u16string& key,
                               std::u16string& value);

    // ===== highlighters (ui/forms/LanguageControllerSyntax.cpp) =====
    // Chooses and installs the highlighter of an extension (with its dot, empty for none) in
    // an editor whose highlighter the user did not pick; with checkMenu the Syntax menu marks
    // it. statusName, when given, receives the name the status bar shows.
    void SetSyntaxForExt(TQXMemo* memo, const std::u16string& extension, bool checkMenu,
                         std::u16string* statusName = nullptr);
    // Rebuilds the Syntax menu from [Syntaxlist] (writing a cleaned list back), and picks the
    // item marked before again.
    void FillSyntaxMenu();
    // A highlighter of the Syntax menu picked for the document shown; from now on the file's
    // extension no longer decides its highlighter.
    void SyntaxMenuItemClick(QAction* item);
    // The highlighters dialog, from the Syntax menu's last item; the menu is built again after it.
    void HighlightersItemClick();
    // The highlighter name of a Syntax menu caption ("PlainText" and "Terminal" for the
    // captions of plain text and terminal mode).
    QString SyntaxFromCaption(const QString& s) const;
    // The caption of the Syntax menu's marked item.
    const QString& SyntaxCaption() const { return FSyntaxCaption; }
    // Once per tab: offers to switch on the highlighter the catalogue names for the file's
    // extension, when the document has none.
    void PromptActivateHighlighter(QtMemoHost* sheet, TQXMemo* memo);
    void SetMemoSyntax(QAction* item, TQXMemo* memo);
    // The Syntax menu marks the highlighter of the document shown.
    void MarkSyntaxMenu(TQXMemo* memo);
    // The catalogue of installed highlighters (Syntax/_list.ver), read once; null without a
    // settings folder.
    TMemIniFileW* SyntaxCatalogue();

private:
    // Syntax menu items by hint (the highlighter's name) and by caption, letter case ignored.
    QAction* FindSyntaxMenuItem(const QString& hint) const;
    QAction* FindSyntaxMenuCaption(const QString& caption) const;
    SyntaxChooser MakeSyntaxChooser();

    LanguageWindowHost& FHost;
    bool FLanguageListReported = false;
    // Per top menu, the entries its opening captions.
    QHash<QString, QList<const MainMenuEntry*>> FTopMenuEntries;
    QActionGroup* FLanguageGroup = nullptr;
    QActionGroup* FSyntaxGroup = nullptr;
    // The loader of syntax definitions, and the catalogue of installed ones.
    std::unique_ptr<TQXSyntax> FSyntax;
    std::unique_ptr<TMemIniFileW> FSyntaxIni;
    QString FSyntaxCaption;
};

} // namespace zelvo
