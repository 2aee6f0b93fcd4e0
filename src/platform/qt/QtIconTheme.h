#pragma once
// Where the tool bars', menus' and status bar's icons come from: the desktop's icon theme,
// and for the names it lacks, or in a session that names no theme at all (a bare X server, a
// window manager without a desktop), Debian's breeze theme, which scripts/install-deps.sh
// installs.

class QAbstractButton;
class QPalette;
class QString;

namespace zelvo {

inline constexpr char kFallbackIconTheme[] = "breeze";
inline constexpr char kSystemIconFolder[] = "/usr/share/icons";

// Names the fallback theme and the system's icon folder to Qt, and takes the fallback theme
// as the theme when the session names none or only the bare "hicolor". Safe to call again.
void UseIconThemes();

// Takes the icon theme's dark variant ("breeze-dark" for "breeze") under a palette whose
// windows are dark, and the theme itself under a light one, where the variant is installed:
// the light theme's icons are drawn dark, and vanish on a dark window.
void UseIconsFor(const QPalette& palette);

// Puts the main window's tool-bar image `index` on a button of a bar or window that borrows it;
// where no theme has the icon, the button shows `text` instead of nothing.
void ShowToolbarImage(QAbstractButton& button, int index, const QString& text);

} // namespace zelvo
