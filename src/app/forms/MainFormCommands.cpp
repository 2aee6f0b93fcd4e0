// The main window's handlers of the editor's commands: each runs one command on the
// document shown and reports a failure in the status bar.
#include "app/forms/MainForm.h"
#include "app/forms/CommandTableController.h"
#include "app/forms/ViewController.h"
#include "app/forms/CompareController.h"

#include "editor/QXMemo.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/MemIni.h"
#include "ui/GotoLineText.h"
#include "ui/LanguageFiles.h"
#include "ui/forms/GotoForm.h"
#include "ui/forms/WrapLinesForm.h"

#include <QAction>
#include <QCheckBox>
#include <QRadioButton>
#include <QStatusBar>

#include <exception>
#include <functional>
#include <utility>

namespace {

// A command that failed has left the document as its undo record says; the user learns why.
void RunOnMemo(TMainForm& form, zelvo::QtMemoHost* host, const std::function<void(TQXMemo&)>& command)
{
    // Without a document the command is dropped silently. Handlers can therefore pass MemoHost()
    // straight in, without testing it first.
    if (!host || !host->Memo())
        return;
    // The command runs before this function returns, so callers may capture their locals by
    // reference. Exceptions derived from std::exception end here and the caller carries on with
    // its next statement; other types pass through.
    try {
        command(*host->Memo());
    } catch (const std::exception& e) {
        // what() is read as UTF-8. The message goes to the status bar, so a failed command doesn't
        // stop the user with a dialog.
        form.statusBar()->showMessage(
            QStringLiteral("The command failed: %1").arg(QString::fromUtf8(e.what())));
    }
}

// Guard for the table entries that work on whole lines. Any one of the three states makes it
// false, and the command then does nothing and shows no message.
bool TextLinesActive(TQXMemo& memo)
{
    return !memo.BinaryMode() && !memo.HexView() && !memo.CaretState().FSyncEdit;
}

} // namespace

// Binds action names to the code that runs them. Operations that need no more than the memo sit in
// a table and share one wrapper; commands with a dialog, a question or other extra steps have
// methods of their own. FView and FCompare are dereferenced here to connect their own handlers, so
// both must exist before this is called.
void TMainForm::ConnectCommandHandlers()
{
    OnAction("ConvertTabsToSpacesAction", [this] { ConvertTabsToSpacesActionExecute(); });
    OnAction("ConvertSpacesToTabsAction", [this] { ConvertSpacesToTabsActionExecute(); });
    OnAction("ConvertLeadingSpacesToTabsAction", [this] { ConvertLeadingSpacesToTabsActionExecute(); });
    OnAction("RemoveTrailingSpacesAction", [this] { RemoveTrailingSpacesActionExecute(); });
    // One search serves both directions: true looks forward, false backward. It goes through FView
    // instead of the table because it isn't a call on the memo itself.
    OnAction("NextOccurenceAction", [this] { FView->FindOccurrence(true); });
    OnAction("PreviousOccurenceAction", [this] { FView->FindOccurrence(false); });
    // The commands that run one operation of the editor.
    const auto wordCursor = [this] {
        // The settings are read each time a word command runs, not when it is connected, so a
        // changed option applies to the next key press. Both values are bool, so swapping them
        // would still compile: first is the ignore-symbols option, second the begin-only option.
        return std::pair{FSettings->ReadBool(u"EditorMisc", u"WordCursorIgnoreSymbols", false),
                         FSettings->ReadBool(u"EditorMisc", u"WordCursorBeginOnly", false)};
    };
    // Deleting has its own pair of settings, independent of the cursor's, in the same order.
    // DeletePreviousWordAction takes just the first value and passes a fixed true in place of the
    // second.
    const auto wordDelete = [this] {
        return std::pair{FSettings->ReadBool(u"EditorMisc", u"WordDeleteIgnoreSymbols", false),
                         FSettings->ReadBool(u"EditorMisc", u"WordDeleteBegin", false)};
    };
    // Each entry pairs an action name with a call on the memo it is given. The entries hold no
    // memo themselves, so one table serves whichever document is shown when the action fires. The
    // word commands capture their settings reader by value, because the reader is a local of this
    // method and is gone when they run.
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
             // The nodes are opened before CheckForNodes looks at the document, and the repaint is
             // requested last so that it shows the outcome of both steps.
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
             // The repaint is asked for here, after the marks are cleared, so that they also
             // disappear from the screen.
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
             // The reader is called inside the command, so the pair is fresh at each run. The
             // names follow the order of the pair: skip is the ignore-symbols option and begin the
             // begin-only option, and they are handed on in that order.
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
             // Selecting by word uses the same two options as moving by word, so a selection is
             // governed by the settings that also govern the plain cursor step.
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
             // These come from the delete settings: changing the cursor's word options leaves this
             // command as it was.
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
    // The command is captured by value, since the table is destroyed when this method returns
    // while the connected handlers live on. MemoHost() is called inside the handler, so the
    // document is looked up when the action fires, not when it is connected.
    for (const auto& [name, command] : editorCommands)
        OnAction(name, [this, command] { RunOnMemo(*this, MemoHost(), command); });
    OnAction("GotoAction", [this] { GotoActionExecute(); });
    // The view, evaluate and compare commands are connected by their own code. An action of those
    // groups that isn't found in this method has to be looked for there.
    FView->ConnectViewCommandHandlers();
    ConnectEvaluateHandlers();
    FCompare->ConnectCompareHandlers();
    OnAction("ColumnsStatisticsAction", [this] { ColumnsStatisticsActionExecute(); });
    OnAction("SortAction", [this] { SortActionExecute(); });
    OnAction("AlignedColumnsAction", [this] { AlignedColumnsActionExecute(); });
    OnAction("ColumnsInsertAction", [this] { ColumnsInsertActionExecute(); });
    OnAction("InsertFileAction", [this] { InsertFileActionExecute(); });
    OnAction("InsertAscNumbersAction", [this] { InsertAscNumbersActionExecute(); });
    OnAction("WrapLinesAtMarginAction", [this] { WrapLinesAtMarginActionExecute(); });
    OnAction("UnwrapLinesAction", [this] { UnwrapLinesActionExecute(); });
    OnAction("CutAction", [this] { CutActionExecute(); });
    OnAction("CopyAction", [this] { CopyActionExecute(); });
    OnAction("PasteAction", [this] { PasteActionExecute(); });
    OnAction("SmartPasteAction", [this] { SmartPasteActionExecute(); });
    // Sync edit: on with the selection as its block, off recording what the block went through.
    OnAction("SyncEditModeAction", [this](bool checked) {
        // The new check state decides the mode, rather than a flip of the memo's own state, so
        // memo and action agree even if they differed before. The block is drawn after the mode is
        // set, because the drawing has to reflect the new mode.
        RunOnMemo(*this, MemoHost(), [checked](TQXMemo& memo) {
            memo.SetSyncEdit(checked);
            memo.DrawSyncBlock();
        });
        // This runs after a failed switch too, since RunOnMemo keeps the exception from leaving.
        RequestActionUpdate();
    });
}

// Takes the typed position through three stages: the dialog supplies the text, ParseGotoLineText
// turns it into line and column with the caret's line as the default, and acnGotoLine moves there.
// Cancelling the dialog or typing unreadable text ends the method before the caret is touched.
void TMainForm::GotoActionExecute()
{
    zelvo::QtMemoHost* host = MemoHost();
    TQXMemo* memo = host ? host->Memo() : nullptr;
    if (!memo)
        return;
    // The hex view changes the meaning of the input, so the dialog is told of it here and the
    // parser receives the same state below.
    TGotoForm form(*FLanguage, memo->HexView() ? 1 : 0, this);
    if (form.exec() != QDialog::Accepted)
        return;
    int line = 0, column = 0;
    // ":column" stays on the caret's line: a line, not the row of it the caret is on when
    // word wrap cuts the line into rows.
    int caretColumn = memo->CaretState().FCurX, caretLine = memo->CaretState().FCurY;
    // Both variables are changed in place. If word wrap cuts the first line into three rows, a
    // caret on the second line stands in the fourth row; the call turns that row into the second
    // line. Without it ":5" would aim at the wrong line.
    memo->GetUnwrappedPos(caretColumn, caretLine);
    // A text that is no number goes nowhere, without a message.
    if (!zelvo::ParseGotoLineText(form.LineText().toStdU16String(), memo->HexView(), caretLine, line, column))
        return;
    // The dialog's choice is copied to a local before the command, which captures it by reference.
    const bool extend = form.ExtendSelection();
    // Starts as true so that an exception doesn't count as a line out of reach. In that case the
    // lambda never assigns it, and the user sees the status bar message without the prompt below
    // as well.
    bool reached = true;
    RunOnMemo(*this, host, [&](TQXMemo& m) { reached = m.acnGotoLine(line, column, extend); });
    if (!reached)
        Prompt(windowTitle(), QString::fromStdU16String(FLanguage->Text(u"Messages", u"074")), mbOK,
               mtConfirmation);
    // Returns the keyboard to the editor whether or not the target was reached.
    host->setFocus();
}

// Turns wrapping into real line breaks by the rule chosen in the dialog. The controls are preset
// from the document's present state first, and the memo is changed after OK alone.
void TMainForm::WrapLinesAtMarginActionExecute()
{
    zelvo::QtMemoHost* host = MemoHost();
    TQXMemo* memo = host ? host->Memo() : nullptr;
    if (!memo)
        return;
    TWrapLinesForm form(*FLanguage, *FSettings, this);
    // Read once before the dialog, as it sets both the enabled state and the default: with word
    // wrap on, the as-displayed choice is available and checked; with it off, that choice is
    // disabled and the right margin is checked instead.
    const bool soft = memo->WordWrap();
    form.rbWrapAsDisplayed->setEnabled(soft);
    (soft ? form.rbWrapAsDisplayed : form.rbWrapAtRightMargin)->setChecked(true);
    // The box starts from the document's own indent state, set after the form is built, so this
    // value overrides whatever the form put there.
    form.cbIndentWrapped->setChecked(memo->TextHostState().FIndentWrappedLines);
    if (form.exec() != QDialog::Accepted)
        return;
    // Written before the command runs, so the accepted dialog's settings are stored even when the
    // wrapping itself fails.
    WriteSettings();
    // The form is still alive here, so its values can be read inside the command. The column is
    // handed over as typed text; no number is checked at this point.
    RunOnMemo(*this, host, [&](TQXMemo& m) {
        m.WrapLinesAt(form.Option(), form.ColumnText().toStdU16String(), form.IndentWrapped());
    });
    // Soft wrap ends off: the menu and the toolbar show it.
    Action(QStringLiteral("WordwrapModeAction"))->setChecked(memo->WordWrap());
    host->setFocus();
}

// Asks for confirmation before it changes the document. The test for a document comes first, so
// that the question isn't put when there is nothing to unwrap.
void TMainForm::UnwrapLinesActionExecute()
{
    if (!MemoHost() || !MemoHost()->Memo())
        return;
    // Any answer other than OK leaves the document untouched, which covers Cancel and any further
    // result the prompt may return.
    if (Prompt(QString::fromStdU16String(FLanguage->Text(u"Messages", u"031", u"Unwrap lines")),
               QString::fromStdU16String(FLanguage->Text(
                   u"Messages", u"032", u"This action will unwrap lines and keep paragraphs.")),
               mbOK | mbCancel, mtConfirmation) != mrOk)
        return;
    // The host is fetched anew after the question, and RunOnMemo tests it again, so the earlier
    // check isn't relied on across the dialog.
    RunOnMemo(*this, MemoHost(), [](TQXMemo& memo) { memo.UnwrapLines(); });
}

// Finds the item of a command by its name. The prefix decides where to look and its case counts:
// "tbOpen" is sought among the tool buttons, "TBOpen" among the menu items.
QAction* TMainForm::CommandItem(const QString& name) const
{
    return name.startsWith(QLatin1String("tb")) ? FCommands->ToolButton(name) : MenuItem(name);
}

// The clipboard commands go through RunOnMemo like the table entries, so a failure is reported in
// the status bar and a missing document is ignored.
void TMainForm::CutActionExecute()
{
    RunOnMemo(*this, MemoHost(), [](TQXMemo& memo) { memo.CutToClipboard(); });
}

void TMainForm::CopyActionExecute()
{
    RunOnMemo(*this, MemoHost(), [](TQXMemo& memo) { memo.CopyToClipboard(); });
}

void TMainForm::PasteActionExecute()
{
    RunOnMemo(*this, MemoHost(), [](TQXMemo& memo) { memo.PasteFromClipboard(false); });
}

// Uses a separate memo operation, not PasteFromClipboard with another flag, so a change to the
// plain paste call doesn't reach this command.
void TMainForm::SmartPasteActionExecute()
{
    RunOnMemo(*this, MemoHost(), [](TQXMemo& memo) { memo.SmartPasteFromClipboard(); });
}

void TMainForm::ConvertTabsToSpacesActionExecute()
{
    RunOnMemo(*this, MemoHost(), [](TQXMemo& memo) { memo.acnConvertTabsToSpaces(false); });
}

// Shares its memo operation with the leading-spaces command below; the flag alone tells them
// apart, and false here doesn't limit the conversion to the start of the lines.
void TMainForm::ConvertSpacesToTabsActionExecute()
{
    RunOnMemo(*this, MemoHost(), [](TQXMemo& memo) { memo.acnConvertSpacesToTabs(false); });
}

// The same conversion with true, which restricts it to leading spaces. A change to
// acnConvertSpacesToTabs affects both commands.
void TMainForm::ConvertLeadingSpacesToTabsActionExecute()
{
    RunOnMemo(*this, MemoHost(), [](TQXMemo& memo) { memo.acnConvertSpacesToTabs(true); });
}

void TMainForm::RemoveTrailingSpacesActionExecute()
{
    RunOnMemo(*this, MemoHost(), [](TQXMemo& memo) { memo.acnRemoveTrailingWhiteSpaces(false); });
}
