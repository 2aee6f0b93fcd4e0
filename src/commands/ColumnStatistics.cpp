/*
 * Turns text into numbers line by line, gathers them in one pass and formats the result.
 * ComputeColumnStatistics feeds each line to ReadColumnValue; its result goes through
 * ColumnStatValueTexts to ColumnStatCopyText, which pairs labels and values by index, so both
 * arrays must use the same row order.
 */
#include "commands/ColumnStatistics.h"

#include "commands/ExpressionText.h"
#include "textbuf/QXUniUtils.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace zelvo {

namespace {

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

bool ReadColumnValue(std::u16string_view Line, char16_t DecimalSeparator, double& Value)
{
    std::u16string text(WTrim(Line));
    if (text.find(DecimalSeparator) == std::u16string::npos)
        std::replace_if(
            text.begin(), text.end(), [](char16_t c) { return c == u'.' || c == u','; }, DecimalSeparator);
    const auto isNumberChar = [&](char16_t c) { return IsDigit(c) || c == DecimalSeparator; };
    const auto first = std::find_if(text.begin(), text.end(), isNumberChar);
    // base() points one past the last digit or separator. Without any, first is the end and last
    // the beginning, which the test below catches.
    const auto last = std::find_if(text.rbegin(), text.rend(), isNumberChar).base();
    if (first >= last)
        return false;
    // From "abc-12,5 kg" with "," as the separator, the range is "12,5" and the character before
    // it makes the number "-12.5".
    const bool negative = first != text.begin() && first[-1] == u'-';
    // What is left converts as a whole, an exponent allowed, or the line holds no number.
    std::string number = negative ? "-" : "";
    for (auto it = first; it != last; ++it) {
        if (*it == DecimalSeparator)
            number += '.';
        else if (IsDigit(*it) || *it == u'e' || *it == u'E' || *it == u'+' || *it == u'-')
            number += static_cast<char>(*it);
        else
            return false;
    }
    double read = 0;
    // from_chars expects "." whatever the locale and stops at the first character that does not
    // fit, so "5-3" or a second separator leaves a rest and is refused. Value is written only on
    // success.
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), read);
    if (error != std::errc() || end != number.data() + number.size())
        return false;
    Value = read;
    return true;
}

TColumnStat ComputeColumnStatistics(std::u16string_view Text, char16_t DecimalSeparator)
{
    TColumnStat stat;
    if (Text.empty())
        return stat;
    for (const std::u16string& line : WSplitAtCrLf(std::u16string(Text))) {
        double value = 0;
        if (!ReadColumnValue(line, DecimalSeparator, value))
            continue;
        stat.nSum += value;
        // The first value sets both limits; compared with the initial 0, positive values alone
        // would give a minimum of 0. Lines "5", "x", "2" give sum 7, minimum 2, maximum 5, average
        // 3.5 and count 2.
        if (stat.nNr == 0 || value < stat.nMin)
            stat.nMin = value;
        if (stat.nNr == 0 || value > stat.nMax)
            stat.nMax = value;
        ++stat.nNr;
    }
    if (stat.nNr > 0)
        stat.nAverage = stat.nSum / stat.nNr;
    return stat;
}

ColumnStatTexts ColumnStatValueTexts(const TColumnStat& Stat, char16_t DecimalSeparator)
{
    const auto number = [&](double value) { return FormatExpressionResult(value, DecimalSeparator); };
    const std::string count = std::to_string(Stat.nNr);
    return {number(Stat.nSum), number(Stat.nMin), number(Stat.nMax), number(Stat.nAverage),
            std::u16string(count.begin(), count.end())};
}

std::u16string ColumnStatCopyText(const ColumnStatTexts& Labels, const ColumnStatTexts& Values)
{
    size_t longest = 0;
    for (const std::u16string& label : Labels)
        longest = std::max(longest, label.size());
    std::u16string text;
    for (int row = 0; row < kColumnStatRows; ++row) {
        if (row > 0)
            text += u"\r\n";
        text += Labels[row];
        // Labels of 3 and 7 characters get 8 and 4 spaces, so both values start after 11
        // characters.
        text.append(longest + 4 - Labels[row].size(), u' ');
        text += Values[row];
    }
    return text;
}

} // namespace zelvo
