#pragma once
// A command's shortcut value as the key combination Qt matches against key presses, and
// back: the number-pad keys are the same Qt keys as their twins on the main keyboard with
// Qt::KeypadModifier added.
#include "app/Shortcuts.h"

#include <QKeyCombination>
#include <QKeySequence>
#include <QList>

namespace zelvo {

// Qt::Key_unknown for no shortcut or a key Qt has no name for.
QKeyCombination KeyCombinationOf(TShortCut shortcut);
// kNoShortCut for a combination no shortcut value can hold (Meta, keys without a code).
TShortCut ShortCutOf(QKeyCombination key);
// The sequences of an action: the primary first, then the secondary; none for neither.
QList<QKeySequence> KeySequencesOf(const CommandShortcuts& shortcuts);

} // namespace zelvo
