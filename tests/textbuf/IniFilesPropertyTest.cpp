// Seeded random checks of the ini classes: random names and values written, saved and
// read back by a fresh object, and random bytes loaded and saved.
#include "textbuf/MemIni.h"

#include "TempDir.h"
#include "platform/CodePages.h"
#include "platform/IniDocument.h"
#include "platform/TextCodec.h"
#include "textbuf/QXUnicodeStrings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>

namespace {

using zelvo::TextEncoding;
using zelvo::test::TempDir;

std::vector<std::u16string> IniItems(TElWideStrings& list)
{
    std::vector<std::u16string> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(list.Strings(i));
    return out;
}

// The ini classes under test, each opened on a file name; `memory` ones hold the file
// until UpdateFile and read an empty value as the default.
struct IniStore {
    const char* name;
    bool memory;
    bool ansi;                // the file is in the system ANSI code page
    std::string initialBytes; // written before the first open; none when empty
    std::function<std::unique_ptr<TCustomIniFile>(const std::u16string&)> open;
};

std::vector<IniStore> Stores()
{
    // Bytes that are no UTF-8: the file is read and written in the ANSI code page.
    const std::string ansi = "; \xE9t\xE9\r\n";
    auto memory = [](TextEncoding encoding) {
        return [encoding](const std::u16string& f) { return std::make_unique<TMemIniFileW>(f, encoding); };
    };
    auto profile = [](const std::u16string& f) { return std::make_unique<TIniFileW>(f); };
    return {
        {"MemoryUtf16", true, false, "", memory(TextEncoding::Utf16LE)},
        {"MemoryUtf8", true, false, "", memory(TextEncoding::Utf8)},
        {"MemoryDetect", true, false, "", memory(TextEncoding::Detect)},
        {"MemoryAnsi", true, true, ansi, memory(TextEncoding::Detect)},
        {"ProfileUtf8", false, false, "", profile},
        {"ProfileUtf16", false, false, "\xFF\xFE", profile},
        {"ProfileAnsi", false, true, ansi,
         [](const std::u16string& f) { return std::make_unique<TQXIniFile>(f); }},
        {"ListUtf16", false, false, "",
         [](const std::u16string& f) { return std::make_unique<TIniFileUTF16>(f); }},
    };
}

// Units that matter to an ini line, to its encodings and to the escape, with plain
// letters in between; surrogate pairs come in whole and as lone halves. The first ones are
// harmless in a name, so that `tame` text is mostly accepted as one.
std::u16string RandomText(std::mt19937& random, size_t maxLength, bool tame = false)
{
    constexpr size_t kTame = 12;
    static const std::u16string_view kUnits[] = {
        u"a",      u"K",          u"k",      u"0",      u" ",      u"\u00e9", u"\u00c9", u"\u0416",
        u"\u0436", u"\U00010400", u"[",      u";",      u"A",      u"\t",     u"\r",     u"\n",
        u"=",      u"]",          u"\"",     u"'",      u"\\",     u"\x7F",   u"\uFEFF", u"\u2028",
        u"\u0085", u"\U0001F600", u"\xD800", u"\xDBFF", u"\xDC80", u"\xDFFF",
    };
    std::u16string out;
    size_t length = std::uniform_int_distribution<size_t>(0, maxLength)(random);
    for (size_t i = 0; i < length; ++i) {
        if (!tame && random() % 12 == 0)
            out += u'\0';
        else
            out += kUnits[random() % (tame ? kTame : std::size(kUnits))];
    }
    return out;
}

std::u16string_view Trimmed(std::u16string_view s)
{
    while (!s.empty() && s.front() <= u' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() <= u' ')
        s.remove_suffix(1);
    return s;
}

bool HasLineBreakOrLoneSurrogate(std::u16string_view s)
{
    for (size_t i = 0; i < s.size(); ++i) {
        char16_t c = s[i];
        if (c == u'\r' || c == u'\n')
            return true;
        bool high = c >= 0xD800 && c <= 0xDBFF, low = c >= 0xDC00 && c <= 0xDFFF;
        if (high && (i + 1 == s.size() || s[i + 1] < 0xDC00 || s[i + 1] > 0xDFFF))
            return true;
        if (low && (i == 0 || s[i - 1] < 0xD800 || s[i - 1] > 0xDBFF))
            return true;
    }
    return false;
}

bool AnsiHolds(std::u16string_view s)
{
    std::string bytes;
    bool lossless = false;
    zelvo::WideToMultiByte(zelvo::SystemAnsiCodePage(), s.data(), s.size(), bytes, &lossless);
    std::u16string back;
    zelvo::MultiByteToWide(zelvo::SystemAnsiCodePage(), bytes.data(), bytes.size(), back);
    return s.empty() || (lossless && back == s);
}

// The names a line can give back: a header ends at "]", a key at "=", a key line must not
// read as a header or a comment, and an ANSI file has only its code page's characters.
bool SectionAccepted(std::u16string_view name, bool ansi)
{
    auto t = Trimmed(name);
    return !HasLineBreakOrLoneSurrogate(t) && t.find(u']') == t.npos && (!ansi || AnsiHolds(t));
}

bool KeyAccepted(std::u16string_view name, bool ansi)
{
    auto t = Trimmed(name);
    return !t.empty() && !HasLineBreakOrLoneSurrogate(t) && t.find(u'=') == t.npos && t[0] != u'[' &&
           t[0] != u';' && (!ansi || AnsiHolds(t));
}

// The same name as another caller might spell it: other ASCII letter case, other padding.
std::u16string Respelled(std::mt19937& random, std::u16string_view name)
{
    std::u16string out(name);
    for (auto& c : out)
        if (random() % 2 && ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            c ^= 0x20;
    if (random() % 3 == 0)
        out = u" " + out;
    if (random() % 3 == 0)
        out += u"\t";
    return out;
}

// What the file should hold: sections and keys in file order under the spelling that
// created them, each with the value last written.
struct Model {
    struct Section {
        std::u16string name;
        std::vector<std::pair<std::u16string, std::u16string>> keys;
    };
    std::vector<Section> sections;

    Section* Find(std::u16string_view name)
    {
        auto key = zelvo::IniNameKey(name);
        for (auto& s : sections)
            if (zelvo::IniNameKey(s.name) == key)
                return &s;
        return nullptr;
    }
    void Write(std::u16string_view section, std::u16string_view key, std::u16string_view value)
    {
        Section* s = Find(section);
        if (!s)
            s = &sections.emplace_back(Section{std::u16string(Trimmed(section)), {}});
        for (auto& [k, v] : s->keys)
            if (zelvo::IniNameKey(k) == zelvo::IniNameKey(key)) {
                v = value;
                return;
            }
        s->keys.emplace_back(Trimmed(key), value);
    }
    void Delete(std::u16string_view section, std::u16string_view key)
    {
        if (Section* s = Find(section))
            std::erase_if(s->keys, [&](const auto& kv) {
                return zelvo::IniNameKey(kv.first) == zelvo::IniNameKey(key);
            });
    }
    void Erase(std::u16string_view section)
    {
        std::erase_if(sections, [&](const Section& s) {
            return zelvo::IniNameKey(s.name) == zelvo::IniNameKey(section);
        });
    }
};

// Everything a caller can list: section names, and each section's "key=value" lines.
std::vector<std::vector<std::u16string>> Snapshot(TCustomIniFile& ini)
{
    TElWideStringList list;
    ini.ReadSections(&list);
    std::vector<std::vector<std::u16string>> out{IniItems(list)};
    for (const auto& section : out.front()) {
        ini.ReadSectionValues(section, &list);
        out.push_back(IniItems(list));
    }
    return out;
}

void ExpectHolds(TCustomIniFile& ini, const Model& model, bool memory, std::mt19937& random)
{
    TElWideStringList list;
    ini.ReadSections(&list);
    std::vector<std::u16string> sections;
    for (const auto& s : model.sections)
        sections.push_back(s.name);
    ASSERT_EQ(IniItems(list), sections);
    const std::u16string kMissing = u"\x1F<missing>";
    for (const auto& s : model.sections) {
        std::vector<std::u16string> keys;
        for (const auto& [k, v] : s.keys) {
            keys.push_back(k);
            auto expected = v.empty() && memory ? kMissing : v;
            EXPECT_EQ(ini.ReadString(Respelled(random, s.name), Respelled(random, k), kMissing), expected);
        }
        ini.ReadSection(s.name, &list);
        EXPECT_EQ(IniItems(list), keys);
    }
}

TEST(IniFilesProperty, EveryAcceptedWriteReadsBackAndRefusedOnesChangeNothing)
{
    for (const auto& store : Stores())
        // Profile files are rewritten (and flushed to disk) at every write: fewer rounds.
        for (unsigned seed = 1; seed <= (store.memory ? 20u : 5u); ++seed) {
            SCOPED_TRACE(std::string(store.name) + " seed " + std::to_string(seed));
            std::mt19937 random(seed);
            TempDir dir;
            const auto file = dir.File16("p.ini");
            if (!store.initialBytes.empty())
                dir.Write("p.ini", store.initialBytes);
            auto ini = store.open(file);
            Model model;
            std::vector<std::u16string> sectionNames, keyNames;
            auto name = [&](std::vector<std::u16string>& used) {
                if (!used.empty() && random() % 3 != 0)
                    return Respelled(random, used[random() % used.size()]);
                auto fresh = RandomText(random, 4, random() % 8 != 0);
                used.push_back(fresh);
                return fresh;
            };
            for (int step = 0; step < 150; ++step) {
                auto section = name(sectionNames);
                auto key = name(keyNames);
                unsigned op = random() % 20;
                if (op == 0) {
                    ini->EraseSection(section);
                    model.Erase(section);
                } else if (op <= 2) {
                    ini->DeleteKey(section, key);
                    model.Delete(section, key);
                } else {
                    auto value = RandomText(random, 8);
                    bool accepted = SectionAccepted(section, store.ansi) && KeyAccepted(key, store.ansi);
                    auto before = Snapshot(*ini);
                    auto bytesBefore = dir.Read("p.ini");
                    ASSERT_EQ(ini->WriteString(section, key, value), accepted)
                        << "step " << step << " section size " << section.size() << " key size "
                        << key.size();
                    if (accepted) {
                        model.Write(section, key, value);
                    } else {
                        EXPECT_EQ(Snapshot(*ini), before) << "step " << step;
                        EXPECT_EQ(dir.Read("p.ini"), bytesBefore) << "step " << step;
                    }
                }
                if (step % 25 == 24) {
                    ASSERT_TRUE(ini->UpdateFile());
                    auto reopened = store.open(file);
                    ExpectHolds(*reopened, model, store.memory, random);
                    ExpectHolds(*ini, model, store.memory, random);
                    if (HasFailure())
                        return;
                }
            }
        }
}

// Random bytes with the characters that shape an ini file, sometimes after a byte-order mark.
std::string RandomIniBytes(std::mt19937& random)
{
    static const std::string_view kMarks[] = {"", "", "", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
    static const std::string_view kPieces[] = {"[",
                                               "]",
                                               "=",
                                               ";",
                                               "\r",
                                               "\n",
                                               "\r\n",
                                               " ",
                                               "\t",
                                               "\"",
                                               "a",
                                               "k",
                                               "S",
                                               std::string_view("\0", 1),
                                               "\x7F",
                                               "\xC3\xA9",
                                               "\xFF",
                                               "\xFE",
                                               "\xEF\xBB\xBF",
                                               "\x80",
                                               "\xD8",
                                               "\xDC"};
    std::string out(kMarks[random() % std::size(kMarks)]);
    size_t length = std::uniform_int_distribution<size_t>(0, 300)(random);
    for (size_t i = 0; i < length; ++i)
        if (random() % 4 == 0)
            out += static_cast<char>(random() & 0xFF);
        else
            out += kPieces[random() % std::size(kPieces)];
    return out;
}

// The text of a file cut into lines at CR LF, CR or LF, as the ini reader cuts it.
std::vector<std::u16string> Lines(std::u16string_view text)
{
    std::vector<std::u16string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of(u"\r\n", pos);
        if (end == text.npos)
            end = text.size();
        lines.emplace_back(text.substr(pos, end - pos));
        pos = end;
        if (pos < text.size() && text[pos] == u'\r')
            ++pos;
        if (pos < text.size() && text[pos] == u'\n')
            ++pos;
    }
    return lines;
}

// True when `inner` is `outer` with some lines left out.
bool IsSubsequence(const std::vector<std::u16string>& inner, const std::vector<std::u16string>& outer)
{
    size_t i = 0;
    for (size_t o = 0; o < outer.size() && i < inner.size(); ++o)
        if (outer[o] == inner[i])
            ++i;
    return i == inner.size();
}

TEST(IniFilesProperty, RandomBytesLoadAndSaveKeepingTheLinesTheyDoNotChange)
{
    struct ByteStore {
        const char* name;
        TextEncoding readAs; // how the store decodes a file without a mark
        std::function<std::unique_ptr<TCustomIniFile>(const std::u16string&)> open;
    } stores[] = {
        {"MemoryUtf16", TextEncoding::Utf16LE,
         [](const std::u16string& f) { return std::make_unique<TMemIniFileW>(f, TextEncoding::Utf16LE); }},
        {"MemoryUtf8", TextEncoding::Utf8,
         [](const std::u16string& f) { return std::make_unique<TMemIniFileW>(f, TextEncoding::Utf8); }},
        {"MemoryDetect", TextEncoding::Detect,
         [](const std::u16string& f) { return std::make_unique<TMemIniFileW>(f); }},
        {"Profile", TextEncoding::Detect,
         [](const std::u16string& f) { return std::make_unique<TIniFileW>(f); }},
        // Converts the file to UTF-16 LE as it opens it.
        {"ListUtf16", TextEncoding::Detect,
         [](const std::u16string& f) { return std::make_unique<TIniFileUTF16>(f); }},
    };
    for (const auto& store : stores)
        for (unsigned seed = 1; seed <= 150; ++seed) {
            SCOPED_TRACE(std::string(store.name) + " seed " + std::to_string(seed));
            std::mt19937 random(seed);
            TempDir dir;
            const auto file = dir.File16("r.ini");
            const std::string original = RandomIniBytes(random);
            dir.Write("r.ini", original);
            const auto lines = Lines(zelvo::DecodeText(original, store.readAs).text);

            auto ini = store.open(file);
            // Whatever the file holds, every listing and every read answers.
            const auto listed = Snapshot(*ini);
            for (const auto& section : listed.front()) {
                TElWideStringList keys;
                ini->ReadSection(section, &keys);
                for (const auto& key : IniItems(keys))
                    ini->ReadString(section, key, u"");
            }
            ASSERT_TRUE(ini->UpdateFile());
            EXPECT_EQ(Lines(zelvo::DecodeText(dir.Read("r.ini")).text), lines);

            // One written key adds its lines and leaves the others in their order.
            TElWideStringList sections;
            ini->ReadSections(&sections);
            std::u16string section =
                sections.Count() > 0 ? sections.Strings(random() % sections.Count()) : u"New";
            if (!ini->WriteString(section, u"added", u"v\r\n[x]"))
                continue; // a section read from the bytes that could not be written again
            ASSERT_TRUE(ini->UpdateFile());
            auto after = Lines(zelvo::DecodeText(dir.Read("r.ini")).text);
            EXPECT_TRUE(IsSubsequence(lines, after));
            EXPECT_LE(after.size(), lines.size() + 3);
            EXPECT_EQ(store.open(file)->ReadString(section, u"added", u""), u"v\r\n[x]");
            if (HasFailure())
                return;
        }
}

} // namespace
