#pragma once
// A headless editor for the text-tool commands: its rows as UTF-8 text and its undo records.
#include "../editor/MarkedMemo.h"

#include "platform/Utf8.h"
#include "textbuf/QXMemoUndo.h"

#include <string>

namespace {

class TextToolsMemo : public MarkedMemo {
protected:
    // The rows joined by LF.
    std::string Text() const
    {
        std::u16string s;
        for (int i = 0; i < memo->Lines()->Count(); ++i)
            s += (i > 0 ? u"\n" : u"") + memo->Lines()->Get(i);
        return zelvo::Utf16ToUtf8(s);
    }
    int Records() const { return memo->GetInternalUndoList()->Count(); }
};

} // namespace
