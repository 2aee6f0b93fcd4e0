#include "view/forms/PrintAbort.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TPrintAbort::TPrintAbort(QWidget* Parent, const QString& Caption, const QString& Label, const QString& Abort)
    : QDialog(Parent)
{
    setWindowTitle(Caption);
    Label1 = new QLabel(Label, this);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setTextVisible(false);
    BtnAbort = new QPushButton(Abort, this);
    BtnAbort->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(ProgressBar);
    layout->addWidget(BtnAbort, 0, Qt::AlignHCenter);
    setMinimumWidth(320);
    // Shown without a loop of its own while the job renders; the rest of the program takes
    // no input meanwhile (a document closed during its job would pull the text away).
    setWindowModality(Qt::ApplicationModal);
    connect(BtnAbort, &QPushButton::clicked, this, [this] {
        if (OnAbort)
            OnAbort();
    });
}
