#pragma once
// The undo record of a code-page change: the rows as they were before the conversion (or
// none when only the label changed), both code pages, byte order marks and OEM flags.
#include "textbuf/QXMemoUndo.h"
#include "textbuf/QXUnicodeStrings.h"

#include <memory>

class TConvertCodepageUndo : public TUndo {
public:
    static const TUndoClass ClassInfo;
    TConvertCodepageUndo() : TUndo(ClassInfo.Action) {}
    const TUndoClass& ClassType() const override { return ClassInfo; }
    void Assign(const TUndo& AItem, zelvo::UndoHost* AMemo) override;

    std::unique_ptr<TElWideStringList> wList; // the rows before the conversion; null for a label change
    int FcpFrom = 0, FcpTo = 0;
    bool FbomFrom = false, FbomTo = false;
    bool FasciiFrom = false, FasciiTo = false;

protected:
    void PerformUndo() override;
    void PerformRedo() override;
};
