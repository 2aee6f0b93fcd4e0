// The status bar's panels, the hex-view state the find toggles follow, the monitor's DPI,
// the pause of the editors while the window is resized, and the notification area.
#include "app/forms/MainForm.h"
#include "search/forms/SearchController.h"

#include "app/forms/DocumentTabBar.h"
#include "app/forms/StatusPanels.h"
#include "editor/QXMemo.h"
#include "platform/qt/QtMemoHost.h"
#include "search/forms/SearchBars.h"
#include "textbuf/MemIni.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXUniUtils.h"
#include "view/QXHexView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHelpEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>

#include <cstdlib>

using Panel = zelvo::StatusPanel;

namespace {

// The status bar's own panel class: clicks and hints go to the window through callbacks,
// so that no event filter outlives it.
class ClickablePanel final : public Panel {
public:
    ClickablePanel(int index, QWidget* parent, std::function<void(int)> click,
                   std::function<QString(int)> hint)
        : Panel(index, parent), FClick(std::move(click)), FHint(std::move(hint))
    {
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            FClick(mapToParent(event->position().toPoint()).x());
    }
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            const QString hint = FHint(mapToParent(help->pos()).x());
            if (hint.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(),
                                   QString(hint).replace(QLatin1Char('\r'), QLatin1Char('\n')), this);
            return true;
        }
        return Panel::event(event);
    }

private:
    std::function<void(int)> FClick;
    std::function<QString(int)> FHint;
};

QString DisplayGlyph(TQXMemo& memo, int c)
{
    std::u16string s;
    if (memo.HexView() || memo.BinaryMode()) {
        s.assign(1, static_cast<char16_t>(c & 0xFF));
        if (memo.HexTextAsAscii())
            WSubstituteControlCharsCP(s, !memo.BinaryMode(), 0);
        else
            WSubstituteControlChars1252(s, !memo.BinaryMode());
        return QString::fromStdU16String(s);
    }
    if (c > 0xFFFF) {
        const char32_t code = static_cast<char32_t>(c);
        return QString::fromUcs4(&code, 1);
    }
    s.assign(1, static_cast<char16_t>(c));
    if (c < 32)
        WSubstituteControlChars(s, true, false, true);
    else if (memo.IsASCII() && c > 126)
        WSubstituteControlCharsCP(s, false, static_cast<int>(memo.Lines()->SaveFormat().FCodePage));
    return QString::fromStdU16String(s);
}

zelvo::CursorStatus CursorStatusOf(TQXMemo& memo)
{
    zelvo::CursorStatus s;
    if (memo.HexView()) {
        // The hex view's own caret: its unit row, and the unit in it counted from 0.
        TQXHexView& view = memo.HexViewObject();
        s.line = view.CaretRow();
        s.column = view.CaretColumn();
        s.lines = std::abs(view.SelectionEndRow() - view.SelectionStartRow()) + 1;
        s.selLength = view.GetSelectionLength(); // the editor's own selection is not the view's
    } else {
        int column = memo.CurX();
        int row = memo.CurY();
        memo.GetUnwrappedPos(column, row);
        // Compare mode's placeholder rows are no lines of the document.
        s.line = memo.TextDiffMode() ? memo.Lines()->GetRealLine(row) : row;
        s.column = memo.FromRealCursorPos(row, column) + 1;
        s.lines = std::abs(memo.SelEndY() - memo.SelStartY()) + 1;
        s.selLength = memo.GetSelectionLength(true, true);
    }
    s.charValue = memo.CharValueAtCursor();
    if (s.charValue >= 0)
        s.glyph = DisplayGlyph(memo, s.charValue);
    s.hasSelection = memo.CanCopy();
    s.selStart = memo.SelStart();
    return s;
}

} // namespace

void TMainForm::CreateStatusPanels()
{
    for (int i = 0; i < zelvo::spCount; ++i) {
        FStatusPanels[i] = new ClickablePanel(
            i, statusBar(), [this](int x) { StatusBarClick(x); }, [this](int x) { return StatusBarHint(x); });
        // Normal widgets: a message of the window shows over them for as long as it stands.
        statusBar()->addWidget(FStatusPanels[i]);
    }
    FScreenDpi = logicalDpiX();
    FToolbarImageSize = zelvo::ToolbarImageSize(FScreenDpi);
    FSizeMoveTimer = new QTimer(this);
    FSizeMoveTimer->setSingleShot(true);
    FSizeMoveTimer->setInterval(250);
    connect(FSizeMoveTimer, &QTimer::timeout, this, &TMainForm::WMExitSizeMove);
    OnAction("InsertModeAction", [this] {
        if (FMemo) {
            FMemo->acnInsert();
            UpdateStatusEditMode();
        }
    });
}

void TMainForm::UpdateStatusEditMode()
{
    if (FMemo && FStatusPanels[0]) {
        const bool overwrite = FMemo->Overwrite();
        Panel* mode = FStatusPanels[zelvo::spInsertMode];
        mode->setText(overwrite ? LanguageText(u"Misc", u"127", u"Overwrite")
                                : LanguageText(u"Misc", u"126", u"Insert"));
        mode->SetColors(overwrite ? QColor(30, 70, 120) : QColor(), overwrite ? QColor(Qt::white) : QColor());
        const MemoCaretState& caret = FMemo->CaretState();
        Panel* selection = FStatusPanels[zelvo::spSelectionMode];
        const QString row = LanguageText(u"Misc", u"128", u"Row");
        if (caret.FMultiEditMode) {
            selection->setText(row + QStringLiteral(" (%1)").arg(caret.FMultiCursorList.size()));
            selection->SetColors(QColor(80, 20, 120), Qt::white);
        } else if (caret.FColumnMode) {
            selection->setText(LanguageText(u"Misc", u"129", u"Column"));
            selection->SetColors(QColor(30, 120, 40), Qt::white);
        } else {
            selection->setText(row);
            selection->SetColors({}, {});
        }
        FStatusPanels[zelvo::spBlank]->setText({});
    }
    StatusBarResize();
}

void TMainForm::UpdateStatusModified(bool bModified, bool bReadOnly)
{
    if (!FStatusPanels[0])
        return;
    FStatusPanels[zelvo::spModified]->setText(bReadOnly   ? LanguageText(u"Messages", u"016", u"Read only")
                                              : bModified ? LanguageText(u"Messages", u"015", u"Modified")
                                                          : QString());
    StatusBarResize();
}

void TMainForm::UpdateStatusCursor()
{
    if (!FMemo || !FStatusPanels[0] || FMemo->DocumentState().FClosing)
        return;
    const bool selection = FSettings->ReadBool(u"Customize", u"DisplaySelectionInStatus", true);
    FStatusPanels[zelvo::spCursor]->setText(zelvo::CursorStatusText(CursorStatusOf(*FMemo), selection));
    StatusBarResize();
}

void TMainForm::StatusBarResize()
{
    if (!FStatusPanels[0])
        return;
    std::vector<int> textWidths;
    for (int i = 1; i < zelvo::spCount; ++i)
        textWidths.push_back(FStatusPanels[i]->TextWidth());
    const std::vector<int> widths =
        zelvo::StatusPanelWidths(textWidths, zelvo::StatusPanelMargin(FScreenDpi), frameGeometry().width());
    for (int i = 1; i < zelvo::spCount; ++i)
        FStatusPanels[i]->SetPanelWidth(widths[i - 1]);
}

void TMainForm::StatusBarClick(int x)
{
    if (!FStatusPanels[0])
        return;
    // The panels' widths as laid out, the gaps between them included.
    const int origin = FStatusPanels[0]->x();
    std::vector<int> widths;
    for (int i = 0; i < zelvo::spCount; ++i)
        widths.push_back(i + 1 < zelvo::spCount ? FStatusPanels[i + 1]->x() - FStatusPanels[i]->x()
                                                : FStatusPanels[i]->width());
    switch (zelvo::StatusPanelAt(widths, x - origin, statusBar()->width() - origin)) {
    case zelvo::spInsertMode:
        UpdateActions();
        Action(QStringLiteral("InsertModeAction"))->trigger();
        break;
    case zelvo::spSelectionMode:
        UpdateActions();
        Action(QStringLiteral("ColumnModeAction"))->trigger();
        UpdateStatusEditMode();
        break;
    default:
        break;
    }
}

QString TMainForm::StatusBarHint(int x)
{
    if (!FMemo || !FStatusPanels[0])
        return {};
    Panel* cursor = FStatusPanels[zelvo::spCursor];
    if (x < cursor->x() || x > cursor->x() + cursor->width())
        return {};
    const zelvo::CursorStatus s = CursorStatusOf(*FMemo);
    QString description;
    if (s.charValue == -20)
        description = GetUnicodeDescription(QStringLiteral("000D")) + QStringLiteral(" + ") +
                      GetUnicodeDescription(QStringLiteral("000A"));
    else if (s.charValue == -13 || s.charValue == -10 || s.charValue >= 0)
        description = GetUnicodeDescription(zelvo::UnicodeKey(static_cast<char32_t>(std::abs(s.charValue))));
    zelvo::StatusTexts texts;
    texts.line = LanguageText(u"Macro", u"018", u"Line:");
    texts.column = LanguageText(u"Macro", u"017", u"Column:");
    texts.selection = LanguageText(u"Options Elements", u"003", u"Selection");
    texts.chars = LanguageText(u"Hints", u"323", u"Chars:");
    texts.lines = LanguageText(u"Hints", u"324", u"Lines:");
    texts.charPosition = LanguageText(u"Hints", u"420", u"Char position:");
    return zelvo::CursorHintText(s, description, texts);
}

QString TMainForm::GetUnicodeDescription(const QString& code) const
{
    bool ok = false;
    const uint value = code.toUInt(&ok, 16);
    return ok ? zelvo::UnicodeDescription(FSettingsFolder, value) : QString();
}

zelvo::StatusPanel* TMainForm::StatusPanel(int index) const
{
    return index >= 0 && index < zelvo::spCount ? FStatusPanels[index] : nullptr;
}

QString TMainForm::GetStatusSyntaxName() const
{
    const QString text = FStatusPanels[zelvo::spSyntax] ? FStatusPanels[zelvo::spSyntax]->text() : QString();
    const int bracket = text.indexOf(QLatin1Char('('));
    return bracket < 0 ? text : text.left(bracket);
}

void TMainForm::SetHexViewMode(int state)
{
    FHexViewMode = state;
    if (FSearching)
        FSearching->SearchBars()->SetHexViewToggles(state != 1);
}

void TMainForm::MemoFocused(TQXMemo* memo)
{
    if (FClosingApplication || !memo)
        return;
    FActiveMemo = memo->DocumentState().FClosing ? nullptr : memo;
    FollowComparedFocus(memo);
    if (memo->HexView())
        SetHexViewMode(memo->BinaryMode() ? 1 : 2);
    else if (FHexViewMode > 0)
        SetHexViewMode(0);
}

void TMainForm::WatchScreen()
{
    QWindow* window = windowHandle();
    if (!window || window->property("zelvoWatched").toBool())
        return;
    window->setProperty("zelvoWatched", true);
    auto follow = [this](QScreen* screen) {
        if (!screen)
            return;
        for (QScreen* other : QGuiApplication::screens())
            disconnect(other, &QScreen::logicalDotsPerInchChanged, this, nullptr);
        connect(screen, &QScreen::logicalDotsPerInchChanged, this, [this](qreal dpi) {
            if (qRound(dpi) != FScreenDpi)
                FormAfterMonitorDpiChanged(FScreenDpi, qRound(dpi));
        });
        if (const int dpi = qRound(screen->logicalDotsPerInch()); dpi != FScreenDpi)
            FormAfterMonitorDpiChanged(FScreenDpi, dpi);
    };
    connect(window, &QWindow::screenChanged, this, follow);
    follow(window->screen());
}

void TMainForm::FormAfterMonitorDpiChanged(int oldDpi, int newDpi)
{
    if (oldDpi <= 0 || newDpi <= 0)
        return;
    QFont font = QApplication::font();
    if (font.pointSize() > 0) {
        font.setPointSize(zelvo::ScaleToDpi(font.pointSize(), newDpi, oldDpi));
        QApplication::setFont(font);
    }
    menuBar()->setFont(font);
    const int tabHeight = FTabBar->sizeHint().height();
    FTabBar->setFont(font);
    PageControl1->setFont(font);
    FTabBar->setMinimumHeight(zelvo::ScaleToDpi(tabHeight, newDpi, oldDpi));
    statusBar()->setFont(font);
    for (int i = 0; i < PageControl1->count(); ++i)
        if (auto* host = HostAt(i))
            host->Memo()->UpdateDPI(newDpi, oldDpi);
    FScreenDpi = newDpi;
    FToolbarImageSize = zelvo::ToolbarImageSize(newDpi);
    SetToolbarImages();
    StatusBarResize();
}

void TMainForm::SetToolbarImages()
{
    FToolbar->setIconSize(QSize(FToolbarImageSize, FToolbarImageSize));
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    StatusBarResize();
    // No start and end of a drag reach a window here: a resize pauses the editors until
    // the size has stood still for a moment.
    if (!isVisible() || !FSizeMoveTimer)
        return;
    if (!FSizeMoveActive)
        WMEnterSizeMove();
    FSizeMoveTimer->start();
}

void TMainForm::WMEnterSizeMove()
{
    FSizeMoveActive = true;
    for (int i = 0; i < PageControl1->count(); ++i)
        if (TQXMemo* memo = MemoOf(i)) {
            memo->EnterSizeMove();
            memo->SetMemoActive(false);
        }
}

void TMainForm::WMExitSizeMove()
{
    if (!std::exchange(FSizeMoveActive, false))
        return;
    for (int i = 0; i < PageControl1->count(); ++i)
        if (TQXMemo* memo = MemoOf(i)) {
            memo->ExitSizeMove();
            memo->SetMemoActive(true);
        }
}

bool TMainForm::RouteWheel(QObject* watched, QWheelEvent* event)
{
    auto* box = qobject_cast<QCheckBox*>(watched);
    if (FClosingApplication || !box)
        return false;
    for (QWidget* w = box->parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            QWheelEvent copy(event->position(), event->globalPosition(), event->pixelDelta(),
                             event->angleDelta(), event->buttons(), event->modifiers(), event->phase(),
                             event->inverted());
            QApplication::sendEvent(area->verticalScrollBar(), &copy);
            return true;
        }
    return false;
}

void TMainForm::MinimizeMainWindow()
{
    const bool available =
        FTrayAvailableForTest >= 0 ? FTrayAvailableForTest > 0 : QSystemTrayIcon::isSystemTrayAvailable();
    if (!FSettings->ReadBool(u"Customize", u"MinimizeToTray", false) || !available) {
        showMinimized();
        return;
    }
    if (!FTrayIcon) {
        QIcon icon = windowIcon();
        if (icon.isNull())
            icon = style()->standardIcon(QStyle::SP_FileIcon);
        FTrayIcon = new QSystemTrayIcon(icon, this);
        FTrayIcon->setObjectName(QStringLiteral("TrayIcon1"));
        FTrayIcon->setToolTip(windowTitle());
    }
    FTrayIcon->show();
    hide();
}

void TMainForm::RestoreFromTray()
{
    if (FTrayIcon && FTrayIcon->isVisible()) {
        FTrayIcon->hide();
        showNormal();
    } else if (isMinimized()) {
        showNormal();
    }
}
