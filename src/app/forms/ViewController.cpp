// The commands whose work is on the window's side: view switches kept in the settings and
// applied to every editor, zoom, deleting, the next occurrence that may
// start again from the top, and inserting the date and time.
#include "app/forms/ViewController.h"
#include "app/forms/ViewWindowHost.h"

#include "app/DocumentOpening.h"
#include "ui/MemoSettings.h"
#include "editor/MemoCaretState.h"
#include "editor/MemoFileRole.h"
#include "editor/MemoSettingsRole.h"
#include "editor/MemoTextRole.h"
#include "editor/MemoViewRole.h"
#include "search/FindOptions.h"
#include "view/MemoViewState.h"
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
    // Both the command the handler is registered for and the name ApplyViewSettings looks the
    // action up by, so one string has to fit both uses.
    const char* action;
    std::u16string_view key;
};
// Each row gives a switch its handler in ConnectViewCommandHandlers and its check mark in
// ApplyViewSettings. The document map and the annotation bar are not in the table because their
// handlers change the tabs directly.
constexpr ViewToggle kViewToggles[] = {
    {"ShowCursorLineAction", u"ShowCursorLine"}, {"ShowIndentLinesAction", u"IndentLines"},
    {"ShowLineBreaksAction", u"ShowLineBreaks"}, {"ShowLineNumbersAction", u"ShowLineNumbers"},
    {"ShowRulerAction", u"ShowRuler"},           {"ShowWhiteSpacesAction", u"ShowWhiteSpaces"},
};

} // namespace

namespace zelvo {

// Only the reference is kept, so the host has to outlive the controller.
ViewController::ViewController(ViewWindowHost& host) : FHost(host) {}

ViewController::~ViewController() = default;

// The handlers capture this, so the controller has to live as long as the host can still run one
// of them.
void ViewController::ConnectViewCommandHandlers()
{
    for (const ViewToggle& toggle : kViewToggles) {
        // The key is captured by value; it views a string literal, so it stays valid long after
        // the loop has ended.
        FHost.OnCommand(toggle.action, [this, key = toggle.key](bool checked) {
            // The store is written before the switch is applied, because ApplyViewSettings takes
            // no value from the handler but reads each key back from the store.
            FHost.SettingsStore().WriteBool(u"EditorMisc", key, checked);
            FHost.WriteSettings();
            // Every window shows the documents the same way.
            FHost.ApplyViewSettingsEverywhere();
        });
    }
    FHost.OnCommand("ShowDocumentMapAction", [this](bool checked) {
        FHost.SettingsStore().WriteBool(u"EditorMisc", u"ShowDocumentMap", checked);
        FHost.WriteSettings();
        // Reaches the tabs of this window only; a page without a host or an editor is skipped.
        for (int i = 0; i < FHost.PageCount(); ++i)
            if (zelvo::QtMemoHost* host = FHost.HostOfPage(i); host && host->Memo()) {
                zelvo::ViewRoleOf(*host->Memo()).SetShowDocumentMap(checked);
                zelvo::ViewRoleOf(*host->Memo()).Invalidate();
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
        zelvo::MemoViewRole& view = zelvo::ViewRoleOf(*FHost.ActiveMemo());
        const MemoViewState& vs = view.ViewState();
        // The font setters choose the font in use; the heights stay as zoomed.
        if (checked) {
            // The height is copied before the font is set and put back after it, so the zoomed
            // height survives even where the setter changes the state that vs refers to.
            const int height = vs.FAltFontHeight;
            view.SetAltFont(vs.FAltFont);
            view.SetAltFontHeight(height);
        } else {
            const int height = vs.FFontHeight;
            view.SetFont(vs.FFont);
            view.SetFontHeight(height);
        }
        view.acnToggleFont();
    });
    FHost.OnCommand("DeleteAction", [this] { DeleteActionExecute(); });
    FHost.OnCommand("InsertDateTimeAction", [this] {
        if (FHost.ActiveMemo())
            zelvo::TextRoleOf(*FHost.ActiveMemo())
                .InsertText(DateTimeText(QDateTime::currentDateTime(),
                                         FHost.SettingsStore().ReadBool(u"EditorMisc", u"LongDateTime", true))
                                .toStdU16String());
    });
}

// Brings check marks and editors in line with the store. Action's result is used without a test,
// so the host must know an action for each name in the table.
void ViewController::ApplyViewSettings()
{
    const auto flag = [this](std::u16string_view key, bool def) {
        return FHost.SettingsStore().ReadBool(u"EditorMisc", key, def);
    };
    // With no stored key a switch counts as off, except the line numbers, which count as on.
    for (const ViewToggle& toggle : kViewToggles)
        FHost.Action(QString::fromLatin1(toggle.action))
            ->setChecked(flag(toggle.key, toggle.key == u"ShowLineNumbers"));
    // The default has to stay the same as the one for the check mark above, or the menu and the
    // editors would disagree while the key is missing.
    const bool lineNumbers = flag(u"ShowLineNumbers", true);
    for (int i = 0; i < FHost.PageCount(); ++i) {
        TQXMemo* memo = FHost.HostOfPage(i) ? FHost.HostOfPage(i)->Memo() : nullptr;
        if (!memo)
            continue;
        zelvo::MemoViewRole& view = zelvo::ViewRoleOf(*memo);
        zelvo::ApplyMemoViewSettings(zelvo::SettingsRoleOf(*memo), FHost.SettingsStore());
        view.SetLineNumbers(lineNumbers);
        view.Invalidate();
    }
}

int ViewController::AnnotationBarPixels(int dpi) const
{
    // The product is divided as a floating-point number and rounded to the nearest pixel: a width
    // of 15 at 120 dpi is 1800 / 96 = 18.75, so 19; the default 20 at 144 dpi gives 30.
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
        zelvo::MemoViewRole& viewRole = zelvo::ViewRoleOf(*memo);
        // A compare session keeps the bar it shows its differences on; the bar then goes
        // with the session unless the view asks for it.
        viewRole.SetHasAnnotationPanel(on);
        if (on) {
            // A bar of another width (a new monitor, a new setting) is made again.
            if (QWidget* panel = zelvo::AnnotationPanelOf(host); panel && panel->width() != width)
                zelvo::RemoveAnnotationPanel(host);
            // Also reached when a bar of the right width is already there, so AddAnnotationPanel
            // is relied on to cope with an existing bar.
            zelvo::AddAnnotationPanel(host, width);
        } else if (!viewRole.TextDiffMode()) {
            // While a compare session holds the bar, the flag set above is already false although
            // the bar is still there: the flag tells what the view asks for, not whether a bar
            // exists.
            zelvo::RemoveAnnotationPanel(host);
        }
    }
}

QWidget* ViewController::AnnotationBarOf(int tabIndex) const
{
    return zelvo::AnnotationPanelOf(FHost.HostOfPage(tabIndex));
}

// The new step goes through the store, where ZoomAllEditors reads it. A stored 2 becomes 1 with
// step -1 and 0 with step 0. The store changes even when no editor is active, and nothing here
// limits the value.
void ViewController::ZoomStep(int step)
{
    const int now = FHost.SettingsStore().ReadInteger(u"EditorMisc", u"EditorFontIncrease", 0);
    FHost.SettingsStore().WriteInteger(u"EditorMisc", u"EditorFontIncrease", step == 0 ? 0 : now + step);
    ZoomAllEditors(true);
}

void ViewController::ZoomAllEditors(bool bSetOld)
{
    // The active editor is the model for the fonts; without one no editor is touched, not even for
    // the step.
    const TQXMemo* current = FHost.ActiveMemo();
    if (!current)
        return;
    const MemoViewState& from = zelvo::ViewRoleOf(*current).ViewState();
    const std::u16string extension = zelvo::LowerExtension(zelvo::FileRoleOf(*current).FilePath());
    const int step = FHost.SettingsStore().ReadInteger(u"EditorMisc", u"EditorFontIncrease", 0);
    for (int i = 0; i < FHost.PageCount(); ++i) {
        TQXMemo* memo = FHost.HostOfPage(i) ? FHost.HostOfPage(i)->Memo() : nullptr;
        if (!memo)
            continue;
        zelvo::MemoViewRole& view = zelvo::ViewRoleOf(*memo);
        view.SetFontIncreaseValue(step);
        // Editors of another extension take only the zoom step and keep their own fonts. The model
        // itself is passed over because its fonts are the source.
        if (memo == current || zelvo::LowerExtension(zelvo::FileRoleOf(*memo).FilePath()) != extension)
            continue;
        // The font in use is set last: the setters make their font the one in use.
        if (view.ViewState().FUseAltFont) {
            view.SetFont(from.FFont);
            view.SetAltFont(from.FAltFont);
        } else {
            view.SetAltFont(from.FAltFont);
            view.SetFont(from.FFont);
        }
        // The heights come after both fonts, as in the UseAltFontAction handler, so that the
        // model's zoomed heights have the last word over whatever the font setters did.
        view.SetFontHeight(from.FFontHeight);
        view.SetAltFontHeight(from.FAltFontHeight);
        if (bSetOld)
            view.SetOldFontHeight(from.FOldFontHeight);
        view.acnToggleFont();
    }
}

QString ViewController::DateTimeText(const QDateTime& when, bool longDateTime)
{
    // A default-constructed QLocale is the application's default locale. Only the date follows
    // longDateTime; the time has the long format either way.
    const QLocale locale;
    return locale.toString(when.date(), longDateTime ? QLocale::LongFormat : QLocale::ShortFormat) +
           QLatin1Char(' ') + locale.toString(when.time(), QLocale::LongFormat);
}

void ViewController::DeleteActionExecute()
{
    TQXMemo* memo = FHost.ActiveMemo();
    if (!memo)
        return;
    zelvo::MemoTextRole& text = zelvo::TextRoleOf(*memo);
    zelvo::MemoViewRole& view = zelvo::ViewRoleOf(*memo);
    // The first mode that applies wins, so the order matters: synchronized editing goes before
    // several carets, those before column mode, and the hex view is asked only when none of them
    // is on. The plain deletion is what remains.
    if (text.CaretState().FSyncEdit)
        text.SyncDeleteSelection();
    else if (text.MultiCaretsActive())
        text.MultiEditDelete();
    else if (text.ColumnMode())
        // One character per row only for a block without width: a block goes as a whole.
        text.DeleteColSelection(true, true, !text.CanCopy(), false);
    else if (view.HexView())
        view.HexViewObject().DeleteSelection(true);
    else
        text.DeleteSelection(true, true, false, false);
}

// The selection, else the word at the caret, searched for from the caret; at the end the
// search may start again from the top (or, backwards, from the end) once the user agrees.
void ViewController::FindOccurrence(bool forward)
{
    TQXMemo* memo = FHost.ActiveMemo();
    if (!memo)
        return;
    zelvo::MemoTextRole& text = zelvo::TextRoleOf(*memo);
    // Kept outside the lambda so that whatever the first search leaves in it is still there for
    // the second one, which runs after the caret has been moved away.
    std::u16string word;
    const auto search = [&] {
        return forward ? text.acnNextOccurrence(word) : text.acnPreviousOccurrence(word);
    };
    // Ends here when something was found or when Continue is off. With Continue on and
    // ContinueMessage off the search wraps without asking; when it asks, any answer but Yes leaves
    // the caret alone.
    if (search() || !FHost.SettingsStore().ReadBool(u"Search", u"Continue", true))
        return;
    if (FHost.SettingsStore().ReadBool(u"Search", u"ContinueMessage", true) &&
        FHost.Prompt(QString(), FHost.LanguageText(u"Messages", u"088", std::u16string(kSearchWrapQuestion)),
                     mbYes | mbNo, mtConfirmation) != mrYes)
        return;
    if (forward) {
        text.SetTextCursor(0, 0, true);
    } else {
        // Line indices start at 0, so ten lines give 9; the max keeps the index from going below
        // 0. A last line of 12 UTF-16 units puts the cursor at column 13.
        const int last = std::max(0, text.Lines()->Count() - 1);
        text.SetTextCursor(static_cast<int>(text.Lines()->Get(last).size()) + 1, last, true);
    }
    // One more try only: its result is not looked at, so a second miss brings no further question,
    // and nothing here moves the caret back to where it was.
    search();
}

} // namespace zelvo
