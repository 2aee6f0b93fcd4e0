// The completion entries and hints a style set makes from the reference data beside its
// definition: the CSS properties and their values (css.json), and the HTML elements, their
// attributes and the values of those (<syntax>.Json).
#include "syntax/QXBitmap.h"
#include "syntax/QXMemoStyles.h"
#include "syntax/ReferenceData.h"
#include "textbuf/QXUniUtils.h"

#include "platform/FileIO.h"
#include "platform/Utf8.h"
#include "textbuf/QXUnicodeStrings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>

namespace {

using nlohmann::json;

// The member Name of Object when it is a string, else null.
const std::string* StringMember(const json& Object, const char* Name)
{
    // The pointer refers into the parsed document and stays valid only as long as that document
    // does. On a value that is no object, find() yields end(), so the result is null there as
    // well.
    const auto it = Object.find(Name);
    return it != Object.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

std::u16string StringOf(const json& Object, const char* Name)
{
    const std::string* text = StringMember(Object, Name);
    return text ? zelvo::Utf8ToUtf16(*text) : std::u16string();
}

// The member Name of Object when it is an array, else null.
const json* ArrayMember(const json& Object, const char* Name)
{
    if (!Object.is_object())
        return nullptr;
    const auto it = Object.find(Name);
    return it != Object.end() && it->is_array() ? &*it : nullptr;
}

// Whether the member Name of Object is the string Text (compared exactly).
bool NameIs(const json& Object, std::u16string_view Text)
{
    // The member looked at is the fixed "name"; an element that is no object or has no string
    // there equals no text, not even the empty one.
    if (!Object.is_object())
        return false;
    const std::string* name = StringMember(Object, "name");
    return name && zelvo::Utf8ToUtf16(*name) == Text;
}

// The first object of Array whose name is Text.
const json* FindNamed(const json* Array, std::u16string_view Text)
{
    if (!Array)
        return nullptr;
    for (const json& element : *Array)
        if (NameIs(element, Text))
            return &element;
    return nullptr;
}

// The text with its first character in upper case (the status words are ASCII).
std::u16string Capitalized(std::u16string text)
{
    if (!text.empty() && text[0] >= u'a' && text[0] <= u'z')
        text[0] = static_cast<char16_t>(text[0] - u'a' + u'A');
    return text;
}

// "(Edge 79, Firefox 3)" for ["E79", "FF3"].
std::u16string BrowsersText(const json& Browsers)
{
    // A code is a prefix and a version, and the first row whose prefix begins it wins: "FF3"
    // becomes "Firefox 3", and "IE9" passes the "E" row because it does not begin with that
    // letter. A longer prefix that starts like an existing one has to stand before it.
    static constexpr std::array<std::pair<std::u16string_view, std::u16string_view>, 6> kNames = {{
        {u"E", u"Edge "},
        {u"FF", u"Firefox "},
        {u"S", u"Safari "},
        {u"C", u"Chrome "},
        {u"IE", u"IE "},
        {u"O", u"Opera "},
    }};
    std::u16string text = u"(";
    bool first = true;
    for (const json& code : Browsers) {
        if (!first)
            text += u", ";
        first = false;
        if (!code.is_string())
            continue;
        const std::u16string c = zelvo::Utf8ToUtf16(code.get_ref<const std::string&>());
        for (const auto& [prefix, name] : kNames)
            if (c.starts_with(prefix)) {
                text += name;
                text += c.substr(prefix.size());
                break;
            }
    }
    return text + u")";
}

struct Entry {
    std::u16string name, value, details, documentation;
    char16_t kind = 0;
};

void AddEntry(TElWideStringList& Items, const Entry& e)
{
    // CreateBitmap may give no item for a kind; the name is then still listed, just without one.
    std::unique_ptr<TQXBitmap> item = TQXCustomMemoStyles::CreateBitmap(e.kind);
    if (item) {
        item->sValue = e.value;
        item->sLabel = e.name;
        item->sDetails = e.details;
        item->sDocumentation = e.documentation;
        // Only the first "$(name)" is replaced, and 7 is its length: for the property color,
        // "$(name): red" becomes "color: red".
        if (const size_t at = item->sDocumentation.find(u"$(name)"); at != std::u16string::npos)
            item->sDocumentation.replace(at, 7, e.name);
        item->Resolved = true;
    }
    zelvo::AddCompletionEntry(Items, e.name, std::move(item));
}

// Each entry of From (its item copied) into Items.
void AddEntries(TElWideStringList& Items, TElWideStringList& From)
{
    for (int i = 0; i < From.Count(); ++i) {
        const auto* item = dynamic_cast<const TQXBitmap*>(From.Objects(i));
        zelvo::AddCompletionEntry(Items, From.Strings(i),
                                  item ? std::make_unique<TQXBitmap>(*item) : nullptr);
    }
}

// Called before the first entry goes in, because a list can draw on several sources, such as the
// user's menu and the reference data, that may bring the same name.
void MakeSortedWithoutDuplicates(TElWideStringList& Items)
{
    Items.FDuplicates = dupIgnore;
    Items.SetSorted(true);
}

// An element's description: a string, or an object whose "value" is one.
std::u16string DescriptionOf(const json& Element)
{
    const auto it = Element.find("description");
    if (it == Element.end())
        return {};
    if (it->is_object())
        return StringOf(*it, "value");
    return it->is_string() ? zelvo::Utf8ToUtf16(it->get_ref<const std::string&>()) : std::u16string();
}

std::u16string AttributeValue(const std::u16string& name)
{
    return name + u"=\"\"";
}

} // namespace

// ----- style sheets

namespace {

// Finds the property reference for a set: for "syntax/less.syx" it tries "syntax/less.Json" first
// and then falls back on "syntax/css.json" in the same folder. Null when the file found gives no
// document with a "properties" array.
std::shared_ptr<const json> CssDocument(const TQXCustomMemoStyles& Set)
{
    std::u16string path = zelvo::ChangeFileExt(Set.SyntaxPathName, u".Json");
    if (!zelvo::FileExists(path)) {
        const size_t slash = Set.SyntaxPathName.find_last_of(u'/');
        path = (slash == std::u16string::npos ? std::u16string() : Set.SyntaxPathName.substr(0, slash + 1)) +
               u"css.json";
    }
    std::shared_ptr<const json> document =
        zelvo::ReferenceDocument(zelvo::ReferenceKind::Css, path, Set.OnLoadError);
    // Callers rely on this check: they use the "properties" array without testing it for null
    // again.
    return document && ArrayMember(*document, "properties") ? document : nullptr;
}

// The companion's lists that hold values of a property: "@global", then "@" + each value
// category the key Key names (the list reads "restrictions", the hint "restriction").
std::vector<std::u16string> ValueLists(const json& Property, const char* Key)
{
    // Categories ["color", " length "] give "@global", "@color" and "@length". Because "@global"
    // is put in first, a property without the key still has one list to read.
    std::vector<std::u16string> lists = {u"@global"};
    if (const json* categories = ArrayMember(Property, Key))
        for (const json& r : *categories)
            if (r.is_string())
                lists.push_back(u"@" +
                                std::u16string(WTrim(zelvo::Utf8ToUtf16(r.get_ref<const std::string&>()))));
    return lists;
}

// The entry of every property of the document, in the order the completion list sorts them.
// Made once per document: the whole list is asked for at every opening of the completion list.
const std::vector<Entry>& PropertyEntries(const std::shared_ptr<const json>& Document)
{
    // The cache holds one document. Keeping the shared pointer, not just an address, keeps that
    // document alive, so a later one cannot turn up at the same address and be taken for it.
    static std::shared_ptr<const json> made;
    static std::vector<Entry> entries;
    // Another document rebuilds the vector in place, so callers use the returned reference at once
    // and do not store it.
    if (made == Document)
        return entries;
    entries.clear();
    for (const json& property : *ArrayMember(*Document, "properties")) {
        if (!property.is_object() || !StringMember(property, "name"))
            continue;
        const auto browsers = property.find("browsers");
        const std::u16string browsersText =
            browsers != property.end() && browsers->is_array() ? BrowsersText(*browsers) : std::u16string();
        const std::u16string status = StringOf(property, "status");
        const std::u16string statusText = status.empty() ? std::u16string() : Capitalized(status) + u"!";
        std::u16string description = StringOf(property, "description");
        // The separator is a backslash and an n, twice, as plain characters and not as line
        // breaks. Without a description the browser text stands alone.
        if (!browsersText.empty())
            description = description.empty() ? browsersText : description + u"\\n\\n" + browsersText;
        const std::u16string name = StringOf(property, "name");
        entries.push_back({name, name, statusText.empty() ? description : statusText + u" " + description,
                           StringOf(property, "syntax"), u'h'});
    }
    // Stable: of two properties of one name the first in the file stays the one listed.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return zelvo::CompareTextLocale(a.name, b.name) < 0;
    });
    made = Document;
    return entries;
}

} // namespace

// An empty key lists the properties; otherwise key names a property and its values are listed,
// first those of the definition's key lists and then the ones the document gives it. Without a
// reference document Items stays as it was, not even sorted.
void TQXCustomMemoStyles::LoadCSSUserMenu(TElWideStringList& Items, std::u16string_view key)
{
    const std::shared_ptr<const json> document = CssDocument(*this);
    if (!document)
        return;
    const json& properties = *ArrayMember(*document, "properties");
    MakeSortedWithoutDuplicates(Items);
    if (key.empty()) {
        LoadUserMenu(Items, false, false, false);
        for (const Entry& entry : PropertyEntries(document))
            AddEntry(Items, entry);
        return;
    }
    // The key may come with its colon: "color:" is looked up as "color". FindNamed compares
    // exactly, so letter case matters.
    std::u16string name(key);
    if (name.ends_with(u':')) {
        name = std::u16string(WTrim(name));
        name.pop_back();
    }
    const json* property = FindNamed(&properties, name);
    if (!property)
        return;
    for (const std::u16string& list : ValueLists(*property, "restrictions")) {
        // This list owns the items LoadKeyList makes and dies at the end of each round, so Items
        // gets copies.
        TElWideStringList scratch;
        LoadKeyList(u"AutoComplete", list, scratch);
        AddEntries(Items, scratch);
    }
    if (const json* values = ArrayMember(*property, "values"))
        for (const json& value : *values)
            if (value.is_object() && StringMember(value, "name"))
                AddEntry(Items, {StringOf(value, "name"),
                                 StringOf(value, "name"),
                                 StringOf(value, "description"),
                                 {},
                                 u'9'});
}

// With a section and a key it looks for the description of that property's value; with an empty
// section AKey is itself the property, and its description and syntax are returned. When the
// property or value is not found, both results keep what the caller put in them.
void TQXCustomMemoStyles::LoadCSSHint(std::u16string_view ASection, std::u16string_view AKey,
                                      std::u16string& sHint, std::u16string& sSyntax)
{
    // The colon is tested before and after trimming because blanks can stand on either side of it:
    // "color :" loses the colon first and then the blank, "color: " the blank first and then the
    // colon. Both end as "color".
    if (ASection.ends_with(u':'))
        ASection.remove_suffix(1);
    ASection = WTrim(ASection);
    if (ASection.ends_with(u':'))
        ASection.remove_suffix(1);
    AKey = WTrim(AKey);
    if (AKey.empty())
        return;
    const std::shared_ptr<const json> document = CssDocument(*this);
    if (!document)
        return;
    const json* properties = ArrayMember(*document, "properties");
    if (ASection.empty()) {
        if (const json* property = FindNamed(properties, AKey)) {
            sHint = StringOf(*property, "description");
            sSyntax = StringOf(*property, "syntax");
        }
        return;
    }
    const json* property = FindNamed(properties, ASection);
    if (!property)
        return;
    TElWideStringList scratch;
    for (const std::u16string& list : ValueLists(*property, "restriction"))
        LoadKeyList(u"AutoComplete", list, scratch);
    const std::u16string key(AKey);
    // The bare word is tried against the whole list before the form with parentheses, so "rgb"
    // finds an entry "rgb()" only when there is no plain "rgb".
    for (const std::u16string& candidate : {key, key + u"()"})
        for (int i = 0; i < scratch.Count(); ++i)
            if (zelvo::CompareTextLocale(scratch.View(i), candidate) == 0) {
                const auto* item = dynamic_cast<const TQXBitmap*>(scratch.Objects(i));
                sHint = item ? item->sDetails : std::u16string();
                return;
            }
    if (const json* value = FindNamed(ArrayMember(*property, "values"), AKey))
        sHint = StringOf(*value, "description");
}

// ----- pages

namespace {

// Unlike style sheets, pages have no second file to fall back on: only the one beside the
// definition counts, and it must hold a "tags" array, which AddDataEntries uses without a null
// test.
std::shared_ptr<const json> HtmlDocument(const TQXCustomMemoStyles& Set)
{
    const std::u16string path = zelvo::ChangeFileExt(Set.SyntaxPathName, u".Json");
    if (Set.SyntaxPathName.empty() || !zelvo::FileExists(path))
        return nullptr;
    std::shared_ptr<const json> document =
        zelvo::ReferenceDocument(zelvo::ReferenceKind::Html, path, Set.OnLoadError);
    return document && ArrayMember(*document, "tags") ? document : nullptr;
}

// The value entries of an attribute: the values of the set its valueSet names, each
// described by the attribute.
void AddValueEntries(TElWideStringList& Items, const json& Document, const json& Attribute)
{
    // An attribute without a set, or with one the document does not hold, adds nothing. If Items
    // is still empty then, LoadHTMLUserMenu turns to the key list of the attribute's name.
    const std::u16string setName = StringOf(Attribute, "valueSet");
    if (setName.empty())
        return;
    const json* set = FindNamed(ArrayMember(Document, "valueSets"), setName);
    const json* values = set ? ArrayMember(*set, "values") : nullptr;
    if (!values)
        return;
    const std::u16string details = DescriptionOf(Attribute);
    for (const json& value : *values)
        if (value.is_object() && StringMember(value, "name"))
            AddEntry(Items, {StringOf(value, "name"), {}, details, {}, u'9'});
}

// The attribute "href" gets the value href="" with its quotes. A name that begins with "on", such
// as "onclick", gets the kind 'e' whatever OwnKind says.
void AddAttributeEntry(TElWideStringList& Items, const json& Attribute, char16_t OwnKind)
{
    const std::u16string name = StringOf(Attribute, "name");
    AddEntry(
        Items,
        {name, AttributeValue(name), DescriptionOf(Attribute), {}, name.starts_with(u"on") ? u'e' : OwnKind});
}

// Works in three modes: without a tag it lists the elements, with a tag alone the global
// attributes and then the tag's own, and with a tag and a key the values of that attribute. Names
// are compared exactly.
void AddDataEntries(TElWideStringList& Items, const json& Document, std::u16string_view tag,
                    std::u16string_view key, bool bStartTags, bool bStopTags)
{
    if (!tag.empty()) {
        if (const json* globals = ArrayMember(Document, "globalAttributes")) {
            for (const json& attribute : *globals) {
                if (!attribute.is_object() || !StringMember(attribute, "name"))
                    continue;
                if (!key.empty()) {
                    // A global attribute of that name ends the search even if it has no value set,
                    // so the tag's own attribute of the same name is not looked at.
                    if (NameIs(attribute, key)) {
                        AddValueEntries(Items, Document, attribute);
                        return;
                    }
                    continue;
                }
                AddAttributeEntry(Items, attribute, u'g');
            }
        }
    }
    for (const json& element : *ArrayMember(Document, "tags")) {
        if (!element.is_object() || !StringMember(element, "name"))
            continue;
        const auto isVoid = element.find("void");
        const bool voidTag = isVoid != element.end() && isVoid->is_boolean() && isVoid->get<bool>();
        if (voidTag && bStopTags)
            continue;
        const std::u16string name = StringOf(element, "name");
        if (!tag.empty()) {
            if (name != tag)
                continue;
            const json* attributes = ArrayMember(element, "attributes");
            if (!attributes)
                return;
            if (!key.empty()) {
                if (const json* attribute = FindNamed(attributes, key))
                    AddValueEntries(Items, Document, *attribute);
                return;
            }
            for (const json& attribute : *attributes)
                if (attribute.is_object() && StringMember(attribute, "name"))
                    AddAttributeEntry(Items, attribute, u'h');
            return;
        }
        // For "div" the value is "div>" in a stop list, "div" in a start list and "<div>?</div>"
        // otherwise, where a void "br" gives "<br? />". bStopTags wins when both switches are set.
        std::u16string value;
        if (bStopTags)
            value = name + u">";
        else if (bStartTags)
            value = name;
        else if (voidTag)
            value = u"<" + name + u"? />";
        else
            value = u"<" + name + u">?</" + name + u">";
        const std::u16string status = StringOf(element, "status");
        const std::u16string statusText = status.empty() ? std::u16string() : Capitalized(status) + u"! ";
        AddEntry(Items, {name, std::move(value), statusText + DescriptionOf(element),
                         StringOf(element, "syntax"), u'x'});
    }
}

} // namespace

void TQXCustomMemoStyles::LoadHTMLUserMenu(TElWideStringList& Items, std::u16string_view tag,
                                           std::u16string_view key, bool bTagComplete, bool bStartTags,
                                           bool bStopTags)
{
    const std::shared_ptr<const json> document = HtmlDocument(*this);
    if (!document)
        return;
    MakeSortedWithoutDuplicates(Items);
    tag = WTrim(tag);
    // The user's menu joins only the full element list, and bTagComplete keeps it out, which
    // CopyTagList uses to get the document's elements alone.
    if (!bTagComplete && tag.empty() && key.empty())
        LoadUserMenu(Items, false, bStartTags, bStopTags);
    AddDataEntries(Items, *document, tag, key, bStartTags, bStopTags);
    // When the document has no values for the attribute, the definition's own key list of that
    // name is tried.
    if (Items.Count() == 0 && !tag.empty() && !key.empty())
        LoadKeyList(u"AutoComplete", key, Items);
}

// Fills List on first use and hands out copies from then on, so the entries are not built for each
// request. A list that came out empty is tried again at the next call, and a null List leaves
// Items alone.
void TQXCustomMemoStyles::CopyTagList(TElWideStringList* List, bool bStartTags, bool bStopTags,
                                      TElWideStringList& Items)
{
    if (!List)
        return;
    if (List->Count() == 0)
        LoadHTMLUserMenu(*List, {}, {}, true, bStartTags, bStopTags);
    Items.BeginUpdate();
    Items.Clear();
    if (Items.Capacity() < 64)
        Items.SetCapacity(std::max(64, List->Count()));
    // Each list owns its items: the copy gets its own.
    AddEntries(Items, *List);
    Items.EndUpdate();
}

// The flags have to match the list: its entries are kept, so a first fill with other flags would
// stay in it.
void TQXCustomMemoStyles::LoadTagList(TElWideStringList& Items)
{
    CopyTagList(TagList.get(), true, false, Items);
}

void TQXCustomMemoStyles::LoadStopTagList(TElWideStringList& Items)
{
    CopyTagList(EndTagList.get(), false, true, Items);
}

// The global attribute is preferred to the element's own, the same order in which AddDataEntries
// looks for values. When nothing is found sHint is left untouched.
void TQXCustomMemoStyles::LoadHTMLHint(std::u16string_view ATag, std::u16string_view Attribute,
                                       std::u16string& sHint, std::u16string_view)
{
    ATag = WTrim(ATag);
    Attribute = WTrim(Attribute);
    if (ATag.empty())
        return;
    const std::shared_ptr<const json> document = HtmlDocument(*this);
    if (!document)
        return;
    const json* element = FindNamed(ArrayMember(*document, "tags"), ATag);
    if (Attribute.empty()) {
        if (element)
            sHint = DescriptionOf(*element);
        return;
    }
    if (const json* global = FindNamed(ArrayMember(*document, "globalAttributes"), Attribute)) {
        sHint = DescriptionOf(*global);
        return;
    }
    if (const json* own = element ? FindNamed(ArrayMember(*element, "attributes"), Attribute) : nullptr)
        sHint = DescriptionOf(*own);
}
