// The main window's handlers of the editor's commands: each runs one command on the
// document shown and reports a failure in the status bar.
#include "app/forms/MainForm.h"

#include "editor/QXMemo.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/MemIni.h"
#include "ui/GotoLineText.h"
#include "ui/LanguageFiles.h"
#include "ui/forms/GotoForm.h"
#include "ui/forms/WrapLinesForm.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QRadioButton>
#include <QKeySequence>
#include <QStatusBar>
#include <QToolBar>

#include <exception>
#include <functional>
#include <utility>

namespace {

// A command that failed has left the document as its undo record says; the user learns why.
void RunOnMemo(TMainForm& form, zelvo::QtMemoHost* host, const std::function<void(TQXMemo&)>& command)
{
    if (!host || !host->Memo())
        return;
    try {
        command(*host->Memo());
    } catch (const std::exception& e) {
        form.statusBar()->showMessage(
            QStringLiteral("The command failed: %1").arg(QString::fromUtf8(e.what())));
    }
}

bool TextLinesActive(TQXMemo& memo)
{
    return !memo.BinaryMode() && !memo.HexView() && !memo.CaretState().FSyncEdit;
}

} // namespace

void TMainForm::ConnectCommandHandlers()
{
    connect(MenuItem(QStringLiteral("emfConvertTabsToSpaces")), &QAction::triggered, this,
            &TMainForm::ConvertTabsToSpacesActionExecute);
    connect(MenuItem(QStringLiteral("emfConvertSpacesToTabs")), &QAction::triggered, this,
            &TMainForm::ConvertSpacesToTabsActionExecute);
    connect(MenuItem(QStringLiteral("emfConvertLeadingSpacesToTabs")), &QAction::triggered, this,
            &TMainForm::ConvertLeadingSpacesToTabsActionExecute);
    connect(MenuItem(QStringLiteral("emfRemoveTrailingSpaces")), &QAction::triggered, this,
            &TMainForm::RemoveTrailingSpacesActionExecute);
    connect(MenuItem(QStringLiteral("emvSpaces")), &QAction::triggered, this,
            &TMainForm::ShowWhiteSpacesActionExecute);
    connect(MenuItem(QStringLiteral("emsNextOccurence")), &QAction::triggered, this,
            &TMainForm::NextOccurenceActionExecute);
    connect(MenuItem(QStringLiteral("emsPreviousOccurence")), &QAction::triggered, this,
            &TMainForm::PreviousOccurenceActionExecute);
    // The line, indentation, comment, case and bookmark commands of the menus.
    const std::pair<const char*, void (*)(TQXMemo&)> editorCommands[] = {
        {"emeDuplicateLine", [](TQXMemo& m) { m.DuplicateCurrentLine(); }},
        {"emfIndentBlock", [](TQXMemo& m) { m.acnIndent(); }},
        {"emfUnindentBlock", [](TQXMemo& m) { m.acnUnIndent(); }},
        {"emfToggleComments", [](TQXMemo& m) { m.ToggleCommentBlock(); }},
        {"emfCapitalize", [](TQXMemo& m) { m.acnCapitalize(); }},
        {"emfUppercase", [](TQXMemo& m) { m.acnUpperCase(); }},
        {"emfLowercase", [](TQXMemo& m) { m.acnLowerCase(); }},
        {"emfInvertCase", [](TQXMemo& m) { m.acnInvertCase(); }},
        {"emsToggleBookmark", [](TQXMemo& m) { m.SetLinemark(); }},
        {"emsNextBookmark", [](TQXMemo& m) { m.NextBookmark(); }},
        {"emsPreviousBookmark", [](TQXMemo& m) { m.PreviousBookmark(); }},
        {"emsClearAllBookmarks",
         [](TQXMemo& m) {
             m.ClearBookmarks(false);
             m.Invalidate();
         }},
        {"emsBookmarkDuplicatedLines", [](TQXMemo& m) { m.acnBookmarkDuplicatedLines(); }},
        {"emeSelectWord", [](TQXMemo& m) { m.AcnSelectCurrentWord(); }},
        {"emeSelectLine", [](TQXMemo& m) { m.AcnSelectCurrentLine(); }},
        {"emeSelectToBeginOfLine", [](TQXMemo& m) { m.acnSelectToBOL(); }},
        {"emeSelectToEndOfLine", [](TQXMemo& m) { m.acnSelectToEOL(); }},
        {"emeSelectToBeginOfSentence", [](TQXMemo& m) { m.acnSelectSentenceHome(); }},
        {"emeSelectToEndOfSentence", [](TQXMemo& m) { m.acnSelectSentenceEnd(); }},
        {"emeSelectSentence", [](TQXMemo& m) { m.acnSelectSentence(); }},
        {"emeSelectParagraph", [](TQXMemo& m) { m.acnSelectParagraph(); }},
        {"emsNextChange", [](TQXMemo& m) { m.acnFindNextChangedLine(true); }},
        {"emsPreviousChange", [](TQXMemo& m) { m.acnFindPreviousChangedLine(true); }},
        {"emeSplitLines", [](TQXMemo& m) { m.acnSplitLines(); }},
        {"emeJoinLines", [](TQXMemo& m) { m.acnJoinLines(false); }},
        {"emfAscSort", [](TQXMemo& m) { m.acnSortSelectedLines(false); }},
        {"emfDescSort", [](TQXMemo& m) { m.acnSortSelectedLinesDesc(false); }},
        {"mSortUniqueAsc", [](TQXMemo& m) { m.acnSortSelectedLines(true); }},
        {"mSortUniqueDesc", [](TQXMemo& m) { m.acnSortSelectedLinesDesc(true); }},
        {"emfAscNumSort", [](TQXMemo& m) { m.acnSortSelectedLinesNumeric(); }},
        {"emfDescNumSort", [](TQXMemo& m) { m.acnSortSelectedLinesNumericDesc(); }},
        {"emeCompressLines", [](TQXMemo& m) { m.acnCompressLines(false); }},
        {"emeDeleteRedundantBlankLines", [](TQXMemo& m) { m.acnCompressLines(true); }},
        {"emeDeleteBlankLines", [](TQXMemo& m) { m.acnDeleteBlankLines(); }},
        {"emeDeleteDuplicateLines", [](TQXMemo& m) { m.acnDeleteDuplicateLines(); }},
        // Marked lines are lines of text: not of a binary document, the hex view or a sync-edit block.
        {"emsCopyBookmarkedLines", [](TQXMemo& m) { if (TextLinesActive(m)) m.acnCopyBookmarkedLines(); }},
        {"emsCutBookmarkedLines", [](TQXMemo& m) { if (TextLinesActive(m)) m.acnCutBookmarkedLines(); }},
        {"emsDeleteBookmarkedLines", [](TQXMemo& m) { if (TextLinesActive(m)) m.acnDelBookmarkedLines(); }},
    };
    for (const auto& [name, command] : editorCommands)
        connect(MenuItem(QString::fromLatin1(name)), &QAction::triggered, this,
                [this, command] { RunOnMemo(*this, MemoHost(), command); });
    connect(MenuItem(QStringLiteral("emsGoto")), &QAction::triggered, this, &TMainForm::GotoActionExecute);
    ConnectEvaluateHandlers();
    connect(MenuItem(QStringLiteral("emeColumnsStatistics")), &QAction::triggered, this,
            &TMainForm::ColumnsStatisticsActionExecute);
    connect(MenuItem(QStringLiteral("emfWrapLines")), &QAction::triggered, this,
            &TMainForm::WrapLinesAtMarginActionExecute);
    connect(MenuItem(QStringLiteral("emfUnwrapLines")), &QAction::triggered, this,
            &TMainForm::UnwrapLinesActionExecute);
    // Shift+Home and Shift+End stay with the editor's own keys, which select the same way.
    MenuItem(QStringLiteral("emsGoto"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    MenuItem(QStringLiteral("emeSelectWord"))->setShortcut(QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_W));
    MenuItem(QStringLiteral("emeSelectLine"))->setShortcut(QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_L));
    const std::pair<const char*, void (TMainForm::*)()> clipboard[] = {
        {"emeCut", &TMainForm::CutActionExecute},       {"tbCut", &TMainForm::CutActionExecute},
        {"emeCopy", &TMainForm::CopyActionExecute},     {"tbCopy", &TMainForm::CopyActionExecute},
        {"emePaste", &TMainForm::PasteActionExecute},   {"tbPaste", &TMainForm::PasteActionExecute},
        {"emeSmartPaste", &TMainForm::SmartPasteActionExecute},
    };
    // Sync edit: on with the selection as its block, off recording what the block went through.
    QAction* sync = MenuItem(QStringLiteral("emeSyncEditMode"));
    connect(sync, &QAction::triggered, this, [this](bool checked) {
        RunOnMemo(*this, MemoHost(), [checked](TQXMemo& memo) {
            memo.SetSyncEdit(checked);
            memo.DrawSyncBlock();
        });
    });
    connect(Submenu(QStringLiteral("emEdit")), &QMenu::aboutToShow, this, [this, sync] {
        const bool on = FMemo && FMemo->CaretState().FSyncEdit;
        sync->setEnabled(FMemo && (FMemo->CanCopy() || on));
        sync->setChecked(on);
    });
    for (const auto& [name, handler] : clipboard) {
        const QString objectName = QString::fromLatin1(name);
        QAction* action = CommandItem(objectName);
        connect(action, &QAction::triggered, this, handler);
    }
}

void TMainForm::GotoActionExecute()
{
    zelvo::QtMemoHost* host = MemoHost();
    TQXMemo* memo = host ? host->Memo() : nullptr;
    if (!memo)
        return;
    TGotoForm form(*FLanguage, memo->HexView() ? 1 : 0, this);
    if (form.exec() != QDialog::Accepted)
        return;
    int line = 0, column = 0;
    // A text that is no number goes nowhere, without a message.
    if (!zelvo::ParseGotoLineText(form.LineText().toStdU16String(), memo->HexView(), memo->CaretState().FCurY, line,
                                  column))
        return;
    const bool extend = form.ExtendSelection();
    bool reached = true;
    RunOnMemo(*this, host, [&](TQXMemo& m) { reached = m.acnGotoLine(line, column, extend); });
    if (!reached)
        Prompt(windowTitle(), QString::fromStdU16String(FLanguage->Text(u"Messages", u"074")), mbOK, mtConfirmation);
    host->setFocus();
}

void TMainForm::WrapLinesAtMarginActionExecute()
{
    zelvo::QtMemoHost* host = MemoHost();
    TQXMemo* memo = host ? host->Memo() : nullptr;
    if (!memo)
        return;
    TWrapLinesForm form(*FLanguage, *FSettings, this);
    const bool soft = memo->WordWrap();
    form.rbWrapAsDisplayed->setEnabled(soft);
    (soft ? form.rbWrapAsDisplayed : form.rbWrapAtRightMargin)->setChecked(true);
    form.cbIndentWrapped->setChecked(memo->TextHost()->FIndentWrappedLines);
    if (form.exec() != QDialog::Accepted)
        return;
    WriteSettings();
    RunOnMemo(*this, host, [&](TQXMemo& m) {
        m.WrapLinesAt(form.Option(), form.ColumnText().toStdU16String(), form.IndentWrapped());
    });
    // Soft wrap ends off: the menu and the toolbar show it.
    MenuItem(QStringLiteral("emvWordwrap"))->setChecked(memo->WordWrap());
    FToolbar->findChild<QAction*>(QStringLiteral("tbWordwrap"))->setChecked(memo->WordWrap());
    host->setFocus();
}

void TMainForm::UnwrapLinesActionExecute()
{
    if (!MemoHost() || !MemoHost()->Memo())
        return;
    if (Prompt(QString::fromStdU16String(FLanguage->Text(u"Messages", u"031", u"Unwrap lines")),
               QString::fromStdU16String(FLanguage->Text(u"Messages", u"032",
                                                         u"This action will unwrap lines and keep paragraphs.")),
               mbOK | mbCancel, mtConfirmation) != mrOk)
        return;
    RunOnMemo(*this, MemoHost(), [](TQXMemo& memo) { memo.UnwrapLines(); });
}

QAction* TMainForm::CommandItem(const QString& name) const
{
    return name.startsWith(QLatin1String("tb")) ? FToolbar->findChild<QAction*>(name) : MenuItem(name);
}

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

void TMainForm::SmartPasteActionExecute()
{
    RunOnMemo(*this, MemoHost(), [](TQXMemo& memo) { memo.SmartPasteFromClipboard(); });
}

// The selection, else the word at the caret, searched for from the caret.
void TMainForm::NextOccurenceActionExecute()
{
    RunOnMemo(*this, MemoHost(), [](TQXMemo& memo) {
        std::u16string word;
        memo.acnNextOccurrence(word);
    });
}

void TMainForm::PreviousOccurenceActionExecute()
{
    RunOnMemo(*this, MemoHost(), [](TQXMemo& memo) {
        std::u16string word;
        memo.acnPreviousOccurrence(word);
    });
}

void TMainForm::ConvertTabsToSpacesActionExecute()
{
    RunOnMemo(*this, MemoHost(), [](TQXMemo& memo) { memo.acnConvertTabsToSpaces(false); });
}

void TMainForm::ConvertSpacesToTabsActionExecute()
{
    RunOnMemo(*this, MemoHost(), [](TQXMemo& memo) { memo.acnConvertSpacesToTabs(false); });
}

void TMainForm::ConvertLeadingSpacesToTabsActionExecute()
{
    RunOnMemo(*this, MemoHost(), [](TQXMemo& memo) { memo.acnConvertSpacesToTabs(true); });
}

void TMainForm::RemoveTrailingSpacesActionExecute()
{
    RunOnMemo(*this, MemoHost(), [](TQXMemo& memo) { memo.acnRemoveTrailingWhiteSpaces(false); });
}

void TMainForm::ShowWhiteSpacesActionExecute(bool checked)
{
    FSettings->WriteBool(u"EditorMisc", u"ShowWhiteSpaces", checked);
    WriteSettings();
    ApplyWhiteSpaceMarks();
}

void TMainForm::ApplyWhiteSpaceMarks()
{
    const bool show = MenuItem(QStringLiteral("emvSpaces"))->isChecked();
    for (int i = 0; i < GetPageCount(); ++i) {
        if (TQXMemo* memo = GetMemoControl(i) ? GetMemoControl(i)->Memo() : nullptr) {
            memo->SetShowSpaces(show);
            memo->SetShowTabs(show);
        }
    }
}
