#include "textbuf/QXMemoUndoReplace.h"

#include "textbuf/QXUniUtils.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

using zelvo::ReplaceAllUndoHost;

namespace {

constexpr char16_t kEscape = u'\x001B';

ReplaceAllUndoHost& HostOf(zelvo::UndoHost* memo)
{
    auto* host = dynamic_cast<ReplaceAllUndoHost*>(memo);
    if (host == nullptr)
        throw std::logic_error("the editor cannot replay a rewrite of its lines");
    return *host;
}

bool IsConvertingKind(char16_t kind)
{
    return kind == zelvo::kRewriteTabsToSpaces || kind == zelvo::kRewriteSpacesToTabs ||
           kind == zelvo::kRewriteLeadingSpacesToTabs;
}

} // namespace

namespace zelvo {

void AppendRewriteEntry(std::u16string& Entries, int Line, std::u16string_view Text)
{
    const std::string number = std::to_string(Line);
    Entries.append(number.begin(), number.end());
    Entries += u':';
    for (const char16_t c : Text) {
        if (c == u'|' || c == kEscape)
            Entries += kEscape;
        Entries += c;
    }
    Entries += u'|';
}

std::vector<RewriteEntry> ReadRewriteEntries(std::u16string_view Entries, char16_t End)
{
    std::vector<RewriteEntry> out;
    size_t at = 0;
    while (at < Entries.size() && Entries[at] != End) {
        RewriteEntry entry;
        bool number = at < Entries.size() && Entries[at] >= u'0' && Entries[at] <= u'9';
        long long line = 0;
        for (; at < Entries.size() && Entries[at] >= u'0' && Entries[at] <= u'9'; ++at)
            line = std::min<long long>(line * 10 + (Entries[at] - u'0'), 1LL << 31);
        if (at >= Entries.size() || Entries[at] != u':')
            number = false;
        else
            ++at;
        for (; at < Entries.size() && Entries[at] != u'|'; ++at) {
            if (Entries[at] == kEscape && at + 1 < Entries.size())
                ++at;
            entry.Text += Entries[at];
        }
        ++at; // the "|"
        if (number && line < (1LL << 31)) {
            entry.Line = static_cast<int>(line);
            out.push_back(std::move(entry));
        }
    }
    return out;
}

std::u16string ConvertLineTabs(char16_t Kind, const std::u16string& Line, int TabSize, bool& Changed)
{
    Changed = false;
    if (Kind == kRewriteTabsToSpaces)
        return TQXUniUtils::WConvertTabToSpace(Line, TabSize, Changed, u' ');
    if (Kind == kRewriteSpacesToTabs || Kind == kRewriteLeadingSpacesToTabs)
        return TQXUniUtils::WConvertSpaceToTab(Line, TabSize, Kind == kRewriteLeadingSpacesToTabs, Changed);
    return Line;
}

} // namespace zelvo

const TUndoClass TReplaceAllUndo::ClassInfo{"TReplaceAllUndo", "TUndo", u"016",
                                            [] { return std::unique_ptr<TUndo>(new TReplaceAllUndo); }};

void TReplaceAllUndo::Assign(const TUndo& AItem, zelvo::UndoHost* AMemo)
{
    TUndo::Assign(AItem, AMemo);
    if (const auto* item = dynamic_cast<const TReplaceAllUndo*>(&AItem))
        FTabSize = item->FTabSize;
}

std::vector<zelvo::RewriteEntry> TReplaceAllUndo::Entries() const
{
    const char16_t kind = Kind();
    if (kind == zelvo::kRewriteTrailingWhiteSpace)
        return zelvo::ReadRewriteEntries(std::u16string_view(FUndoText).substr(1), kind);
    if (IsConvertingKind(kind))
        return zelvo::ReadRewriteEntries(FZipText, zelvo::kRewriteEntriesEnd);
    return {};
}

void TReplaceAllUndo::Undo()
{
    Step(true);
}

void TReplaceAllUndo::Redo()
{
    Step(false);
}

// The caret keeps its row and its visual column; the lines change under it.
void TReplaceAllUndo::Step(bool bUndo)
{
    zelvo::UndoHost* memo = FMasterMemo;
    if (memo == nullptr || !memo->IsQXMemo())
        return;
    ReplaceAllUndoHost& host = HostOf(memo);
    const int row = memo->CurY();
    const int visual = host.FromRealCursorPos(row, memo->CurX());
    {
        const bool columnMode = memo->ColumnModeFlag();
        memo->SetColumnModeFlag(FColumn);
        struct Back {
            zelvo::UndoHost* memo;
            bool columnMode;
            ~Back() { memo->SetColumnMode(columnMode); }
        } back{memo, columnMode};
        if (bUndo)
            RunPerformUndo();
        else
            RunPerformRedo();
    }
    const int y = std::clamp(row, 0, std::max(memo->RowCount() - 1, 0));
    memo->SetTextCursor(host.ToRealColumn(y, visual), y, false);
    memo->ClearSelection(true);
}

void TReplaceAllUndo::PerformUndo()
{
    const char16_t kind = Kind();
    ForEachEntry([kind](ReplaceAllUndoHost& host, const zelvo::RewriteEntry& e) {
        if (kind == zelvo::kRewriteTrailingWhiteSpace)
            host.PutLogicalLine(e.Line, host.LogicalLineText(e.Line) + e.Text);
        else
            host.PutLogicalLine(e.Line, e.Text);
    });
}

void TReplaceAllUndo::PerformRedo()
{
    const char16_t kind = Kind();
    ForEachEntry([this, kind](ReplaceAllUndoHost& host, const zelvo::RewriteEntry& e) {
        if (kind == zelvo::kRewriteTrailingWhiteSpace) {
            host.TrimLogicalLine(e.Line);
            return;
        }
        bool changed = false;
        const std::u16string text = zelvo::ConvertLineTabs(kind, host.LogicalLineText(e.Line), FTabSize, changed);
        if (changed)
            host.PutLogicalLine(e.Line, text);
    });
}

void TReplaceAllUndo::ForEachEntry(
    const std::function<void(ReplaceAllUndoHost& Host, const zelvo::RewriteEntry& Entry)>& Each)
{
    ReplaceAllUndoHost& host = HostOf(FMasterMemo);
    const auto entries = Entries();
    host.BeginLineRewrite();
    struct End {
        ReplaceAllUndoHost& host;
        ~End() { host.EndLineRewrite(); }
    } end{host};
    // Lines past the document's end (it got shorter since) are left alone.
    const int lines = host.LogicalLineCount();
    for (const zelvo::RewriteEntry& e : entries)
        if (e.Line < lines)
            Each(host, e);
}
