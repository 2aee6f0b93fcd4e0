#pragma once
// What the go-to dialog offers besides a typed line: the document's functions (filtered by a
// text, each drawn with the image of its kind and the items around it) and its bookmarked
// lines; the characters its line box takes; and the mode it remembers between uses.
#include "platform/SurfaceTypes.h"
#include "textbuf/LexerState.h"
#include "textbuf/QXUnicodeStrings.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo {

class MemoTextAccess;

// The dialog's modes as [Search] GotoType keeps them.
enum class GotoMode { Functions = 0, Line = 1, Bookmark = 2 };
GotoMode GotoModeOf(int GotoType);
// The mode a new dialog opens in: the remembered one, but a line to type where the document
// lists no function (no highlighter that names them, or none found): an empty list has nothing
// to pick, and a number typed into its filter would go nowhere.
GotoMode GotoOpeningMode(GotoMode remembered, bool hasFunctions);

// ===== functions =====
// The document's function list, sorted ignoring case in the locale's order; each entry owns
// its TFunctionListObject.
void LoadGotoFunctions(MemoTextAccess& memo, TElWideStringList& list);
// The filter a new dialog starts with: the selection, else the word at the caret.
std::u16string GotoFindText(MemoTextAccess& memo);
// An entry is listed when the filter is empty or its text contains the filter, case ignored.
bool GotoFunctionListed(std::u16string_view entry, std::u16string_view filter);
// The tool-bar image of an entry's kind.
int GotoFunctionImage(TCEListItemType kind);
// Shown after a filtered entry's name: the items around it, "  (N : A)"; empty for an
// outermost item or an entry that does not end with its name.
std::u16string GotoFunctionContext(std::u16string_view entry, std::u16string_view name);
// How a function entry is drawn in a row starting at RowLeft: the image of its kind indented by
// ImageSize for each enclosing item, then its name 2 pixels right of the image and, when the
// list is filtered, the items around it.
struct GotoFunctionLook {
    int image = 0;
    int imageLeft = 0, textLeft = 0;
    std::u16string name, context;
};
GotoFunctionLook GotoFunctionLookOf(std::u16string_view entry, std::u16string_view name, TCEListItemType kind,
                                    int level, bool filtered, int RowLeft, int ImageSize);
// The grey of the items around a selected entry: 30 percent of the way from the highlight
// text colour to the grey, so that it reads on the highlight.
TColor GotoSelectedContextColor(TColor highlightText, TColor grey);

// ===== bookmarks =====
// A row with a line mark or a numbered bookmark: its row, the number of the line it belongs
// to (1-based, soft-wrap rows not counted) and its text without the blanks and control
// characters around it.
struct GotoBookmark {
    int row = 0;
    int line = 0;
    std::u16string text;
};
std::vector<GotoBookmark> GotoBookmarks(MemoTextAccess& memo);
// The list entry: label + ": " + line + " - " + text.
std::u16string GotoBookmarkEntry(std::u16string_view label, const GotoBookmark& mark);
// The caret to column 0 of a marked row (the row, not its line's first), scrolled into view as
// a find scrolls; with bExtendSelection the selection runs there from its anchor (the caret
// when nothing is selected). Nothing for a row that is gone.
void GotoBookmarkRow(MemoTextAccess& memo, int row, bool bExtendSelection);

// ===== the line box =====
// A typed character the line box takes: digits, ":", "." and ","; in hex mode also the
// hexadecimal letters and "x".
bool GotoLineCharAccepted(char16_t c, bool bHexMode);
// Pasted text keeps only its digits, ":", "." and "," (in either mode).
std::u16string GotoLinePastedText(std::u16string_view text);

// What a new dialog lists of the current editor. The filter it starts with is read at once;
// the functions and the bookmarks are each a walk of every row, which on a document of
// millions of rows kept the dialog from showing for half a second: each is read when its mode
// first needs it. The dialog is modal, so the editor stays as it is while the document is used.
class GotoDocument {
public:
    // No editor: nothing is listed.
    GotoDocument() = default;
    explicit GotoDocument(MemoTextAccess& memo);

    const std::u16string& FindText() const { return findText_; }
    // Whether the document lists a function, the rows read up to the first one (all of them
    // only where there is none).
    bool HasFunctions();
    // The sorted function list, read on the first call.
    TElWideStringList& Functions();
    bool FunctionsRead() const { return functionsRead_; }
    // The bookmarks, read on the first call.
    const std::vector<GotoBookmark>& Bookmarks();
    bool BookmarksRead() const { return bookmarksRead_; }

private:
    MemoTextAccess* memo_ = nullptr;
    std::u16string findText_;
    std::unique_ptr<TElWideStringList> functions_ = std::make_unique<TElWideStringList>();
    std::vector<GotoBookmark> bookmarks_;
    bool functionsRead_ = false, bookmarksRead_ = false;
    int hasFunctions_ = -1; // -1 not asked yet
};

} // namespace zelvo
