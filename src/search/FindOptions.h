#pragma once
// The options of a text search, one bit each, as the find commands, the find bar and the
// editor's own search read them.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using TQXFindOptions = std::uint8_t;

inline constexpr TQXFindOptions frCase = 0x01;
inline constexpr TQXFindOptions frWord = 0x02;
inline constexpr TQXFindOptions frSkipTags = 0x04;
inline constexpr TQXFindOptions frSkipStrings = 0x08;
inline constexpr TQXFindOptions frSkipComments = 0x10;
// A regular expression; the editor's own search reads the text literally all the same.
inline constexpr TQXFindOptions frRegExp = 0x20;
inline constexpr TQXFindOptions frDownward = 0x40;
inline constexpr TQXFindOptions frUpward = 0x80;

// The number a recorded find step keeps for its options, one bit each; a find next adds
// kMacroFindDownward, a find previous nothing.
inline constexpr std::pair<int, TQXFindOptions> kMacroFindOptionBits[] = {
    {0x01, frCase},   {0x02, frWord},        {0x04, frSkipTags},
    {0x08, frRegExp}, {0x10, frSkipStrings}, {0x20, frSkipComments}};
inline constexpr int kMacroFindDownward = 0x40;

// The options of a search as every front end fills them in and the search worker copies them
// at its start. Fields that nothing sets are kept so that the record reads as the front ends
// and the worker expect; nothing is built on them.

struct TAdvSearchOptions {
    bool bCase = false;
    bool bReplacePreserveCase = false; // the replacement takes the letter case of each found text
    bool bMatchWord = false;
    bool bRegular = false;
    bool bFromCursor = false;    // a new search starts at the caret, else at the document start
    bool bFromSelection = false; // never set
    bool bProcedure = false;     // never set
    bool bSkipComments = false;
    bool bSkipStrings = false;
    bool bSkipTags = false;
    bool bBackup = false, bBackToFile = false, bBackToFolder = false; // never set
    bool bCurrent = false;                                            // scope: the current document
    bool bAllOpen = false;                                            // scope: all open documents
    bool bAllOpenCurrentView = false;                                 // never set
    bool bFolder = false;                                             // scope: files in folders
    bool bProject = false;                                            // never set
    bool bReplace = false;                                            // replace instead of listing
    bool bSilent = false;                                             // never set
    bool bCount = false;                                              // only count the hits
    bool bScript = false;                                             // never set
    bool bSubFolders = false;
    bool bPreview = false, bPreviewRun = false; // never set
    bool bExtendedSearch = false;               // never set
    std::u16string sFolder;                     // folders, separated by ";"
    std::string sFileTypes;                     // file masks
    std::u16string sFind;                       // marks and hex groups already converted
    std::u16string sReplace;
    bool bListItemsFound = false;
    bool bListItemsReplaced = false;
    bool bHighlightItemsFound = false, bResultDialog = false, bUp = false; // never set
    std::int32_t SelStartX = 0, SelStartY = 0, SelEndX = 0, SelEndY = 0;   // never set
    std::vector<std::u16string> MultiExpressionList;                       // always empty
};

// The search whose hits an editor paints as highlighted finds; bFindReplace: they belong to
// the window's current find or replace.
#pragma pack(push, 1)
struct TFindAllSettings {
    bool bFindReplace = false;
    bool bCase = false, bWord = false, bSkipTags = false, bSkipStrings = false, bSkipComments = false;
    bool bColumn = false, bRegEx = false, bSelection = false, bCursor = false;
    std::int32_t StartX = 0, StartY = 0, EndX = 0, EndY = 0;
};
#pragma pack(pop)

// The question before a search wraps around ([Messages] 088), in the words used where no
// language file has it. One text serves both directions, so it names neither end.
inline constexpr std::u16string_view kSearchWrapQuestion =
    u"No more matches in this direction. Continue from the other end of the document?";
