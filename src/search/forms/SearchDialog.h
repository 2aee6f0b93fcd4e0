#pragma once
// The modal search dialog the window shows in place of the find and replace bars when the
// settings ask for it: a text to find and a replacement with their stored histories, the
// scope, the options, and buttons that hand them to the window's search. Closing it, however
// it closes, stores the histories and the options.
#include "search/forms/SearchDialogParts.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace zelvo {

class SearchController;

struct FindPanelToggles;

class SearchDialog final : public NamedControlsDialog {
    Q_OBJECT
public:
    explicit SearchDialog(SearchController& form);

    QComboBox* cboFind() const { return FFind; }
    QComboBox* cboReplace() const { return FReplace; }
    QRadioButton* rbCursor() const { return FCursor; }

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void FormClose();
    void cboFindChange();
    void cbRegExClick();
    // The boxes into the window's search: the find bar's toggles and text follow them, so
    // that find next goes on with what the dialog set.
    void SetOptions(bool withReplacement);
    bool FindNext(bool bUp);
    void btnFindClick();
    void btnReplaceClick();
    void btnFindAllClick();
    void btnReplaceAllClick();
    void btnCountClick();
    FindPanelToggles Toggles() const;

    SearchController& FForm;
    QComboBox* FFind = nullptr;
    QComboBox* FReplace = nullptr;
    QRadioButton* FGlobal = nullptr;
    QRadioButton* FCursor = nullptr;
};

} // namespace zelvo
