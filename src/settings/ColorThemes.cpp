// Theme XML files: one table of the file's elements, walked by the export and the import.
#include "settings/ColorThemes.h"

#include "platform/FileIO.h"
#include "platform/StrToInt.h"
#include "platform/Utf8.h"
#include "settings/ColorHelpers.h"
#include "settings/ThemeCatalogue.h"
#include "settings/ThemeSettings.h"
#include "textbuf/QXIniFiles.h"
#include "textbuf/QXUniUtils.h"

#include <pugixml.hpp>

#include <ctime>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace zelvo {

namespace {

using F = ThemeValueForm;

// How the export comes by an attribute's value.
enum class Writer : std::uint8_t {
    Resolve,   // the element's value as the theme manager shows it (the table's default for
               // keys the catalogue does not hold)
    Constant,  // always the table's default: the key is not kept for the element
    ThemeWide, // the theme-wide key alone, with the table's default
    Never,     // the export leaves it out; the import still reads it
};

// The table below fills this struct by position, so the order of the fields is part of every
// entry: a field inserted in the middle would shift the values after it. The views and the name
// pointer don't own their text. The table's entries point at string literals, which outlive them.
struct XmlAttribute {
    const char* xml;
    std::u16string_view element; // the settings element the import writes
    std::u16string_view attribute;
    F form;
    // An absent attribute isn't skipped: the import reads this text in its place and writes the
    // key. It has to be valid for the attribute's form, or every file without the attribute would
    // be refused.
    std::u16string_view readerDefault; // the text an absent attribute reads as
    Writer writer = Writer::Resolve;
    // A number as the settings hold it, not a text like readerDefault. The two defaults are
    // independent: ErrorColorBk reads as #FF2020 when absent from a file, while its fallback on
    // export is 0x0000FF.
    std::int32_t writerDefault = 0;
    // The export reads this element's attribute instead, where it differs.
    std::u16string_view writtenFrom = {};
    // Looked at only when writtenFrom is set, so the two fields have to be filled together.
    std::u16string_view writtenFromAttribute = {};
    // A transparent selection background that reads as none takes the element's backgroundcolor.
    bool noneTakesBackground = false;
};

// The order of the attributes matters twice: the export writes them in this order, and the import
// reads them in it, so an attribute that may borrow the background must come after
// backgroundcolor.
struct XmlElement {
    const char* xml;
    std::vector<XmlAttribute> attributes;
    // Written only when the section holds this key.
    std::u16string_view onlyWithKey = {};
};

// The five attributes shared by the token elements and the numbered keyword and block elements.
// FoldMark changes the defaults of entries 0 and 1 by index, so color and backgroundcolor must
// stay the first two.
std::vector<XmlAttribute> TokenAttributes(std::u16string_view e)
{
    return {{"color", e, u"Color", F::Colour, u"#000000"},
            {"backgroundcolor", e, u"ColorBk", F::Colour, u"#FFFFFF"},
            {"bold", e, u"Bold", F::Flag, u"false"},
            {"italic", e, u"Italic", F::Flag, u"false"},
            {"underline", e, u"Underline", F::Flag, u"false"}};
}

XmlElement Token(const char* xml, std::u16string_view e)
{
    return {xml, TokenAttributes(e)};
}

// A highlighter's own Text element, which only an import writes.
XmlElement HighlighterText(const char* xml, std::u16string_view e, std::u16string_view key)
{
    // The element name already contains a highlighter prefix: Text_Text joined with Color spells
    // Text_TextColor, the same key an import for the highlighter Text writes for its Text element.
    // The export therefore looks for that key without adding a prefix.
    XmlElement t{xml, TokenAttributes(e), key};
    for (XmlAttribute& a : t.attributes) {
        a.writer = Writer::ThemeWide;
        // 0 would be written as a real colour, black, so a missing colour has to go out as clNone.
        // For a flag 0 simply means false.
        a.writerDefault = a.form == F::Colour ? clNone : 0;
    }
    return t;
}

XmlElement Diagnostic(const char* xml, std::u16string_view e, std::u16string_view background)
{
    // The export writes no text colour of its own for these elements, only clNone, but a color
    // found in a file is still imported. Only the background has a default that differs between
    // them.
    return {xml,
            {{"color", e, u"Color", F::Colour, u"#000000", Writer::Constant, clNone},
             {"backgroundcolor", e, u"ColorBk", F::Colour, background}}};
}

// The elements of a theme file in the order the export writes them; the import looks each
// one up by name. Keyword and block elements are numbered and follow their own rule.
const std::vector<XmlElement>& FileElements()
{
    // Built once, on the first call, and shared by export and import from then on. Callers get a
    // reference to a constant table that lives until the program ends, so they may keep references
    // to its entries.
    static const std::vector<XmlElement> elements = [] {
        std::vector<XmlElement> t;
        // Of the default style only the background comes from the section. Text colour and the
        // three flags go out as fixed values, although an import accepts other ones.
        t.push_back({"Default",
                     {{"color", u"Default", u"Color", F::Colour, u"#000000", Writer::Constant, clNone},
                      {"backgroundcolor", u"Default", u"ColorBk", F::Colour, u"#FFFFFF"},
                      {"bold", u"Default", u"Bold", F::Flag, u"false", Writer::Constant, 0},
                      {"italic", u"Default", u"Italic", F::Flag, u"false", Writer::Constant, 0},
                      {"underline", u"Default", u"Underline", F::Flag, u"false", Writer::Constant, 0}}});
        // Built apart from the list because noneTakesBackground is the last field and is easier to
        // set by name. In the list it must stay behind backgroundcolor, since ReadElement can only
        // borrow a background it has already read.
        XmlAttribute transparent{"backgroundcolort", u"Selection", u"ColorBkT", F::Colour, u"#808080"};
        transparent.noneTakesBackground = true;
        t.push_back({"Selection",
                     {{"color", u"Selection", u"Color", F::Colour, u"#000000"},
                      {"backgroundcolor", u"Selection", u"ColorBk", F::Colour, u"#FFFFFF"},
                      transparent,
                      {"colortransparent", u"Selection", u"ColorTransparent", F::Flag, u"true"},
                      {"windowedge", u"Selection", u"WindowEdge", F::Flag, u"true"},
                      {"ctrlchars", u"Selection", u"CtrlChars", F::Flag, u"true"}}});
        t.push_back({"Search",
                     {{"color", u"Search", u"Color", F::Colour, u"#000000"},
                      {"backgroundcolor", u"Search", u"ColorBk", F::Colour, u"#A0B4F0"},
                      {"colorenabled", u"Search", u"ColorEnabled", F::Flag, u"true"}}});
        // The names in the file and in the settings differ here: color2 of HTMLTagHighlight is
        // stored as HighlightHTMLTagColorBk. Changing the first name alters the file format,
        // changing the second alters the settings key.
        t.push_back({"HTMLTagHighlight",
                     {{"color1", u"HighlightHTMLTag", u"Color", F::Colour, u"#0000FF"},
                      {"color2", u"HighlightHTMLTag", u"ColorBk", F::Colour, u"#FFFF80"}}});
        t.push_back({"XMLTagHighlight",
                     {{"color1", u"HighlightXMLTag", u"Color", F::Colour, u"#0000FF"},
                      {"color2", u"HighlightXMLTag", u"ColorBk", F::Colour, u"#FFFF80"}}});
        t.push_back({"ControlCharacters",
                     {{"color", u"ControlChar", u"Color", F::Colour, u"#808080"},
                      {"backgroundcolor", u"ControlChar", u"ColorBk", F::Colour, u"#FFFFFF"}}});
        t.push_back({"LineHighlight",
                     {{"color", u"LineHighlight", u"Color", F::Colour, u"#000000"},
                      {"backgroundcolor", u"LineHighlight", u"ColorBk", F::Colour, u"#FFFFFF"}}});
        t.push_back(
            {"BraceHighlight",
             {{"color", u"BraceHighlight", u"Color", F::Colour, u"#000000"},
              {"backgroundcolor", u"BraceHighlight", u"ColorBk", F::Colour, u"#FFFFFF"},
              {"boldtext", u"BraceHighlight", u"BoldText", F::Flag, u"false"},
              {"underlined", u"BraceHighlight", u"Underlined", F::Flag, u"false"},
              {"framed", u"BraceHighlight", u"Framed", F::Flag, u"false"},
              {"bracehighlighttype", u"BraceHighlight", u"BraceHighlightType", F::Integer, u"1",
               Writer::Resolve, 1},
              {"errorcolor", u"BraceHighlight", u"ErrorColor", F::Colour, u"#000000", Writer::Resolve, 0},
              {"errorbackgroundcolor", u"BraceHighlight", u"ErrorColorBk", F::Colour, u"#FF2020",
               Writer::Resolve, 0x0000FF}}});
        t.push_back({"FoldHighlighting",
                     {{"color", u"FoldHighlighting", u"Color", F::Colour, u"#EE6666"},
                      {"backgroundcolor", u"FoldHighlighting", u"ColorBk", F::Colour, u"#E08866"}}});
        // A token element in all but two defaults: a file that leaves out its colours gets #333333
        // on #66CC66 instead of black on white.
        XmlElement foldMark = Token("FoldMark", u"FoldMark");
        foldMark.attributes[0].readerDefault = u"#333333";
        foldMark.attributes[1].readerDefault = u"#66CC66";
        t.push_back(foldMark);
        t.push_back({"SyncEdit",
                     {{"color", u"SyncEdit", u"Color", F::Colour, u"#000000"},
                      {"backgroundcolor", u"SyncEdit", u"ColorBk", F::Colour, u"#FFFFFF"}}});
        t.push_back(Token("Character", u"Char"));
        t.push_back(Token("String", u"String"));
        XmlElement symbol = Token("Symbol", u"Symbol");
        // Since the export omits this attribute, importing an exported file takes the reader's
        // default and stores SymbolColorBraces as 1.
        symbol.attributes.push_back(
            {"colorbraces", u"Symbol", u"ColorBraces", F::Flag, u"true", Writer::Never});
        t.push_back(symbol);
        t.push_back(Token("SymbolA", u"SymbolWordsA"));
        t.push_back(Token("SymbolB", u"SymbolWordsB"));
        t.push_back(Token("SymbolC", u"SymbolWordsC"));
        t.push_back(Token("Comment", u"Comment"));
        t.push_back(Token("LineComment", u"LineComment"));
        t.push_back(Token("Number", u"Number"));
        t.push_back(Token("Hexadecimal", u"HexNumber"));
        t.push_back(Token("Text", u"Text"));
        t.push_back(HighlighterText("Text_Text", u"Text_Text", u"Text_TextColor"));
        t.push_back(HighlighterText("Html_Text", u"Html_Text", u"Html_TextColor"));
        t.push_back(HighlighterText("XML_Text", u"XML_Text", u"XML_TextColor"));
        t.push_back(Token("URL", u"URL"));
        t.push_back(Token("Attribute", u"HTMLAttribute"));
        t.push_back(Token("AttributeValue", u"HTMLAttributeValue"));
        t.push_back(Token("ASPTag", u"ASPTag"));
        t.push_back(Token("PHPTag", u"PHPTag"));
        // The bookmark's colour goes out from the Bookmark background and comes back as its
        // (unused) colour; the Bookmarks element after it carries the background both ways.
        XmlAttribute bookmark{"bookmark", u"Bookmark", u"Color", F::Colour, u"#808080"};
        bookmark.writtenFrom = u"Bookmark";
        bookmark.writtenFromAttribute = u"ColorBk";
        t.push_back({"LeftMarginColor",
                     {{"text", u"Gutter", u"Color", F::Colour, u"#000000"},
                      {"background", u"Gutter", u"ColorBk", F::Colour, u"#FFFFFF"},
                      {"gradient", u"Gutter", u"ColorGradient", F::Flag, u"true"},
                      bookmark,
                      {"changed", u"LineChanged", u"Color", F::Colour, u"#000000"},
                      {"changed-saved", u"LineChanged", u"ColorBk", F::Colour, u"#000000"}}});
        t.push_back({"LeftMarginLine",
                     {{"style", u"GutterLine", u"Type", F::Integer, u"1"},
                      {"color", u"GutterLine", u"Color", F::Colour, u"#000000"},
                      {"icon", u"GutterLine", u"NodeType", F::Integer, u"0"}}});
        t.push_back({"RightMarginLine",
                     {{"style", u"RightMarginLine", u"Type", F::Integer, u"1"},
                      {"color", u"RightMarginLine", u"Color", F::Colour, u"#000000"}}});
        // The color here and the bookmark attribute of LeftMarginColor both import into
        // BookmarkColor. Keys are written in table order, so when a file has both elements, this
        // later one decides the value.
        t.push_back({"Bookmarks",
                     {{"color", u"Bookmark", u"Color", F::Colour, u"#000000", Writer::Constant, clNone},
                      {"backgroundcolor", u"Bookmark", u"ColorBk", F::Colour, u"#C8DCFA"}}});
        t.push_back({"CursorLine",
                     {{"color", u"CursorLine", u"Color", F::Colour, u"#C0C0C0"},
                      {"type", u"CursorLine", u"Type", F::Integer, u"1"}}});
        t.push_back({"HexViewGutter",
                     {{"color", u"HexViewGutter", u"Color", F::Colour, u"#000000"},
                      {"backgroundcolor", u"HexViewGutter", u"ColorBk", F::Colour, u"#FFFFFF"}}});
        t.push_back({"HexGutterCurrentLine",
                     {{"color", u"HexGutterCurrentLine", u"Color", F::Colour, u"#000000"},
                      {"backgroundcolor", u"HexGutterCurrentLine", u"ColorBk", F::Colour, u"#808080"}}});
        t.push_back(
            {"HexViewHexadecimals", {{"color", u"HexViewHexadecimals", u"Color", F::Colour, u"#404040"}}});
        t.push_back({"HexViewANSI", {{"color", u"HexViewANSI", u"Color", F::Colour, u"#808080"}}});
        t.push_back(Diagnostic("DiagnosticErrors", u"DiagnosticErrors", u"#DC5078"));
        t.push_back(Diagnostic("DiagnosticWarnings", u"DiagnosticWarnings", u"#FAB450"));
        t.push_back(Diagnostic("DiagnosticInformation", u"DiagnosticInformation", u"#5078FA"));
        t.push_back(Diagnostic("DiagnosticHints", u"DiagnosticHints", u"#50FA78"));
        t.push_back({"DocMapBackground",
                     {{"backgroundcolor", u"DocMapBackground", u"ColorBk", F::Colour, u"#FFFFFF"}}});
        t.push_back({"DocMapPageArea",
                     {{"color", u"DocMapPageArea", u"Color", F::Colour, u"#000000"},
                      {"backgroundcolor", u"DocMapPageArea", u"ColorBk", F::Colour, u"#808080"}}});
        return t;
    }();
    return elements;
}

std::u16string Utf16(const char* text)
{
    return Utf8ToUtf16(text);
}

// ---- export

std::int32_t ValueFor(TCustomIniFile& ini, std::u16string_view section, std::u16string_view highlighter,
                      const XmlAttribute& a, std::u16string_view elementName)
{
    // writtenFrom redirects the reading only, never the name in the file. For the bookmark
    // attribute the key becomes BookmarkColorBk instead of BookmarkColor. For a numbered element
    // elementName brings the number, as in Keyword3, where the attribute itself only knows the
    // stem.
    const std::u16string_view element = a.writtenFrom.empty() ? elementName : a.writtenFrom;
    const std::u16string_view attribute = a.writtenFrom.empty() ? a.attribute : a.writtenFromAttribute;
    const std::u16string key = JoinedText({element, attribute});
    switch (a.writer) {
    case Writer::Constant:
        return a.writerDefault;
    case Writer::ThemeWide:
        // Reads the key directly and leaves the highlighter out of it, because the elements using
        // this writer have the highlighter's name in their key already.
        return ini.ReadInteger(section, key, a.writerDefault);
    // WriteAttributes skips these attributes before asking for a value, so in practice only
    // Resolve goes on past the switch.
    case Writer::Never:
    case Writer::Resolve:
        break;
    }
    // Both the element and this particular attribute must be in the catalogue. An element the
    // catalogue knows without the attribute falls through to the plain key below.
    if (const std::optional<ThemeElement> e = ThemeCatalogueElement(element); e && e->Attribute(attribute))
        return ResolveThemeValue(ini, section, highlighter, *e, attribute);
    // The only place where writerDefault counts for a Resolve attribute.
    return ReadThemeKey(ini, section, highlighter, key, a.writerDefault);
}

// The node is a pugixml handle, so passing it by value still adds the attributes to the caller's
// document. elementName, when given, replaces the element of every attribute; the numbered groups
// need that because their attribute list carries just the stem.
void WriteAttributes(pugi::xml_node node, TCustomIniFile& ini, std::u16string_view section,
                     std::u16string_view highlighter, const std::vector<XmlAttribute>& attributes,
                     std::u16string_view elementName = {})
{
    for (const XmlAttribute& a : attributes) {
        if (a.writer == Writer::Never)
            continue;
        // Colours leave as decimal integers, not as #RRGGBB, so that clNone and the negative
        // system colours fit the same form. ColorTextToColor reads both notations, which keeps
        // exported files importable.
        const std::int32_t value =
            ValueFor(ini, section, highlighter, a, elementName.empty() ? a.element : elementName);
        pugi::xml_attribute out = node.append_attribute(a.xml);
        if (a.form == F::Flag)
            out.set_value(value != 0 ? "true" : "false");
        else
            out.set_value(std::to_string(value).c_str());
    }
}

// ---- import

struct PendingKey {
    std::u16string key; // without the highlighter's prefix
    std::u16string value;
};

// The value of one attribute as the settings hold it; throws std::invalid_argument for a
// text that is no value of its form.
std::int32_t ReadValue(const XmlAttribute& a, std::u16string_view text)
{
    // Only colours and integers can fail. A flag is true for exactly the lower-case text true;
    // anything else, including True and 1, reads as false without an error.
    switch (a.form) {
    case F::Flag:
        return text == u"true" ? 1 : 0;
    case F::Colour:
        return ColorTextToColor(text);
    case F::Integer:
        break;
    }
    const std::optional<std::int32_t> value = StrToInt(text);
    if (!value)
        throw std::invalid_argument("not a number");
    return *value;
}

// Derived from runtime_error while std::invalid_argument is a logic_error, so the handler in
// ReadElement that turns the one into the other can't catch its own result. ImportSyntaxColors
// catches this type and reports its message.
class ImportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Appends one pending key for each attribute of the list, whether or not the node has it. An
// element that is present thus sets all its keys, while attributes the table doesn't know are
// ignored.
void ReadElement(const pugi::xml_node& node, const std::vector<XmlAttribute>& attributes,
                 std::u16string_view elementName, std::vector<PendingKey>& keys)
{
    // Stays empty until ColorBk has been read, so an element without a background can't lend one.
    std::optional<std::int32_t> background;
    for (const XmlAttribute& a : attributes) {
        const pugi::xml_attribute found = node.attribute(a.xml);
        // The default stands in only for a missing attribute. One that is present with an empty
        // value is read as the empty text.
        const std::u16string text = found ? Utf16(found.value()) : std::u16string(a.readerDefault);
        std::int32_t value = 0;
        try {
            value = ReadValue(a, text);
        } catch (const std::invalid_argument&) {
            // The reader of the value doesn't know where the text came from, so element, attribute
            // and text are added here for the user to find the spot in the file.
            throw ImportError("element " + std::string(node.name()) + ", attribute " + a.xml + ": '" +
                              Utf16ToUtf8(text) + "' is not a valid " +
                              (a.form == F::Colour ? "colour" : "integer value"));
        }
        if (a.attribute == u"ColorBk")
            background = value;
        // With backgroundcolor #FFFFFF and backgroundcolort #-1, the transparent background is
        // stored as 16777215, the number of white. A background that is itself none leaves it at
        // none.
        if (a.noneTakesBackground && value == clNone && background)
            value = *background;
        const std::u16string_view element = elementName.empty() ? a.element : elementName;
        // Flags are stored as 1 or 0, not as the words used in the file. The highlighter's prefix
        // is left for the caller to add when writing.
        keys.push_back(
            {JoinedText({element, a.attribute}), a.form == F::Flag ? WDecimal(value != 0) : WDecimal(value)});
    }
}

// Keyword0, Keyword1, ... (or Block...) up to the first missing number, as settings elements
// numbered from 1.
void ReadNumbered(const pugi::xml_node& root, std::u16string_view stem, std::vector<PendingKey>& keys)
{
    // The list is made for the bare stem; the number is supplied through elementName on each
    // round. ThemeFileText does the reverse conversion, so the offset of one must stay the same in
    // both.
    const std::vector<XmlAttribute> attributes = TokenAttributes(stem);
    // Keyword0 in the file becomes Keyword1Color and its siblings in the settings. With Keyword0
    // and Keyword2 but no Keyword1, only the first is read. Higher numbers the section already
    // holds are not removed.
    for (int k = 0;; ++k) {
        const std::string name = Utf16ToUtf8(stem) + std::to_string(k);
        const pugi::xml_node node = root.child(name.c_str());
        if (!node)
            break;
        ReadElement(node, attributes, JoinedText({stem, WDecimal(k + 1)}), keys);
    }
}

std::u16string FileError(std::u16string_view file, const std::string& what)
{
    return JoinedText({u"\"", file, u"\": ", Utf8ToUtf16(what)});
}

} // namespace

// The steps run from finding the file through parsing and collecting to writing, and the settings
// object is first changed after the last check. Returning early with done false and an empty error
// means there was nothing to import; a fault always fills the error.
ThemeFileResult ImportSyntaxColors(TCustomIniFile& ini, std::u16string_view settingsFolder,
                                   std::u16string_view sTheme, std::u16string_view sSyntax,
                                   std::u16string_view sImportToTheme, bool bSave,
                                   std::u16string_view szFilePath)
{
    ThemeFileResult result;
    result.file = szFilePath.empty() ? ThemeFilePath(settingsFolder, sTheme) : std::u16string(szFilePath);
    // The fallback also replaces a missing file that was named explicitly through szFilePath.
    // result.file then names the fallback, so the caller can tell which file was used, or looked
    // for last.
    if (!FileExists(result.file)) {
        result.file = ThemeFilePath(settingsFolder, kFallbackTheme);
        if (!FileExists(result.file))
            return result;
    }
    // The section follows the requested theme, not the file that was found: when the fallback file
    // is read, its values still go into the section of the named theme.
    const std::u16string section = ThemeSectionOf(sImportToTheme.empty() ? sTheme : sImportToTheme, 0);
    std::string readError;
    const std::optional<std::string> bytes = ReadFileBytes(result.file, &readError);
    if (!bytes) {
        result.error = FileError(result.file, readError);
        return result;
    }
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(bytes->data(), bytes->size());
    if (!parsed) {
        result.error = FileError(result.file, std::string("not readable as XML: ") + parsed.description() +
                                                  " at byte " + std::to_string(parsed.offset));
        return result;
    }
    const pugi::xml_node root = doc.document_element();
    // Well-formed XML isn't enough, since with every attribute having a default, the elements of
    // some other document could otherwise pass as a theme.
    if (std::string_view(root.name()) != "ColorTheme") {
        result.error = FileError(result.file, "the root element is " + std::string(root.name()) +
                                                  ", not ColorTheme: no colour theme");
        return result;
    }
    // Only element nodes count. This return comes before the writes, so the section's author,
    // description and time are left alone too.
    if (!root.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; }))
        return result;

    // Values are gathered here first because a fault may turn up in the last element. Writing them
    // while reading would leave the section half old and half new.
    std::vector<PendingKey> keys;
    try {
        // Elements missing from the file are skipped and their keys keep their present values. Of
        // several children with the same name only the first is read.
        for (const XmlElement& e : FileElements())
            if (const pugi::xml_node node = root.child(e.xml))
                ReadElement(node, e.attributes, {}, keys);
        ReadNumbered(root, u"Keyword", keys);
        ReadNumbered(root, u"Block", keys);
    } catch (const ImportError& e) {
        result.error = FileError(result.file, e.what());
        return result;
    }

    // These three belong to the section as a whole and get no highlighter prefix. They are
    // replaced even when the import is for one highlighter, and an attribute missing from the root
    // is stored as an empty text.
    ini.WriteString(section, u"Author", Utf16(root.attribute("author").value()));
    ini.WriteString(section, u"Desc", Utf16(root.attribute("description").value()));
    ini.WriteString(section, u"Modified", Utf16(root.attribute("modified").value()));
    const std::u16string prefix = sSyntax.empty() ? std::u16string() : JoinedText({sSyntax, u"_"});
    // The order of collection is kept, so of two pending keys with the same name the later one
    // remains.
    for (const PendingKey& k : keys)
        ini.WriteString(section, prefix + k.key, k.value);
    result.done = true;
    // done is already true at this point: after a failed save the values are in the settings
    // object and the error is set as well. Callers must check both. Without bSave, writing to disk
    // is left to the caller.
    if (bSave && !ini.UpdateFile())
        result.error = FileError(ini.FileName(), "the settings file could not be written");
    return result;
}

std::string ThemeFileText(TCustomIniFile& ini, std::u16string_view section, std::u16string_view highlighter,
                          std::u16string_view modified)
{
    pugi::xml_document doc;
    // The declaration has to be appended before the root, as pugixml saves the nodes in document
    // order and XML allows it only at the start.
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");
    pugi::xml_node root = doc.append_child("ColorTheme");
    root.append_attribute("author").set_value(Utf16ToUtf8(ini.ReadString(section, u"Author", u"")).c_str());
    root.append_attribute("description")
        .set_value(Utf16ToUtf8(ini.ReadString(section, u"Desc", u"")).c_str());
    root.append_attribute("modified").set_value(Utf16ToUtf8(modified).c_str());
    const std::u16string prefix = highlighter.empty() ? std::u16string() : JoinedText({highlighter, u"_"});
    // Counts up from 1 until a Color key is missing. With Keyword1Color and Keyword2Color in the
    // section, the file gets Keyword0 and Keyword1. For a highlighter the keys tested carry its
    // prefix, so a highlighter without numbered keys of its own gets none.
    auto numbered = [&](std::u16string_view stem) {
        for (int n = 1; ini.ValueExists(section, prefix + JoinedText({stem, WDecimal(n), u"Color"})); ++n) {
            const std::string name = Utf16ToUtf8(stem) + std::to_string(n - 1);
            WriteAttributes(root.append_child(name.c_str()), ini, section, highlighter, TokenAttributes(stem),
                            JoinedText({stem, WDecimal(n)}));
        }
    };
    for (const XmlElement& e : FileElements()) {
        if (!e.onlyWithKey.empty() && !ini.ValueExists(section, e.onlyWithKey))
            continue;
        WriteAttributes(root.append_child(e.xml), ini, section, highlighter, e.attributes);
        // The numbered groups follow the tokens, before the margins.
        if (std::string_view(e.xml) == "PHPTag") {
            // The position hangs on the PHPTag entry of the table: if that were renamed or taken
            // out, the keyword and block elements would vanish from the export.
            numbered(u"Keyword");
            numbered(u"Block");
        }
    }
    std::ostringstream out;
    doc.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

ThemeFileResult ExportTheme(TCustomIniFile& ini, std::u16string_view section, std::u16string_view highlighter,
                            std::u16string_view path, std::u16string_view modified)
{
    ThemeFileResult result;
    result.file = path;
    std::string error;
    // The text is complete in memory before the file is touched. The path is already in the
    // result, so it is reported after a failure too.
    result.done = WriteFileAtomic(path, ThemeFileText(ini, section, highlighter, modified), &error);
    if (!result.done)
        result.error = FileError(path, error);
    return result;
}

std::u16string LocalTimeStamp()
{
    const std::time_t now = std::time(nullptr);
    // localtime_r fills the caller's own structure, where localtime would use a buffer shared by
    // the whole process.
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    // The text has 19 characters, well within the buffer. strftime returns the length without the
    // terminator, which is what the view needs. No time zone is included.
    const size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return Utf8ToUtf16(std::string_view(text, n));
}

} // namespace zelvo
