#pragma once
// The main window's commands on the document shown: the editor's own commands from the menus
// and keys, the clipboard, going to a line, the TAB and white-space conversions, hard wrap and
// unwrapping, evaluating the selection, the column statistics, aligning and filling columns,
// inserting numbers or a file, and the advanced sort. A failure of a command shows in the
// status bar or a message box. It reaches the window only through its TextToolsWindowHost.
#include <QObject>

class TSortForm;

namespace zelvo {

class TextToolsWindowHost;

class TextToolsController final : public QObject {
    Q_OBJECT
public:
    explicit TextToolsController(TextToolsWindowHost& host);
    ~TextToolsController() override;

    void ConnectCommandHandlers();
    void ConvertTabsToSpacesActionExecute();
    void ConvertSpacesToTabsActionExecute();
    void ConvertLeadingSpacesToTabsActionExecute();
    void RemoveTrailingSpacesActionExecute();
    // Hard wrap through the wrap dialog, and unwrapping paragraphs after a confirmation.
    void WrapLinesAtMarginActionExecute();
    void UnwrapLinesActionExecute();
    // The Edit menu's and the tool bar's clipboard commands on the document shown.
    void CutActionExecute();
    void CopyActionExecute();
    void PasteActionExecute();
    void SmartPasteActionExecute();
    // The go-to dialog, modal; the caret goes to the line (or hex offset) typed into it.
    void GotoActionExecute();
    // Tools > Evaluate: the selection as an arithmetic expression, in the dialog or straight
    // away, its result pasted after it or over it.
    void EvaluateActionExecute();
    void EvaluateSelection(bool after);
    // Tools > Statistics: the numbers of the selected lines summed, averaged and counted in the
    // column statistics window.
    void ColumnsStatisticsActionExecute();
    void AlignedColumnsActionExecute();
    void InsertAscNumbersActionExecute();
    // The column block filled with a text asked for; a file's text inserted at the caret.
    void ColumnsInsertActionExecute();
    void InsertFileActionExecute();
    // The sort dialog, made on the first use and only hidden between uses, shown modeless.
    void SortActionExecute();
    // The dialog's keys as the active editor's advanced sort: key 1's empty or negative
    // columns become the whole line (1 to 8192).
    void AdvancedSort();
    TSortForm* SortForm() const { return FSortForm; }

private:
    // A text document is shown: not bytes, not the hex view.
    bool TextMemoActive() const;

    TextToolsWindowHost& FHost;
    TSortForm* FSortForm = nullptr; // a child of the window
};

} // namespace zelvo
