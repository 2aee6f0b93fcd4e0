#pragma once
// The word-count window: the counters of the current document and its selection, and on
// request the list of its words with their frequencies.
#include "commands/WordCount.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QPushButton;
class QShowEvent;
class QTimer;
class QTreeWidget;
class TMemIniFileW;

namespace zelvo {
class LanguageStores;
class WordCountDialogView;
} // namespace zelvo

// Counts the document and its selection into the data; with bAddWords the words go to the
// list too. The window runs the count of the document it was opened on.
using WordCounter = std::function<void(TWordCountData& Data, zelvo::WordList& List, bool bAddWords)>;

class TWordCountForm : public QDialog {
    Q_OBJECT
public:
    TWordCountForm(const zelvo::LanguageStores& language, TMemIniFileW& settings, WordCounter Counter,
                   char16_t DecimalSeparator, QWidget* owner);

    TWordCountData AWC;
    std::unique_ptr<zelvo::WordList> WordList;
    zelvo::TWordSortType FWordSort = zelvo::TWordSortType::wsNone;

    void DoWordCount(bool bAddWords);
    void DoShowResult();
    // The count as the window runs it: the working caption and the busy cursor meanwhile.
    void Count(bool bAddWords);
    // The text the copy button puts on the clipboard.
    std::u16string CopyText() const;

    QTreeWidget* lvStatistics = nullptr;
    QTreeWidget* lvWords = nullptr;
    QCheckBox* cbCase = nullptr;
    QPushButton* btnList = nullptr;
    QPushButton* btnCopy = nullptr;
    QPushButton* btnClose = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void btnListClick();
    void cbCaseClick();
    void btnCopyClick();
    void WordHeaderClick(int column);
    void FillWords();

    TMemIniFileW& FSettings;
    WordCounter FCounter;
    char16_t FDecimalSeparator;
    QString FCaption;
    QString FWorkingCaption;
    std::vector<zelvo::WordRow> FRows;
};

namespace zelvo {
// The window over the document counter counts as the main window's word-count dialog, a
// child of owner.
std::unique_ptr<WordCountDialogView> MakeWordCountDialog(const LanguageStores& language,
                                                         TMemIniFileW& settings, WordCounter counter,
                                                         char16_t decimalSeparator, QWidget* owner);
} // namespace zelvo
