/*
 * Gathers a document's functions and bookmarks for the go-to lists, works out how their rows look,
 * and moves the caret to a chosen bookmark. GotoDocument ties these together for one memo: it
 * takes the search text at construction, reads each list on first request and keeps it, so a list
 * already read is not refreshed. The look and colour helpers work from plain values and need no
 * memo.
 */
#include "ui/GotoLists.h"

#include "editor/MemoCaretState.h"
#include "editor/MemoTextAccess.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXUniUtils.h"
#include "textbuf/QXUnicodeStrings.h"

#include <algorithm>
#include <string>

namespace zelvo {

GotoMode GotoModeOf(int GotoType)
{
    switch (GotoType) {
    case 1:
        return GotoMode::Line;
    case 2:
        return GotoMode::Bookmark;
    default:
        return GotoMode::Functions;
    }
}

GotoMode GotoOpeningMode(GotoMode remembered, bool hasFunctions)
{
    // Only the function mode depends on the document having something to list; the other modes are
    // kept even when their list would be empty.
    return remembered == GotoMode::Functions && !hasFunctions ? GotoMode::Line : remembered;
}

void LoadGotoFunctions(MemoTextAccess& memo, TElWideStringList& list)
{
    memo.GetFunctionList(list);
    list.Sort();
}

std::u16string GotoFindText(MemoTextAccess& memo)
{
    return memo.CanCopy() ? memo.Selection() : memo.TokenAtCursor();
}

bool GotoFunctionListed(std::u16string_view entry, std::u16string_view filter)
{
    // An empty filter accepts every entry without searching.
    return filter.empty() || TQXUniUtils::WNCPosEx(std::u16string(filter), std::u16string(entry), 1) > 0;
}

int GotoFunctionImage(TCEListItemType kind)
{
    switch (kind) {
    case ceStruct:
        return 7;
    case ceEnum:
        return 6;
    case ceClass:
        return 3;
    case ceNS:
        return 2;
    case ceMethod:
    case ceConstructor:
    case ceDestructor:
        return 4;
    case ceProperty:
    case ceLine:
        return 5;
    case ceTag:
        return 8;
    default:
        return 9;
    }
}

std::u16string GotoFunctionContext(std::u16string_view entry, std::u16string_view name)
{
    // The entry is the path of the enclosing items followed by the name: the path is what
    // comes before the name at the end (a constructor named as its class would otherwise
    // cut the path at the class).
    static constexpr std::u16string_view kSeparator = u" : ";
    // With entry "A : B : run" and name "run", the path left is "A : B" and the result is "  (A :
    // B)". An entry that does not end with the name gets no context.
    if (name.empty() || !entry.ends_with(name))
        return {};
    std::u16string_view path = entry.substr(0, entry.size() - name.size());
    if (path.ends_with(kSeparator))
        path.remove_suffix(kSeparator.size());
    // A top-level item is its own whole entry, so nothing is left and no empty brackets are shown.
    if (path.empty())
        return {};
    return u"  (" + std::u16string(path) + u")";
}

GotoFunctionLook GotoFunctionLookOf(std::u16string_view entry, std::u16string_view name, TCEListItemType kind,
                                    int level, bool filtered, int RowLeft, int ImageSize)
{
    GotoFunctionLook look;
    look.image = GotoFunctionImage(kind);
    // A negative level counts as 0. With RowLeft 4, ImageSize 16 and level 2 the image starts at
    // 36 and the text at 54.
    look.imageLeft = RowLeft + ImageSize * std::max(level, 0);
    look.textLeft = look.imageLeft + ImageSize + 2;
    look.name = name;
    if (filtered)
        look.context = GotoFunctionContext(entry, name);
    return look;
}

TColor GotoSelectedContextColor(TColor highlightText, TColor grey)
{
    // 76/256 is 30 percent, rounded down either way.
    auto mix = [](int text, int g) {
        // Integer division drops the fraction towards zero, so a negative distance needs the extra
        // 255 to round down as well. Text 100 with grey 200 gives 129; text 255 with grey 128
        // gives 217.
        const int d = (g - text) * 76;
        return text + (d >= 0 ? d / 256 : -((-d + 255) / 256));
    };
    return RGBColor(mix(GetRValue(highlightText), GetRValue(grey)),
                    mix(GetGValue(highlightText), GetGValue(grey)),
                    mix(GetBValue(highlightText), GetBValue(grey)));
}

namespace {

// Blanks and control characters: everything up to the space.
std::u16string TrimBlanksAndControls(std::u16string_view text)
{
    std::size_t start = 0, end = text.size();
    while (start < end && text[start] <= u' ')
        ++start;
    while (end > start && text[end - 1] <= u' ')
        --end;
    return std::u16string(text.substr(start, end - start));
}

} // namespace

std::vector<GotoBookmark> GotoBookmarks(MemoTextAccess& memo)
{
    std::vector<GotoBookmark> marks;
    TQXMemoStrings& lines = *memo.Lines();
    // Rows that share one attribute share its marks: most rows of a large document read the
    // same few, and their flags are read once.
    const TAttribute* seen = nullptr;
    bool marked = false;
    for (int row = 0; row < lines.Count(); ++row) {
        const TAttribute& a = lines.ReadLineAttribute(row);
        // The comparison is by address and remembers only the previous row's attribute. Starting
        // from null makes the first row read its flags.
        if (&a != seen) {
            seen = &a;
            marked = a.Linemark() || a.Bookmark >= 0;
        }
        if (!marked)
            continue;
        // The number a user reads in the gutter: soft-wrap rows belong to their line.
        int column = 0, line = row;
        memo.GetUnwrappedPos(column, line);
        // The row stays 0-based for GotoBookmarkRow, while the line is made 1-based for display.
        marks.push_back({row, line + 1, TrimBlanksAndControls(lines.Get(row))});
    }
    return marks;
}

std::u16string GotoBookmarkEntry(std::u16string_view label, const GotoBookmark& mark)
{
    std::u16string entry(label);
    entry += u": ";
    // std::to_string yields only ASCII characters here, so each one widens directly to a UTF-16
    // unit.
    for (char c : std::to_string(mark.line))
        entry += static_cast<char16_t>(c);
    entry += u" - ";
    entry += mark.text;
    return entry;
}

GotoDocument::GotoDocument(MemoTextAccess& memo) : memo_(&memo), findText_(GotoFindText(memo)) {}

bool GotoDocument::HasFunctions()
{
    // Once the list has been read, its real count replaces the cheaper question put to the memo.
    // Before that, the memo's answer is kept in hasFunctions_, where a negative value means it has
    // not been asked yet.
    if (functionsRead_)
        return functions_->Count() > 0;
    if (hasFunctions_ < 0)
        hasFunctions_ = memo_ && memo_->HasFunctionList() ? 1 : 0;
    return hasFunctions_ == 1;
}

TElWideStringList& GotoDocument::Functions()
{
    if (!functionsRead_ && memo_)
        LoadGotoFunctions(*memo_, *functions_);
    // Set even without a memo, so the list as it stands becomes the answer. The returned reference
    // is to the list this object keeps, not a copy.
    functionsRead_ = true;
    return *functions_;
}

const std::vector<GotoBookmark>& GotoDocument::Bookmarks()
{
    if (!bookmarksRead_ && memo_)
        bookmarks_ = GotoBookmarks(*memo_);
    bookmarksRead_ = true;
    return bookmarks_;
}

void GotoBookmarkRow(MemoTextAccess& memo, int row, bool bExtendSelection)
{
    // The row may come from a list read earlier, so it is checked against the present row count
    // before use.
    if (memo.HexView() || row < 0 || row >= memo.Lines()->Count())
        return;
    const auto& caret = memo.CaretState();
    // Without extending, the anchor equals the target, column 0 of the row, so the selection is
    // empty and only the caret moves.
    int anchorX = 0, anchorY = row;
    if (bExtendSelection) {
        const bool selected = memo.SelectionExists();
        // An existing selection keeps its start as the anchor; otherwise the caret's position
        // becomes it. With a selection starting in row 2, going to row 9 selects from that start
        // to the beginning of row 9.
        anchorX = selected ? caret.FSelStartX : caret.FCurX;
        anchorY = selected ? caret.FSelStartY : caret.FCurY;
    }
    memo.SetSelection2(anchorX, anchorY, 0, row, true, true);
}

bool GotoLineCharAccepted(char16_t c, bool bHexMode)
{
    if ((c >= u'0' && c <= u'9') || c == u':' || c == u'.' || c == u',')
        return true;
    return bHexMode && ((c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f') || c == u'x');
}

std::u16string GotoLinePastedText(std::u16string_view text)
{
    std::u16string kept;
    for (char16_t c : text)
        if (GotoLineCharAccepted(c, false))
            kept += c;
    return kept;
}

} // namespace zelvo
