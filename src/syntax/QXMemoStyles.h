#pragma once
// Everything the editor knows about one syntax: the lexical rules of its definition file, its
// keyword and tag groups, blocks, fold nodes and regions, the colours of every element, and
// where its companion files lie. The loader fills a set, the theme colours it, and from then
// on the user-interface thread and the background thread only read it.
//
// A property that reads and writes its field directly is the public field itself (FSymbols,
// FCommentStyle, ...), so that reading it costs the tokenizer nothing and the loader and the
// theme write it without a setter each; only the properties that do more have functions.
// Fields the set keeps for its own use carry no F (SynIni, NodeIdList, ...). Groups are plain
// objects with plain fields.
#include "platform/SurfaceTypes.h"
#include "syntax/FontStyles.h"
#include "textbuf/HashedStringList.h"
#include "textbuf/LexerState.h"
#include "textbuf/QXUnicodeStrings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TIniFileW;
class TQXBitmap;
// The completion images; the set only carries the pointer, which stays null until the
// completion front end supplies an image list.
class TCustomImageList;
namespace zelvo {
class Surface;
}

enum TNodeLevelType : std::uint8_t {
    nltNone,
    nltFirst,
    nltNestedOnly,
    nltRegion,
    nltNestedRegion,
    nltRegionIndent,
    nltNestedRegionIndent,
    nltCommentRegion,
    nltSkip
};

// A keyword or tag group.
class TKeyWord {
public:
    TKeyWord() = default;
    TKeyWord(const TKeyWord&) = delete;
    TKeyWord& operator=(const TKeyWord&) = delete;

    std::u16string Name; // a regular-expression group's name begins with "#"
    // The loader sorts it (and makes keyword groups case-sensitive); a regular-expression
    // group leaves it empty.
    THashedStringList KeyWords;
    std::u16string Info; // "Keywords" or "Tags" and the entry's 0-based line in its section
    std::int32_t Boldness = 0;
    TColor Color = 0xFF0000; // the completion list borrows it before a theme colours the group
    TColor ColorBk = 0;
    TFontStyles Style;
    bool RegEx = false;
    std::u16string sRegEx;
};

class TBlock {
public:
    std::u16string Name, OnlyAfter, Start, Stop;
    TColor Color = 0;
    TColor ColorBk = 0;
    std::int32_t Boldness = 0;
    TFontStyles Style;
    bool ForceColor = false;
    bool LineBlock = false;
    bool FirstOnLine = false;
    // A block highlights everything inside it until its definition switches a kind off.
    bool HighlightKeywords = true;
    bool HighlightSymbols = true;
    bool HighlightBlocks = true;
    bool HighlightNumbers = true;
    bool HighlightStrings = true;
    bool HighlightChars = true;
};

// A fold node definition.
class TNodes {
public:
    std::u16string wId; // a leading "~" is not part of the id in NodeIdList
    std::u16string wStart, wEnd;
    std::u16string Name;
    std::int32_t nIndent = 0;
    TCEListItemType list_Item = ceNone;
    TNodeLevelType level = nltNone;
    // The rule only names items (key "ListOnly"): the rows whose heads its id finds fold as
    // the other rules fold them, under its kind; it folds nothing itself.
    bool listOnly = false;
};

// Where parameter hints start and end, how their parameters are separated, and the hints
// of the companion file's [Hints] section.
class THintParameter {
public:
    THintParameter() = default;
    THintParameter(const THintParameter&) = delete;
    THintParameter& operator=(const THintParameter&) = delete;

    TColor FTextColor = 0;
    TColor FBkColor = clSystemColor | 24; // the system's tool-tip background
    char16_t FStartchar = u'(';
    char16_t FEndchar = u')';
    char16_t FDelimiterchar = u';';
    char16_t FWritedelimiterchar = u',';

    TElWideStringList& Parameters() { return FParameters; }
    const TElWideStringList& Parameters() const { return FParameters; }
    // Copies the lines of Value; the list keeps no object of Value's.
    void SetParameters(const TElWideStrings& Value);

private:
    TElWideStringList FParameters;
};

class TQXCustomMemoStyles {
public:
    // A set built in code: no companion files, no tag caches. The set has no owner object:
    // whoever holds it frees it.
    TQXCustomMemoStyles();
    // The loader's set for the definition file Filename: its companion <syntax>.ini is opened
    // on Filename with the extension replaced, and need not exist.
    explicit TQXCustomMemoStyles(std::u16string_view Filename);
    virtual ~TQXCustomMemoStyles();
    TQXCustomMemoStyles(const TQXCustomMemoStyles&) = delete;
    TQXCustomMemoStyles& operator=(const TQXCustomMemoStyles&) = delete;

    // Hooks for owner-drawn keywords and tags; this set draws nothing.
    virtual void DrawKeyword(zelvo::Surface& Canvas, const std::u16string& AKeyword, TRect& ARect);
    virtual void DrawTag(zelvo::Surface& Canvas, const std::u16string& ATag, TRect& ARect);

    // Every keyword list takes the set's keyword case (FKeywordCase): once, when the set is
    // built, so that painting never writes a list that another editor's painter may read.
    void ApplyKeywordCase();

    TElWideStringList& AutoCompletion() { return ListAuto; }
    // Copies the lines of Value into ListAuto; ListAuto keeps no object of Value's.
    void SetAutoCompletion(const TElWideStrings& Value);

    // --- completion lists of the companion file (<syntax>.ini)
    // The entry of a kind letter with its image; none for NUL and "-".
    static std::unique_ptr<TQXBitmap> CreateBitmap(char16_t ch);
    // Appends the list Key of Section, its includes ("@key") expanded in place, each key once.
    // A key [AutoComplete] lacks falls back to a "*" list, one [TagComplete] lacks to Key + "+"
    // or Key + "*"; tag lists come out in ordinal order.
    void LoadKeyList(std::u16string_view Section, std::u16string_view Key, TElWideStringList& Items);
    // The key names of Section.
    void LoadSection(std::u16string_view Section, TElWideStringList& Items);
    // Items becomes the user menu; with bTagComplete its "&" and "»" lines are left out and the
    // inserted texts lose their first character ("<tr>" gives "tr>"). The other two flags are
    // the callers' and change nothing.
    void LoadUserMenu(TElWideStringList& Items, bool bTagComplete, bool bStartTags, bool bStopTags);
    // The [Hints] lines into the hint parameters.
    void LoadHintList();

    // --- the reference data of style sheets (css.json) and pages (<syntax>.Json)
    // Empty key: the user menu and one entry per property; a property name (with or without
    // its ":"): that property's values, after the global and restriction lists of the companion.
    // Items is made sorted and free of duplicates.
    void LoadCSSUserMenu(TElWideStringList& Items, std::u16string_view key);
    // The description of AKey: a value of the property ASection, or with ASection empty a
    // property (sSyntax then gets its value syntax). The outputs stay as they were when
    // nothing is found.
    void LoadCSSHint(std::u16string_view ASection, std::u16string_view AKey, std::u16string& sHint,
                     std::u16string& sSyntax);
    // Without tag and key the tags (and, without tag completion, the user menu first); with a
    // tag its attributes, global ones first; with both the values of that attribute, or when it
    // has none the [AutoComplete] list named after it.
    void LoadHTMLUserMenu(TElWideStringList& Items, std::u16string_view tag, std::u16string_view key,
                          bool bTagComplete, bool bStartTags, bool bStopTags);
    // The opening-tag names and the closing-tag texts ("name>"), made once per set.
    void LoadTagList(TElWideStringList& Items);
    void LoadStopTagList(TElWideStringList& Items);
    // The description of a tag, or of an attribute of it. ASyntax is the callers' and changes
    // nothing.
    void LoadHTMLHint(std::u16string_view ATag, std::u16string_view Attribute, std::u16string& sHint,
                      std::u16string_view ASyntax);
    // A reference data file that is not valid JSON: the message to show. The loader gives
    // every set it makes its own copy.
    std::function<void(const std::u16string& message)> OnLoadError;

    // --- identity, files and owned helpers
    std::u16string FSyntaxName; // compared case-sensitively by the code that varies by syntax
    std::u16string FFileName;   // the definition file the loader read
    std::u16string SyntaxPathName;
    std::unique_ptr<TIniFileW> SynIni; // null for a set built in code
    TScriptType ScriptType = scNone;
    TCustomImageList* FImageList = nullptr;
    THintParameter FHintParameter;
    TElWideStringList FCodeExplorerHintList; // what the loader tells the code explorer of the fold nodes
    TElWideStringList ListAuto;
    TElWideStringList MenuList;
    std::unique_ptr<TElWideStringList> TagList, EndTagList; // only for a set with a file name
    THashedStringList NodeIdList;                           // sorted, without duplicates

    // --- element styles: what a set shows before a theme colours it
    TCharStyle FCommentStyle{0, 0xC0C0C0, clWhite, {}};
    TCharStyle FLineCommentStyle{0, 0, 0, {}};
    TCharStyle FNumberStyle{0, 0xFF00FF, clWhite, {fsBold}};
    TCharStyle FHexNumberStyle{0, 0x800000, clWhite, {}};
    TCharStyle FCharStyle{0, 0x800000, clWhite, {}};
    TCharStyle FStringStyle{0, 0x800000, clWhite, {}};
    TCharStyle FSymbolsStyle{0, 0, clWhite, {}};
    TCharStyle FSymbolWordsAStyle{0, 0, clWhite, {}};
    TCharStyle FSymbolWordsBStyle{0, 0, clWhite, {}};
    TCharStyle FSymbolWordsCStyle{0, 0, clWhite, {}};
    TCharStyle FAttributeName{0, 0x0000FF, clWhite, {}};
    TCharStyle FAttributeValue{0, 0xFF0000, clWhite, {}};
    TCharStyle FFoldMarkStyle{0, 0x00FFFF, 0x0000FF, {fsBold}};

    // --- plain colours and font styles (the theme's)
    TColor FBkColor = 0, FTextColor = 0, FTextColorBK = 0;
    TFontStyles FTextStyle;
    std::int32_t FTextBoldness = 0;
    TColor FSelColor = 0, FSelBkColor = 0;
    // The set built in code leaves the border black; only the loader's constructor marks it as
    // no colour of its own. No theme sets the hint colours: the hint window takes the text's.
    TColor FLineHighlightColor = 0, FLineHighlightBorderColor = 0;
    TColor FSyncEditColor = 0, FSyncEditBkColor = 0;
    TColor FFoldHighlightColor = 0, FFoldHighlightColor2 = 0;
    TColor FBraceHighlightColor = 0, FBraceHighlightTextColor = 0;
    TColor FBraceHighlightColorE = 0, FBraceHighlightTextColorE = 0;
    bool FBraceHighlightBold = false, FBraceHighlightUnderline = false;
    TFontStyles FBraceHighlightStyle, FBraceHighlightStyleE;
    TColor FControlCharColor = 0, FControlCharColorBk = 0;
    bool FControlCharFollowSyntax = false;
    TColor FHTMLTagHighlightColor1 = 0, FHTMLTagHighlightColor2 = 0, FHTMLTagHighlightColor3 = 0;
    TColor FXMLTagHighlightColor1 = 0, FXMLTagHighlightColor2 = 0, FXMLTagHighlightColor3 = 0;
    TColor FTagColor = 0, FTagColorBk = 0;
    TFontStyles FTagStyle;
    std::int32_t FTagBoldness = 0;
    TColor FHint1Color = clNone, FHint1ColorBk = clNone;
    TColor FHint2Color = clNone, FHint2ColorBk = clNone;
    TColor FHint3Color = clNone, FHint3ColorBk = clNone;

    // --- lexical options ([Options] of the definition file)
    std::u16string FLineCommentA, FLineCommentB;
    std::u16string FCommentStartA, FCommentEndA, FCommentStartB, FCommentEndB;
    bool FCommentEndA_Line = false, FCommentEndB_Line = false;
    std::u16string FCommentDocA, FCommentDocB;
    bool FAllowNestedComments = false;
    std::int32_t FOnlyLineCommentIfFirstChar = 0, FOnlyLineCommentIfFirstCharB = 0; // 0, 1 or 2
    // The characters after which a line-comment marker counts, besides blanks and the row's
    // start (key LineCommentOnlyAfter); empty: it counts anywhere.
    std::u16string FLineCommentOnlyAfter;
    char16_t FCharSymbol = 0, FStringSymbol = 0, FString2Symbol = 0;
    bool FStringLine = false;
    // With StringOnLine: an escape character that ends the line carries the string on to the
    // next row (StringOnLineContinuation), and String2 strings run over rows all the same
    // (String2MultiLine), as a C string continued with a backslash and a template literal do.
    bool FStringLineContinuation = false, FString2MultiLine = false;
    char16_t FVerbatimStringStart = 0;
    // Strings in the Char quote escape nothing, wherever they open (key VerbatimCharStrings): a
    // shell's '\' is a whole string holding one backslash.
    bool FVerbatimCharStrings = false;
    std::u16string FHexIdentifier;
    std::u16string FEscape;
    bool FAllowEscapeOutsideString = false;
    std::u16string FBlockEsc, FCommentEsc;
    std::u16string FSymbols;
    std::u16string FNumericChars = u"0123456789";
    bool FNumbersAsSymbols = false;
    std::u16string FDigitSeparator;
    // A number is a whole word: one that runs on into a letter, digit or "_" it does not count
    // ("1000baseT", a name a macro pasted together) is no number, the word paints as a name.
    bool FWholeWordNumbers = false;
    // Numbers are integers: digits (a hexadecimal one's digits) alone, with no point, exponent
    // or "_" (key IntegerNumbers). A shell's "0.21" is a word, of which at most the "0" counts.
    bool FIntegerNumbers = false;
    // The characters after which a number may begin, besides blanks and the row's start (key
    // NumberOnlyAfter); empty: after any symbol too. A shell's "-3" is an option and the
    // "1990" of "iso9899:1990" part of a word, while "x=3" and "a[2]" hold numbers.
    std::u16string FNumberOnlyAfter;
    std::u16string FSymbolWordsA, FSymbolWordsB, FSymbolWordsC; // " word word "
    bool FKeywordCase = false, FTagCase = false;
    std::u16string FHereDocSymbol;
    bool FOnlyHighlightInBlock = false;
    std::u16string FEndOpenBlockAt;
    bool FAllowHighlightBetweenTags = false;
    // RegexLiterals ("1"): a slash where an expression begins opens a pattern literal that runs
    // to its closing slash on the row (syntax/RegexLiterals.h); no quote or comment marker
    // inside it counts. Off, a slash is a symbol as any other.
    bool FRegexLiterals = false;
    std::u16string FAutoCloseBraceStart, FAutoCloseBraceEnd, FAutoCloseBlockStart, FAutoCloseBlockEnd;
    bool FAutoCompleteTags = false;
    bool FAddProjectClassesToCompletion = false;
    char16_t FAutoCompleteCharA = 0, FAutoCompleteCharB = 0, FAutoCompleteCharC = 0;
    // 0, 1 or 2 as AutoCompleteSortValue maps them; a definition without [Options] keeps the 0.
    std::int32_t FAutoCompleteSort = 0;
    bool FHasRegExKeywords = false;
    bool FLineCommentIfFirstChar = false, FCustomDraw = false;

    // --- fold options ([FoldOptions])
    std::u16string FNodeOpt_AllowedWordSymbols;
    bool FNodeOpt_Case = false;
    std::u16string FNodeOpt_DefaultBegin, FNodeOpt_DefaultEnd;
    // The loader switches both on before it reads [FoldOptions], where only "0" turns them off.
    bool FNodeOpt_FoldLineComments = false, FNodeOpt_FoldOnIndention = false;
    std::u16string FList_Class_Separator;
    TElWideStringList FFoldListExclude, FNodeOpt_AutoIdExcludes;
    bool FNodeOpt_AlwaysAllowNesting = false;
    TElWideStringList FNodeOpt_AsBegin, FNodeOpt_Sections;
    std::u16string FNodeOpt_Seperators;
    std::u16string FList_Class, FList_Enum, FList_Method, FList_NS, FList_Property, FList_Struct;

    // --- regions ([Region])
    TElWideStringList FRgn_Start, FRgn_End;
    std::u16string FRgn_CommentStart;

    // --- groups and definitions, in file order
    std::vector<std::unique_ptr<TKeyWord>> FKeyWords;
    std::vector<std::unique_ptr<TKeyWord>> FTags;
    std::vector<std::unique_ptr<TBlock>> FBlocks;
    std::vector<std::unique_ptr<TNodes>> FNodes;

private:
    void InitShared();
    void LoadKeyList(std::u16string_view Section, std::u16string_view Key, TElWideStringList& Items,
                     std::vector<std::u16string>& Visited);
    // The tag list cache List filled once through LoadHTMLUserMenu, copied into Items.
    void CopyTagList(TElWideStringList* List, bool bStartTags, bool bStopTags, TElWideStringList& Items);
};

namespace zelvo {
// Adds Text with Item to Items; a list that ignores duplicates drops an entry it holds already
// (its item with it) rather than giving the entry there the new item.
void AddCompletionEntry(TElWideStringList& Items, const std::u16string& Text,
                        std::unique_ptr<TQXBitmap> Item);
} // namespace zelvo

// Rules for values of the definition file that hold whatever file they come from; the loader
// applies them as it fills a set.
namespace zelvo {

// The path with the extension of its last component replaced, or Ext appended when it has
// none; a dot in a folder name is no extension. The companion files lie there.
std::u16string ChangeFileExt(std::u16string_view FileName, std::u16string_view Ext);

// Whether numbers are symbols of the syntax: only when the whole numeric text occurs in the
// symbols, not when single digits do. No numeric text never does.
bool NumbersAsSymbols(std::u16string_view NumericChars, std::u16string_view Symbols);

// A block comment's end: "-line" in the value makes the comment also end with the line, and
// the value is cut before the char that precedes "-line" (the blank of "*/ -line").
struct CommentEnd {
    std::u16string End;
    bool Line = false;
};
CommentEnd ParseCommentEnd(std::u16string_view Value);

// Symbol words as the tokenizer matches them: trimmed of chars up to U+0020, then one blank
// before and after, so that " word " finds a whole word.
std::u16string SymbolWordsValue(std::u16string_view Value);

// The sorting of completion lists: "0" and "2" are themselves, any other text the usual 1.
std::int32_t AutoCompleteSortValue(std::u16string_view Value);

} // namespace zelvo
