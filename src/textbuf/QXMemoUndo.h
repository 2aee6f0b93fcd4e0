#pragma once
// The undo history of one editor (TQXUndoList) and its records (TUndo and subclasses).
//
// Element 0 of the list is the newest record. Records hold positions "unwrapped"
// (char index within the logical line, logical line) so that a change of the wrap width
// between an edit and its undo does not invalidate them, and replay an edit through the
// editor's own primitives (zelvo::UndoHost); the records those primitives make while a
// replay runs are dropped by the list.
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "textbuf/MultiCursorPos.h"
#include "textbuf/UndoHost.h"

class TUndo;

// One row of the record class table: what the list needs to recreate a record of the
// same class (a copied history) and the key written into the trace lines.
struct TUndoClass {
    std::string_view Name;
    std::string_view Parent;
    std::u16string_view Action;         // "" for classes without a key
    std::unique_ptr<TUndo> (*Create)(); // the parameterless constructor; null when abstract
};

// Every record class, base classes included. Record units add their classes here.
std::span<const TUndoClass* const> UndoClassTable();
const TUndoClass* FindUndoClass(std::string_view Name);

// The parameterless constructor of a record class, for its row of the class table.
template <class T> std::unique_ptr<TUndo> MakeUndoRecord()
{
    return std::unique_ptr<TUndo>(new T);
}

// A new record of the same class as `AItem`, filled from it, owned by `AMemo`.
std::unique_ptr<TUndo> CloneUndo(const TUndo& AItem, zelvo::UndoHost* AMemo);

// ---------------------------------------------------------------------------------------

class TUndo {
public:
    static const TUndoClass ClassInfo;

    virtual ~TUndo() = default;
    TUndo(const TUndo&) = delete;
    TUndo& operator=(const TUndo&) = delete;

    // The filling constructor: a record of class T with owner, carets (wrapped positions,
    // stored unwrapped), text and column flag; no selection.
    template <class T>
    static std::unique_ptr<T> Create(zelvo::UndoHost* aMemo, int curx0, int cury0, int curx, int cury,
                                     std::u16string AText, bool bColumn)
    {
        auto item = std::make_unique<T>();
        item->FillUndoData(aMemo, curx0, cury0, curx, cury, std::move(AText), bColumn);
        return item;
    }

    virtual const TUndoClass& ClassType() const { return ClassInfo; }

    // Fills an existing record like the filling constructor, leaving its selection and
    // clip flags alone (primitives create the record before the edit and complete it after).
    void SetUndoData(zelvo::UndoHost* aMemo, int curx0, int cury0, int curx, int cury, std::u16string AText,
                     bool bColumn);

    // The caret before the edit as a position in the lines (column in its line, line), for
    // an edit that cut the rows anew before its record was made: the row position it started
    // from no longer names the same character then.
    void SetLinePosBefore(int x, int line)
    {
        FUndoCurX0 = FOldUndoCurX0 = x;
        FUndoCurY0 = FOldUndoCurY0 = line;
    }

    // True when this record absorbed `NewUndo` (consecutive typing).
    virtual bool Append(const TUndo& NewUndo);
    // Copies every field of `AItem` (a record of the same class); the owner becomes `AMemo`.
    virtual void Assign(const TUndo& AItem, zelvo::UndoHost* AMemo);
    // The replay frame around PerformUndo / PerformRedo.
    virtual void Undo();
    virtual void Redo();

    // A command that made two records at once is undone and redone as one: the list
    // takes one more step when the record says so.
    virtual bool UndoesWithOlder() const { return false; } // a drag-move paste, a unique sort's deletion
    virtual bool RedoesWithNewer() const { return false; } // a drag-move deletion, a unique sort
    virtual bool IsDragDrop() const { return false; }      // one half of a drag move
    // Records that place caret and selection themselves after an undo.
    virtual bool PlacesCaretItself() const { return false; }
    // The first chars of the text the record keeps elsewhere than FUnicodeText, for its
    // action text; empty when it keeps none so.
    virtual std::u16string HeldTextStart() const { return {}; }

    const std::u16string& Action() const { return FAction; }
    const std::u16string& ActionText() const { return FActionText; }
    // The first 16 chars (and "..." when longer), with each line break shown as "[CRLF]".
    void SetActionText(const std::u16string& Value);
    zelvo::UndoHost* Memo() const { return FMasterMemo; }

    bool FAllColumns = false;
    int FAddedLines = 0;
    bool FAllLines = false;
    int FUndoCurX0 = 0, FUndoCurY0 = 0; // caret before the edit
    int FUndoCurX = 0, FUndoCurY = 0;   // caret after the edit
    int FOldUndoCurX0 = 0, FOldUndoCurY0 = 0, FOldUndoCurX = 0, FOldUndoCurY = 0;
    // The selection rectangle; -1 each: none (also for a record made before its data).
    int FUndoSelStartX = -1, FUndoSelStartY = -1, FUndoSelEndX = -1, FUndoSelEndY = -1;
    int FOldUndoSelStartX = -1, FOldUndoSelStartY = -1, FOldUndoSelEndX = -1, FOldUndoSelEndY = -1;
    std::u16string FUndoText;
    bool FColumn = false;
    std::u16string FEndString, FStartString;
    zelvo::UndoHost* FMasterMemo = nullptr;
    bool FExpandAbbreviation = false;
    bool FInsideAbbreviation = false;
    std::u16string FUnicodeText, FZipText;

protected:
    TUndo() = default;
    explicit TUndo(std::u16string_view Action) : FAction(Action) {}

    virtual void PerformUndo() = 0;
    virtual void PerformRedo() = 0;
    // PerformUndo / PerformRedo with the editor's change-history flag set around them;
    // records that override Undo and Redo call these.
    void RunPerformUndo();
    void RunPerformRedo();

    void FillUndoData(zelvo::UndoHost* aMemo, int curx0, int cury0, int curx, int cury, std::u16string AText,
                      bool bColumn);
    // Coalescing: `NewUndo` starts where this record's edit ended; then this record takes
    // its text and caret after.
    bool Continues(const TUndo& NewUndo) const;
    void Absorb(const TUndo& NewUndo, std::u16string Text);
    // The list in use of the owner, whose save-point counter the typing records adjust.
    TQXUndoList* OwnerList() const;

    std::u16string FAction;
    std::u16string FActionText;

private:
    void RestorePositionsFromCopies();
    void ConvertPositionsToWrapped();
    // Opens the closed folds over the rows the record names (wrapped positions); true when
    // a row came out of its fold.
    bool OpenFoldsOverRows();
    void PlaceCaret(int x, int y);
    void Replay(bool bUndo);
};

// Base of the records that keep a selection rectangle.
class TSelUndo : public TUndo {
public:
    static const TUndoClass ClassInfo;
    const TUndoClass& ClassType() const override { return ClassInfo; }

    // Stores the rectangle (wrapped positions) unwrapped, with its copies.
    void SetSelection(zelvo::UndoHost* aMemo, int StartX, int StartY, int EndX, int EndY);
    void Assign(const TUndo& AItem, zelvo::UndoHost* AMemo) override;

    bool FUndoBackspace = false; // a column deletion took the char left of each block row
    bool FUndoDelChar = false;   // a column deletion took the char at each block row

protected:
    TSelUndo() = default;
};

// Typed chars; consecutive typing merges into one record.
class TInsertCharUndo : public TUndo {
public:
    static const TUndoClass ClassInfo;
    TInsertCharUndo() : TUndo(ClassInfo.Action) {}
    const TUndoClass& ClassType() const override { return ClassInfo; }
    bool Append(const TUndo& NewUndo) override;
    void Assign(const TUndo& AItem, zelvo::UndoHost* AMemo) override;

    // Keystrokes merged into the record. One keystroke can insert several chars (spaces
    // up to the caret first), so the save-point counter moves by keystrokes, not chars.
    int FKeystrokes = 1;

protected:
    void PerformUndo() override;
    void PerformRedo() override;

private:
    void CountExtraKeystrokes(bool bUndo);
};

// One char typed in overwrite mode over an existing char; the text alternates between
// the overwritten and the typed char at every undo and redo.
class TOverwriteCharUndo : public TUndo {
public:
    static const TUndoClass ClassInfo;
    TOverwriteCharUndo() : TUndo(ClassInfo.Action) {}
    const TUndoClass& ClassType() const override { return ClassInfo; }
    void Assign(const TUndo& AItem, zelvo::UndoHost* AMemo) override;

    // The units the typed char took in the row (then those the last replay put there): what
    // the next replay takes out again. The char at the spot decides where it is 0.
    int FPutUnits = 0;

protected:
    void PerformUndo() override;
    void PerformRedo() override;

private:
    void Exchange(bool bUndo);
};

// Chars removed by Delete or Backspace, in document order (a removed line break is a CR).
class TDeleteCharUndo : public TUndo {
public:
    static const TUndoClass ClassInfo;
    TDeleteCharUndo() : TUndo(ClassInfo.Action) {}
    const TUndoClass& ClassType() const override { return ClassInfo; }
    bool Append(const TUndo& NewUndo) override;
    void Assign(const TUndo& AItem, zelvo::UndoHost* AMemo) override;

    bool FIsBackspace = false;
    // Spaces the Delete key put between the row end and a caret beyond it before joining
    // the next row; undo takes them out again after restoring the break.
    int FFilled = 0;

protected:
    void PerformUndo() override;
    void PerformRedo() override;
};

namespace zelvo {

// Group markers: a macro run or a multi-caret edit is undone and redone as one step.
// Their replay does nothing; the list recognises them by class.
class GroupMarkerUndo : public TUndo {
protected:
    GroupMarkerUndo() = default;
    explicit GroupMarkerUndo(std::u16string_view Action) : TUndo(Action) {}

    void PerformUndo() override {}
    void PerformRedo() override {}
};

// The multi-edit markers keep the carets: the start marker those before the edit, the
// end marker those after it.
class MultiEditMarkerUndo : public GroupMarkerUndo {
public:
    void SetCursorList(const std::vector<TMultiCursorPos>& ls) { FCursorList = ls; }
    // Puts the kept carets back into the editor; the last one also becomes its selection and caret.
    void RestoreCursorList();
    void Assign(const TUndo& AItem, zelvo::UndoHost* AMemo) override;

    std::vector<TMultiCursorPos> FCursorList;
};

} // namespace zelvo

class TMacroStartUndo : public zelvo::GroupMarkerUndo {
public:
    static const TUndoClass ClassInfo;
    TMacroStartUndo() : GroupMarkerUndo(ClassInfo.Action) {}
    const TUndoClass& ClassType() const override { return ClassInfo; }
};

class TMacroEndUndo : public zelvo::GroupMarkerUndo {
public:
    static const TUndoClass ClassInfo;
    TMacroEndUndo() : GroupMarkerUndo(ClassInfo.Action) {}
    const TUndoClass& ClassType() const override { return ClassInfo; }
};

// A clip expansion with everything done in its tab stops: undone and redone as one step.
class TClipStartUndo : public zelvo::GroupMarkerUndo {
public:
    static const TUndoClass ClassInfo;
    const TUndoClass& ClassType() const override { return ClassInfo; }
};

class TClipEndUndo : public zelvo::GroupMarkerUndo {
public:
    static const TUndoClass ClassInfo;
    const TUndoClass& ClassType() const override { return ClassInfo; }
};

class TMultiEditStartUndo : public zelvo::MultiEditMarkerUndo {
public:
    static const TUndoClass ClassInfo;
    const TUndoClass& ClassType() const override { return ClassInfo; }
};

class TMultiEditEndUndo : public zelvo::MultiEditMarkerUndo {
public:
    static const TUndoClass ClassInfo;
    const TUndoClass& ClassType() const override { return ClassInfo; }
};

// ---------------------------------------------------------------------------------------

// The undo history of one editor. Records 0 .. Pos - 1 can be redone, Pos .. Count - 1 undone.
class TQXUndoList {
public:
    static constexpr int DefaultLimit = 100;
    static constexpr int LeastLimit = 10;
    static constexpr int NoLimit = 2147483647;

    TQXUndoList() = default;
    ~TQXUndoList();
    TQXUndoList(const TQXUndoList&) = delete;
    TQXUndoList& operator=(const TQXUndoList&) = delete;

    int Count() const { return static_cast<int>(FItems.size()); }
    TUndo* Get(int Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }
    // Takes ownership in every case; 0 = inserted at the head, -1 = dropped or merged.
    int Add(std::unique_ptr<TUndo> Item);
    void Delete(int Index); // frees the record; Pos is the caller's business
    void Clear();
    void Undo();
    void Redo();
    // Recreates the records of `Source` (each through its own class) for `AMemo`, with
    // the same limit, position and save point.
    void CloneFrom(const TQXUndoList& Source, zelvo::UndoHost* AMemo);

    int Pos() const { return FPos; }
    int Limit() const { return FLimit; }
    void SetLimit(int Value); // at least 10; a different limit empties the list
    bool IsPerforming() const { return FIsPerforming; }
    int SavePosIndex() const { return FSavePosIndex; }
    void SetSavePosIndex(int Value) { FSavePosIndex = Value; }
    int SavePos() const { return FSavePos; }
    void SetSavePos(int Value) { FSavePos = Value; }
    zelvo::UndoHost* MasterMemo() const { return FMasterMemo; }
    void SetMasterMemo(zelvo::UndoHost* Value) { FMasterMemo = Value; }
    zelvo::UndoHost* Memo();

    // One edit unit on the save-point counter (0 exactly at the saved state). A record
    // that holds several keystrokes moves it by one unit per keystroke.
    void CountAdded();
    void CountUndone();
    void CountRedone();

    // Grows with every record added, undone, redone or dropped: work done on a copy of the
    // text is put back only while it has not changed.
    std::uint64_t Revision() const { return FRevision; }

private:
    class PerformScope;
    enum class GroupKind { Macro, MultiEdit, Clip };

    struct GroupMarkers;
    // The group that Rec opens (bStart) or closes, if it is a group marker.
    static std::optional<GroupKind> GroupMarkedBy(const TUndo& Rec, bool bStart);
    void ReplayGroup(zelvo::UndoHost& View, GroupKind Kind, TUndo& Marker, bool bUndo);
    void ReportUndoError(zelvo::UndoHost& View);
    void ReportFailure(zelvo::UndoHost& View, const std::exception& E);
    static void WriteTrace(zelvo::UndoHost& View, const char16_t* Heading, const std::u16string& Action,
                           const std::u16string& ActionText);

    std::deque<std::unique_ptr<TUndo>> FItems;
    int FPos = 0;
    int FLimit = DefaultLimit;
    bool FIsPerforming = false;
    int FSavePosIndex = 0;
    int FSavePos = 0;
    zelvo::UndoHost* FMasterMemo = nullptr;
    zelvo::UndoHost* FMemo = nullptr;
    std::uint64_t FRevision = 0;
};
