#pragma once
// The find-in-files dialog: a text and its options, and the scope (all open documents, or
// folders with file masks and optionally their subfolders). OK stores its three histories
// and its options and starts the search through the window; Cancel stores nothing.
#include "search/forms/SearchDialogParts.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace zelvo {

class SearchController;

class FindInFilesDialog final : public NamedControlsDialog {
    Q_OBJECT
public:
    explicit FindInFilesDialog(SearchController& form);

    QComboBox* cboFind() const { return FFind; }
    QComboBox* cboFileMask() const { return FMask; }
    QComboBox* cboFolder() const { return FFolder; }
    QRadioButton* rbAllOpen() const { return FAllOpen; }
    QRadioButton* rbFolder() const { return FFolderScope; }
    QGroupBox* gbFolderOptions() const { return FFolderOptions; }
    // What "..." offers to pick a folder with, starting at the given one; the window's
    // folder picker unless a caller sets another.
    std::function<bool(QString& folder)> SelectFolder;

private:
    void FormShow();
    void btnFolderClick();
    void btnOkClick();
    void StartSearch();

    SearchController& FForm;
    QComboBox* FFind = nullptr;
    QComboBox* FMask = nullptr;
    QComboBox* FFolder = nullptr;
    QRadioButton* FAllOpen = nullptr;
    QRadioButton* FFolderScope = nullptr;
    QGroupBox* FFolderOptions = nullptr;
};

} // namespace zelvo
