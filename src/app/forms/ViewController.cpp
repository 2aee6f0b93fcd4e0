// The commands whose work is on the window's side: view switches kept in the settings and
// applied to every editor, zoom, deleting, the next occurrence that may
// start again from the top, and inserting the date and time.
#include "app/forms/ViewController.h"
#include "app/forms/ViewWindowHost.h"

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

} // namespace

namespace zelvo {

ViewController::ViewController(ViewWindowHost& host) : FHost(host) {}

ViewController::~ViewController() = default;

void ViewController::ConnectViewCommandHandlers()
{
    for (const ViewToggle& toggle : kViewToggles) {
        FHost.OnCommand(toggle.action, [this, key = toggle.key](bool checked) {
            FHost.SettingsStore().WriteBool(u"EditorMisc", key, checked);
            FHost.WriteSettings();
            // Every window shows the documents the same way.
            FHost.ApplyViewSettingsEverywhere();
        });
    }
    FHost.OnCommand("ShowDocumentMapAction", [this](bool checked) {
        FHost.SettingsStore().WriteBool(u"EditorMisc", u"ShowDocumentMap", checked);
        FHost.WriteSettings();
        for (int i = 0; i < FHost.PageCount(); ++i)
            if (zelvo::QtMemoHost* host = FHost.HostOfPage(i); host && host->Memo()) {
                host->Memo()->SetShowDocumentMap(checked);
                host->Memo()->Invalidate();
            }
    });
    FHost.OnCommand("ShowAnnotationBarAction", [this](bool checked) {
        FHost.SettingsStore().WriteBool(u"EditorMisc", u"ShowAnnotationBar", checked);
        FHost.WriteSettings();
        ShowAnnotationBars(checked, FHost.MonitorDpi());
    });
    FHost.OnCommand("NextOccurenceAction", [this] { FindOccurrence(true); });
    FHost.OnCommand("PreviousOccurenceAction", [this] { FindOccurrence(false); });
    FHost.OnCommand("ZoomInAction", [this] { ZoomStep(1); });
    FHost.OnCommand("ZoomOutAction", [this] { ZoomStep(-1); });
    FHost.OnCommand("ZoomResetAction", [this] { ZoomStep(0); });
    FHost.OnCommand("UseAltFontAction", [this](bool checked) {
        if (!FHost.ActiveMemo())
            return;
        const MemoViewState& vs = FHost.ActiveMemo()->ViewState();
        // The font setters choose the font in use; the heights stay as zoomed.
        if (checked) {
            const int height = vs.FAltFontHeight;
            FHost.ActiveMemo()->SetAltFont(vs.FAltFont);
            FHost.ActiveMemo()->SetAltFontHeight(height);
        } else {
            const int height = vs.FFontHeight;
            FHost.ActiveMemo()->SetFont(vs.FFont);
            FHost.ActiveMemo()->SetFontHeight(height);
        }
        FHost.ActiveMemo()->acnToggleFont();
    });
    FHost.OnCommand("DeleteAction", [this] { DeleteActionExecute(); });
    FHost.OnCommand("InsertDateTimeAction", [this] {
        if (FHost.ActiveMemo())
            FHost.ActiveMemo()->InsertText(
                DateTimeText(QDateTime::currentDateTime(),
                             FHost.SettingsStore().ReadBool(u"EditorMisc", u"LongDateTime", true))
                    .toStdU16String());
    });
}

void ViewController::ApplyViewSettings()
{
    const auto flag = [this](std::u16string_view key, bool def) {
        return FHost.SettingsStore().ReadBool(u"EditorMisc", key, def);
    };
    for (const ViewToggle& toggle : kViewToggles)
        FHost.Action(QString::fromLatin1(toggle.action))
            ->setChecked(flag(toggle.key, toggle.key == u"ShowLineNumbers"));
    const bool lineNumbers = flag(u"ShowLineNumbers", true);
    for (int i = 0; i < FHost.PageCount(); ++i) {
        TQXMemo* memo = FHost.HostOfPage(i) ? FHost.HostOfPage(i)->Memo() : nullptr;
        if (!memo)
            continue;
        zelvo::ApplyMemoViewSettings(*memo, FHost.SettingsStore());
        memo->SetLineNumbers(lineNumbers);
        memo->Invalidate();
    }
}

int ViewController::AnnotationBarPixels(int dpi) const
{
    return static_cast<int>(std::lround(
        FHost.SettingsStore().ReadInteger(u"EditorMisc", u"AnnotationBarWidth", 20) * dpi / 96.0));
}

void ViewController::ShowAnnotationBars(bool on, int dpi)
{
    const int width = AnnotationBarPixels(dpi);
    for (int i = 0; i < FHost.PageCount(); ++i) {
        zelvo::QtMemoHost* host = FHost.HostOfPage(i);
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

QWidget* ViewController::AnnotationBarOf(int tabIndex) const
{
    return zelvo::AnnotationPanelOf(FHost.HostOfPage(tabIndex));
}

void ViewController::ZoomStep(int step)
{
    const int now = FHost.SettingsStore().ReadInteger(u"EditorMisc", u"EditorFontIncrease", 0);
    FHost.SettingsStore().WriteInteger(u"EditorMisc", u"EditorFontIncrease", step == 0 ? 0 : now + step);
    ZoomAllEditors(true);
}

void ViewController::ZoomAllEditors(bool bSetOld)
{
    const TQXMemo* current = FHost.ActiveMemo();
    if (!current)
        return;
    const MemoViewState& from = current->ViewState();
    const std::u16string extension = zelvo::LowerExtension(current->FilePath());
    const int step = FHost.SettingsStore().ReadInteger(u"EditorMisc", u"EditorFontIncrease", 0);
    for (int i = 0; i < FHost.PageCount(); ++i) {
        TQXMemo* memo = FHost.HostOfPage(i) ? FHost.HostOfPage(i)->Memo() : nullptr;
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

QString ViewController::DateTimeText(const QDateTime& when, bool longDateTime)
{
    const QLocale locale;
    return locale.toString(when.date(), longDateTime ? QLocale::LongFormat : QLocale::ShortFormat) +
           QLatin1Char(' ') + locale.toString(when.time(), QLocale::LongFormat);
}

void ViewController::DeleteActionExecute()
{
    TQXMemo* memo = FHost.ActiveMemo();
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

// The selection, else the word at the caret, searched for from the caret; at the end the
// search may start again from the top (or, backwards, from the end) once the user agrees.
void ViewController::FindOccurrence(bool forward)
{
    TQXMemo* memo = FHost.ActiveMemo();
    if (!memo)
        return;
    std::u16string word;
    const auto search = [&] {
        return forward ? memo->acnNextOccurrence(word) : memo->acnPreviousOccurrence(word);
    };
    if (search() || !FHost.SettingsStore().ReadBool(u"Search", u"Continue", true))
        return;
    if (FHost.SettingsStore().ReadBool(u"Search", u"ContinueMessage", true) &&
        FHost.Prompt(QString(),
                     FHost.LanguageText(u"Messages", u"088", std::u16string(kContinueFromStartQuestion)),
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

} // namespace zelvo
