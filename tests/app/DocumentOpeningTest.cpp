// How a file is read before its tab is made: the sniffing of its first bytes, the charsets
// XML and HTML files declare, the encoding chooser's threshold and document names.
#include "app/DocumentOpening.h"

#include "platform/CodePages.h"
#include "platform/FileIO.h"
#include "textbuf/MemIni.h"
#include "textbuf/unitCharsetMap.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace zelvo;

// Checks the steps that lead from a path and its first bytes to the way a document is opened.
// IsFileType reads the head and proposes a mode, helpers look for control bytes, UTF-16 and
// declared charsets, and PlanOpening combines such findings with what the caller, the memory and
// an .editorconfig say. The cases are mostly tables run through one loop, with inputs from fixture
// files, temporary folders or literals. The remaining cases cover the encoding chooser, file names
// and path comparison.
std::string Fixture(const char* name)
{
    // The macro must expand to a string literal, since it is joined with the slash at compile
    // time.
    return std::string(ZELVO_TEST_DATA "/") + name;
}

TEST(DocumentOpening, SniffingTellsBinaryAsciiAndUtf16FilesApart)
{
    struct Case {
        const char* file;
        SniffSettings settings;
        TOpenAs openAs;
        SniffResult result;
    };
    // Each variant below copies these defaults and changes one setting, so two rows with the same
    // file and different results show what that setting decides.
    SniffSettings defaults;
    defaults.openAsBinary = std::u16string(DefaultBinaryExtensions());
    SniffSettings noDetection = defaults;
    // This switch also governs UTF-16 without a mark: utf16le-nobom.txt goes from oaUnicode to
    // oaNone with it off.
    noDetection.detectUTF8 = false;
    SniffSettings strict = defaults;
    // Forbidding control characters does not by itself make a file binary. control-bytes.txt still
    // opens as text, and only nul-pairs.txt turns to oaBinary with its own result,
    // SniffResult::Binary, where a listed extension gives Go.
    strict.allowIllegalCtrlChars = false;
    SniffSettings noElf = defaults;
    // Entries are closed by a space. With ".elf" missing from the list, the same program without
    // an extension falls back to oaNone.
    noElf.openAsBinary = u".exe .bin ";
    const Case cases[] = {
        {"control-bytes.exe", defaults, oaBinary, SniffResult::Go},
        // The same bytes under a text extension are text.
        {"control-bytes.txt", defaults, oaNone, SniffResult::Go},
        {"control-bytes.txt", strict, oaNone, SniffResult::Go},
        // UTF-16 with NUL pairs: text while such characters are allowed, else binary.
        {"nul-pairs.txt", defaults, oaNone, SniffResult::Go},
        {"nul-pairs.txt", strict, oaBinary, SniffResult::Binary},
        {"art.nfo", defaults, oaASCII, SniffResult::Go},
        {"utf16le-nobom.txt", defaults, oaUnicode, SniffResult::Go},
        {"utf16le-nobom.txt", noDetection, oaNone, SniffResult::Go},
        {"utf16be-nobom.txt", defaults, oaUnicodeBE, SniffResult::Go},
        {"utf16le-bom.txt", defaults, oaUnicode, SniffResult::Go},
        {"plain-ascii.txt", defaults, oaNone, SniffResult::Go},
        // A program here has no extension: its ELF header makes it one of the list's ".elf"
        // files, which the list decides about; under a text extension its bytes are text.
        {"elf-executable", defaults, oaBinary, SniffResult::Go},
        {"elf-executable", noElf, oaNone, SniffResult::Go},
        {"elf-executable.txt", defaults, oaNone, SniffResult::Go},
        // The header's name without the control bytes of a program is a text.
        {"elf-named-text", defaults, oaNone, SniffResult::Go},
        // Without an extension, anything else follows the rules of text: NUL bytes may be
        // UTF-16 text as well as data.
        {"plain-text", defaults, oaNone, SniffResult::Go},
        {"shell-script", defaults, oaNone, SniffResult::Go},
        {"nul-bytes", defaults, oaNone, SniffResult::Go},
        {"utf16le-nobom", defaults, oaUnicode, SniffResult::Go},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = Fixture(c.file);
        // The extension is handed over separately and already in lower case. oaNone means that no
        // mode is forced, so the answer comes from the list and the bytes.
        const FileSniff sniff =
            IsFileType(path, LowerExtension(FileNameFromNative(path)), oaNone, c.settings);
        EXPECT_EQ(sniff.openAs, c.openAs);
        EXPECT_EQ(sniff.result, c.result);
        EXPECT_FALSE(sniff.gone);
        // Comparing with the whole file holds only while a fixture is no longer than kSniffBytes,
        // so a larger fixture would fail here.
        EXPECT_EQ(sniff.head, *ReadFileBytes(FileNameFromNative(path)));
    }
}

TEST(DocumentOpening, AFileGoneBeforeTheSniffIsReportedAndNotRead)
{
    test::TempDir dir;
    const FileSniff sniff = IsFileType(dir.File("gone.txt"), u".txt", oaNone, SniffSettings{});
    EXPECT_TRUE(sniff.gone);
    // The result is still Go for a missing file, so a caller has to look at gone as well before it
    // carries on.
    EXPECT_EQ(sniff.result, SniffResult::Go);
    EXPECT_TRUE(sniff.head.empty());
}

TEST(DocumentOpening, OnlyTheFirstBytesAreSniffedAndAForcedModeStays)
{
    test::TempDir dir;
    // The file has to be longer than kSniffBytes, or the size check below would not show that
    // reading stops there.
    dir.Write("big.txt", std::string(10000, 'a'));
    const FileSniff sniff = IsFileType(dir.File("big.txt"), u".txt", oaUTF8, SniffSettings{});
    EXPECT_EQ(sniff.head.size(), kSniffBytes);
    // Plain letters would give oaNone when nothing is forced, as plain-ascii.txt does, so oaUTF8
    // can only come from the argument.
    EXPECT_EQ(sniff.openAs, oaUTF8);
}

TEST(DocumentOpening, BinaryExtensionsMatchWholeEntriesOfTheList)
{
    // ".gz" and ".gzip" are both entries, while ".g" and ".ex" are mere beginnings of entries and
    // must not match. An empty extension must not match either, or every file without one would
    // count as binary.
    const std::u16string_view list = DefaultBinaryExtensions();
    struct Case {
        std::u16string_view ext;
        bool binary;
    } cases[] = {{u".exe", true}, {u".gz", true},   {u".gzip", true}, {u".g", false},
                 {u".ex", false}, {u".txt", false}, {u"", false},     {u".swf", true}};
    for (const Case& c : cases)
        EXPECT_EQ(IsBinaryExtension(list, c.ext), c.binary) << std::string(c.ext.begin(), c.ext.end());
}

TEST(DocumentOpening, ControlBytesAndNulPairs)
{
    struct Case {
        // Bytes with a NUL are given with their length, because a string made from the bare
        // literal would end at the first NUL.
        std::string bytes;
        // The two answers are independent: "a\0b\0" has control bytes but no two NULs side by
        // side. A pair counts at an odd offset too, as in "a\0\0b", where it starts at byte 1.
        // Tab, carriage return and line feed are no control characters here, and empty input
        // passes both checks.
        bool noControls, noNulPair;
    } cases[] = {
        {"", true, true},
        {"tab\tline\r\n", true, true},
        {std::string("a\x01", 2), false, true},
        {std::string("a\0b\0", 4), false, true},
        // A NUL's partner is skipped: "\0a\0" reads as two pairs with one NUL each.
        {std::string("\0a\0", 3), false, true},
        {std::string("ab\0\0", 4), false, false},
        {std::string("a\0\0b", 4), false, false},
        {std::string("\0\0", 2), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HasNoControlChars(c.bytes), c.noControls);
        EXPECT_EQ(HasNoNulPair(c.bytes), c.noNulPair);
    }
}

TEST(DocumentOpening, TheUnicodeTextCheckReportsWhatItFound)
{
    struct Case {
        // In the row with the FF FE mark the literal is split after the mark, since a hex escape
        // would otherwise swallow the following "a" as another digit.
        std::string bytes;
        bool unicode;
        // The exact set of flags is expected, not just one of them. "a\0b\0" reports ASCII in
        // little-endian order plus the NUL bytes, and swapping each pair of bytes gives the
        // REVERSE flag instead. Text that is no UTF-16 must leave 0.
        unsigned found;
    } cases[] = {
        {std::string("a\0b\0", 4), true, IS_TEXT_UNICODE_ASCII16 | IS_TEXT_UNICODE_NULL_BYTES},
        {std::string("\0a\0b", 4), true, IS_TEXT_UNICODE_REVERSE_ASCII16 | IS_TEXT_UNICODE_NULL_BYTES},
        {std::string("\xFF\xFE"
                     "a\0",
                     4),
         true, IS_TEXT_UNICODE_SIGNATURE | IS_TEXT_UNICODE_NULL_BYTES},
        {std::string("\xFE\xFF\0a", 4), true, IS_TEXT_UNICODE_REVERSE_SIGNATURE | IS_TEXT_UNICODE_NULL_BYTES},
        // Cyrillic with a space and a line feed: the controls tell the order.
        {std::string("\x1F\x04 \0\x10\x04\n\0", 8), true,
         IS_TEXT_UNICODE_CONTROLS | IS_TEXT_UNICODE_NULL_BYTES},
        {std::string("\x04\x1F\0 \x04\x10\0\n", 8), true,
         IS_TEXT_UNICODE_REVERSE_CONTROLS | IS_TEXT_UNICODE_NULL_BYTES},
        {"plain text", false, 0},
        {std::string("a\0b", 3), false, 0}, // an odd length is no UTF-16
    };
    for (const Case& c : cases) {
        // Passed by reference: the tests wanted go in and the tests that matched come out. It has
        // to be set again for each case, or one case's findings would limit the next.
        unsigned tests = kSniffUnicodeTests;
        EXPECT_EQ(IsTextUnicode(c.bytes, tests), c.unicode);
        EXPECT_EQ(tests, c.found);
    }
}

TEST(DocumentOpening, DeclaredCharsetsOfXmlAndHtml)
{
    struct Case {
        std::string text;
        // Both functions run on every text. -1 means that no usable declaration was found, as with
        // an XML encoding without quotes. An XML charset that is declared but unknown, or that
        // names us-ascii or utf-16, gives the default passed in instead. For HTML the charset must
        // stand in a meta tag: the same words in a title give -1, and koi8-r in the body does not
        // displace the utf-8 of the head.
        int xml, html;
    } cases[] = {
        {"<?xml version=\"1.0\" encoding=\"windows-1250\"?><a/>", 1250, -1},
        {"<?xml version='1.0' encoding='windows-1250'?><a/>", 1250, -1},
        {"<?XML VERSION=\"1.0\" ENCODING=\"UTF-8\"?>", 65001, -1},
        {"<?xml version=\"1.0\"?><a/>", -1, -1},
        {"<?xml version=\"1.0\" encoding=\"us-ascii\"?>", kCodePageAutoDetect, -1},
        {"<?xml version=\"1.0\" encoding=\"utf-16\"?>", kCodePageAutoDetect, -1},
        {"<?xml version=\"1.0\" encoding=\"no-such-charset\"?>", kCodePageAutoDetect, -1},
        {"<?xml version=\"1.0\" encoding=windows-1250?>", -1, -1},
        {"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></head>", -1,
         65001},
        {"<html><head><meta charset=\"windows-1251\"></head>", -1, 1251},
        {"<html><head><meta charset='iso-8859-2'></head>", -1, 28592},
        {"<head><meta charset=utf-8></head><body><p>charset=koi8-r</p>", -1, 65001},
        {"<head><title>charset=utf-8</title></head>", -1, -1},
        {"<body>no declaration</body>", -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GetXMLEncoding(c.text, kCodePageAutoDetect), c.xml);
        EXPECT_EQ(GetHTMLCharset(c.text, kCodePageAutoDetect), c.html);
    }
    // A UTF-16 default is kept whatever the file declares.
    EXPECT_EQ(GetXMLEncoding("<?xml version=\"1.0\" encoding=\"windows-1250\"?>", kCodePageUtf16LE),
              kCodePageUtf16LE);
    const std::string head = *ReadFileBytes(FileNameFromNative(Fixture("declared-1250.xml")));
    EXPECT_EQ(GetXMLEncoding(head, kCodePageAutoDetect), 1250);
}

TEST(DocumentOpening, ThePlanDecidesModeAndEncodingFromWhatTheOpeningKnows)
{
    // Asked for at run time, so the expected values follow whatever page the platform layer
    // reports instead of a fixed number.
    const int legacy = LegacySingleByteCodePage();
    const std::string xml1250 = "<?xml version=\"1.0\" encoding=\"windows-1250\"?><a/>";
    const std::string xmlUnknown = "<?xml version=\"1.0\" encoding=\"no-such-charset\"?><a/>";
    const std::string html1251 = "<html><head><meta charset=\"windows-1251\"></head>";
    struct Case {
        const char* name;
        OpeningInputs in;
        // The members are the binary flag and the hex flag, so {} is an ordinary text view, {true,
        // false} a file of bytes and {false, true} a text shown in hex.
        OpeningMode mode;
        // The members are the page, the page from a declaration, the byte order mark and the ASCII
        // flag. -1 in the second place means that no declaration is passed on.
        FileEncoding encoding;
    };
    // Starts from default inputs with the extension ".txt" and applies the change at once, so each
    // row states only what differs. The change runs before the call returns, so capturing the
    // strings above by reference is sound.
    auto with = [](auto change) {
        OpeningInputs in;
        in.extension = u".txt";
        change(in);
        return in;
    };
    // Read together, the rows fix an order. Binary mode comes first and always takes the legacy
    // page. For text, a known .editorconfig charset beats a forced mode, a forced mode or the
    // caller's page beats the memory, and the memory beats a declaration. A declaration never
    // replaces the detection; it only travels beside it as codePageXML.
    const Case cases[] = {
        {"a plain text is detected",
         with([](OpeningInputs&) {}),
         {},
         {kCodePageAutoDetect, -1, false, false}},
        {"the caller's page",
         with([](OpeningInputs& in) { in.callersCodePage = 1252; }),
         {},
         {1252, -1, false, false}},
        {"forced UTF-8",
         with([](OpeningInputs& in) { in.sniffed = oaUTF8; }),
         {},
         {kCodePageUtf8, -1, false, false}},
        {"forced UTF-16",
         with([](OpeningInputs& in) { in.sniffed = oaUnicode; }),
         {},
         {kCodePageUtf16LE, -1, false, false}},
        {"forced UTF-16 BE",
         with([](OpeningInputs& in) { in.sniffed = oaUnicodeBE; }),
         {},
         {kCodePageUtf16BE, -1, false, false}},
        {"forced ASCII",
         with([](OpeningInputs& in) { in.sniffed = oaASCII; }),
         {},
         {kCodePageOem, -1, false, true}},
        {"an .nfo file",
         with([](OpeningInputs& in) { in.extension = u".nfo"; }),
         {},
         {kCodePageOem, -1, false, true}},
        {"the mark stays as it was",
         with([](OpeningInputs& in) { in.currentBOM = true; }),
         {},
         {kCodePageAutoDetect, -1, true, false}},
        {"an XML declaration helps the detection",
         with([&](OpeningInputs& in) { in.extension = u".xml", in.head = xml1250; }),
         {},
         {kCodePageAutoDetect, 1250, false, false}},
        {"an XML declaration not looked at",
         with([&](OpeningInputs& in) {
             // The head still holds a declaration of 1250, so the expected -1 shows that the
             // switch alone keeps it from being used.
             in.extension = u".xml", in.head = xml1250, in.checkXMLDeclaration = false;
         }),
         {},
         {kCodePageAutoDetect, -1, false, false}},
        {"an XML declaration of an unknown charset",
         with([&](OpeningInputs& in) { in.extension = u".xml", in.head = xmlUnknown; }),
         {},
         {kCodePageAutoDetect, -1, false, false}},
        {"an XML declaration in a text file",
         with([&](OpeningInputs& in) { in.head = xml1250; }),
         {},
         {kCodePageAutoDetect, -1, false, false}},
        {"an XML declaration under a forced page",
         with([&](OpeningInputs& in) { in.extension = u".xml", in.head = xml1250, in.sniffed = oaUTF8; }),
         {},
         {kCodePageUtf8, -1, false, false}},
        {"an HTML charset",
         with([&](OpeningInputs& in) { in.extension = u".htm", in.head = html1251; }),
         {},
         {kCodePageAutoDetect, 1251, false, false}},
        {"an HTML charset not looked at",
         with([&](OpeningInputs& in) {
             // The same head with the switch left on gives 1251 in the row above, there under
             // ".htm".
             in.extension = u".html", in.head = html1251, in.checkHTMLCharset = false;
         }),
         {},
         {kCodePageAutoDetect, -1, false, false}},
        {"the memory's page in place of the detection",
         with([](OpeningInputs& in) {
             // A remembered page is taken over as a whole, including its mark: useBOM is true in
             // the plan although currentBOM was not set.
             in.remembered = FileEncoding{1251, -1, true, false};
         }),
         {},
         {1251, -1, true, false}},
        {"the memory's page over a declaration",
         with([&](OpeningInputs& in) {
             // The remembered 65001 must come through as codePageXML, not the 1250 that the head
             // declares.
             in.extension = u".xml", in.head = xml1250,
             in.remembered = FileEncoding{kCodePageUtf8, 65001, false, false};
         }),
         {},
         {kCodePageUtf8, 65001, false, false}},
        {"a remembered detection is no page",
         with([](OpeningInputs& in) {
             // Without a real page the whole memory is dropped, so neither its 1250 nor its mark
             // reaches the plan.
             in.remembered = FileEncoding{kCodePageAutoDetect, 1250, true, false};
         }),
         {},
         {kCodePageAutoDetect, -1, false, false}},
        {"a remembered page of 0 is no page",
         with([](OpeningInputs& in) {
             // Page 0 is treated like the automatic detection: the plan falls back to
             // kCodePageAutoDetect and the remembered mark is ignored.
             in.remembered = FileEncoding{0, -1, true, false};
         }),
         {},
         {kCodePageAutoDetect, -1, false, false}},
        {"a forced page wins over the memory",
         with([](OpeningInputs& in) {
             // The losing memory must not leak its mark into the plan, so useBOM is expected to be
             // false.
             in.sniffed = oaUnicode, in.remembered = FileEncoding{1251, -1, true, false};
         }),
         {},
         {kCodePageUtf16LE, -1, false, false}},
        {"the caller's page wins over the memory",
         with([](OpeningInputs& in) {
             // As with a forced mode, the remembered mark is dropped together with the remembered
             // page.
             in.callersCodePage = 1252, in.remembered = FileEncoding{1251, -1, true, false};
         }),
         {},
         {1252, -1, false, false}},
        {"an .editorconfig charset wins over all",
         with([](OpeningInputs& in) {
             in.sniffed = oaUnicode, in.remembered = FileEncoding{1251, -1, false, false};
             // The charset's name decides the mark as well: "utf-8-bom" sets it, "utf-8" clears it
             // and "utf-16be" sets it. A name it does not know changes nothing and leaves
             // currentBOM in force.
             in.editorConfigCharset = u"utf-8-bom";
         }),
         {},
         {kCodePageUtf8, -1, true, false}},
        {"an .editorconfig charset over the memory",
         with([](OpeningInputs& in) {
             // The memory holds a mark, yet plain "utf-8" gives a plan without one.
             in.remembered = FileEncoding{1251, -1, true, false}, in.editorConfigCharset = u"utf-8";
         }),
         {},
         {kCodePageUtf8, -1, false, false}},
        {"an .editorconfig latin1",
         with([](OpeningInputs& in) { in.editorConfigCharset = u"latin1"; }),
         {},
         {legacy, -1, false, false}},
        {"an .editorconfig UTF-16 BE",
         with([](OpeningInputs& in) { in.editorConfigCharset = u"utf-16be"; }),
         {},
         {kCodePageUtf16BE, -1, true, false}},
        {"an .editorconfig charset it does not know",
         with([](OpeningInputs& in) { in.editorConfigCharset = u"klingon", in.currentBOM = true; }),
         {},
         {kCodePageAutoDetect, -1, true, false}},
        {"a binary file",
         with([](OpeningInputs& in) { in.sniffed = oaBinary, in.editorConfigCharset = u"utf-8"; }),
         {true, false},
         {legacy, -1, false, false}},
        {"a file remembered as bytes",
         with([](OpeningInputs& in) {
             // A remembered view of 2 opens the file as bytes even though the sniff did not call
             // it binary, and the remembered 1251 then gives way to the legacy page. A view of 1,
             // used further down, keeps the text and shows it in hex.
             in.rememberedView = 2, in.remembered = FileEncoding{1251, -1, true, false};
         }),
         {true, false},
         {legacy, -1, false, false}},
        {"an .nfo file of bytes",
         with([](OpeningInputs& in) { in.extension = u".nfo", in.sniffed = oaBinary; }),
         {true, false},
         {legacy, -1, false, false}},
        {"a text remembered in hex",
         with([](OpeningInputs& in) { in.rememberedView = 1; }),
         {false, true},
         {kCodePageAutoDetect, -1, false, false}},
        {"a text asked for in hex",
         with([](OpeningInputs& in) { in.asked = oaHex, in.sniffed = oaHex; }),
         {false, true},
         {kCodePageAutoDetect, -1, false, false}},
        {"a UTF-16 text asked for in hex",
         with([](OpeningInputs& in) { in.asked = oaHex, in.sniffed = oaUnicode; }),
         {false, true},
         {kCodePageUtf16LE, -1, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OpeningPlan plan = PlanOpening(c.in);
        EXPECT_EQ(plan.mode.binary, c.mode.binary);
        EXPECT_EQ(plan.mode.hexText, c.mode.hexText);
        EXPECT_EQ(plan.encoding.codePage, c.encoding.codePage);
        EXPECT_EQ(plan.encoding.codePageXML, c.encoding.codePageXML);
        EXPECT_EQ(plan.encoding.useBOM, c.encoding.useBOM);
        EXPECT_EQ(plan.encoding.asciiText, c.encoding.asciiText);
        // The mode can also be asked for on its own, and it must agree with the one inside the
        // full plan for the same inputs.
        EXPECT_EQ(PlanOpeningMode(c.in).binary, c.mode.binary);
        EXPECT_EQ(PlanOpeningMode(c.in).hexText, c.mode.hexText);
    }
}

TEST(DocumentOpening, TheChooserIsShownWhenTheDetectionIsUnsure)
{
    // A candidate is a name, optionally followed by "|", an appearance, "#" and a confidence. With
    // two or more, the chooser appears if the first has a confidence below 75 (74 shows it, 75
    // does not), if its appearance is 50 or less (50 shows it, 51 does not), or if the second has
    // a real confidence too, such as 20. A second confidence of -1 counts as none.
    struct Case {
        std::vector<std::u16string> candidates;
        bool shown;
    } cases[] = {
        {{}, false},
        {{u"Cyrillic (Windows)|100#10"}, false}, // a single candidate is taken as it is
        {{u"Cyrillic (Windows)|100#74", u"Cyrillic (KOI8-R)"}, true},
        {{u"Cyrillic (Windows)|100#75", u"Cyrillic (KOI8-R)"}, false},
        {{u"Cyrillic (Windows)|100#90", u"Cyrillic (KOI8-R)|100#20"}, true},
        {{u"Cyrillic (Windows)|50#90", u"Cyrillic (KOI8-R)"}, true},
        {{u"Cyrillic (Windows)|51#90", u"Cyrillic (KOI8-R)|100#-1"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShouldShowEncodingChooser(c.candidates), c.shown);
    // The name ends at the bar, so the brackets and the hyphen stay in it. The appearance remains
    // text while the confidence is turned into a number.
    const DetectCandidate parsed = ParseDetectCandidate(u"Japanese (Shift-JIS)|100#62");
    EXPECT_EQ(parsed.name, u"Japanese (Shift-JIS)");
    EXPECT_EQ(parsed.appearance, u"100");
    EXPECT_EQ(parsed.confidenceValue, 62);
    // With no bar the whole string is the name.
    EXPECT_EQ(ParseDetectCandidate(u"Western European (Windows)").name, u"Western European (Windows)");
}

TEST(DocumentOpening, NamesPathsAndForcedCodePages)
{
    // A question mark is refused even in a path written the Unix way, where the file system itself
    // would allow it.
    EXPECT_FALSE(IsValidFileName(u"/tmp/what?.txt"));
    EXPECT_FALSE(IsValidFileName(u""));
    EXPECT_TRUE(IsValidFileName(u"/tmp/notes.txt"));
    EXPECT_EQ(NewDocumentName(u"New", 1, u".txt"), u"New1.txt");
    // Only a dot in the last part of the path counts: "/a.b/README.TXT" gives ".txt", while
    // "/a.b/Makefile" gives nothing despite the dot in its folder.
    EXPECT_EQ(LowerExtension(u"/a.b/README.TXT"), u".txt");
    EXPECT_EQ(LowerExtension(u"/a.b/Makefile"), u"");
    struct Case {
        TOpenAs oa;
        // 1251 is passed in as the current page, so the rows that expect it (none, binary and hex)
        // are the modes that force no page. The others must ignore it.
        int codePage;
    } cases[] = {{oaNone, 1251},   {oaASCII, 437},    {oaAnsi, AnsiEntryCodePage()},
                 {oaUTF8, 65001},  {oaUnicode, 1200}, {oaUnicodeBE, 1201},
                 {oaBinary, 1251}, {oaHex, 1251}};
    for (const Case& c : cases)
        EXPECT_EQ(CodePageForOpenAs(c.oa, 1251), c.codePage);
}

TEST(DocumentOpening, PathsNameOneFileByTheFileSystemsOwnComparison)
{
    test::TempDir dir;
    // The two names differ only in case and must stay two files, so this case needs a temporary
    // folder on a case-sensitive file system. On another one the second write would replace the
    // first file.
    dir.Write("A.txt", "upper");
    dir.Write("a.txt", "lower");
    const std::u16string upper = FileNameFromNative(dir.File("A.txt"));
    const std::u16string lower = FileNameFromNative(dir.File("a.txt"));
    // The extra "/./" makes the strings differ while both lead to one file, so comparing the text
    // alone would fail here.
    const std::u16string dotted = FileNameFromNative(dir.Path().string() + "/./A.txt");
    EXPECT_TRUE(SameDocumentPath(upper, dotted));
    EXPECT_FALSE(SameDocumentPath(upper, lower));
    // Names of new documents have no file made for them here, and they must still be told apart.
    EXPECT_TRUE(SameDocumentPath(u"New1.txt", u"New1.txt"));
    EXPECT_FALSE(SameDocumentPath(u"New1.txt", u"New2.txt"));
    EXPECT_GT(FileTimeStampOf(upper), 40000.0); // a day after 2009
    // A missing file gives 0 and no error, so 0 has to be read as "no time known".
    EXPECT_EQ(FileTimeStampOf(FileNameFromNative(dir.File("missing"))), 0.0);
}

} // namespace
