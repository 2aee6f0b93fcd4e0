#pragma once
// The right-to-left entry dialog: one edit box that reads right to left, without wrap, in
// the editor's colours and font, with OK (the default button) and Cancel (also Escape).
#include "commands/MemoRTLEntry.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TRTLForm : public QDialog {
    Q_OBJECT
public:
    // Shows Entry's text, caption and look; Result gives the edited text in the editor's form.
    TRTLForm(const TRTLEntry& Entry, QWidget* owner);

    std::u16string Result() const;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};

// The editor's dialog hook: TRTLForm over owner, modal; True on OK with Entry.Text replaced.
bool ShowRTLForm(TRTLEntry& Entry, QWidget* owner);
