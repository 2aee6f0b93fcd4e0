#pragma once
// The find and replace bars of the bottom panel: the find bar with its six toggles, the find
// box and Next, Up, All, Count and close; the replace bar under it with preserve case, the
// replace box and Replace, Up and All. Both boxes keep a history and complete typed text
// from it. The bars only collect what the user sets and say which button was pressed; the
// window does the searching.
#include "search/SearchState.h"

#include <QStringList>
#include <QWidget>

class QComboBox;
class QPushButton;
class QToolBar;
class QToolButton;

namespace zelvo {

class SearchBars final : public QWidget {
    Q_OBJECT
public:
    explicit SearchBars(QWidget* parent = nullptr);

    QToolBar* ToolBarFind() const { return FToolBarFind; }
    QToolBar* ToolBarReplace() const { return FToolBarReplace; }
    QComboBox* cboFind() const { return FFind; }
    QComboBox* cboReplace() const { return FReplace; }
    // Buttons and toggles by their component names (btnFindNext, cbRegEx...).
    QPushButton* Button(const QString& name) const;
    QToolButton* Toggle(const QString& name) const;

    FindPanelToggles Toggles() const;
    // The toggles as a stored state sets them; the ones the expression toggle rules follow it.
    void SetToggles(const FindPanelToggles& toggles);
    // The replace bar shown or hidden with the find bar.
    void ShowReplace(bool bShow);
    bool ReplaceShown() const;
    // Both boxes' lists (newest first) as the settings keep them, delimited by U+000C.
    static QStringList SplitHistory(const QString& text);
    static QString JoinHistory(const QStringList& items, int max);
    void SetHistories(const QStringList& find, const QStringList& replace);
    QStringList FindHistory() const;
    QStringList ReplaceHistory() const;
    // A text put at the top of a box's list when it is not empty and not in it yet.
    static void AddToHistory(QComboBox* box, const QString& text);
    // An editable box whose list the caller keeps (newest first).
    static QComboBox* HistoryCombo(const char* name, QWidget* parent);
    // The tab and line-break marks of the one-line boxes as the escapes an expression reads
    // (toEscapes), or back.
    static QString MarksToEscapes(QString text, bool toEscapes);
    // A box's list, top first.
    static QStringList Items(const QComboBox* box);
    // Completion of typed text from the lists on or off.
    void SetAutoComplete(bool on);
    static void SetAutoComplete(QComboBox* box, bool on);
    // The height the panel takes for the bars shown.
    int BarsHeight() const;
    // Off while a binary file is shown in hex: case, whole words, expressions and tags mean
    // nothing for bytes.
    void SetHexViewToggles(bool enabled);

Q_SIGNALS:
    void FindNextClicked(bool bUp);
    void FindAllClicked(bool bCount);
    void ReplaceClicked();
    void ReplaceAllClicked();
    void CloseClicked();
    // A text or a toggle changed: the next search is a new one.
    void SearchChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cboFindChange();
    void cbRegExClick();
    void UpdateToggleRules();
    // Tab in either box: to the other box (the replace box takes the find text when empty).
    void TabFrom(QComboBox* box);

    QToolBar* FToolBarFind = nullptr;
    QToolBar* FToolBarReplace = nullptr;
    QComboBox* FFind = nullptr;
    QComboBox* FReplace = nullptr;
    bool FHexViewToggles = true;
};

} // namespace zelvo
