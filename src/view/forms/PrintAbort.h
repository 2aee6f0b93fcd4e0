#pragma once
// The small window that stays up while a print job renders its pages: a progress bar, a
// label and "Abort", which asks the running job to stop.
#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

class TPrintAbort : public QDialog {
    Q_OBJECT
public:
    TPrintAbort(QWidget* Parent, const QString& Caption, const QString& Label, const QString& Abort);

    QProgressBar* ProgressBar;
    QLabel* Label1;
    QPushButton* BtnAbort;
    std::function<void()> OnAbort;
};
