#pragma once
// The go-to dialog: a function picked from the document's filtered function list, a
// bookmarked line picked from a list, or a line (and column) to type (a unit offset while the
// hex view is shown), and whether the selection runs to it. It remembers its mode between uses.
#include "ui/GotoLists.h"

#include <QDialog>

#include <optional>
#include <string>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class TMemIniFileW;

namespace zelvo {
class LanguageStores;
}

class TGotoForm : public QDialog {
    Q_OBJECT
public:
    // HexViewMode: 0 text, 1 or more the hex view (offsets instead of lines). The mode is read
    // from and written to settings when there are any. ImageSize: the tool bar's image size.
    TGotoForm(const zelvo::LanguageStores& language, TMemIniFileW* settings, int HexViewMode, int ImageSize,
              zelvo::GotoDocument document, QWidget* owner);
    ~TGotoForm() override;

    zelvo::GotoMode Mode() const;
    QString LineText() const;
    bool ExtendSelection() const;
    // The line (0-based) of the function entry chosen; none when no entry is.
    std::optional<int> FunctionLine() const;
    // The row of the bookmark chosen; none for the header or nothing.
    std::optional<int> BookmarkRow() const;

    QRadioButton* rbFunctions = nullptr;
    QLineEdit* EditFind = nullptr;
    QListWidget* ListBoxFunctions = nullptr;
    QRadioButton* rbBookmark = nullptr;
    QListWidget* ListBoxBookmarks = nullptr;
    QRadioButton* rbLine = nullptr;
    QLineEdit* txtGotoLine = nullptr;
    QCheckBox* cbExtendSelection = nullptr;
    QPushButton* btnGoto = nullptr;

    // The list's entries as they are drawn (ListBoxFunctionsDrawItem).
    void FilterFunctions(const QString& filter);
    // The function filter as typed.
    QString FilterText() const;
    // The lists read now, where they were not yet (each is read when its mode first shows).
    void LoadFunctions();
    void LoadBookmarks();

    // Closing writes the mode.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void UpdateControls();
    void rbFunctionsClick();
    void rbBookmarkClick();
    void rbLineClick();
    void txtGotoLineChange();
    void btnGotoClick();

    zelvo::GotoDocument FDocument;
    TMemIniFileW* FSettings;
    int FHexViewMode;
    // The remembered mode, when the document had the dialog open in another.
    std::optional<int> FRememberedGotoType;
    std::u16string FBookmarkLabel;
    // While the constructor picks the mode: its list is read once the dialog has shown.
    bool FOpening = true;
    bool FShownModeQueued = false;
};
