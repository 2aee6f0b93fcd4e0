#pragma once
// The print dialog: the printer, the range (all, pages, selection) and the options a print
// job runs with. The same dialog serves printing and the preview, with another default
// button. The [Printer] options are read when it opens and written when it is confirmed.
#include <QDialog>

#include <functional>
#include <string_view>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class TCustomIniFile;

class TQXPrintDialog : public QDialog {
    Q_OBJECT
public:
    using TextLookup = std::function<QString(std::u16string_view Section, std::u16string_view Key,
                                             std::u16string_view Default)>;
    // Printers: the names in the list, Selected the one chosen (below 0: none). Preview: the
    // dialog opens the preview rather than printing.
    TQXPrintDialog(QWidget* Parent, TCustomIniFile& Settings, TextLookup Text, const QStringList& Printers,
                   int Selected, bool Preview);

    int SelectedPrinter() const;
    // The range asked for; From and To are whole numbers (checked on confirming).
    bool AllChosen() const;
    bool PagesChosen() const;
    bool SelectionChosen() const;
    int FromPage() const;
    int ToPage() const;

    QComboBox* ComboBox;
    QLabel* FileLabel;
    QPushButton* BtnSetup;
    QRadioButton* PrintAll;
    QRadioButton* PrintPages;
    QRadioButton* PrintSelection;
    QLineEdit* EditFrom;
    QLineEdit* EditTo;
    QCheckBox* Syntax;
    QCheckBox* WordWrap;
    QCheckBox* cbAllOpen;
    QCheckBox* cbAutoAdjustFontSize;
    QPushButton* btnOk;
    QPushButton* btnPreview;
    QPushButton* BitBtn2;
    QPushButton* btnHelp;

    // The owner's printer setup; afterwards the list shows the printer it selected.
    std::function<int()> OnSetup;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void RangeChanged();
    void PrinterChanged();
    void Confirm();
    void ShowHint(QWidget* Control, const QPoint& At);
    QString Text(std::u16string_view Section, std::u16string_view Key, std::u16string_view Default) const;

    TCustomIniFile& FSettings;
    TextLookup FText;
    bool FPreview;
    QLabel* FHintWnd = nullptr;
    QTimer* TimerHelpHints = nullptr;
};
