// Files brought into the text: a file read as text by its byte-order mark or encoding, the
// PNG and GIF header readers, and the HTML references to files (relative paths, sizes, links,
// escaped names) put over the selection, or nothing changed when a file fails.
#include "TextToolsMemo.h"

#include "commands/FileLinks.h"
#include "commands/ImgSize.h"
#include "platform/CodePages.h"
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Comparing UTF-8 on both sides lets a failure print readable text instead of a list of code
// units.
std::string U8(const std::u16string& s)
{
    return zelvo::Utf16ToUtf8(s);
}

// The first 24 bytes of a PNG file: signature and header chunk with the given size.
std::string PngHeader(std::uint32_t width, std::uint32_t height)
{
    // The explicit length is needed because the literal contains NUL bytes, at which a plain
    // conversion would stop.
    std::string bytes("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16);
    // The most significant byte goes first, so 120 is written as 00 00 00 78.
    for (const std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += static_cast<char>(v >> shift & 0xFF);
    // With these bytes the size no longer stands at the very end of the data; it occupies offsets
    // 16 to 23.
    return bytes + std::string("\x08\x06\0\0\0", 5);
}

// A GIF of logical screen 300 by 200 with a global colour table of two entries; Blocks follow.
std::string Gif(std::string_view blocks)
{
    // Appended in place: GCC 12 at -O1 takes the sum of temporaries for an overflow (-Warray-bounds).
    std::string gif("GIF89a\x2C\x01\xC8\x00\x80\x00\x00", 13);
    // Two table entries of three bytes each follow the 13 header bytes, so the blocks begin at
    // offset 19.
    gif.append(6, '\0');
    gif.append(blocks);
    return gif;
}

// An image descriptor of 320 by 240 at (0, 0), with the start of its image data.
const std::string kDescriptor("\x2C\0\0\0\0\x40\x01\xF0\0\0\x02\x02\x44\x01\0\x3B", 16);
// Graphic control and comment extensions whose data hold 2C bytes.
const std::string kExtensions("\x21\xF9\x04\x2C\x2C\x2C\x2C\0\x21\xFE\x03,,,\0", 15);

// PNG sizes are the header's 32-bit values; GIF sizes come from the first image descriptor.
TEST(ImgSize, SizesFromTheHeaders)
{
    zelvo::test::TempDir dir;
    const auto png = zelvo::GetPNGSize;
    const auto gif = zelvo::GetGIFSize;
    struct Case {
        const char* name;
        zelvo::PictureDimensions (*read)(const std::u16string&);
        std::string bytes;
        int width, height;
    };
    // Malformed data gives 0 by 0 and no exception. The good GIF cases expect 320 by 240, which
    // differs from the 300 by 200 of the logical screen, so a reader taking the wrong field is
    // noticed. Extensions have to be skipped by their stated lengths: the 2C bytes inside them
    // look like a descriptor, and a length of 0x40 with three bytes behind it runs out of data.
    const Case cases[] = {
        {"png", png, PngHeader(120, 80), 120, 80},
        {"png wider than 16 bits", png, PngHeader(70000, 5), 70000, 5},
        {"png past what the format allows", png, PngHeader(0x80000000u, 5), 0, 0},
        {"png cut short", png, PngHeader(120, 80).substr(0, 20), 0, 0},
        {"text named .png", png, "just some text, long enough to fill a header", 0, 0},
        {"empty png", png, "", 0, 0},
        {"gif descriptor right after the colour table", gif, Gif(kDescriptor), 320, 240},
        {"gif 2C bytes inside extensions are no descriptor", gif, Gif(kExtensions + kDescriptor), 320, 240},
        {"gif without global colour table", gif,
         std::string("GIF87a\x2C\x01\xC8\x00\x00\x00\x00", 13) + kDescriptor, 320, 240},
        {"gif trailer before any image", gif, Gif("\x3B" + kDescriptor), 0, 0},
        {"gif descriptor cut short", gif, Gif(kDescriptor.substr(0, 7)), 0, 0},
        {"gif extension running past the end", gif, Gif("\x21\xFE\x40,,,"), 0, 0},
        {"gif unknown block", gif, Gif(std::string(1, '\0') + kDescriptor), 0, 0},
        {"not a gif", gif, "PNG89a and then some more bytes", 0, 0},
        {"gif header only", gif, Gif(""), 0, 0},
        {"gif too short", gif, "GIF8", 0, 0},
    };
    for (const Case& c : cases) {
        // One name without an extension serves for all cases, so the readers can go only by the
        // content.
        dir.Write("picture", c.bytes);
        const zelvo::PictureDimensions size = c.read(dir.File16("picture"));
        EXPECT_EQ(c.width, size.Width) << c.name;
        EXPECT_EQ(c.height, size.Height) << c.name;
    }
}

TEST(ImgSize, AFileThatCannotBeOpenedNamesItself)
{
    zelvo::test::TempDir dir;
    // In contrast to a malformed file, one that cannot be opened has to throw, in both readers.
    for (const auto read : {zelvo::GetPNGSize, zelvo::GetGIFSize}) {
        try {
            read(dir.File16("missing.png"));
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            // Only the path is searched for; the rest of the message may change freely.
            EXPECT_NE(std::string(e.what()).find(dir.File("missing.png")), std::string::npos) << e.what();
        }
    }
}

// --- the file read as text --------------------------------------------------------------------

TEST(LoadFileAsText, ByMarkOrEncoding)
{
    zelvo::test::TempDir dir;
    const std::u16string ansi1252 = u"caf\u00e9 \u20ac";
    std::u16string ansi;
    // Where the system code page is not 1252 the same six bytes mean other characters, so the
    // expected text is converted with the code page in use.
    zelvo::MultiByteToWide(zelvo::SystemAnsiCodePage(), "caf\xE9 \x80", 6, ansi);
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string text;
    };
    // The lengths are given because the UTF-16 samples contain NUL bytes. The marked UTF-8 sample
    // is split into two literals, since c, a and f are hex digits and would otherwise be read as
    // part of the last escape. A second mark directly after the first is dropped in either byte
    // order, while one later in the text is kept as U+FEFF.
    const Case cases[] = {
        {"UTF-16 LE", std::string("\xFF\xFEh\0\xE9\0", 6), u"h\u00e9"},
        {"UTF-16 BE with two marks", std::string("\xFE\xFF\xFE\xFF\0h\0\xE9", 8), u"h\u00e9"},
        {"UTF-16 LE with a swapped mark after its own", std::string("\xFF\xFE\xFE\xFFh\0", 6), u"h"},
        {"a mark inside the text stays", std::string("\xFF\xFEh\0\xFF\xFE", 6), u"h\uFEFF"},
        {"odd last byte ignored", std::string("\xFF\xFEh\0i", 5), u"h"},
        {"UTF-16 NUL units kept", std::string("\xFE\xFF\0a\0\0\0b", 8), std::u16string(u"a\0b", 3)},
        {"UTF-8 with mark",
         "\xEF\xBB\xBF"
         "caf\xC3\xA9",
         u"caf\u00e9"},
        {"UTF-8 without mark", "na\xC3\xAFve \xE2\x82\xAC", u"na\u00efve \u20ac"},
        {"invalid UTF-8 in the ANSI code page", "caf\xE9 \x80",
         zelvo::SystemAnsiCodePage() == 1252 ? ansi1252 : ansi},
        {"plain ASCII", "a\r\nb", u"a\r\nb"},
        {"empty file", "", u""},
        {"only a mark", "\xFF\xFE", u""},
    };
    for (const Case& c : cases) {
        dir.Write("t.txt", c.bytes);
        EXPECT_EQ(U8(c.text), U8(TQXMemo::LoadFileAsText(dir.File16("t.txt")))) << c.name;
    }
}

TEST(LoadFileAsText, AMissingFileNamesItself)
{
    zelvo::test::TempDir dir;
    try {
        // The return value is of no interest; the call has to throw before it yields one.
        TQXMemo::LoadFileAsText(dir.File16("gone.txt"));
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(dir.File("gone.txt")), std::string::npos) << e.what();
    }
}

// --- the references ---------------------------------------------------------------------------

TEST(FileLinks, RelativePaths)
{
    struct Case {
        std::u16string_view file, document;
        const char* path;
    };
    // The document's folder is the starting point, and each folder to leave adds one "../". Dot
    // segments are resolved first, so /site/./img/../a.png becomes a.png. Without a document path
    // there is no base, and the full path is kept.
    const Case cases[] = {
        {u"/site/img/a.png", u"/site/page.html", "img/a.png"},
        {u"/site/a.png", u"/site/page.html", "a.png"},
        {u"/b.gif", u"/site/page.html", "../b.gif"},
        {u"/other/x/y.txt", u"/site/sub/page.html", "../../other/x/y.txt"},
        {u"/site/./img/../a.png", u"/site/page.html", "a.png"},
        {u"/site/img/a.png", u"", "/site/img/a.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.path, U8(zelvo::RelativeLinkPath(c.file, c.document))) << U8(std::u16string(c.file));
}

// Adds a small folder tree and a fixed picture reader to the memo fixture, so the expected HTML
// does not depend on real image decoding.
class FileLinkCommands : public TextToolsMemo {
protected:
    FileLinkCommands()
    {
        dir.Write("site/img/a.png", PngHeader(120, 80));
        // This file lies one folder above the page, which is why its links start with "../".
        dir.Write("b.gif", Gif(kDescriptor));
        dir.Write("site/fake.png", "not a picture at all, just text");
        // Links are made relative to this path, so it must be set before one is asked for. The
        // page itself is never written to disk.
        memo->SetFilePath(dir.File16("site/page.html"));
        // The system's picture reader answers for photo files.
        host.SetPictureReader([](const std::u16string& name, int& w, int& h, std::string& error) {
            if (name.ends_with(u"broken.jpg")) {
                error = zelvo::Utf16ToUtf8(name) + ": unsupported image format";
                return false;
            }
            // This size occurs in no header built above, so 640 by 480 in a link shows that the
            // host's reader supplied it.
            w = 640;
            h = 480;
            return true;
        });
    }

    std::string Link(std::string_view leaf) { return U8(memo->GetFileHtmlLink(dir.File16(leaf))); }
    zelvo::test::TempDir dir;
};

TEST_F(FileLinkCommands, ImagesWithTheirSizesAndLinksForTheRest)
{
    struct Case {
        const char* leaf;
        const char* html;
    };
    // Photo.JPG shows that the case of the extension does not matter. The drawing and the old
    // metafile get fixed sizes although neither file exists. Content that is no PNG still gives an
    // image element, sized 0 by 0. Quotes, angle brackets and ampersands are escaped in the
    // attribute as well as in the visible text.
    const Case cases[] = {
        {"site/img/a.png", "<img src=\"img/a.png\" width=\"120\" height=\"80\" alt=\"\" />"},
        {"b.gif", "<img src=\"../b.gif\" width=\"320\" height=\"240\" alt=\"\" />"},
        {"site/fake.png", "<img src=\"fake.png\" width=\"0\" height=\"0\" alt=\"\" />"},
        {"site/Photo.JPG", "<img src=\"Photo.JPG\" width=\"640\" height=\"480\" alt=\"\" />"},
        {"site/icon.ico", "<img src=\"icon.ico\" width=\"640\" height=\"480\" alt=\"\" />"},
        {"site/drawing.svg", "<img src=\"drawing.svg\" width=\"144\" height=\"144\" alt=\"\" />"},
        {"site/old.wmf", "<img src=\"old.wmf\" width=\"0\" height=\"0\" alt=\"\" />"},
        {"site/notes.txt", "<a href=\"notes.txt\">notes.txt</a>"},
        {"site/README", "<a href=\"README\">README</a>"},
        {"site/a\"b<c>&d.txt", "<a href=\"a&quot;b&lt;c&gt;&amp;d.txt\">a&quot;b&lt;c&gt;&amp;d.txt</a>"},
        {"site/x\"&.png", "<img src=\"x&quot;&amp;.png\" width=\"0\" height=\"0\" alt=\"\" />"},
    };
    // PNG files are opened for their size, so this one has to exist; being empty, it yields 0 by
    // 0.
    dir.Write("site/x\"&.png", "");
    for (const Case& c : cases)
        EXPECT_EQ(c.html, Link(c.leaf)) << c.leaf;
    EXPECT_EQ("", U8(memo->GetFileHtmlLink(u"")));
}

TEST_F(FileLinkCommands, ThreeFilesGiveThreeLinesOverTheSelectionAsOneStep)
{
    // The square brackets mark the selection and do not become part of the text, as the result
    // after Undo shows.
    Load(u"<p>[old]</p>");
    memo->InsertFilesAsHtmlLink(
        {dir.File16("site/img/a.png"), dir.File16("site/notes.txt"), dir.File16("b.gif")});
    // A line break stands between the elements but not after the last, so the closing tag follows
    // directly.
    const std::string inserted = "<p><img src=\"img/a.png\" width=\"120\" height=\"80\" alt=\"\" />\n"
                                 "<a href=\"notes.txt\">notes.txt</a>\n"
                                 "<img src=\"../b.gif\" width=\"320\" height=\"240\" alt=\"\" /></p>";
    EXPECT_EQ(inserted, Text());
    // Three files still make one undo record and one focus request, so a single Undo brings the
    // old selection text back.
    EXPECT_EQ(1, Records());
    EXPECT_EQ(1, host.FocusRequests());
    memo->Undo();
    EXPECT_EQ("<p>old</p>", Text());
    memo->Redo();
    EXPECT_EQ(inserted, Text());

    Load(u"|");
    // Emptying the undo list first makes the count below cover this one insertion only.
    memo->GetInternalUndoList()->Clear();
    memo->InsertFileAsHtmlLink(dir.File16("site/drawing.svg"));
    EXPECT_EQ("<img src=\"drawing.svg\" width=\"144\" height=\"144\" alt=\"\" />", Text());
    EXPECT_EQ(1, Records());
}

TEST_F(FileLinkCommands, AFileThatCannotBeReadChangesNothing)
{
    // The photo fails in the host's picture reader, the other two because they cannot be opened.
    for (const char* bad : {"site/broken.jpg", "site/missing.png", "site/missing.gif"}) {
        Load(u"keep [this]");
        memo->GetInternalUndoList()->Clear();
        try {
            // The bad file comes second, after one that gives a valid link. The text must
            // therefore stay untouched until the links for the whole list have been built.
            memo->InsertFilesAsHtmlLink({dir.File16("site/notes.txt"), dir.File16(bad)});
            ADD_FAILURE() << bad << ": no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(dir.File(bad)), std::string::npos) << e.what();
        }
        EXPECT_EQ("keep this", Text()) << bad;
        // A failed insertion must not leave an empty undo step behind either.
        EXPECT_EQ(0, Records()) << bad;
    }
}

} // namespace
