#pragma once
// The incremental find bar as its editor sees it: the find text, the edit box's text and
// colour, the whole-word, case, skip-tags and start-from-caret options, and the events the
// editor assigns. The bar's own keys and buttons end in the request functions below, which
// raise those events. This class keeps the state without showing anything, so the editor
// and its tests work with no window; a window bar derives from it and shows the state.
#include "platform/SurfaceTypes.h"
#include "textbuf/BaseObject.h"

#include <functional>
#include <string>

class TCustomImageList;

namespace zelvo {
class MemoSearchRole;
}

class TQFindForm : public TObject {
public:
    using TCloseEvent = std::function<void(TObject* Sender)>;
    using TFindEvent = std::function<void(TObject* Sender, bool& bFound)>;
    using TFindNextEvent = std::function<void(TObject* Sender, bool bDown, bool& bFound)>;
    using TReplaceEvent = std::function<void(TObject* Sender, const std::u16string& Value)>;
    using TReadBooleanEvent = std::function<void(TObject* Sender, const std::u16string& Section,
                                                 const std::u16string& Key, bool& Value)>;
    using TWriteBooleanEvent = std::function<void(TObject* Sender, const std::u16string& Section,
                                                  const std::u16string& Key, bool Value)>;
    using TReadLanguageEvent = std::function<void(TObject* Sender, const std::u16string& Section,
                                                  const std::u16string& Key, std::u16string& Value)>;

    TQFindForm() = default;
    TQFindForm(const TQFindForm&) = delete;
    TQFindForm& operator=(const TQFindForm&) = delete;
    ~TQFindForm() override = default;

    // --- shown or hidden --------------------------------------------------------------------
    virtual void Show() { FVisible = true; }
    virtual void Close() { FVisible = false; }
    bool Visible() const { return FVisible; }
    // The edit box takes the focus; a bar that cannot give it throws, and the editor goes on.
    virtual void FocusFindEdit() {}

    // --- the edit box (txtFind) ----------------------------------------------------------------
    const std::u16string& FindEditText() const { return FEditText; }
    virtual void SetFindEditText(const std::u16string& Value) { FEditText = Value; }
    TColor FindEditColor() const { return FEditColor; }
    virtual void SetFindEditColor(TColor Value) { FEditColor = Value; }

    // --- the options: " W" (mWord) and " ^" (mCase) buttons, "Skip tags" (mSkipTags) and
    // "Cursor" (mStartFromCursor) menu items -----------------------------------------------------
    bool WordDown() const { return FWord; }
    bool CaseDown() const { return FCase; }
    bool SkipTagsChecked() const { return FSkipTags; }
    bool StartFromCursorChecked() const { return FStartFromCursor; }
    virtual void SetWordDown(bool Value) { FWord = Value; }
    virtual void SetCaseDown(bool Value) { FCase = Value; }
    virtual void SetSkipTagsChecked(bool Value) { FSkipTags = Value; }
    virtual void SetStartFromCursorChecked(bool Value) { FStartFromCursor = Value; }

    // --- what the bar's keys and buttons request ------------------------------------------------
    // The edit box's text changed: it becomes the find text, the editor's find highlights go
    // and the find event runs. bFound is what the editor answered.
    bool TextChanged(const std::u16string& Text);
    // An option was switched: the highlights go and the find event runs again.
    bool OptionsChanged();
    // Enter, Down arrow and the down button (bDown), Up arrow and the up button.
    bool FindNextRequested(bool bDown);
    // Esc and the close button: the highlights go and the close event runs.
    void CloseRequested();
    void ReplaceRequested(const std::u16string& Value);

    std::u16string FFindText;
    TCustomImageList* Images = nullptr;
    zelvo::MemoSearchRole* FMemo = nullptr;
    TCloseEvent FCloseEvent;
    TFindEvent FFindEvent;
    TFindNextEvent FFindNextEvent;
    TReplaceEvent FReplaceEvent;
    TReadBooleanEvent FOnReadBooleanSetting;
    TWriteBooleanEvent FOnWriteBooleanSetting;
    TReadLanguageEvent FOnReadLanguageValue;

private:
    void RemoveEditorHighlights();
    bool RaiseFind();

    bool FVisible = false;
    std::u16string FEditText;
    TColor FEditColor = clWindow;
    bool FWord = false, FCase = false, FSkipTags = false, FStartFromCursor = false;
};
