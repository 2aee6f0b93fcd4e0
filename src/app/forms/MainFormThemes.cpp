// The Themes menu of the main window: the themes (an interface style and the editors' colours
// at once) and the Editor colors submenu of the active theme's colour profiles.
#include "app/forms/MainForm.h"

#include "platform/qt/QtText.h"
#include "ui/forms/ThemesForm.h"
#include "ui/forms/ThemesFormHost.h"
#include "settings/ThemeSettings.h"
#include "textbuf/MemIni.h"
#include "ui/ThemeColors.h"
#include "ui/ThemeMenu.h"
#include "ui/forms/VisualStyles.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace {

// The main window as the theme manager sees it.
class ThemesWindow final : public zelvo::ThemesFormHost {
public:
    explicit ThemesWindow(TMainForm& form) : form_(form) {}
    QWidget& Window() override { return form_; }
    TMemIniFileW& SettingsStore() const override { return form_.SettingsStore(); }
    const std::u16string& SettingsFolder() const override { return form_.SettingsFolder(); }
    zelvo::LanguageStores& Language() const override { return form_.Language(); }
    int MonitorDpi() const override { return form_.MonitorDpi(); }
    int Prompt(const QString& caption, const QString& prompt, TMsgDlgButtons buttons,
               TMsgDlgType type) override
    {
        return form_.Prompt(caption, prompt, buttons, type);
    }
    bool WriteSettings() override { return form_.WriteSettings(); }
    void SetThemesMenu(bool bUpdate) override { form_.SetThemesMenu(bUpdate); }
    void SetCustomize(bool bUpdateTheme, bool bUpdateSyntax, bool bUpdateFolding) override
    {
        form_.SetCustomize(bUpdateTheme, bUpdateSyntax, bUpdateFolding);
    }
    void FillColorSchemeMenu() override { form_.FillColorSchemeMenu(); }
    // Checking an item from code does not emit the group's triggered signal, so the selection
    // handler is called by hand. A profile with no matching item changes nothing.
    void SelectColorSchemeItem(int profile) override
    {
        QMenu* schemes = form_.Submenu(QStringLiteral("mColorSchemes"));
        if (!schemes)
            return;
        // The checkable test matters for profile 0: the Customize item carries no data, toInt()
        // reads that as 0, and it would otherwise match the default profile.
        for (QAction* item : schemes->actions())
            if (item->isCheckable() && item->data().toInt() == profile) {
                item->setChecked(true);
                form_.ColorSchemeMenuSelect(item);
                return;
            }
    }
    void HoldSettings(bool held) override { form_.HoldSettings(held); }

private:
    TMainForm& form_;
};

// A theme's name in a caption: an "&" stays a character.
QString Caption(const QString& name)
{
    // A caption such as "Black & White" becomes "Black && White"; a single "&" would be taken as a
    // mnemonic mark.
    return QString(name).replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

// With bUpdate the theme items are rebuilt and the active theme is applied again; without it items
// are only appended and the active one is checked, so the menu must not hold theme items yet.
void TMainForm::SetThemesMenu(bool bUpdate)
{
    QMenu* themes = Submenu(QStringLiteral("emiThemes"));
    if (!themes)
        return;
    // The group is made and connected once and survives rebuilds; a second connection would run
    // the handler twice for one click.
    if (!FThemeGroup) {
        FThemeGroup = new QActionGroup(themes);
        // Checks are set by hand: a style that cannot be put in force keeps the old one's.
        FThemeGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        connect(FThemeGroup, &QActionGroup::triggered, this, &TMainForm::ThemeMenuItemClick);
    }
    if (bUpdate) {
        const QList<QAction*> items = themes->actions();
        // The fixed entries at the top of the menu stay. Deleting an action also takes it out of
        // FThemeGroup.
        for (qsizetype i = items.size() - 1; i >= zelvo::kFixedThemeItems; --i) {
            themes->removeAction(items[i]);
            delete items[i];
        }
    }
    const QString active = Q(zelvo::ActiveThemeName(*FSettings));
    QAction* activeItem = nullptr;
    for (const std::u16string& theme : zelvo::ThemeMenuCaptions(*FSettings)) {
        QAction* item = themes->addAction(Caption(Q(theme)));
        // The data keeps the plain name, because the caption may have doubled ampersands; lookups
        // compare the data.
        item->setData(Q(theme));
        item->setCheckable(true);
        FThemeGroup->addAction(item);
        if (item->data().toString() == active)
            activeItem = item;
    }
    if (!activeItem)
        return;
    // trigger() goes through the group to ThemeMenuItemClick, which applies the style and writes
    // the settings; setChecked() only moves the mark.
    if (bUpdate)
        activeItem->trigger();
    else
        activeItem->setChecked(true);
}

// FThemeGroup must exist already. Clicking the theme in force unchecks it under the optional
// exclusive policy, and this loop checks it again.
void TMainForm::CheckThemeItem(const QString& theme)
{
    for (QAction* item : FThemeGroup->actions())
        item->setChecked(item->data().toString() == theme);
}

void TMainForm::ThemeMenuItemClick(QAction* item)
{
    if (!item)
        return;
    const QString theme = item->data().toString();
    // The style is tried before anything is written, so on failure FSettings still names the old
    // theme and the check can be put back from it.
    const zelvo::ThemeChoice choice = zelvo::ThemeChoiceFor(*FSettings, theme.toStdU16String());
    if (!zelvo::ApplyThemeStyle(Q(FSettingsFolder), Q(choice.style))) {
        // The theme in force stays, with its settings, its check and its colours.
        CheckThemeItem(Q(zelvo::ActiveThemeName(*FSettings)));
        // The three values are filled in by one arg() call, so a theme name that itself contains
        // "%2" is not expanded.
        Prompt(QString(),
               QStringLiteral("The theme \"%1\" cannot be applied: its style \"%2\" has no readable style "
                              "sheet %3 and is no interface style of this system.")
                   .arg(theme, Q(choice.style), Q(zelvo::StyleSheetPath(FSettingsFolder, choice.style))),
               mbOK, mtError);
        return;
    }
    CheckThemeItem(theme);
    zelvo::WriteActiveTheme(*FSettings, choice);
    SetCustomize(true, false, false);
    WriteSettings();
}

void TMainForm::FillColorSchemeMenu()
{
    QMenu* schemes = Submenu(QStringLiteral("mColorSchemes"));
    if (!schemes)
        return;
    schemes->clear();
    // The old group's connection goes with it, so each refill leaves exactly one.
    delete FColorSchemeGroup;
    FColorSchemeGroup = new QActionGroup(schemes);
    connect(FColorSchemeGroup, &QActionGroup::triggered, this, &TMainForm::ColorSchemeMenuSelect);
    for (const zelvo::ColorSchemeItem& entry : zelvo::ColorSchemeItems(*FSettings, FSettingsFolder, {})) {
        if (entry.kind == zelvo::ColorSchemeItem::Separator) {
            schemes->addSeparator();
            continue;
        }
        QAction* item = schemes->addAction(Q(entry.caption));
        // Customize stays out of the group; there it would reach ColorSchemeMenuSelect and, having
        // no data, select profile 0.
        if (entry.kind == zelvo::ColorSchemeItem::Customize) {
            connect(item, &QAction::triggered, this, &TMainForm::ColorSchemeCustomizeClick);
            continue;
        }
        item->setCheckable(true);
        item->setData(entry.profile);
        item->setStatusTip(Q(entry.theme));
        FColorSchemeGroup->addAction(item);
    }
    schemes->menuAction()->setEnabled(true);
    CaptionThemesMenu();
}

// Goes by position: the first item is taken as Customize, and the others are named from their
// profile number. With the fallback texts, profile 0 gives "Color profile (default)" and 3 gives
// "Color profile #3".
void TMainForm::CaptionThemesMenu()
{
    QMenu* schemes = Submenu(QStringLiteral("mColorSchemes"));
    if (!schemes)
        return;
    const QList<QAction*> items = schemes->actions();
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i == 0) {
            items[i]->setText(LanguageText(u"Menu", u"5011", u"Customize..."));
        } else if (!items[i]->isSeparator()) {
            const int profile = items[i]->data().toInt();
            items[i]->setText(profile == 0 ? LanguageText(u"Menu", u"5013", u"Color profile (default)")
                                           : LanguageText(u"Menu", u"5014", u"Color profile") +
                                                 QStringLiteral(" #%1").arg(profile));
        }
    }
}

void TMainForm::ColorSchemeMenuSelect(QAction* item)
{
    if (!item)
        return;
    zelvo::SelectColorScheme(*FSettings, item->data().toInt(),
                             zelvo::ThemeFileImport(*FSettings, FSettingsFolder, !FSettingsHeld));
    SetCustomize(true, false, false);
}

// The mark is worked out from the settings at each popup. The index counts all items of the
// submenu, separators included; a negative one leaves the marks as they are.
void TMainForm::mColorSchemesSubMenuPopup()
{
    QMenu* schemes = Submenu(QStringLiteral("mColorSchemes"));
    if (!schemes)
        return;
    const QList<QAction*> items = schemes->actions();
    const int index = zelvo::ActiveColorSchemeIndex(*FSettings, static_cast<int>(items.size()));
    if (index >= 0)
        items[index]->setChecked(true);
}

void TMainForm::emvCustomizeClick()
{
    // The host is declared before the form, so it outlives the form that refers to it; exec()
    // returns only when the dialog closes.
    ThemesWindow host(*this);
    TThemesForm form(host);
    form.exec();
}

void TMainForm::ColorSchemeCustomizeClick()
{
    // Written first because trigger() runs the connected handlers before it returns.
    FSettings->WriteInteger(u"Window", u"ThemeManagerPage", 1);
    if (QAction* customize = MenuItem(QStringLiteral("emvCustomize")))
        customize->trigger();
}
