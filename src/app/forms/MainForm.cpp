#include "app/forms/MainForm.h"

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Zelvo"));
    resize(1000, 700);
}
