// The completion lists on any bytes: the input holds, between form feeds, a syntax's companion
// file (<syntax>.ini: [AutoComplete], [TagComplete], [UserMenu], [Hints]), its reference data
// (the page's <syntax>.Json and the style sheet's css.json at once), a document and the keys
// to ask for. The lists are walked as the editor walks them: tags, then each tag's
// attributes, then each attribute's values; properties, then each property's values; every
// keyword list of a key asked for or written in the companion; the user menu, the hints and
// the document's words of each key. Whatever the files hold, every request comes back, the
// lists that are to be sorted and free of duplicates are, the entries' images are ones the
// list has, every word of the document's list is one of its words that starts with the key,
// and a second walk answers as the first.
#include "SettingsFolderFuzz.h"

#include "editor/QXMemo.h"
#include "platform/FileIO.h"
#include "platform/HeadlessControlHost.h"
#include "platform/ProfileFiles.h"
#include "platform/Utf8.h"
#include "syntax/QXBitmap.h"
#include "syntax/QXMemoStyles.h"
#include "syntax/ReferenceData.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXUniUtils.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using zelvo::fuzz::Check;

constexpr std::size_t kMaxAsked = 8; // of each kind of name, so that a walk stays short

// The input's parts between form feeds; missing ones are empty.
std::vector<std::string_view> Parts(std::string_view bytes, std::size_t count)
{
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < count) {
        const std::size_t feed = bytes.find('\f');
        if (feed == std::string_view::npos)
            break;
        parts.push_back(bytes.substr(0, feed));
        bytes.remove_prefix(feed + 1);
    }
    parts.push_back(bytes);
    parts.resize(count);
    return parts;
}

std::vector<std::u16string> Lines(std::u16string_view text)
{
    std::vector<std::u16string> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(u'\n', start);
        lines.emplace_back(text.substr(start, end == std::u16string_view::npos ? end : end - start));
        if (end == std::u16string_view::npos)
            return lines;
        start = end + 1;
    }
}

// What a list shows and holds: each entry's text, and of its image the kind, the image index,
// the inserted value and the description.
std::vector<std::u16string> Shown(TElWideStringList& list)
{
    std::vector<std::u16string> out;
    for (int i = 0; i < list.Count(); ++i) {
        out.push_back(list.Strings(i));
        TObject* object = list.Objects(i);
        if (!object)
            continue;
        const auto* item = dynamic_cast<const TQXBitmap*>(object);
        Check(item != nullptr, "an entry holds no image");
        Check(item->nr >= -1 && item->nr <= 27, "image " + std::to_string(item->nr));
        out.push_back(std::u16string(1, item->ch) + u"|" + zelvo::Utf8ToUtf16(std::to_string(item->nr)) +
                      u"|" + item->sValue + u"|" + item->sDetails);
    }
    return out;
}

void CheckSortedWithoutDuplicates(const TElWideStringList& list, const char* what)
{
    for (int i = 1; i < list.Count(); ++i)
        Check(zelvo::CompareTextLocale(list.View(i - 1), list.View(i)) < 0,
              std::string(what) + ": not sorted or a duplicate at " + std::to_string(i) + ": " +
                  zelvo::Utf16ToUtf8(list.View(i - 1)) + " / " + zelvo::Utf16ToUtf8(list.View(i)));
}

// The first names a list shows, as keys for the next step of the walk.
std::vector<std::u16string> Names(const TElWideStringList& list)
{
    std::vector<std::u16string> names;
    for (int i = 0; i < list.Count() && names.size() < kMaxAsked; ++i)
        names.emplace_back(list.View(i));
    return names;
}

// A control of the process's own that holds the document for the words' list.
TQXMemo& Control()
{
    static zelvo::HeadlessControlHost host;
    static const std::unique_ptr<TQXMemo> memo = [] {
        auto made = std::make_unique<TQXMemo>(host);
        made->FontChanged();
        return made;
    }();
    return *memo;
}

bool StartsWithKey(std::u16string_view word, std::u16string_view key)
{
    if (word.size() < key.size())
        return false;
    for (std::size_t i = 0; i < key.size(); ++i) {
        const std::u16string lower = TQXUniUtils::QXWideLowercase(std::u16string(1, key[i]));
        const std::u16string upper = TQXUniUtils::QXWideUppercase(lower.substr(0, 1));
        if (word[i] != lower[0] && word[i] != upper[0])
            return false;
    }
    return true;
}

struct Walk {
    TQXCustomMemoStyles& page;
    TQXCustomMemoStyles& sheet;
    const std::vector<std::u16string>& asked;
    const std::u16string& document;
    std::vector<std::vector<std::u16string>> answers;

    void Keep(TElWideStringList& list) { answers.push_back(Shown(list)); }

    void PageLists()
    {
        TElWideStringList tags, closing, all;
        page.LoadTagList(tags);
        page.LoadStopTagList(closing);
        page.LoadHTMLUserMenu(all, {}, {}, false, false, false);
        CheckSortedWithoutDuplicates(all, "the page's list");
        Keep(tags);
        Keep(closing);
        Keep(all);
        std::vector<std::u16string> tagNames = Names(tags);
        tagNames.insert(tagNames.end(), asked.begin(), asked.end());
        for (const std::u16string& tag : tagNames) {
            TElWideStringList attributes;
            page.LoadHTMLUserMenu(attributes, tag, {}, false, false, false);
            CheckSortedWithoutDuplicates(attributes, "a tag's attributes");
            Keep(attributes);
            std::vector<std::u16string> attributeNames = Names(attributes);
            attributeNames.insert(attributeNames.end(), asked.begin(), asked.end());
            for (const std::u16string& attribute : attributeNames) {
                TElWideStringList values;
                page.LoadHTMLUserMenu(values, tag, attribute, false, false, false);
                Keep(values);
                std::u16string hint;
                page.LoadHTMLHint(tag, attribute, hint, {});
                answers.push_back({hint});
            }
            std::u16string hint;
            page.LoadHTMLHint(tag, {}, hint, {});
            answers.push_back({hint});
        }
    }

    void SheetLists()
    {
        TElWideStringList properties;
        sheet.LoadCSSUserMenu(properties, u"");
        CheckSortedWithoutDuplicates(properties, "the style sheet's list");
        Keep(properties);
        std::vector<std::u16string> names = Names(properties);
        names.insert(names.end(), asked.begin(), asked.end());
        for (const std::u16string& name : names) {
            for (const std::u16string& key : {name, name + u":"}) {
                TElWideStringList values;
                sheet.LoadCSSUserMenu(values, key);
                CheckSortedWithoutDuplicates(values, "a property's values");
                Keep(values);
            }
            std::u16string hint, syntax;
            sheet.LoadCSSHint({}, name, hint, syntax);
            sheet.LoadCSSHint(name, u"inherit", hint, syntax);
            answers.push_back({hint, syntax});
        }
    }

    void KeywordLists()
    {
        for (TQXCustomMemoStyles* set : {&page, &sheet}) {
            for (const std::u16string_view section : {u"AutoComplete", u"TagComplete"}) {
                TElWideStringList keys;
                set->LoadSection(section, keys);
                std::vector<std::u16string> names = Names(keys);
                names.insert(names.end(), asked.begin(), asked.end());
                for (const std::u16string& key : names) {
                    TElWideStringList items;
                    set->LoadKeyList(section, key, items);
                    if (section == u"TagComplete")
                        for (int i = 1; i < items.Count(); ++i)
                            Check(items.View(i - 1) <= items.View(i), "a tag list out of ordinal order");
                    Keep(items);
                }
            }
            for (const bool tagComplete : {false, true}) {
                TElWideStringList menu;
                set->LoadUserMenu(menu, tagComplete, false, false);
                Keep(menu);
            }
            set->LoadHintList();
            Keep(set->FHintParameter.Parameters());
        }
    }

    void Words()
    {
        TQXMemo& memo = Control();
        for (const std::u16string& key : asked) {
            TElWideStringList words;
            const int count = memo.CollectDocumentWords(key, words);
            Check(count == words.Count(), "the count of the words");
            CheckSortedWithoutDuplicates(words, "the document's words");
            for (int i = 0; i < words.Count(); ++i) {
                const std::u16string_view word = words.View(i);
                Check(word.size() >= 2 && StartsWithKey(word, key) &&
                          document.find(word) != std::u16string::npos,
                      "a word not of the document or not of the key: " + zelvo::Utf16ToUtf8(word));
            }
            Keep(words);
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::u16string folder = zelvo::fuzz::ScratchSubfolder(u"Syntax");
    if (folder.empty())
        return 0;
    const std::vector<std::string_view> parts =
        Parts(std::string_view(reinterpret_cast<const char*>(data), size), 4);
    const std::string_view companion = parts[0], reference = parts[1];
    for (const char16_t* name : {u"/Page.ini", u"/Sheet.ini"})
        Check(zelvo::WriteFileAtomic(folder + name, companion), "cannot write the companion");
    for (const char16_t* name : {u"/Page.Json", u"/css.json"})
        Check(zelvo::WriteFileAtomic(folder + name, reference), "cannot write the reference data");
    // Two inputs written within one tick of the clock may have the same time and size.
    zelvo::ProfileFlush();
    zelvo::ForgetReferenceDocuments();

    const std::u16string document = zelvo::Utf8ToUtf16(parts[2]);
    std::vector<std::u16string> asked = Lines(zelvo::Utf8ToUtf16(parts[3]));
    if (asked.size() > kMaxAsked)
        asked.resize(kMaxAsked);
    TQXMemo& memo = Control();
    TQXMemoStrings& lines = *memo.Lines();
    lines.Clear();
    for (const std::u16string& line : Lines(document))
        lines.Add(line);

    std::vector<std::vector<std::u16string>> first;
    for (int round = 0; round < 2; ++round) {
        // Sets of the round's own: a set keeps its user menu and tag lists once read.
        TQXCustomMemoStyles page(folder + u"/Page.syx"), sheet(folder + u"/Sheet.syx");
        page.FSyntaxName = u"HTML";
        sheet.FSyntaxName = u"CSS";
        Walk walk{page, sheet, asked, document, {}};
        walk.PageLists();
        walk.SheetLists();
        walk.KeywordLists();
        walk.Words();
        if (round == 0)
            first = std::move(walk.answers);
        else
            Check(first == walk.answers, "a second walk answered otherwise");
    }
    return 0;
}
