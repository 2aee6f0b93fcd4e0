// The values an .editorconfig file gives an editor and the options they rule over the
// host's own; the read-only state; log monitoring.
#include "editor/QXMemo.h"

#include "editor/QXMemoEditScope.h"
#include "settings/EditorConfigProperties.h"
#include "textbuf/QXMemoStrings.h"

#include <algorithm>

namespace {

// What the EditorConfig reader writes into: the editor's setters, in the reader's order.
class MemoEditorConfig final : public zelvo::EditorConfigProperties {
public:
    // Holds only a reference to the editor, so the editor must outlive this object. Values are
    // passed on unchanged; what a value alters is decided in the editor's own setters.
    explicit MemoEditorConfig(TQXMemo& memo) : memo_(memo) {}
    std::u16string FilePath() const override { return memo_.FilePath(); }
    void ClearEditorConfigProperties() override { memo_.ClearEditorConfigProperties(); }
    void SetEdCfg_IndentStyle(const std::u16string& value) override { memo_.SetEdCfg_IndentStyle(value); }
    void SetEdCfg_IndentSize(int value) override { memo_.SetEdCfg_IndentSize(value); }
    void SetEdCfg_TabWidth(int value) override { memo_.SetEdCfg_TabWidth(value); }
    void SetEdCfg_EndOfLine(const std::u16string& value) override { memo_.SetEdCfg_EndOfLine(value); }
    void SetEdCfg_Charset(const std::u16string& value) override { memo_.SetEdCfg_Charset(value); }
    void SetEdCfg_TrimTrailingWhitespace(const std::u16string& value) override
    {
        memo_.SetEdCfg_TrimTrailingWhitespace(value);
    }
    void SetEdCfg_InsertFinalNewline(const std::u16string& value) override
    {
        memo_.SetEdCfg_InsertFinalNewline(value);
    }

private:
    TQXMemo& memo_;
};

} // namespace

// The host's value counts only in binary mode or where the file gives no size; a file value of 0
// or less means none. With a file tab width of 8 and an indent size of 4, a call with 2 stores 8;
// without the tab width it stores 4. A call with 0 and no file values stores 1, as the result is
// held at 1 or more.
void TQXCustomMemo::SetTabSize(int Value)
{
    // The tab width is what the file says a TAB spans; the indent size stands in for it.
    if (!FBinaryMode) {
        if (FEdCfg_TabWidth > 0)
            Value = FEdCfg_TabWidth;
        else if (FEdCfg_IndentSize > 0)
            Value = FEdCfg_IndentSize;
    }
    FTabSize = Value < 1 ? 1 : Value;
}

void TQXCustomMemo::SetTabOptions(bool bPreserve, bool bAsSpaces)
{
    FPreserveTab = bPreserve;
    // The file's indent style replaces bAsSpaces but leaves bPreserve to the caller.
    if (!FEdCfg_IndentStyle.empty())
        bAsSpaces = FEdCfg_IndentStyle != u"tab";
    FTabAsSpaces = bAsSpaces;
    // Tested after the file had its say: once tabs are typed as tabs they are also kept, even if
    // the caller passed false for bPreserve.
    if (!bAsSpaces)
        FPreserveTab = true;
}

// An empty value ends the file's hold on later SetTabOptions calls but leaves the current tab
// flags alone. Anything else than the exact text "tab" counts as spaces.
void TQXMemo::SetEdCfg_IndentStyle(const std::u16string& Value)
{
    FEdCfg_IndentStyle = Value;
    if (Value.empty())
        return;
    if (Value == u"tab") {
        FTabAsSpaces = false;
        FPreserveTab = true;
    } else {
        FTabAsSpaces = true;
    }
}

// A value below 1 is still stored, which SetTabSize takes as none given, while FTabSize keeps its
// present size.
void TQXMemo::SetEdCfg_IndentSize(int Value)
{
    FEdCfg_IndentSize = Value;
    if (Value >= 1)
        FTabSize = Value;
}

void TQXMemo::SetEdCfg_TabWidth(int Value)
{
    FEdCfg_TabWidth = Value;
    if (Value >= 1)
        FTabSize = Value;
}

// The stored text lets SetSaveWithoutTrailingSpaces hold the host to the file's choice later. An
// empty value leaves the present option as it is.
void TQXMemo::SetEdCfg_TrimTrailingWhitespace(const std::u16string& Value)
{
    FEdCfg_TrimTrailingWhitespace = Value;
    if (!Value.empty())
        FSaveWithoutTrailingSpaces = Value == u"true";
}

void TQXMemo::SetEdCfg_InsertFinalNewline(const std::u16string& Value)
{
    FEdCfg_InsertFinalNewline = Value;
    if (!Value.empty())
        FInsertFinalNewline = Value == u"true";
}

// Only an exact "true" or "false" from the file overrules the host; with any other text the host's
// value goes through.
void TQXMemo::SetSaveWithoutTrailingSpaces(bool Value)
{
    if (FEdCfg_TrimTrailingWhitespace == u"true")
        Value = true;
    else if (FEdCfg_TrimTrailingWhitespace == u"false")
        Value = false;
    FSaveWithoutTrailingSpaces = Value;
}

// The caller owns the returned object, which refers back to this editor and must not be used after
// it is gone.
std::unique_ptr<zelvo::EditorConfigProperties> TQXMemo::EditorConfigTarget()
{
    return std::make_unique<MemoEditorConfig>(*this);
}

// Returns false, with nothing changed, when monitoring is asked for while the text has unsaved
// changes. Asking for the mode already set succeeds without raising OnFollowTail.
bool TQXMemo::SetMonitorLogFileMode(bool Value)
{
    if (Value == FMonitorLogFileMode)
        return true;
    if (Value && Modified())
        return false;
    if (Value && FMonitorLogFileFollowTail)
        GoEnd(ssCtrl, true);
    SetMonitorLogFileOptions(false);
    // Saved only on the way in. The early return for an unchanged mode keeps a second switch-on
    // from saving the forced read-only state as the user's own.
    if (Value)
        FReadOnlyBeforeMonitoring = FReadOnly;
    FMonitorLogFileMode = Value;
    FLines->SetMonitorLogFile(Value);
    // Monitoring forces read-only; leaving it brings back the saved state, so a file that was
    // read-only before stays so.
    FReadOnly = Value || FReadOnlyBeforeMonitoring;
    if (OnFollowTail)
        OnFollowTail(this, Value);
    Invalidate();
    return true;
}

void TQXMemo::AppendLogTail(std::u16string_view Text)
{
    if (!FMonitorLogFileMode)
        return;
    if (!Text.empty()) {
        // Taken before parsing because the new text continues this row. With 10 rows it is 9, and
        // styles are cleared from row 9 on, not just from the first added row.
        const int lastRow = std::max(0, FLines->Count() - 1);
        {
            const zelvo::HaltThreadScope halt(*this);
            FLines->SetAddToLastLine(true);
            // The flag must not outlive this call, even on failure, or the next text parsed would
            // also be joined to the last row.
            try {
                FLines->ParseText(Text, false, 0);
            } catch (...) {
                FLines->SetAddToLastLine(false);
                throw;
            }
            FLines->SetAddToLastLine(false);
        }
        // The last row grew and rows came after it: their styles are still to be found.
        ClearLineStylesFrom(lastRow);
        LinesChanged(false, false, false);
    }
    GoEnd(ssCtrl, true);
    Invalidate();
}

// The list is emptied before the host fills it, so old options do not pile up. Without a handler
// the present options stay. Pass false for bUpdate when the caller repaints itself, as
// SetMonitorLogFileMode does.
void TQXMemo::SetMonitorLogFileOptions(bool bUpdate)
{
    if (!OnGetFollowTailOptions)
        return;
    MonitorLogFileOptions.clear();
    OnGetFollowTailOptions(this, MonitorLogFileOptions);
    if (bUpdate)
        Invalidate();
}
