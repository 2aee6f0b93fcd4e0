#pragma once
// The encoding chooser shown after a detection that was not sure: the candidates with how
// much of the text each explains and how sure the detector is, the best one selected.
#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;

namespace zelvo {
class LanguageStores;
}

class TAutoDetectForm : public QDialog {
    Q_OBJECT
public:
    // Captioned from the language store alone: its texts are in every language file.
    TAutoDetectForm(const std::u16string& fileName, const zelvo::LanguageStores& language, QWidget* owner);

    // One row per candidate ("name|appearance#confidence", or a name alone); the first row
    // is selected and the list has the focus.
    void FillList(const std::vector<std::u16string>& candidates);

    // The display name of the row last selected; empty when none was.
    const std::u16string& FEncodingName() const { return encodingName_; }
    QTreeWidget* List() const { return TntListView1; }

private:
    void TntListView1SelectItem();
    void TntListView1DblClick(QTreeWidgetItem* item);

    std::u16string encodingName_;
    QLabel* Label1 = nullptr;
    QTreeWidget* TntListView1 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};
