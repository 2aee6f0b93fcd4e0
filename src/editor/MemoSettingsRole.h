#pragma once
// What applies the settings and a colour theme to an editor asks of it, beyond the syntax
// (MemoSyntaxRole): the options, fonts, colours, margins, gutter, wrap, hex view, document
// map, completion, highlighting and saving switches the options dialog and the themes set, and
// the modes that decide which settings apply. The control implements it; the settings and
// theme code reach an editor through it and not through the whole control's header. The
// names are the control's own setters, each with its own side effects (repaint, re-measure,
// re-wrap).
#include "editor/MemoRoleAccess.h"
#include "editor/MemoSyntaxRole.h"
#include "editor/MemoTypes.h"
#include "platform/SurfaceTypes.h"

#include <functional>
#include <string>
#include <string_view>

struct MemoGutterState;
struct MemoViewState;

namespace zelvo {

class MemoSettingsRole : public MemoSyntaxRole {
public:
    // The modes that decide which settings apply, and the gutter's state the themes read.
    virtual bool BinaryMode() const = 0;
    virtual bool IsASCII() const = 0;
    virtual const MemoGutterState& GutterState() const = 0;

    // Fonts, character spacing and the caret.
    virtual void SetFont(const FontSpec& Font) = 0;
    virtual void SetAltFont(const FontSpec& Font) = 0;
    virtual void SetHexFont(const std::u16string& Name, int Size) = 0;
    virtual void SetPrintFont(const FontSpec& Value) = 0;
    virtual void SetListFont(std::u16string_view Name, int Size) = 0;
    virtual void SetFontQuality(TFontQuality Value) = 0;
    virtual void SetFontIncreaseValue(int Value) = 0;
    virtual void SetCharSpaceEx(int Value) = 0;
    virtual void SetCaretWidth(int Value) = 0;

    // Colours: the view state changed in place (then repainted), the indexed colours, the cursor
    // line, the margins, the gutter and the highlights of words, selections, braces and blocks.
    virtual void ChangeColors(const std::function<void(MemoViewState&)>& Change) = 0;
    virtual void SetColor(int Index, TColor Value) = 0;
    virtual void SetCtrlColorFollowSyntax(bool Value) = 0;
    virtual void SetTransparentSelection(bool Value) = 0;
    virtual void SetShowCursorLine(bool Value) = 0;
    virtual void SetCursorLineColor(TColor Value) = 0;
    virtual void SetCursorLineType(TMarginLineType Value) = 0;
    virtual void SetHighlightLine(bool Value) = 0;
    virtual void SetHighlightLineBorder(bool Value) = 0;
    virtual void SetRightMargin(int Value) = 0;
    virtual void SetRightMarginColor(TColor Value) = 0;
    virtual void SetRightMarginLine(TMarginLineType Value) = 0;
    virtual void SetMarginLine(TMarginLineType Value, TColor Color) = 0;
    virtual void SetGutterColor(TColor Value) = 0;
    virtual void SetGutterColorTo(TColor Value) = 0;
    virtual void SetGutterTextColor(TColor Value) = 0;
    virtual void SetBookmarkColor(TColor Value) = 0;
    virtual void SetLineChangedColors(TColor Changed, TColor ChangedAndSaved) = 0;
    virtual void SetNodeColor(TColor Value) = 0;
    virtual void SetSpellLineColor(TColor Value) = 0;
    virtual void SetSpellLineWidth(int Value) = 0;
    virtual void SetMultiColorBraces(bool Value) = 0;
    virtual void SetHighlightBracesWhenInside(bool Value) = 0;
    virtual void SetHighlightFoldBlock(bool Value) = 0;
    virtual void SetHighlightWordInsideMethod(bool Value) = 0;
    virtual void SetHighlightWordsColors(TColor Bk, TColor Text) = 0;
    virtual void SetHighlightSelectionColors(TColor Bk, TColor Text) = 0;
    virtual void SetHighlightCurrentNode(bool Value) = 0;
    virtual void SetHighlightColorValues(bool Value) = 0;
    virtual void SetSmartHighlight(bool Value) = 0;

    // What the view shows: the gutter's parts, white space and line ends, the ruler, the document
    // map, the scroll bars, the indent lines.
    virtual void SetEnableLeftMargin(bool Value) = 0;
    virtual void SetLineNumbers(bool Value) = 0;
    virtual void SetNumEveryLine(bool Value) = 0;
    virtual void SetShowLineChanges(bool Value) = 0;
    virtual void SetDisplayWrapMarkers(bool Value) = 0;
    virtual void SetShowSpaces(bool Value) = 0;
    virtual void SetShowTabs(bool Value) = 0;
    virtual void SetShowCRLF(bool Value) = 0;
    virtual void SetShowRuler(bool Value) = 0;
    virtual void SetShowDocumentMap(bool Value) = 0;
    virtual void SetDocumentMapWidth(int Value) = 0;
    virtual void SetDocumentMapHideScrollbar(bool Value) = 0;
    virtual void SetDocumentMapFontSize(int Value) = 0;
    virtual void SetMapHintCtrl(bool Value) = 0;
    virtual void SetAutoHideHorzScrollBar(bool Value) = 0;
    virtual void SetAutoHideVertScrollBar(bool Value) = 0;
    virtual void SetIndentLineWidth(int Value) = 0;

    // Folding.
    virtual void SetAllowNodes(bool Value) = 0;
    virtual void SetNodeIndex(int Value) = 0;
    virtual void SetAlwaysShowFoldNodes(bool Value) = 0;
    virtual void SetOpenAndFold(bool All, bool Nested) = 0;

    // Wrapping.
    virtual void SetWrapAtColumn(bool Value) = 0;
    virtual void SetWrapAtColumnValue(int Value) = 0;
    virtual void SetWrapAtRightMargin(bool Value) = 0;
    virtual void SetWrapAtAbsoluteMargin(bool Value) = 0;
    virtual void SetWrapAtComplexBreakpoints(bool Value) = 0;
    virtual void SetHardWrapAtRightMargin(bool Value) = 0;
    virtual void SetIndentWrappedLines(bool Value) = 0;
    virtual void SetForcewrapLength(int Value) = 0;

    // The hex view.
    virtual void SetHexBytesPerRow(int Value) = 0;
    virtual void SetHexBytesPerColumn(int Value) = 0;
    virtual void SetHexTextAsAscii(bool Value) = 0;

    // Editing: TABs, word and selection delimiters, the undo list's size, completion, CSV.
    virtual void SetTabSize(int Value) = 0;
    virtual void SetTabOptions(bool bPreserve, bool bAsSpaces) = 0;
    virtual void SetUserDelimiters(std::u16string_view Value) = 0;
    virtual void SetSelectDelimiters(std::u16string_view Value) = 0;
    virtual void SetSelectDelimitersAlt(std::u16string_view Value) = 0;
    virtual void SetUndoSize(int Value) = 0;
    virtual void SetAutoCompleteActive(bool Value) = 0;
    virtual void SetAutoCompleteDelay(int Value) = 0;
    virtual void SetAutoCompleteIncludeEmmet(bool Value) = 0;
    virtual void SetWordCompleteActive(bool Value) = 0;
    virtual void SetHandleCSV(bool Value) = 0;

    // Searching: going on past the end, with its beep and message.
    virtual void SetSearchContinue(bool Value) = 0;
    virtual void SetSearchContinueBeep(bool Value) = 0;
    virtual void SetSearchContinueMessage(const std::u16string& Value) = 0;

    // Opening and saving: the encodings detected and the default one, backups, and what saving
    // removes.
    virtual void SetDetectUTF8(bool Value) = 0;
    virtual void SetDetectAll(bool Value) = 0;
    virtual void SetDefaultEncoding(int Value) = 0;
    virtual void SetMaxBackupFiles(int Value) = 0;
    virtual void SetSaveTabsAsSpaces(bool Value) = 0;
    virtual void SetSaveWithoutTrailingSpaces(bool Value) = 0;
    virtual void SetSaveWithoutTrailingBlankLines(bool Value) = 0;
    virtual void SetAllowTrailingBlankLineAtSave(bool Value) = 0;
    virtual void SetSaveAndRemoveCharacters(bool Value) = 0;
    virtual void SetRemoveCharsString(const std::u16string& Value) = 0;

protected:
    ~MemoSettingsRole() = default;
};

// The role of a control.
inline constexpr MemoRoleAccess<MemoSettingsRole> SettingsRoleOf{};

} // namespace zelvo
