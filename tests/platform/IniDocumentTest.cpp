#include "platform/IniDocument.h"

#include <gtest/gtest.h>

#include <random>

namespace zelvo {
namespace {

const std::u16string kSample = u"; settings\r\n"
                               u"[Customize]\r\n"
                               u"FontName = DejaVu Sans Mono \r\n"
                               u"no equals sign here\r\n"
                               u"=orphan value\r\n"
                               u"TabSize=4\r\n"
                               u"\r\n"
                               u"; trailing comment\r\n"
                               u"[Empty]\r\n"
                               u"[customize]\r\n"
                               u"TabSize=8\r\n";

TEST(IniDocument, UntouchedTextRoundTripsLineForLine)
{
    IniDocument doc(kSample);
    EXPECT_EQ(doc.Text(), kSample);
    // LF and CR line ends are read too, and written back as CR LF.
    IniDocument mixed(u"[a]\nk=1\rj=2");
    EXPECT_EQ(mixed.Text(), u"[a]\r\nk=1\r\nj=2\r\n");
}

TEST(IniDocument, LookupsIgnoreCaseAndTakeTheFirstOfEqualNames)
{
    IniDocument doc(kSample);
    EXPECT_EQ(doc.Value(u"CUSTOMIZE", u"fontname"), u"DejaVu Sans Mono");
    EXPECT_EQ(doc.Value(u"Customize", u"TabSize"), u"4");
    EXPECT_EQ(doc.Value(u"Customize", u"no equals sign here"), std::nullopt);
    EXPECT_EQ(doc.Value(u"Customize", u""), std::nullopt);
    EXPECT_EQ(doc.Value(u"Missing", u"TabSize"), std::nullopt);
    EXPECT_TRUE(doc.SectionExists(u"empty"));
    EXPECT_FALSE(doc.ValueExists(u"Empty", u"x"));
    EXPECT_EQ(doc.SectionNames(), (std::vector<std::u16string>{u"Customize", u"Empty"}));
    EXPECT_EQ(doc.Keys(u"Customize"), (std::vector<std::u16string>{u"FontName", u"TabSize"}));
    EXPECT_EQ(doc.SectionValues(u"Customize"),
              (std::vector<std::u16string>{u"FontName=DejaVu Sans Mono", u"TabSize=4"}));
}

TEST(IniDocument, WritesChangeOnlyTheirOwnLines)
{
    IniDocument doc(kSample);
    doc.SetValue(u"customize", u"tabsize", u"2");
    doc.SetValue(u"Customize", u"WordWrap", u"1");
    doc.SetValue(u"New", u"Key", u"v=w");
    EXPECT_EQ(doc.Text(), u"; settings\r\n"
                          u"[Customize]\r\n"
                          u"FontName = DejaVu Sans Mono \r\n"
                          u"no equals sign here\r\n"
                          u"=orphan value\r\n"
                          u"TabSize=2\r\n"
                          u"WordWrap=1\r\n"
                          u"\r\n"
                          u"; trailing comment\r\n"
                          u"[Empty]\r\n"
                          u"[customize]\r\n"
                          u"TabSize=8\r\n"
                          u"\r\n"
                          u"[New]\r\n"
                          u"Key=v=w\r\n");
    EXPECT_EQ(doc.Value(u"new", u"KEY"), u"v=w");

    EXPECT_TRUE(doc.DeleteKey(u"Customize", u"FontName"));
    EXPECT_FALSE(doc.DeleteKey(u"Customize", u"FontName"));
    EXPECT_TRUE(doc.EraseSection(u"CUSTOMIZE"));
    EXPECT_FALSE(doc.SectionExists(u"Customize"));
    // The blank line closing the erased section goes with it.
    EXPECT_EQ(doc.Text(), u"; settings\r\n[Empty]\r\n[New]\r\nKey=v=w\r\n");
}

// Blanks around a name are not part of it, whichever call finds, reads, writes or deletes it.
TEST(IniDocument, PaddedNamesMeanTheTrimmedName)
{
    struct Case {
        const char* name;
        std::u16string_view writeSection, writeKey, readSection, readKey;
    } cases[] = {
        {"SectionPaddedOnWriteAndRead", u" sp ", u"k", u" sp ", u"k"},
        {"SectionPaddedOnWriteOnly", u" sp ", u"k", u"sp", u"k"},
        {"SectionPaddedOnReadOnly", u"sp", u"k", u"\tsp ", u"k"},
        {"KeyPaddedOnWriteAndRead", u"sp", u" k ", u"sp", u" k "},
        {"KeyPaddedOnReadOnly", u"sp", u"k", u"sp", u"k\t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IniDocument doc;
        doc.SetValue(c.writeSection, c.writeKey, u"1");
        doc.SetValue(c.writeSection, c.writeKey, u"2");
        EXPECT_EQ(doc.Text(), u"[sp]\r\nk=2\r\n");
        EXPECT_EQ(doc.Value(c.readSection, c.readKey), u"2");
        EXPECT_TRUE(doc.SectionExists(c.readSection));
        EXPECT_TRUE(doc.ValueExists(c.readSection, c.readKey));
        EXPECT_EQ(doc.Keys(c.readSection), std::vector<std::u16string>{u"k"});
        EXPECT_EQ(doc.SectionValues(c.readSection), std::vector<std::u16string>{u"k=2"});
        EXPECT_TRUE(doc.DeleteKey(c.readSection, c.readKey));
        EXPECT_EQ(doc.Text(), u"[sp]\r\n");
        EXPECT_TRUE(doc.EraseSection(c.readSection));
        EXPECT_EQ(doc.Text(), u"");
    }
}

// A name that would read back as another name, or as no name at all, is refused and
// changes nothing.
TEST(IniDocument, NamesThatCannotBeReadBackAreRefused)
{
    const std::u16string before = u"[S]\r\nk=1\r\n";
    struct Case {
        const char* name;
        std::u16string_view section, key;
    } cases[] = {
        {"KeyWithEquals", u"S", u"a=b"},
        {"KeyStartingWithBracket", u"S", u"[T]"},
        {"KeyStartingWithSemicolonAfterBlanks", u"S", u"  ;k"},
        {"EmptyKey", u"S", u""},
        {"BlankKey", u"S", u" \t "},
        {"KeyWithLineFeed", u"S", u"a\nb"},
        {"KeyWithCarriageReturn", u"S", u"a\rb"},
        {"KeyWithLoneSurrogate", u"S", u"a\xD800"},
        {"SectionWithClosingBracket", u"a]b", u"k"},
        {"SectionWithLineFeed", u"S\n[T", u"k"},
        {"SectionWithLoneSurrogate", u"\xDC00", u"k"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IniDocument doc(before);
        EXPECT_FALSE(doc.SetValue(c.section, c.key, u"2"));
        EXPECT_EQ(doc.Text(), before);
    }
    // What stays allowed: brackets, semicolons and equals signs where they do no harm,
    // surrogate pairs, and padding, which is trimmed.
    IniDocument doc;
    EXPECT_TRUE(doc.SetValue(u"[a=b;c", u"k]\U0001F600;[", u"1"));
    EXPECT_TRUE(doc.SetValue(u" S ", u" k ", u"2"));
    EXPECT_TRUE(doc.SetValue(u"", u"k", u"3"));
    EXPECT_EQ(doc.Text(), u"[[a=b;c]\r\nk]\U0001F600;[=1\r\n\r\n[S]\r\nk=2\r\n\r\n[]\r\nk=3\r\n");
    IniDocument again(doc.Text());
    EXPECT_EQ(again.Value(u"[a=b;c", u"k]\U0001F600;["), u"1");
    EXPECT_EQ(again.Value(u"", u"k"), u"3");
}

// '#' stands for the escape character U+007F, which C++ literals make hard to read.
std::u16string Escaped(std::u16string_view text)
{
    std::u16string out(text);
    for (auto& c : out)
        if (c == u'#')
            c = 0x7F;
    return out;
}

// Every value reads back as itself; only what a line cannot hold changes its form.
TEST(IniDocument, ValuesReadBackAsWritten)
{
    using namespace std::string_view_literals;
    struct Case {
        const char* name;
        std::u16string_view value;
        std::u16string line; // as written, '#' for the escape character
    } cases[] = {
        {"LineFeedsCannotInjectASection", u"a\n[Injected]\nevil=1", u"k=a#000A[Injected]#000Aevil=1"},
        {"CarriageReturns", u"a\rb\r\nc\r", u"k=a#000Db#000D#000Ac#000D"},
        {"BlanksAtTheEnds", u" a b\t", u"k=#0020a b#0009"},
        {"OnlyBlanks", u"   ", u"k=#0020 #0020"},
        {"NulAtTheEnd", u"a\0"sv, u"k=a#0000"},
        {"NulInside", u"a\0b"sv, std::u16string(u"k=a\0b"sv)},
        {"TheEscapeCharacter", u"\x7F", u"k=#007F"},
        {"TextLikeAnEscape",
         u"\x7F"
         u"0041",
         u"k=#007F0041"},
        {"LoneHighSurrogate", u"\xD800x", u"k=#D800x"},
        {"LoneLowSurrogate", u"x\xDFFF", u"k=x#DFFF"},
        {"SurrogatesInTheWrongOrder", u"\xDE00\xD83D", u"k=#DE00#D83D"},
        {"SurrogatePair", u"\U0001F600", u"k=\U0001F600"},
        {"BackslashesOfAPath", u"C:\\dir\\n.txt", u"k=C:\\dir\\n.txt"},
        {"QuotesKeptInTheMemoryForm", u"\"C:\\x.exe\" \"%1\"", u"k=\"C:\\x.exe\" \"%1\""},
        {"NamesAndCommentCharacters", u"=[x];y", u"k==[x];y"},
        {"Empty", u"", u"k="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IniDocument doc;
        EXPECT_TRUE(doc.SetValue(u"S", u"k", c.value));
        EXPECT_EQ(doc.Text(), u"[S]\r\n" + Escaped(c.line) + u"\r\n");
        IniDocument again(doc.Text());
        EXPECT_EQ(again.Value(u"S", u"k"), c.value);
        EXPECT_EQ(again.SectionValues(u"S"), std::vector<std::u16string>{u"k=" + std::u16string(c.value)});
        EXPECT_EQ(again.SectionNames(), std::vector<std::u16string>{u"S"});
        EXPECT_EQ(again.Keys(u"S"), std::vector<std::u16string>{u"k"});
    }
}

// Lines written before values were escaped read as they always did: a backslash or a
// quote means nothing special, and a stray escape character without four hex digits is
// itself.
TEST(IniDocument, OldValuesReadUnchanged)
{
    IniDocument doc(Escaped(u"[S]\r\n"
                            u"path=C:\\dir\\n.txt\r\n"
                            u"unc = \\\\server\\share\\ \r\n"
                            u"cmd=\"C:\\x.exe\" \"%1\"\r\n"
                            u"pct=%APPDATA%\\x\r\n"
                            u"stray=a#00G1#12\r\n"));
    EXPECT_EQ(doc.Value(u"S", u"path"), u"C:\\dir\\n.txt");
    EXPECT_EQ(doc.Value(u"S", u"unc"), u"\\\\server\\share\\");
    EXPECT_EQ(doc.Value(u"S", u"cmd"), u"\"C:\\x.exe\" \"%1\"");
    EXPECT_EQ(doc.Value(u"S", u"pct"), u"%APPDATA%\\x");
    EXPECT_EQ(doc.Value(u"S", u"stray"), Escaped(u"a#00G1#12"));
}

// The profile functions strip one pair of quotes; a value with its own keeps them by
// being written inside one more pair.
TEST(IniDocument, StrippedQuotesReadBackAsWritten)
{
    struct Case {
        const char* name;
        std::u16string_view value, line;
    } cases[] = {
        {"DoubleQuoted", u"\"a b\"", u"k=\"\"a b\"\""},
        {"SingleQuoted", u"'a'", u"k=\"'a'\""},
        {"TwoQuotes", u"\"\"", u"k=\"\"\"\""},
        {"OneQuote", u"\"", u"k=\""},
        {"QuoteOnOneSide", u"\"a", u"k=\"a"},
        {"DifferentQuotes", u"'a\"", u"k='a\""},
        {"Plain", u"a", u"k=a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IniDocument doc(IniQuotes::Stripped);
        EXPECT_TRUE(doc.SetValue(u"S", u"k", c.value));
        EXPECT_EQ(doc.Text(), u"[S]\r\n" + std::u16string(c.line) + u"\r\n");
        EXPECT_EQ(IniDocument(doc.Text(), IniQuotes::Stripped).Value(u"S", u"k"), c.value);
    }
    // A quoted value of an old file loses its quotes, as it always did.
    EXPECT_EQ(IniDocument(u"[S]\r\nk= \"a\" \r\n", IniQuotes::Stripped).Value(u"S", u"k"), u"a");
    EXPECT_EQ(IniDocument(u"[S]\r\nk= \"a\" \r\n").Value(u"S", u"k"), u"\"a\"");
}

// Deleting a key or a section leaves nothing of that name to be read in its place.
TEST(IniDocument, DeletedNamesDoNotComeBack)
{
    const std::u16string text = u"[S]\r\nk=1\r\nj=2\r\n K =3\r\n[s]\r\nk=4\r\n";
    struct Case {
        const char* name;
        bool section; // EraseSection, else DeleteKey(S, k)
        std::u16string_view left;
    } cases[] = {
        {"DeletedKeyTakesItsDuplicatesAlong", false, u"[S]\r\nj=2\r\n[s]\r\nk=4\r\n"},
        {"ErasedSectionTakesItsDuplicatesAlong", true, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IniDocument doc(text);
        EXPECT_TRUE(c.section ? doc.EraseSection(u"S") : doc.DeleteKey(u"S", u"k"));
        EXPECT_EQ(doc.Text(), c.left);
        EXPECT_EQ(doc.Value(u"S", u"k"), std::nullopt);
        EXPECT_FALSE(c.section ? doc.EraseSection(u"S") : doc.DeleteKey(u"S", u"k"));
    }
}

TEST(IniDocument, EmptyDocumentGetsSectionsWithoutLeadingBlankLine)
{
    IniDocument doc;
    doc.SetValue(u"A", u"x", u"1");
    doc.SetValue(u"B", u"y", u"");
    EXPECT_EQ(doc.Text(), u"[A]\r\nx=1\r\n\r\n[B]\r\ny=\r\n");
    EXPECT_EQ(doc.Value(u"B", u"y"), u"");
}

TEST(IniDocument, MalformedInputIsKeptAndReadSafely)
{
    // An unclosed header still opens a section; binary bytes and a huge line survive.
    std::u16string huge(10'000'000, u'x');
    std::u16string text = u"[Open\r\nk=1\r\n";
    text += u'\0';
    text += u"\x0001\xFFFF=\xD800\r\n";
    text += u"big=" + huge + u"\r\n";
    IniDocument doc(text);
    EXPECT_EQ(doc.Value(u"Open", u"k"), u"1");
    EXPECT_EQ(doc.Value(u"Open", u"big")->size(), huge.size());
    EXPECT_EQ(doc.Text(), text);
}

std::vector<std::u16string> LinesOf(std::u16string_view text)
{
    std::vector<std::u16string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = std::min(text.find_first_of(u"\r\n", pos), text.size());
        lines.emplace_back(text.substr(pos, end - pos));
        pos = end;
        if (pos < text.size() && text[pos] == u'\r')
            ++pos;
        if (pos < text.size() && text[pos] == u'\n')
            ++pos;
    }
    return lines;
}

// Random text as an ini file, with the pieces that shape one: every line survives a
// parse, a write changes or adds only its own lines, and the written value reads back.
TEST(IniDocument, RandomTextKeepsItsLinesAndTakesWrites)
{
    static const std::u16string_view kPieces[] = {
        u"[", u"]", u"=",    u";",    u"\r",     u"\n",         u"\r\n",   u" ",      u"\t",     u"\"",
        u"a", u"K", u"\x7F", u"0041", u"\u00e9", u"\U0001F600", u"\xD800", u"\xDC00", u"\uFEFF",
    };
    for (unsigned seed = 1; seed <= 20000; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        std::u16string text;
        for (size_t n = random() % 200; n > 0; --n)
            if (random() % 4 == 0)
                text += static_cast<char16_t>(random());
            else
                text += kPieces[random() % std::size(kPieces)];
        IniDocument doc(text);
        const auto lines = LinesOf(text);
        ASSERT_EQ(LinesOf(doc.Text()), lines);
        EXPECT_EQ(IniDocument(doc.Text()).Text(), doc.Text());

        const auto sections = doc.SectionNames();
        for (const auto& section : sections)
            for (const auto& key : doc.Keys(section))
                EXPECT_TRUE(doc.Value(section, key).has_value());
        const std::u16string section = sections.empty() ? u"New" : sections[random() % sections.size()];
        const auto keys = doc.Keys(section);
        // An existing key (its line is rewritten) or a new one (added after the last key).
        const bool existing = !keys.empty() && random() % 2;
        const std::u16string key = existing ? keys[random() % keys.size()] : u"added";
        std::u16string value(kPieces[random() % std::size(kPieces)]);
        value += kPieces[random() % std::size(kPieces)];
        if (!doc.SetValue(section, key, value))
            continue; // a name from the text that no line could be written under
        auto after = LinesOf(doc.Text());
        if (existing) {
            ASSERT_EQ(after.size(), lines.size());
            size_t changed = 0;
            for (size_t i = 0; i < lines.size(); ++i)
                changed += after[i] != lines[i];
            EXPECT_LE(changed, 1u);
        } else {
            EXPECT_LE(after.size(), lines.size() + 3);
            size_t kept = 0;
            for (const auto& line : after)
                if (kept < lines.size() && line == lines[kept])
                    ++kept;
            EXPECT_EQ(kept, lines.size());
        }
        IniDocument again(doc.Text());
        EXPECT_EQ(again.Value(section, key), value);
        auto keysAfter = keys;
        if (!existing)
            keysAfter.push_back(key);
        EXPECT_EQ(again.Keys(section), keysAfter);
        auto sectionsAfter = sections;
        if (sections.empty())
            sectionsAfter.push_back(section);
        EXPECT_EQ(again.SectionNames(), sectionsAfter);

        // A deleted key is gone, whatever lines of the same name the text held.
        const auto& gone = keysAfter[random() % keysAfter.size()];
        EXPECT_TRUE(again.DeleteKey(section, gone));
        EXPECT_EQ(again.Value(section, gone), std::nullopt);
        EXPECT_FALSE(again.DeleteKey(section, gone));
        if (HasFailure())
            return;
    }
}

} // namespace
} // namespace zelvo
