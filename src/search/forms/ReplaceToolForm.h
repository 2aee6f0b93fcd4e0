#pragma once
// The small replace window the search dialog opens after it found a hit: Find Next, Replace,
// Replace All, Once and Close in one row, on top of the main window. It comes back where it
// was last closed, relative to the main window ([Windows] ReplaceToolLeft and ReplaceToolTop).
#include <QDialog>

class QPushButton;

namespace zelvo {

class SearchController;

class ReplaceToolForm final : public QDialog {
    Q_OBJECT
public:
    explicit ReplaceToolForm(SearchController& form);

    // Captions from the language texts, and the stored place.
    void ShowAtStoredPlace();
    QPushButton* Button(const QString& name) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void LoadCaptions();
    void FindNext();

    SearchController& form_;
};

} // namespace zelvo
