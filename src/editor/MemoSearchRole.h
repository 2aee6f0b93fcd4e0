#pragma once
// What the search asks of the editor it searches, beyond its text, caret and selection: the
// find, the highlighted finds and the search they paint, the find bar, a hit shown, the lexer
// states that tell a comment or string from code, the replace's edit (its undo record, the
// modified flag, the document held read-only while the worker replaces), the regular
// expression events and the macro recording of a find. The control implements it; the
// search's files reach an editor through it and not through the whole control's header.
#include "editor/MemoRoleAccess.h"
#include "editor/MemoTextAccess.h"
#include "search/FindOptions.h"
#include "textbuf/LexerState.h"

#include <functional>
#include <memory>
#include <string>

class TMacroHolder;
class TQFindForm;
class TQXUndoList;
struct MemoEventHandlers;

namespace zelvo {

class LineUndoHost;

class MemoSearchRole : public MemoTextAccess {
public:
    // The next or previous plain-text hit from the caret within the given bounds (all -1: the
    // whole document), selected and shown.
    virtual bool FindText(const std::u16string& SearchStr, TQXFindOptions Options, int xSelStartX,
                          int xSelStartY, int xSelEndX, int xSelEndY, bool bInc) = 0;
    // A hit the window found, selected from a text offset; a hit selected from a logical line
    // and column and shown.
    virtual void SelectFound(int Start, int Len) = 0;
    virtual void ShowFindSelection(int nLine, int nPosX, int nLen) = 0;

    // The highlighted finds: the search whose hits are painted, a text added to them, and
    // every one removed.
    virtual const TFindAllSettings& FindAllSettings() const = 0;
    virtual void SetFindAllSettings(const TFindAllSettings& Value) = 0;
    virtual void AddHighlightFindToList(const std::u16string& ws, bool bCase, bool bWord, bool bSkipTags) = 0;
    virtual void RemoveHighlightFindsFromList() = 0;

    // The find bar opened with ws as its text, the word at the caret, and how the bar is made.
    virtual void acnIncrementalSearch(const std::u16string& ws) = 0;
    virtual std::u16string WordAtCursor(bool bSetSelection) = 0;
    virtual void SetFindFormFactory(std::function<std::unique_ptr<TQFindForm>()> Factory) = 0;
    // Where the text area ends at the right, in the control's pixels: the bar stands left of
    // it, so that the document map and the vertical bar stay in sight.
    virtual int TextAreaRight() = 0;

    // The lexer state stored at the end of a row, and a row scanned from Style (see the
    // control's own description).
    virtual TStyle GetLineStyle(int index, bool& bCashed) const = 0;
    virtual bool GetUpLineStyleFromThread(int LineNo, int Start, int Stop, TStyle& Style, bool bCheckFolding,
                                          bool bCheckSpelling, bool bThread, bool bThreadInSync) = 0;

    // The replace's edit: the undo list, the view of the control its records replay on, the
    // modified flag, and the document held read-only.
    virtual TQXUndoList* GetInternalUndoList() const = 0;
    virtual LineUndoHost* UndoView() = 0;
    virtual void SetModified(bool Value) = 0;
    virtual void SetReadOnly(bool Value) = 0;

    // The handlers the regular-expression find calls, and the macro a find is recorded in.
    virtual MemoEventHandlers& Events() = 0;
    virtual TMacroHolder* MacroHolder() const = 0;

    // A lexer state emptied for a scan to start from (the fold data kept without bFolding).
    static void ClearStyle(TStyle& aStyle, bool bFolding);

protected:
    ~MemoSearchRole() = default;
};

// The role of a control.
inline constexpr MemoRoleAccess<MemoSearchRole> SearchRoleOf{};

} // namespace zelvo
