// The completion lists a style set reads from its companion file <syntax>.ini: the lists of
// [AutoComplete] and [TagComplete], the user menu and the parameter hints.
#include "syntax/QXBitmap.h"
#include "syntax/QXMemoStyles.h"
#include "syntax/SyntaxNames.h"
#include "textbuf/QXUniUtils.h"

#include "platform/IniDocument.h"
#include "textbuf/MemIni.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kListCapacity = 64;

// Only ever raises the capacity; a request of 0 leaves the list as it is.
void RaiseCapacity(TElWideStringList& Items, int Capacity)
{
    if (Items.Capacity() < Capacity)
        Items.SetCapacity(Capacity);
}

// The key a missing [AutoComplete] key falls back to: "*" + the key without its arguments
// (between the first "(" and the last ")" after it) and its index (the same with "[" "]"),
// else "*" + the part from its last inner "." on, else "*" + the part after that ".".
std::u16string FallbackKey(TIniFileW& Ini, std::u16string_view Section, std::u16string_view Key)
{
    // "foo.bar(1,2)" is first cut to "foo.bar()", the brackets staying in the key. Then
    // "*foo.bar()", "*.bar()" and "*bar()" are tried in that order, and the first that exists
    // wins, even if its value is empty.
    std::u16string k(Key);
    for (auto [open, close] : {std::pair{u'(', u')'}, std::pair{u'[', u']'}}) {
        const size_t first = k.find(open);
        if (first == std::u16string::npos)
            continue;
        const size_t last = k.rfind(close);
        if (last != std::u16string::npos && last > first)
            k.erase(first + 1, last - first - 1);
    }
    if (Ini.ValueExists(Section, u"*" + k))
        return u"*" + k;
    // The search starts one before the last character, so a trailing "." is not taken for the
    // separator: "foo.bar." splits at 3. The size test also keeps size() - 2 from wrapping on very
    // short keys. A dot at 0 ends the search, since the part from there on is the whole key,
    // already tried above.
    const size_t dot = k.size() > 2 ? k.rfind(u'.', k.size() - 2) : std::u16string::npos;
    if (dot == std::u16string::npos || dot == 0)
        return {};
    if (Ini.ValueExists(Section, u"*" + k.substr(dot)))
        return u"*" + k.substr(dot);
    if (Ini.ValueExists(Section, u"*" + k.substr(dot + 1)))
        return u"*" + k.substr(dot + 1);
    return {};
}

struct FixedDetails {
    std::u16string_view prefix, details;
};

// The doubled backslashes leave the two characters "\n" in the text, which is how sDetails marks a
// line break.
constexpr std::u16string_view kEntityText =
    u"Entity names or entity numbers can be used to display reserved HTML characters.\\n\\n";

// The descriptions of the user-menu entries the program knows, by the beginning of the caption.
std::u16string DetailsOfMenuCaption(std::u16string_view Caption)
{
    static const std::array<FixedDetails, 11> kTable = {{
        {u"!--", u"The comment tag is used to insert comments in the source code. Comments are not "
                 u"displayed in the browsers."},
        {u"&amp;", u"Ampersand & = &amp;"},
        {u"&gt;", u"Greater than > = &gt;"},
        {u"&lt;", u"Less than < = &lt;"},
        {u"&nbsp;", u"Non-breaking space = &nbsp;"},
        {u"&quot;", u"Double quot \" = &quot;"},
        {u"\u00BBcolor", u"Open a color dialog to select a color value."},
        {u"\u00BBfile", u"Open a file dialog to select a file path."},
        {u"\u00BBfont", u"Open a font dialog to select a font."},
        {u"\u00BBimage", u"Open an image dialog to select an image."},
        {u"\u00BBurl", u"Open an URL dialog to select a path."},
    }};
    // No prefix in the table begins another, so the order of the rows does not matter. Rows
    // starting with "&" get the common entity text in front of their own.
    for (const FixedDetails& row : kTable)
        if (Caption.starts_with(row.prefix))
            return row.prefix.starts_with(u'&') ? std::u16string(kEntityText) + std::u16string(row.details)
                                                : std::u16string(row.details);
    return {};
}

} // namespace

namespace zelvo {

// Takes ownership of Item. It passes to the list only at PutObject, so an entry dropped as a
// duplicate, or an error raised by Add, frees it here.
void AddCompletionEntry(TElWideStringList& Items, const std::u16string& Text, std::unique_ptr<TQXBitmap> Item)
{
    int index = Items.Count();
    if (Items.Sorted() && Items.FDuplicates != dupAccept) {
        // Entries mostly come in order: one comparison with the last places them.
        const bool last = index == 0 || zelvo::CompareTextLocale(Items.View(index - 1), Text) < 0;
        // An entry equal to the last one fails the strict comparison and goes through Find, which
        // detects the duplicate. When Find fails, it has set index to the place where Text
        // belongs. The shortcut relies on the list being ordered as CompareTextLocale orders it.
        if (!last && Items.Find(Text, index)) {
            if (Items.FDuplicates == dupIgnore)
                return;
            Items.Add(Text); // raises the list's error
        }
        Items.InsertItem(index, Text);
    } else {
        // The list chooses the place itself, so the index for the object must be the one Add
        // returns.
        index = Items.Add(Text);
    }
    if (Item)
        Items.PutObject(index, Item.release());
}

} // namespace zelvo

// The numbers are positions in the completion image list and must stay in step with it: "v" gives
// 1, "7" gives 17, "x" gives 20 and "w" gives 27. Letters are matched case-sensitively; an unknown
// one still yields an entry, with nr left at -1.
std::unique_ptr<TQXBitmap> TQXCustomMemoStyles::CreateBitmap(char16_t ch)
{
    if (ch == 0 || ch == u'-')
        return nullptr;
    auto item = std::make_unique<TQXBitmap>();
    item->ch = ch;
    static constexpr std::u16string_view kLetters = u"lvpemfotncx"; // 0-9, then x = 20
    static constexpr std::u16string_view kLater = u"abghiuw";       // from 21 on
    if (ch >= u'0' && ch <= u'9')
        item->nr = 10 + (ch - u'0');
    else if (const size_t at = kLetters.find(ch); at != std::u16string_view::npos)
        item->nr = at < 10 ? static_cast<std::int32_t>(at) : 20;
    else if (const size_t later = kLater.find(ch); later != std::u16string_view::npos)
        item->nr = 21 + static_cast<std::int32_t>(later);
    return item;
}

void TQXCustomMemoStyles::LoadKeyList(std::u16string_view Section, std::u16string_view Key,
                                      TElWideStringList& Items)
{
    // Starts empty for each outer call and is shared by all nested ones. If it is still empty
    // afterwards, the call returned before looking up a key, and the sort is skipped. Otherwise
    // the sort covers the whole of Items, including entries that were there before.
    std::vector<std::u16string> visited;
    LoadKeyList(Section, Key, Items, visited);
    // Tag lists come out in ordinal order, upper-case letters first.
    if (!visited.empty() && zelvo::IniNameKey(Section) == zelvo::IniNameKey(u"TagComplete"))
        Items.CustomSort(
            [](TElWideStringList* list, int a, int b) { return list->View(a).compare(list->View(b)); });
}

void TQXCustomMemoStyles::LoadKeyList(std::u16string_view Section, std::u16string_view Key,
                                      TElWideStringList& Items, std::vector<std::u16string>& Visited)
{
    if (!SynIni || Section.empty())
        return;
    RaiseCapacity(Items, kListCapacity);
    if (Key.empty())
        return;
    // A list that includes itself, directly or through others, is expanded once.
    std::u16string visitKey = zelvo::IniNameKey(Key);
    if (std::find(Visited.begin(), Visited.end(), visitKey) != Visited.end())
        return;
    // Keys are not removed after their expansion, so a list included from two places comes in only
    // at the first.
    Visited.push_back(std::move(visitKey));

    const bool tagSection = zelvo::IniNameKey(Section) == zelvo::IniNameKey(u"TagComplete");
    // A key that is present with an empty value is treated like a missing one and takes the
    // fallback too.
    std::u16string value = SynIni->ReadLargeString(Section, Key, u"");
    if (value.empty()) {
        if (tagSection) {
            for (std::u16string_view suffix : {u"+", u"*"}) {
                value = SynIni->ReadLargeString(Section, std::u16string(Key) + std::u16string(suffix), u"");
                if (!value.empty())
                    break;
            }
        } else if (const std::u16string fallback = FallbackKey(*SynIni, Section, Key); !fallback.empty()) {
            value = SynIni->ReadLargeString(Section, fallback, u"");
        }
    }

    // In a style sheet an included entry ("@global" and the restriction lists) inserts its
    // caption and describes it with its value.
    const bool captionInserted =
        Key.find(u'@') != std::u16string_view::npos && zelvo::IsCssFamily(FSyntaxName);
    // The view stays valid through the nested calls below, as each of them reads into a value of
    // its own.
    const std::u16string_view text = value;
    size_t pos = 0;
    // Items have the form caption|value+kind and are separated by "#" and one further character.
    // "one|1+v#~two|2" gives "one" with value "1" and kind "v", then, from position 9, "two" with
    // value "2" and the default kind "0".
    while (pos < text.size()) {
        const size_t hash = text.find(u'#', pos);
        const std::u16string_view item =
            text.substr(pos, hash == std::u16string_view::npos ? hash : hash - pos);
        if (item.starts_with(u'@')) {
            // The "@" remains part of the key that is looked up; whatever follows "|" in an
            // include is ignored.
            LoadKeyList(Section, item.substr(0, item.find(u'|')), Items, Visited);
        } else {
            const size_t bar = item.find(u'|');
            const std::u16string caption(bar == std::u16string_view::npos ? std::u16string_view()
                                                                          : item.substr(0, bar));
            const std::u16string_view rest = bar == std::u16string_view::npos ? item : item.substr(bar + 1);
            // The value ends at the first "+" and the kind is the last character after it, so
            // "1+2+v" has value "1" and kind "v". LoadUserMenu splits differently, at the last
            // "+".
            const size_t plus = rest.find(u'+');
            const std::u16string_view itemValue = rest.substr(0, plus);
            const std::u16string_view kindText =
                plus == std::u16string_view::npos ? std::u16string_view() : WTrim(rest.substr(plus + 1));
            // Kind "-" gives no object, and the entry is then a caption alone.
            std::unique_ptr<TQXBitmap> bitmap = CreateBitmap(kindText.empty() ? u'0' : kindText.back());
            if (bitmap) {
                if (captionInserted) {
                    bitmap->sValue = caption;
                    bitmap->sDetails = itemValue;
                } else {
                    bitmap->sValue = itemValue;
                }
            }
            zelvo::AddCompletionEntry(Items, caption, std::move(bitmap));
        }
        if (hash == std::u16string_view::npos || hash + 1 == text.size())
            break;
        pos = hash + 2;
    }
}

void TQXCustomMemoStyles::LoadSection(std::u16string_view Section, TElWideStringList& Items)
{
    // Without a companion file Items stays as it came, whereas LoadUserMenu empties it in any
    // case.
    if (!SynIni)
        return;
    SynIni->ReadSection(Section, &Items);
    RaiseCapacity(Items, kListCapacity);
}

void TQXCustomMemoStyles::LoadUserMenu(TElWideStringList& Items, bool bTagComplete, bool, bool)
{
    Items.Clear();
    // The section is read once and kept in MenuList, so later calls do not see changes to the
    // companion file. While MenuList is empty, each call reads again.
    if (MenuList.Count() == 0 && SynIni)
        SynIni->ReadSectionValues(u"UserMenu", &MenuList);
    RaiseCapacity(Items, MenuList.Count() > Items.Capacity() ? MenuList.Count() + 32 : 0);
    for (int i = 0; i < MenuList.Count(); ++i) {
        const std::u16string_view line = MenuList.View(i);
        const size_t equals = line.find(u'=');
        // With bTagComplete, "1=Row|<tr>+t" is read from position 2: caption "Row", value "tr>",
        // kind "t". A line without "=" is read from its start.
        size_t start = equals == std::u16string_view::npos ? 0 : equals + 1;
        // The entities and the dialogs insert nothing a closing tag could use.
        if (bTagComplete && start < line.size() && (line[start] == u'\u00BB' || line[start] == u'&'))
            continue;
        const size_t bar = line.find(u'|', start);
        std::u16string caption;
        std::u16string value;
        char16_t kind = 0;
        if (bar == std::u16string_view::npos) {
            caption = line.substr(start);
        } else {
            caption = line.substr(start, bar - start);
            start = bar + 1;
            const size_t plus = line.rfind(u'+');
            // A "+" inside the caption does not count. Since the last one separates, "x|a+b+v"
            // keeps "a+b" as its value.
            const bool hasPlus = plus != std::u16string_view::npos && plus >= start;
            std::u16string_view valueText =
                line.substr(start, hasPlus ? plus - start : std::u16string_view::npos);
            if (bTagComplete && !valueText.empty())
                valueText.remove_prefix(1);
            value = valueText;
            kind = u'0';
            if (hasPlus) {
                // A line ending in "+" has "+" itself as its kind, which matches no image, so nr
                // stays -1. If only blanks follow the "+", the kind remains "0".
                const std::u16string_view kindText =
                    plus + 1 == line.size() ? line.substr(plus) : WTrim(line.substr(plus + 1));
                if (!kindText.empty())
                    kind = kindText.front();
            }
        }
        // A line without "|" still has kind 0 here, so it gets no object and only its caption is
        // listed.
        std::unique_ptr<TQXBitmap> item = CreateBitmap(kind);
        if (item) {
            item->sValue = std::move(value);
            item->sDetails = DetailsOfMenuCaption(caption);
        }
        zelvo::AddCompletionEntry(Items, caption, std::move(item));
    }
}

void TQXCustomMemoStyles::LoadHintList()
{
    if (!SynIni)
        return;
    // Fills the list FHintParameter owns in place, replacing earlier hints. Without a companion
    // file the function has already returned, and they stay.
    TElWideStringList& parameters = FHintParameter.Parameters();
    parameters.Clear();
    SynIni->ReadSectionValues(u"Hints", &parameters);
}
