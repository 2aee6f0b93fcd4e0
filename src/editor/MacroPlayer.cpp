#include "editor/MacroPlayer.h"

#include "editor/Macro.h"
#include "editor/QXMemo.h"
#include "textbuf/QXMemoUndo.h"

#include <memory>

namespace zelvo {

namespace {

// The main window's find text and options, put back when a find step is over.
class KeptFindState {
public:
    explicit KeptFindState(MacroPlayerHost& Host)
        : host_(Host), text_(Host.FindText()), options_(Host.FindOptions())
    {
    }
    ~KeptFindState()
    {
        host_.SetFindText(text_);
        host_.SetFindOptions(options_);
    }
    KeptFindState(const KeptFindState&) = delete;
    KeptFindState& operator=(const KeptFindState&) = delete;

private:
    MacroPlayerHost& host_;
    std::u16string text_;
    TQXFindOptions options_;
};

// The undo group around a replay, closed also when a step fails.
class MacroUndoGroup {
public:
    explicit MacroUndoGroup(TQXUndoList& List) : list_(List)
    {
        list_.Add(std::make_unique<TMacroStartUndo>());
    }
    ~MacroUndoGroup() { list_.Add(std::make_unique<TMacroEndUndo>()); }
    MacroUndoGroup(const MacroUndoGroup&) = delete;
    MacroUndoGroup& operator=(const MacroUndoGroup&) = delete;

private:
    TQXUndoList& list_;
};

void FindStep(MacroPlayerHost& Host, TMacroCmd Cmd, int Nr, const std::u16string& Value)
{
    const bool up = Cmd == cmdFindPrevious;
    if (Cmd == cmdFindString)
        Host.SetFindText(Value);
    const KeptFindState kept(Host);
    // A recorded find searches for the text it was recorded with, not whatever the window
    // holds at replay.
    if (!Value.empty())
        Host.SetFindText(Value);
    Host.SetFindOptions(
        static_cast<TQXFindOptions>(FindOptionsFromMacroNumber(Nr) | (up ? frUpward : frDownward)));
    Host.FindNextInMemo(up);
}

// A step that belongs to the main window; False for one that does not.
bool PlayHostStep(TQXMemo& Memo, MacroPlayerHost& Host, TMacroCmd Cmd, int Nr, const std::u16string& Value)
{
    switch (Cmd) {
    case cmdFindNext:
    case cmdFindPrevious:
    case cmdFindString:
        FindStep(Host, Cmd, Nr, Value);
        return true;
    case cmdReplaceAll:
        Host.ReplaceAll(ReplaceAllFromMacroLine(Nr, Value));
        return true;
    case cmdGoLine:
        // A line number goes to the editor's own go-to command.
        if (Nr > 0)
            return false;
        Host.ShowGotoDialog();
        return true;
    case showColorDlg:
        Host.ShowColorDialog();
        return true;
    case showInsertAscNumbersInColumns: {
        const bool wasColumn = Memo.ColumnMode();
        if (!wasColumn)
            Memo.SetColumnMode(true);
        Host.FillColumns();
        Memo.SetColumnMode(wasColumn);
        return true;
    }
    default:
        return false;
    }
}

} // namespace

TQXFindOptions FindOptionsFromMacroNumber(int Nr)
{
    TQXFindOptions options = 0;
    for (const auto& [bit, option] : kMacroFindOptionBits)
        if (Nr & bit)
            options |= option;
    return options;
}

MacroReplaceAll ReplaceAllFromMacroLine(int Nr, const std::u16string& Value)
{
    MacroReplaceAll r;
    r.bCase = Nr & 0x1;
    r.bMatchWord = Nr & 0x10;
    r.bRegular = Nr & 0x100;
    r.bSkipTags = Nr & 0x1000;
    r.bFromCursor = Nr & 0x10000;
    r.bFromSelection = Nr & 0x100000;
    const std::size_t split = Value.find(u'\u00A0');
    r.sFind = Value.substr(0, split);
    if (split != std::u16string::npos)
        r.sReplace = Value.substr(split + 1);
    return r;
}

void PlayMacro(TQXMemo& Memo, MacroPlayerHost& Host)
{
    const TMacroHolder& holder = *Memo.MacroHolder();
    const int n = holder.ItemCount();
    const MacroUndoGroup group(*Memo.GetInternalUndoList());
    for (int i = 0; i < n; ++i) {
        TMacroCmd cmd{};
        int32_t nr = 0;
        std::u16string value;
        if (!holder.ReadItem(i, cmd, nr, value))
            continue;
        if (cmd == _exitMacro)
            return;
        if (!PlayHostStep(Memo, Host, cmd, nr, value))
            Memo.PlayMacroCommand(cmd, nr, value);
    }
}

} // namespace zelvo
