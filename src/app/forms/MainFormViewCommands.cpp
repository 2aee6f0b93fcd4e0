// The commands whose work is on the window's side: view switches kept in the settings and
// applied to every editor, zoom, the hex switch, deleting, the next occurrence that may
// start again from the top, and inserting the date and time.
#include "app/forms/MainForm.h"

#include "app/DocumentOpening.h"
#include "ui/MemoSettings.h"
#include "editor/QXMemo.h"
#include "platform/FileIO.h"
#include "platform/qt/QtAnnotationPanel.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/MemIni.h"
#include "textbuf/QXMemoStrings.h"
#include "view/QXHexView.h"

#include <QAction>
#include <QDateTime>
#include <QLocale>
#include <QStatusBar>
#include <QWidget>

#include <algorithm>
#include <exception>
#include <cmath>
#include <vector>
#include <string_view>

namespace {

// The switches of the View menu and the [EditorMisc] keys that keep them.
struct ViewToggle {
    const char* action;
    std::u16string_view key;
};
constexpr ViewToggle kViewToggles[] = {
    {"ShowCursorLineAction", u"ShowCursorLine"}, {"ShowIndentLinesAction", u"IndentLines"},
    {"ShowLineBreaksAction", u"ShowLineBreaks"}, {"ShowLineNumbersAction", u"ShowLineNumbers"},
    {"ShowRulerAction", u"ShowRuler"},           {"ShowWhiteSpacesAction", u"ShowWhiteSpaces"},
};

// Byte-order mark lengths of the encodings whose mark the hex view shows as bytes.
int MarkLength(const TQXMemo& memo)
{
    if (!memo.UseBOM())
        return 0;
    switch (memo.Lines()->SaveFormat().FCodePage) {
    case 1200:
    case 1201:
        return 2;
    case 65001:
        return 3;
    default:
        return 0;
    }
}

} // namespace

void TMainForm::ConnectViewCommandHandlers()
{
    for (const ViewToggle& toggle : kViewToggles) {
        OnAction(toggle.action, [this, key = toggle.key](bool checked) {
            FSettings->WriteBool(u"EditorMisc", key, checked);
            WriteSettings();
            // Every window shows the documents the same way.
            TMainForm* first = MainForm() ? MainForm() : this;
            std::vector<TMainForm*> windows{first};
            windows.insert(windows.end(), first->ExtForms().begin(), first->ExtForms().end());
            if (std::find(windows.begin(), windows.end(), this) == windows.end())
                windows.push_back(this);
            for (TMainForm* window : windows)
                window->ApplyViewSettings();
        });
    }
    OnAction("ShowDocumentMapAction", [this](bool checked) {
        FSettings->WriteBool(u"EditorMisc", u"ShowDocumentMap", checked);
        WriteSettings();
        for (int i = 0; i < GetPageCount(); ++i)
            if (zelvo::QtMemoHost* host = GetMemoControl(i); host && host->Memo()) {
                host->Memo()->SetShowDocumentMap(checked);
                host->Memo()->Invalidate();
            }
    });
    OnAction("ShowAnnotationBarAction", [this](bool checked) {
        FSettings->WriteBool(u"EditorMisc", u"ShowAnnotationBar", checked);
        WriteSettings();
        ShowAnnotationBars(checked, MonitorDpi());
    });
    OnAction("ZoomInAction", [this] { ZoomStep(1); });
    OnAction("ZoomOutAction", [this] { ZoomStep(-1); });
    OnAction("ZoomResetAction", [this] { ZoomStep(0); });
    OnAction("UseAltFontAction", [this](bool checked) {
        if (!FMemo)
            return;
        const MemoViewState& vs = FMemo->ViewState();
        // The font setters choose the font in use; the heights stay as zoomed.
        if (checked) {
            const int height = vs.FAltFontHeight;
            FMemo->SetAltFont(vs.FAltFont);
            FMemo->SetAltFontHeight(height);
        } else {
            const int height = vs.FFontHeight;
            FMemo->SetFont(vs.FFont);
            FMemo->SetFontHeight(height);
        }
        FMemo->acnToggleFont();
    });
    OnAction("DeleteAction", [this] { DeleteActionExecute(); });
    OnAction("InsertDateTimeAction", [this] {
        if (FMemo)
            FMemo->InsertText(DateTimeText(QDateTime::currentDateTime(),
                                           FSettings->ReadBool(u"EditorMisc", u"LongDateTime", true))
                                  .toStdU16String());
    });
}

void TMainForm::ApplyViewSettings()
{
    const auto flag = [this](std::u16string_view key, bool def) {
        return FSettings->ReadBool(u"EditorMisc", key, def);
    };
    for (const ViewToggle& toggle : kViewToggles)
        Action(QString::fromLatin1(toggle.action))
            ->setChecked(flag(toggle.key, toggle.key == u"ShowLineNumbers"));
    const bool lineNumbers = flag(u"ShowLineNumbers", true);
    for (int i = 0; i < GetPageCount(); ++i) {
        TQXMemo* memo = GetMemoControl(i) ? GetMemoControl(i)->Memo() : nullptr;
        if (!memo)
            continue;
        zelvo::ApplyMemoViewSettings(*memo, *FSettings);
        memo->SetLineNumbers(lineNumbers);
        memo->Invalidate();
    }
}

int TMainForm::AnnotationBarPixels(int dpi) const
{
    return static_cast<int>(
        std::lround(FSettings->ReadInteger(u"EditorMisc", u"AnnotationBarWidth", 20) * dpi / 96.0));
}

void TMainForm::ShowAnnotationBars(bool on, int dpi)
{
    const int width = AnnotationBarPixels(dpi);
    for (int i = 0; i < GetPageCount(); ++i) {
        zelvo::QtMemoHost* host = GetMemoControl(i);
        TQXMemo* memo = host ? host->Memo() : nullptr;
        if (!memo)
            continue;
        // A compare session keeps the bar it shows its differences on; the bar then goes
        // with the session unless the view asks for it.
        memo->SetHasAnnotationPanel(on);
        if (on) {
            // A bar of another width (a new monitor, a new setting) is made again.
            if (QWidget* panel = zelvo::AnnotationPanelOf(host); panel && panel->width() != width)
                zelvo::RemoveAnnotationPanel(host);
            zelvo::AddAnnotationPanel(host, width);
        } else if (!memo->TextDiffMode()) {
            zelvo::RemoveAnnotationPanel(host);
        }
    }
}

QWidget* TMainForm::AnnotationBarOf(int tabIndex) const
{
    return zelvo::AnnotationPanelOf(GetMemoControl(tabIndex));
}

void TMainForm::ZoomStep(int step)
{
    const int now = FSettings->ReadInteger(u"EditorMisc", u"EditorFontIncrease", 0);
    FSettings->WriteInteger(u"EditorMisc", u"EditorFontIncrease", step == 0 ? 0 : now + step);
    ZoomAllEditors(true);
}

void TMainForm::ZoomAllEditors(bool bSetOld)
{
    const TQXMemo* current = FMemo;
    if (!current)
        return;
    const MemoViewState& from = current->ViewState();
    const std::u16string extension = zelvo::LowerExtension(current->FilePath());
    const int step = FSettings->ReadInteger(u"EditorMisc", u"EditorFontIncrease", 0);
    for (int i = 0; i < GetPageCount(); ++i) {
        TQXMemo* memo = GetMemoControl(i) ? GetMemoControl(i)->Memo() : nullptr;
        if (!memo)
            continue;
        memo->SetFontIncreaseValue(step);
        if (memo == current || zelvo::LowerExtension(memo->FilePath()) != extension)
            continue;
        // The font in use is set last: the setters make their font the one in use.
        if (memo->ViewState().FUseAltFont) {
            memo->SetFont(from.FFont);
            memo->SetAltFont(from.FAltFont);
        } else {
            memo->SetAltFont(from.FAltFont);
            memo->SetFont(from.FFont);
        }
        memo->SetFontHeight(from.FFontHeight);
        memo->SetAltFontHeight(from.FAltFontHeight);
        if (bSetOld)
            memo->SetOldFontHeight(from.FOldFontHeight);
        memo->acnToggleFont();
    }
}

QString TMainForm::DateTimeText(const QDateTime& when, bool longDateTime)
{
    const QLocale locale;
    return locale.toString(when.date(), longDateTime ? QLocale::LongFormat : QLocale::ShortFormat) +
           QLatin1Char(' ') + locale.toString(when.time(), QLocale::LongFormat);
}

void TMainForm::DeleteActionExecute()
{
    TQXMemo* memo = FMemo;
    if (!memo)
        return;
    if (memo->CaretState().FSyncEdit)
        memo->SyncDeleteSelection();
    else if (memo->MultiCaretsActive())
        memo->MultiEditDelete();
    else if (memo->ColumnMode())
        // One character per row only for a block without width: a block goes as a whole.
        memo->DeleteColSelection(true, true, !memo->CanCopy(), false);
    else if (memo->HexView())
        memo->HexViewObject().DeleteSelection(true);
    else
        memo->DeleteSelection(true, true, false, false);
}

// A text document is shown in hex by reading its bytes again (the caret keeps its place:
// the character offset is taken as the byte address, the mark's bytes added); documents
// opened as bytes switch inside the editor.
void TMainForm::ToggleHexViewExecute(bool checked)
{
    // Bytes have no rows to line up: a comparison ends first.
    if (checked)
        EndComparison(MemoHost());
    if (checked)
        SetActiveMemoActive(false);
    TQXMemo* memo = FMemo;
    // Insert or overwrite stays as it was: reading the bytes in again must not reset it.
    const bool overwrite = memo && memo->Overwrite();
    const auto keepTypingMode = [&] {
        if (memo && memo->Overwrite() != overwrite) {
            memo->SetOverwrite(overwrite);
            UpdateStatusEditMode();
        }
    };
    if (memo) {
        const auto remembered = FHexTextModes.find(memo);
        const bool reloaded = remembered != FHexTextModes.end();
        if (checked && !reloaded && !memo->BinaryMode() && !memo->HexView() &&
            FSettings->ReadBool(u"EditorMisc", u"HexViewReopen", true)) {
            const int offset =
                memo->TextFromPos(memo->CaretState().FCurX, memo->CaretState().FCurY) + MarkLength(*memo);
            const HexTextMode mode{static_cast<int>(memo->Lines()->SaveFormat().FCodePage), memo->UseBOM(),
                                   memo->WordWrap()};
            // The text's steps stay undoable behind a marker; undo meets it and switches back.
            if (!FHexSwitchFromUndo)
                memo->HexViewObject().HexEditBegin();
            if (ReloadAsTextOrHex(0, false, -1)) {
                FHexTextModes.insert(memo, mode);
                memo->SetHexView(true);
                HexGotoAddress(*memo, offset);
            }
            keepTypingMode();
            ShowHexViewState();
            return;
        }
        // A document read as bytes for the hex view is read as text again, whatever the
        // setting says now: it was never meant to stay bytes.
        if (!checked && reloaded) {
            const HexTextMode mode = *remembered;
            int offset = memo->HexViewObject().CaretAddress();
            if (!FHexSwitchFromUndo)
                memo->HexViewObject().HexEditEnd();
            memo->SetHexView(false);
            if (ReloadAsTextOrHex(mode.codePage, mode.useBOM, mode.wordWrap ? 1 : 0)) {
                FHexTextModes.remove(memo);
                offset = std::max(0, offset - MarkLength(*memo));
                int x = 0, y = 0;
                memo->PosFromText(offset, x, y);
                memo->SetTextCursor(x, y, true);
            } else {
                memo->SetHexView(true);
            }
            keepTypingMode();
            ShowHexViewState();
            return;
        }
        // Stepping over the marker with undo or redo switches back without a new marker.
        if (!FHexSwitchFromUndo)
            checked ? memo->HexViewObject().HexEditBegin() : memo->HexViewObject().HexEditEnd();
        memo->SetHexView(checked);
        PageControl1->update();
    }
    keepTypingMode();
    ShowHexViewState();
}

void TMainForm::HexGotoAddress(TQXMemo& memo, int address)
{
    TQXHexView& view = memo.HexViewObject();
    view.HexGotoAddress(address);
    // The caret's row in the middle of the view, as a find shows its match.
    const int rows = view.CharHeight() > 0 ? view.TextRect().Height() / view.CharHeight() : 0;
    memo.SetTopLine(std::max(0, view.CaretRow() - rows / 2));
    memo.Invalidate();
}

void TMainForm::ForgetHexTextMode(const TQXMemo* memo)
{
    FHexTextModes.remove(memo);
}

// The selection, else the word at the caret, searched for from the caret; at the end the
// search may start again from the top (or, backwards, from the end) once the user agrees.
void TMainForm::FindOccurrence(bool forward)
{
    TQXMemo* memo = FMemo;
    if (!memo)
        return;
    std::u16string word;
    const auto search = [&] {
        return forward ? memo->acnNextOccurrence(word) : memo->acnPreviousOccurrence(word);
    };
    if (search() || !FSettings->ReadBool(u"Search", u"Continue", true))
        return;
    if (FSettings->ReadBool(u"Search", u"ContinueMessage", true) &&
        Prompt(QString(), LanguageText(u"Messages", u"088", std::u16string(kContinueFromStartQuestion)),
               mbYes | mbNo, mtConfirmation) != mrYes)
        return;
    if (forward) {
        memo->SetTextCursor(0, 0, true);
    } else {
        const int last = std::max(0, memo->Lines()->Count() - 1);
        memo->SetTextCursor(static_cast<int>(memo->Lines()->Get(last).size()) + 1, last, true);
    }
    search();
}

void TMainForm::SetWordCountDialogFactory(WordCountDialogFactory factory)
{
    const bool first = !FWordCountDialogFactory;
    FWordCountDialogFactory = std::move(factory);
    if (first)
        OnAction("WordCountAction", [this] {
            if (!FMemo || !FWordCountDialogFactory)
                return;
            if (const std::unique_ptr<zelvo::WordCountDialogView> dialog =
                    FWordCountDialogFactory(*this, *FMemo))
                dialog->Exec();
        });
}
