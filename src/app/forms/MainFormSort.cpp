// The advanced sort dialog of the main window and the sort it asks for.
#include "app/forms/MainForm.h"

#include "commands/SuperSort.h"
#include "editor/QXMemo.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/QXMemoStrings.h"
#include "ui/forms/SortForm.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>

namespace {

// The first row with text at or after the row the selection starts on.
std::optional<std::u16string> SampleLineOf(TQXMemo& memo)
{
    TQXMemoStrings& lines = *memo.Lines();
    const auto& caret = memo.CaretState();
    for (int row = std::max(std::min(caret.FSelStartY, caret.FSelEndY), 0); row < lines.Count(); ++row) {
        std::u16string text = lines.Get(row);
        if (!text.empty())
            return text;
    }
    return std::u16string();
}

// Key 1 without columns (or with negative ones) sorts by the whole line.
void WholeLineDefaults(TAdvancedSortOptions& o)
{
    if (o.sColumnStartA.empty() || o.sColumnStartA.front() == u'-')
        o.sColumnStartA = u"1";
    if (o.sColumnEndA.empty() || o.sColumnEndA.front() == u'-')
        o.sColumnEndA = u"8192";
}

} // namespace

void TMainForm::SortActionExecute()
{
    if (!FSortForm) {
        FSortForm = new TSortForm(*FLanguage, this);
        FSortForm->OnSort = [this] { AdvancedSort(); };
        FSortForm->SampleLine = [this]() -> std::optional<std::u16string> {
            zelvo::QtMemoHost* host = MemoHost();
            if (!host || !host->Memo())
                return std::nullopt;
            return SampleLineOf(*host->Memo());
        };
    }
    FSortForm->show();
    FSortForm->raise();
    FSortForm->activateWindow();
}

void TMainForm::AdvancedSort()
{
    zelvo::QtMemoHost* host = MemoHost();
    if (!FSortForm || !host || !host->Memo())
        return;
    TAdvancedSortOptions options = FSortForm->Options();
    WholeLineDefaults(options);
    try {
        host->Memo()->acnAdvancedSort(options);
    } catch (const std::exception& e) {
        // An invalid column text stops the sort before any line moves.
        Prompt(windowTitle(), QString::fromUtf8(e.what()), mbOK, mtError);
    }
    RequestActionUpdate();
}
