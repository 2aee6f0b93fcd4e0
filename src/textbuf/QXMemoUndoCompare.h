#pragma once
// The undo records of the compare mode: TCopyDiffLinesUndo, a block of rows copied into the
// partner document, and TDiffModeUndo, the whole compare session as one step of the normal
// history (the text before it and after it).
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TCopyDiffLinesUndo : public TUndo {
public:
    static const TUndoClass ClassInfo;
    TCopyDiffLinesUndo() : TUndo(ClassInfo.Action) {}
    const TUndoClass& ClassType() const override { return ClassInfo; }
    void Assign(const TUndo& AItem, zelvo::UndoHost* AMemo) override;

    // Binds the record to the two documents: the rows StartLine..EndLine of Lines are
    // copied into the same rows of the partner (PartnerLines, shown by Partner).
    void SetUndoData(zelvo::UndoHost* Partner, TQXMemoStrings* Lines, TQXMemoStrings* PartnerLines,
                     int StartLine, int EndLine, std::int8_t DiffKind, bool IsEnabled,
                     bool PreserveTextDiffKind);
    // The copy itself: keeps the partner's texts in FDiffList and writes this document's.
    void Apply();

    std::vector<std::u16string> FDiffList;
    int FStartLine = 0, FEndLine = -1;
    std::int8_t FDiffKind = 0;
    bool FIsEnabled = true;
    bool FPreserveTextDiffKind = false;

protected:
    void PerformUndo() override;
    void PerformRedo() override;

private:
    // After the partner's rows FStartLine..LastLine were written.
    void KeepPartnerCaretInText(int LastLine);
    void Repaint();
    zelvo::UndoHost* FPartner = nullptr;
    TQXMemoStrings* FLines = nullptr;
    TQXMemoStrings* FPartnerLines = nullptr;
};

class TDiffModeUndo : public TUndo {
public:
    static const TUndoClass ClassInfo;
    TDiffModeUndo() : TUndo(ClassInfo.Action) {}
    const TUndoClass& ClassType() const override { return ClassInfo; }
    void Assign(const TUndo& AItem, zelvo::UndoHost* AMemo) override;

    // The document's state when the compare mode began: its rows and their attributes.
    void Record(TQXMemoStrings* Lines);
    // The rows when it ended; True when their text differs from the one at the start.
    bool Finish();

protected:
    void PerformUndo() override;
    void PerformRedo() override;

private:
    void PutText(const TRowsSnapshot& Rows, bool bAttributes);
    TQXMemoStrings* FLines = nullptr;
    // Shared with the clone the history keeps: neither changes once taken.
    std::shared_ptr<const TRowsSnapshot> FStart, FEnd;
};
