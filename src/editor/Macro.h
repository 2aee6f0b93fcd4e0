#pragma once
// The keyboard macro of one editor: recorded commands as text lines, one per line,
// "ordinal number text", saved to and loaded from macro files.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class TElWideStringList;

// The ordinals are the command codes of the macro files.
enum TMacroCmd : std::uint8_t {
    cmdInsertChar = 0,
    cmdInsertString,
    cmdDeleteChar,
    cmdInsertTab,
    cmdNewLine,
    cmdCaretMoveX,
    cmdCaretMoveY,
    cmdGoHome,
    cmdGoEnd,
    cmdDuplicateLine,
    cmdDeleteLine,
    cmdInsertTag,
    showHtmlButtonDlg,
    showHtmlCSS,
    showHtmlFontDlg,
    showHtmlFormDlg,
    showHtmlFrameDlg,
    showHtmlInsertDlg,
    showHtmlListDlg,
    showHtmlMetaDlg,
    showHtmlAnchorDlg,
    showHtmlImageDlg,
    showHtmlTableDlg,
    showHtmlTextAreaDlg,
    cmdInsertIndentedText,
    cmdInsertTime,
    showColorDlg,
    cmdSelectUp,
    cmdSelectDn,
    cmdSelectLeft,
    cmdSelectRight,
    cmdSelectWordLeft,
    cmdSelectWordRight,
    cmdSelectPageUp,
    cmdSelectPageDn,
    cmdSelectHome,
    cmdSelectEnd,
    cmdSelectLineHome,
    cmdSelectLineEnd,
    cmdDeleteSelection,
    cmdGoDocHome,
    cmdGoDocEnd,
    cmdGoWordNext,
    cmdGoWordPrevious,
    cmdCopyToClipboard,
    cmdPasteFromClipboard,
    cmdOverwriteChar,
    cmdFindNext,
    cmdFindPrevious,
    cmdDuplicateLineNTimes,
    cmdMoveLinesUp,
    cmdMoveLinesDown,
    cmdSplitLines,
    cmdJoinLines,
    cmdDeleteBlankLines,
    cmdSelectSentence,
    cmdSelectSentenceHome,
    cmdSelectSentenceEnd,
    cmdSelectScreenLineHome,
    cmdSelectScreenLineEnd,
    cmdGotoNextBookmark,
    cmdGotoPrevBookmark,
    cmdGotoNumberedBookmark,
    cmdSelectAll,
    cmdGoLine,
    cmdCompressLines,
    cmdFindAll,
    cmdReplaceAll,
    cmdCapitalize,
    cmdLowerCase,
    cmdUpperCase,
    cmdInvertCase,
    cmdCopyAndAppendToClipboard,
    cmdDeleteDuplicateLines,
    cmdSortAsc,
    cmdSortDesc,
    cmdSortNumericAsc,
    cmdSortNumericDesc,
    cmdSelectParagraph,
    cmdBackspace,
    cmdCutToClipboard,
    cmdCutAndAppendToClipboard,
    cmdClearClipboard,
    cmdSmartPasteFromClipboard,
    opt_SelectionModeOn,
    opt_SelectionModeOff,
    cmdClearSelection,
    opt_ColumnModeOn,
    opt_ColumnModeOff,
    opt_InsertMode,
    opt_OverwriteMode,
    cmdColumnInsert,
    cmdColumnDelete,
    keyLeft,
    keyRight,
    keyUp,
    keyDown,
    keyPageUp,
    keyPageDown,
    keyEnd,
    keyHome,
    keyCtrlEnd,
    keyCtrlHome,
    var_int,
    varIncrement,
    varDecrement,
    varIntToClipboard,
    cmdStringToClipboard,
    loop_x,
    end_loop,
    _exitLoop,
    if_char_equal_to,
    if_char_greater_than,
    if_char_lesser_than,
    if_char_is_number,
    if_char_is_alpha,
    if_char_is_lowercase,
    if_char_is_uppercase,
    if_end_of_line,
    if_end_of_file,
    if_found_string,
    if_selection,
    if_var_equal_to,
    if_var_greater_than,
    if_var_lesser_than,
    end_if,
    else_do,
    _exitMacro,
    cmdFindString,
    cmdReplaceWith,
    showInsertAscNumbersInColumns,
    cmdTrimTrailingSpaces,
    cmdSortUniqueAsc,
    cmdSortUniqueDesc,
};
constexpr int kMacroCmdCount = 134;

class TMacroHolder {
public:
    // Creates the folder (one level) when it does not exist; saving makes its parents too.
    explicit TMacroHolder(std::u16string_view SavePath);
    ~TMacroHolder();
    TMacroHolder(const TMacroHolder&) = delete;
    TMacroHolder& operator=(const TMacroHolder&) = delete;

    void AddItem(TMacroCmd cmd, int32_t nr, std::u16string_view value);
    void Clear();
    int ItemCount() const;
    // False for comments, empty lines and lines whose command is no command; the caller's
    // nr stays when the line has none (or an unreadable one, which OnReadError reports).
    bool ReadItem(int Index, TMacroCmd& cmd, int32_t& nr, std::u16string& value) const;
    // Written as UTF-8 with a byte-order mark; throws std::runtime_error naming the file
    // when it cannot be written.
    void SaveMacro(std::u16string_view Name);
    // Files with a UTF-8 or UTF-16 mark are read in that encoding, others as UTF-8 when
    // valid and in the system ANSI code page otherwise.
    bool LoadMacro(std::u16string_view Name);

    const std::u16string& MacroName() const { return FMacroName; }
    const std::u16string& SavePath() const { return FSavePath; }
    // The raw line, for tests and the macro editor.
    std::u16string Line(int Index) const;

    // Shown to the user as a message: the error's kind, " : " and its text.
    std::function<void(const std::u16string& Message)> OnReadError;

private:
    std::unique_ptr<TElWideStringList> FItems;
    std::u16string FMacroName;
    std::u16string FSavePath;
};

namespace zelvo {
// The list of macros, "_macrolist.txt" in the macro folder: one "name|shortcut" line per
// macro, sorted by name without regard to case. Adds the name with shortcut 0, or sets the
// shortcut of a listed name; creates the folder when missing. Throws std::runtime_error
// naming the file when it cannot be written.
void AddMacroToList(std::u16string_view macroFolder, std::u16string_view name, int32_t shortcut);
// The shortcut of a listed macro; nullopt when the name is not listed.
std::optional<int32_t> MacroShortcut(std::u16string_view macroFolder, std::u16string_view name);
} // namespace zelvo
