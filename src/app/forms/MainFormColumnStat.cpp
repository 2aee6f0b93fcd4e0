// The main window's column statistics: the numbers of the selected lines in their window.
#include "app/forms/MainForm.h"

#include "commands/ColumnStatistics.h"
#include "editor/QXMemo.h"
#include "platform/qt/QtMemoHost.h"
#include "ui/forms/ColumnStatForm.h"

void TMainForm::ColumnsStatisticsActionExecute()
{
    if (!IsTextMemoActive())
        return;
    TColumnStat stat;
    FMemo->acnColumnStatistics(stat);
    TColumnStatForm form(*FLanguage, MemoHost()->DecimalSeparator(), this);
    form.AWC = stat;
    form.exec();
}
