#pragma once
// The status bar's panels: eight widgets the window paints itself, their widths from their
// texts and the monitor's DPI, and the texts of the caret panel and its hint.
#include <QColor>
#include <QString>
#include <QWidget>

#include <string>
#include <vector>

namespace zelvo {

enum StatusPanelIndex {
    spSpacer = 0,
    spSyntax = 1,
    spModified = 2,
    spBlank = 3,
    spInsertMode = 4,
    spSelectionMode = 5,
    spCursor = 6,
    spEncoding = 7,
    spCount = 8
};

// The room added to each panel's text: DPI x 50 / 96.
int StatusPanelMargin(int dpi);
// Widths of panels 1 to n from their text widths: each text width + margin; when the sum
// leaves room in the window, panel 1 takes it.
std::vector<int> StatusPanelWidths(const std::vector<int>& textWidths, int margin, int windowWidth);
// The panel a click at x hits, from the widths of all panels (0 first); the last panel ends at
// barWidth - 20. -1: none.
int StatusPanelAt(const std::vector<int>& widths, int x, int barWidth);
// The tool-bar image size for a DPI: 16, 20, 24 or 32 pixels.
int ToolbarImageSize(int dpi);
// A size taken from one DPI to another, rounded as the widths are.
int ScaleToDpi(int value, int newDpi, int oldDpi);

// What the caret panel and its hint say about the caret.
struct CursorStatus {
    int line = 0;       // 0-based
    int column = 1;     // 1-based, tabs expanded
    int lines = 1;      // lines the selection touches
    int selLength = 0;  // selected characters
    int charValue = -1; // a code point; -13 CR, -10 LF, -20 CR LF, -1 none
    QString glyph;      // the character made displayable (code points only)
    bool hasSelection = false;
    int selStart = 0; // 0-based offset of the selection start in the whole text
};

// The texts the panels and the hint use, from the language file.
struct StatusTexts {
    QString line = QStringLiteral("Line:");
    QString column = QStringLiteral("Column:");
    QString selection = QStringLiteral("Selection");
    QString chars = QStringLiteral("Chars:");
    QString lines = QStringLiteral("Lines:");
    QString charPosition = QStringLiteral("Char position:");
};

// The character part: " A ($41=65)", " ¶ (CRLF)"..., empty without a character.
QString CursorCharText(const CursorStatus& s);
QString CursorStatusText(const CursorStatus& s, bool displaySelection);
// description: the name line (may be empty). Lines are separated by CR.
QString CursorHintText(const CursorStatus& s, const QString& description, const StatusTexts& texts);
// The [Descriptions] key of a code point: four upper-case hex digits, five above FFFF.
QString UnicodeKey(char32_t code);
// The name of a code point from <settingsFolder>/Data/UnicodeData.ini when that file exists,
// else from ICU (the name, or the alias that control characters have). Empty when unknown.
QString UnicodeDescription(const std::u16string& settingsFolder, char32_t code);

class StatusPanel : public QWidget {
public:
    StatusPanel(int index, QWidget* parent);
    int Index() const { return FIndex; }
    const QString& text() const { return FText; }
    void setText(const QString& text);
    // An invalid fill colour: the bar's own colour and the window-text colour.
    void SetColors(const QColor& fill, const QColor& textColor);
    QColor FillColor() const { return FFill; }
    QColor TextColor() const { return FTextColor; }
    int TextWidth() const;
    void SetPanelWidth(int width);
    int PanelWidth() const { return FWidth; }
    QSize sizeHint() const override { return {FWidth, fontMetrics().height() + 4}; }
    // A narrow window squeezes the panels rather than growing to hold them.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int FIndex;
    int FWidth = 0;
    QString FText;
    mutable int FTextWidth = -1; // of FText in the panel's font; -1 until measured
    QColor FFill;
    QColor FTextColor;
};

} // namespace zelvo
