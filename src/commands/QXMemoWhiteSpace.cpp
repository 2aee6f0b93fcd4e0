// TABs to spaces, spaces to TABs and trailing white space over the whole document, each as
// one whole-document rewrite.
#include "editor/QXMemo.h"

#include "editor/Macro.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndoReplace.h"
#include "textbuf/QXUniUtils.h"

#include <algorithm>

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
    RewriteWholeDocument(
        Kind, bKeepSelection, toSpaces, [&](int First, int Rows, int Line, std::u16string& Entries) {
            if (toSpaces && Rows == 1 && FLines->View(First).find(u'\t') == std::u16string_view::npos)
                return; // most lines of most documents: nothing to look at twice
            int rows = 0;
            const std::u16string text = Rows == 1 ? FLines->Get(First) : LogicalLineAt(First, rows);
            bool changed = false;
            const std::u16string converted = zelvo::ConvertLineTabs(Kind, text, tab, changed);
            if (changed)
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
    RewriteWholeDocument(zelvo::kRewriteTrailingWhiteSpace, bSave, true,
                         [&](int First, int Rows, int Line, std::u16string& Entries) {
                             const std::u16string_view last = FLines->View(First + Rows - 1);
                             if (!last.empty() && !WIsWhiteSpace(last.back()))
                                 return;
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
