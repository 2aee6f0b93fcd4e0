// The hex switch, and the editor's menu in the hex view: the clipboard commands, the copies
// of the selection in other notations, the row and column widths and the character display.
#include "app/forms/HexController.h"
#include "app/forms/HexWindowHost.h"
#include "app/forms/SavingController.h"

#include "ui/MemoSettings.h"
#include "editor/MemoCaretState.h"
#include "editor/MemoFileRole.h"
#include "editor/MemoTextRole.h"
#include "editor/MemoViewRole.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/MemIni.h"
#include "textbuf/QXMemoStrings.h"
#include "view/QXHexView.h"

#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>
#include <QTabWidget>
#include <QPoint>

#include <algorithm>
#include <functional>

namespace {

struct CopyAsItem {
    const char* name;
    const char* caption;
    TQXHexView::CopyKind kind;
};

constexpr CopyAsItem kCopyAsItems[] = {
    {"HexCopyAsAnsi", "Ascii/Ansi", TQXHexView::CopyKind::Ansi},
    {"HexCopyAsC", "C/C++", TQXHexView::CopyKind::C},
    {"HexCopyAsCSharp", "C#", TQXHexView::CopyKind::CSharp},
    {"HexCopyAsJava", "Java", TQXHexView::CopyKind::Java},
    {"HexCopyAsPascal", "Pascal/Delphi", TQXHexView::CopyKind::Pascal},
    {"HexCopyAsVB", "Basic (Blitz)", TQXHexView::CopyKind::Basic},
    {nullptr, nullptr, TQXHexView::CopyKind::Ansi},
    {"HexCopyAsHtml", "Html", TQXHexView::CopyKind::Html},
    {"HexCopyAsRTF", "RTF", TQXHexView::CopyKind::Rtf},
};

// Byte-order mark lengths of the encodings whose mark the hex view shows as bytes.
int MarkLength(const TQXMemo& memo)
{
    if (!zelvo::FileRoleOf(memo).UseBOM())
        return 0;
    switch (zelvo::TextRoleOf(memo).Lines()->SaveFormat().FCodePage) {
    case 1200:
    case 1201:
        return 2;
    case 65001:
        return 3;
    default:
        return 0;
    }
}

// The hex view shows the file's bytes, where a break is one byte (LF or CR) or two (CR LF);
// the text's own offsets count two for every break. A document of mixed breaks is counted by
// the kind most of its lines have.
bool OneByteBreaks(const TQXMemoStrings& lines)
{
    switch (lines.SaveFormat().FSysTextType) {
    case sttUnix:
    case sttMac:
    case sttMixedUnix:
    case sttMixedMac:
        return true;
    default:
        return false;
    }
}

// The caret's byte address in the file, each char taken as one byte: exact for single-byte text.
int CaretByteAddress(zelvo::MemoTextRole& text)
{
    const MemoCaretState& caret = text.CaretState();
    return OneByteBreaks(*text.Lines()) ? text.Lines()->GetHexPos(caret.FCurY, caret.FCurX)
                                        : text.TextFromPos(caret.FCurX, caret.FCurY);
}

// The text position of a byte address, the way back of CaretByteAddress.
void PosFromByteAddress(zelvo::MemoTextRole& text, int address, int& x, int& y)
{
    if (OneByteBreaks(*text.Lines()))
        text.Lines()->GetTextPosFromHexPos(address, x, y, false);
    else
        text.PosFromText(address, x, y);
}

} // namespace

namespace zelvo {

HexController::HexController(HexWindowHost& host) : FHost(host) {}

HexController::~HexController() = default;

// A text document is shown in hex by reading its bytes again (the caret keeps its place:
// the character offset is taken as the byte address, the mark's bytes added); documents
// opened as bytes switch inside the editor.
void HexController::ShowHexViewState()
{
    // The menu item and the tool button show the document in front.
    const bool hex = FHost.ActiveMemo() && zelvo::ViewRoleOf(*FHost.ActiveMemo()).HexView();
    FHost.Action(QStringLiteral("ToggleHexViewAction"))->setChecked(hex);
    if (FHost.ActiveMemo())
        FHost.SetHexViewMode(hex ? (zelvo::ViewRoleOf(*FHost.ActiveMemo()).BinaryMode() ? 1 : 2) : 0);
    FHost.RequestActionUpdate();
}

void HexController::ToggleHexViewExecute(bool checked)
{
    // Bytes have no rows to line up: a comparison ends first.
    if (checked)
        FHost.EndComparison(FHost.ActiveHost());
    if (checked)
        FHost.SetActiveMemoActive(false);
    TQXMemo* memo = FHost.ActiveMemo();
    // Insert or overwrite stays as it was: reading the bytes in again must not reset it.
    const bool overwrite = memo && zelvo::TextRoleOf(*memo).Overwrite();
    const auto keepTypingMode = [&] {
        if (memo && zelvo::TextRoleOf(*memo).Overwrite() != overwrite) {
            zelvo::TextRoleOf(*memo).SetOverwrite(overwrite);
            FHost.UpdateStatusEditMode();
        }
    };
    if (memo) {
        zelvo::MemoTextRole& textRole = zelvo::TextRoleOf(*memo);
        zelvo::MemoViewRole& viewRole = zelvo::ViewRoleOf(*memo);
        const auto remembered = FHexTextModes.find(memo);
        const bool reloaded = remembered != FHexTextModes.end();
        if (checked && !reloaded && !viewRole.BinaryMode() && !viewRole.HexView() &&
            FHost.SettingsStore().ReadBool(u"EditorMisc", u"HexViewReopen", true)) {
            const int offset = CaretByteAddress(textRole) + MarkLength(*memo);
            const HexTextMode mode{static_cast<int>(textRole.Lines()->SaveFormat().FCodePage),
                                   zelvo::FileRoleOf(*memo).UseBOM(), viewRole.WordWrap()};
            // The text's steps stay undoable behind a marker; undo meets it and switches back.
            if (!FHexSwitchFromUndo)
                viewRole.HexViewObject().HexEditBegin();
            if (FHost.Saving().ReloadAsTextOrHex(0, false, -1)) {
                FHexTextModes.insert(memo, mode);
                viewRole.SetHexView(true);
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
            int offset = viewRole.HexViewObject().CaretAddress();
            if (!FHexSwitchFromUndo)
                viewRole.HexViewObject().HexEditEnd();
            viewRole.SetHexView(false);
            if (FHost.Saving().ReloadAsTextOrHex(mode.codePage, mode.useBOM, mode.wordWrap ? 1 : 0)) {
                FHexTextModes.remove(memo);
                offset = std::max(0, offset - MarkLength(*memo));
                int x = 0, y = 0;
                PosFromByteAddress(textRole, offset, x, y);
                textRole.SetTextCursor(x, y, true);
            } else {
                viewRole.SetHexView(true);
            }
            keepTypingMode();
            ShowHexViewState();
            return;
        }
        // Stepping over the marker with undo or redo switches back without a new marker.
        if (!FHexSwitchFromUndo)
            checked ? viewRole.HexViewObject().HexEditBegin() : viewRole.HexViewObject().HexEditEnd();
        viewRole.SetHexView(checked);
        FHost.Tabs().update();
    }
    keepTypingMode();
    ShowHexViewState();
}

void HexController::HexGotoAddress(TQXMemo& memo, int address)
{
    zelvo::MemoViewRole& viewRole = zelvo::ViewRoleOf(memo);
    TQXHexView& view = viewRole.HexViewObject();
    view.HexGotoAddress(address);
    // The caret's row in the middle of the view, as a find shows its match.
    const int rows = view.CharHeight() > 0 ? view.TextRect().Height() / view.CharHeight() : 0;
    viewRole.SetTopLine(std::max(0, view.CaretRow() - rows / 2));
    viewRole.Invalidate();
}

void HexController::ForgetHexTextMode(const TQXMemo* memo)
{
    FHexTextModes.remove(memo);
}

QMenu* HexController::HexPopupMenu()
{
    if (FHexPopupMenu)
        return FHexPopupMenu;
    FHexPopupMenu = new QMenu(&FHost.Window());
    FHexPopupMenu->setObjectName(QStringLiteral("HexPopupMenu"));
    QMenu* menu = FHexPopupMenu;
    // Items that stand for a window command carry it out, enabled as it is.
    const auto command = [this, menu](const char* name, const char* action) {
        QAction* item = menu->addAction(QString());
        item->setObjectName(QString::fromLatin1(name));
        const QString actionName = QString::fromLatin1(action);
        connect(item, &QAction::triggered, this, [this, actionName] { FHost.Action(actionName)->trigger(); });
        return item;
    };
    const auto onMemo = [this](const std::function<void(TQXMemo&)>& run) {
        return [this, run] {
            if (FHost.ActiveMemo())
                run(*FHost.ActiveMemo());
        };
    };
    command("HexPopCut", "CutAction");
    command("HexPopCopy", "CopyAction");
    QMenu* copyAs = menu->addMenu(QStringLiteral("Copy As"));
    copyAs->setObjectName(QStringLiteral("HexPopCopyAs"));
    for (const CopyAsItem& i : kCopyAsItems) {
        if (!i.name) {
            copyAs->addSeparator();
            continue;
        }
        QAction* item = copyAs->addAction(QString::fromUtf8(i.caption));
        item->setObjectName(QString::fromLatin1(i.name));
        const TQXHexView::CopyKind kind = i.kind;
        connect(item, &QAction::triggered, this, onMemo([kind](TQXMemo& memo) {
                    if (zelvo::ViewRoleOf(memo).HexView())
                        zelvo::ViewRoleOf(memo).HexViewObject().CopyAsToClipboard(kind);
                }));
    }
    command("HexPopPaste", "PasteAction");
    command("HexPopDelete", "DeleteAction");
    menu->addSeparator();
    // The hex settings as radio groups; their marks follow the editor when the menu opens.
    struct Radio {
        const char* name;
        const char* caption;
        int value;
    };
    const auto radios = [this, menu, onMemo](const char* name, const char* caption,
                                             std::initializer_list<Radio> items,
                                             const std::function<void(TQXMemo&, int)>& set) {
        QMenu* sub = menu->addMenu(QString::fromUtf8(caption));
        sub->setObjectName(QString::fromLatin1(name));
        auto* group = new QActionGroup(sub);
        for (const Radio& r : items) {
            QAction* item = sub->addAction(QString::fromUtf8(r.caption));
            item->setObjectName(QString::fromLatin1(r.name));
            item->setCheckable(true);
            item->setData(r.value);
            group->addAction(item);
            const int v = r.value;
            connect(item, &QAction::triggered, this, onMemo([set, v](TQXMemo& memo) { set(memo, v); }));
        }
    };
    // A choice sets the editor and is kept for documents of its kind: new ones take it at
    // once, open ones when the settings are next applied to them.
    const auto keep = [this](TQXMemo& memo, zelvo::HexSetting setting, int v) {
        zelvo::WriteMemoHexSetting(FHost.SettingsStore(), zelvo::ViewRoleOf(memo).BinaryMode(), setting, v);
    };
    radios("mHexBytesPerRow", "Bytes per row",
           {{"mHexBytesPerRow1", "16", 16}, {"mHexBytesPerRow2", "24", 24}, {"mHexBytesPerRow3", "32", 32}},
           [keep](TQXMemo& memo, int v) {
               zelvo::ViewRoleOf(memo).SetHexBytesPerRow(v);
               keep(memo, zelvo::HexSetting::BytesPerRow, v);
           });
    radios("mHexBytesPerColumn", "Bytes per column",
           {{"mHexBytesPerColumn1", "1", 1}, {"mHexBytesPerColumn2", "2", 2}}, [keep](TQXMemo& memo, int v) {
               zelvo::ViewRoleOf(memo).SetHexBytesPerColumn(v);
               keep(memo, zelvo::HexSetting::BytesPerColumn, v);
           });
    radios("mHexAnsiAscii", "Display ANSI/ASCII", {{"mHexAsAnsi", "ANSI", 0}, {"mHexAsAscii", "ASCII", 1}},
           [keep](TQXMemo& memo, int v) {
               zelvo::ViewRoleOf(memo).SetHexTextAsAscii(v == 1);
               zelvo::ViewRoleOf(memo).Invalidate();
               keep(memo, zelvo::HexSetting::Ascii, v);
           });
    menu->addSeparator();
    command("HexPopClose", "CloseAction")->setText(QStringLiteral("Close Page"));
    return FHexPopupMenu;
}

void HexController::MemoContextPopup(zelvo::QtMemoHost* host, int x, int y)
{
    TQXMemo* memo = host ? host->Memo() : nullptr;
    if (!memo || !(zelvo::ViewRoleOf(*memo).HexView() || zelvo::ViewRoleOf(*memo).BinaryMode()))
        return;
    zelvo::MemoViewRole& viewRole = zelvo::ViewRoleOf(*memo);
    QMenu* menu = HexPopupMenu();
    // The clipboard entries read as the Edit menu's and are enabled as its commands are.
    const auto caption = [this, menu](const char* name, std::u16string_view key, std::u16string_view def,
                                      const char* action) {
        QAction* item = menu->findChild<QAction*>(QString::fromLatin1(name));
        item->setText(FHost.LanguageText(u"Menu", key, def));
        item->setEnabled(FHost.Action(QString::fromLatin1(action))->isEnabled());
    };
    FHost.UpdateActions();
    caption("HexPopCut", u"1003", u"Cu&t", "CutAction");
    caption("HexPopCopy", u"1004", u"&Copy", "CopyAction");
    caption("HexPopPaste", u"1005", u"&Paste", "PasteAction");
    caption("HexPopDelete", u"1006", u"&Delete", "DeleteAction");
    // The copies need a selection in the hex view.
    const bool selected = viewRole.HexView() && viewRole.HexViewObject().GetSelectionLength() > 0;
    menu->findChild<QMenu*>(QStringLiteral("HexPopCopyAs"))->setEnabled(selected);
    const auto mark = [menu](const char* name, int value) {
        for (QAction* item : menu->findChild<QMenu*>(QString::fromLatin1(name))->actions())
            item->setChecked(item->data().toInt() == value);
    };
    mark("mHexBytesPerRow", viewRole.HexBytesPerRow());
    mark("mHexBytesPerColumn", viewRole.HexBytesPerColumn());
    mark("mHexAnsiAscii", viewRole.HexTextAsAscii() ? 1 : 0);
    // Two bytes per column are a binary document's.
    menu->findChild<QAction*>(QStringLiteral("mHexBytesPerColumn2"))->setEnabled(viewRole.BinaryMode());
    menu->popup(host->mapToGlobal(QPoint(x, y)));
}

void HexController::HexEditChange(TQXMemo* memo)
{
    // The editor asks once its undo step is done: the next step must meet the document in
    // the form its records were made in, so the switch happens now.
    if (memo != FHost.ActiveMemo())
        return;
    QAction* toggle = FHost.Action(QStringLiteral("ToggleHexViewAction"));
    FHexSwitchFromUndo = true;
    toggle->setChecked(!zelvo::ViewRoleOf(*memo).HexView());
    ToggleHexViewExecute(toggle->isChecked());
    FHexSwitchFromUndo = false;
}

} // namespace zelvo
