// The main window's commands on the document shown: each runs on the editor in front and
// reports a failure in the status bar or a message box.
#include "app/forms/TextToolsController.h"
#include "app/forms/TextToolsWindowHost.h"

#include "commands/ColumnStatistics.h"
#include "commands/ExpressionEvaluator.h"
#include "commands/ExpressionText.h"
#include "commands/SuperSort.h"
#include "editor/QXMemo.h"
#include "platform/qt/QtMemoHost.h"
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
    if (!host || !host->Memo())
        return;
    try {
        command(*host->Memo());
    } catch (const std::exception& e) {
        window.statusBar()->showMessage(
            QStringLiteral("The command failed: %1").arg(QString::fromUtf8(e.what())));
    }
}

bool TextLinesActive(TQXMemo& memo)
{
    return !memo.BinaryMode() && !memo.HexView() && !memo.CaretState().FSyncEdit;
}

// A whole decimal number as the integer conversion reads it; nothing for any other text.
std::optional<int> IntegerOf(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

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

// The result goes in right after the expression, or over it.
void PasteResult(TQXMemo& memo, const std::u16string& result, bool after)
{
    if (after) {
        memo.OrderSelection();
        memo.ClearSelection(true);
        memo.InsertSelection(result);
    } else {
        memo.SetSelection(result);
    }
}

} // namespace

namespace zelvo {

TextToolsController::TextToolsController(TextToolsWindowHost& host) : FHost(host) {}

TextToolsController::~TextToolsController() = default;

bool TextToolsController::TextMemoActive() const
{
    const TQXMemo* memo = FHost.ActiveMemo();
    return memo && !memo->BinaryMode() && !memo->HexView();
}

void TextToolsController::ConnectCommandHandlers()
{
    FHost.OnCommand("ConvertTabsToSpacesAction", [this] { ConvertTabsToSpacesActionExecute(); });
    FHost.OnCommand("ConvertSpacesToTabsAction", [this] { ConvertSpacesToTabsActionExecute(); });
    FHost.OnCommand("ConvertLeadingSpacesToTabsAction",
                    [this] { ConvertLeadingSpacesToTabsActionExecute(); });
    FHost.OnCommand("RemoveTrailingSpacesAction", [this] { RemoveTrailingSpacesActionExecute(); });
    // The commands that run one operation of the editor.
    const auto wordCursor = [this] {
        return std::pair{FHost.SettingsStore().ReadBool(u"EditorMisc", u"WordCursorIgnoreSymbols", false),
                         FHost.SettingsStore().ReadBool(u"EditorMisc", u"WordCursorBeginOnly", false)};
    };
    const auto wordDelete = [this] {
        return std::pair{FHost.SettingsStore().ReadBool(u"EditorMisc", u"WordDeleteIgnoreSymbols", false),
                         FHost.SettingsStore().ReadBool(u"EditorMisc", u"WordDeleteBegin", false)};
    };
    const std::pair<const char*, std::function<void(TQXMemo&)>> editorCommands[] = {
        {"UndoAction", [](TQXMemo& m) { m.Undo(); }},
        {"RedoAction", [](TQXMemo& m) { m.Redo(); }},
        {"DupLineAction", [](TQXMemo& m) { m.DuplicateCurrentLine(); }},
        {"DelLineAction", [](TQXMemo& m) { m.DeleteCurrentLine(); }},
        {"SplitLinesAction", [](TQXMemo& m) { m.acnSplitLines(); }},
        {"JoinLinesAction", [](TQXMemo& m) { m.acnJoinLines(false); }},
        {"SelectAllAction", [](TQXMemo& m) { m.SelectAll(false); }},
        {"MultiAddAndFindNextAction", [](TQXMemo& m) { m.acnMultiSelectionAddWord(); }},
        {"MultiSkipAndFindNextAction", [](TQXMemo& m) { m.acnMultiSelectionSkipWord(); }},
        {"MultiUndoSelectionAction", [](TQXMemo& m) { m.acnMultiSelectionUndoAddWord(); }},
        {"SelectWordAction", [](TQXMemo& m) { m.AcnSelectCurrentWord(); }},
        {"SelectLineAction", [](TQXMemo& m) { m.AcnSelectCurrentLine(); }},
        {"SelectBraceEnclosedAction", [](TQXMemo& m) { m.AcnSelectBraceEnclosed(false); }},
        {"SelectBraceEnclosed2Action", [](TQXMemo& m) { m.AcnSelectBraceEnclosed(true); }},
        {"MatchingBracketAction", [](TQXMemo& m) { m.acnMatchingBrace(); }},
        {"SelectTagAction", [](TQXMemo& m) { m.AcnSelectTag(true); }},
        {"SelectParagraphAction", [](TQXMemo& m) { m.acnSelectParagraph(); }},
        {"SelectSentenceAction", [](TQXMemo& m) { m.acnSelectSentence(); }},
        {"SelectToBeginOfLineAction", [](TQXMemo& m) { m.acnSelectToBOL(); }},
        {"SelectToEndOfLineAction", [](TQXMemo& m) { m.acnSelectToEOL(); }},
        {"SelectToBeginOfSentenceAction", [](TQXMemo& m) { m.acnSelectSentenceHome(); }},
        {"SelectToEndOfSentenceAction", [](TQXMemo& m) { m.acnSelectSentenceEnd(); }},
        {"ColumnModeAction", [](TQXMemo& m) { m.SetColumnMode(!m.ColumnMode()); }},
        {"RefreshMemoAction",
         [](TQXMemo& m) {
             m.OpenAllNodes(false, true);
             m.CheckForNodes(0);
             m.Invalidate();
         }},
        {"UnhighlightSearchAction", [](TQXMemo& m) { m.acnUnHighlightFoundText(); }},
        {"HighlightWordAction", [](TQXMemo& m) { m.acnHighlightText(false); }},
        {"HighlightSelectionAction", [](TQXMemo& m) { m.acnHighlightSelection(false); }},
        {"UnhighlightWordAction", [](TQXMemo& m) { m.acnUnHighlightText(); }},
        {"UnhighlightSelectionAction", [](TQXMemo& m) { m.acnUnHighlightSelection(); }},
        {"UnhighlightAllAction", [](TQXMemo& m) { m.acnUnhighlightAll(); }},
        {"ToggleBookmarkAction", [](TQXMemo& m) { m.SetLinemark(); }},
        {"NextBookmarkAction", [](TQXMemo& m) { m.NextBookmark(); }},
        {"PreviousBookmarkAction", [](TQXMemo& m) { m.PreviousBookmark(); }},
        {"ClearAllBookmarksAction",
         [](TQXMemo& m) {
             m.ClearBookmarks(false);
             m.Invalidate();
         }},
        {"BookmarksDuplicatedLinesAction", [](TQXMemo& m) { m.acnBookmarkDuplicatedLines(); }},
        {"NextNodeAction", [](TQXMemo& m) { m.FindNodeOrDiff(true); }},
        {"PreviousNodeAction", [](TQXMemo& m) { m.FindNodeOrDiff(false); }},
        {"NextDifferenceAction", [](TQXMemo& m) { m.FindNextDiff(); }},
        {"PreviousDifferenceAction", [](TQXMemo& m) { m.FindPreviousDiff(); }},
        {"CopyDifferenceToOtherAction", [](TQXMemo& m) { m.CopyDiffLinesToMemo(false); }},
        {"CopyDifferenceLineToOtherAction", [](TQXMemo& m) { m.CopyDiffLineToMemo(); }},
        {"CopyDifferenceAction", [](TQXMemo& m) { m.CopyDiffLinesToClipboard(); }},
        {"CopyDifferenceReportAction", [](TQXMemo& m) { m.CopyAllDiffLinesToClipboard(); }},
        {"NextChangeAction", [](TQXMemo& m) { m.acnFindNextChangedLine(true); }},
        {"PreviousChangeAction", [](TQXMemo& m) { m.acnFindPreviousChangedLine(true); }},
        {"EmmetNextEditPointAction", [](TQXMemo& m) { m.acnEmmetNextEditPoint(); }},
        {"EmmetPreviousEditPointAction", [](TQXMemo& m) { m.acnEmmetPreviousEditPoint(); }},
        {"IndentAction", [](TQXMemo& m) { m.acnIndent(); }},
        {"UnindentAction", [](TQXMemo& m) { m.acnUnIndent(); }},
        {"ToggleCommentsAction", [](TQXMemo& m) { m.ToggleCommentBlock(); }},
        {"CapitalizeAction", [](TQXMemo& m) { m.acnCapitalize(); }},
        {"UppercaseAction", [](TQXMemo& m) { m.acnUpperCase(); }},
        {"LowercaseAction", [](TQXMemo& m) { m.acnLowerCase(); }},
        {"InvertCaseAction", [](TQXMemo& m) { m.acnInvertCase(); }},
        // Reformatting and alignment fill the lines to the editor's right margin.
        {"ReformatParagraphAction",
         [](TQXMemo& m) { m.acnReformatParagraph(0, m.TextHostState().FRightMargin, false, false); }},
        {"ReformatParagraphIndentAction",
         [](TQXMemo& m) { m.acnReformatParagraph(0, m.TextHostState().FRightMargin, true, false); }},
        {"ReformatParagraphIndent2Action",
         [](TQXMemo& m) { m.acnReformatParagraph(0, m.TextHostState().FRightMargin, false, true); }},
        {"ReformatBlockAction",
         [](TQXMemo& m) { m.acnReformatBlock(0, m.TextHostState().FRightMargin, false); }},
        {"ReformatBlockIndentAction",
         [](TQXMemo& m) { m.acnReformatBlock(0, m.TextHostState().FRightMargin, true); }},
        {"ReformatLeftAlignAction",
         [](TQXMemo& m) { m.acnBlockAlignLeft(0, m.TextHostState().FRightMargin); }},
        {"ReformatCenterAlignAction",
         [](TQXMemo& m) { m.acnBlockAlignCenter(0, m.TextHostState().FRightMargin); }},
        {"ReformatRightAlignAction",
         [](TQXMemo& m) { m.acnBlockAlignRight(0, m.TextHostState().FRightMargin); }},
        {"SortAscAction", [](TQXMemo& m) { m.acnSortSelectedLines(false); }},
        {"SortDescAction", [](TQXMemo& m) { m.acnSortSelectedLinesDesc(false); }},
        {"SortAscNumAction", [](TQXMemo& m) { m.acnSortSelectedLinesNumeric(); }},
        {"SortDescNumAction", [](TQXMemo& m) { m.acnSortSelectedLinesNumericDesc(); }},
        {"SortUniqueAscAction", [](TQXMemo& m) { m.acnSortSelectedLines(true); }},
        {"SortUniqueDescAction", [](TQXMemo& m) { m.acnSortSelectedLinesDesc(true); }},
        {"CompressLinesAction", [](TQXMemo& m) { m.acnCompressLines(false); }},
        {"DeleteRedundantBlankLinesAction", [](TQXMemo& m) { m.acnCompressLines(true); }},
        {"DeleteBlankLinesAction", [](TQXMemo& m) { m.acnDeleteBlankLines(); }},
        {"DeleteDuplicateLinesAction", [](TQXMemo& m) { m.acnDeleteDuplicateLines(); }},
        {"MoveLineUpAction", [](TQXMemo& m) { m.acnMoveLinesUp(); }},
        {"MoveLineDownAction", [](TQXMemo& m) { m.acnMoveLinesDown(); }},
        {"IndentByFoldAction", [](TQXMemo& m) { if (TextLinesActive(m)) m.acnIndentByFold(); }},
        // Marked lines are lines of text: not of a binary document, the hex view or a sync-edit block.
        {"CopyBookmarkedLinesAction", [](TQXMemo& m) { if (TextLinesActive(m)) m.acnCopyBookmarkedLines(); }},
        {"CutBookmarkedLinesAction", [](TQXMemo& m) { if (TextLinesActive(m)) m.acnCutBookmarkedLines(); }},
        {"DeleteBookmarkedLinesAction", [](TQXMemo& m) { if (TextLinesActive(m)) m.acnDelBookmarkedLines(); }},
        {"CursorHomeAction", [](TQXMemo& m) { m.acnHome(); }},
        {"CursorEndAction", [](TQXMemo& m) { m.acnEnd(); }},
        {"CursorDocHomeAction", [](TQXMemo& m) { m.acnDocumentBeginning(); }},
        {"CursorDocEndAction", [](TQXMemo& m) { m.acnDocumentEnd(); }},
        {"NextWordAction",
         [wordCursor](TQXMemo& m) {
             const auto [skip, begin] = wordCursor();
             m.acnNextWord(skip, begin);
         }},
        {"PreviousWordAction",
         [wordCursor](TQXMemo& m) {
             const auto [skip, begin] = wordCursor();
             m.acnPreviousWord(skip, begin);
         }},
        {"SelectNextWordAction",
         [wordCursor](TQXMemo& m) {
             const auto [skip, begin] = wordCursor();
             m.acnSelectNextWord(skip, begin, false);
         }},
        {"SelectPreviousWordAction",
         [wordCursor](TQXMemo& m) {
             const auto [skip, begin] = wordCursor();
             m.acnSelectPreviousWord(skip, begin);
         }},
        {"DeleteWordAction",
         [wordDelete](TQXMemo& m) {
             const auto [skip, begin] = wordDelete();
             m.acnDeleteWord(skip, begin);
         }},
        {"DeletePreviousWordAction", [wordDelete](TQXMemo& m) { m.acnDeletePreviousWord(wordDelete().first, true); }},
        {"ColumnsClearAction", [](TQXMemo& m) { m.acnColumnClear(); }},
        {"FoldNearestAction", [](TQXMemo& m) { m.CloseNearestNode(); }},
        {"FoldNearestRegionAction", [](TQXMemo& m) { m.CloseNearestRegion(); }},
        {"FoldNestedAction", [](TQXMemo& m) { m.acnCloseCurrentNestedNodes(); }},
        {"FoldNestedRegionsAction", [](TQXMemo& m) { m.acnCloseCurrentNestedRegions(); }},
        {"FoldFromSelectionAction", [](TQXMemo& m) { m.acnAddSelectionFold(); }},
        {"RemoveSelectionFoldAction", [](TQXMemo& m) { m.acnRemoveSelectionFold(); }},
        {"FoldAllAction", [](TQXMemo& m) { m.CloseAllNodes(); }},
        {"UnfoldNearestAction", [](TQXMemo& m) { m.OpenNearestNode(-1, false); }},
        {"UnfoldNearestRegionAction", [](TQXMemo& m) { m.OpenNearestRegion(-1, false); }},
        {"UnfoldAllAction", [](TQXMemo& m) { m.OpenAllNodes(false, true); }},
    };
    for (const auto& [name, command] : editorCommands)
        FHost.OnCommand(name, [this, command] { RunOnMemo(FHost.Window(), FHost.ActiveHost(), command); });
    FHost.OnCommand("GotoAction", [this] { GotoActionExecute(); });
    FHost.OnCommand("EvaluateAction", [this] { EvaluateActionExecute(); });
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
        RunOnMemo(FHost.Window(), FHost.ActiveHost(), [checked](TQXMemo& memo) {
            memo.SetSyncEdit(checked);
            memo.DrawSyncBlock();
        });
        FHost.RequestActionUpdate();
    });
}

void TextToolsController::GotoActionExecute()
{
    zelvo::QtMemoHost* host = FHost.ActiveHost();
    TQXMemo* memo = host ? host->Memo() : nullptr;
    if (!memo)
        return;
    // The window's state, not the editor's flag: a binary file counts as in the hex view too.
    const int hexViewMode = FHost.HexViewMode();
    TGotoForm form(FHost.Language(), &FHost.SettingsStore(), hexViewMode, FHost.ToolbarImageSize(),
                   zelvo::ReadGotoDocument(*memo), &FHost.Window());
    if (form.exec() != QDialog::Accepted)
        return;
    const bool extend = form.ExtendSelection();
    switch (form.Mode()) {
    case zelvo::GotoMode::Functions:
        if (const auto line = form.FunctionLine())
            RunOnMemo(FHost.Window(), host, [&](TQXMemo& m) { m.acnGotoLine(*line + 1, 0, extend); });
        break;
    case zelvo::GotoMode::Bookmark:
        if (const auto row = form.BookmarkRow())
            RunOnMemo(FHost.Window(), host, [&](TQXMemo& m) { zelvo::GotoBookmarkRow(m, *row, extend); });
        break;
    case zelvo::GotoMode::Line: {
        int line = 0, column = 0;
        // ":column" stays on the caret's line: a line, not the row of it the caret is on when
        // word wrap cuts the line into rows.
        int caretColumn = memo->CaretState().FCurX, caretLine = memo->CaretState().FCurY;
        memo->GetUnwrappedPos(caretColumn, caretLine);
        // A text that is no number goes nowhere, without a message.
        if (!zelvo::ParseGotoLineText(form.LineText().toStdU16String(), hexViewMode >= 1, caretLine, line,
                                      column))
            break;
        bool reached = true;
        RunOnMemo(FHost.Window(), host, [&](TQXMemo& m) { reached = m.acnGotoLine(line, column, extend); });
        if (!reached)
            FHost.Prompt(FHost.LanguageText(u"Messages", u"074", u"Go To"),
                         FHost.LanguageText(u"Messages", u"099", u"The line or offset is out of range."),
                         mbOK, mtConfirmation);
        break;
    }
    }
    host->setFocus();
}

void TextToolsController::WrapLinesAtMarginActionExecute()
{
    zelvo::QtMemoHost* host = FHost.ActiveHost();
    TQXMemo* memo = host ? host->Memo() : nullptr;
    if (!memo)
        return;
    TWrapLinesForm form(FHost.Language(), FHost.SettingsStore(), &FHost.Window());
    const bool soft = memo->WordWrap();
    form.rbWrapAsDisplayed->setEnabled(soft);
    (soft ? form.rbWrapAsDisplayed : form.rbWrapAtRightMargin)->setChecked(true);
    form.cbIndentWrapped->setChecked(memo->TextHostState().FIndentWrappedLines);
    if (form.exec() != QDialog::Accepted)
        return;
    FHost.WriteSettings();
    RunOnMemo(FHost.Window(), host, [&](TQXMemo& m) {
        m.WrapLinesAt(form.Option(), form.ColumnText().toStdU16String(), form.IndentWrapped());
    });
    // Soft wrap ends off: the menu and the toolbar show it.
    FHost.Action(QStringLiteral("WordwrapModeAction"))->setChecked(memo->WordWrap());
    host->setFocus();
}

void TextToolsController::UnwrapLinesActionExecute()
{
    if (!FHost.ActiveHost() || !FHost.ActiveHost()->Memo())
        return;
    if (FHost.Prompt(QString::fromStdU16String(FHost.Language().Text(u"Messages", u"031", u"Unwrap lines")),
                     QString::fromStdU16String(FHost.Language().Text(
                         u"Messages", u"032", u"This action will unwrap lines and keep paragraphs.")),
                     mbOK | mbCancel, mtConfirmation) != mrOk)
        return;
    RunOnMemo(FHost.Window(), FHost.ActiveHost(), [](TQXMemo& memo) { memo.UnwrapLines(); });
}

void TextToolsController::CutActionExecute()
{
    RunOnMemo(FHost.Window(), FHost.ActiveHost(), [](TQXMemo& memo) { memo.CutToClipboard(); });
}

void TextToolsController::CopyActionExecute()
{
    RunOnMemo(FHost.Window(), FHost.ActiveHost(), [](TQXMemo& memo) { memo.CopyToClipboard(); });
}

void TextToolsController::PasteActionExecute()
{
    RunOnMemo(FHost.Window(), FHost.ActiveHost(), [](TQXMemo& memo) { memo.PasteFromClipboard(false); });
}

void TextToolsController::SmartPasteActionExecute()
{
    RunOnMemo(FHost.Window(), FHost.ActiveHost(), [](TQXMemo& memo) { memo.SmartPasteFromClipboard(); });
}

void TextToolsController::ConvertTabsToSpacesActionExecute()
{
    RunOnMemo(FHost.Window(), FHost.ActiveHost(), [](TQXMemo& memo) { memo.acnConvertTabsToSpaces(false); });
}

void TextToolsController::ConvertSpacesToTabsActionExecute()
{
    RunOnMemo(FHost.Window(), FHost.ActiveHost(), [](TQXMemo& memo) { memo.acnConvertSpacesToTabs(false); });
}

void TextToolsController::ConvertLeadingSpacesToTabsActionExecute()
{
    RunOnMemo(FHost.Window(), FHost.ActiveHost(), [](TQXMemo& memo) { memo.acnConvertSpacesToTabs(true); });
}

void TextToolsController::RemoveTrailingSpacesActionExecute()
{
    RunOnMemo(FHost.Window(), FHost.ActiveHost(),
              [](TQXMemo& memo) { memo.acnRemoveTrailingWhiteSpaces(false); });
}

void TextToolsController::EvaluateActionExecute()
{
    if (!TextMemoActive())
        return;
    TEvalForm form(FHost.Language(), &FHost.Window());
    form.cbPasteAfter->setChecked(FHost.SettingsStore().ReadBool(u"Window", u"ExpressionPasteAfter", false));
    form.txtExpression->setText(
        QString::fromStdU16String(FHost.ActiveMemo()->Selection()).remove(QStringLiteral("\r\n")));
    if (form.exec() != QDialog::Accepted)
        return;
    const bool after = form.cbPasteAfter->isChecked();
    FHost.SettingsStore().WriteBool(u"Window", u"ExpressionPasteAfter", after);
    FHost.WriteSettings();
    PasteResult(*FHost.ActiveMemo(), form.txtResult->text().toStdU16String(), after);
}

void TextToolsController::EvaluateSelection(bool after)
{
    if (!TextMemoActive())
        return;
    TssExpressionEvaluator evaluator;
    evaluator.OnGetValue = [this](TssExpressionEvaluator&, const std::u16string& name, long double& value,
                                  bool& undefined) {
        TEvalForm::AskValue(&FHost.Window(), name, value, undefined);
    };
    zelvo::AddStandardValues(evaluator);
    FHost.ActiveMemo()->OrderSelection();
    QString result;
    try {
        result =
            TEvalForm::FormatResult(zelvo::EvaluateSelectedText(evaluator, FHost.ActiveMemo()->Selection()));
    } catch (const std::exception& e) {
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
    FHost.ActiveMemo()->acnColumnStatistics(stat);
    TColumnStatForm form(FHost.Language(), FHost.ActiveHost()->DecimalSeparator(), &FHost.Window());
    form.AWC = stat;
    form.exec();
}

void TextToolsController::AlignedColumnsActionExecute()
{
    zelvo::QtMemoHost* host = FHost.ActiveHost();
    TQXMemo* memo = host ? host->Memo() : nullptr;
    if (!memo)
        return;
    TAlignColumnsForm form(FHost.Language(), FHost.SettingsStore(), &FHost.Window());
    if (!memo->TextHostState().FMonospacedFont)
        form.SetProportionalFont();
    if (form.exec() != QDialog::Accepted)
        return;
    FHost.WriteSettings();
    memo->acnColumnAlignText(form.txtDel->text().toStdU16String(), !form.cbSpaces->isChecked(),
                             form.cbRemove->isChecked(), form.scSpinEdit1->value());
    FHost.RequestActionUpdate();
    host->setFocus();
}

void TextToolsController::InsertAscNumbersActionExecute()
{
    zelvo::QtMemoHost* host = FHost.ActiveHost();
    TQXMemo* memo = host ? host->Memo() : nullptr;
    if (!memo)
        return;
    TInsertNumbersForm form(FHost.Language(), &FHost.Window());
    if (form.exec() != QDialog::Accepted)
        return;
    for (const QString& text : {form.StartText(), form.IncText()})
        if (!IntegerOf(text)) {
            FHost.Prompt(FHost.Window().windowTitle(),
                         QStringLiteral("'%1' is not a valid integer value").arg(text), mbOK, mtError);
            return;
        }
    memo->acnColumnInsertNumbers(*IntegerOf(form.StartText()), *IntegerOf(form.IncText()),
                                 form.cbRightAlign->isChecked(), form.cbRoman->isChecked(),
                                 form.cbAlpha->isChecked(), form.cbLowerCase->isChecked(),
                                 form.cbLeadingZeros->isChecked());
    FHost.RequestActionUpdate();
    host->setFocus();
}

void TextToolsController::ColumnsInsertActionExecute()
{
    zelvo::QtMemoHost* host = FHost.ActiveHost();
    TQXMemo* memo = host ? host->Memo() : nullptr;
    if (!memo)
        return;
    QString text;
    if (!ShowInputQuery(FHost.Language(), &FHost.Window(),
                        MenuCaptionTitle(FHost.LanguageText(u"Menu", u"1024", u"&Fill...")),
                        FHost.LanguageText(u"Misc", u"051", u"Text to fill the column block with:"), text,
                        false, false))
        return;
    memo->acnColumnFill(text.toStdU16String());
    FHost.RequestActionUpdate();
    host->setFocus();
}

void TextToolsController::InsertFileActionExecute()
{
    zelvo::QtMemoHost* host = FHost.ActiveHost();
    TQXMemo* memo = host ? host->Memo() : nullptr;
    if (!memo)
        return;
    // Any name may be typed: one that names no file is answered below, not by the dialog.
    QFileDialog dialog(&FHost.Window());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("All Files (*)"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().front();
    if (QFileInfo(file).isFile()) {
        memo->AcnInsertFile(file.toStdU16String());
    } else {
        FHost.Prompt(FHost.Window().windowTitle(),
                     FHost.LanguageText(u"Messages", u"011", u"Could not open the file!") +
                         QStringLiteral("\n\n") + file,
                     mbOK, mtError);
    }
    FHost.RequestActionUpdate();
    host->setFocus();
}

void TextToolsController::SortActionExecute()
{
    if (!FSortForm) {
        FSortForm = new TSortForm(FHost.Language(), &FHost.Window());
        FSortForm->OnSort = [this] { AdvancedSort(); };
        FSortForm->OnHelp = [this](int context, const QString& topic) { FHost.ShowHelp(topic, context); };
        FSortForm->SampleLine = [this]() -> std::optional<std::u16string> {
            zelvo::QtMemoHost* host = FHost.ActiveHost();
            if (!host || !host->Memo())
                return std::nullopt;
            return SampleLineOf(*host->Memo());
        };
    }
    FSortForm->show();
    FSortForm->raise();
    FSortForm->activateWindow();
}

void TextToolsController::AdvancedSort()
{
    zelvo::QtMemoHost* host = FHost.ActiveHost();
    if (!FSortForm || !host || !host->Memo())
        return;
    TAdvancedSortOptions options = FSortForm->Options();
    WholeLineDefaults(options);
    try {
        host->Memo()->acnAdvancedSort(options);
    } catch (const std::exception& e) {
        // An invalid column text stops the sort before any line moves.
        FHost.Prompt(FHost.Window().windowTitle(), QString::fromUtf8(e.what()), mbOK, mtError);
    }
    FHost.RequestActionUpdate();
}

} // namespace zelvo
