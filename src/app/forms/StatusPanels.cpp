#include "app/forms/StatusPanels.h"

#include "platform/ProfileFiles.h"
#include "platform/Rounding.h"

#include <QEvent>
#include <QPainter>
#include <QStatusBar>

#include <unicode/uchar.h>

#include <cmath>
#include <filesystem>

namespace zelvo {

int StatusPanelMargin(int dpi)
{
    return RoundHalfEven(dpi / 96.0 * 50);
}

std::vector<int> StatusPanelWidths(const std::vector<int>& textWidths, int margin, int windowWidth)
{
    std::vector<int> widths;
    int sum = 0;
    for (int w : textWidths) {
        widths.push_back(w + margin);
        sum += w + margin;
    }
    if (!widths.empty() && sum < windowWidth)
        widths[0] += windowWidth - sum - margin;
    return widths;
}

int StatusPanelAt(const std::vector<int>& widths, int x, int barWidth)
{
    int sum = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        sum = i + 1 == widths.size() ? barWidth - 20 : sum + widths[i];
        if (sum > x)
            return static_cast<int>(i);
    }
    return -1;
}

int ToolbarImageSize(int dpi)
{
    // 196, not 192: a 200 % monitor keeps the 24-pixel images.
    if (dpi >= 196)
        return 32;
    if (dpi >= 144)
        return 24;
    if (dpi >= 120)
        return 20;
    return 16;
}

int ScaleToDpi(int value, int newDpi, int oldDpi)
{
    return oldDpi > 0 ? RoundHalfEven(static_cast<double>(value) * newDpi / oldDpi) : value;
}

QString CursorCharText(const CursorStatus& s)
{
    switch (s.charValue) {
    case -1:
        return {};
    case -13:
        return QStringLiteral(" \u00A4 (CR)");
    case -10:
        return QStringLiteral(" \u00AC (LF)");
    case -20:
        return QStringLiteral(" \u00B6 (CRLF)");
    default:
        if (s.charValue < 0)
            return {};
        return QStringLiteral(" %1 ($%2=%3)")
            .arg(s.glyph, QString::number(s.charValue, 16).toUpper(), QString::number(s.charValue));
    }
}

QString CursorStatusText(const CursorStatus& s, bool displaySelection)
{
    QString text = QStringLiteral("Ln %1, Col %2").arg(s.line + 1).arg(s.column);
    if (displaySelection) {
        text += s.lines > 1 ? QStringLiteral(" (%1 | %2)").arg(s.selLength).arg(s.lines)
                            : QStringLiteral(" (%1)").arg(s.selLength);
    }
    return text + CursorCharText(s);
}

QString CursorHintText(const CursorStatus& s, const QString& description, const StatusTexts& texts)
{
    const QChar cr(u'\r');
    QString text = description + cr;
    if (s.charValue != -1)
        text += CursorCharText(s).mid(1);
    text += QString(cr) + cr + texts.line + QLatin1Char(' ') + QString::number(s.line + 1) + cr +
            texts.column + QLatin1Char(' ') + QString::number(s.column);
    if (s.hasSelection) {
        text += QString(cr) + cr + texts.selection + cr;
        if (s.lines <= 1)
            text += texts.chars + QLatin1Char(' ') + QString::number(s.selLength);
        else
            text += texts.lines + QLatin1Char(' ') + QString::number(s.lines) + cr + texts.chars +
                    QLatin1Char(' ') + QString::number(s.selLength);
    } else {
        text += cr + texts.charPosition + QLatin1Char(' ') + QString::number(s.selStart + 1);
    }
    return text;
}

QString UnicodeKey(char32_t code)
{
    return QStringLiteral("%1")
        .arg(static_cast<uint>(code), code > 0xFFFF ? 5 : 4, 16, QLatin1Char('0'))
        .toUpper();
}

QString UnicodeDescription(const std::u16string& settingsFolder, char32_t code)
{
    if (!settingsFolder.empty()) {
        const std::filesystem::path file = std::filesystem::path(settingsFolder) / "Data" / "UnicodeData.ini";
        std::error_code error;
        if (std::filesystem::exists(file, error)) {
            const auto value =
                ProfileReadString(file.u16string(), u"Descriptions", UnicodeKey(code).toStdU16String());
            return value ? QString::fromStdU16String(*value) : QString();
        }
    }
    char name[256];
    for (UCharNameChoice choice : {U_UNICODE_CHAR_NAME, U_CHAR_NAME_ALIAS, U_EXTENDED_CHAR_NAME}) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = u_charName(static_cast<UChar32>(code), choice, name, sizeof name, &status);
        if (U_SUCCESS(status) && length > 0)
            return QString::fromLatin1(name, length);
    }
    return {};
}

StatusPanel::StatusPanel(int index, QWidget* parent) : QWidget(parent), FIndex(index)
{
    setObjectName(QStringLiteral("StatusPanel%1").arg(index));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    FWidth = index == spSpacer ? 2 : 0;
}

void StatusPanel::setText(const QString& text)
{
    if (text == FText)
        return;
    FText = text;
    FTextWidth = -1;
    update();
}

void StatusPanel::SetColors(const QColor& fill, const QColor& textColor)
{
    if (fill == FFill && textColor == FTextColor)
        return;
    FFill = fill;
    FTextColor = textColor;
    update();
}

int StatusPanel::TextWidth() const
{
    // The bar lays its panels out again after every caret move, while most panels' texts stay
    // as they were: each is measured once per text.
    if (FTextWidth < 0)
        FTextWidth = fontMetrics().horizontalAdvance(FText);
    return FTextWidth;
}

void StatusPanel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        FTextWidth = -1;
    QWidget::changeEvent(event);
}

void StatusPanel::SetPanelWidth(int width)
{
    if (width == FWidth)
        return;
    FWidth = width;
    updateGeometry();
}

void StatusPanel::paintEvent(QPaintEvent*)
{
    if (FIndex == spSpacer || FIndex == spBlank)
        return;
    QPainter painter(this);
    const QRect area = rect();
    painter.fillRect(area, FFill.isValid() ? FFill : palette().color(QPalette::Window));
    painter.setPen(FTextColor.isValid() ? FTextColor : palette().color(QPalette::WindowText));
    painter.drawText(area.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, FText);
}

} // namespace zelvo
