#pragma once
// The undo record of a rewrite of lines over the whole document (TReplaceAllUndo): one
// entry per changed logical line, kept as text, and the editor services it replays through
// (zelvo::ReplaceAllUndoHost). The first char of FUndoText names the rewrite.
//
// Entries are "line:text|": the line's number among the logical lines in decimal, ":", the
// text the record keeps and "|". A "|" or an escape char inside the text is preceded by the
// escape char, so that a line holding either comes back whole; a text without them reads
// as it is written.
#include "textbuf/QXMemoUndo.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo {

// The rewrites the record knows.
inline constexpr char16_t kRewriteTrailingWhiteSpace = u'\x0004'; // entries: the white space cut
inline constexpr char16_t kRewriteTabsToSpaces = u'\x0005';       // entries: the whole old line
inline constexpr char16_t kRewriteSpacesToTabs = u'\x0006';
inline constexpr char16_t kRewriteLeadingSpacesToTabs = u'\x0007';
// Ends the entry list of the line-converting kinds.
inline constexpr char16_t kRewriteEntriesEnd = u'\x0001';

struct RewriteEntry {
    int Line = 0;
    std::u16string Text;
    friend bool operator==(const RewriteEntry&, const RewriteEntry&) = default;
};

void AppendRewriteEntry(std::u16string& Entries, int Line, std::u16string_view Text);
// The entries up to the first unescaped end char (`End`, or the end of the text); an entry
// whose number cannot be read is skipped.
std::vector<RewriteEntry> ReadRewriteEntries(std::u16string_view Entries, char16_t End);

// The new text of a line under a converting kind (TABs to spaces, spaces to TABs, leading
// spaces to TABs) at a tab width; Changed tells whether it differs from Line.
std::u16string ConvertLineTabs(char16_t Kind, const std::u16string& Line, int TabSize, bool& Changed);

// What the record needs of its editor beyond UndoHost. Lines are logical lines.
class ReplaceAllUndoHost {
public:
    virtual ~ReplaceAllUndoHost() = default;
    // Painting and the change notification held off for a replay, and given back (the view
    // repainted, its lines announced as changed) however it ends.
    virtual void BeginLineRewrite() = 0;
    virtual void EndLineRewrite() = 0;
    virtual int LogicalLineCount() = 0;
    virtual std::u16string LogicalLineText(int Line) = 0;
    // Replaces the line (its rows laid out again under wrap, TABs kept as given) and marks
    // it changed.
    virtual void PutLogicalLine(int Line, const std::u16string& Text) = 0;
    // Cuts the trailing white space off the line, marking it changed; what was cut.
    virtual std::u16string TrimLogicalLine(int Line) = 0;
    // The visual column (TABs expanded) of char column X of a row, and back.
    virtual int FromRealCursorPos(int Row, int X) = 0;
    virtual int ToRealColumn(int Row, int Visual) = 0;
};

} // namespace zelvo

class TReplaceAllUndo : public TUndo {
public:
    static const TUndoClass ClassInfo;
    TReplaceAllUndo() : TUndo(ClassInfo.Action) {}
    const TUndoClass& ClassType() const override { return ClassInfo; }
    void Assign(const TUndo& AItem, zelvo::UndoHost* AMemo) override;

    // Caret row and visual column stay across the step; the selection is cleared.
    void Undo() override;
    void Redo() override;

    char16_t Kind() const { return FUndoText.empty() ? zelvo::kRewriteEntriesEnd : FUndoText.front(); }
    std::vector<zelvo::RewriteEntry> Entries() const;

    // The tab width the conversion ran with: a redo converts the same way whatever the
    // editor's width is by then.
    int FTabSize = 8;

protected:
    void PerformUndo() override;
    void PerformRedo() override;

private:
    void Step(bool bUndo);
    // Each entry whose line still exists, inside one line rewrite of the view.
    void ForEachEntry(const std::function<void(zelvo::ReplaceAllUndoHost& Host, const zelvo::RewriteEntry& Entry)>& Each);
};
