#pragma once
// What the EditorConfig reader hands its values to: a plain interface without the reader, so
// that the editor control can implement it without depending on the reader's logic.
#include <string>

namespace zelvo {

// The EditorConfig side of an editor control: the document it shows and the
// seven values an .editorconfig file can give it. The editor control implements
// it; the reader only calls it. Sizes use -1 for "not set", strings stay empty.
class EditorConfigProperties {
public:
    virtual ~EditorConfigProperties() = default;
    // The full path of the document, with "/" separators; empty when never saved.
    virtual std::u16string FilePath() const = 0;
    // Forgets the values of an earlier reading (not the options derived from them).
    virtual void ClearEditorConfigProperties() = 0;
    // Called in this order after the clear, each with the merged value, set or not.
    // "tab" types tabs and keeps existing ones; any other non-empty style types spaces.
    virtual void SetEdCfg_IndentStyle(const std::u16string& value) = 0;
    // Each size of 1 or more becomes the tab size; the tab width, set later, wins.
    virtual void SetEdCfg_IndentSize(int value) = 0;
    virtual void SetEdCfg_TabWidth(int value) = 0;
    // Kept for the host, which applies them to the document (see LineBreakForEndOfLine).
    virtual void SetEdCfg_EndOfLine(const std::u16string& value) = 0;
    virtual void SetEdCfg_Charset(const std::u16string& value) = 0;
    // "true" switches the option on, any other non-empty value off.
    virtual void SetEdCfg_TrimTrailingWhitespace(const std::u16string& value) = 0;
    virtual void SetEdCfg_InsertFinalNewline(const std::u16string& value) = 0;
};

} // namespace zelvo
