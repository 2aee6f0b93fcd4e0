#pragma once
// The user-interface styles the window offers: Qt's own widget styles and the style
// sheets ("<name>.qss") in the settings folder's "Styles/". "Windows" is the plain look
// the program starts with.
#include <QPalette>
#include <QString>
#include <QStringList>

namespace zelvo {

inline const QString kPlainStyleName = QStringLiteral("Windows");

// Finds the style sheets of "<settings folder>/Styles" (no subfolders) that can be read;
// the others are skipped. Loading activates nothing.
void LoadStyleFiles(const QString& settingsFolder);
// Every style by name: the plain look, Qt's styles and the loaded style sheets.
QStringList StyleNames();
bool StyleExists(const QString& name);
// Makes the named style the application's, a sheet read again from its file; False, with the
// style in force kept, for a name that is not loaded or a sheet that can no longer be read.
// A sheet's colours become the application's palette, for what the sheet does not draw.
bool SetApplicationStyle(const QString& name);
// How a style looks without putting it in force: the Qt style it draws with and its sheet's
// text (empty for Qt's own styles and the plain look). False for a name that is no style or a
// sheet that can no longer be read.
struct StyleLook {
    QString qtStyle;
    QString sheet;
};
bool StyleLookOf(const QString& name, StyleLook& look);
// The palette a style gives the application when in force (the plain look's for an unknown
// name).
QPalette StylePalette(const QString& name);
// A theme's style: the plain look for "Windows", else the sheet "<settings folder>/Styles/
// <style>.qss" (loaded now when it came later than the start), else Qt's style of that name.
bool ApplyThemeStyle(const QString& settingsFolder, const QString& style);
// The name of the style in force.
QString ApplicationStyleName();

} // namespace zelvo
