#pragma once
// What the abbreviations and clips ask of an editor: the abbreviation before the caret, its
// expansion put in as a clip with tab stops, the hint that shows it, and the completion list
// they open or find open. The control implements it; the abbreviation commands reach the
// control through it alone (AbbreviationRoleOf), not through the whole control's header.
#include "editor/MemoRoleAccess.h"
#include <string>

namespace zelvo {

class MemoAbbreviationRole {
public:
    // The abbreviation before the caret (selected with bSetSelection); empty without one.
    virtual std::u16string ExtractAbbreviationAtCursor(bool bSetSelection) = 0;
    // A clip put in: its name, text and the TABs its later lines are indented by.
    virtual void ExpandClip(const std::u16string& AName, const std::u16string& AValue, int ATabs) = 0;
    // An expanded abbreviation put in over the selection as a clip; false, and nothing
    // changed, when a stop's number is no number.
    virtual bool InsertExpandedAbbreviation(const std::u16string& Value, bool bMultiCursorTabs) = 0;
    virtual void ShowAbbreviationHint(const std::u16string& Title, const std::u16string& Value) = 0;
    virtual void acnAutoCompleteEmmet() = 0;
    virtual bool CompletionPopupVisible() const = 0;

protected:
    ~MemoAbbreviationRole() = default;
};

// The role of a control.
inline constexpr MemoRoleAccess<MemoAbbreviationRole> AbbreviationRoleOf{};

} // namespace zelvo
