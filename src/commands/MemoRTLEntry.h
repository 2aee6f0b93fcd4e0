#pragma once
// What the editor hands the right-to-left entry dialog and what it gets back. The editor
// decides the text, the look and the size; the dialog only shows them and lets the user edit.
#include "platform/SurfaceTypes.h"

#include <functional>
#include <string>

struct TRTLEntry {
    // Empty captions keep the dialog's own English ones.
    std::u16string Caption, OkCaption, CancelCaption;
    // The text to edit, lines ending in CR LF; on OK the edited text, in the same form.
    std::u16string Text;
    // Where the edit box's caret starts, in UTF-16 units into Text; negative: where the box
    // puts it.
    int CaretPosition = -1;
    TColor Background = clWhite;
    TColor FontColor = clBlack;
    zelvo::FontSpec Font;
    // The dialog's size in pixels.
    int Width = 0, Height = 0;
};

// Shows the dialog modally; True when the user pressed OK (Entry.Text then holds the result).
using TRTLDialog = std::function<bool(TRTLEntry& Entry)>;
