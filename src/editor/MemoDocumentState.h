#pragma once
// The editor control's document state: the files behind it, whether it was loaded, changed
// or is read-only or binary, the refresh switches of the buffer's change handling, the marks
// the document carries and the values an .editorconfig file gave. The control inherits this
// part; callers read it through TQXCustomMemo::DocumentState() and change it through the
// document setters.
#include "platform/SurfaceTypes.h"
#include "syntax/FontStyles.h"

#include <array>
#include <atomic>
#include <string>
#include <vector>

// How the rows of a monitored log that hold a keyword are coloured (the host fills the rules).
struct TMonitorLogFileOption {
    TColor ColorText = 0, ColorBk = 0;
    TFontStyles FontStyles;
    bool Bold = false, Italic = false, Underline = false;
    bool Transparent = false; // no background of its own
    bool IgnoreCase = false, RegEx = false;
};
struct TMonitorLogFileRule {
    std::u16string Keyword;
    TMonitorLogFileOption Option;
};

struct MemoDocumentState {
    // The crash-recovery copy of the document's file (the file itself is FFilePath).
    std::u16string FTempFilePath;
    std::u16string FSyntaxType = u"Text"; // the highlighter in use: "Text", "Terminal" for OEM text
    // The user chose the highlighter: the file's extension no longer decides it.
    bool FManualHighlighter = false;
    bool FHasLoaded = false;
    bool FCreating = false;
    bool FNewDocument = false, FNewAtStartup = false;
    // The file was opened as bytes (sniffed, chosen or remembered so), not a text shown in hex.
    bool FIsOpenedAsBinaryFile = false;
    bool FModified = false;
    bool FModifiedAndSaved = false;
    bool FReadOnly = false;
    // A log file followed as it grows; its rows are coloured by the rules, in order.
    bool FMonitorLogFileMode = false;
    bool FMonitorLogFileFollowTail = true; // the caret goes to the end when monitoring starts
    bool FReadOnlyBeforeMonitoring = false;
    std::vector<TMonitorLogFileRule> MonitorLogFileOptions;
    // Read by the background thread too.
    std::atomic<bool> FBinaryMode{false};
    std::atomic<bool> FClosing{false};
    // Two words were met as one keyword; every row scan starts without, on either thread.
    std::atomic<bool> FTwoWords{false};
    int FVersion = 0; // counts the changes of the text

    // The buffer's change handling: refresh after a change, and hold off painting.
    bool FLetRefresh = true;
    bool FSuspendPainting = false;
    bool FUpdate = false;
    // An undo or a redo is replaying the line-change history.
    bool FChangeHistoryUndo = false, FChangeHistoryRedo = false;

    // Marks the document carries.
    std::array<bool, 10> FBookmarkList{}; // bookmark n is in use

    // What was remembered of the file when it was last closed, set by the host before the
    // text is loaded and applied once by the first fold data (UpdateFoldData). Lists of items,
    // each ended by "|": rows ("12|"), selection folds ("start:c:end|", c "1" when closed),
    // bookmarks ("row=n|" or "row=n:offset|").
    std::u16string FFoldLines, FRegionLines, FSelFoldLines, FBookmarkLines, FLinemarkLines;
    int FOpenCurX = 0, FOpenCurY = 0;
    TPoint FOpenSelStart{0, 0}, FOpenSelEnd{0, 0};
    bool FOpenAndFoldAll = false, FOpenAndFoldNested = false; // fold after the first fold data
    bool FCanSaveFileInfo = false; // the remembered state was applied: the host may store it again
    bool FHasAnnotationPanel = false;

    // The values an .editorconfig file gave (end_of_line lives with the load settings).
    std::u16string FEdCfg_IndentStyle, FEdCfg_Charset, FEdCfg_TrimTrailingWhitespace,
        FEdCfg_InsertFinalNewline;
    int FEdCfg_IndentSize = -1, FEdCfg_TabWidth = -1;
};
