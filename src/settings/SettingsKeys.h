/*
 * Describes settings as compile-time data and gives each a typed constant. An entry of a key list
 * becomes a SettingInfo, built by the constructor and a chain of copying setters, and is wrapped
 * in a SettingKey or HighlighterKey whose type parameter follows from the entry's form. That
 * parameter selects the overload of Settings::Read and Settings::Write at compile time, so a
 * reader never names a type. Nothing here enforces a rule, range or default: the fields are plain
 * data, which Settings consults when it reads, writes or takes typed input.
 */
#pragma once
// The keys of the settings file: for each key its section, its name, the form its value is
// stored in, the default the options dialog assumes when it is absent, and what its special
// values mean. One list below drives both the named key constants (kEditorMiscWordwrap, ...)
// and the tables that tests and the options dialog walk, so a key is described once.
// Reading and writing go through zelvo::Settings; a reader that has a default of its own
// passes it at the call and the table's default does not apply.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace zelvo {

// The form settles the value type of a key's constant through SettingValue, and Settings then
// works by that type, not by the form. Integer, Spin, Colour, CodePage and Size96 therefore share
// one way of being read and written, and their differences matter only to callers who choose
// ReadCodePage, ReadPixels or ReadFloat. A form added here reads as a 32-bit integer unless
// SettingValue is extended.
enum class SettingForm : std::uint8_t {
    // A stored word such as "true" is no number, so it gives the key's default, which may be
    // either value. Writing true can also change other keys, as some of these belong to a coupled
    // group in Settings.
    Bool,     // "1" or "0"; read as an integer, any non-zero value is true
    // "80", "0x50" and "$50" all read as 80. A text that fits none of these spellings gives the
    // default.
    Integer,  // decimal, optionally signed, or hexadecimal after "0x" or "$"
    // Shares the integer path, rules included. Settings::ReadFloat takes the same keys for callers
    // that calculate in floating point, but it does not apply the key's rule.
    Spin,     // a spin box's number: always whole, stored as plain digits, read as an integer
    // Some text keys hold numbers, such as the Interval of AutoSave or the font sizes. Read
    // returns their text as it stands, and Settings::ReadNumber parses it, giving the default when
    // it is no number. Changing such a key to Integer would change the type of its constant and
    // with it the overloads every caller uses.
    Text,     // verbatim; an empty value is the empty text, only an absent key is the default
    // Blue is the highest of the three bytes and red the lowest. "16763904" is 0xFFCC00, so blue
    // is 255, green 204 and red 0; "255" is pure red and "65535", with green and red full, is
    // yellow. A value copied from a red-green-blue notation needs its outer bytes swapped before
    // it goes into the list.
    Colour,   // an integer in blue-green-red byte order; kColorNone means no colour
    // A plain Read hands the 0 through unchanged. A caller that needs a real page number must use
    // Settings::ReadCodePage, which replaces 0 with the system's page at the time of the call, so
    // the stored setting keeps following the system.
    CodePage, // a code-page number; 0 stands for the system ANSI code page
    // ReadPixels and WritePixels convert on the way: at 144 pixels per inch 1200 pixels are stored
    // as 800 and come back as 1200. A plain Read gives the unscaled 800. The keys of this form
    // have no default in the table, so the reader has to supply one, in the same 96-dpi units.
    Size96,   // a window or dialog size in 96-dpi units
};

// What a value outside the usual ones becomes, on reading and on writing.
enum class SettingRule : std::uint8_t {
    // The number is taken as it stands, even when the key has a range or a list of offered values.
    // FontQuality has the range 0 to 6, yet a stored 9 reads as 9, so a reader that relies on the
    // range must check it itself.
    None,
    // AnnotationBarWidth has the minimum 15, so 10 becomes 15. The upper end is not enforced:
    // MaxColumnWidth has the maximum 16384, yet 20000 stays 20000. A default returned for an
    // absent key is not raised, so a reader that passes its own should keep it at or above the
    // minimum.
    AtLeastMin,        // a value below `min` reads and is stored as `min`
    // WrapAtColumnValue falls back to 80, so 0 and -5 become 80 while 1 is kept. On reading, the
    // replacement is the default the reader passed, if it passed one; on writing it is the
    // table's, so the two may differ for the same key.
    PositiveOrDefault, // a value that is not a positive number is the default
    // ASPLang offers 1 and 2 with default 1, so a stored 3 reads as 1. The rule needs a non-empty
    // list, since without one each value would be replaced. A list alone changes nothing: Max of
    // Customize offers values but has no rule, and a stored 75 stays 75.
    OfferedOrDefault,  // a value that is not one of `offered` is the default
    // The 2 is fixed in the code that applies the rule and is not looked up in the list, so 2
    // should stay among the offered values. With the default 6 and the list 2 to 6, a stored 1
    // reads as 6, 5 stays 5, and both 0 and 9 read as 2.
    MenuStyle,         // 1 is the default, any other value that is not offered is 2
    // Applies to text keys when typed input is turned into stored text; reading and
    // Settings::Write do not look at it. For AutoCompleteDelayValue, "750" and "-1" are stored as
    // typed and "1.5" becomes "0", while an emptied box is handled before the rule and stores the
    // default "500".
    DigitsOrZero,      // a typed text with a character other than digits and "-" is stored as "0"
};

// The texts are views and own nothing, so whatever they are built from must outlive the object;
// the lists use string literals and constants, which last for the whole run. Copies are ordinary
// and have their own address, so two descriptions of one key must be compared by section and key,
// not by pointer.
struct SettingInfo {
    // Takes the five things that each key must state; the other fields keep the initial values
    // given below until a setter changes them. The first argument decides how the second is to be
    // understood, as a whole section name or as a suffix.
    constexpr SettingInfo(bool perHighlighter, std::u16string_view section, std::u16string_view key,
                          SettingForm form, std::u16string_view fallback)
        : perHighlighter(perHighlighter), section(section), key(key), form(form), fallback(fallback)
    {
    }
    // The table's further fields, chained after the constructor.
    constexpr SettingInfo Range(std::int32_t lo, std::int32_t hi) const
    {
        // The object is const, so each setter changes a copy and returns it, which lets a chain
        // run inside a constant expression. The setters touch separate fields, so their order
        // makes no difference: .Range(1, 20).Rule(r) and .Rule(r).Range(1, 20) give the same
        // description. A result that is not used is lost, because the original stays as it was.
        auto c = *this;
        c.min = lo;
        c.max = hi;
        return c;
    }
    // Some rules draw on other fields: AtLeastMin needs the lower end set through Range,
    // OfferedOrDefault and MenuStyle need the list set through Offered. Without Range the minimum
    // is 0, so AtLeastMin would merely turn negative numbers into 0.
    constexpr SettingInfo Rule(SettingRule r) const
    {
        auto c = *this;
        c.rule = r;
        return c;
    }
    // Separates a box the user emptied from a key that is absent. TabSize has the default "3" but
    // is stored as "4" when its box is emptied, and RightMarginPosition goes from a default of 80
    // to -1. The text is used for typed input only; an empty value already in the file is not
    // replaced by it.
    constexpr SettingInfo EmptyAs(std::u16string_view v) const
    {
        auto c = *this;
        c.emptyAs = v;
        return c;
    }
    // The values are written in display order with a bar between them, and OfferedValues cuts them
    // apart again: "0|1|2" gives three. A value cannot contain a bar itself. For a key under
    // OfferedOrDefault or MenuStyle each value must also parse as a number, or it can never match.
    constexpr SettingInfo Offered(std::u16string_view v) const
    {
        auto c = *this;
        c.offered = v;
        return c;
    }
    // Keeps the address, not a copy, so the argument must be a named constant that lives for the
    // whole run, never a temporary. That constant must also be declared before the entry that
    // refers to it: PrintFont names kFontAndTabsFont, so Font has to come earlier in the list.
    constexpr SettingInfo DefaultFrom(const SettingInfo* k) const
    {
        auto c = *this;
        c.defaultFrom = k;
        return c;
    }
    // Ties the key to its neighbour by position alone, since no name or pointer is stored.
    // FontSize joins Font only because it directly follows it, so inserting an entry between the
    // two, or sorting the list, would attach it to a different key.
    constexpr SettingInfo JoinsPrevious() const
    {
        auto c = *this;
        c.joinsPrevious = true;
        return c;
    }

    // Set for the keys of the highlighter list. Settings::WriteBoolIn looks at it to leave these
    // keys out of the coupled groups.
    bool perHighlighter = false;
    // For a highlighter key this is not a section that can be read as it stands; the caller joins
    // the highlighter's key and the suffix and passes the result to a method such as
    // Settings::ReadBoolIn.
    std::u16string_view section; // for per-highlighter keys: the suffix after the highlighter's key
    std::u16string_view key;
    SettingForm form = SettingForm::Text;
    // The default in stored form. Empty for the few keys whose default depends on the
    // running system (fonts, dialog sizes): their readers always pass one.
    std::u16string_view fallback;
    // Both stay 0 when Range is not called, as for TabWidth, which therefore has no range. The
    // lower end may be negative: RightMarginPosition runs from -1 to 240. Of the two, only min
    // takes part in a rule.
    std::int32_t min = 0; // the range a box offers; min == max when it offers none
    std::int32_t max = 0;
    SettingRule rule = SettingRule::None;
    // When this is empty, TypedText stores the fallback its caller passes.
    std::u16string_view emptyAs; // what an emptied box is stored as; empty: the default
    // May be set without a rule, also for a text key such as UndoRedoSize; it then describes the
    // list and restricts nothing that is stored.
    std::u16string_view offered; // the values a list box offers, joined with "|"
    // The key whose value is the default when this one is absent everywhere.
    const SettingInfo* defaultFrom = nullptr;
    bool joinsPrevious = false; // shares the individual box of the per-highlighter key before it
};

// The value type that each form reads as.
template <SettingForm F>
using SettingValue =
    std::conditional_t<F == SettingForm::Bool, bool,
                       std::conditional_t<F == SettingForm::Text, std::u16string, std::int32_t>>;

// A key of a fixed section; T is the type it reads as.
template <class T> struct SettingKey {
    // T does not appear in the data; it exists so that Read(kEditorMiscWordwrap) returns bool and
    // Read(kEditorMiscTabless) style mistakes stop at compile time.
    SettingInfo info;
};

// A key of the per-highlighter sections; read through zelvo::HighlighterSettings.
template <class T> struct HighlighterKey {
    // A type of its own, though it holds the same data, so that such a key cannot be handed to
    // Settings::Read. That method would take the section field for a complete name, and for a
    // highlighter key it holds a suffix or nothing. The methods that take a SettingInfo accept
    // both kinds through the info member.
    SettingInfo info;
};

// Lies above 0xFFFFFF, the largest value three colour bytes can form, so it cannot be mistaken for
// a colour. Compare with it before splitting a value into bytes.
inline constexpr std::int32_t kColorNone = 0x1FFFFFFF;

// The lists name a section by what follows kSection here, and the macros paste the two together,
// so an entry with an unknown section does not compile. The text is what counts in the file and
// may differ from the constant's name: HexGeneral stands for "Hex General" and OptionsEditMisc for
// "Options EditMisc", each with a space. Changing a text makes values stored under the old one
// unreachable.
inline constexpr std::u16string_view kSectionAutoSave = u"AutoSave";
inline constexpr std::u16string_view kSectionCustomize = u"Customize";
inline constexpr std::u16string_view kSectionDocumentListMenu = u"DocumentListMenu";
inline constexpr std::u16string_view kSectionEditorMisc = u"EditorMisc";
inline constexpr std::u16string_view kSectionFindReplace = u"FindReplace";
inline constexpr std::u16string_view kSectionHexGeneral = u"Hex General";
inline constexpr std::u16string_view kSectionOptionsEditMisc = u"Options EditMisc";
inline constexpr std::u16string_view kSectionPrinting = u"Printing";
inline constexpr std::u16string_view kSectionSave = u"Save";
inline constexpr std::u16string_view kSectionSearch = u"Search";
inline constexpr std::u16string_view kSectionSyntaxlist = u"Syntaxlist";
inline constexpr std::u16string_view kSectionVisualThemes = u"VisualThemes";
inline constexpr std::u16string_view kSectionWindow = u"Window";
// The three sections of a highlighter K are [K], [K FontAndTabs] and [K Gutter].
inline constexpr std::u16string_view kSectionHighlighter = u"";
// The leading space is part of the suffix. A highlighter with the key K gets "K FontAndTabs" by
// plain joining, and without the space the name would no longer match the stored section.
inline constexpr std::u16string_view kSectionFontAndTabs = u" FontAndTabs";
inline constexpr std::u16string_view kSectionGutter = u" Gutter";

// Word delimiters of [EditorMisc] EditDelimiters: tilde, dashes, bullet, double exclamation,
// ellipsis, typographic quotes, inverted question and exclamation marks, primes, guillemets.
inline constexpr std::u16string_view kDefaultEditDelimiters =
    u"~\u2013\u2014\u2022\u203C\u2026\u2018\u2019\u201C\u201D\u201B\u201F\u00BF\u201A\u201E\u2032\u2033\u2034"
    u"\u00AB\u00BB\u2039\u203A\u00A1";
// The bar in this text is an ordinary delimiter, because a default is never split; only the
// offered field treats a bar as a separator. The quote and the backslash are escaped for C++ and
// count as one character each.
inline constexpr std::u16string_view kDefaultSelectDelimiters = u"!\"\u00A4%&/()=?@\u00A3${}[]*;:,.<>|\\-+~'";
inline constexpr std::u16string_view kDefaultSelectDelimitersAlt = u",{}<>\"'";
// The fixed-pitch font of new editors and of the hex view.
inline constexpr std::u16string_view kDefaultFixedFont = u"Consolas";

// The keys of the fixed sections: X(section, key, form, default, further fields).
#define ZELVO_SETTING_KEYS(X)                                                                                \
    X(AutoSave, Enable, Bool, u"0")                                                                          \
    X(AutoSave, Interval, Text, u"10", .Offered(u"1|2|3|4|5|6|7|8|9|10|15|20|30|60|120"))                    \
    X(AutoSave, OnlyActive, Bool, u"1")                                                                      \
    X(AutoSave, PromptNew, Bool, u"0")                                                                       \
    X(AutoSave, Reset, Bool, u"0")                                                                           \
    X(Customize, AllowOneInstanceOnVirtualDesktop, Bool, u"0")                                               \
    X(Customize, AutoUpdateCheck, Bool, u"1")                                                                \
    X(Customize, AutoUpdateCheckBeta, Bool, u"1")                                                            \
    X(Customize, BlankAtStartup, Bool, u"0")                                                                 \
    X(Customize, CloseOnNoFiles, Bool, u"0")                                                                 \
    X(Customize, CloseTabsByDblClick, Bool, u"0")                                                            \
    X(Customize, CloseToMinimized, Bool, u"0")                                                               \
    X(Customize, CloseToTray, Bool, u"0")                                                                    \
    X(Customize, Dictionary, Text, u"")                                                                      \
    X(Customize, DisplaySelectionInStatus, Bool, u"1")                                                       \
    X(Customize, FoldBorderColor, Colour, u"8421504")                                                        \
    X(Customize, FollowActive, Bool, u"1")                                                                   \
    X(Customize, Font, Text, u"")                                                                            \
    X(Customize, FontQuality, Integer, u"0", .Range(0, 6))                                                   \
    X(Customize, FontSize, Text, u"")                                                                        \
    X(Customize, GUIFont, Text, u"")                                                                         \
    X(Customize, GUIFontQuality, Integer, u"0", .Range(0, 6))                                                \
    X(Customize, GUIFontSize, Text, u"")                                                                     \
    X(Customize, IndentColor1, Colour, u"3201584")                                                           \
    X(Customize, IndentColor2, Colour, u"16751052")                                                          \
    X(Customize, IndentColor3, Colour, u"16755327")                                                          \
    X(Customize, Language, Text, u"eng.ini")                                                                 \
    X(Customize, LoadInTab, Bool, u"1")                                                                      \
    X(Customize, Max, Integer, u"100", .Offered(u"0|10|50|100|250|500|1000|5000|10000"))                     \
    X(Customize, MaxTabWidth, Bool, u"0")                                                                    \
    X(Customize, MemoFontQuality, Integer, u"0", .Range(0, 6))                                               \
    X(Customize, MenuRecent, Integer, u"20")                                                                 \
    X(Customize, MenuStyle, Integer, u"6", .Rule(SettingRule::MenuStyle).Offered(u"2|3|4|5|6"))              \
    X(Customize, MinimizeNoFiles, Bool, u"0")                                                                \
    X(Customize, MinimizeToTray, Bool, u"0")                                                                 \
    X(Customize, OpenOnActiveMon, Bool, u"0")                                                                \
    X(Customize, RemoveInvalidMRU, Bool, u"0")                                                               \
    X(Customize, SaveDictionary, Bool, u"1")                                                                 \
    X(Customize, SaveDlgPos, Bool, u"0")                                                                     \
    X(Customize, SaveMain, Bool, u"1")                                                                       \
    X(Customize, ShowChangedIndicator, Bool, u"1")                                                           \
    X(Customize, ShowChangedSavedIndicator, Bool, u"1")                                                      \
    X(Customize, SpellSuggestions, Spin, u"5", .Range(2, 20))                                                \
    X(Customize, SpellUnderline, Bool, u"1")                                                                 \
    X(Customize, StoreBookmarks, Bool, u"1")                                                                 \
    X(Customize, StoreCursor, Bool, u"1")                                                                    \
    X(Customize, StoreEncoding, Bool, u"0")                                                                  \
    X(Customize, StoreFoldState, Bool, u"1")                                                                 \
    X(Customize, StoreHexView, Bool, u"0")                                                                   \
    X(Customize, StoreHighlightedExpressions, Bool, u"1")                                                    \
    X(Customize, StoreReadOnlyState, Bool, u"0")                                                             \
    X(Customize, StoreRightMargin, Bool, u"0")                                                               \
    X(Customize, StoreWordwrap, Bool, u"1")                                                                  \
    X(Customize, SystemFont, Bool, u"1")                                                                     \
    X(Customize, TabCloseBtn, Integer, u"0", .Offered(u"0|1|2"))                                             \
    X(Customize, TabWidth, Spin, u"50")                                                                      \
    X(DocumentListMenu, Sorted, Bool, u"0")                                                                  \
    X(EditorMisc, ASPLang, Integer, u"1", .Rule(SettingRule::OfferedOrDefault).Offered(u"1|2"))              \
    X(EditorMisc, ActivateHighlighterOnUnknownExt, Bool, u"1")                                               \
    X(EditorMisc, AllowFolding, Bool, u"1")                                                                  \
    X(EditorMisc, AllowIllegalCtrlChars, Bool, u"1")                                                         \
    X(EditorMisc, AllowMultipleEditing, Bool, u"1")                                                          \
    X(EditorMisc, AllowSyntaxInStrings, Bool, u"0")                                                          \
    X(EditorMisc, AllowWheelZoom, Bool, u"1")                                                                \
    X(EditorMisc, AlwaysMouseScrollMemo, Bool, u"0")                                                         \
    X(EditorMisc, AlwaysShowFoldIcons, Bool, u"0")                                                           \
    X(EditorMisc, AnnotationBarWidth, Spin, u"20", .Range(15, INT32_MAX).Rule(SettingRule::AtLeastMin))      \
    X(EditorMisc, AutoCloseBlock, Bool, u"1")                                                                \
    X(EditorMisc, AutoCloseBraces, Bool, u"1")                                                               \
    X(EditorMisc, AutoCloseBracesText, Bool, u"0")                                                           \
    X(EditorMisc, AutoCompleteDelay, Integer, u"")                                                           \
    X(EditorMisc, AutoCompleteDelayValue, Text, u"500",                                                      \
      .Rule(SettingRule::DigitsOrZero).Offered(u"0|500|1000|1500|-1"))                                       \
    X(EditorMisc, AutoCompleteListIncludeEmmet, Bool, u"1")                                                  \
    X(EditorMisc, AutoHideHorzScrollbar, Bool, u"0")                                                         \
    X(EditorMisc, AutoHideVertScrollbar, Bool, u"0")                                                         \
    X(EditorMisc, AutoHighlightColorWords, Colour, u"16763904")                                              \
    X(EditorMisc, AutoHighlightColorWordsText, Colour, u"16777215")                                          \
    X(EditorMisc, BlankHighlighter, Text, u"")                                                               \
    X(EditorMisc, CaretWidth, Spin, u"1", .Range(0, 5))                                                      \
    X(EditorMisc, CheckForEditorConfig, Bool, u"1")                                                          \
    X(EditorMisc, CheckHTMLTagEncoding, Bool, u"1")                                                          \
    X(EditorMisc, CheckXMLTagEncoding, Bool, u"1")                                                           \
    X(EditorMisc, CopyLineToClipboard, Bool, u"0")                                                           \
    X(EditorMisc, CtrlFollowSyntax, Bool, u"0")                                                              \
    X(EditorMisc, DefaultEncoding, CodePage, u"0")                                                           \
    X(EditorMisc, DefaultEncodingBOM, Bool, u"0")                                                            \
    X(EditorMisc, DefaultExt, Text, u".txt")                                                                 \
    X(EditorMisc, DefaultOpenEncoding, CodePage, u"0")                                                       \
    X(EditorMisc, DetectAll, Bool, u"0")                                                                     \
    X(EditorMisc, DetectUTF8, Bool, u"1")                                                                    \
    X(EditorMisc, Disdrag, Bool, u"0")                                                                       \
    X(EditorMisc, DisplayFoldHint, Bool, u"1")                                                               \
    X(EditorMisc, Distance, Spin, u"10", .Range(1, 20).Rule(SettingRule::AtLeastMin))                        \
    X(EditorMisc, DocumentMapFontSize, Integer, u"0", .Range(0, 7))                                          \
    X(EditorMisc, DocumentMapHideScrollbar, Bool, u"0")                                                      \
    X(EditorMisc, DocumentMapHintWithCtrl, Bool, u"0")                                                       \
    X(EditorMisc, EditDelimiters, Text, kDefaultEditDelimiters)                                              \
    X(EditorMisc, EnableCodeHint, Bool, u"1")                                                                \
    X(EditorMisc, EnableColorHint, Bool, u"1")                                                               \
    X(EditorMisc, EnableImageHint, Bool, u"1")                                                               \
    X(EditorMisc, EnableParamHint, Bool, u"1")                                                               \
    X(EditorMisc, EncloseSelectionWithBraces, Bool, u"1")                                                    \
    X(EditorMisc, EncloseSelectionWithQuotes, Bool, u"0")                                                    \
    X(EditorMisc, EndTagsAtCompletion, Bool, u"0")                                                           \
    X(EditorMisc, Fold1, Bool, u"0")                                                                         \
    X(EditorMisc, Fold2, Bool, u"0")                                                                         \
    X(EditorMisc, Fold3, Bool, u"0")                                                                         \
    X(EditorMisc, FoldComments, Bool, u"0")                                                                  \
    X(EditorMisc, GreedyVerticalScroll, Bool, u"1")                                                          \
    X(EditorMisc, HandleCSV, Bool, u"1")                                                                     \
    X(EditorMisc, HardWrapAtRightMargin, Bool, u"0")                                                         \
    X(EditorMisc, HexViewReopen, Bool, u"1")                                                                 \
    X(EditorMisc, HighlightColorFind, Colour, u"30975")                                                      \
    X(EditorMisc, HighlightColorFindText, Colour, u"16777215")                                               \
    X(EditorMisc, HighlightColorSelection, Colour, u"5289040")                                               \
    X(EditorMisc, HighlightColorSelectionText, Colour, u"16777215")                                          \
    X(EditorMisc, HighlightColorWords, Colour, u"255")                                                       \
    X(EditorMisc, HighlightColorWordsText, Colour, u"65535")                                                 \
    X(EditorMisc, HighlightColors, Bool, u"1")                                                               \
    X(EditorMisc, HighlightColorsInFileTypes, Text, u"css|less|sass|")                                       \
    X(EditorMisc, HighlightMinNumLines, Integer, u"3", .Range(2, 100))                                       \
    X(EditorMisc, HighlightStructVertHorz, Bool, u"1")                                                       \
    X(EditorMisc, HighlightStructure, Bool, u"1")                                                            \
    X(EditorMisc, HomeKeyToLineStart, Bool, u"0")                                                            \
    X(EditorMisc, HtmlMultiSyntax, Bool, u"1")                                                               \
    X(EditorMisc, IgnoreFolds, Bool, u"0")                                                                   \
    X(EditorMisc, IgnoreFoldsNr, Integer, u"5", .Range(1, 50))                                               \
    X(EditorMisc, Indent, Bool, u"1")                                                                        \
    X(EditorMisc, IndentGuideWidth, Spin, u"2", .Range(1, 5))                                                \
    X(EditorMisc, IndentLineWidth, Spin, u"1", .Range(1, 5))                                                 \
    X(EditorMisc, IndentLines, Bool, u"0")                                                                   \
    X(EditorMisc, IndentLinesDashed, Bool, u"0")                                                             \
    X(EditorMisc, IndentLinesDotted, Bool, u"1")                                                             \
    X(EditorMisc, IndentWrappedLines, Bool, u"1")                                                            \
    X(EditorMisc, KeepTrailing, Bool, u"0")                                                                  \
    X(EditorMisc, LargeFileLimit, Bool, u"0")                                                                \
    X(EditorMisc, LargeFileLimitValue, Integer, u"300", .Range(100, 32000))                                  \
    X(EditorMisc, LongDateTime, Bool, u"1")                                                                  \
    X(EditorMisc, MaxColumnWidth, Integer, u"8192",                                                          \
      .Range(512, 16384).Rule(SettingRule::AtLeastMin).EmptyAs(u"4096"))                                     \
    X(EditorMisc, MultipleTabs, Bool, u"0")                                                                  \
    X(EditorMisc, NotepadCursor, Bool, u"1")                                                                 \
    X(EditorMisc, OnlyDisplayNamedFolds, Bool, u"0")                                                         \
    X(EditorMisc, OpenTypeMac, Bool, u"0")                                                                   \
    X(EditorMisc, OpenTypeUnix, Bool, u"1")                                                                  \
    X(EditorMisc, OpenTypeWin, Bool, u"0")                                                                   \
    X(EditorMisc, OpenWithWordwrap, Bool, u"0")                                                              \
    X(EditorMisc, OverwritePasteMode, Bool, u"0")                                                            \
    X(EditorMisc, OverwriteReadOnly, Bool, u"0")                                                             \
    X(EditorMisc, PasteNotMoveCursor, Bool, u"0")                                                            \
    X(EditorMisc, PromptToActivateHighlighter, Bool, u"1")                                                   \
    X(EditorMisc, ReopenLastDoc, Bool, u"0")                                                                 \
    X(EditorMisc, ResetUndo, Bool, u"0")                                                                     \
    X(EditorMisc, SelectionMoveCaret, Bool, u"0")                                                            \
    X(EditorMisc, ShowCodeHintBelow, Bool, u"0")                                                             \
    X(EditorMisc, ShowIndentLineOnActiveNode, Bool, u"0")                                                    \
    X(EditorMisc, ShowLineBreak, Bool, u"0")                                                                 \
    X(EditorMisc, ShowMiniToolbar, Bool, u"1")                                                               \
    X(EditorMisc, ShowParamHintBelow, Bool, u"1")                                                            \
    X(EditorMisc, ShowSpaces, Bool, u"0")                                                                    \
    X(EditorMisc, SmartBackspace, Bool, u"1")                                                                \
    X(EditorMisc, SmartHighlightCase, Bool, u"0")                                                            \
    X(EditorMisc, SmartHighlightEnable, Bool, u"1")                                                          \
    X(EditorMisc, SmartHighlightWholeWords, Bool, u"1")                                                      \
    X(EditorMisc, SpellLineColor, Colour, u"255")                                                            \
    X(EditorMisc, SpellLineWidth, Spin, u"1", .Range(1, 5))                                                  \
    X(EditorMisc, TripleClickSelectLine, Bool, u"1")                                                         \
    X(EditorMisc, TypeMac, Bool, u"0")                                                                       \
    X(EditorMisc, TypeUnix, Bool, u"1")                                                                      \
    X(EditorMisc, TypeWin, Bool, u"0")                                                                       \
    X(EditorMisc, URLAware, Bool, u"0")                                                                      \
    X(EditorMisc, UndoRedoSize, Text, u"100", .Offered(u"10|100|200|500|1000|-1"))                           \
    X(EditorMisc, VDistance, Spin, u"1", .Range(1, 20).Rule(SettingRule::AtLeastMin))                        \
    X(EditorMisc, WarnChange, Bool, u"1")                                                                    \
    X(EditorMisc, WordCompletion, Bool, u"0")                                                                \
    X(EditorMisc, WordCursorBeginOnly, Bool, u"0")                                                           \
    X(EditorMisc, WordCursorIgnoreSymbols, Bool, u"0")                                                       \
    X(EditorMisc, WordDeleteBegin, Bool, u"0")                                                               \
    X(EditorMisc, WordDeleteIgnoreSymbols, Bool, u"0")                                                       \
    X(EditorMisc, Wordwrap, Bool, u"0")                                                                      \
    X(EditorMisc, WrapAtAbsoluteMargin, Bool, u"0")                                                          \
    X(EditorMisc, WrapAtColumn, Bool, u"0")                                                                  \
    X(EditorMisc, WrapAtColumnValue, Integer, u"80", .Rule(SettingRule::PositiveOrDefault))                  \
    X(EditorMisc, WrapAtComplexBreakpoints, Bool, u"0")                                                      \
    X(EditorMisc, WrapAtRightMargin, Bool, u"0")                                                             \
    X(FindReplace, ModalSearch, Bool, u"0")                                                                  \
    X(HexGeneral, Font, Text, kDefaultFixedFont)                                                             \
    X(HexGeneral, FontSize, Text, u"10")                                                                     \
    X(OptionsEditMisc, DocumentmapWidth, Spin, u"180", .Range(100, 500))                                     \
    X(Printing, EnableFooter, Bool, u"1")                                                                    \
    X(Printing, EnableHeader, Bool, u"1")                                                                    \
    X(Printing, FooterCenter, Text, u"")                                                                     \
    X(Printing, FooterLeft, Text, u"")                                                                       \
    X(Printing, FooterLine, Bool, u"1")                                                                      \
    X(Printing, FooterRight, Text, u"")                                                                      \
    X(Printing, HeaderCenter, Text, u"")                                                                     \
    X(Printing, HeaderLeft, Text, u"")                                                                       \
    X(Printing, HeaderLine, Bool, u"1")                                                                      \
    X(Printing, HeaderRight, Text, u"")                                                                      \
    X(Printing, LineNumbers, Bool, u"1")                                                                     \
    X(Printing, MarginBottom, Spin, u"10", .Range(0, 100))                                                   \
    X(Printing, MarginLeft, Spin, u"10", .Range(0, 100))                                                     \
    X(Printing, MarginRight, Spin, u"10", .Range(0, 100))                                                    \
    X(Printing, MarginTop, Spin, u"10", .Range(0, 100))                                                      \
    X(Save, Backup, Bool, u"0")                                                                              \
    X(Save, BackupAuto, Bool, u"0")                                                                          \
    X(Save, BackupExtension, Bool, u"0")                                                                     \
    X(Save, BackupFolderPath, Text, u"")                                                                     \
    X(Save, BackupMax, Text, u"3", .Offered(u"1|2|3|4|5|6|7|8|9|10|20|30|40|50|60|70|80|90|100"))            \
    X(Save, BackupToFolder, Bool, u"0")                                                                      \
    X(Save, CheckForZWSP, Bool, u"0")                                                                        \
    X(Save, NewFileSaveFolder, Text, u"")                                                                    \
    X(Save, RemoveCharacters, Bool, u"0")                                                                    \
    X(Save, RemoveCharactersString, Text, u"")                                                               \
    X(Save, RemoveTrailing, Bool, u"0")                                                                      \
    X(Save, RemoveTrailingBlankLines, Bool, u"0")                                                            \
    X(Save, SaveWithOneTrailingBlankLine, Bool, u"0")                                                        \
    X(Save, TabsToSpaces, Bool, u"0")                                                                        \
    X(Search, AutoComplete, Bool, u"0")                                                                      \
    X(Search, Continue, Bool, u"1")                                                                          \
    X(Search, ContinueMessage, Bool, u"1")                                                                   \
    X(Search, ContinueMessageBeep, Bool, u"0")                                                               \
    X(Search, FindHistoryMax, Text, u"10", .Offered(u"10|15|20|25|30|40|50|75|100"))                         \
    X(Search, SelectedText, Bool, u"1")                                                                      \
    X(Syntaxlist, Count, Integer, u"0")                                                                      \
    X(Syntaxlist, List, Text, u"")                                                                           \
    X(VisualThemes, StyleBorder, Bool, u"1")                                                                 \
    X(Window, OpenInNewWindow, Bool, u"0")                                                                   \
    X(Window, OptionsHeight, Size96, u"")                                                                    \
    X(Window, OptionsWidth, Size96, u"")

// The keys of a highlighter's sections; the section field holds the suffix after its key.
// The built-in defaults are those of the global values; a key with `defaultFrom` takes
// that key's value instead.
#define ZELVO_HIGHLIGHTER_KEYS(X)                                                                            \
    X(Highlighter, LineHighlightEnabled, Bool, u"1")                                                         \
    X(Highlighter, LineHighlightBorder, Bool, u"1")                                                          \
    X(Highlighter, BraceHighlightEnabled, Bool, u"1")                                                        \
    X(Highlighter, AlwaysBraceHighlightEnabled, Bool, u"1", .JoinsPrevious())                                \
    X(Highlighter, WordHighlightEnabled, Bool, u"1")                                                         \
    X(Highlighter, FoldHighlightEnabled, Bool, u"1")                                                         \
    X(Highlighter, HighlightHtmlEnabled, Bool, u"1")                                                         \
    X(Highlighter, HighlightXMLEnabled, Bool, u"1")                                                          \
    X(Highlighter, TextHighlightEnabled, Bool, u"0")                                                         \
    X(FontAndTabs, Font, Text, kDefaultFixedFont)                                                            \
    X(FontAndTabs, FontSize, Text, u"10", .JoinsPrevious())                                                  \
    X(FontAndTabs, AltFont, Text, u"Arial")                                                                  \
    X(FontAndTabs, AltFontSize, Text, u"10", .JoinsPrevious())                                               \
    X(FontAndTabs, PrintFont, Text, u"", .DefaultFrom(&kFontAndTabsFont.info))                               \
    X(FontAndTabs, PrintFontSize, Text, u"", .DefaultFrom(&kFontAndTabsFontSize.info).JoinsPrevious())       \
    X(FontAndTabs, FontEx, Text, u"0", .Range(0, 10).EmptyAs(u"0"))                                          \
    X(FontAndTabs, TabSize, Text, u"3", .Range(1, 16).EmptyAs(u"4"))                                         \
    X(FontAndTabs, TabAsSpaces, Bool, u"1")                                                                  \
    X(FontAndTabs, PreserveTabs, Bool, u"1")                                                                 \
    X(FontAndTabs, SmartTab, Bool, u"0")                                                                     \
    X(FontAndTabs, SelectDelimiters, Text, kDefaultSelectDelimiters)                                         \
    X(FontAndTabs, SelectDelimitersAlt, Text, kDefaultSelectDelimitersAlt)                                   \
    X(FontAndTabs, AutoBlockOnLine, Bool, u"0")                                                              \
    X(FontAndTabs, DocumentMapFontSize, Integer, u"0",                                                       \
      .Range(0, 7).DefaultFrom(&kEditorMiscDocumentMapFontSize.info))                                        \
    X(FontAndTabs, HexViewFont, Text, u"", .DefaultFrom(&kHexGeneralFont.info))                              \
    X(FontAndTabs, HexViewFontSize, Text, u"", .DefaultFrom(&kHexGeneralFontSize.info).JoinsPrevious())      \
    X(Gutter, Enabled, Bool, u"1")                                                                           \
    X(Gutter, WrapMarkers, Bool, u"1")                                                                       \
    X(Gutter, LineNumbers, Bool, u"1")                                                                       \
    X(Gutter, HighlightLineChanges, Bool, u"1")                                                              \
    X(Gutter, NumEveryLine, Bool, u"0")                                                                      \
    X(Gutter, RightMarginPosition, Integer, u"80",                                                           \
      .Range(-1, 240).EmptyAs(u"-1").Offered(u"-1|40|60|80|100|120|140|160|180|200|220|240"))

// Builds one description from a list entry. The name is turned into text and joined to u"", which
// makes it a UTF-16 literal, so the token in the list is exactly the key in the file. The further
// fields begin with a dot and continue the constructor call: the entry for Distance becomes
// SettingInfo(false, kSectionEditorMisc, u"Distance", SettingForm::Spin, u"10").Range(1,
// 20).Rule(SettingRule::AtLeastMin). An entry without further fields leaves nothing after the
// call.
#define ZELVO_SETTING_INFO(highlighter, sec, name, kind, def, ...)                                           \
    SettingInfo(highlighter, kSection##sec, u"" #name, SettingForm::kind, def) __VA_ARGS__
// Names the constant by joining section and key, so (EditorMisc, Wordwrap, Bool, u"0") defines
// kEditorMiscWordwrap as a SettingKey<bool>. Two entries with the same section and key would
// define one name twice and fail to compile. Renaming a key in the list changes the constant and
// the stored name together; a value kept in a file under the old name is then no longer found, and
// the default applies.
#define ZELVO_DECLARE_SETTING_KEY(sec, name, kind, def, ...)                                                 \
    inline constexpr SettingKey<SettingValue<SettingForm::kind>> k##sec##name{                               \
        ZELVO_SETTING_INFO(false, sec, name, kind, def, __VA_ARGS__)};
// Differs from the macro above in the wrapper type and in passing true, which marks the section as
// a suffix. TabSize in FontAndTabs becomes kFontAndTabsTabSize, a HighlighterKey<std::u16string>,
// one constant that serves all highlighters.
#define ZELVO_DECLARE_HIGHLIGHTER_KEY(sec, name, kind, def, ...)                                             \
    inline constexpr HighlighterKey<SettingValue<SettingForm::kind>> k##sec##name{                           \
        ZELVO_SETTING_INFO(true, sec, name, kind, def, __VA_ARGS__)};

// The fixed keys must be defined first, because highlighter entries take the addresses of
// kEditorMiscDocumentMapFontSize, kHexGeneralFont and kHexGeneralFontSize for their defaults. As
// inline constants they are one object each in the whole program, with one address, so the
// pointers kept in defaultFrom and in the tables mean the same key in every source file that
// includes this header.
ZELVO_SETTING_KEYS(ZELVO_DECLARE_SETTING_KEY)
ZELVO_HIGHLIGHTER_KEYS(ZELVO_DECLARE_HIGHLIGHTER_KEY)

#undef ZELVO_DECLARE_SETTING_KEY
#undef ZELVO_DECLARE_HIGHLIGHTER_KEY

// Every key of the fixed sections, and of the per-highlighter sections, in list order.
std::span<const SettingInfo* const> AllSettingKeys();
// The pointers lead to the info members of the named constants and stay valid for the whole run,
// as does the table the span covers. The order matters to a caller that honours joinsPrevious,
// which refers to the entry before. The section of each entry is only a suffix and has to be
// completed with a highlighter's key before use.
std::span<const SettingInfo* const> AllHighlighterKeys();

// The values a list box offers for the key, in order; empty when it offers none.
std::vector<std::u16string_view> OfferedValues(const SettingInfo& info);

} // namespace zelvo
