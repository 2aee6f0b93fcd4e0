/*
 * Runs the ini classes against real files in a temporary folder: a test writes raw bytes, opens
 * them with one or more stores, and compares both the values read and the exact bytes left on
 * disk. The memory store holds changes until UpdateFile, while TIniFileW writes through at once,
 * so tests shared by both call UpdateFile through the common base before looking at the file.
 * Expected bytes spell out encoding, byte-order mark and line ends, so a writer that alters one of
 * these fails here even when its values still read back.
 */
#include "textbuf/MemIni.h"

#include "CodePageLocale.h"
#include "TempDir.h"
#include "platform/TextCodec.h"
#include "textbuf/QXUnicodeStrings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

using zelvo::TextEncoding;
using zelvo::test::TempDir;

// Builds file bytes for input and for comparison. The mark is on by default because the stores put
// one in front when they write UTF-16.
std::string Utf16LE(std::u16string_view text, bool bom = true)
{
    return zelvo::EncodeText(text, TextEncoding::Utf16LE, bom);
}

// Copies the list into a vector, so that one EXPECT_EQ checks the names, their number and their
// order together.
std::vector<std::u16string> Items(TElWideStrings& list)
{
    std::vector<std::u16string> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(list.Strings(i));
    return out;
}

// The two stores that find a file's form themselves: in memory, and line by line.
struct Store {
    const char* name;
    // Hands back the object through the base class, owned by the caller. Destroying it and opening
    // the same path again is how the tests make sure a value comes from the file and not from
    // memory.
    std::function<std::unique_ptr<TCustomIniFile>(const std::u16string&)> open;
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid for every caller.
const std::vector<Store>& DetectingStores()
{
    static const std::vector<Store> stores{
        {"MemoryDetect", [](const std::u16string& f) { return std::make_unique<TMemIniFileW>(f); }},
        {"Profile", [](const std::u16string& f) { return std::make_unique<TIniFileW>(f); }},
    };
    return stores;
}

TEST(TMemIniFileW, SettingsFileIsUtf16LEWithMarkBothWays)
{
    TempDir dir;
    dir.Write("Zelvo.ini", Utf16LE(u"[Customize]\r\nFontName=Mono \u0416\r\nEmpty=\r\n"));
    TMemIniFileW ini(dir.File16("Zelvo.ini"), TextEncoding::Utf16LE);
    EXPECT_EQ(ini.ReadString(u"customize", u"FONTNAME", u"x"), u"Mono \u0416");
    // A key that is present but empty reads as the default, just like a missing one.
    EXPECT_EQ(ini.ReadString(u"Customize", u"Empty", u"dflt"), u"dflt");
    EXPECT_EQ(ini.ReadString(u"Customize", u"Missing", u"dflt"), u"dflt");
    // Reading, even with a default returned, must not mark the store as changed.
    EXPECT_FALSE(ini.Modified());

    EXPECT_TRUE(ini.WriteInteger(u"Customize", u"TabSize", 4));
    EXPECT_TRUE(ini.WriteBool(u"New", u"Flag", true));
    EXPECT_TRUE(ini.WriteFloat(u"New", u"Zoom", 1.5));
    EXPECT_TRUE(ini.Modified());
    EXPECT_EQ(dir.Read("Zelvo.ini"),
              Utf16LE(u"[Customize]\r\nFontName=Mono \u0416\r\nEmpty=\r\n")); // not yet
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_FALSE(ini.Modified());
    // A new key goes to the end of its section, and a new section follows after an empty line. The
    // bool true is written as 1, and the old lines keep their order and spelling.
    EXPECT_EQ(dir.Read("Zelvo.ini"),
              Utf16LE(u"[Customize]\r\nFontName=Mono "
                      u"\u0416\r\nEmpty=\r\nTabSize=4\r\n\r\n[New]\r\nFlag=1\r\nZoom=1.5\r\n"));

    TMemIniFileW again(dir.File16("Zelvo.ini"), TextEncoding::Utf16LE);
    EXPECT_EQ(again.ReadInteger(u"Customize", u"TabSize", 0), 4);
    EXPECT_TRUE(again.ReadBool(u"New", u"Flag", false));
    EXPECT_EQ(again.ReadFloat(u"New", u"Zoom", 0), 1.5);
}

TEST(TMemIniFileW, LanguageFileIsUtf8AndMarkWinsOverTheGivenEncoding)
{
    TempDir dir;
    // The literal is split because a hex escape takes every hex digit after it: unsplit, the two
    // letters f of "ffnen" would become part of \xB6.
    dir.Write("deu.ini", "\xEF\xBB\xBF[Main]\r\n011=Datei \xC3\xB6"
                         "ffnen\r\n");
    TMemIniFileW lang(dir.File16("deu.ini"), TextEncoding::Utf8);
    EXPECT_EQ(lang.ReadString(u"Main", u"011", u""), u"Datei \u00f6ffnen");

    // A settings file someone re-saved as UTF-8 is still read, and written back as UTF-16.
    dir.Write("Zelvo.ini", "[A]\nk=\xC3\xB6\n");
    TMemIniFileW settings(dir.File16("Zelvo.ini"), TextEncoding::Utf16LE);
    EXPECT_EQ(settings.ReadString(u"A", u"k", u""), u"\u00f6");
    ASSERT_TRUE(settings.UpdateFile());
    // The file came with LF breaks and no mark. It leaves with CR LF and a mark, so a rewrite
    // normalizes the line ends as well as the encoding.
    EXPECT_EQ(dir.Read("Zelvo.ini"), Utf16LE(u"[A]\r\nk=\u00f6\r\n"));

    // A detecting store keeps the form the file had.
    dir.Write("list.ini", "[A]\r\nk=\xC3\xB6\r\n");
    TMemIniFileW detected(dir.File16("list.ini"));
    EXPECT_EQ(detected.Encoding(), TextEncoding::Utf8);
}

// A file with a byte-order mark is written back in the form the mark names, whatever the
// store was created with; a file without one takes the store's encoding.
TEST(TMemIniFileW, MarkedFileIsWrittenBackInItsOwnForm)
{
    struct Case {
        const char* name;
        TextEncoding given;
        // The bytes on disk before the store opens the file, and those expected after an
        // UpdateFile with no edit in between.
        std::string original, written;
    } cases[] = {
        {"Utf16FileInUtf8StoreKeepsLoneSurrogates", TextEncoding::Utf8, Utf16LE(u"[A]\r\nk=\xD800x\r\n"),
         Utf16LE(u"[A]\r\nk=\xD800x\r\n")},
        {"BigEndianFileInUtf16Store", TextEncoding::Utf16LE,
         zelvo::EncodeText(u"[A]\r\nk=\u00f6\r\n", TextEncoding::Utf16BE, true),
         zelvo::EncodeText(u"[A]\r\nk=\u00f6\r\n", TextEncoding::Utf16BE, true)},
        {"Utf8FileInUtf16Store", TextEncoding::Utf16LE, "\xEF\xBB\xBF[A]\r\nk=\xC3\xB6\r\n",
         "\xEF\xBB\xBF[A]\r\nk=\xC3\xB6\r\n"},
        {"UnmarkedUtf8FileInUtf16Store", TextEncoding::Utf16LE, "[A]\r\nk=\xC3\xB6\r\n",
         Utf16LE(u"[A]\r\nk=\u00f6\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.Write("f.ini", c.original);
        TMemIniFileW ini(dir.File16("f.ini"), c.given);
        // Nothing was modified, yet the last case expects new bytes: UpdateFile writes the file
        // even when the store holds no change.
        ASSERT_TRUE(ini.UpdateFile());
        EXPECT_EQ(dir.Read("f.ini"), c.written);
    }
    // The store's own encoding still decides for the next file it is pointed at.
    TempDir dir;
    dir.Write("marked.ini", Utf16LE(u"[A]\r\nk=1\r\n"));
    dir.Write("plain.ini", "[A]\r\nk=\xC3\xB6\r\n");
    TMemIniFileW ini(dir.File16("marked.ini"), TextEncoding::Utf8);
    // The mark overrides the Utf8 given to the constructor, but only for this file. After the
    // Rename below loads an unmarked file, Encoding is Utf8 again; had the store kept Utf16LE, the
    // next save would change the form of that file.
    EXPECT_EQ(ini.Encoding(), TextEncoding::Utf16LE);
    ini.Rename(dir.File16("plain.ini"), true);
    EXPECT_EQ(ini.Encoding(), TextEncoding::Utf8);
    EXPECT_EQ(ini.ReadString(u"A", u"k", u""), u"\u00f6");
}

// The result says whether the text handed back is non-empty, not whether the key exists: a missing
// key with default "x" gives true, and a blank key with an empty default gives false.
TEST(TMemIniFileW, ReadWideStringTellsWhetherTextCameBack)
{
    TMemIniFileW ini;
    ini.WriteString(u"S", u"set", u"v");
    ini.WriteString(u"S", u"blank", u"");
    struct Case {
        std::u16string_view key, def, value;
        bool result;
    } cases[] = {
        {u"set", u"d", u"v", true},  {u"missing", u"x", u"x", true}, {u"missing", u"", u"", false},
        {u"blank", u"", u"", false}, {u"blank", u"d", u"d", true},
    };
    for (const auto& c : cases) {
        // Starts with other text so that a call returning false without setting the value is
        // caught too.
        std::u16string value = u"junk";
        EXPECT_EQ(ini.ReadWideString(u"S", c.key, c.def, value), c.result);
        EXPECT_EQ(value, c.value);
    }
}

TEST(TMemIniFileW, SectionsKeysAndErasure)
{
    TMemIniFileW ini;
    ini.WriteString(u"B", u"x", u"1");
    ini.WriteString(u"A", u"y", u"2");
    ini.WriteString(u"A", u"z", u"3");
    TElWideStringList list;
    ini.ReadSections(&list);
    // Sections come in the order they were created, B before A, not sorted.
    EXPECT_EQ(Items(list), (std::vector<std::u16string>{u"B", u"A"}));
    // The same list is used again without clearing it, so each read must replace what the list
    // held.
    ini.ReadSection(u"A", &list);
    EXPECT_EQ(Items(list), (std::vector<std::u16string>{u"y", u"z"}));
    // Section and key names match without regard to case, here and in the lookup of "Z" and the
    // erasure of "b" below.
    ini.ReadSectionValues(u"a", &list);
    EXPECT_EQ(Items(list), (std::vector<std::u16string>{u"y=2", u"z=3"}));
    EXPECT_TRUE(ini.ValueExists(u"A", u"Z"));
    ini.DeleteKey(u"A", u"z");
    EXPECT_FALSE(ini.ValueExists(u"A", u"z"));
    ini.EraseSection(u"b");
    EXPECT_FALSE(ini.SectionExists(u"B"));
    EXPECT_TRUE(ini.SectionExists(u"A"));
}

TEST(TMemIniFileW, MalformedFileKeepsEverythingItDoesNotChange)
{
    TempDir dir;
    std::string huge(10'000'000, 'q');
    // "[Open" lacks its closing bracket and still counts as section Open. The line without an
    // equals sign and the bytes FF FE, which are not UTF-8, belong to no key but must survive the
    // rewrite.
    std::string original =
        "[Open\r\nno equals\r\nk=1\r\n\x01\x02\xFF\xFE binary\r\nbig=" + huge + "\r\n[B]\r\nj=2\r\n";
    dir.Write("odd.ini", original);
    TMemIniFileW ini(dir.File16("odd.ini"), TextEncoding::Utf8);
    EXPECT_EQ(ini.ReadString(u"Open", u"k", u""), u"1");
    EXPECT_EQ(ini.ReadString(u"Open", u"big", u"").size(), huge.size());
    ini.WriteString(u"B", u"j", u"3");
    ASSERT_TRUE(ini.UpdateFile());
    // The expected file is the original with one value changed. The mark put in front below comes
    // from the store, which writes one for Utf8 even though the file had none.
    std::string expected = original;
    expected.replace(expected.find("j=2"), 3, "j=3");
    EXPECT_EQ(dir.Read("odd.ini"), "\xEF\xBB\xBF" + expected);
}

TEST(TMemIniFileW, FailedWriteIsReportedAndKeepsTheStoreModified)
{
    TempDir dir;
    // The folder does not exist, so the write must fail. Nothing is reported before UpdateFile,
    // since WriteString only changes memory.
    TMemIniFileW ini(dir.File16("no-such-folder/Zelvo.ini"), TextEncoding::Utf16LE);
    ini.WriteString(u"A", u"k", u"v");
    EXPECT_FALSE(ini.UpdateFile());
    EXPECT_TRUE(ini.Modified());
    EXPECT_NE(ini.LastError().find("Zelvo.ini"), std::string::npos) << ini.LastError();
    // With false the store keeps its contents and only takes the new path, so the values that
    // could not be saved go out with the next UpdateFile.
    ini.Rename(dir.File16("Zelvo.ini"), false);
    EXPECT_TRUE(ini.UpdateFile());
    EXPECT_FALSE(ini.Modified());
    EXPECT_EQ(ini.ReadString(u"A", u"k", u""), u"v");
}

TEST(TMemIniFileW, RenameWithReloadReadsTheOtherFile)
{
    TempDir dir;
    dir.Write("eng.ini", "[Main]\r\n011=Open\r\n");
    dir.Write("deu.ini", "[Main]\r\n011=\xC3\x96"
                         "ffnen\r\n");
    TMemIniFileW lang(dir.File16("eng.ini"), TextEncoding::Utf8);
    // With true the contents of the old file are dropped and the new file is read: the same key
    // now gives the German text.
    lang.Rename(dir.File16("deu.ini"), true);
    EXPECT_EQ(lang.ReadString(u"Main", u"011", u""), u"\u00d6ffnen");
    lang.Clear();
    EXPECT_FALSE(lang.SectionExists(u"Main"));
}

// The reader polls one key while this thread writes 26 keys, Ka to Kz, in another section over and
// over. The value read never changes, so a false result means a read saw the store half updated.
TEST(TMemIniFileWThreads, BackgroundReadsWhileTheUserInterfaceWrites)
{
    TMemIniFileW ini;
    ini.WriteString(u"Customize", u"SpellUnderline", u"1");
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop)
            EXPECT_TRUE(ini.ReadBool(u"Customize", u"SpellUnderline", false));
    });
    for (int i = 0; i < 2000; ++i)
        ini.WriteInteger(u"Other", u"K" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)), i);
    // Must come before the join, as the reader loops until it sees the flag. The join must come
    // before the end of the test, because the thread uses ini and stop by reference.
    stop = true;
    reader.join();
}

TEST(TCustomIniFile, TypedReads)
{
    TMemIniFileW ini;
    struct Case {
        std::u16string_view text;
        // The default passed is -5, so -5 here marks text that is not accepted as a whole number:
        // "12abc" is refused outright rather than read as 12, and "0x" has no digits.
        int32_t integer;
        // ReadBool is asked with default true. Text that is no number therefore gives true, "0"
        // gives false, and the other numbers, such as 2 and -3, give true.
        bool boolean;
    } cases[] = {
        {u"0x1F", 31, true}, {u"$10", 16, true}, {u"12abc", -5, true}, {u"2", 2, true},
        {u"0", 0, false},    {u"0x", -5, true},  {u"-3", -3, true},
    };
    for (const auto& c : cases) {
        ini.WriteString(u"S", u"k", c.text);
        EXPECT_EQ(ini.ReadInteger(u"S", u"k", -5), c.integer) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(ini.ReadBool(u"S", u"k", true), c.boolean) << std::string(c.text.begin(), c.text.end());
    }
    EXPECT_TRUE(ini.ReadBool(u"S", u"missing", true));
    EXPECT_FALSE(ini.ReadBool(u"S", u"missing", false));
    ini.WriteString(u"S", u"f", u"abc");
    EXPECT_EQ(ini.ReadFloat(u"S", u"f", 2.5), 2.5);
    struct FloatCase {
        double value;
        // The text has only the digits needed to read back the same double, so 0.1 stays "0.1". An
        // exponent appears for 1e20 but not for 100000.
        std::u16string_view text;
    } floats[] = {{100000, u"100000"}, {-3, u"-3"},   {0, u"0"},
                  {1.5, u"1.5"},       {0.1, u"0.1"}, {1e20, u"1e+20"}};
    for (const auto& f : floats) {
        ini.WriteFloat(u"S", u"f", f.value);
        EXPECT_EQ(ini.ReadString(u"S", u"f", u""), f.text);
        EXPECT_EQ(ini.ReadFloat(u"S", u"f", -1), f.value);
    }
    // A whole number stored as a float has to stay readable as an integer. Written as "1e+05" it
    // would not parse, and the default -1 would come back.
    ini.WriteFloat(u"S", u"f", 100000);
    EXPECT_EQ(ini.ReadInteger(u"S", u"f", -1), 100000);
}

TEST(ProfileIniFiles, LongValuesWholeOrCutByClass)
{
    TempDir dir;
    std::u16string value(5000, u'k');
    // A different last character shows that the end of the value arrived, not just a run of the
    // same letter.
    value[4999] = u'Z';
    dir.Write("syntax.ini", "[Keywords]\r\nlist=" + std::string(value.begin(), value.end()) + "\r\n");
    TIniFileW whole(dir.File16("syntax.ini"));
    EXPECT_EQ(whole.ReadString(u"Keywords", u"list", u""), value);
    EXPECT_EQ(whole.ReadLargeString(u"Keywords", u"list", u""), value);
    EXPECT_EQ(whole.ReadLargeString(u"Keywords", u"none", u""), u"");
    TQXIniFile cut(dir.File16("syntax.ini"));
    // This class returns at most 2047 characters of a value, as TIniFileUTF16 does below.
    // TIniFileW above has no such cut, so the classes are not interchangeable for long lists.
    EXPECT_EQ(cut.ReadString(u"Keywords", u"list", u""), value.substr(0, 2047));
    TIniFileUTF16 utf16(dir.File16("syntax.ini"));
    EXPECT_EQ(utf16.ReadString(u"Keywords", u"list", u""), value.substr(0, 2047));
    EXPECT_EQ(utf16.ReadString(u"Keywords", u"none", u"dflt"), u"dflt");
}

TEST(ProfileIniFiles, WritesKeepTheFileFormAndOtherLines)
{
    TempDir dir;
    dir.Write("h.ini", Utf16LE(u"; keep me\r\n[S]\r\na=\"quoted\"\r\n"));
    TIniFileW ini(dir.File16("h.ini"));
    // The quotes are dropped from the value read but stay in the file, as the bytes compared below
    // show.
    EXPECT_EQ(ini.ReadString(u"S", u"a", u""), u"quoted");
    EXPECT_TRUE(ini.WriteString(u"S", u"b", u"\u00e9"));
    // No UpdateFile comes before this check: the profile class has already written the file,
    // keeping the comment line and the UTF-16 form.
    EXPECT_EQ(dir.Read("h.ini"), Utf16LE(u"; keep me\r\n[S]\r\na=\"quoted\"\r\nb=\u00e9\r\n"));
    EXPECT_EQ(ini.ReadString(u"S", u"b", u""), u"\u00e9");
    ini.DeleteKey(u"S", u"a");
    EXPECT_FALSE(ini.ValueExists(u"S", u"a"));
    TElWideStringList list;
    ini.ReadSectionValues(u"S", &list);
    EXPECT_EQ(Items(list), (std::vector<std::u16string>{u"b=\u00e9"}));
    EXPECT_TRUE(ini.SectionExists(u"s"));
    ini.EraseSection(u"S");
    EXPECT_FALSE(ini.SectionExists(u"S"));

    TIniFileW missing(dir.File16("none.ini"));
    // A file that does not exist is no error for reading; the default comes back.
    EXPECT_EQ(missing.ReadInteger(u"S", u"k", 7), 7);
}

TEST(IniFiles, NamesThatCannotBeReadBackAreRefusedAndChangeNothing)
{
    TempDir dir;
    const std::string original = "[S]\r\nk=1\r\n";
    dir.Write("h.ini", original);
    struct Case {
        const char* name;
        // Each name would change meaning on the next read: "a=b" would read as key a, "S]x" as
        // section S, "[T]" as a header, and the line break would start a line of its own.
        std::u16string_view section, key;
    } cases[] = {
        {"MemoryStoreKeyWithEquals", u"S", u"a=b"},
        {"MemoryStoreSectionWithBracket", u"S]x", u"k"},
        {"ProfileKeyStartingWithBracket", u"S", u"[T]"},
        {"ProfileSectionWithLineBreak", u"S\r\n[T", u"k"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMemIniFileW memory(dir.File16("h.ini"));
        EXPECT_FALSE(memory.WriteString(c.section, c.key, u"2"));
        // A refused write must leave the store unmodified, or a later save could rewrite the file
        // for nothing.
        EXPECT_FALSE(memory.Modified());
        TIniFileW profile(dir.File16("h.ini"));
        EXPECT_FALSE(profile.WriteString(c.section, c.key, u"2"));
        EXPECT_NE(profile.LastError().find("h.ini"), std::string::npos) << profile.LastError();
        EXPECT_EQ(dir.Read("h.ini"), original);
        EXPECT_EQ(profile.ReadString(u"S", u"k", u""), u"1");
    }
}

// Each ini class writes the value to its file and a fresh object reads it back as it was.
TEST(IniFiles, WrittenValuesReadBackFromTheFileAsThemselves)
{
    struct Case {
        const char* name;
        std::u16string_view value;
    } cases[] = {
        {"LineBreaksCannotInjectSectionsOrKeys", u"a\r\n[Injected]\nevil=1\r"},
        {"BlanksAtTheEnds", u" \t padded \0"},
        {"LoneSurrogates", u"\xD800 \xDC80\xDCFF"},
        {"QuotesAroundTheValue", u"\"quoted\""},
        {"PathWithBackslashes", u"C:\\dir\\n.txt"},
    };
    // The encoding is given for the memory stores, so the same values are tried in UTF-16 and in
    // UTF-8, where lone surrogates have no regular form.
    const Store stores[] = {
        {"MemoryUtf16",
         [](const std::u16string& f) { return std::make_unique<TMemIniFileW>(f, TextEncoding::Utf16LE); }},
        {"MemoryUtf8",
         [](const std::u16string& f) { return std::make_unique<TMemIniFileW>(f, TextEncoding::Utf8); }},
        {"Profile", [](const std::u16string& f) { return std::make_unique<TIniFileW>(f); }},
    };
    for (const auto& store : stores)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(store.name) + " " + c.name);
            TempDir dir;
            const auto file = dir.File16("v.ini");
            {
                // This object lives only inside the block, so the second open below has to take
                // its values from disk.
                auto ini = store.open(file);
                EXPECT_TRUE(ini->WriteString(u"S", u"k", c.value));
                EXPECT_TRUE(ini->WriteString(u"S", u"after", u"1"));
                EXPECT_TRUE(ini->UpdateFile());
            }
            auto ini = store.open(file);
            EXPECT_EQ(ini->ReadString(u"S", u"k", u""), c.value);
            TElWideStringList list;
            ini->ReadSections(&list);
            // The value with line breaks contains "[Injected]" and "evil=1". Exactly one section
            // and two keys show that none of it became structure.
            EXPECT_EQ(Items(list), std::vector<std::u16string>{u"S"});
            ini->ReadSection(u"S", &list);
            EXPECT_EQ(Items(list), (std::vector<std::u16string>{u"k", u"after"}));
        }
}

// An ANSI file stays ANSI; what its code page lacks (no Windows code page has Tibetan or
// emoji) is written as escapes, and a name holding it is refused.
TEST(IniFiles, AnsiFileKeepsWhatItsCodePageLacks)
{
    const zelvo::test::CodePageLocale locale("C"); // the system page is a legacy one, 1252
    const std::string original = "; \xE9t\xE9\r\n[S]\r\n";
    const std::u16string value = u"\u0F00 \U0001F600 x";
    // Each UTF-16 unit the page lacks becomes the byte 7F and four hex digits, so U+1F600 takes
    // two escapes, D83D and DE00. The literal is split after each \x7F to keep those digits out of
    // the C++ escape.
    const std::string line = "k=\x7F"
                             "0F00 \x7F"
                             "D83D\x7F"
                             "DE00 x\r\n";
    for (const auto& store : DetectingStores()) {
        SCOPED_TRACE(store.name);
        TempDir dir;
        dir.Write("a.ini", original);
        {
            auto ini = store.open(dir.File16("a.ini"));
            EXPECT_TRUE(ini->WriteString(u"S", u"k", value));
            // Only values are escaped. A section or key name the page cannot hold makes the write
            // fail, and the file bytes below show no trace of either attempt.
            EXPECT_FALSE(ini->WriteString(u"S", u"\U0001F600", u"1"));
            EXPECT_FALSE(ini->WriteString(u"\u0F00", u"k", u"1"));
            EXPECT_TRUE(ini->UpdateFile());
        }
        EXPECT_EQ(dir.Read("a.ini"), original + line);
        EXPECT_EQ(store.open(dir.File16("a.ini"))->ReadString(u"S", u"k", u""), value);
    }
}

// Under a UTF-8 locale a file without a mark that is not UTF-8 (a legacy page) keeps its
// bytes where nothing is written, and what is written goes in as UTF-8.
TEST(IniFiles, UnderAUtf8LocaleAFileOfALegacyPageKeepsItsBytes)
{
    const zelvo::test::CodePageLocale locale("C.UTF-8");
    const std::string original = "; \xE9t\xE9\r\n[S]\r\nold=caf\xE9\r\n";
    for (const auto& store : DetectingStores()) {
        SCOPED_TRACE(store.name);
        TempDir dir;
        dir.Write("a.ini", original);
        {
            auto ini = store.open(dir.File16("a.ini"));
            // A byte that is not valid UTF-8 reads as the lone surrogate DC00 plus the byte, so E9
            // becomes U+DCE9. That makes it possible to write the same byte back.
            EXPECT_EQ(ini->ReadString(u"S", u"old", u""), u"caf\xDCE9");
            EXPECT_TRUE(ini->WriteString(u"S", u"k", u"\u4E2D \U0001F600"));
            EXPECT_TRUE(ini->UpdateFile());
        }
        // The file now mixes the old bytes with UTF-8 for the new key; the existing lines are not
        // converted.
        EXPECT_EQ(dir.Read("a.ini"), original + "k=\xE4\xB8\xAD \xF0\x9F\x98\x80\r\n");
    }
}

TEST(TIniFileUTF16, ConvertsOnOpenOnlyWhenNeeded)
{
    TempDir dir;
    // Without a mark, UTF-8 is tried before ANSI: the letters survive the conversion.
    dir.Write("_list.ver", "[deu]\nName=Deutsch \xC3\xBC\n[fra]\nName=Fran\xC3\xA7"
                           "ais\n");
    {
        // The constructor itself converts the file on disk to UTF-16 with a mark and CR LF breaks;
        // no write call is needed.
        TIniFileUTF16 list(dir.File16("_list.ver"));
        EXPECT_EQ(list.ReadString(u"deu", u"Name", u""), u"Deutsch \u00fc");
        TElWideStringList names;
        list.ReadSections(&names);
        EXPECT_EQ(Items(names), (std::vector<std::u16string>{u"deu", u"fra"}));
    }
    const std::string converted = Utf16LE(u"[deu]\r\nName=Deutsch \u00fc\r\n[fra]\r\nName=Fran\u00e7ais\r\n");
    EXPECT_EQ(dir.Read("_list.ver"), converted);
    {
        // Opening a file already in UTF-16 must leave its bytes as they are.
        TIniFileUTF16 again(dir.File16("_list.ver"));
    }
    EXPECT_EQ(dir.Read("_list.ver"), converted);

    {
        // A missing file is created holding just the mark. If it cannot be created, as in the
        // missing folder below, the constructor throws.
        TIniFileUTF16 created(dir.File16("new.ver"));
    }
    EXPECT_EQ(dir.Read("new.ver"), "\xFF\xFE");
    EXPECT_THROW(TIniFileUTF16(dir.File16("no/such/dir/x.ver")), std::runtime_error);
}

TEST(TIniFileUTF16, SectionNamesStopAtTheListLimit)
{
    TempDir dir;
    std::u16string text;
    // Makes 1000 distinct names of 14 characters: the digit changes with every step, the repeated
    // letter every 10 and the capital every 260.
    for (int i = 0; i < 1000; ++i)
        text += u"[section" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) + u"_" +
                std::u16string(4, static_cast<char16_t>(u'a' + (i / 10) % 26)) +
                std::u16string(1, static_cast<char16_t>(u'A' + i / 260)) + u"]\r\n";
    dir.Write("many.ver", Utf16LE(text));
    TIniFileUTF16 list(dir.File16("many.ver"));
    TElWideStringList names;
    list.ReadSections(&names);
    // Counts each name with one terminator, plus one for the end of the list. With 15 units a
    // name, 546 names use 8191 of the 8192 units, and one more would not fit.
    size_t used = 1;
    for (int i = 0; i < names.Count(); ++i)
        used += names.Strings(i).size() + 1;
    EXPECT_LE(used, 8192u);
    EXPECT_GT(used + 16, 8192u); // as many as fit
    EXPECT_LT(names.Count(), 1000);
}

} // namespace
