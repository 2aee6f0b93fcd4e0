#pragma once
// The column picker of the advanced sort: the key columns proposed for a sample line of the
// document, one to be checked, with the sample shown under a column ruler.
#include <QDialog>

#include <optional>
#include <string>

class QPushButton;
class QScrollArea;
class QTreeWidget;
class QTreeWidgetItem;

namespace zelvo {
class LanguageStores;
}

// The sample line drawn in a fixed-pitch font under a ruler: a short tick at every
// character cell, a long one and the column's number at every tenth.
class TColumnRulerPanel : public QWidget {
    Q_OBJECT
public:
    explicit TColumnRulerPanel(QWidget* parent);
    void SetSample(const QString& text);
    QString Sample() const { return FSample; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString FSample;
};

class TGetColumnsForm : public QDialog {
    Q_OBJECT
public:
    // Sample: the line to cut into columns; none when no text editor is shown (the list
    // stays empty). Start and End: the key's columns as typed; the matching item comes checked.
    TGetColumnsForm(const zelvo::LanguageStores& language, const std::optional<std::u16string>& Sample,
                    const QString& Start, const QString& End, QWidget* owner);

    QString FStartX;
    QString FEndX;

    QTreeWidget* ListView1 = nullptr;
    QScrollArea* scScrollBox1 = nullptr;
    TColumnRulerPanel* Panel1 = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    void ItemChanged(QTreeWidgetItem* item);
    // The sample panel as wide as the box showing it, or as its text when that is longer.
    void FitSamplePanel();
    bool FFilling = false;
};
