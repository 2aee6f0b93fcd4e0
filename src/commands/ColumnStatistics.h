#pragma once
// Column statistics: one number read from every line of a text (the selected column, say), and
// the sum, minimum, maximum, average and count of them, shown and copied as aligned text.
#include <array>
#include <string>
#include <string_view>

struct TColumnStat {
    double nSum = 0;
    double nMin = 0;
    double nMax = 0;
    double nAverage = 0;
    int nNr = 0; // the number of values read
};

namespace zelvo {

// The number a line holds, read with the locale's decimal separator: the line trimmed; "." and
// "," taken as the separator when the line has none; the text before the first and after the
// last digit or separator dropped (a minus sign right before the number stays). False when
// what is left is no number.
bool ReadColumnValue(std::u16string_view Line, char16_t DecimalSeparator, double& Value);

// The statistics of the lines of Text (CR LF between them); lines without a number are
// skipped, and no number at all gives every field 0.
TColumnStat ComputeColumnStatistics(std::u16string_view Text, char16_t DecimalSeparator);

// The rows of the statistics, in the order sum, minimum, maximum, average, count.
inline constexpr int kColumnStatRows = 5;
using ColumnStatTexts = std::array<std::u16string, kColumnStatRows>;

// The values as shown: the four numbers with up to 15 significant digits and the separator,
// the count as a whole number.
ColumnStatTexts ColumnStatValueTexts(const TColumnStat& Stat, char16_t DecimalSeparator);

// The rows as copied: each label, then spaces so that every value starts four characters after
// the end of the longest label, then the value; CR LF between the rows.
std::u16string ColumnStatCopyText(const ColumnStatTexts& Labels, const ColumnStatTexts& Values);

} // namespace zelvo
