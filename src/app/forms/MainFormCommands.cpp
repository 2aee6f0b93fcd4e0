// The main window's handlers of the editor's commands: each runs one command on the
// document shown and reports a failure in the status bar.
#include "app/forms/MainForm.h"

#include "editor/QXMemo.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/MemIni.h"

#include <QAction>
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
    };
    for (const auto& [name, command] : editorCommands)
        connect(MenuItem(QString::fromLatin1(name)), &QAction::triggered, this,
                [this, command] { RunOnMemo(*this, MemoHost(), command); });
    const std::pair<const char*, void (TMainForm::*)()> clipboard[] = {
        {"emeCut", &TMainForm::CutActionExecute},       {"tbCut", &TMainForm::CutActionExecute},
        {"emeCopy", &TMainForm::CopyActionExecute},     {"tbCopy", &TMainForm::CopyActionExecute},
        {"emePaste", &TMainForm::PasteActionExecute},   {"tbPaste", &TMainForm::PasteActionExecute},
        {"emeSmartPaste", &TMainForm::SmartPasteActionExecute},
    };
    for (const auto& [name, handler] : clipboard) {
        const QString objectName = QString::fromLatin1(name);
        QAction* action = objectName.startsWith(QLatin1String("tb"))
                              ? FToolbar->findChild<QAction*>(objectName)
                              : MenuItem(objectName);
        connect(action, &QAction::triggered, this, handler);
    }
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
