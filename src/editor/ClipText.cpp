/*
 * Turns clip, abbreviation and snippet text into rows carrying "{#n}" markers, and finds, counts
 * or removes those markers again. Both conversions run through ConvertLines, which splits the
 * text, expands and indents each line, and hands it to a per-line converter that rewrites the
 * marks in place and moves the next free stop number on. Clip variables take another path: the
 * header is parsed into a map and its values are substituted into the body, with stops numbered as
 * they are met. The functions keep no state between calls; positions are UTF-16 unit indexes into
 * the string passed in.
 */
#include "editor/ClipText.h"
#include "textbuf/QXUniUtils.h"

#include <algorithm>
#include <map>

namespace zelvo::clip {

namespace {

// Accepts ASCII digits only, so the value of a digit is its distance from u'0', which StopNumber
// relies on.
bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool IsBlank(char16_t c)
{
    // The no-break space counts as blank too, both when defaults are trimmed and when EditPoints
    // tests for a blank row.
    return c == u' ' || c == u'\t' || c == u'\u00A0';
}

std::u16string Trim(std::u16string_view s)
{
    std::size_t a = 0, b = s.size();
    while (a < b && IsBlank(s[a]))
        ++a;
    while (b > a && IsBlank(s[b - 1]))
        --b;
    return std::u16string(s.substr(a, b - a));
}

// A stop number as written: decimal digits only, and few enough to fit.
std::optional<int> StopNumber(std::u16string_view s)
{
    // The empty test is needed because all_of is true for an empty range. Nine digits give at most
    // 999999999, so the value fits a 32-bit int and so does the "one past it" the converters
    // compute.
    if (s.empty() || s.size() > 9 || !std::all_of(s.begin(), s.end(), IsDigit))
        return std::nullopt;
    int n = 0;
    for (char16_t c : s)
        n = n * 10 + (c - u'0');
    return n;
}

// One line's "${n}", "${n:text}" and "|" marks made markers; K is the next free stop.
bool ConvertLine(std::u16string& line, int& k)
{
    // Searching from the start each time still ends, because each pass turns its "${" into "{#" or
    // leaves the loop.
    for (std::size_t s = line.find(u"${"); s != std::u16string::npos; s = line.find(u"${")) {
        const std::size_t e = line.find(u'}', s + 2);
        if (e == std::u16string::npos)
            break; // no "}" follows: the mark stays text, and so do any later ones
        const std::size_t colon = line.find(u':', s + 2);
        // npos is the largest size value, so a missing colon fails this test, as does a colon that
        // stands after the closing brace.
        const bool withDefault = colon < e;
        const auto n = StopNumber(std::u16string_view(line).substr(s + 2, (withDefault ? colon : e) - s - 2));
        if (!n)
            return false;
        // Both edits keep the line's length, so the positions found above stay valid. "${2:abc}"
        // becomes "{#2 abc}", and k rises to 3 if it was lower.
        if (withDefault)
            line[colon] = u' ';
        line.replace(s, 2, u"{#");
        if (*n >= k)
            k = *n + 1;
    }
    // Bars are numbered after the explicit stops so that they take numbers above them: with k at
    // 1, "${1} |" becomes "{#1} {#2}".
    for (std::size_t p = line.find(u'|'); p != std::u16string::npos; p = line.find(u'|', p)) {
        const std::u16string marker = u"{#" + WDecimal(k++) + u"}";
        line.replace(p, 1, marker);
        p += marker.size();
    }
    return true;
}

// One line's "${n...}" and "$n" marks of a snippet made markers; K is the next free stop.
bool ConvertSnippetLine(std::u16string& line, int& k)
{
    for (std::size_t s = line.find(u"${"); s != std::u16string::npos; s = line.find(u"${", s)) {
        const std::size_t e = line.find(u'}', s + 2);
        if (e == std::u16string::npos)
            break;
        // Here the number ends at the first non-digit rather than at a colon, since a colon, a bar
        // or the brace may follow it. Anything else, as in "${name}" or "${1/x}", makes the whole
        // conversion fail.
        std::size_t d = s + 2;
        while (d < e && IsDigit(line[d]))
            ++d;
        const auto n = StopNumber(std::u16string_view(line).substr(s + 2, d - s - 2));
        if (!n || (d < e && line[d] != u':' && line[d] != u'|'))
            return false;
        if (line[d] == u':')
            line[d] = u' ';
        else if (line[d] == u'|')
            line.insert(d, 1, u' '); // a choice: the list, between its bars, is the default
        line.replace(s, 2, u"{#");
        if (*n >= k)
            k = *n + 1;
    }
    // This second pass handles the unbraced form, also inside the defaults of markers made above.
    // A mark must begin with 1 to 9, which leaves "$0" in place for ConvertSnippet.
    for (std::size_t p = line.find(u'$'); p != std::u16string::npos; p = line.find(u'$', p + 1)) {
        if (p + 1 >= line.size() || line[p + 1] < u'1' || line[p + 1] > u'9')
            continue;
        std::size_t d = p + 1;
        while (d < line.size() && IsDigit(line[d]))
            ++d;
        const auto n = StopNumber(std::u16string_view(line).substr(p + 1, d - p - 1));
        if (!n)
            continue; // too long for a stop: it stays text
        // The brace goes in first, while d is still right; the replacement then shifts it by one.
        // For "$12", p is 0 and d is 3, the result is "{#12}" and its brace stands at d + 1, so
        // the search resumes behind it.
        line.insert(d, 1, u'}');
        line.replace(p, 1, u"{#");
        p = d + 1;
        if (*n >= k)
            k = *n + 1;
    }
    return true;
}

// The lines of Text indented to the insertion column, each made markers by ConvertOne; Highest
// is one past the highest stop issued. Not Ok when a mark's number is no number.
template <class ConvertOne>
ConvertedAbbreviation ConvertLines(std::u16string_view Text, int BaseColumn, bool bTabsAsSpaces, int TabSize,
                                   bool bMultiCursorTabs, ConvertOne convert, int& Highest)
{
    ConvertedAbbreviation result;
    std::vector<std::u16string> lines = SplitClipLines(Text);
    const std::u16string indent = IndentationFor(BaseColumn, bTabsAsSpaces, TabSize);
    int k = 1;
    Highest = 1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::u16string& line = lines[i];
        // Tabs are expanded before the indentation is added, because ExpandTabs already counts
        // from BaseColumn; with the indentation in the line those columns would count twice.
        if (bTabsAsSpaces)
            line = ExpandTabs(line, BaseColumn, TabSize);
        // The first line continues the row at the insertion point, so it gets no indentation.
        if (i > 0)
            line.insert(0, indent);
        if (bMultiCursorTabs)
            k = 1;
        // On failure the result goes back with Ok false and Text empty, as lines are joined only
        // after all of them have converted.
        if (!convert(line, k))
            return result;
        // Every stop issued counts, also those of a line with more marks than the last one.
        Highest = std::max(Highest, k);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            result.Text += u"\r\n";
        result.Text += lines[i];
    }
    result.Ok = true;
    return result;
}

} // namespace

std::vector<std::u16string> SplitClipLines(std::u16string_view text)
{
    std::vector<std::u16string> lines;
    for (;;) {
        const std::size_t at = text.find_first_of(u"\r\n");
        lines.emplace_back(text.substr(0, at));
        if (at == std::u16string_view::npos)
            return lines;
        // CR LF is consumed as one break; taken singly, it would yield an extra empty line between
        // the two.
        const bool pair = text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n';
        text.remove_prefix(at + (pair ? 2 : 1));
    }
}

// Searches for "{#" plus the number and then checks the character after it, since the prefix of
// stop 1 also matches stop 10. The marker's default is whatever lies between the number and the
// first "}", so "{#1 abc}" gives "abc" and "{#1}" gives an empty default.
std::optional<Marker> FindMarker(std::u16string_view Row, int Number, std::size_t From, bool bStopAtOpen)
{
    const std::u16string prefix = u"{#" + WDecimal(Number);
    while (From <= Row.size()) {
        const std::size_t at = Row.find(prefix, From);
        if (at == std::u16string_view::npos)
            return std::nullopt;
        const std::size_t after = at + prefix.size();
        if (after < Row.size() && IsDigit(Row[after])) {
            From = at + 1; // stop 10 is not stop 1
            continue;
        }
        const std::size_t close = Row.find(u'}', after);
        if (close == std::u16string_view::npos) {
            if (bStopAtOpen)
                return std::nullopt;
            From = after;
            continue;
        }
        return Marker{at, close + 1, Trim(Row.substr(after, close - after))};
    }
    return std::nullopt;
}

// Works on one line at a time so that a marker cannot close on a later line, and copies the breaks
// through as they are. Text ending in a break runs the loop once more with an empty line, which
// adds nothing.
std::u16string TextWithoutStops(std::u16string_view Text, int Tabs)
{
    std::u16string out;
    std::size_t lineStart = 0;
    while (lineStart <= Text.size()) {
        std::size_t lineEnd = Text.find_first_of(u"\r\n", lineStart);
        if (lineEnd == std::u16string_view::npos)
            lineEnd = Text.size();
        std::u16string line(Text.substr(lineStart, lineEnd - lineStart));
        for (int number = 1; number <= Tabs; ++number) {
            std::size_t from = 0;
            while (const auto m = FindMarker(line, number, from, true)) {
                line.replace(m->Start, m->End - m->Start, m->Default);
                // Resuming behind the inserted default keeps it from being searched again for the
                // same number; the next number starts over at the front of the line.
                from = m->Start + m->Default.size();
            }
        }
        out += line;
        if (lineEnd == Text.size())
            break;
        // The break as it stands: CR LF, LF or CR.
        const std::size_t breakLength =
            Text[lineEnd] == u'\r' && lineEnd + 1 < Text.size() && Text[lineEnd + 1] == u'\n' ? 2 : 1;
        out += Text.substr(lineEnd, breakLength);
        lineStart = lineEnd + breakLength;
    }
    return out;
}

// Unlike FindMarker, this leaves the stop number in Default: "{#2 abc}" gives "2 abc". Markers
// don't overlap, as the search resumes after each closing brace.
std::vector<Marker> AllMarkers(std::u16string_view Row)
{
    std::vector<Marker> markers;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = Row.find(u"{#", from);
        if (at == std::u16string_view::npos)
            break;
        const std::size_t close = Row.find(u'}', at + 2);
        if (close == std::u16string_view::npos)
            break;
        markers.push_back({at, close + 1, Trim(Row.substr(at + 2, close - at - 2))});
        from = close + 1;
    }
    return markers;
}

// With tabs of 4, 10 columns become two tabs and two spaces. A negative width counts as zero, and
// a tab size of zero or less falls back to spaces, which also avoids dividing by zero.
std::u16string IndentationFor(int Columns, bool bTabsAsSpaces, int TabSize)
{
    Columns = std::max(Columns, 0);
    if (bTabsAsSpaces || TabSize <= 0)
        return std::u16string(static_cast<std::size_t>(Columns), u' ');
    return std::u16string(static_cast<std::size_t>(Columns / TabSize), u'\t') +
           std::u16string(static_cast<std::size_t>(Columns % TabSize), u' ');
}

std::u16string ExpandTabs(std::u16string_view Line, int StartColumn, int TabSize)
{
    if (TabSize <= 0)
        TabSize = 1;
    std::u16string out;
    int column = StartColumn;
    for (char16_t c : Line) {
        if (c == u'\t') {
            // A tab fills up to the next multiple of TabSize and so is worth at least one space:
            // at column 6 with tabs of 4 it adds 2. Every other UTF-16 unit counts as one column.
            const int n = TabSize - column % TabSize;
            out.append(static_cast<std::size_t>(n), u' ');
            column += n;
        } else {
            out += c;
            ++column;
        }
    }
    return out;
}

ConvertedAbbreviation ConvertAbbreviation(std::u16string_view Text, int BaseColumn, bool bTabsAsSpaces,
                                          int TabSize, bool bMultiCursorTabs)
{
    int highest = 1;
    ConvertedAbbreviation result =
        ConvertLines(Text, BaseColumn, bTabsAsSpaces, TabSize, bMultiCursorTabs, ConvertLine, highest);
    // The highest value is one past the last stop, so text without marks gives 0 stops.
    result.Tabs = highest - 1;
    return result;
}

ConvertedAbbreviation ConvertSnippet(std::u16string_view Text, int BaseColumn, int TabSize)
{
    int highest = 1;
    ConvertedAbbreviation result =
        ConvertLines(Text, BaseColumn, true, TabSize, true, ConvertSnippetLine, highest);
    if (!result.Ok)
        return result;
    // The final caret place is visited last.
    const std::size_t last = result.Text.find(u"$0");
    // This must follow the line conversion, as only then is the highest stop of all lines known.
    // "$1 $2 $0" leaves highest at 3, so the caret place becomes "{#3}" and Tabs is 3.
    if (last != std::u16string::npos)
        result.Text.replace(last, 2, u"{#" + WDecimal(highest++) + u"}");
    result.Tabs = highest - 1;
    return result;
}

std::u16string ApplyClipVariables(std::u16string_view Text, std::u16string_view SelText, int& Tabs)
{
    Tabs = 0;
    if (Text.size() <= 2 || Text.substr(0, 2) != u"%%")
        return std::u16string(Text);
    const std::size_t closing = Text.find(u"%%", 2);
    if (closing == std::u16string_view::npos)
        return std::u16string(Text);
    // Four units are skipped: the percent signs and a two-unit line break. The test keeps closing
    // - 4 from wrapping below zero, and the minimum below keeps substr from throwing when the text
    // ends right after the closing signs.
    const std::u16string_view header = closing > 4 ? Text.substr(4, closing - 4) : std::u16string_view();
    std::u16string body(Text.substr(std::min(closing + 4, Text.size())));

    std::map<std::u16string, std::u16string, std::less<>> values;
    for (const std::u16string& line : SplitClipLines(header)) {
        const std::size_t eq = line.find(u'=');
        if (eq == std::u16string::npos || eq == 0)
            continue;
        std::u16string value = line.substr(eq + 1);
        if (value == u"@tab") {
            value = u"{#" + WDecimal(++Tabs) + u"}";
        } else if (value.size() >= 6 && value.compare(0, 4, u"@tab") == 0) {
            // The unit after "@tab" is dropped as a separator, so "@tab name" as the first stop
            // gives "{#1 name}".
            const int n = ++Tabs;
            value = u"{#" + WDecimal(n) + u" " + value.substr(5) + u"}";
        } else if (value.compare(0, 5, u"@csel") == 0) {
            value = std::u16string(SelText);
        }
        // The key keeps its brackets or percent signs, because the lookup below includes them. If
        // a name is repeated, emplace keeps the first value.
        values.emplace(line.substr(0, eq), std::move(value));
    }

    // Bracketed names first, then names between percent signs; a name without a value
    // stays, and its last char may open the next one.
    auto substitute = [&](std::u16string_view open, std::u16string_view close) {
        std::size_t from = 0;
        for (;;) {
            const std::size_t at = body.find(open, from);
            if (at == std::u16string::npos)
                return;
            const std::size_t end = body.find(close, at + open.size());
            if (end == std::u16string::npos)
                return;
            const std::size_t length = end + close.size() - at;
            auto it = values.find(std::u16string_view(body).substr(at, length));
            if (it == values.end()) {
                // Stepping back one unit lets a closing sign open the next name: in "%a%b%" with
                // "%a%" unknown, the search goes on at the second sign and finds "%b%".
                from = end + close.size() - 1;
                continue;
            }
            body.replace(at, length, it->second);
            from = at + it->second.size();
        }
    };
    // Values are not searched again within their own pass, but percent names inside values
    // inserted by this first pass are replaced by the second.
    substitute(u"[[", u"]]");
    substitute(u"%", u"%");
    return body;
}

int HighestStop(std::u16string_view Text)
{
    int highest = 0;
    for (std::size_t at = Text.find(u"{#"); at != std::u16string_view::npos; at = Text.find(u"{#", at + 2)) {
        std::size_t end = at + 2;
        while (end < Text.size() && IsDigit(Text[end]))
            ++end;
        // No closing brace is required here. A "{#" without digits, or with more than nine, is
        // ignored.
        if (const auto n = StopNumber(Text.substr(at + 2, end - at - 2)))
            highest = std::max(highest, *n);
    }
    return highest;
}

std::vector<int> EditPoints(std::u16string_view Row)
{
    std::vector<int> points;
    for (std::size_t p = 1; p < Row.size(); ++p) {
        const char16_t before = Row[p - 1];
        // A point is the index of the right-hand character, where the caret stands between the
        // two. For a="" the quotes are at 2 and 3 and the point is 3; the "=" must come directly
        // before the first quote.
        if (before == u'>' && Row[p] == u'<')
            points.push_back(static_cast<int>(p));
        else if ((before == u'"' || before == u'\'') && Row[p] == before && p >= 2 && Row[p - 2] == u'=')
            points.push_back(static_cast<int>(p));
    }
    // An empty row passes this test as well and gives point 0. A blank row has no quotes or angle
    // brackets, so this is then its only point.
    if (std::all_of(Row.begin(), Row.end(), IsBlank))
        points.push_back(static_cast<int>(Row.size()));
    return points;
}

} // namespace zelvo::clip
