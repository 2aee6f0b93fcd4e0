// TABs to spaces, spaces to TABs and trailing white space over the whole document, each as
// one whole-document rewrite.
#include "editor/QXMemo.h"

#include "editor/Macro.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndoReplace.h"
#include "textbuf/QXUniUtils.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The line's trailing white space (U+0009 to U+000D, space, U+0085, U+00A0, the separators).
std::u16string_view TrailingWhiteSpace(std::u16string_view line)
{
    size_t end = line.size();
    while (end > 0 && WIsWhiteSpace(line[end - 1]))
        --end;
    return line.substr(end);
}

} // namespace

std::u16string TQXMemo::TrimLogicalLineAt(int First)
{
    int rows = 0;
    const std::u16string line = LogicalLineAt(First, rows);
    if (rows == 0)
        return {};
    std::u16string cut(TrailingWhiteSpace(line));
    if (cut.empty())
        return {};
    const size_t end = line.size() - cut.size();
    const int last = First + rows - 1;
    const int lastLength = FLines->GetLineLength(last);
    if (rows == 1) {
        FLines->SetAt(last, FLines->Get(last).substr(0, static_cast<size_t>(lastLength) - cut.size()));
    } else {
        // The shorter line is laid out again: its last word may now fit on the row before, and
        // white space that filled whole rows goes with them.
        PutLogicalLineAt(First, line.substr(0, end));
    }
    return cut;
}

void TQXMemo::ConvertTabsOfDocument(char16_t Kind, bool bKeepSelection)
{
    const int tab = std::max(FTabSize, 1);
    const bool toSpaces = Kind == zelvo::kRewriteTabsToSpaces;
    bool roomTaken = false;
    std::u16string scratch;
    RewriteWholeDocument(
        Kind, bKeepSelection, toSpaces, [&](int First, int Rows, int Line, std::u16string& Entries) {
            if (toSpaces && Rows == 1 &&
                FLines->Read(First, scratch).find(u'\t') == std::u16string_view::npos)
                return; // most lines of most documents: nothing to look at twice
            int rows = 0;
            const std::u16string text = Rows == 1 ? FLines->Get(First) : LogicalLineAt(First, rows);
            bool changed = false;
            const std::u16string converted = zelvo::ConvertLineTabs(Kind, text, tab, changed);
            if (!changed)
                return;
            // Room for the old lines taken once, for a line of a few dozen chars after each row
            // left: the old lines of a whole document grown by doubling were copied and their
            // fresh pages cleared again and again. Room never written to takes no memory.
            constexpr std::size_t kRoomChars = std::size_t{1} << 26, kRowChars = 48;
            if (!roomTaken)
                Entries.reserve(
                    Entries.size() +
                    std::min(static_cast<std::size_t>(FLines->Count() - First) * kRowChars, kRoomChars));
            roomTaken = true;
            PutRewrittenLine(First, Line, text, converted, Entries);
        });
}

void TQXMemo::acnConvertTabsToSpaces(bool bSave)
{
    if (CommandGuarded(cgReadOnly | cgHexView))
        return;
    ConvertTabsOfDocument(zelvo::kRewriteTabsToSpaces, bSave);
}

void TQXMemo::acnConvertSpacesToTabs(bool bLeadingOnly)
{
    if (CommandGuarded(cgReadOnly | cgCompareMode | cgHexView))
        return;
    ConvertTabsOfDocument(bLeadingOnly ? zelvo::kRewriteLeadingSpacesToTabs : zelvo::kRewriteSpacesToTabs,
                          false);
}

void TQXMemo::acnRemoveTrailingWhiteSpaces(bool bSave)
{
    if (CommandGuarded(cgReadOnly))
        return;
    if (FLines->Count() == 0 || (FLines->Count() == 1 && FLines->GetLineLength(0) == 0))
        return;
    // One-row lines whose rows borrow their chars are cut where those lie, a stretch of them at
    // a time under one hold of the lock (rows that keep all their chars take the same ones
    // again), and marked changed a run at a time: the lines after the stretch's first then
    // have nothing left to cut when their turn comes.
    constexpr std::size_t kRowsPerHold = 1024;
    std::vector<std::u16string_view> kept;
    std::vector<std::pair<int, int>> changed;
    std::u16string scratch;
    const auto trimStretch = [&](int First, int Line, std::u16string& Entries) {
        kept.clear();
        changed.clear();
        const int count = FLines->Count();
        // Room for a short entry per line taken at once: the entries of a million lines grown
        // by doubling were copied and their fresh pages cleared again and again. Room never
        // written to takes no memory.
        constexpr std::size_t kEntryChars = 16;
        if (Entries.capacity() < static_cast<std::size_t>(count - First) * kEntryChars / 2)
            Entries.reserve(Entries.size() + static_cast<std::size_t>(count - First) * kEntryChars);
        for (int row = First; row < count && kept.size() < kRowsPerHold; ++row) {
            if ((row + 1 < count && FLines->GetWrapped(row + 1)) || !FLines->GetLineEnabled(row))
                break;
            // A narrow row is read without widening it, and ends the stretch as a row with
            // chars of its own does.
            const std::u16string_view text = FLines->Read(row, scratch);
            if (!text.empty() && !FLines->SharesChars(row))
                break;
            const std::u16string_view cut = TrailingWhiteSpace(text);
            if (!cut.empty()) {
                zelvo::AppendRewriteEntry(Entries, Line + (row - First), cut);
                if (!changed.empty() && changed.back().second == row - 1)
                    changed.back().second = row;
                else
                    changed.emplace_back(row, row);
            }
            kept.push_back(text.substr(0, text.size() - cut.size()));
        }
        FLines->SetRows(First, kept, true);
        for (const auto& [from, to] : changed)
            ChangeLinesHistory(from, to);
    };
    RewriteWholeDocument(zelvo::kRewriteTrailingWhiteSpace, bSave, true,
                         [&](int First, int Rows, int Line, std::u16string& Entries) {
                             const std::u16string_view last = FLines->Read(First + Rows - 1, scratch);
                             if (!last.empty() && !WIsWhiteSpace(last.back()))
                                 return;
                             if (Rows == 1 && last.empty())
                                 return;
                             if (Rows == 1 && FLines->SharesChars(First)) {
                                 trimStretch(First, Line, Entries);
                                 return;
                             }
                             int rows = 0;
                             const std::u16string text = LogicalLineAt(First, rows);
                             const std::u16string_view cut = TrailingWhiteSpace(text);
                             if (cut.empty())
                                 return;
                             const size_t mark = Entries.size();
                             zelvo::AppendRewriteEntry(Entries, Line, cut);
                             try {
                                 TrimLogicalLineAt(First);
                             } catch (...) {
                                 if (LogicalLineAt(First, rows) == text)
                                     Entries.resize(mark);
                                 throw;
                             }
                             ChangeLineHistory(First);
                         });
    RecordCommand(cmdTrimTrailingSpaces);
}
