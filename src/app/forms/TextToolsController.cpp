// The main window's commands on the document shown: each runs on the editor in front and
// reports a failure in the status bar or a message box.
#include "app/forms/TextToolsController.h"
#include "app/forms/TextToolsWindowHost.h"

#include "commands/ColumnStatistics.h"
#include "commands/ExpressionEvaluator.h"
#include "commands/ExpressionText.h"
#include "commands/SuperSort.h"
#include "editor/MemoCaretState.h"
#include "editor/MemoCommandRole.h"
#include "editor/MemoTextAccess.h"
#include "editor/MemoTextRole.h"
#include "editor/MemoViewRole.h"
#include "textbuf/MemoTextHost.h"
#include "platform/qt/QtMemoHost.h"
#include "platform/qt/ModalKeys.h"
#include "textbuf/MemIni.h"
#include "textbuf/QXMemoStrings.h"
#include "ui/GotoLineText.h"
#include "ui/GotoLists.h"
#include "ui/LanguageFiles.h"
#include "ui/forms/AlignColumnsForm.h"
#include "ui/forms/ColumnStatForm.h"
#include "ui/forms/EvalForm.h"
#include "ui/forms/GotoForm.h"
#include "ui/forms/InputQuery.h"
#include "ui/forms/InsertNumbersForm.h"
#include "ui/forms/SortForm.h"
#include "ui/forms/WrapLinesForm.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>

#include <algorithm>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace {

// A command that failed has left the document as its undo record says; the user learns why.
void RunOnMemo(QMainWindow& window, zelvo::QtMemoHost* host, const std::function<void(TQXMemo&)>& command)
{
    // Without an editor in front the command does nothing and shows no message, so callers may
    // pass the active host unchecked.
    if (!host || !host->Memo())
        return;
    // Exceptions are caught here so that none leaves a command handler and passes into Qt's event
    // dispatch. Only types derived from std::exception are covered.
    try {
        command(*host->Memo());
    } catch (const std::exception& e) {
        // Without a timeout the message stays until another one replaces it or the bar is cleared.
        window.statusBar()->showMessage(
            QStringLiteral("The command failed: %1").arg(QString::fromUtf8(e.what())));
    }
}

// Stricter than TextMemoActive: an editor in sync edit is refused as well. It takes the editor as
// a parameter because the table entries call it on the one RunOnMemo hands them.
bool TextLinesActive(TQXMemo& memo)
{
    zelvo::MemoViewRole& view = zelvo::ViewRoleOf(memo);
    return !view.BinaryMode() && !view.HexView() && !zelvo::TextRoleOf(memo).CaretState().FSyncEdit;
}

// A whole decimal number as the integer conversion reads it; nothing for any other text.
std::optional<int> IntegerOf(const QString& text)
{
    // The base is fixed at 10, so "010" reads as 10 and "0x10" is refused. Surrounding blanks are
    // accepted: " 12 " gives 12. An empty text, "1.5" or a number beyond the range of int leaves
    // ok false and gives nothing.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The first row with text at or after the row the selection starts on.
std::optional<std::u16string> SampleLineOf(TQXMemo& memo)
{
    zelvo::MemoTextRole& textRole = zelvo::TextRoleOf(memo);
    TQXMemoStrings& lines = *textRole.Lines();
    const auto& caret = textRole.CaretState();
    // A selection can run upwards, so the smaller end is its first row: with ends on rows 7 and 3
    // the search starts at row 3. The outer max keeps a negative end from being used as an index
    // and starts at row 0 instead.
    for (int row = std::max(std::min(caret.FSelStartY, caret.FSelEndY), 0); row < lines.Count(); ++row) {
        std::u16string text = lines.Get(row);
        if (!text.empty())
            return text;
    }
    // Reached when each row from the start to the end of the document is empty. The answer is then
    // an empty string, not nullopt, which the sort dialog's callback keeps for having no editor.
    return std::u16string();
}

// Key 1 without columns (or with negative ones) sorts by the whole line.
void WholeLineDefaults(TAdvancedSortOptions& o)
{
    // Only the first character is tested, so "-3" becomes "1" while "5" stays. Start and end are
    // judged separately: a start of "5" with an empty end sorts by columns 5 to 8192.
    if (o.sColumnStartA.empty() || o.sColumnStartA.front() == u'-')
        o.sColumnStartA = u"1";
    if (o.sColumnEndA.empty() || o.sColumnEndA.front() == u'-')
        o.sColumnEndA = u"8192";
}

// The result goes in right after the expression, or over it.
void PasteResult(TQXMemo& memo, const std::u16string& result, bool after)
{
    // The order counts here: the selection is put in order and then cleared before the insert, so
    // that the result lands behind the expression. In the other branch the selection must still
    // stand, because SetSelection puts the result in its place.
    if (after) {
        zelvo::CommandRoleOf(memo).OrderSelection();
        zelvo::TextRoleOf(memo).ClearSelection(true);
        zelvo::CommandRoleOf(memo).InsertSelection(result);
    } else {
        zelvo::CommandRoleOf(memo).SetSelection(result);
    }
}

} // namespace

namespace zelvo {

TextToolsController::TextToolsController(TextToolsWindowHost& host) : FHost(host) {}

TextToolsController::~TextToolsController() = default;

// The guard of the evaluation and statistics commands, which read the selection as text. It is
// false without an editor, for a binary document and in the hex view; sync edit is not asked
// about, unlike in TextLinesActive.
bool TextToolsController::TextMemoActive() const
{
    const TQXMemo* memo = FHost.ActiveMemo();
    return memo && !ViewRoleOf(*memo).BinaryMode() && !ViewRoleOf(*memo).HexView();
}

// Binds the command names to their code in three groups: methods of this class, a table of single
// editor operations run through RunOnMemo, and the sync-edit toggle, which alone takes the checked
// state. The handlers keep this pointer, so the controller must exist for as long as the host can
// run a command. The editor is looked up when a command runs, so one binding serves whichever
// document is in front.
void TextToolsController::ConnectCommandHandlers()
{
    FHost.OnCommand("ConvertTabsToSpacesAction", [this] { ConvertTabsToSpacesActionExecute(); });
    FHost.OnCommand("ConvertSpacesToTabsAction", [this] { ConvertSpacesToTabsActionExecute(); });
    FHost.OnCommand("ConvertLeadingSpacesToTabsAction",
                    [this] { ConvertLeadingSpacesToTabsActionExecute(); });
    FHost.OnCommand("RemoveTrailingSpacesAction", [this] { RemoveTrailingSpacesActionExecute(); });
    // The commands that run one operation of the editor.
    const auto wordCursor = [this] {
        // Read anew at each command, so a changed option takes effect without connecting again.
        // The first value is passed on as skip and the second as begin; a missing key counts as
        // false.
        return std::pair{FHost.SettingsStore().ReadBool(u"EditorMisc", u"WordCursorIgnoreSymbols", false),
                         FHost.SettingsStore().ReadBool(u"EditorMisc", u"WordCursorBeginOnly", false)};
    };
    // The deletion commands have settings of their own, apart from those of cursor movement.
    // DeletePreviousWordAction uses only the first of the two and passes a fixed true for the
    // other.
    const auto wordDelete = [this] {
        return std::pair{FHost.SettingsStore().ReadBool(u"EditorMisc", u"WordDeleteIgnoreSymbols", false),
                         FHost.SettingsStore().ReadBool(u"EditorMisc", u"WordDeleteBegin", false)};
    };
    // Each entry pairs a command name with one call on the editor. An entry needs no check for a
    // missing editor and no exception handling of its own, since the loop below wraps each in
    // RunOnMemo. Commands that open a dialog or ask a question are bound separately after the
    // table.
    const std::pair<const char*, std::function<void(TQXMemo&)>> editorCommands[] = {
        {"UndoAction", [](TQXMemo& m) { CommandRoleOf(m).Undo(); }},
        {"RedoAction", [](TQXMemo& m) { CommandRoleOf(m).Redo(); }},
        {"DupLineAction", [](TQXMemo& m) { CommandRoleOf(m).DuplicateCurrentLine(); }},
        {"DelLineAction", [](TQXMemo& m) { CommandRoleOf(m).DeleteCurrentLine(); }},
        {"SplitLinesAction", [](TQXMemo& m) { CommandRoleOf(m).acnSplitLines(); }},
        {"JoinLinesAction", [](TQXMemo& m) { CommandRoleOf(m).acnJoinLines(false); }},
        {"SelectAllAction", [](TQXMemo& m) { CommandRoleOf(m).SelectAll(false); }},
        {"MultiAddAndFindNextAction", [](TQXMemo& m) { CommandRoleOf(m).acnMultiSelectionAddWord(); }},
        {"MultiSkipAndFindNextAction", [](TQXMemo& m) { CommandRoleOf(m).acnMultiSelectionSkipWord(); }},
        {"MultiUndoSelectionAction", [](TQXMemo& m) { CommandRoleOf(m).acnMultiSelectionUndoAddWord(); }},
        {"SelectWordAction", [](TQXMemo& m) { CommandRoleOf(m).AcnSelectCurrentWord(); }},
        {"SelectLineAction", [](TQXMemo& m) { CommandRoleOf(m).AcnSelectCurrentLine(); }},
        {"SelectBraceEnclosedAction", [](TQXMemo& m) { CommandRoleOf(m).AcnSelectBraceEnclosed(false); }},
        {"SelectBraceEnclosed2Action", [](TQXMemo& m) { CommandRoleOf(m).AcnSelectBraceEnclosed(true); }},
        {"MatchingBracketAction", [](TQXMemo& m) { CommandRoleOf(m).acnMatchingBrace(); }},
        {"SelectTagAction", [](TQXMemo& m) { CommandRoleOf(m).AcnSelectTag(true); }},
        {"SelectParagraphAction", [](TQXMemo& m) { CommandRoleOf(m).acnSelectParagraph(); }},
        {"SelectSentenceAction", [](TQXMemo& m) { CommandRoleOf(m).acnSelectSentence(); }},
        {"SelectToBeginOfLineAction", [](TQXMemo& m) { CommandRoleOf(m).acnSelectToBOL(); }},
        {"SelectToEndOfLineAction", [](TQXMemo& m) { CommandRoleOf(m).acnSelectToEOL(); }},
        {"SelectToBeginOfSentenceAction", [](TQXMemo& m) { CommandRoleOf(m).acnSelectSentenceHome(); }},
        {"SelectToEndOfSentenceAction", [](TQXMemo& m) { CommandRoleOf(m).acnSelectSentenceEnd(); }},
        {"ColumnModeAction", [](TQXMemo& m) { CommandRoleOf(m).SetColumnMode(!TextRoleOf(m).ColumnMode()); }},
        {"RefreshMemoAction",
         [](TQXMemo& m) {
             // The nodes are opened before they are checked again, and the repaint comes last so
             // that it shows the outcome of both steps.
             CommandRoleOf(m).OpenAllNodes(false, true);
             CommandRoleOf(m).CheckForNodes(0);
             ViewRoleOf(m).Invalidate();
         }},
        {"UnhighlightSearchAction", [](TQXMemo& m) { CommandRoleOf(m).acnUnHighlightFoundText(); }},
        {"HighlightWordAction", [](TQXMemo& m) { CommandRoleOf(m).acnHighlightText(false); }},
        {"HighlightSelectionAction", [](TQXMemo& m) { CommandRoleOf(m).acnHighlightSelection(false); }},
        {"UnhighlightWordAction", [](TQXMemo& m) { CommandRoleOf(m).acnUnHighlightText(); }},
        {"UnhighlightSelectionAction", [](TQXMemo& m) { CommandRoleOf(m).acnUnHighlightSelection(); }},
        {"UnhighlightAllAction", [](TQXMemo& m) { CommandRoleOf(m).acnUnhighlightAll(); }},
        {"ToggleBookmarkAction", [](TQXMemo& m) { CommandRoleOf(m).SetLinemark(); }},
        {"NextBookmarkAction", [](TQXMemo& m) { CommandRoleOf(m).NextBookmark(); }},
        {"PreviousBookmarkAction", [](TQXMemo& m) { CommandRoleOf(m).PreviousBookmark(); }},
        {"ClearAllBookmarksAction",
         [](TQXMemo& m) {
             CommandRoleOf(m).ClearBookmarks(false);
             // The view is told to repaint once the bookmarks are gone, so that their marks do not
             // stay on screen.
             ViewRoleOf(m).Invalidate();
         }},
        {"BookmarksDuplicatedLinesAction", [](TQXMemo& m) { CommandRoleOf(m).acnBookmarkDuplicatedLines(); }},
        {"NextNodeAction", [](TQXMemo& m) { CommandRoleOf(m).FindNodeOrDiff(true); }},
        {"PreviousNodeAction", [](TQXMemo& m) { CommandRoleOf(m).FindNodeOrDiff(false); }},
        {"NextDifferenceAction", [](TQXMemo& m) { CommandRoleOf(m).FindNextDiff(); }},
        {"PreviousDifferenceAction", [](TQXMemo& m) { CommandRoleOf(m).FindPreviousDiff(); }},
        {"CopyDifferenceToOtherAction", [](TQXMemo& m) { CommandRoleOf(m).CopyDiffLinesToMemo(false); }},
        {"CopyDifferenceLineToOtherAction", [](TQXMemo& m) { CommandRoleOf(m).CopyDiffLineToMemo(); }},
        {"CopyDifferenceAction", [](TQXMemo& m) { CommandRoleOf(m).CopyDiffLinesToClipboard(); }},
        {"CopyDifferenceReportAction", [](TQXMemo& m) { CommandRoleOf(m).CopyAllDiffLinesToClipboard(); }},
        {"NextChangeAction", [](TQXMemo& m) { CommandRoleOf(m).acnFindNextChangedLine(true); }},
        {"PreviousChangeAction", [](TQXMemo& m) { CommandRoleOf(m).acnFindPreviousChangedLine(true); }},
        {"EmmetNextEditPointAction", [](TQXMemo& m) { CommandRoleOf(m).acnEmmetNextEditPoint(); }},
        {"EmmetPreviousEditPointAction", [](TQXMemo& m) { CommandRoleOf(m).acnEmmetPreviousEditPoint(); }},
        {"IndentAction", [](TQXMemo& m) { CommandRoleOf(m).acnIndent(); }},
        {"UnindentAction", [](TQXMemo& m) { CommandRoleOf(m).acnUnIndent(); }},
        {"ToggleCommentsAction", [](TQXMemo& m) { CommandRoleOf(m).ToggleCommentBlock(); }},
        {"CapitalizeAction", [](TQXMemo& m) { CommandRoleOf(m).acnCapitalize(); }},
        {"UppercaseAction", [](TQXMemo& m) { CommandRoleOf(m).acnUpperCase(); }},
        {"LowercaseAction", [](TQXMemo& m) { CommandRoleOf(m).acnLowerCase(); }},
        {"InvertCaseAction", [](TQXMemo& m) { CommandRoleOf(m).acnInvertCase(); }},
        // Reformatting and alignment fill the lines to the editor's right margin.
        {"ReformatParagraphAction",
         [](TQXMemo& m) { CommandRoleOf(m).acnReformatParagraph(0, ViewRoleOf(m).TextHostState().FRightMargin, false, false); }},
        {"ReformatParagraphIndentAction",
         [](TQXMemo& m) { CommandRoleOf(m).acnReformatParagraph(0, ViewRoleOf(m).TextHostState().FRightMargin, true, false); }},
        {"ReformatParagraphIndent2Action",
         [](TQXMemo& m) { CommandRoleOf(m).acnReformatParagraph(0, ViewRoleOf(m).TextHostState().FRightMargin, false, true); }},
        {"ReformatBlockAction",
         [](TQXMemo& m) { CommandRoleOf(m).acnReformatBlock(0, ViewRoleOf(m).TextHostState().FRightMargin, false); }},
        {"ReformatBlockIndentAction",
         [](TQXMemo& m) { CommandRoleOf(m).acnReformatBlock(0, ViewRoleOf(m).TextHostState().FRightMargin, true); }},
        {"ReformatLeftAlignAction",
         [](TQXMemo& m) { CommandRoleOf(m).acnBlockAlignLeft(0, ViewRoleOf(m).TextHostState().FRightMargin); }},
        {"ReformatCenterAlignAction",
         [](TQXMemo& m) { CommandRoleOf(m).acnBlockAlignCenter(0, ViewRoleOf(m).TextHostState().FRightMargin); }},
        {"ReformatRightAlignAction",
         [](TQXMemo& m) { CommandRoleOf(m).acnBlockAlignRight(0, ViewRoleOf(m).TextHostState().FRightMargin); }},
        {"SortAscAction", [](TQXMemo& m) { CommandRoleOf(m).acnSortSelectedLines(false); }},
        {"SortDescAction", [](TQXMemo& m) { CommandRoleOf(m).acnSortSelectedLinesDesc(false); }},
        {"SortAscNumAction", [](TQXMemo& m) { CommandRoleOf(m).acnSortSelectedLinesNumeric(); }},
        {"SortDescNumAction", [](TQXMemo& m) { CommandRoleOf(m).acnSortSelectedLinesNumericDesc(); }},
        {"SortUniqueAscAction", [](TQXMemo& m) { CommandRoleOf(m).acnSortSelectedLines(true); }},
        {"SortUniqueDescAction", [](TQXMemo& m) { CommandRoleOf(m).acnSortSelectedLinesDesc(true); }},
        {"CompressLinesAction", [](TQXMemo& m) { CommandRoleOf(m).acnCompressLines(false); }},
        {"DeleteRedundantBlankLinesAction", [](TQXMemo& m) { CommandRoleOf(m).acnCompressLines(true); }},
        {"DeleteBlankLinesAction", [](TQXMemo& m) { CommandRoleOf(m).acnDeleteBlankLines(); }},
        {"DeleteDuplicateLinesAction", [](TQXMemo& m) { CommandRoleOf(m).acnDeleteDuplicateLines(); }},
        {"MoveLineUpAction", [](TQXMemo& m) { CommandRoleOf(m).acnMoveLinesUp(); }},
        {"MoveLineDownAction", [](TQXMemo& m) { CommandRoleOf(m).acnMoveLinesDown(); }},
        {"IndentByFoldAction", [](TQXMemo& m) { if (TextLinesActive(m)) CommandRoleOf(m).acnIndentByFold(); }},
        // Marked lines are lines of text: not of a binary document, the hex view or a sync-edit block.
        {"CopyBookmarkedLinesAction", [](TQXMemo& m) { if (TextLinesActive(m)) CommandRoleOf(m).acnCopyBookmarkedLines(); }},
        {"CutBookmarkedLinesAction", [](TQXMemo& m) { if (TextLinesActive(m)) CommandRoleOf(m).acnCutBookmarkedLines(); }},
        {"DeleteBookmarkedLinesAction", [](TQXMemo& m) { if (TextLinesActive(m)) CommandRoleOf(m).acnDelBookmarkedLines(); }},
        {"CursorHomeAction", [](TQXMemo& m) { CommandRoleOf(m).acnHome(); }},
        {"CursorEndAction", [](TQXMemo& m) { CommandRoleOf(m).acnEnd(); }},
        {"CursorDocHomeAction", [](TQXMemo& m) { CommandRoleOf(m).acnDocumentBeginning(); }},
        {"CursorDocEndAction", [](TQXMemo& m) { CommandRoleOf(m).acnDocumentEnd(); }},
        {"NextWordAction",
         [wordCursor](TQXMemo& m) {
             const auto [skip, begin] = wordCursor();
             CommandRoleOf(m).acnNextWord(skip, begin);
         }},
        {"PreviousWordAction",
         [wordCursor](TQXMemo& m) {
             const auto [skip, begin] = wordCursor();
             CommandRoleOf(m).acnPreviousWord(skip, begin);
         }},
        {"SelectNextWordAction",
         [wordCursor](TQXMemo& m) {
             const auto [skip, begin] = wordCursor();
             CommandRoleOf(m).acnSelectNextWord(skip, begin, false);
         }},
        {"SelectPreviousWordAction",
         [wordCursor](TQXMemo& m) {
             const auto [skip, begin] = wordCursor();
             CommandRoleOf(m).acnSelectPreviousWord(skip, begin);
         }},
        {"DeleteWordAction",
         [wordDelete](TQXMemo& m) {
             // Both values come from one call of wordDelete, so the deletion works with the pair
             // as it is stored at this moment.
             const auto [skip, begin] = wordDelete();
             CommandRoleOf(m).acnDeleteWord(skip, begin);
         }},
        {"DeletePreviousWordAction", [wordDelete](TQXMemo& m) { CommandRoleOf(m).acnDeletePreviousWord(wordDelete().first, true); }},
        {"ColumnsClearAction", [](TQXMemo& m) { CommandRoleOf(m).acnColumnClear(); }},
        {"FoldNearestAction", [](TQXMemo& m) { CommandRoleOf(m).CloseNearestNode(); }},
        {"FoldNearestRegionAction", [](TQXMemo& m) { CommandRoleOf(m).CloseNearestRegion(); }},
        {"FoldNestedAction", [](TQXMemo& m) { CommandRoleOf(m).acnCloseCurrentNestedNodes(); }},
        {"FoldNestedRegionsAction", [](TQXMemo& m) { CommandRoleOf(m).acnCloseCurrentNestedRegions(); }},
        {"FoldFromSelectionAction", [](TQXMemo& m) { CommandRoleOf(m).acnAddSelectionFold(); }},
        {"RemoveSelectionFoldAction", [](TQXMemo& m) { CommandRoleOf(m).acnRemoveSelectionFold(); }},
        {"FoldAllAction", [](TQXMemo& m) { CommandRoleOf(m).CloseAllNodes(); }},
        {"UnfoldNearestAction", [](TQXMemo& m) { CommandRoleOf(m).OpenNearestNode(-1, false); }},
        {"UnfoldNearestRegionAction", [](TQXMemo& m) { CommandRoleOf(m).OpenNearestRegion(-1, false); }},
        {"UnfoldAllAction", [](TQXMemo& m) { CommandRoleOf(m).OpenAllNodes(false, true); }},
    };
    // The command is captured by value because the table is a local array that ends with this
    // method, while the handlers live on. Window and host are asked for inside the handler, at the
    // time the command runs.
    for (const auto& [name, command] : editorCommands)
        FHost.OnCommand(name, [this, command] { RunOnMemo(FHost.Window(), FHost.ActiveHost(), command); });
    FHost.OnCommand("GotoAction", [this] { GotoActionExecute(); });
    FHost.OnCommand("EvaluateAction", [this] { EvaluateActionExecute(); });
    // This command and the next share one evaluation without a dialog. The flag only decides where
    // the result goes: true puts it after the expression, false puts it over the expression.
    FHost.OnCommand("EvaluateAndPasteAction", [this] { EvaluateSelection(true); });
    FHost.OnCommand("EvaluateAndReplaceAction", [this] { EvaluateSelection(false); });
    FHost.OnCommand("ColumnsStatisticsAction", [this] { ColumnsStatisticsActionExecute(); });
    FHost.OnCommand("SortAction", [this] { SortActionExecute(); });
    FHost.OnCommand("AlignedColumnsAction", [this] { AlignedColumnsActionExecute(); });
    FHost.OnCommand("ColumnsInsertAction", [this] { ColumnsInsertActionExecute(); });
    FHost.OnCommand("InsertFileAction", [this] { InsertFileActionExecute(); });
    FHost.OnCommand("InsertAscNumbersAction", [this] { InsertAscNumbersActionExecute(); });
    FHost.OnCommand("WrapLinesAtMarginAction", [this] { WrapLinesAtMarginActionExecute(); });
    FHost.OnCommand("UnwrapLinesAction", [this] { UnwrapLinesActionExecute(); });
    FHost.OnCommand("CutAction", [this] { CutActionExecute(); });
    FHost.OnCommand("CopyAction", [this] { CopyActionExecute(); });
    FHost.OnCommand("PasteAction", [this] { PasteActionExecute(); });
    FHost.OnCommand("SmartPasteAction", [this] { SmartPasteActionExecute(); });
    // Sync edit: on with the selection as its block, off recording what the block went through.
    FHost.OnCommand("SyncEditModeAction", [this](bool checked) {
        // The new state is handed over by value and applied before the block is drawn, so
        // DrawSyncBlock works on the state just set.
        RunOnMemo(FHost.Window(), FHost.ActiveHost(), [checked](TQXMemo& memo) {
            CommandRoleOf(memo).SetSyncEdit(checked);
            CommandRoleOf(memo).DrawSyncBlock();
        });
        // Requested outside RunOnMemo, so it also happens when there was no editor or the command
        // threw. The actions are then brought up to date whatever became of the toggle.
        FHost.RequestActionUpdate();
    });
}

// Runs the Go To dialog modally and carries out the choice in one of three modes: a bookmark's
// row, a function's line, or a typed line or offset. The jumps go through RunOnMemo, so one that
// throws is reported in the status bar. Cancelling leaves the caret where it was.
void TextToolsController::GotoActionExecute()
{
    zelvo::QtMemoHost* host = FHost.ActiveHost();
    TQXMemo* memo = host ? host->Memo() : nullptr;
    if (!memo)
        return;
    // The window's state, not the editor's flag: a binary file counts as in the hex view too.
    const int hexViewMode = FHost.HexViewMode();
    // The mode was read once before the dialog opens and is used again when the typed text is
    // parsed, so the dialog and the parser agree on whether a number is a line or an offset.
    TGotoForm form(FHost.Language(), &FHost.SettingsStore(), hexViewMode, FHost.ToolbarImageSize(),
                   zelvo::GotoDocument(zelvo::TextAccessOf(*memo)), &FHost.Window());
    // Ctrl+G and a line number typed at once: the digits typed before the dialog has the
    // focus are the dialog's.
    const zelvo::KeysToModalDialog keys(form);
    if (form.exec() != QDialog::Accepted)
        return;
    // Applies to all three modes: when set, the jump extends the selection to the target instead
    // of only moving the caret.
    const bool extend = form.ExtendSelection();
    // ":column" stays on the caret's line: a line, not the row of it the caret is on when
    // word wrap cuts the line into rows.
    int caretColumn = TextRoleOf(*memo).CaretState().FCurX, caretLine = TextRoleOf(*memo).CaretState().FCurY;
    // Converts column and row in place, which is why both are copied into locals first. Only the
    // line is used further down, as the default for a text that names just a column.
    TextRoleOf(*memo).GetUnwrappedPos(caretColumn, caretLine);
    // Starts as the text of the line field and is not const, because the function mode may replace
    // it before falling through to the line mode.
    QString lineText = form.LineText();
    switch (form.Mode()) {
    case zelvo::GotoMode::Bookmark:
        // With no bookmark chosen nothing moves, but the editor still gets the focus back at the
        // end.
        if (const auto row = form.BookmarkRow())
            RunOnMemo(FHost.Window(), host,
                      [&](TQXMemo& m) { zelvo::GotoBookmarkRow(zelvo::TextAccessOf(m), *row, extend); });
        break;
    case zelvo::GotoMode::Functions:
        if (const auto line = form.FunctionLine()) {
            RunOnMemo(FHost.Window(), host,
                      [&](TQXMemo& m) { TextRoleOf(m).acnGotoLine(*line + 1, 0, extend); });
            break;
        }
        // A line number typed where the dialog opened on the function list (Ctrl+G and the
        // number typed at once) lists no function: it is the line to go to.
        lineText = form.FilterText();
        // From here the filter text is treated like a typed line number. If it is no number
        // either, such as part of a function name that matched nothing, the parser refuses it and
        // nothing moves.
        [[fallthrough]];
    case zelvo::GotoMode::Line: {
        int line = 0, column = 0;
        // A text that is no number goes nowhere, without a message.
        if (!zelvo::ParseGotoLineText(lineText.toStdU16String(), hexViewMode >= 1, caretLine, line, column))
            break;
        // Starts as true so that a jump that throws, which RunOnMemo has already reported in the
        // status bar, does not bring up the out-of-range box as well. Only an answer of false from
        // the editor does that.
        bool reached = true;
        RunOnMemo(FHost.Window(), host,
                  [&](TQXMemo& m) { reached = TextRoleOf(m).acnGotoLine(line, column, extend); });
        if (!reached)
            FHost.Prompt(FHost.LanguageText(u"Messages", u"074", u"Go To"),
                         FHost.LanguageText(u"Messages", u"099", u"The line or offset is out of range."),
                         mbOK, mtConfirmation);
        break;
    }
    }
    // Reached after each accepted dialog, also when nothing was found or the target was out of
    // range, so that typing continues in the document.
    host->setFocus();
}

// Puts hard line breaks where the dialog says: as the text is displayed, at the right margin or at
// a given column. The dialog is prepared from the editor's present wrap state, and the editor does
// the work once it is accepted.
void TextToolsController::WrapLinesAtMarginActionExecute()
{
    zelvo::QtMemoHost* host = FHost.ActiveHost();
    TQXMemo* memo = host ? host->Memo() : nullptr;
    if (!memo)
        return;
    TWrapLinesForm form(FHost.Language(), FHost.SettingsStore(), &FHost.Window());
    // Wrapping as displayed needs rows made by soft wrap. With soft wrap on, that choice is
    // enabled and preselected; with it off, it is disabled and the right margin is preselected, so
    // the dialog never opens on a disabled choice.
    const bool soft = ViewRoleOf(*memo).WordWrap();
    form.rbWrapAsDisplayed->setEnabled(soft);
    (soft ? form.rbWrapAsDisplayed : form.rbWrapAtRightMargin)->setChecked(true);
    form.cbIndentWrapped->setChecked(ViewRoleOf(*memo).TextHostState().FIndentWrappedLines);
    if (form.exec() != QDialog::Accepted)
        return;
    // Saved once the dialog is accepted and before the wrap runs, so the settings are kept even if
    // the wrap then fails.
    FHost.WriteSettings();
    // The form may be captured by reference because RunOnMemo calls the command before it returns,
    // while the form still exists.
    RunOnMemo(FHost.Window(), host, [&](TQXMemo& m) {
        CommandRoleOf(m).WrapLinesAt(form.Option(), form.ColumnText().toStdU16String(), form.IndentWrapped());
    });
    // Soft wrap ends off: the menu and the toolbar show it.
    FHost.Action(QStringLiteral("WordwrapModeAction"))->setChecked(ViewRoleOf(*memo).WordWrap());
    host->setFocus();
}

void TextToolsController::UnwrapLinesActionExecute()
{
    // Checked before the question, so that the user is not asked to confirm something that has no
    // document to act on.
    if (!FHost.ActiveHost() || !FHost.ActiveHost()->Memo())
        return;
    // Only the OK answer goes on; any other result leaves the document as it was.
    if (FHost.Prompt(QString::fromStdU16String(FHost.Language().Text(u"Messages", u"031", u"Unwrap lines")),
                     QString::fromStdU16String(FHost.Language().Text(
                         u"Messages", u"032", u"This action will unwrap lines and keep paragraphs.")),
                     mbOK | mbCancel, mtConfirmation) != mrOk)
        return;
    RunOnMemo(FHost.Window(), FHost.ActiveHost(), [](TQXMemo& memo) { CommandRoleOf(memo).UnwrapLines(); });
}

// This and the three clipboard commands after it leave the work to the editor. Running them
// through RunOnMemo turns an exception on the way into a status bar message.
void TextToolsController::CutActionExecute()
{
    RunOnMemo(FHost.Window(), FHost.ActiveHost(),
              [](TQXMemo& memo) { CommandRoleOf(memo).CutToClipboard(); });
}

void TextToolsController::CopyActionExecute()
{
    RunOnMemo(FHost.Window(), FHost.ActiveHost(),
              [](TQXMemo& memo) { CommandRoleOf(memo).CopyToClipboard(); });
}

void TextToolsController::PasteActionExecute()
{
    RunOnMemo(FHost.Window(), FHost.ActiveHost(),
              [](TQXMemo& memo) { CommandRoleOf(memo).PasteFromClipboard(false); });
}

// Calls an editor operation of its own, not PasteFromClipboard with another flag, so a change to
// the plain paste above does not carry over to this one by itself.
void TextToolsController::SmartPasteActionExecute()
{
    RunOnMemo(FHost.Window(), FHost.ActiveHost(),
              [](TQXMemo& memo) { CommandRoleOf(memo).SmartPasteFromClipboard(); });
}

void TextToolsController::ConvertTabsToSpacesActionExecute()
{
    RunOnMemo(FHost.Window(), FHost.ActiveHost(),
              [](TQXMemo& memo) { CommandRoleOf(memo).acnConvertTabsToSpaces(false); });
}

void TextToolsController::ConvertSpacesToTabsActionExecute()
{
    RunOnMemo(FHost.Window(), FHost.ActiveHost(),
              [](TQXMemo& memo) { CommandRoleOf(memo).acnConvertSpacesToTabs(false); });
}

// The same editor operation as ConvertSpacesToTabsActionExecute; only the flag differs, and true
// limits it to the spaces that lead a line.
void TextToolsController::ConvertLeadingSpacesToTabsActionExecute()
{
    RunOnMemo(FHost.Window(), FHost.ActiveHost(),
              [](TQXMemo& memo) { CommandRoleOf(memo).acnConvertSpacesToTabs(true); });
}

void TextToolsController::RemoveTrailingSpacesActionExecute()
{
    RunOnMemo(FHost.Window(), FHost.ActiveHost(),
              [](TQXMemo& memo) { CommandRoleOf(memo).acnRemoveTrailingWhiteSpaces(false); });
}

// Opens the calculator dialog with the selected text as its expression. The evaluation takes place
// in the dialog, and on acceptance only the text of its result field is put into the document.
// EvaluateSelection is the way without the dialog.
void TextToolsController::EvaluateActionExecute()
{
    if (!TextMemoActive())
        return;
    TEvalForm form(FHost.Language(), &FHost.Window());
    form.cbPasteAfter->setChecked(FHost.SettingsStore().ReadBool(u"Window", u"ExpressionPasteAfter", false));
    // A selection over several lines is joined into one by dropping its CR LF pairs without
    // putting a blank in their place: "1 +", a line break and "2" become "1 +2".
    form.txtExpression->setText(QString::fromStdU16String(TextRoleOf(*FHost.ActiveMemo()).Selection())
                                    .remove(QStringLiteral("\r\n")));
    if (form.exec() != QDialog::Accepted)
        return;
    const bool after = form.cbPasteAfter->isChecked();
    // Remembered only after acceptance, so a cancelled dialog does not change what the box shows
    // next time. On first use the box is clear.
    FHost.SettingsStore().WriteBool(u"Window", u"ExpressionPasteAfter", after);
    FHost.WriteSettings();
    PasteResult(*FHost.ActiveMemo(), form.txtResult->text().toStdU16String(), after);
}

// Evaluates the selected text directly and pastes the result. It works in two parts: everything
// that can fail in the expression happens inside the try block, and the document's text is changed
// only afterwards.
void TextToolsController::EvaluateSelection(bool after)
{
    if (!TextMemoActive())
        return;
    TssExpressionEvaluator evaluator;
    // Called by the evaluator for a name it needs a value for. The user is asked in a box over the
    // main window, and the answer comes back through the two reference parameters, value and
    // undefined.
    evaluator.OnGetValue = [this](TssExpressionEvaluator&, const std::u16string& name, long double& value,
                                  bool& undefined) {
        TEvalForm::AskValue(&FHost.Window(), name, value, undefined);
    };
    // The callback and the standard values must both be in place before the evaluation below,
    // which draws on them.
    zelvo::AddStandardValues(evaluator);
    // Put in order before its text is read, so a selection made backwards is handled like one made
    // forwards.
    CommandRoleOf(*FHost.ActiveMemo()).OrderSelection();
    QString result;
    try {
        result = TEvalForm::FormatResult(
            zelvo::EvaluateSelectedText(evaluator, TextRoleOf(*FHost.ActiveMemo()).Selection()));
    } catch (const std::exception& e) {
        // The evaluator's own text is shown as the reason. Returning here keeps PasteResult from
        // overwriting the expression with an empty result, so the user can correct it and try
        // again.
        FHost.Prompt(FHost.Window().windowTitle(), QString::fromUtf8(e.what()), mbOK, mtError);
        return;
    }
    PasteResult(*FHost.ActiveMemo(), result.toStdU16String(), after);
}

void TextToolsController::ColumnsStatisticsActionExecute()
{
    if (!TextMemoActive())
        return;
    TColumnStat stat;
    // The figures are taken before the dialog is made and handed to it as a finished copy, so the
    // dialog itself does not read the document.
    CommandRoleOf(*FHost.ActiveMemo()).acnColumnStatistics(stat);
    TColumnStatForm form(FHost.Language(), FHost.ActiveHost()->DecimalSeparator(), &FHost.Window());
    // Must be set before exec, which returns only when the dialog is closed.
    form.AWC = stat;
    form.exec();
}

// Lets the user choose a delimiter and options, then has the editor align the columns. The host is
// kept in a local for the focus change at the end.
void TextToolsController::AlignedColumnsActionExecute()
{
    zelvo::QtMemoHost* host = FHost.ActiveHost();
    TQXMemo* memo = host ? host->Memo() : nullptr;
    if (!memo)
        return;
    TAlignColumnsForm form(FHost.Language(), FHost.SettingsStore(), &FHost.Window());
    // The form has to know before it is shown that the editor's font is not monospaced, because
    // alignment by counting characters lines up on screen only when all of them are equally wide.
    if (!ViewRoleOf(*memo).TextHostState().FMonospacedFont)
        form.SetProportionalFont();
    if (form.exec() != QDialog::Accepted)
        return;
    FHost.WriteSettings();
    // The spaces box is passed inverted: a ticked cbSpaces arrives as false, a clear one as true.
    // The other values go through as the form holds them.
    CommandRoleOf(*memo).acnColumnAlignText(form.txtDel->text().toStdU16String(), !form.cbSpaces->isChecked(),
                                            form.cbRemove->isChecked(), form.scSpinEdit1->value());
    // Asks for the menu and toolbar states to be refreshed after the change to the document,
    // before the editor gets the focus.
    FHost.RequestActionUpdate();
    host->setFocus();
}

// Fills a column with a running series of numbers from a start value and an increment, both typed
// as free text in the dialog and therefore checked here.
void TextToolsController::InsertAscNumbersActionExecute()
{
    zelvo::QtMemoHost* host = FHost.ActiveHost();
    TQXMemo* memo = host ? host->Memo() : nullptr;
    if (!memo)
        return;
    TInsertNumbersForm form(FHost.Language(), &FHost.Window());
    if (form.exec() != QDialog::Accepted)
        return;
    // Both texts are checked before anything is inserted, start first. With "1" and "x" the box
    // names 'x' and the document stays unchanged; with two bad texts only the start is reported.
    // The dialog is not opened again.
    for (const QString& text : {form.StartText(), form.IncText()})
        if (!IntegerOf(text)) {
            FHost.Prompt(FHost.Window().windowTitle(),
                         QStringLiteral("'%1' is not a valid integer value").arg(text), mbOK, mtError);
            return;
        }
    // The optionals can be dereferenced without another test because the loop above has returned
    // for any text that is not an integer. Blanks do no harm: a start of " 10 " is used as 10.
    CommandRoleOf(*memo).acnColumnInsertNumbers(*IntegerOf(form.StartText()), *IntegerOf(form.IncText()),
                                                form.cbRightAlign->isChecked(), form.cbRoman->isChecked(),
                                                form.cbAlpha->isChecked(), form.cbLowerCase->isChecked(),
                                                form.cbLeadingZeros->isChecked());
    FHost.RequestActionUpdate();
    host->setFocus();
}

// Fills the selected column block with a text the user types. Despite the method's name, the
// editor operation it calls is acnColumnFill.
void TextToolsController::ColumnsInsertActionExecute()
{
    zelvo::QtMemoHost* host = FHost.ActiveHost();
    TQXMemo* memo = host ? host->Memo() : nullptr;
    if (!memo)
        return;
    QString text;
    // The box takes its title from the caption of the menu entry that opens it, so a translation
    // of that entry covers both. The typed text comes back in the local passed to it, and a
    // cancelled box leaves the document alone.
    if (!ShowInputQuery(FHost.Language(), &FHost.Window(),
                        MenuCaptionTitle(FHost.LanguageText(u"Menu", u"1024", u"&Fill...")),
                        FHost.LanguageText(u"Misc", u"051", u"Text to fill the column block with:"), text,
                        false, false))
        return;
    CommandRoleOf(*memo).acnColumnFill(text.toStdU16String());
    FHost.RequestActionUpdate();
    host->setFocus();
}

// Inserts a whole file into the document. The path is chosen in a dialog and tested here before
// the editor is asked to read it.
void TextToolsController::InsertFileActionExecute()
{
    zelvo::QtMemoHost* host = FHost.ActiveHost();
    TQXMemo* memo = host ? host->Memo() : nullptr;
    if (!memo)
        return;
    // Any name may be typed: one that names no file is answered below, not by the dialog.
    QFileDialog dialog(&FHost.Window());
    // Qt's own dialog is used instead of the platform's, so the AnyFile mode set next behaves the
    // same everywhere and hands back a name that does not exist.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("All Files (*)"));
    // The list is tested for emptiness as well, because front on an empty list is undefined.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().front();
    // True for a regular file or a link to one. A folder or a name that does not exist goes to the
    // message, which shows the path below its text.
    if (QFileInfo(file).isFile()) {
        CommandRoleOf(*memo).AcnInsertFile(file.toStdU16String());
    } else {
        FHost.Prompt(FHost.Window().windowTitle(),
                     FHost.LanguageText(u"Messages", u"011", u"Could not open the file!") +
                         QStringLiteral("\n\n") + file,
                     mbOK, mtError);
    }
    // Both outcomes meet here, so the actions are refreshed and the editor has the focus again
    // also after the error box.
    FHost.RequestActionUpdate();
    host->setFocus();
}

// Shows the sort dialog, which is not modal: the user can go on editing or change documents while
// it is open. It is made at the first call and used again later, so its entries last between uses.
void TextToolsController::SortActionExecute()
{
    if (!FSortForm) {
        FSortForm = new TSortForm(FHost.Language(), &FHost.Window());
        // The callbacks hold this controller, not an editor. Each use asks for the active host, so
        // the sort and the sample line belong to the document in front at that moment, not to the
        // one the dialog was opened over.
        FSortForm->OnSort = [this] { AdvancedSort(); };
        FSortForm->OnHelp = [this](int context, const QString& topic) { FHost.ShowHelp(topic, context); };
        // No value means there is no editor at all; an empty string means there is one, but
        // without text from the selection's first row on.
        FSortForm->SampleLine = [this]() -> std::optional<std::u16string> {
            zelvo::QtMemoHost* host = FHost.ActiveHost();
            if (!host || !host->Memo())
                return std::nullopt;
            return SampleLineOf(*host->Memo());
        };
    }
    // Showing is not enough for a dialog that is already open behind another window, so it is
    // raised and activated too.
    FSortForm->show();
    FSortForm->raise();
    FSortForm->activateWindow();
}

// Called by the sort dialog through OnSort. The dialog stays open, so the editor may have gone
// since it was shown and has to be checked again here.
void TextToolsController::AdvancedSort()
{
    zelvo::QtMemoHost* host = FHost.ActiveHost();
    if (!FSortForm || !host || !host->Memo())
        return;
    // A copy of the dialog's choices. The whole-line defaults are filled in here only, so empty
    // column fields remain empty in the dialog.
    TAdvancedSortOptions options = FSortForm->Options();
    WholeLineDefaults(options);
    try {
        // Called directly instead of through RunOnMemo, so that a failure is shown in a message
        // box and not in the status bar.
        CommandRoleOf(*host->Memo()).acnAdvancedSort(options);
    } catch (const std::exception& e) {
        // An invalid column text stops the sort before any line moves.
        FHost.Prompt(FHost.Window().windowTitle(), QString::fromUtf8(e.what()), mbOK, mtError);
    }
    // Runs after a failed sort too. The focus is not moved to the editor, unlike in the commands
    // with a modal dialog, because the sort dialog is still in use.
    FHost.RequestActionUpdate();
}

} // namespace zelvo
