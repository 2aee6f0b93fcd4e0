// The settings of the window as a whole: its colours, the tab bar, the user-interface fonts,
// the menu style and the limits other parts of the window keep, then every editor's options.
#include "app/forms/MainForm.h"
#include "app/forms/MacroController.h"
#include "app/forms/SpellingController.h"
#include "ui/forms/LanguageController.h"

#include "app/WindowCustomize.h"
#include "app/forms/DocumentTabBar.h"
#include "editor/MemoFileRole.h"
#include "editor/MemoViewRole.h"
#include "platform/FileIO.h"
#include "platform/qt/QtMemoHost.h"
#include "platform/qt/QtSurface.h"
#include "ui/forms/OptionsForm.h"
#include "textbuf/MemIni.h"
#include "ui/forms/VisualStyles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QToolTip>

#include <cmath>

namespace {

QString CssColor(TColor color)
{
    return zelvo::ToQColor(color).name(QColor::HexRgb);
}

QFont::StyleStrategy Strategy(int quality)
{
    switch (quality) {
    case 3:
        return QFont::NoAntialias;
    case 4:
    case 5:
    case 6:
        return QFont::PreferAntialias;
    default:
        return QFont::PreferDefault;
    }
}

// An empty name is the platform's own font, at the size asked for.
QFont ToQFont(const zelvo::UiFont& f, const QFont& platform)
{
    QFont font = platform;
    if (!f.name.empty())
        font.setFamily(QString::fromStdU16String(f.name));
    if (f.size > 0)
        font.setPointSize(f.size);
    font.setStyleStrategy(Strategy(f.quality));
    return font;
}

} // namespace

void TMainForm::SetCustomize(bool bUpdateTheme, bool bUpdateSyntax, bool bUpdateFolding)
{
    // 1. The colours: the look of a user-interface style when one is active, else the
    // system's (Qt gives either through the application's palette).
    const QPalette palette = QApplication::palette();
    zelvo::WindowLookColors look;
    look.styled = zelvo::ApplicationStyleName() != zelvo::kPlainStyleName;
    look.darkShadow = zelvo::FromQColor(palette.color(QPalette::Shadow));
    look.buttonFace = zelvo::FromQColor(palette.color(QPalette::Button));
    look.buttonShadow = zelvo::FromQColor(palette.color(QPalette::Dark));
    look.toolTipBackground = zelvo::FromQColor(palette.color(QPalette::ToolTipBase));
    look.highlight = zelvo::FromQColor(palette.color(QPalette::Highlight));
    const zelvo::WindowPalette colours = zelvo::ReadWindowPalette(*FSettings, look);
    QPalette hints = QToolTip::palette();
    hints.setColor(QPalette::ToolTipBase, zelvo::ToQColor(colours.hintBackground));
    QToolTip::setPalette(hints);

    // 2-4. The window manager draws the border; the memory's switches are kept for it.
    FFileMemorySwitches = zelvo::ReadFileMemorySwitches(*FSettings);
    // 5. The tab bar.
    ApplyTabBarLook(zelvo::ReadTabBarLook(*FSettings, colours), colours);
    // 6. Recent files.
    FRecentFileLimits = zelvo::ReadRecentFileLimits(*FSettings);
    ApplyFileMemorySettings();

    // 7. Fonts and menus; a theme change keeps them.
    if (!bUpdateTheme) {
        // Qt sizes a point for the monitor a widget is on: the stored sizes need no rescaling.
        const int dpi = MonitorDpi();
        const QFont systemMenu = QApplication::font("QMenu");
        const zelvo::UiFont system{systemMenu.family().toStdU16String(), std::max(systemMenu.pointSize(), 1),
                                   0};
        const QFont ui = ToQFont(zelvo::ReadUserInterfaceFont(*FSettings, system, dpi, dpi), systemMenu);
        QApplication::setFont(
            ToQFont(zelvo::ReadApplicationFont(*FSettings, dpi, dpi), QApplication::font()));
        PageControl1->tabBar()->setFont(ui);
        menuBar()->setFont(ui);
        for (QMenu* menu : menuBar()->findChildren<QMenu*>())
            menu->setFont(ui);
        zelvo::TabCloseButtons mode = FTabCloseButtons;
        if (zelvo::ReadTabCloseButtons(*FSettings, mode))
            FTabCloseButtons = mode;
        ShowTabCloseButtons();
        // The style's number is kept and stored as read; Qt draws menus in the style in force.
        FMenuStyle = zelvo::ApplyMenuStyle(*FSettings, 6);
    }

    // 9. Switches other parts of the window read.
    FWindowSwitches = zelvo::ReadWindowSwitches(*FSettings);

    // 10. Every editor: the theme's colours, and its highlighter and options again.
    const TColor light = colours.editorLight == colours.tabBackground ? clWhite : colours.editorLight;
    const bool again = bUpdateTheme || bUpdateSyntax || bUpdateFolding;
    for (int i = 0; i < PageControl1->count(); ++i) {
        auto* host = HostAt(i);
        if (!host || host->Loading())
            continue;
        TQXMemo* memo = host->Memo();
        zelvo::ViewRoleOf(*memo).SetThemeLight(light);
        zelvo::ViewRoleOf(*memo).SetThemeDark(colours.shadow);
        zelvo::ViewRoleOf(*memo).SetThemeFace(colours.face);
        if (again)
            FLanguages->SetSyntaxForExt(memo, zelvo::LowerExtension(zelvo::FileRoleOf(*memo).FilePath()),
                                        i == PageControl1->currentIndex());
        SetMemoOptions(memo);
        zelvo::ViewRoleOf(*memo).Invalidate();
    }
    if (FSpelling)
        FSpelling->ApplySettings();
    // The active theme's colour profiles, which a theme change or the theme manager alters.
    FillColorSchemeMenu();
    // The settings dialog kept with the window takes the style's look and border setting.
    if (FOptions)
        FOptions->UpdateThemes();
}

void TMainForm::ApplyTabBarLook(const zelvo::TabBarLook& look, const zelvo::WindowPalette& palette)
{
    const QFontMetrics metrics(PageControl1->tabBar()->font());
    const int height = metrics.boundingRect(QStringLiteral("Tq")).height() +
                       static_cast<int>(std::lround(10.0 * MonitorDpi() / 96.0));
    QString sheet =
        QStringLiteral("QTabBar::tab { background: %1; border: 1px solid %2; padding: 0 8px; height: %3px; }")
            .arg(CssColor(palette.tabBackground), CssColor(palette.border))
            .arg(height);
    if (look.fontColor != clNone)
        sheet += QStringLiteral("QTabBar::tab { color: %1; }").arg(CssColor(look.fontColor));
    sheet += QStringLiteral("QTabBar::tab:selected { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                            "stop:0 %1, stop:1 %2); }")
                 .arg(CssColor(look.activeTab), CssColor(look.activeTabTo));
    if (look.activeFontColor != clNone)
        sheet += QStringLiteral("QTabBar::tab:selected { color: %1; }").arg(CssColor(look.activeFontColor));
    if (look.boldActiveTab)
        sheet += QStringLiteral("QTabBar::tab:selected { font-weight: bold; }");
    PageControl1->tabBar()->setStyleSheet(sheet);
    // The bar paints its tabs itself: the sheet gives their size, these their colours.
    auto colour = [](TColor c) { return c == clNone ? QColor() : zelvo::ToQColor(c); };
    FTabBar->SetLook(colour(palette.tabBackground), colour(look.activeTab), colour(look.activeTabTo),
                     colour(palette.border), colour(look.fontColor), colour(look.activeFontColor),
                     look.boldActiveTab);
}

void TMainForm::ShowTabCloseButtons()
{
    // A recording belongs to its document, which stays open meanwhile.
    PageControl1->setTabsClosable(FTabCloseButtons != zelvo::TabCloseButtons::None &&
                                  !FMacros->MacroRecording());
    if (FTabCloseButtons != zelvo::TabCloseButtons::ActiveTab)
        return;
    QTabBar* bar = PageControl1->tabBar();
    for (int i = 0; i < bar->count(); ++i) {
        for (auto side : {QTabBar::LeftSide, QTabBar::RightSide})
            if (QWidget* button = bar->tabButton(i, side))
                button->setVisible(i == bar->currentIndex());
    }
}
