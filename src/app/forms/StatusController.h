#pragma once
// The main window's status bar: its eight panels (typing mode, selection mode, caret, the
// document's state, type and encoding ...), their widths, their hints, and the commands a
// click on a panel runs. It reaches the window only through its StatusWindowHost.
#include <QObject>
#include <QString>

namespace zelvo {

class StatusPanel;
class StatusWindowHost;

class StatusController final : public QObject {
    Q_OBJECT
public:
    explicit StatusController(StatusWindowHost& host);
    ~StatusController() override;

    // The panels in the window's status bar, and the typing mode's command.
    void CreateStatusPanels();
    // The status bar's eight panels (zelvo::StatusPanelIndex); none before they are made.
    zelvo::StatusPanel* StatusPanel(int index) const;
    void UpdateStatusEditMode();
    void UpdateStatusModified(bool bModified, bool bReadOnly);
    void UpdateStatusCursor();
    // The caret panel follows the caret once the rows the same event changed are painted and on
    // the screen: several moves of one event update it once.
    void UpdateStatusCursorAfterPaint();
    // The encoding panel: the code page's name, and for a Unicode one whether a byte order
    // mark comes first.
    void UpdateStatusEncoding(int codePage, bool bom);
    void StatusBarResize();
    // A click at x in status-bar coordinates.
    void StatusBarClick(int x);
    // The caret panel's hint (empty: none) for the mouse at x in status-bar coordinates.
    QString StatusBarHint(int x);
    QString GetStatusSyntaxName() const;
    QString GetUnicodeDescription(const QString& code) const;

protected:
    void customEvent(QEvent* event) override;

private:
    StatusWindowHost& FHost;
    zelvo::StatusPanel* FStatusPanels[8] = {};
    bool FCursorUpdatePosted = false;
};

} // namespace zelvo
