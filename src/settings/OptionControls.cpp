/*
 * Describes an options dialog as constant tables: a tree of pages, the panels on each page, the
 * controls in each panel and the check boxes that govern other controls. The tables are tied
 * together by page numbers and name strings, which the compiler does not check against each other,
 * so a renamed control has to be changed wherever a Buddy, an In or an enabling row spells it.
 * Callers get read-only spans, and two small searches turn a page number into a tree row and a
 * name into its control. A separate test decides which characters a filtered box takes. Nothing
 * here keeps state or needs a set-up call.
 */
#include "settings/OptionControls.h"

#include <iterator>

namespace zelvo {

namespace {

using K = OptionKind;
using W = OptionWrite;
using F = OptionFilter;
using P = OptionPlace;

// These constants are the section names that go with a text number, in each Caption and in the
// panel rows. A number identifies a text only together with its section: 020 is "Default
// extension:" here, "Always show a blank text document at startup." under CU and the "Backup"
// panel under AU. Rows on every page but page 6 draw on this section. Some share a number: 214
// captions "Ignore symbols" in both gbWordCursor and gbWordDelete, and 144 captions "Line width"
// for two different spin boxes, so a new wording has to suit both places.
constexpr std::u16string_view EM = u"Options EditMisc";
// Sections do not follow the pages. This one supplies much of pages 6 to 8, but also the "HTML
// highlighter" panel on page 0 and rows on pages 1, 2, 4 and 5. Number 126 captions three
// "Quality" labels, one for the editor font on page 2 and two for the interface fonts on page 8,
// and 063 and 064 serve the page margins as well as the header and footer boxes. Look for other
// uses of a number before giving it a new meaning.
constexpr std::u16string_view CU = u"Options Customize";
// Used on page 1 only. Panel scExPanel13 there mixes sections: its title and the row that warns of
// outside changes come from EM, while the rows about trailing blanks, tabs and removed characters
// come from here. The section therefore has to be chosen for each row and cannot be taken from the
// panel the row stands in.
constexpr std::u16string_view AU = u"Options Auto";
// Used on page 4 only. Four labels there share number 004, "Size:", for TextFontSize,
// SMFontSizesCombo1, HexFontSize and PrintFontSize. Their captions cannot tell them apart, so code
// that needs one of them has to go by the control's name.
constexpr std::u16string_view PL = u"Options Plain";
// The labels of the font lists on page 4 come from here, while the size labels beside them come
// from PL. Two captions read "Font:" but have numbers of their own, 061 for TextFont and 062 for
// SMFontNamesCombo1. They are separate texts that happen to agree in English, so they should not
// be merged into one number.
constexpr std::u16string_view EL = u"Options Elements";
// One row uses this section: lblHighlighterInfo on page 3, the label of cboHighlighter. That list
// is the only one in the control table without a Key, so it is not tied to a setting as the other
// lists are, and it is marked W::Custom.
constexpr std::u16string_view SY = u"Options Syntax";
// Used on page 3 only. Each check box captioned from here has a second box without a caption on
// the same key, placed as P::Individual and marked W::Custom: cbLineHighlight and clmLine both
// name kHighlighterLineHighlightEnabled. A change of key has to be made in both rows. The partner
// is not always the next row, since cbAlwaysBraceHighlight stands between cbBraceHighlight and
// clmBrace, so the two are matched by key and not by position.
constexpr std::u16string_view TM = u"Options Text Margin";

// Nine pages under two group rows. A page's number is its position among the rows that are not
// groups, counted from 0, so TabFonts is page 4 and TabProgram, which follows the second group
// row, is page 6. The panel and control tables write these numbers out: a page inserted or moved
// here shifts the ones after it, and both tables then have to be renumbered. The text numbers
// (002, 003, 009, 007 and so on) play no part in the order. A group row sets the last field to
// true and the page rows leave it out.
constexpr OptionPage kTree[] = {
    {u"", u"001", u"Editor", true},
    {u"TabEditor1", u"002", u"General"},
    {u"TabEditor2", u"003", u"File"},
    {u"TabEditor3", u"009", u"Display"},
    {u"TabHighlighters", u"007", u"Highlight and margins"},
    {u"TabFonts", u"006", u"Font and tabs"},
    {u"TabSearch", u"010", u"Search"},
    {u"", u"030", u"Customize program", true},
    {u"TabProgram", u"031", u"Program misc"},
    {u"TabPrinting", u"037", u"Printing"},
    {u"TabStyle", u"032", u"Style and fonts"},
};

// The first field is a page number as counted in kTree, the second the name by which control rows
// refer to the panel. Titles repeat ("Misc" four times, "Delimiters" and "Menu options" twice
// each), so only the name identifies a panel. The digits in a name do not give its place:
// scExPanel8 stands between scExPanel2 and scExPanel3, here and in the control rows alike.
// scExPanel30 and scExPanel40 are the first panels of pages 3 and 4 and take turns holding the
// highlighter chooser, whose rows are listed under scExPanel30, so scExPanel40 has no control
// rows.
constexpr OptionPanel kPanels[] = {
    {0, u"scExPanel1", u"HTML highlighter", CU, u"114"},
    {0, u"scExPanel2", u"Editing", EM, u"096"},
    {0, u"scExPanel8", u"Delimiters", EM, u"184"},
    {0, u"scExPanel3", u"Auto complete", EM, u"097"},
    {0, u"scExPanelHelpHint", u"Code help hints", EM, u"192"},
    {0, u"scExPanel4", u"Wordwrap", EM, u"110"},
    {0, u"scExPanel6", u"Document map", EM, u"181"},
    {0, u"scExPanel7", u"Misc", EM, u"094"},
    {1, u"scExPanel10", u"New files", EM, u"092"},
    {1, u"scExPanel11", u"Open files", EM, u"093"},
    {1, u"scExPanel12", u"Save status for last open files", AU, u"013"},
    {1, u"scExPanel13", u"Misc", EM, u"001"},
    {1, u"scExPanel14", u"Auto save", AU, u"001"},
    {1, u"scExPanel15", u"Backup", AU, u"020"},
    {2, u"scExPanel20", u"Text", CU, u"141"},
    {2, u"scExPanel21", u"Structural highlighting and indent lines", EM, u"227"},
    {2, u"scExPanel22", u"Control chars", EM, u"101"},
    {2, u"scExPanel23", u"Fold", EM, u"104"},
    {2, u"scExPanel24", u"Scroll", EM, u"102"},
    {2, u"scExPanel25", u"Widths", EM, u"100"},
    {2, u"scExPanel26", u"Spellcheck", EM, u"141", u"Spell check"},
    {2, u"scExPanel27", u"Hex view", EM, u"151"},
    {3, u"scExPanel30", u"Highlighter", EM, u"131"},
    {3, u"scExPanel31", u"Highlight", EM, u"137"},
    {3, u"scExPanel32", u"Margins", EM, u"138"},
    {4, u"scExPanel40", u"Highlighters", EM, u"131"},
    {4, u"scExPanel41", u"Fonts", PL, u"008"},
    {4, u"scExPanel45", u"Tabs", u"Misc", u"160"},
    {4, u"scExPanel46", u"Delimiters", EM, u"078"},
    {4, u"scExPanel47", u"Auto block", EL, u"039"},
    {5, u"scExPanel50", u"Search options", CU, u"116"},
    {5, u"scExPanel51", u"Highlight colors", EM, u"082"},
    {6, u"scExPanel60", u"Program start", CU, u"107"},
    {6, u"scExPanel61", u"Close and minimize", CU, u"108"},
    {6, u"scExPanel62", u"Saved", CU, u"109"},
    {6, u"scExPanel63", u"Menu options", CU, u"111"},
    {6, u"scExPanel65", u"Misc", CU, u"112"},
    {6, u"scExPanel66", u"Update", CU, u"113"},
    {7, u"scExPanel80", u"Page margin", CU, u"060"},
    {7, u"scExPanel81", u"Page header", CU, u"061"},
    {7, u"scExPanel82", u"Page footer", CU, u"062"},
    {7, u"scExPanel83", u"Misc", EM, u"094"},
    {8, u"scExPanel90", u"Menu options", CU, u"007"},
    {8, u"scExPanel92", u"Editor tabs", CU, u"071"},
};

// Rows in the order the controls stand in their panels.
constexpr OptionControl kControls[] = {
    // Page 0: highlighting in HTML, editing, completion, hints, word wrap, the map and the rest.
    OptionControl(0, u"scExPanel1", u"cbEdMiscStringHighlight", K::Check)
        .Caption(EM, u"032", u"Enable highlighting in strings")
        .Key(&kEditorMiscAllowSyntaxInStrings.info)
        .Help(1002),
    OptionControl(0, u"scExPanel1", u"cbEdMiscMultipleHighlight", K::Check)
        .Caption(EM, u"031", u"Enable multiple highlighters in html.")
        .Key(&kEditorMiscHtmlMultiSyntax.info)
        .Help(1001),
    OptionControl(0, u"scExPanel2", u"cbSelectionMoveCaret", K::Check)
        .Caption(EM, u"107", u"Selection move caret")
        .Key(&kEditorMiscSelectionMoveCaret.info)
        .Help(1008),
    OptionControl(0, u"scExPanel2", u"cbOverwritePasteMode", K::Check)
        .Caption(EM, u"180", u"Paste from clipboard should overwrite text in overwrite mode")
        .Key(&kEditorMiscOverwritePasteMode.info)
        .Help(1044),
    OptionControl(0, u"scExPanel2", u"cbPasteNotMoveCursor", K::Check)
        .Caption(EM, u"041", u"Paste from clipboard should not move the text cursor")
        .Key(&kEditorMiscPasteNotMoveCursor.info)
        .Help(1012),
    OptionControl(0, u"scExPanel2", u"cbKeepTrailing", K::Check)
        .Caption(EM, u"088", u"Keep trailing")
        .Key(&kEditorMiscKeepTrailing.info)
        .Help(1010),
    OptionControl(0, u"scExPanel2", u"cbAllowCursorBeyondEOL", K::Check)
        .Caption(EM, u"016", u"Standard 'Notepad' cursor movements.")
        .Key(&kEditorMiscNotepadCursor.info)
        .Help(1011),
    OptionControl(0, u"scExPanel2", u"cbCurrentLineToClipboard", K::Check)
        .Caption(EM, u"122", u"Line to clipboard")
        .Key(&kEditorMiscCopyLineToClipboard.info)
        .Help(1009),
    OptionControl(0, u"scExPanel2", u"cbHomeKeyToLineStart", K::Check)
        .Caption(EM, u"125", u"Home key to line start")
        .Key(&kEditorMiscHomeKeyToLineStart.info)
        .Help(1007),
    OptionControl(0, u"scExPanel2", u"cbEdMiscAutoIndent", K::Check)
        .Caption(EM, u"007", u"Auto indent text")
        .Key(&kEditorMiscIndent.info)
        .Help(1006),
    OptionControl(0, u"scExPanel2", u"cbAllowMultipleEditing", K::Check)
        .Caption(EM, u"075", u"Allow multiple editing (Ctrl+Left mouse button)")
        .Key(&kEditorMiscAllowMultipleEditing.info)
        .Help(1013),
    OptionControl(0, u"scExPanel2", u"cbSmartHighlightEnable", K::Check)
        .Caption(EM, u"175", u"Enable smart highlighting")
        .Key(&kEditorMiscSmartHighlightEnable.info)
        .Help(1039),
    OptionControl(0, u"scExPanel2", u"cbSmartHighlightCase", K::Check)
        .Caption(EM, u"176", u"Case sensitive")
        .Key(&kEditorMiscSmartHighlightCase.info)
        .Help(1040),
    OptionControl(0, u"scExPanel2", u"cbSmartHighlightWholeWords", K::Check)
        .Caption(EM, u"177", u"Whole words")
        .Key(&kEditorMiscSmartHighlightWholeWords.info)
        .Help(1041),
    OptionControl(0, u"scExPanel2", u"cbEdMiscSmartBackspace", K::Check)
        .Caption(EM, u"008", u"Smart backspace")
        .Key(&kEditorMiscSmartBackspace.info)
        .Help(1005),
    OptionControl(0, u"scExPanel2", u"gbWordCursor", K::Group)
        .Caption(EM, u"212", u"Move cursor between words"),
    OptionControl(0, u"scExPanel2", u"cbWordCursorIgnoreSymbols", K::Check)
        .Caption(EM, u"214", u"Ignore symbols")
        .Key(&kEditorMiscWordCursorIgnoreSymbols.info)
        .Help(1055)
        .In(u"gbWordCursor"),
    OptionControl(0, u"scExPanel2", u"cbWordCursorBeginOnly", K::Check)
        .Caption(EM, u"213", u"Move to beginning of word only")
        .Key(&kEditorMiscWordCursorBeginOnly.info)
        .Help(1054)
        .In(u"gbWordCursor"),
    OptionControl(0, u"scExPanel2", u"gbWordDelete", K::Group).Caption(EM, u"215", u"Delete word Ctrl+Del"),
    OptionControl(0, u"scExPanel2", u"cbWordDeleteIgnoreSymbols", K::Check)
        .Caption(EM, u"214", u"Ignore symbols")
        .Key(&kEditorMiscWordDeleteIgnoreSymbols.info)
        .Help(1055)
        .In(u"gbWordDelete"),
    OptionControl(0, u"scExPanel2", u"cbWordDeleteBegin", K::Check)
        .Caption(EM, u"216", u"Delete to beginning of word")
        .Key(&kEditorMiscWordDeleteBegin.info)
        .Help(1054)
        .In(u"gbWordDelete"),
    OptionControl(0, u"scExPanel2", u"cbTripleClickSelectLine", K::Check)
        .Caption(EM, u"217", u"Triple click to select line")
        .Key(&kEditorMiscTripleClickSelectLine.info)
        .Help(1056),
    // Page 0: the word delimiters with the information about the character after the caret.
    OptionControl(0, u"scExPanel8", u"lblEditDelimiters", K::Label)
        .Caption(EM, u"185", u"User defined characters to separate words")
        .Buddy(u"txtEditDelimiters"),
    OptionControl(0, u"scExPanel8", u"txtEditDelimiters", K::Edit)
        .Key(&kEditorMiscEditDelimiters.info)
        .Help(1046),
    // Under the box and as wide as the panel: beside the box, a character's name pushed the
    // page past its right edge.
    OptionControl(0, u"scExPanel8", u"lblEditDelimiterChar", K::Label).Writes(W::Nothing).Placed(P::Alone),
    OptionControl(0, u"scExPanel3", u"lblAutoDelay", K::Label)
        .Caption(EM, u"025", u"Auto completion delay:")
        .Buddy(u"cboAutoDelay"),
    OptionControl(0, u"scExPanel3", u"cboAutoDelay", K::List).Key(&kEditorMiscAutoCompleteDelayValue.info),
    OptionControl(0, u"scExPanel3", u"cbEncloseSelectionWithQuotes", K::Check)
        .Caption(EM, u"166", u"Enclose selection with quotes ( e.g. \" \" \u201C \u201D )")
        .Key(&kEditorMiscEncloseSelectionWithQuotes.info)
        .Help(1038),
    OptionControl(0, u"scExPanel3", u"cbEncloseSelectionWithBraces", K::Check)
        .Caption(EM, u"165", u"Enclose selection with braces ( e.g. ( ) [ ] { } )")
        .Key(&kEditorMiscEncloseSelectionWithBraces.info)
        .Help(1037),
    OptionControl(0, u"scExPanel3", u"cbEdMiscAutoCloseBlock", K::Check)
        .Caption(EM, u"049", u"Auto close block ( e.g. { ... } )")
        .Key(&kEditorMiscAutoCloseBlock.info)
        .Help(1018),
    OptionControl(0, u"scExPanel3", u"cbEdMiscAutoCloseBraces", K::Check)
        .Caption(EM, u"048", u"Auto close braces ( e.g. ( ) [ ] )")
        .Key(&kEditorMiscAutoCloseBraces.info)
        .Help(1017),
    OptionControl(0, u"scExPanel3", u"cbAutoCloseBracesText", K::Check)
        .Caption(EM, u"123", u"Auto close braces in txt")
        .Key(&kEditorMiscAutoCloseBracesText.info)
        .Help(1017),
    OptionControl(0, u"scExPanel3", u"cbAutoCompleteWords", K::Check)
        .Caption(EM, u"071", u"Auto complete words")
        .Key(&kEditorMiscWordCompletion.info)
        .Help(1016),
    OptionControl(0, u"scExPanel3", u"cbAutoEndTags", K::Check)
        .Caption(EM, u"106", u"Close HTML tags", u"Close HTML tags")
        .Key(&kEditorMiscEndTagsAtCompletion.info)
        .Help(1015),
    OptionControl(0, u"scExPanel3", u"cbAutoIncludeEmmet", K::Check)
        .Caption(EM, u"199", u"Include emmet in completion lists")
        .Key(&kEditorMiscAutoCompleteListIncludeEmmet.info)
        .Help(1015),
    OptionControl(0, u"scExPanelHelpHint", u"cbEnableCodeHint", K::Check)
        .Caption(EM, u"193", u"Enable code hint")
        .Key(&kEditorMiscEnableCodeHint.info)
        .Help(1049),
    OptionControl(0, u"scExPanelHelpHint", u"cbShowCodeHintBelow", K::Check)
        .Caption(EM, u"195", u"Display hint below the code")
        .Key(&kEditorMiscShowCodeHintBelow.info)
        .Help(1049),
    OptionControl(0, u"scExPanelHelpHint", u"cbEnableParamHint", K::Check)
        .Caption(EM, u"194", u"Enable code parameter help hint")
        .Key(&kEditorMiscEnableParamHint.info)
        .Help(1052),
    OptionControl(0, u"scExPanelHelpHint", u"cbParamHintBelow", K::Check)
        .Caption(EM, u"196", u"Display hint below the code")
        .Key(&kEditorMiscShowParamHintBelow.info)
        .Help(1052),
    OptionControl(0, u"scExPanelHelpHint", u"cbEnableColorHint", K::Check)
        .Caption(EM, u"197", u"Enable color hint")
        .Key(&kEditorMiscEnableColorHint.info)
        .Help(1050),
    OptionControl(0, u"scExPanelHelpHint", u"cbEnableImageHint", K::Check)
        .Caption(EM, u"198", u"Enable image hint")
        .Key(&kEditorMiscEnableImageHint.info)
        .Help(1051),
    OptionControl(0, u"scExPanel4", u"cbIndentWrappedLines", K::Check)
        .Caption(EM, u"111", u"Indent wrapped lines")
        .Key(&kEditorMiscIndentWrappedLines.info)
        .Help(1020),
    OptionControl(0, u"scExPanel4", u"cbWrapAtBreakpoints", K::Check)
        .Caption(EM, u"052", u"Wrap at breakpoints")
        .Key(&kEditorMiscWrapAtComplexBreakpoints.info)
        .Help(1019),
    OptionControl(0, u"scExPanel4", u"GroupboxWrapAt", K::Group).Caption(EM, u"060", u"Wrap at"),
    OptionControl(0, u"scExPanel4", u"rbWrapWindowEdge", K::Radio)
        .Caption(EM, u"061", u"window edge")
        .Key(&kEditorMiscWrapAtRightMargin.info)
        .Chooses(0, &kEditorMiscWrapAtColumn.info)
        .Help(1022)
        .In(u"GroupboxWrapAt"),
    OptionControl(0, u"scExPanel4", u"rbWrapRightMargin", K::Radio)
        .Caption(EM, u"062", u"right margin")
        .Key(&kEditorMiscWrapAtRightMargin.info)
        .Chooses(1)
        .Help(1023)
        .In(u"GroupboxWrapAt"),
    OptionControl(0, u"scExPanel4", u"cbHardWrapEnabled", K::Check)
        .Caption(EM, u"148", u"with hard return")
        .Key(&kEditorMiscHardWrapAtRightMargin.info)
        .Help(1033)
        .In(u"GroupboxWrapAt"),
    OptionControl(0, u"scExPanel4", u"rbWrapAtColumn", K::Radio)
        .Caption(EM, u"155", u"column#")
        .Key(&kEditorMiscWrapAtColumn.info)
        .Chooses(1)
        .Help(1035)
        .In(u"GroupboxWrapAt"),
    OptionControl(0, u"scExPanel4", u"txtWrapAtColumn", K::Edit)
        .Key(&kEditorMiscWrapAtColumnValue.info)
        .Help(1035)
        .Filter(F::Digits)
        .In(u"GroupboxWrapAt"),
    OptionControl(0, u"scExPanel4", u"cbWrapAtAbsoluteMargin", K::Check)
        .Caption(EM, u"156", u"Absolute margin")
        .Key(&kEditorMiscWrapAtAbsoluteMargin.info)
        .Help(1036)
        .In(u"GroupboxWrapAt"),
    OptionControl(0, u"scExPanel6", u"lblDocumentmapWidth", K::Label)
        .Caption(EM, u"183", u"Width")
        .Buddy(u"spinDocumentmapWidth"),
    OptionControl(0, u"scExPanel6", u"spinDocumentmapWidth", K::Spin)
        .Key(&kOptionsEditMiscDocumentmapWidth.info),
    OptionControl(0, u"scExPanel6", u"cbDocmapHideScrollbar", K::Check)
        .Caption(EM, u"182", u"Hide scrollbar")
        .Key(&kEditorMiscDocumentMapHideScrollbar.info)
        .Help(1045),
    OptionControl(0, u"scExPanel6", u"cbDocMapCtrl", K::Check)
        .Caption(EM, u"179", u"Only show docmap preview when holding Ctrl")
        .Key(&kEditorMiscDocumentMapHintWithCtrl.info)
        .Help(1043),
    OptionControl(0, u"scExPanel7", u"lblUndoRedoSize", K::Label)
        .Caption(EM, u"059", u"Undo/Redo buffer size:")
        .Buddy(u"cboUndoRedoSize"),
    OptionControl(0, u"scExPanel7", u"cboUndoRedoSize", K::List).Key(&kEditorMiscUndoRedoSize.info),
    OptionControl(0, u"scExPanel7", u"cbAlwaysMousescrollMemo", K::Check)
        .Caption(EM, u"113", u"Always mouse scroll")
        .Key(&kEditorMiscAlwaysMouseScrollMemo.info)
        .Help(1025),
    OptionControl(0, u"scExPanel7", u"cbEdMiscDisDrag", K::Check)
        .Caption(EM, u"004", u"Disable drag n' drop with selected text.")
        .Key(&kEditorMiscDisdrag.info)
        .Help(1027),
    OptionControl(0, u"scExPanel7", u"cbLongTimeDate", K::Check)
        .Caption(EM, u"129", u"Use long time date format")
        .Key(&kEditorMiscLongDateTime.info)
        .Help(1028),
    OptionControl(0, u"scExPanel7", u"cbURLAware", K::Check)
        .Caption(EM, u"178", u"URL Aware")
        .Key(&kEditorMiscURLAware.info)
        .Help(1042),
    OptionControl(0, u"scExPanel7", u"cbResetUndo", K::Check)
        .Caption(EM, u"018", u"Reset Undo/Redo buffer with save")
        .Key(&kEditorMiscResetUndo.info)
        .Help(1030),
    OptionControl(0, u"scExPanel7", u"TntGroupBox11", K::Group)
        .Caption(EM, u"034", u"Default ASP .NET Source language"),
    OptionControl(0, u"scExPanel7", u"rbCSharp", K::Radio)
        .Design(u"C#")
        .Key(&kEditorMiscASPLang.info)
        .Chooses(1)
        .Help(1031)
        .In(u"TntGroupBox11"),
    OptionControl(0, u"scExPanel7", u"rbVBNET", K::Radio)
        .Design(u"VB .NET")
        .Key(&kEditorMiscASPLang.info)
        .Chooses(2)
        .Help(1032)
        .In(u"TntGroupBox11"),
    OptionControl(0, u"scExPanel7", u"cbShowMiniToolbar", K::Check)
        .Caption(EM, u"204", u"Show Mini Toolbar on selection")
        .Key(&kEditorMiscShowMiniToolbar.info)
        .Help(1027),
    // Page 1: new and opened files, the folder boxes.
    OptionControl(1, u"scExPanel10", u"lblDefaultEncoding", K::Label)
        .Caption(EM, u"029", u"Default encoding:")
        .Buddy(u"cboDefaultEncoding"),
    OptionControl(1, u"scExPanel10", u"cboDefaultEncoding", K::List)
        .Key(&kEditorMiscDefaultEncoding.info)
        .Writes(W::Custom),
    OptionControl(1, u"scExPanel10", u"scLabel2", K::Label)
        .Caption(u"Menu", u"4035", u"Default file type:")
        .Buddy(u"cboNewDefaultType"),
    OptionControl(1, u"scExPanel10", u"cboNewDefaultType", K::List)
        .Key(&kEditorMiscTypeWin.info)
        .Writes(W::Custom),
    OptionControl(1, u"scExPanel10", u"lblNewFileSaveFolder", K::Label)
        .Caption(EM, u"163", u"Default save folder")
        .Buddy(u"txtNewFileSaveFolder"),
    OptionControl(1, u"scExPanel10", u"txtNewFileSaveFolder", K::Edit)
        .Key(&kSaveNewFileSaveFolder.info)
        .Help(2044)
        .Writes(W::OnStore),
    OptionControl(1, u"scExPanel10", u"btnNewFileSaveFolder", K::Button)
        .Design(u"...")
        .Help(2044)
        .Writes(W::Custom),
    OptionControl(1, u"scExPanel10", u"cbEdMiscWrap", K::Check)
        .Caption(EM, u"002", u"Always set word wrap for new documents.")
        .Key(&kEditorMiscWordwrap.info)
        .Help(2002),
    OptionControl(1, u"scExPanel10", u"TntCheckBox1", K::Check)
        .Caption(CU, u"020", u"Always show a blank text document at startup.")
        .Key(&kCustomizeBlankAtStartup.info)
        .Help(2001),
    OptionControl(1, u"scExPanel10", u"cbDefaultEncodingBOM", K::Check)
        .Caption(CU, u"087", u"BOM")
        .Key(&kEditorMiscDefaultEncodingBOM.info)
        .Help(2005),
    OptionControl(1, u"scExPanel10", u"lblDefaultExt", K::Label)
        .Caption(EM, u"020", u"Default extension:")
        .Buddy(u"txtDefaultExt"),
    OptionControl(1, u"scExPanel10", u"txtDefaultExt", K::Edit).Key(&kEditorMiscDefaultExt.info).Help(2003),
    OptionControl(1, u"scExPanel11", u"lblDefaultOpenEncoding", K::Label)
        .Caption(EM, u"043", u"Default encoding:")
        .Buddy(u"cboDefaultOpenEncoding"),
    OptionControl(1, u"scExPanel11", u"cboDefaultOpenEncoding", K::List)
        .Key(&kEditorMiscDefaultOpenEncoding.info)
        .Writes(W::Custom),
    OptionControl(1, u"scExPanel11", u"scLabel3", K::Label)
        .Caption(u"Menu", u"4035", u"Default file type:")
        .Buddy(u"cboOpenDefaultType"),
    OptionControl(1, u"scExPanel11", u"cboOpenDefaultType", K::List)
        .Key(&kEditorMiscOpenTypeWin.info)
        .Writes(W::Custom),
    OptionControl(1, u"scExPanel11", u"lblBlankHighlighter", K::Label)
        .Caption(EM, u"077", u"Blank highlighter")
        .Buddy(u"cboBlankHighlighter"),
    OptionControl(1, u"scExPanel11", u"cboBlankHighlighter", K::List)
        .Key(&kEditorMiscBlankHighlighter.info)
        .Writes(W::Custom),
    OptionControl(1, u"scExPanel11", u"cbDetectUTF8", K::Check)
        .Caption(EM, u"036", u"Detect UTF-8")
        .Key(&kEditorMiscDetectUTF8.info)
        .Help(2009),
    OptionControl(1, u"scExPanel11", u"cbDetectAll", K::Check)
        .Caption(EM, u"037", u"Detect All")
        .Key(&kEditorMiscDetectAll.info)
        .Help(2010),
    OptionControl(1, u"scExPanel11", u"cbXMLTagEncoding", K::Check)
        .Caption(EM, u"147", u"Use XML tag encoding")
        .Key(&kEditorMiscCheckXMLTagEncoding.info)
        .Help(2042),
    OptionControl(1, u"scExPanel11", u"cbHTMLTagEncoding", K::Check)
        .Caption(EM, u"146", u"Use HTML meta tag encoding")
        .Key(&kEditorMiscCheckHTMLTagEncoding.info)
        .Help(2041),
    OptionControl(1, u"scExPanel11", u"cbHandleCSV", K::Check)
        .Caption(EM, u"140", u"Handle Control characters in CSV files")
        .Key(&kEditorMiscHandleCSV.info)
        .Help(2039),
    OptionControl(1, u"scExPanel11", u"cbAllowIllegalCtrlChars", K::Check)
        .Caption(EM, u"174", u"Allow illegal control characters in text files")
        .Key(&kEditorMiscAllowIllegalCtrlChars.info)
        .Help(2046),
    OptionControl(1, u"scExPanel11", u"cbOpenWithWordwrap", K::Check)
        .Caption(EM, u"167", u"Always open with wordwrap turned on")
        .Key(&kEditorMiscOpenWithWordwrap.info)
        .Help(2045),
    OptionControl(1, u"scExPanel11", u"cbReopenLastDoc", K::Check)
        .Caption(EM, u"017", u"Reopen last open documents at startup")
        .Key(&kEditorMiscReopenLastDoc.info)
        .Help(2028),
    OptionControl(1, u"scExPanel11", u"cbLargeFileLimit", K::Check)
        .Caption(EM, u"209", u"Open large files as plain text")
        .Key(&kEditorMiscLargeFileLimit.info)
        .Help(3027),
    OptionControl(1, u"scExPanel11", u"spinLargeFileLimit", K::Spin)
        .Key(&kEditorMiscLargeFileLimitValue.info)
        .Help(3027),
    OptionControl(1, u"scExPanel12", u"TntLabel1", K::Label)
        .Caption(AU, u"014", u"Number of files to save status for")
        .Buddy(u"cboSaveStatusMax"),
    OptionControl(1, u"scExPanel12", u"cboSaveStatusMax", K::List).Key(&kCustomizeMax.info),
    OptionControl(1, u"scExPanel12", u"cbSaveCursor", K::Check)
        .Caption(AU, u"011", u"Save cursor")
        .Key(&kCustomizeStoreCursor.info)
        .Help(2013),
    OptionControl(1, u"scExPanel12", u"cbSaveFolding", K::Check)
        .Caption(AU, u"012", u"Save folding")
        .Key(&kCustomizeStoreFoldState.info)
        .Help(2014),
    OptionControl(1, u"scExPanel12", u"cbSaveBookmarks", K::Check)
        .Caption(AU, u"015", u"Save bookmarks")
        .Key(&kCustomizeStoreBookmarks.info)
        .Help(2015),
    OptionControl(1, u"scExPanel12", u"cbSaveReadOnly", K::Check)
        .Caption(AU, u"016", u"Save read-only")
        .Key(&kCustomizeStoreReadOnlyState.info)
        .Help(2016),
    OptionControl(1, u"scExPanel12", u"cbSaveEncoding", K::Check)
        .Caption(AU, u"021", u"Save encoding")
        .Key(&kCustomizeStoreEncoding.info)
        .Help(2017),
    OptionControl(1, u"scExPanel12", u"cbSaveWordwrap", K::Check)
        .Caption(AU, u"026", u"Save wordwrap")
        .Key(&kCustomizeStoreWordwrap.info)
        .Help(2018),
    OptionControl(1, u"scExPanel12", u"cbSaveRightMargin", K::Check)
        .Caption(AU, u"030", u"Save right margin")
        .Key(&kCustomizeStoreRightMargin.info)
        .Help(2018),
    OptionControl(1, u"scExPanel12", u"cbSaveHexViewStatus", K::Check)
        .Caption(AU, u"031", u"Save hex view status")
        .Key(&kCustomizeStoreHexView.info)
        .Help(2047),
    OptionControl(1, u"scExPanel12", u"cbSaveHighlightedExpressions", K::Check)
        .Caption(AU, u"032", u"Save highlighted expressions")
        .Key(&kCustomizeStoreHighlightedExpressions.info)
        .Help(2051),
    OptionControl(1, u"scExPanel13", u"cbEdWarnChange", K::Check)
        .Caption(EM, u"030", u"Warn if a document has been changed by another program.")
        .Key(&kEditorMiscWarnChange.info)
        .Help(2027),
    OptionControl(1, u"scExPanel13", u"cbEdMiscOverwriteReadOnly", K::Check)
        .Caption(EM, u"054", u"Allow editor to overwrite read-only files")
        .Key(&kEditorMiscOverwriteReadOnly.info)
        .Help(2026),
    OptionControl(1, u"scExPanel13", u"cbWarnZeroWidth", K::Check)
        .Caption(AU, u"025", u"Warn if zero width spaces")
        .Key(&kSaveCheckForZWSP.info)
        .Help(2025),
    OptionControl(1, u"scExPanel13", u"cbRemoveTrailing", K::Check)
        .Caption(AU, u"010", u"")
        .Key(&kSaveRemoveTrailing.info)
        .Help(2021),
    OptionControl(1, u"scExPanel13", u"cbRemoveTrailingBlankLines", K::Check)
        .Caption(AU, u"022", u"Remove trailing blank lines")
        .Key(&kSaveRemoveTrailingBlankLines.info)
        .Help(2022),
    OptionControl(1, u"scExPanel13", u"cbSaveWithOneTrailingBlankLine", K::Check)
        .Caption(AU, u"023", u"Add one")
        .Key(&kSaveSaveWithOneTrailingBlankLine.info)
        .Help(2023),
    OptionControl(1, u"scExPanel13", u"cbConvertTabsToSpaces", K::Check)
        .Caption(AU, u"009", u"")
        .Key(&kSaveTabsToSpaces.info)
        .Help(2054),
    OptionControl(1, u"scExPanel13", u"cbRemoveCharacters", K::Check)
        .Caption(AU, u"027", u"")
        .Key(&kSaveRemoveCharacters.info)
        .Help(2038),
    OptionControl(1, u"scExPanel13", u"txtRemoveCharacters", K::Edit)
        .Key(&kSaveRemoveCharactersString.info)
        .Help(2038)
        .Filter(F::DigitsAndSemicolon),
    OptionControl(1, u"scExPanel13", u"cbActivateHighlighterOnUnknownExt", K::Check)
        .Caption(EM, u"207", u"Activate highlighter on unknown extension")
        .Key(&kEditorMiscActivateHighlighterOnUnknownExt.info)
        .Help(2052),
    OptionControl(1, u"scExPanel13", u"cbPromptToActivateHighlighter", K::Check)
        .Caption(EM, u"208", u"Prompt user to activate highlighter")
        .Key(&kEditorMiscPromptToActivateHighlighter.info)
        .Help(2052),
    OptionControl(1, u"scExPanel13", u"cbEditorConfigFiles", K::Check)
        .Caption(EM, u"232", u"Check for editor config files (.editorConfig)")
        .Key(&kEditorMiscCheckForEditorConfig.info)
        .Help(2054),
    OptionControl(1, u"scExPanel14", u"cbEnableAutoSave", K::Check)
        .Caption(AU, u"003", u"Enable Auto Save")
        .Key(&kAutoSaveEnable.info)
        .Help(2029),
    OptionControl(1, u"scExPanel14", u"lblAutoSaveIntervall", K::Label)
        .Caption(AU, u"006", u"Save interval")
        .Buddy(u"cboAutoSaveInterval"),
    OptionControl(1, u"scExPanel14", u"cboAutoSaveInterval", K::List).Key(&kAutoSaveInterval.info),
    OptionControl(1, u"scExPanel14", u"lblAutoSaveMinutes", K::Label).Caption(AU, u"007", u"minutes"),
    OptionControl(1, u"scExPanel14", u"cbAutoSavePromptNew", K::Check)
        .Caption(AU, u"004", u"Prompt user to save new documents.")
        .Key(&kAutoSavePromptNew.info)
        .Help(2030),
    OptionControl(1, u"scExPanel14", u"cbAutoSaveActive", K::Check)
        .Caption(AU, u"008", u"Only save the active document.")
        .Key(&kAutoSaveOnlyActive.info)
        .Help(2031),
    OptionControl(1, u"scExPanel14", u"cbAutoSaveReset", K::Check)
        .Caption(AU, u"005", u"Reset undo/redo when saved.")
        .Key(&kAutoSaveReset.info)
        .Help(2032),
    OptionControl(1, u"scExPanel15", u"cbBackup", K::Check)
        .Caption(AU, u"017", u"")
        .Key(&kSaveBackup.info)
        .Help(2034),
    OptionControl(1, u"scExPanel15", u"cbBackupAuto", K::Check)
        .Caption(AU, u"018", u"")
        .Key(&kSaveBackupAuto.info)
        .Help(2035),
    OptionControl(1, u"scExPanel15", u"cbBackupExtension", K::Check)
        .Caption(AU, u"029", u"Add .bak extension")
        .Key(&kSaveBackupExtension.info)
        .Help(2043),
    OptionControl(1, u"scExPanel15", u"cbBackupFolder", K::Check)
        .Caption(AU, u"019", u"")
        .Key(&kSaveBackupToFolder.info)
        .Help(2036),
    OptionControl(1, u"scExPanel15", u"txtBackupFolder", K::Edit)
        .Key(&kSaveBackupFolderPath.info)
        .Help(2040)
        .Writes(W::OnStore),
    OptionControl(1, u"scExPanel15", u"btnFolder", K::Button).Design(u"...").Writes(W::Custom),
    OptionControl(1, u"scExPanel15", u"TntLabel102", K::Label)
        .Caption(AU, u"028", u"Max nr of files")
        .Buddy(u"cboBackupMax"),
    OptionControl(1, u"scExPanel15", u"cboBackupMax", K::List).Key(&kSaveBackupMax.info),
    // Page 2: the editor font's quality and the colour edits.
    OptionControl(2, u"scExPanel20", u"Label5", K::Label)
        .Caption(CU, u"126", u"Quality")
        .Buddy(u"cboMemoFontQuality"),
    OptionControl(2, u"scExPanel20", u"cboMemoFontQuality", K::List)
        .Key(&kCustomizeMemoFontQuality.info)
        .Writes(W::Custom),
    OptionControl(2, u"scExPanel20", u"lblMemoFontQuality", K::Label).Design(u"Default").Writes(W::Nothing),
    OptionControl(2, u"scExPanel21", u"cbEdMiscIndentLines", K::Check)
        .Caption(EM, u"046", u"Show indent lines")
        .Key(&kEditorMiscIndentLines.info)
        .Help(3001),
    OptionControl(2, u"scExPanel21", u"cbShowIndentLineOnActive", K::Check)
        .Caption(EM, u"145", u"Show indent line on active node")
        .Key(&kEditorMiscShowIndentLineOnActiveNode.info)
        .Help(3001),
    OptionControl(2, u"scExPanel21", u"cbEdMiscIndentDotted", K::Check)
        .Caption(EM, u"051", u"Dotted lines")
        .Key(&kEditorMiscIndentLinesDotted.info)
        .Help(3003),
    OptionControl(2, u"scExPanel21", u"cbEdMiscIndentDashed", K::Check)
        .Caption(EM, u"055", u"Dashed lines")
        .Key(&kEditorMiscIndentLinesDashed.info)
        .Help(3002),
    OptionControl(2, u"scExPanel21", u"Label4", K::Label)
        .Caption(EM, u"144", u"Line width")
        .Buddy(u"cboIndentLineWidth"),
    OptionControl(2, u"scExPanel21", u"cboIndentLineWidth", K::Spin).Key(&kEditorMiscIndentLineWidth.info),
    OptionControl(2, u"scExPanel21", u"TntLabel71", K::Label)
        .Caption(EM, u"047", u"Line colors")
        .Buddy(u"ColorPickerIndent1"),
    OptionControl(2, u"scExPanel21", u"ColorPickerIndent1", K::ColourEdit)
        .Key(&kCustomizeIndentColor1.info)
        .Help(3004),
    OptionControl(2, u"scExPanel21", u"ColorPickerIndent2", K::ColourEdit)
        .Key(&kCustomizeIndentColor2.info)
        .Help(3004),
    OptionControl(2, u"scExPanel21", u"ColorPickerIndent3", K::ColourEdit)
        .Key(&kCustomizeIndentColor3.info)
        .Help(3004),
    OptionControl(2, u"scExPanel21", u"cbHighlightStructure", K::Check)
        .Caption(EM, u"228", u"Highlight current block structure")
        .Key(&kEditorMiscHighlightStructure.info)
        .Help(3028),
    OptionControl(2, u"scExPanel21", u"cbHighlightStructVertHorz", K::Check)
        .Caption(EM, u"230", u"Vertical and horizontal lines")
        .Key(&kEditorMiscHighlightStructVertHorz.info)
        .Help(3028),
    OptionControl(2, u"scExPanel21", u"cbHighlightStructVert", K::Check)
        .Caption(EM, u"229", u"Vertical line only")
        .Key(&kEditorMiscHighlightStructVertHorz.info)
        .Help(3028)
        .Inverse(),
    OptionControl(2, u"scExPanel21", u"RzLabel4", K::Label)
        .Caption(EM, u"231", u"Minimum number of lines")
        .Buddy(u"spinHighlightMinNumLines"),
    OptionControl(2, u"scExPanel21", u"spinHighlightMinNumLines", K::Spin)
        .Key(&kEditorMiscHighlightMinNumLines.info)
        .Help(3028),
    OptionControl(2, u"scExPanel21", u"RzLabel5", K::Label)
        .Caption(EM, u"144", u"Line width")
        .Buddy(u"spinHighlightIndentGuideWidth"),
    OptionControl(2, u"scExPanel21", u"spinHighlightIndentGuideWidth", K::Spin)
        .Key(&kEditorMiscIndentGuideWidth.info)
        .Help(3028),
    OptionControl(2, u"scExPanel22", u"cbShowSpaces", K::Check)
        .Caption(EM, u"050", u"Show space characters")
        .Key(&kEditorMiscShowSpaces.info)
        .Help(3005),
    OptionControl(2, u"scExPanel22", u"cbShowLineBreak", K::Check)
        .Caption(EM, u"024", u"Show line break")
        .Key(&kEditorMiscShowLineBreak.info)
        .Help(3006),
    OptionControl(2, u"scExPanel22", u"cbCtrlFollowSyntax", K::Check)
        .Caption(EM, u"121", u"Follow syntax")
        .Key(&kEditorMiscCtrlFollowSyntax.info)
        .Help(3023),
    OptionControl(2, u"scExPanel23", u"cbEdMiscAllowFolding", K::Check)
        .Caption(EM, u"012", u"Allow code folding.")
        .Key(&kEditorMiscAllowFolding.info)
        .Help(3007),
    OptionControl(2, u"scExPanel23", u"cbEdMiscAlwaysShowFoldIcons", K::Check)
        .Caption(EM, u"210", u"Always show fold icons")
        .Key(&kEditorMiscAlwaysShowFoldIcons.info)
        .Help(3007),
    OptionControl(2, u"scExPanel23", u"cbEdMiscFoldComments", K::Check)
        .Caption(EM, u"040", u"Fold comment blocks")
        .Key(&kEditorMiscFoldComments.info)
        .Help(3008),
    OptionControl(2, u"scExPanel23", u"cbDisplayFoldHint", K::Check)
        .Caption(EM, u"074", u"Fold hint")
        .Key(&kEditorMiscDisplayFoldHint.info)
        .Help(3009),
    OptionControl(2, u"scExPanel23", u"cbFold3", K::Check)
        .Caption(EM, u"028", u"Fold nested nodes when node is opened")
        .Key(&kEditorMiscFold3.info)
        .Help(3012),
    OptionControl(2, u"scExPanel23", u"cbOnlyDisplayNamedFolds", K::Check)
        .Caption(EM, u"200", u"Only fold classes, methods ...")
        .Key(&kEditorMiscOnlyDisplayNamedFolds.info)
        .Help(3025),
    OptionControl(2, u"scExPanel23", u"cbIgnoreFolds", K::Check)
        .Caption(EM, u"201", u"Ignore folds less than x lines")
        .Key(&kEditorMiscIgnoreFolds.info)
        .Help(3026),
    OptionControl(2, u"scExPanel23", u"spinIgnoreFolds", K::Spin).Key(&kEditorMiscIgnoreFoldsNr.info),
    OptionControl(2, u"scExPanel23", u"scGroupBox4", K::Group)
        .Caption(EM, u"202", u"Fold when opening file")
        .Help(3011),
    OptionControl(2, u"scExPanel23", u"rbFoldNoneOnOpen", K::Radio)
        .Caption(EM, u"203", u"None")
        .Key(&kEditorMiscFold1.info)
        .Chooses(0, &kEditorMiscFold2.info)
        .Help(3024)
        .In(u"scGroupBox4"),
    OptionControl(2, u"scExPanel23", u"rbFoldAllOnOpen", K::Radio)
        .Caption(EM, u"026", u"Fold all")
        .Key(&kEditorMiscFold1.info)
        .Chooses(1)
        .Help(3010)
        .In(u"scGroupBox4"),
    OptionControl(2, u"scExPanel23", u"rbFoldNestedOnOpen", K::Radio)
        .Caption(EM, u"027", u"Fold all nested")
        .Key(&kEditorMiscFold2.info)
        .Chooses(1)
        .Help(3011)
        .In(u"scGroupBox4"),
    OptionControl(2, u"scExPanel23", u"TntLabel29", K::Label)
        .Caption(EM, u"044", u"Color:")
        .Buddy(u"ColorPickerFoldBorder"),
    OptionControl(2, u"scExPanel23", u"ColorPickerFoldBorder", K::ColourEdit)
        .Key(&kCustomizeFoldBorderColor.info)
        .Help(3013),
    OptionControl(2, u"scExPanel24", u"TntLabel2", K::Label)
        .Caption(EM, u"076", u"Scroll distance")
        .Buddy(u"cboVertScrollDistance"),
    OptionControl(2, u"scExPanel24", u"cboVertScrollDistance", K::Spin).Key(&kEditorMiscVDistance.info),
    OptionControl(2, u"scExPanel24", u"TntLabel6", K::Label)
        .Caption(EM, u"005", u"Scroll distance")
        .Buddy(u"cboHorzScrollDistance"),
    OptionControl(2, u"scExPanel24", u"cboHorzScrollDistance", K::Spin).Key(&kEditorMiscDistance.info),
    OptionControl(2, u"scExPanel24", u"cbAutoHideHorzScrollbar", K::Check)
        .Caption(EM, u"162", u"Auto hide horz scrollbar", u"Auto hide horizontal scroll bar")
        .Key(&kEditorMiscAutoHideHorzScrollbar.info)
        .Help(3021),
    OptionControl(2, u"scExPanel24", u"cbAutoHideVertScrollbar", K::Check)
        .Caption(EM, u"161", u"Auto hide vert scrollbar", u"Auto hide vertical scroll bar")
        .Key(&kEditorMiscAutoHideVertScrollbar.info)
        .Help(3021),
    OptionControl(2, u"scExPanel24", u"cbAllowWheelZoom", K::Check)
        .Caption(EM, u"139", u"Allow Ctrl+Mouse wheel zoom")
        .Key(&kEditorMiscAllowWheelZoom.info)
        .Help(3017),
    OptionControl(2, u"scExPanel24", u"cbGreedyVScroll", K::Check)
        .Caption(EM, u"128", u"Allow greedy VScroll")
        .Key(&kEditorMiscGreedyVerticalScroll.info)
        .Help(3016),
    OptionControl(2, u"scExPanel25", u"lblCursorWidth", K::Label)
        .Caption(EM, u"073", u"Text cursor width")
        .Buddy(u"cboTextCursorWidth"),
    OptionControl(2, u"scExPanel25", u"cboTextCursorWidth", K::Spin).Key(&kEditorMiscCaretWidth.info),
    OptionControl(2, u"scExPanel25", u"lblAnnotationBarWidth", K::Label)
        .Caption(EM, u"164", u"Annotation bar width")
        .Buddy(u"cboAnnotationBarWidth"),
    OptionControl(2, u"scExPanel25", u"cboAnnotationBarWidth", K::Spin)
        .Key(&kEditorMiscAnnotationBarWidth.info),
    OptionControl(2, u"scExPanel25", u"lblMaxColumnWidth", K::Label)
        .Caption(EM, u"035", u"Max column width")
        .Buddy(u"cboMaxColumnWidth"),
    OptionControl(2, u"scExPanel25", u"cboMaxColumnWidth", K::Spin).Key(&kEditorMiscMaxColumnWidth.info),
    OptionControl(2, u"scExPanel26", u"cbSpellUnderline", K::Check)
        .Caption(u"Addons", u"044", u"")
        .Key(&kCustomizeSpellUnderline.info),
    OptionControl(2, u"scExPanel26", u"scLabel1", K::Label)
        .Caption(u"Addons", u"045", u"Display suggestions (max)")
        .Buddy(u"SpinSpellSuggestions"),
    OptionControl(2, u"scExPanel26", u"SpinSpellSuggestions", K::Spin).Key(&kCustomizeSpellSuggestions.info),
    OptionControl(2, u"scExPanel26", u"TntLabel101", K::Label)
        .Caption(EM, u"143", u"Line width", u"Wavy line width")
        .Buddy(u"cboSpellLine"),
    OptionControl(2, u"scExPanel26", u"cboSpellLine", K::Spin)
        .Key(&kEditorMiscSpellLineWidth.info)
        .Help(3020),
    OptionControl(2, u"scExPanel26", u"TntLabel100", K::Label)
        .Caption(EM, u"142", u"Color:", u"Wavy line color")
        .Buddy(u"scColorSpellLine"),
    OptionControl(2, u"scExPanel26", u"scColorSpellLine", K::ColourEdit)
        .Key(&kEditorMiscSpellLineColor.info)
        .Help(3020),
    OptionControl(2, u"scExPanel27", u"scGroupBox1", K::Group)
        .Caption(EM, u"168", u"Action when switching to hex view")
        .Help(3022),
    OptionControl(2, u"scExPanel27", u"rbHexViewFile", K::Radio)
        .Caption(EM, u"170", u"Open and edit file")
        .Key(&kEditorMiscHexViewReopen.info)
        .Chooses(1)
        .Help(3022)
        .In(u"scGroupBox1"),
    OptionControl(2, u"scExPanel27", u"rbHexViewBuffer", K::Radio)
        .Caption(EM, u"169", u"Open and edit text buffer")
        .Key(&kEditorMiscHexViewReopen.info)
        .Chooses(0)
        .Help(3022)
        .In(u"scGroupBox1"),
    // Page 3: the highlighter chooser, which moves to the first panel of page 3 or 4, and the
    // right margin's position.
    OptionControl(3, u"scExPanel30", u"lblHighlighterInfo", K::Label)
        .Caption(SY, u"033", u"Current highlighter")
        .Buddy(u"cboHighlighter"),
    OptionControl(3, u"scExPanel30", u"cboHighlighter", K::List).Writes(W::Custom),
    OptionControl(3, u"scExPanel30", u"lblHighlighterMode", K::Label)
        .Caption(EM, u"222", u"Info")
        .Writes(W::Nothing),
    OptionControl(3, u"scExPanel30", u"cbAllowPlainTextHighlighting", K::Check)
        .Caption(EM, u"233", u"Allow highlighting and code folding")
        .Key(&kHighlighterTextHighlightEnabled.info)
        .Help(5001)
        .Writes(W::Custom),
    OptionControl(3, u"scExPanel31", u"cbLineHighlight", K::Check)
        .Caption(TM, u"028", u"Line highlighting")
        .Key(&kHighlighterLineHighlightEnabled.info)
        .Help(5001),
    OptionControl(3, u"scExPanel31", u"clmLine", K::Check)
        .Key(&kHighlighterLineHighlightEnabled.info)
        .Placed(P::Individual)
        .Writes(W::Custom),
    OptionControl(3, u"scExPanel31", u"cbLineHighlightBorder", K::Check)
        .Caption(TM, u"029", u"Show border")
        .Key(&kHighlighterLineHighlightBorder.info)
        .Help(5002),
    OptionControl(3, u"scExPanel31", u"clmLineBorder", K::Check)
        .Key(&kHighlighterLineHighlightBorder.info)
        .Placed(P::Individual)
        .Writes(W::Custom),
    OptionControl(3, u"scExPanel31", u"cbBraceHighlight", K::Check)
        .Caption(TM, u"030", u"Brace highlighting")
        .Key(&kHighlighterBraceHighlightEnabled.info)
        .Help(5003),
    OptionControl(3, u"scExPanel31", u"cbAlwaysBraceHighlight", K::Check)
        .Caption(EM, u"205", u"Always highlight braces when cursor is in between")
        .Key(&kHighlighterAlwaysBraceHighlightEnabled.info)
        .Help(5014),
    OptionControl(3, u"scExPanel31", u"clmBrace", K::Check)
        .Key(&kHighlighterBraceHighlightEnabled.info)
        .Placed(P::Individual)
        .Writes(W::Custom),
    OptionControl(3, u"scExPanel31", u"cbWordHighlightInMethod", K::Check)
        .Caption(EM, u"206", u"Highlight the word at the caret inside its method")
        .Key(&kHighlighterWordHighlightEnabled.info)
        .Help(5015),
    OptionControl(3, u"scExPanel31", u"clmWord", K::Check)
        .Key(&kHighlighterWordHighlightEnabled.info)
        .Placed(P::Individual)
        .Writes(W::Custom),
    OptionControl(3, u"scExPanel31", u"cbFoldHighlight", K::Check)
        .Caption(TM, u"031", u"Fold highlighting")
        .Key(&kHighlighterFoldHighlightEnabled.info)
        .Help(5004),
    OptionControl(3, u"scExPanel31", u"clmFold", K::Check)
        .Key(&kHighlighterFoldHighlightEnabled.info)
        .Placed(P::Individual)
        .Writes(W::Custom),
    OptionControl(3, u"scExPanel31", u"cbHtmlTagsHighlight", K::Check)
        .Caption(TM, u"033", u"HTML tags")
        .Key(&kHighlighterHighlightHtmlEnabled.info)
        .Help(5005),
    OptionControl(3, u"scExPanel31", u"clmHtml", K::Check)
        .Key(&kHighlighterHighlightHtmlEnabled.info)
        .Placed(P::Individual)
        .Writes(W::Custom),
    OptionControl(3, u"scExPanel31", u"cbXMLTagsHighlight", K::Check)
        .Caption(TM, u"034", u"XML tags")
        .Key(&kHighlighterHighlightXMLEnabled.info)
        .Help(5006),
    OptionControl(3, u"scExPanel31", u"clmXML", K::Check)
        .Key(&kHighlighterHighlightXMLEnabled.info)
        .Placed(P::Individual)
        .Writes(W::Custom),
    OptionControl(3, u"scExPanel32", u"TntLabel8", K::Label)
        .Caption(EM, u"014", u"Position")
        .Buddy(u"txtMarginPosition"),
    OptionControl(3, u"scExPanel32", u"txtMarginPosition", K::List)
        .Key(&kGutterRightMarginPosition.info)
        .Writes(W::Custom)
        .Filter(F::Digits),
    OptionControl(3, u"scExPanel32", u"clmRightPosition", K::Check)
        .Key(&kGutterRightMarginPosition.info)
        .Placed(P::Individual)
        .Writes(W::Custom),
    OptionControl(3, u"scExPanel32", u"cbShowLeftMargin", K::Check)
        .Caption(TM, u"023", u"Show left margin")
        .Key(&kGutterEnabled.info)
        .Help(5007),
    OptionControl(3, u"scExPanel32", u"clmShowMargin", K::Check)
        .Key(&kGutterEnabled.info)
        .Placed(P::Individual)
        .Writes(W::Custom),
    OptionControl(3, u"scExPanel32", u"TextLines", K::Check)
        .Caption(TM, u"024", u"Line numbers")
        .Key(&kGutterLineNumbers.info)
        .Help(5010),
    OptionControl(3, u"scExPanel32", u"clmLineNumbers", K::Check)
        .Key(&kGutterLineNumbers.info)
        .Placed(P::Individual)
        .Writes(W::Custom),
    OptionControl(3, u"scExPanel32", u"cbNumEveryLine", K::Check)
        .Caption(TM, u"017", u"Number on every line")
        .Key(&kGutterNumEveryLine.info)
        .Help(5009),
    OptionControl(3, u"scExPanel32", u"clmNumEveryLine", K::Check)
        .Key(&kGutterNumEveryLine.info)
        .Placed(P::Individual)
        .Writes(W::Custom),
    OptionControl(3, u"scExPanel32", u"cbHighlightLineChanges", K::Check)
        .Caption(TM, u"019", u"Highlight line changes")
        .Key(&kGutterHighlightLineChanges.info)
        .Help(5008),
    OptionControl(3, u"scExPanel32", u"clmLineChanges", K::Check)
        .Key(&kGutterHighlightLineChanges.info)
        .Placed(P::Individual)
        .Writes(W::Custom),
    OptionControl(3, u"scExPanel32", u"cbWrapMarkers", K::Check)
        .Caption(TM, u"025", u"Wrap markers")
        .Key(&kGutterWrapMarkers.info)
        .Help(5011),
    OptionControl(3, u"scExPanel32", u"clmWrapMarks", K::Check)
        .Key(&kGutterWrapMarkers.info)
        .Placed(P::Individual)
        .Writes(W::Custom),
    // Page 4: the fonts, the line space and the tab size.
    OptionControl(4, u"scExPanel41", u"Label2", K::Label).Caption(EL, u"061", u"Font:").Buddy(u"TextFont"),
    OptionControl(4, u"scExPanel41", u"TextFont", K::FontList)
        .Key(&kFontAndTabsFont.info)
        .Help(6001)
        .Writes(W::Custom),
    OptionControl(4, u"scExPanel41", u"Label10", K::Label)
        .Caption(PL, u"004", u"Size:")
        .Buddy(u"TextFontSize"),
    OptionControl(4, u"scExPanel41", u"TextFontSize", K::SizeList)
        .Key(&kFontAndTabsFontSize.info)
        .Help(6001)
        .Writes(W::Custom),
    // Says so when the editor font chosen is not of fixed width.
    OptionControl(4, u"scExPanel41", u"lblFontMessage", K::Label).Writes(W::Nothing).Placed(P::Alone),
    OptionControl(4, u"scExPanel41", u"clfFont", K::Check)
        .Key(&kFontAndTabsFont.info)
        .Placed(P::Individual)
        .Writes(W::Custom),
    OptionControl(4, u"scExPanel41", u"lblLineSpace2", K::Label)
        .Caption(PL, u"007", u"Line space:")
        .Buddy(u"TextFontEx"),
    OptionControl(4, u"scExPanel41", u"TextFontEx", K::Spin)
        .Key(&kFontAndTabsFontEx.info)
        .Writes(W::Custom)
        .Filter(F::Digits),
    OptionControl(4, u"scExPanel41", u"clfLinespace", K::Check)
        .Key(&kFontAndTabsFontEx.info)
        .Placed(P::Individual)
        .Writes(W::Custom),
    OptionControl(4, u"scExPanel41", u"TntLabel32", K::Label)
        .Caption(EL, u"062", u"Font:")
        .Buddy(u"SMFontNamesCombo1"),
    OptionControl(4, u"scExPanel41", u"SMFontNamesCombo1", K::FontList)
        .Key(&kFontAndTabsAltFont.info)
        .Help(6002)
        .Writes(W::Custom),
    OptionControl(4, u"scExPanel41", u"TntLabel7", K::Label)
        .Caption(PL, u"004", u"Size:")
        .Buddy(u"SMFontSizesCombo1"),
    OptionControl(4, u"scExPanel41", u"SMFontSizesCombo1", K::SizeList)
        .Key(&kFontAndTabsAltFontSize.info)
        .Help(6002)
        .Writes(W::Custom),
    OptionControl(4, u"scExPanel41", u"clfAltFont", K::Check)
        .Key(&kFontAndTabsAltFont.info)
        .Placed(P::Individual)
        .Writes(W::Custom),
    OptionControl(4, u"scExPanel41", u"Label15", K::Label)
        .Caption(EL, u"065", u"Document map font size")
        .Buddy(u"cboDocumentMapFontSize"),
    OptionControl(4, u"scExPanel41", u"cboDocumentMapFontSize", K::List)
        .Key(&kFontAndTabsDocumentMapFontSize.info)
        .Writes(W::Custom),
    OptionControl(4, u"scExPanel41", u"clfDocumentMapFontSize", K::Check)
        .Key(&kFontAndTabsDocumentMapFontSize.info)
        .Placed(P::Individual)
        .Writes(W::Custom),
    OptionControl(4, u"scExPanel41", u"Label12", K::Label).Caption(EL, u"063", u"Hex font").Buddy(u"HexFont"),
    OptionControl(4, u"scExPanel41", u"HexFont", K::FontList)
        .Key(&kFontAndTabsHexViewFont.info)
        .Help(8001)
        .Writes(W::Custom),
    OptionControl(4, u"scExPanel41", u"Label11", K::Label)
        .Caption(PL, u"004", u"Size:")
        .Buddy(u"HexFontSize"),
    OptionControl(4, u"scExPanel41", u"HexFontSize", K::SizeList)
        .Key(&kFontAndTabsHexViewFontSize.info)
        .Help(8001)
        .Writes(W::Custom),
    OptionControl(4, u"scExPanel41", u"clfHexViewFont", K::Check)
        .Key(&kFontAndTabsHexViewFont.info)
        .Placed(P::Individual)
        .Writes(W::Custom),
    OptionControl(4, u"scExPanel41", u"Label20", K::Label)
        .Caption(EL, u"064", u"Printer font")
        .Buddy(u"PrintFont"),
    OptionControl(4, u"scExPanel41", u"PrintFont", K::FontList)
        .Key(&kFontAndTabsPrintFont.info)
        .Help(8012)
        .Writes(W::Custom),
    OptionControl(4, u"scExPanel41", u"Label21", K::Label)
        .Caption(PL, u"004", u"Size:")
        .Buddy(u"PrintFontSize"),
    OptionControl(4, u"scExPanel41", u"PrintFontSize", K::SizeList)
        .Key(&kFontAndTabsPrintFontSize.info)
        .Help(8012)
        .Writes(W::Custom),
    OptionControl(4, u"scExPanel41", u"clfPrintFont", K::Check)
        .Key(&kFontAndTabsPrintFont.info)
        .Placed(P::Individual)
        .Writes(W::Custom),
    OptionControl(4, u"scExPanel45", u"Label6", K::Label)
        .Caption(PL, u"005", u"TabSize:")
        .Buddy(u"TextTabSize"),
    OptionControl(4, u"scExPanel45", u"TextTabSize", K::Spin)
        .Key(&kFontAndTabsTabSize.info)
        .Writes(W::Custom)
        .Filter(F::Digits),
    OptionControl(4, u"scExPanel45", u"clfTabSize", K::Check)
        .Key(&kFontAndTabsTabSize.info)
        .Placed(P::Individual)
        .Writes(W::Custom),
    OptionControl(4, u"scExPanel45", u"cbTabAsSpaces", K::Check)
        .Caption(EM, u"021", u"Tab insert spaces")
        .Key(&kFontAndTabsTabAsSpaces.info)
        .Help(6005),
    OptionControl(4, u"scExPanel45", u"clfTabInsertSpaces", K::Check)
        .Key(&kFontAndTabsTabAsSpaces.info)
        .Placed(P::Individual)
        .Writes(W::Custom),
    OptionControl(4, u"scExPanel45", u"cbPreserveTabs", K::Check)
        .Caption(EM, u"022", u"Preserve tab characters")
        .Key(&kFontAndTabsPreserveTabs.info)
        .Help(6004),
    OptionControl(4, u"scExPanel45", u"clfPreserveTabs", K::Check)
        .Key(&kFontAndTabsPreserveTabs.info)
        .Placed(P::Individual)
        .Writes(W::Custom),
    OptionControl(4, u"scExPanel45", u"cbEdMiscSmartTab", K::Check)
        .Caption(EM, u"010", u"Smart tab")
        .Key(&kFontAndTabsSmartTab.info)
        .Help(6006),
    OptionControl(4, u"scExPanel45", u"clfSmartTab", K::Check)
        .Key(&kFontAndTabsSmartTab.info)
        .Placed(P::Individual)
        .Writes(W::Custom),
    OptionControl(4, u"scExPanel46", u"TntLabel96", K::Label).Caption(CU, u"121", u"Delimiter info"),
    OptionControl(4, u"scExPanel46", u"TntLabel33", K::Label)
        .Caption(EM, u"079", u"Double click:")
        .Buddy(u"txtSelectDelimiters"),
    OptionControl(4, u"scExPanel46", u"txtSelectDelimiters", K::Edit)
        .Key(&kFontAndTabsSelectDelimiters.info)
        .Help(6008),
    OptionControl(4, u"scExPanel46", u"clfDelimiter", K::Check)
        .Key(&kFontAndTabsSelectDelimiters.info)
        .Placed(P::Individual)
        .Writes(W::Custom),
    OptionControl(4, u"scExPanel46", u"TntLabel34", K::Label)
        .Caption(EM, u"080", u"Alt+Double click:")
        .Buddy(u"txtSelectDelimitersAlt"),
    OptionControl(4, u"scExPanel46", u"txtSelectDelimitersAlt", K::Edit)
        .Key(&kFontAndTabsSelectDelimitersAlt.info)
        .Help(6009),
    OptionControl(4, u"scExPanel46", u"clfAltDelimiter", K::Check)
        .Key(&kFontAndTabsSelectDelimitersAlt.info)
        .Placed(P::Individual)
        .Writes(W::Custom),
    OptionControl(4, u"scExPanel47", u"cbAutoBlockOnLine", K::Check)
        .Caption(EM, u"112", u"Auto block")
        .Key(&kFontAndTabsAutoBlockOnLine.info)
        .Help(6010),
    OptionControl(4, u"scExPanel47", u"clfAutoBlock", K::Check)
        .Key(&kFontAndTabsAutoBlockOnLine.info)
        .Placed(P::Individual)
        .Writes(W::Custom),
    // Page 5: the search switch that has no default of the dialog's own, and the colour
    // buttons of the highlights.
    OptionControl(5, u"scExPanel50", u"cbSearchAutoComplete", K::Check)
        .Caption(u"FindReplace", u"043", u"Auto complete find/replace text")
        .Key(&kSearchAutoComplete.info)
        .Help(7008),
    OptionControl(5, u"scExPanel50", u"cbSearchSelectedText", K::Check)
        .Caption(u"FindReplace", u"041", u"Use selected text with find next")
        .Key(&kSearchSelectedText.info)
        .Help(7004),
    OptionControl(5, u"scExPanel50", u"cbSearchContinue", K::Check)
        .Caption(u"FindReplace", u"042", u"Continue search")
        .Key(&kSearchContinue.info)
        .Help(7006),
    OptionControl(5, u"scExPanel50", u"cbSearchContinueMessage", K::Check)
        .Caption(u"FindReplace", u"049", u"Show message")
        .Key(&kSearchContinueMessage.info)
        .Help(7005),
    OptionControl(5, u"scExPanel50", u"cbSearchBeepMessage", K::Check)
        .Caption(u"FindReplace", u"184", u"Play a beep")
        .Key(&kSearchContinueMessageBeep.info)
        .Help(7007),
    OptionControl(5, u"scExPanel50", u"Label17", K::Label)
        .Caption(EM, u"157", u"Max items in recent lists")
        .Buddy(u"cboFindHistoryMax"),
    OptionControl(5, u"scExPanel50", u"cboFindHistoryMax", K::List)
        .Key(&kSearchFindHistoryMax.info)
        .Help(7013),
    OptionControl(5, u"scExPanel50", u"scGroupBox3", K::Group).Caption(CU, u"175", u"Search mode"),
    OptionControl(5, u"scExPanel50", u"rbSearchbar", K::Radio)
        .Caption(CU, u"042", u"Search bar")
        .Key(&kFindReplaceModalSearch.info)
        .Chooses(0)
        .Help(7014)
        .In(u"scGroupBox3"),
    OptionControl(5, u"scExPanel50", u"rbSearchDialog", K::Radio)
        .Caption(CU, u"176", u"Modal dialog")
        .Key(&kFindReplaceModalSearch.info)
        .Chooses(1)
        .Help(7014)
        .In(u"scGroupBox3"),
    OptionControl(5, u"scExPanel51", u"TntLabel39", K::Label)
        .Caption(EM, u"086", u"Words")
        .Placed(P::Heading),
    OptionControl(5, u"scExPanel51", u"TntLabel40", K::Label)
        .Caption(EM, u"087", u"Words")
        .Placed(P::Heading),
    OptionControl(5, u"scExPanel51", u"TntLabel38", K::Label)
        .Caption(EM, u"083", u"Words")
        .Buddy(u"ColorPickerButtonWords"),
    OptionControl(5, u"scExPanel51", u"ColorPickerButtonWords", K::ColourButton)
        .Key(&kEditorMiscHighlightColorWords.info)
        .Help(7010),
    OptionControl(5, u"scExPanel51", u"ColorPickerButtonWords2", K::ColourButton)
        .Key(&kEditorMiscHighlightColorWordsText.info)
        .Help(7010),
    OptionControl(5, u"scExPanel51", u"TntLabel37", K::Label)
        .Caption(EM, u"084", u"Selection")
        .Buddy(u"ColorPickerButtonSelection"),
    OptionControl(5, u"scExPanel51", u"ColorPickerButtonSelection", K::ColourButton)
        .Key(&kEditorMiscHighlightColorSelection.info)
        .Help(7011),
    OptionControl(5, u"scExPanel51", u"ColorPickerButtonSelection2", K::ColourButton)
        .Key(&kEditorMiscHighlightColorSelectionText.info)
        .Help(7011),
    OptionControl(5, u"scExPanel51", u"TntLabel36", K::Label)
        .Caption(EM, u"085", u"Find results")
        .Buddy(u"ColorPickerButtonFind"),
    OptionControl(5, u"scExPanel51", u"ColorPickerButtonFind", K::ColourButton)
        .Key(&kEditorMiscHighlightColorFind.info)
        .Help(7012),
    OptionControl(5, u"scExPanel51", u"ColorPickerButtonFind2", K::ColourButton)
        .Key(&kEditorMiscHighlightColorFindText.info)
        .Help(7012),
    OptionControl(6, u"scExPanel60", u"TntCheckBox6", K::Check)
        .Caption(CU, u"027", u"Only allow one instance of the program")
        .Key(&kWindowOpenInNewWindow.info)
        .Help(10003)
        .Inverse(),
    OptionControl(6, u"scExPanel60", u"cbOpenOnActiveMon", K::Check)
        .Caption(CU, u"198", u"Open on active monitor")
        .Key(&kCustomizeOpenOnActiveMon.info)
        .Help(10030),
    OptionControl(6, u"scExPanel61", u"cbMinimizeToTray", K::Check)
        .Caption(CU, u"077", u"Minimize to system tray")
        .Key(&kCustomizeMinimizeToTray.info)
        .Help(10004),
    OptionControl(6, u"scExPanel61", u"cbMinimizeNoFiles", K::Check)
        .Caption(CU, u"086", u"Minimize if no files open")
        .Key(&kCustomizeMinimizeNoFiles.info)
        .Help(10005),
    OptionControl(6, u"scExPanel61", u"cbCloseToTray", K::Check)
        .Caption(CU, u"078", u"Close to system tray")
        .Key(&kCustomizeCloseToTray.info)
        .Help(10007),
    OptionControl(6, u"scExPanel61", u"cbCloseToMinimized", K::Check)
        .Caption(CU, u"090", u"Close to minimized")
        .Key(&kCustomizeCloseToMinimized.info)
        .Help(10006),
    OptionControl(6, u"scExPanel61", u"cbCloseNoFiles", K::Check)
        .Caption(CU, u"184", u"Close if no files open")
        .Key(&kCustomizeCloseOnNoFiles.info)
        .Help(10027),
    OptionControl(6, u"scExPanel62", u"TntLabel42", K::Label)
        .Caption(CU, u"110", u"Items to remember between sessions"),
    OptionControl(6, u"scExPanel62", u"TntCheckBox2", K::Check)
        .Caption(CU, u"021", u"Always save main window position and size at close-down.")
        .Key(&kCustomizeSaveMain.info)
        .Help(10011),
    OptionControl(6, u"scExPanel62", u"cbSaveDlgState", K::Check)
        .Caption(CU, u"088", u"Save dialog positions")
        .Key(&kCustomizeSaveDlgPos.info)
        .Help(10009),
    OptionControl(6, u"scExPanel62", u"cbLastDic", K::Check)
        .Caption(CU, u"036", u"Save last used dictionary.")
        .Key(&kCustomizeSaveDictionary.info)
        .Help(10008),
    OptionControl(6, u"scExPanel63", u"cbRemoveInvalidMRU", K::Check)
        .Caption(CU, u"106", u"Remove invalid files from MRU")
        .Key(&kCustomizeRemoveInvalidMRU.info)
        .Help(10013),
    OptionControl(6, u"scExPanel63", u"TntGroupBox12", K::Group)
        .Caption(CU, u"025", u"Number of displayed recently opened files"),
    OptionControl(6, u"scExPanel63", u"TntLabel23", K::Label)
        .Caption(CU, u"038", u"In menus:")
        .Buddy(u"txtMenuRecent")
        .In(u"TntGroupBox12"),
    OptionControl(6, u"scExPanel63", u"txtMenuRecent", K::Edit)
        .Key(&kCustomizeMenuRecent.info)
        .Help(10014)
        .Filter(F::Digits)
        .In(u"TntGroupBox12"),
    OptionControl(6, u"scExPanel65", u"cbFollowActive", K::Check)
        .Caption(CU, u"041", u"Last used folder follows active document")
        .Key(&kCustomizeFollowActive.info)
        .Help(10016),
    OptionControl(6, u"scExPanel65", u"cbDisplaySelection", K::Check)
        .Caption(CU, u"096", u"Display selection")
        .Key(&kCustomizeDisplaySelectionInStatus.info)
        .Help(10015),
    OptionControl(6, u"scExPanel66", u"cbCheckUpdate", K::Check)
        .Caption(u"Addons", u"047", u"Check for update")
        .Key(&kCustomizeAutoUpdateCheck.info)
        .Help(10021),
    OptionControl(6, u"scExPanel66", u"cbCheckBetaUpdate", K::Check)
        .Caption(u"Addons", u"048", u"Check for beta")
        .Key(&kCustomizeAutoUpdateCheckBeta.info)
        .Help(10021),
    // Page 7: header and footer, each box with its field menu.
    OptionControl(7, u"scExPanel80", u"TntLabel13", K::Label)
        .Caption(CU, u"063", u"Left:")
        .Buddy(u"scSpinEditMarginLeft"),
    OptionControl(7, u"scExPanel80", u"scSpinEditMarginLeft", K::Spin).Key(&kPrintingMarginLeft.info),
    OptionControl(7, u"scExPanel80", u"TntLabel15", K::Label)
        .Caption(CU, u"064", u"Right:")
        .Buddy(u"scSpinEditMarginRight"),
    OptionControl(7, u"scExPanel80", u"scSpinEditMarginRight", K::Spin).Key(&kPrintingMarginRight.info),
    OptionControl(7, u"scExPanel80", u"TntLabel14", K::Label)
        .Caption(CU, u"065", u"Top:")
        .Buddy(u"scSpinEditMarginTop"),
    OptionControl(7, u"scExPanel80", u"scSpinEditMarginTop", K::Spin).Key(&kPrintingMarginTop.info),
    OptionControl(7, u"scExPanel80", u"TntLabel16", K::Label)
        .Caption(CU, u"066", u"Bottom")
        .Buddy(u"scSpinEditMarginBottom"),
    OptionControl(7, u"scExPanel80", u"scSpinEditMarginBottom", K::Spin).Key(&kPrintingMarginBottom.info),
    OptionControl(7, u"scExPanel81", u"cbEnablePageHeader", K::Check)
        .Caption(CU, u"068", u"Enable")
        .Key(&kPrintingEnableHeader.info)
        .Help(10302),
    OptionControl(7, u"scExPanel81", u"cbPageHeaderLine", K::Check)
        .Caption(CU, u"069", u"Draw line")
        .Key(&kPrintingHeaderLine.info)
        .Help(10303),
    OptionControl(7, u"scExPanel81", u"TntLabel17", K::Label)
        .Caption(CU, u"063", u"Left:")
        .Buddy(u"txtPageHLeft"),
    OptionControl(7, u"scExPanel81", u"txtPageHLeft", K::Edit)
        .Design(u"$(FileName)")
        .Key(&kPrintingHeaderLeft.info)
        .Help(10304),
    OptionControl(7, u"scExPanel81", u"btnPageHLeft", K::Button)
        .Design(u"\u2261")
        .Help(4002)
        .Writes(W::Custom),
    OptionControl(7, u"scExPanel81", u"TntLabel18", K::Label)
        .Caption(CU, u"067", u"Center:")
        .Buddy(u"txtPageHCenter"),
    OptionControl(7, u"scExPanel81", u"txtPageHCenter", K::Edit).Key(&kPrintingHeaderCenter.info).Help(10305),
    OptionControl(7, u"scExPanel81", u"btnPageHCenter", K::Button)
        .Design(u"\u2261")
        .Help(4002)
        .Writes(W::Custom),
    OptionControl(7, u"scExPanel81", u"TntLabel19", K::Label)
        .Caption(CU, u"064", u"Right:")
        .Buddy(u"txtPageHRight"),
    OptionControl(7, u"scExPanel81", u"txtPageHRight", K::Edit)
        .Design(u"$(CurrDate)")
        .Key(&kPrintingHeaderRight.info)
        .Help(10306),
    OptionControl(7, u"scExPanel81", u"btnPageHRight", K::Button)
        .Design(u"\u2261")
        .Help(4002)
        .Writes(W::Custom),
    OptionControl(7, u"scExPanel82", u"cbEnablePageFooter", K::Check)
        .Caption(CU, u"068", u"Enable")
        .Key(&kPrintingEnableFooter.info)
        .Help(10307),
    OptionControl(7, u"scExPanel82", u"cbPageFooterLine", K::Check)
        .Caption(CU, u"069", u"Draw line")
        .Key(&kPrintingFooterLine.info)
        .Help(10308),
    OptionControl(7, u"scExPanel82", u"TntLabel20", K::Label)
        .Caption(CU, u"063", u"Left:")
        .Buddy(u"txtPageFLeft"),
    OptionControl(7, u"scExPanel82", u"txtPageFLeft", K::Edit).Key(&kPrintingFooterLeft.info).Help(10309),
    OptionControl(7, u"scExPanel82", u"btnPageFLeft", K::Button)
        .Design(u"\u2261")
        .Help(4002)
        .Writes(W::Custom),
    OptionControl(7, u"scExPanel82", u"TntLabel21", K::Label)
        .Caption(CU, u"067", u"Center:")
        .Buddy(u"txtPageFCenter"),
    OptionControl(7, u"scExPanel82", u"txtPageFCenter", K::Edit)
        .Design(u"$(PageNumber)")
        .Key(&kPrintingFooterCenter.info)
        .Help(10310),
    OptionControl(7, u"scExPanel82", u"btnPageFCenter", K::Button)
        .Design(u"\u2261")
        .Help(4002)
        .Writes(W::Custom),
    OptionControl(7, u"scExPanel82", u"TntLabel22", K::Label)
        .Caption(CU, u"064", u"Right:")
        .Buddy(u"txtPageFRight"),
    OptionControl(7, u"scExPanel82", u"txtPageFRight", K::Edit).Key(&kPrintingFooterRight.info).Help(10311),
    OptionControl(7, u"scExPanel82", u"btnPageFRight", K::Button)
        .Design(u"\u2261")
        .Help(4002)
        .Writes(W::Custom),
    OptionControl(7, u"scExPanel83", u"cbPrintLineNumbers", K::Check)
        .Caption(CU, u"070", u"Print line numbers")
        .Key(&kPrintingLineNumbers.info)
        .Help(10312),
    // Page 8: the interface fonts, loaded when the page is shown.
    OptionControl(8, u"scExPanel90", u"cbxSystemFonts", K::Check)
        .Caption(CU, u"010", u"Use system fonts")
        .Key(&kCustomizeSystemFont.info)
        .Help(10402),
    OptionControl(8, u"scExPanel90", u"lblMenuFont", K::Label)
        .Caption(CU, u"008", u"Menu font")
        .Buddy(u"cboMenuFont"),
    OptionControl(8, u"scExPanel90", u"cboMenuFont", K::FontList)
        .Key(&kCustomizeFont.info)
        .Help(10401)
        .Writes(W::Custom),
    OptionControl(8, u"scExPanel90", u"lblMenuFontSize", K::Label)
        .Caption(CU, u"009", u"Size")
        .Buddy(u"cboMenuFontSize"),
    OptionControl(8, u"scExPanel90", u"cboMenuFontSize", K::SizeList)
        .Key(&kCustomizeFontSize.info)
        .Help(10401)
        .Writes(W::Custom),
    OptionControl(8, u"scExPanel90", u"Label3", K::Label)
        .Caption(CU, u"126", u"Quality")
        .Buddy(u"cboMenuFontQuality"),
    OptionControl(8, u"scExPanel90", u"cboMenuFontQuality", K::List)
        .Key(&kCustomizeFontQuality.info)
        .Writes(W::Custom),
    OptionControl(8, u"scExPanel90", u"lblMenuFontQuality", K::Label).Design(u"Default").Writes(W::Nothing),
    OptionControl(8, u"scExPanel90", u"lblGUIFont", K::Label)
        .Caption(CU, u"103", u"Default font")
        .Buddy(u"cboGUIFont"),
    OptionControl(8, u"scExPanel90", u"cboGUIFont", K::FontList)
        .Key(&kCustomizeGUIFont.info)
        .Help(10401)
        .Writes(W::Custom),
    OptionControl(8, u"scExPanel90", u"lblGUIFontSize", K::Label)
        .Caption(CU, u"009", u"Size")
        .Buddy(u"cboGUIFontSize"),
    OptionControl(8, u"scExPanel90", u"cboGUIFontSize", K::SizeList)
        .Key(&kCustomizeGUIFontSize.info)
        .Help(10401)
        .Writes(W::Custom),
    OptionControl(8, u"scExPanel90", u"Label7", K::Label)
        .Caption(CU, u"126", u"Quality")
        .Buddy(u"cboUIFontQuality"),
    OptionControl(8, u"scExPanel90", u"cboUIFontQuality", K::List)
        .Key(&kCustomizeGUIFontQuality.info)
        .Writes(W::Custom),
    OptionControl(8, u"scExPanel90", u"lblUIFontQuality", K::Label).Design(u"Default").Writes(W::Nothing),
    OptionControl(8, u"scExPanel90", u"RadioGroup1", K::Group).Caption(CU, u"002", u"Menu Style"),
    OptionControl(8, u"scExPanel90", u"MenuStyle1", K::Radio)
        .Caption(CU, u"172", u"Normal (white)")
        .Key(&kCustomizeMenuStyle.info)
        .Chooses(6)
        .Help(10403)
        .In(u"RadioGroup1"),
    OptionControl(8, u"scExPanel90", u"MenuStyle2", K::Radio)
        .Caption(CU, u"004", u"Flat")
        .Key(&kCustomizeMenuStyle.info)
        .Chooses(2)
        .Help(10403)
        .In(u"RadioGroup1"),
    OptionControl(8, u"scExPanel90", u"MenuStyle3", K::Radio)
        .Caption(CU, u"005", u"Shaded")
        .Key(&kCustomizeMenuStyle.info)
        .Chooses(3)
        .Help(10403)
        .In(u"RadioGroup1"),
    OptionControl(8, u"scExPanel90", u"MenuStyle4", K::Radio)
        .Caption(CU, u"017", u"Rounded")
        .Key(&kCustomizeMenuStyle.info)
        .Chooses(4)
        .Help(10403)
        .In(u"RadioGroup1"),
    OptionControl(8, u"scExPanel90", u"MenuStyle5", K::Radio)
        .Caption(CU, u"003", u"Normal")
        .Key(&kCustomizeMenuStyle.info)
        .Chooses(5)
        .Help(10403)
        .In(u"RadioGroup1"),
    OptionControl(8, u"scExPanel92", u"cbMultipleTabs", K::Check)
        .Caption(EM, u"033", u"Use multiple document tab rows")
        .Key(&kEditorMiscMultipleTabs.info)
        .Help(1029),
    OptionControl(8, u"scExPanel92", u"cbUseMaxTabWidth", K::Check)
        .Caption(CU, u"089", u"Use max tab width")
        .Key(&kCustomizeMaxTabWidth.info)
        .Help(10410),
    OptionControl(8, u"scExPanel92", u"scSpinEditTabWidth", K::Spin).Key(&kCustomizeTabWidth.info),
    OptionControl(8, u"scExPanel92", u"cbCloseTabByDblClick", K::Check)
        .Caption(CU, u"148", u"DblClick close tab")
        .Key(&kCustomizeCloseTabsByDblClick.info)
        .Help(10416),
    OptionControl(8, u"scExPanel92", u"cbChangedIndicator", K::Check)
        .Caption(CU, u"159", u"Show change indicator")
        .Key(&kCustomizeShowChangedIndicator.info)
        .Help(10418),
    OptionControl(8, u"scExPanel92", u"cbChangedAndSavedIndicator", K::Check)
        .Caption(CU, u"160", u"Show changed and saved indicator")
        .Key(&kCustomizeShowChangedSavedIndicator.info)
        .Help(10419),
    OptionControl(8, u"scExPanel92", u"cbSortDocumentTabList", K::Check)
        .Caption(CU, u"188", u"Sort document tab list")
        .Key(&kDocumentListMenuSorted.info),
    OptionControl(8, u"scExPanel92", u"gbTabCloseButtons", K::Group).Caption(CU, u"081", u"Close buttons"),
    OptionControl(8, u"scExPanel92", u"rbTabAll", K::Radio)
        .Caption(CU, u"082", u"All")
        .Key(&kCustomizeTabCloseBtn.info)
        .Chooses(0)
        .Help(10407)
        .In(u"gbTabCloseButtons"),
    OptionControl(8, u"scExPanel92", u"rbTabActive", K::Radio)
        .Caption(CU, u"083", u"Active")
        .Key(&kCustomizeTabCloseBtn.info)
        .Chooses(1)
        .Help(10407)
        .In(u"gbTabCloseButtons"),
    OptionControl(8, u"scExPanel92", u"rbTabNone", K::Radio)
        .Caption(CU, u"084", u"None")
        .Key(&kCustomizeTabCloseBtn.info)
        .Chooses(2)
        .Help(10407)
        .In(u"gbTabCloseButtons"),
};

// Each row names a check box and one control that depends on it, so a box with several dependents
// has several rows: cbEnablePageHeader has four. Both ends of a row lie in the same panel. No
// dependent is itself the box of another row and none is listed twice, so the rows can be applied
// in a single pass and in any order; a chain of dependents would end that. The two cbxSystemFonts
// rows carry a third value, true, which the others leave out. Names have to match the control
// table letter for letter, since a misspelt one still compiles.
constexpr OptionEnabling kEnablings[] = {
    {u"cbBackupFolder", u"txtBackupFolder"},          {u"cbBackupFolder", u"btnFolder"},
    {u"cbEnablePageHeader", u"cbPageHeaderLine"},     {u"cbEnablePageHeader", u"txtPageHLeft"},
    {u"cbEnablePageHeader", u"txtPageHCenter"},       {u"cbEnablePageHeader", u"txtPageHRight"},
    {u"cbEnablePageFooter", u"cbPageFooterLine"},     {u"cbEnablePageFooter", u"txtPageFLeft"},
    {u"cbEnablePageFooter", u"txtPageFCenter"},       {u"cbEnablePageFooter", u"txtPageFRight"},
    {u"cbxSystemFonts", u"cboMenuFont", true},        {u"cbxSystemFonts", u"cboMenuFontSize", true},
    {u"cbBraceHighlight", u"cbAlwaysBraceHighlight"},
};

} // namespace

// The span holds the group rows as well as the pages, so an index into it is not a page number;
// OptionTreeItemOfPage makes the step from page to index. The way back is to count the rows before
// the index that are not groups: index 8 has eight rows before it, two of them groups (0 and 7),
// which makes it page 6.
std::span<const OptionPage> OptionTree()
{
    // The array turns into a span that carries its own length, so a new row reaches the callers
    // without a count to keep in step. The data is constexpr and needs no set-up at run time, so
    // it can be read even while other static objects are being constructed.
    return kTree;
}

// Walks the tree and counts only the pages, comparing the count with the wanted number. For page
// 6, indexes 1 to 6 use up pages 0 to 5, index 7 is a group row and is passed over, and index 8
// matches. A fixed offset would not do: pages 0 to 5 lie one behind their index and pages 6 to 8
// lie two behind.
int OptionTreeItemOfPage(int page)
{
    // Counts the pages passed so far, which is also the number of the next page to be met.
    int seen = 0;
    // The index is a signed int because the function answers -1 for no match. std::size gives an
    // unsigned count, and the cast keeps the comparison from mixing the two.
    for (int i = 0; i < static_cast<int>(std::size(kTree)); ++i) {
        // Group rows have to be left out before the count is touched. If they were counted, page 0
        // would land on the "Editor" heading at index 0 instead of on TabEditor1 at index 1.
        if (kTree[i].group)
            continue;
        // The comparison uses the value from before the increment, so the first page is number 0.
        // The increment takes place on a miss too, and that is what moves the count along. Written
        // as ++seen, page 0 would never be found and page 1 would give the first page.
        if (seen++ == page)
            return i;
    }
    // Reached for a negative page, which a count that starts at 0 cannot equal, and for a page
    // past the last one, 9 and above with the present tree. Callers have to test for -1 before
    // they use the result as an index into OptionTree().
    return -1;
}

// One list covers all pages, in ascending order of page number. The panels of a page stand
// together, so a caller who wants a single page can filter on the number and stop once it changes.
// A new panel belongs among the rows of its page to keep that true.
std::span<const OptionPanel> OptionPanels()
{
    // A panel is listed whether or not a control row names it, so a caller who pairs this list
    // with OptionControls() has to cope with a panel for which no row is found, as with
    // scExPanel40.
    return kPanels;
}

// Rows are grouped by page and then by panel, in the order of the panel table. Two further rules
// hold throughout: a label with a Buddy stands right before the control it names, and a K::Group
// row stands before the rows that point to it with In, so a walk in order meets a group before its
// members. Two rows are marked Inverse because their caption says the opposite of their key:
// TntCheckBox6, "Only allow one instance of the program", is bound to kWindowOpenInNewWindow, and
// cbHighlightStructVert shares its key with cbHighlightStructVertHorz.
std::span<const OptionControl> OptionControls()
{
    // Several rows may bind one key, so gathering by key meets repeats. Radio buttons on one key
    // differ in the number given to Chooses: rbTabAll, rbTabActive and rbTabNone have 0, 1 and 2.
    // Those numbers need not follow the row order, as MenuStyle1 has 6 and MenuStyle2 has 2. Where
    // three choices are spread over two keys, one button names both: rbWrapWindowEdge has 0 with
    // kEditorMiscWrapAtRightMargin and kEditorMiscWrapAtColumn, while rbWrapRightMargin and
    // rbWrapAtColumn each have 1 on one of them. The fold choices on page 2 are built the same
    // way.
    return kControls;
}

// The rows of one check box stand together, but a caller has to go through all of them and not
// stop at the first: cbBackupFolder governs both txtBackupFolder and btnFolder. The rows speak of
// controls and not of settings. A dependent that has a key has one of its own, different from the
// key of its box, and btnFolder has none.
std::span<const OptionEnabling> OptionEnablings()
{
    // The rows hold names and not indexes, so rows of the control table can be moved or inserted
    // without touching this one.
    return kEnablings;
}

// Compares whole names and minds the case: TextFont, TextFontSize and TextFontEx are three
// controls, and a prefix or another spelling finds nothing. The search takes no page, so the first
// row with the name wins and a second row of the same name on another page could not be reached;
// new names have to be unique across the whole table. Each call scans from the start, so code that
// resolves many names again and again does better to keep the pointers it got.
const OptionControl* FindOptionControl(std::u16string_view name)
{
    // The loop variable has to be a reference, because its address is returned; with a copy the
    // pointer would dangle as soon as the function ended. As it stands the pointer leads into the
    // static table, stays valid for the whole run and is not the caller's to delete.
    for (const OptionControl& c : kControls)
        if (c.name == name)
            return &c;
    // A name that no row has gives null and no error, so a misspelt Buddy, In or enabling name
    // comes to light only when it is looked up. A row that is found may still have no Key: labels,
    // groups and buttons have none, and neither has cboHighlighter, so a caller after a setting
    // has two things to test.
    return nullptr;
}

// Judges a single character with no knowledge of the text around it. DigitsAndSemicolon lets
// "32;160" through, but ";;" as well, and Digits sets no limit to the length of a number, so form
// and range have to be checked on the finished text. Digits is set for number boxes such as
// txtWrapAtColumn, TextTabSize and txtMenuRecent, DigitsAndSemicolon for txtRemoveCharacters
// alone. Pasted text is held to the same rule only if the caller passes each of its characters
// through here.
bool OptionFilterAccepts(OptionFilter filter, char16_t c)
{
    // There is no default label, so a compiler that warns of enumerators missing from a switch can
    // point here when OptionFilter grows. Adding a default would silence that warning.
    switch (filter) {
    case OptionFilter::None:
        // This takes control characters too, and either half of a surrogate pair, since c is one
        // UTF-16 unit and not a whole character.
        return true;
    case OptionFilter::Digits:
        // Only the ten ASCII digits pass. A minus sign, a decimal separator, a blank and a
        // full-width digit (U+FF10 to U+FF19) are refused, so what can be typed is a whole number
        // without a sign. Control characters such as backspace (U+0008) are refused as well, so a
        // key handler has to let the editing keys through before it asks here.
        return c >= u'0' && c <= u'9';
    case OptionFilter::DigitsAndSemicolon:
        // The semicolon is what keeps the numbers of a list apart, as in "32;160". Commas and
        // blanks are refused: if a caller simply dropped refused characters, "32, 160" would end
        // up as "32160", one number in place of two.
        return (c >= u'0' && c <= u'9') || c == u';';
    }
    // Reached only with a value that none of the cases names, which an enum can hold after a cast
    // or once an enumerator is added. The answer is the lenient one, so a new filter without a
    // case of its own refuses nothing. The line also gives the function a return on every path,
    // which compilers ask for after a switch like this.
    return true;
}

} // namespace zelvo
