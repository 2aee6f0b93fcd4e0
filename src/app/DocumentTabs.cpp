/*
 * Answers questions about document tabs from plain values, with no window involved: colours,
 * marker, hint text, sort order and clone names. The functions keep no state between calls;
 * settings, tab state and the callbacks for texts, numbers and taken names are passed in. Colours
 * come from numbered ini rules, walked in order until one matches. FreeCloneName builds on
 * CloneName and is the one function here that writes back to its caller, through its number
 * argument.
 */
#include "app/DocumentTabs.h"

#include "app/WindowCustomize.h"
#include "textbuf/QXIniFiles.h"
#include "textbuf/QXUniUtils.h"

#include <algorithm>
#include <numeric>

namespace zelvo {

namespace {

std::u16string Lower(std::u16string_view s)
{
    return TQXUniUtils::QXWideLowercase(std::u16string(s));
}

// The path up to its last separator; the separator stays only right after a root ("/", "c:").
std::u16string_view FolderOf(std::u16string_view path)
{
    // "/home/a.txt" gives "/home", "/a.txt" gives "/" and "c:\a.txt" gives "c:\". The result is a
    // view into path and lives no longer than it does.
    const std::size_t last = path.find_last_of(u"/\\:");
    if (last == std::u16string_view::npos)
        return {};
    // The test for position 0 has to come before the reads of path[last - 1], which would
    // otherwise index before the start.
    if (path[last] == u':' || last == 0 || path[last - 1] == u':' || path[last - 1] == u'/' ||
        path[last - 1] == u'\\')
        return path.substr(0, last + 1);
    return path.substr(0, last);
}

std::u16string Decimal(std::int64_t n)
{
    std::u16string out;
    for (const char c : std::to_string(n))
        out += static_cast<char16_t>(c);
    return out;
}

} // namespace

// The last character of the rule is dropped without being looked at. A rule of one character never
// matches, so an empty pattern cannot match either.
bool MatchesFolderRule(std::u16string_view rule, std::u16string_view pattern)
{
    if (rule.size() <= 1 || rule.size() != pattern.size() + 1)
        return false;
    return rule.substr(0, rule.size() - 1) == pattern;
}

TabColors GetTabColors(TCustomIniFile& ini, bool enabled, std::u16string_view extension,
                       std::u16string_view path, TColor inactive)
{
    TabColors colors{false, inactive, inactive};
    if (!enabled || extension.empty() || extension == u".")
        return colors;
    // The closing ";" keeps ".c" from being found in a rule such as ".cpp;". The search accepts
    // the extension at any place in the rule, while a folder must make up the whole rule.
    const std::u16string extensionPattern = Lower(extension) + u";";
    // "/Doc/a.txt" gives "./doc", which the rule "./doc;" matches.
    const std::u16string folderPattern = u"." + Lower(FolderOf(path));
    // The first empty rule ends the walk, so a gap in the numbering hides what follows: with 0, 1
    // and 3 present, 3 is never read.
    for (int n = 0;; ++n) {
        const std::u16string key = Decimal(n);
        const std::u16string rule = Lower(ini.ReadString(u"TabColors", key, u""));
        if (rule.empty())
            break;
        if (rule.find(extensionPattern) == std::u16string::npos && !MatchesFolderRule(rule, folderPattern))
            continue;
        // The colour so far is the default, so a rule without its own clTop entry keeps the
        // inactive colour.
        colors.top =
            static_cast<TColor>(ini.ReadInteger(u"TabColors", u"clTop" + key, static_cast<int>(colors.top)));
        colors.bottom = static_cast<TColor>(
            ini.ReadInteger(u"TabColors", u"clBottom" + key, static_cast<int>(colors.bottom)));
        colors.overrideActive = ini.ReadBool(u"TabColors", u"OverrideActive" + key, false);
        break;
    }
    return colors;
}

TColor TabMarkerColor(const TabState& state, bool showChanged, bool showChangedSaved)
{
    if (state.monitored)
        return kMarkerMonitored;
    if (state.readOnly)
        return kMarkerReadOnly;
    // A modified tab is settled here even when showChanged is off: it gets no marker, and the
    // saved state is not consulted.
    if (state.modified)
        return showChanged ? kMarkerModified : clNone;
    if (state.modifiedAndSaved)
        return showChangedSaved ? kMarkerSaved : clNone;
    return clNone;
}

// For a rectangle 20 high with its right edge at 100, s is 8. Beside a close button the marker
// spans 88 to 96 and is 4 high; without one it is a 6 by 6 square spanning 92 to 98.
TRect TabMarkerRect(TRect r, TabCloseButtons mode, bool active, bool tabsAtBottom)
{
    const int s = r.Height() / 2 - 2;
    if (mode == TabCloseButtons::AllTabs || (mode == TabCloseButtons::ActiveTab && active)) {
        r.Right -= 4;
        r.Left = r.Right - s;
        if (tabsAtBottom) {
            // The far edge is set first because the other edge is derived from its new value.
            r.Bottom = r.Top + s - 2;
            r.Top = r.Bottom - s / 2;
        } else {
            r.Top = r.Bottom - s + 2;
            r.Bottom = r.Top + s / 2;
        }
        return r;
    }
    const int inset = active ? 2 : 3;
    r.Right -= 2;
    r.Left = r.Right - s + 2;
    if (tabsAtBottom) {
        r.Bottom -= inset;
        r.Top = r.Bottom - s + 2;
    } else {
        r.Top += inset;
        r.Bottom = r.Top + s - 2;
    }
    return r;
}

std::u16string TabHintText(const TabHintData& data, const HintTextFn& text, const NumberFormatFn& number)
{
    const std::u16string state = data.modified
                                     ? text(u"327", u"Modified")
                                     : (data.modifiedAndSaved ? text(u"328", u"Saved") : std::u16string());
    std::u16string lines = text(u"427", u"Local") + u":  " + data.path + u"\n";
    lines += text(u"322", u"State:") + u"  " + state + u"\n";
    lines += (data.binary ? text(u"331", u"Bytes:") : text(u"323", u"Chars:")) + u"  " +
             number(data.characters) + u"\n";
    // Binary documents keep the label without a number, so the hint has the same number of lines
    // for both kinds.
    lines += text(u"324", u"Lines:") + (data.binary ? std::u16string() : u"  " + number(data.lines)) + u"\n";
    lines += u"\n";
    lines += text(u"325", u"Size:") + u"  " + number(data.fileSize) + u" " + text(u"329", u"bytes") + u"\n";
    lines += text(u"326", u"Date:") + u"  " + (data.fileTime.empty() ? std::u16string(u"0") : data.fileTime);
    return lines;
}

// Letters outside A to Z compare by code unit, so their case counts. When one caption is the start
// of the other, the shorter sorts first.
int CompareCaptions(std::u16string_view a, std::u16string_view b)
{
    auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t x = fold(a[i]), y = fold(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The result lists old positions in their new order: "b", "A", "a" give 1, 2, 0.
std::vector<int> SortedTabOrder(const std::vector<std::u16string>& captions)
{
    std::vector<int> order(captions.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return CompareCaptions(captions[a], captions[b]) < 0; });
    return order;
}

std::u16string CloneName(std::u16string_view path, int number)
{
    const std::size_t slash = path.find_last_of(u"/\\");
    const std::size_t nameStart = slash == std::u16string_view::npos ? 0 : slash + 1;
    const std::u16string_view name = path.substr(nameStart);
    // The dot is looked for in the name alone, so a dotted folder is left intact: "/a.b/c" becomes
    // "/a.b/c (1)". Only the last dot counts: "a.tar.gz" becomes "a.tar (1).gz".
    const std::size_t dot = name.find_last_of(u'.');
    const std::u16string_view stem = dot == std::u16string_view::npos ? name : name.substr(0, dot);
    const std::u16string_view extension =
        dot == std::u16string_view::npos ? std::u16string_view() : name.substr(dot);
    return std::u16string(path.substr(0, nameStart)) + std::u16string(stem) + u" (" + Decimal(number) + u")" +
           std::u16string(extension);
}

std::u16string FreeCloneName(std::u16string_view path, int& nr,
                             const std::function<bool(const std::u16string&)>& taken)
{
    std::u16string name = CloneName(path, nr);
    // Starting at 1 with 1 and 2 taken, this leaves nr at 3. The loop ends only when the callback
    // reports a free name.
    while (taken(name))
        name = CloneName(path, ++nr);
    return name;
}

} // namespace zelvo
