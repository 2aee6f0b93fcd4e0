/*
 * Writes small .editorconfig trees into a scratch folder and checks which properties come out for
 * a document path in that tree. The documents themselves are not created, since only their paths
 * matter to the lookup. Results are compared as one printed line, as a raw key list, as the calls
 * an editor receives, or as a single size that shows whether a section was applied. Trees start
 * with a root line at their top so that files above the temporary folder cannot leak in; the walk
 * to the filesystem root uses a file name of its own instead. The cache test needs one reader to
 * live across its calls, because it checks what that reader remembers.
 */
#include "settings/EditCfg.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Widens byte by byte without decoding, so only ASCII comes out right. The scratch folder's own
// path goes through here too, so it has to be ASCII as well.
std::u16string U16(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

// A scratch folder tree under the temporary folder, removed afterwards.
class ScratchTree : public zelvo::test::TempDir {
public:
    std::string Path(const std::string& relative) const { return File(relative); }
    // The same place as Path(), in the UTF-16 form the reader takes; Path() serves the file system
    // calls.
    std::u16string Document(const std::string& relative) const { return U16(Path(relative)); }

    // The tree's top .editorconfig, which keeps files above the tree out of the tests.
    void WriteRoot(const std::string& rest = "") const { Write(".editorconfig", "root = true\n" + rest); }
};

// The editor as the reader sees it: records every call in order.
class RecordingEditor final : public zelvo::EditorConfigProperties {
public:
    explicit RecordingEditor(std::u16string path) : path_(std::move(path)) {}

    // The reader learns the document's location from here alone; an empty string plays the unsaved
    // document.
    std::u16string FilePath() const override { return path_; }
    // Logged in the same list as the setters, so a comparison also shows whether clearing came
    // before them.
    void ClearEditorConfigProperties() override { calls.push_back("clear"); }
    void SetEdCfg_IndentStyle(const std::u16string& v) override { Record("IndentStyle", v); }
    void SetEdCfg_IndentSize(int v) override { Record("IndentSize", v); }
    void SetEdCfg_TabWidth(int v) override { Record("TabWidth", v); }
    void SetEdCfg_EndOfLine(const std::u16string& v) override { Record("EndOfLine", v); }
    void SetEdCfg_Charset(const std::u16string& v) override { Record("Charset", v); }
    void SetEdCfg_TrimTrailingWhitespace(const std::u16string& v) override { Record("Trim", v); }
    void SetEdCfg_InsertFinalNewline(const std::u16string& v) override { Record("FinalNewline", v); }

    // One entry per call, such as "IndentSize=8". Comparing the whole list catches missing,
    // repeated and reordered calls alike.
    std::vector<std::string> calls;

private:
    void Record(const char* name, const std::u16string& v)
    {
        // The inner parentheses make a std::string of "=" and the value first; name + "=" would be
        // a sum of two pointers and would not compile.
        calls.push_back(name + ("=" + std::string(v.begin(), v.end())));
    }
    // Numbers are logged as they arrive, so an unset size can be seen as "IndentSize=-1".
    void Record(const char* name, int v) { calls.push_back(name + ("=" + std::to_string(v))); }

    std::u16string path_;
};

// The merged values as one line, so that a failing case shows every field.
std::string Show(const TProperties& p)
{
    // Keeps the low byte of each code unit, which is enough for ASCII values. The test with
    // replacement characters compares its fields directly for that reason.
    auto s = [](const std::u16string& v) { return std::string(v.begin(), v.end()); };
    return "style=" + s(p.Indent_style) + " size=" + std::to_string(p.Indent_size) +
           " tab=" + std::to_string(p.Tab_width) + " eol=" + s(p.End_of_line) + " charset=" + s(p.Charset) +
           " trim=" + s(p.Trim_trailing_whitespace) + " final=" + s(p.Insert_final_newline);
}

// Built from a default TProperties, so the expectation follows the defaults of the type: empty
// strings and sizes of -1.
std::string Unset()
{
    return Show(TProperties{});
}

// ---------------------------------------------------------------------------
// One file: how its lines are read.

struct ScanCase {
    const char* what;
    // WriteRoot() puts "root = true" ahead of this text, so key lines at its start stand before
    // any section.
    std::string text;
    std::string document; // below the tree
    std::string expected; // Show() of the merged result
};

TEST(EditorConfigFile, SectionScan)
{
    // Most cases use the document a.c and differ only in the text. Two are worth tracing:
    // 99999999999 does not fit a 32-bit int, so indent_size keeps the 4 set earlier. And "[*.c"
    // without its bracket loses its first and last characters, which leaves "*."; that does not
    // match a.c, so the size stays 3 and does not become 4.
    const ScanCase cases[] = {
        {"a key line after an empty line still belongs to the section",
         "[*.c]\nindent_style = tab\n\nindent_size = 3\n", "a.c",
         "style=tab size=3 tab=-1 eol= charset= trim= final="},
        {"a header right after a key line ends the section",
         "[*.c]\nindent_size = 3\n[*.h]\nindent_style = tab\n", "a.c",
         "style= size=3 tab=-1 eol= charset= trim= final="},
        {"a later matching section overwrites an earlier one",
         "[*]\nindent_size = 2\ncharset = latin1\n[*.c]\nindent_size = 8\n", "a.c",
         "style= size=8 tab=-1 eol= charset=latin1 trim= final="},
        {"\"yes\" in a later section empties the value again",
         "[*]\ntrim_trailing_whitespace = true\ninsert_final_newline = false\n[*.c]\n"
         "trim_trailing_whitespace = yes\ninsert_final_newline = TRUE\n",
         "a.c", Unset()},
        {"true and false are kept as written",
         "[*]\ntrim_trailing_whitespace = false\ninsert_final_newline = true\n", "a.c",
         "style= size=-1 tab=-1 eol= charset= trim=false final=true"},
        {"strings are kept as written, sizes read as decimal numbers",
         "[*]\nindent_style = Space\nend_of_line = native\ncharset = UTF-8\nindent_size = 012\ntab_width = "
         "7\n",
         "a.c", "style=Space size=12 tab=7 eol=native charset=UTF-8 trim= final="},
        {"indent_size = tab stands for the tab width", "[*]\ntab_width = 5\nindent_size = tab\n", "a.c",
         "style= size=5 tab=5 eol= charset= trim= final="},
        {"indent_size = tab without a tab width sets nothing", "[*]\nindent_size = tab\n", "a.c", Unset()},
        {"other sizes that are not numbers are ignored",
         "[*]\nindent_size = 4\ntab_width = 6\n[*]\nindent_size = four\ntab_width = 6x\nindent_size = "
         "99999999999\n",
         "a.c", "style= size=4 tab=6 eol= charset= trim= final="},
        {"keys are compared in lower case, and exactly so",
         "[*]\nIndent_Style = tab\nINDENT_SIZE = 3\nindent style = space\nindent_size_ = 5\n", "a.c",
         "style=tab size=3 tab=-1 eol= charset= trim= final="},
        {"comments, key lines before any section and lines without = do nothing",
         "indent_size = 9\n; indent_size = 8\n# indent_size = 7\n[*]\n;x\n#y\nindent_style\n=\n", "a.c",
         Unset()},
        {"sections that do not match are passed over",
         "[*.h]\nindent_size = 3\n[*.c]\ncharset = utf-8\n[*.txt]\nindent_style = tab\n", "a.c",
         "style= size=-1 tab=-1 eol= charset=utf-8 trim= final="},
        {"the first = splits key and value; blanks and control characters are trimmed",
         "[*]\n\t indent_style\t=\x01 a = b \t\n", "a.c",
         "style=a = b size=-1 tab=-1 eol= charset= trim= final="},
        {"CR LF and CR end lines as LF does", "[*.c]\r\nindent_size = 3\r[*.h]\rindent_size = 4\r\n", "a.c",
         "style= size=3 tab=-1 eol= charset= trim= final="},
        {"a header with blanks around it is still a header",
         "[*]\nindent_size = 2\n  [*.c]  \n  indent_size = 3\n\t[*.h]\t\nindent_size = 4\n", "a.c",
         "style= size=3 tab=-1 eol= charset= trim= final="},
        {"the pattern is the header without its first and last characters, trimmed",
         "[ *.c ]\nindent_size = 3\n[*.c\nindent_size = 4\n", "a.c",
         "style= size=3 tab=-1 eol= charset= trim= final="},
        {"... or as written, for a name with blanks around it",
         "[ x y ]\nindent_size = 3\n[ *.c ]\ntab_width = 2\n", " x y ",
         "style= size=3 tab=-1 eol= charset= trim= final="},
        {"a pattern with / is matched below the file's folder", "[sub/*.c]\nindent_size = 3\n", "sub/a.c",
         "style= size=3 tab=-1 eol= charset= trim= final="},
        {"... and only there", "[sub/*.c]\nindent_size = 3\n", "x/sub/a.c", Unset()},
        {"a pattern without / matches the bare name in any folder", "[a.c]\nindent_size = 3\n", "x/y/a.c",
         "style= size=3 tab=-1 eol= charset= trim= final="},
    };
    for (const ScanCase& c : cases) {
        // Each case gets its own tree and reader, so that what one case wrote or loaded has no
        // part in the next.
        ScratchTree tree;
        tree.WriteRoot(c.text);
        TEditorConfig reader;
        EXPECT_EQ(Show(reader.PropertiesFor(tree.Document(c.document))), c.expected) << c.what;
    }
}

TEST(EditorConfigFile, ByteOrderMarkSelectsTheEncoding)
{
    // The charset value is only data here. The big-endian and UTF-8 copies carry the same
    // "utf-16le", so a reader that decoded by the value and not by the mark would fail on them.
    const std::string text = "[*]\ncharset = utf-16le\n";
    std::string le = "\xFF\xFE", be = "\xFE\xFF";
    for (char ch : text) {
        // The braces build a string of exactly two characters; parentheses would mean ch copies of
        // NUL. For '[' this gives the bytes 5B 00, and the line below gives 00 5B.
        le += std::string{ch, '\0'};
        be += std::string{'\0', ch};
    }
    for (const std::string& bytes : {le, be, "\xEF\xBB\xBF" + text}) {
        ScratchTree tree;
        tree.WriteRoot();
        // The marked file lies in a subfolder because WriteRoot() would put its root line in front
        // of the mark, which has to be the first bytes of a file.
        tree.Write("sub/.editorconfig", bytes);
        TProperties expected;
        expected.Charset = u"utf-16le";
        EXPECT_EQ(Show(TEditorConfig().PropertiesFor(tree.Document("sub/a.c"))), Show(expected));
    }
}

struct RootCase {
    const char* what;
    std::string innerText;
    // True if the walk is expected to go on from inner/ to the file above it.
    bool outerRead;
};

TEST(EditorConfigFile, RootLines)
{
    // A root line counts wherever it stands, even in a section that does not match, and the last
    // one decides. The value is compared exactly, so TRUE does not stop the walk.
    const RootCase cases[] = {
        {"root = true stops the walk", "root = true\n", false},
        {"root = TRUE is not true", "root = TRUE\n", true},
        {"root = false lets the walk go on", "root = false\n", true},
        {"a later root line decides", "root = true\nroot = false\n", true},
        {"blanks around the value", "root=   true  \n", false},
        {"an indented root line", "   root = true\n", false},
        {"a root line inside a section that does not match", "[*.h]\nroot = true\n", false},
        {"a root line inside a section that matches", "[*.c]\nroot = true\n", false},
        {"a root line with nothing after it", "root\n", true},
    };
    for (const RootCase& c : cases) {
        ScratchTree tree;
        // No inner text sets a size, so the result tells the two outcomes apart: 4 means the outer
        // file was read, -1 that the walk ended in inner/.
        tree.WriteRoot("[*]\nindent_size = 4\n");
        tree.Write("inner/.editorconfig", c.innerText);
        EXPECT_EQ(TEditorConfig().PropertiesFor(tree.Document("inner/a.c")).Indent_size, c.outerRead ? 4 : -1)
            << c.what;
    }
}

// ---------------------------------------------------------------------------
// Several files: the walk up the folders and the merge.

struct WalkCase {
    const char* what;
    std::string document; // below the tree
    std::string expected; // Show() of the merged result
};

// Three files along one path, and one beside it.
const std::vector<std::pair<std::string, std::string>> kWalkTree = {
    {".editorconfig", "root = true\n[*]\nindent_style = space\nindent_size = 4\ntab_width = 8\n"
                      "end_of_line = lf\ncharset = latin1\ntrim_trailing_whitespace = true\n"
                      "insert_final_newline = true\n[src/*.c]\nindent_size = 2\n"},
    {"a/.editorconfig",
     "[*]\nindent_size = 0\ntab_width = -2\nend_of_line = crlf\ntrim_trailing_whitespace = yes\n"},
    {"a/b/.editorconfig",
     "[*.c]\nindent_style = tab\ninsert_final_newline = false\n[*.tab]\nindent_size = tab\n"},
    {"src/.editorconfig", "[src/*.c]\nindent_size = 3\n[lib/*.c]\ntab_width = 5\n[*.tab]\nindent_size = tab\n"
                          "tab_width = 3\n"},
};

TEST(EditorConfig, WalkAndMerge)
{
    const WalkCase cases[] = {
        {"the nearest file wins for every value it sets; sizes of 0 or less and \"yes\" do not override",
         "a/b/x.c", "style=tab size=4 tab=8 eol=crlf charset=latin1 trim=true final=false"},
        {"a folder without a file of its own, and a name the inner sections do not match", "a/b/c/x.txt",
         "style=space size=4 tab=8 eol=crlf charset=latin1 trim=true final=true"},
        {"indent_size = tab takes the tab width merged from all files", "a/b/x.tab",
         "style=space size=8 tab=8 eol=crlf charset=latin1 trim=true final=true"},
        {"... or from its own file", "src/x.tab",
         "style=space size=3 tab=3 eol=lf charset=latin1 trim=true final=true"},
        {"a pattern with / is matched below the folder of its own file", "src/a.c",
         "style=space size=2 tab=8 eol=lf charset=latin1 trim=true final=true"},
        {"... in each file", "src/src/a.c",
         "style=space size=3 tab=8 eol=lf charset=latin1 trim=true final=true"},
        {"... and nowhere else", "src/lib/a.c",
         "style=space size=4 tab=5 eol=lf charset=latin1 trim=true final=true"},
        {"... not even in a deeper folder of the same name", "a/src/a.c",
         "style=space size=4 tab=8 eol=crlf charset=latin1 trim=true final=true"},
    };
    ScratchTree tree;
    for (const auto& [path, text] : kWalkTree)
        tree.Write(path, text);
    // One reader answers all cases, so files loaded for an earlier case are met again and must not
    // carry over its result.
    TEditorConfig reader;
    for (const WalkCase& c : cases)
        EXPECT_EQ(Show(reader.PropertiesFor(tree.Document(c.document))), c.expected) << c.what;
}

std::string ShowEvery(const std::vector<zelvo::EditorConfigProperty>& every)
{
    // Keeps the order of the list, which the tests compare too. Each entry ends in a semicolon, so
    // an empty value shows as "empty=;" and an empty list as "".
    std::string out;
    for (const auto& [key, value] : every)
        out += std::string(key.begin(), key.end()) + "=" + std::string(value.begin(), value.end()) + ";";
    return out;
}

TEST(EditorConfig, EveryPropertyForListsEachKeyOnceWithItsNearestValue)
{
    // Here the expected text is in the form of ShowEvery(), not Show(). For a/b/x.c it holds
    // indent_size=0 and tab_width=-2, where the merged values of the test above keep 4 and 8. A
    // key keeps the place where it first appeared, going from the outermost file inwards, and
    // takes its value from the nearest one.
    const WalkCase cases[] = {
        {"values as written, where the editor keeps outer ones or empties them", "a/b/x.c",
         "indent_style=tab;indent_size=0;tab_width=-2;end_of_line=crlf;charset=latin1;"
         "trim_trailing_whitespace=yes;insert_final_newline=false;"},
        {"a later section of one file replaces a value in its place", "src/a.c",
         "indent_style=space;indent_size=2;tab_width=8;end_of_line=lf;charset=latin1;"
         "trim_trailing_whitespace=true;insert_final_newline=true;"},
        {"so does a nearer file", "src/src/x.tab",
         "indent_style=space;indent_size=tab;tab_width=3;end_of_line=lf;charset=latin1;"
         "trim_trailing_whitespace=true;insert_final_newline=true;"},
        {"other keys in lower case, root lines and lines before any section left out", "other/x.c",
         "indent_style=space;indent_size=4;tab_width=8;end_of_line=lf;charset=latin1;"
         "trim_trailing_whitespace=true;insert_final_newline=true;my_key=Some Value;empty=;"},
        {"a file that says it is the root hides the outer ones", "rooted/x.c", "only=here;"},
    };
    ScratchTree tree;
    for (const auto& [path, text] : kWalkTree)
        tree.Write(path, text);
    // "before" stands ahead of any section and is left out. The list does not hold root_key
    // either, and its value x does not end the walk, so the outer file's keys still come first.
    tree.Write("other/.editorconfig", "before = 1\n[*.c]\nMy_Key = Some Value\nempty =\nroot_key = x\n");
    tree.Write("rooted/.editorconfig", "root = true\n[*]\nonly = here\n");
    TEditorConfig reader;
    for (const WalkCase& c : cases)
        EXPECT_EQ(ShowEvery(reader.EveryPropertyFor(tree.Document(c.document))), c.expected) << c.what;
    // Without a folder to start from there is nothing to walk, so the list is empty.
    EXPECT_EQ(ShowEvery(reader.EveryPropertyFor(u"a.c")), "") << "no full path";
}

TEST(EditorConfig, UnreadableFilesAreSkippedAndTheWalkGoesOn)
{
    ScratchTree tree;
    tree.WriteRoot("[*]\nindent_size = 4\n");
    // A folder and a named pipe where the file should be: both exist, neither can be read.
    fs::create_directories(tree.Path("dir/.editorconfig"));
    fs::create_directories(tree.Path("pipe"));
    // Opening a pipe for reading normally blocks until someone writes to it, so a reader that
    // simply opened this one would hang the test. The assertion stops the test if the pipe could
    // not be made, since the check below would then prove nothing.
    ASSERT_EQ(::mkfifo(tree.Path("pipe/.editorconfig").c_str(), 0644), 0);
    TEditorConfig reader;
    // The 4 can only come from the top file, so it shows that the walk went on past the entry that
    // cannot be read.
    EXPECT_EQ(reader.PropertiesFor(tree.Document("dir/a.c")).Indent_size, 4);
    EXPECT_EQ(reader.PropertiesFor(tree.Document("pipe/a.c")).Indent_size, 4);
}

TEST(EditorConfig, WalkEndsAtTheFilesystemRoot)
{
    // A name no folder above the tree holds, so the walk runs all the way up.
    const std::string name = "zelvo-test-" + std::to_string(::getpid()) + ".editorconfig";
    ScratchTree tree;
    // Neither file has a root line, as one would end the walk before it reached the filesystem
    // root. The process id in the name keeps test runs at the same time apart.
    tree.Write(name, "[*]\nindent_size = 3\n");
    tree.Write("a/b/" + name, "[*]\ntab_width = 5\n");
    // The reader looks for this name in each folder in place of .editorconfig.
    TEditorConfig reader(name);
    // The folder c has no file, a/b gives the tab width of 5, a has none, and the tree's top gives
    // the size of 3. The walk then climbs on to / without finding more.
    EXPECT_EQ(Show(reader.PropertiesFor(tree.Document("a/b/c/x.c"))),
              "style= size=3 tab=5 eol= charset= trim= final=");
    // A document directly in / is the shortest walk: its folder has no parent, so the loop has to
    // end after one step.
    EXPECT_EQ(Show(reader.PropertiesFor(u"/" + U16(name))), Unset());
}

TEST(EditorConfig, DocumentsWithoutAFullPathGetNothing)
{
    ScratchTree tree;
    tree.WriteRoot("[*]\nindent_size = 3\n");
    fs::path previous = fs::current_path();
    // Moves into the tree so that the check has teeth: a reader that resolved "a.c" against the
    // current folder would find the file there and answer 3.
    fs::current_path(tree.Path(""));
    TEditorConfig reader;
    EXPECT_EQ(Show(reader.PropertiesFor(u"a.c")), Unset());
    EXPECT_EQ(Show(reader.PropertiesFor(u"")), Unset());
    // Goes back before the tree is removed and before other tests run. The checks above are EXPECT
    // and not ASSERT, so a failure cannot skip this line.
    fs::current_path(previous);
    // Doubled separators name the same folders.
    EXPECT_EQ(reader.PropertiesFor(u"//" + tree.Document("x//y.c").substr(1)).Indent_size, 3);
}

// ---------------------------------------------------------------------------
// The cache.

void SetModified(const std::string& path, const timespec& when)
{
    // The first entry is the access time, left alone by UTIME_OMIT; the second is the modification
    // time, set to the nanosecond.
    const timespec times[2] = {{0, UTIME_OMIT}, when};
    // ASSERT_EQ needs a function that returns void. A failure here leaves only this function, and
    // the calling test runs on.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

timespec Modified(const std::string& path)
{
    // Zeroed first, so a file that cannot be looked up gives a time of 0 and not a random one.
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mtim;
}

TEST(EditorConfig, CachedFileIsReloadedWhenTimeOrSizeDiffersAtAll)
{
    ScratchTree tree;
    const std::string file = tree.Path(".editorconfig");
    tree.WriteRoot("[*]\nindent_size = 3\n");
    // Kept so that a rewritten file can be given its old time again and look unchanged.
    const timespec first = Modified(file);
    TEditorConfig reader;
    const std::u16string document = tree.Document("a.c");
    // Fills the cache. The steps below build on it, so the test stops here if it fails.
    ASSERT_EQ(reader.PropertiesFor(document).Indent_size, 3);

    // Same size, same time: the cached lines are used.
    tree.WriteRoot("[*]\nindent_size = 5\n");
    // The rewrite has just given the file a new time. Putting the old one back, with 5 as long as
    // 3, leaves nothing for the reader to notice, and the old size of 3 is proof that the cache
    // was used.
    SetModified(file, first);
    EXPECT_EQ(reader.PropertiesFor(document).Indent_size, 3);

    // Same size, one nanosecond later: read again.
    timespec later = first;
    // Wraps to stay in the valid range: 999999999 becomes 0 within the same second. The time then
    // lies earlier than before, which serves as well, because any difference must cause a reload.
    later.tv_nsec = (later.tv_nsec + 1) % 1000000000;
    SetModified(file, later);
    EXPECT_EQ(reader.PropertiesFor(document).Indent_size, 5);

    // Same time, other size: read again.
    tree.WriteRoot("[*]\nindent_size = 12\n");
    // The new text is one byte longer, 12 against 5. With the time put back to the one already
    // cached, only the size can give the change away.
    SetModified(file, later);
    EXPECT_EQ(reader.PropertiesFor(document).Indent_size, 12);

    // Removed: nothing applies; back again: read again.
    fs::remove(file);
    // The cached lines must not outlive the file they came from.
    EXPECT_EQ(reader.PropertiesFor(document).Indent_size, -1);
    tree.WriteRoot("[*]\nindent_size = 6\n");
    EXPECT_EQ(reader.PropertiesFor(document).Indent_size, 6);
}

// ---------------------------------------------------------------------------
// What the editor is told.

TEST(EditorConfig, ReadPropertiesForClearsThenSetsAllSevenInOrder)
{
    ScratchTree tree;
    // All seven values differ from their defaults, and 8 and 4 differ from each other, so a value
    // passed to the wrong setter would show.
    tree.WriteRoot("[*]\nindent_style = tab\nindent_size = 8\ntab_width = 4\nend_of_line = cr\n"
                   "charset = utf-8\ntrim_trailing_whitespace = false\ninsert_final_newline = true\n");
    TEditorConfig reader;
    RecordingEditor editor(tree.Document("a.c"));
    reader.ReadPropertiesFor(&editor);
    // The full list is compared, so an extra call fails the test as much as a missing one.
    EXPECT_EQ(editor.calls,
              (std::vector<std::string>{"clear", "IndentStyle=tab", "IndentSize=8", "TabWidth=4",
                                        "EndOfLine=cr", "Charset=utf-8", "Trim=false", "FinalNewline=true"}));

    // Unset values are passed on too, so that a file that no longer applies is forgotten.
    RecordingEditor unsaved(u"");
    // The same reader as before, so this also shows that nothing of the first document is handed
    // to the next editor.
    reader.ReadPropertiesFor(&unsaved);
    EXPECT_EQ(unsaved.calls,
              (std::vector<std::string>{"clear", "IndentStyle=", "IndentSize=-1", "TabWidth=-1",
                                        "EndOfLine=", "Charset=", "Trim=", "FinalNewline="}));

    reader.ReadPropertiesFor(nullptr); // no editor: nothing happens
}

// ---------------------------------------------------------------------------
// Malformed files: no crash, no hang, and the sound lines still count.

TEST(EditorConfigFile, BinaryBytesAreHarmless)
{
    // The fixed seed gives the same bytes in every run, so a failing round can be repeated.
    std::mt19937 random(21);
    for (int round = 0; round < 20; ++round) {
        std::string bytes(4096, '\0');
        for (char& b : bytes)
            b = char(random());
        ScratchTree tree;
        // The line break closes whatever line the random bytes left open, so that [*] is read as a
        // header. Coming last, its size of 7 overrides any size the bytes might have set.
        tree.WriteRoot(bytes + "\n[*]\nindent_size = 7\n");
        EXPECT_EQ(TEditorConfig().PropertiesFor(tree.Document("a.c")).Indent_size, 7) << "round " << round;
    }
}

TEST(EditorConfigFile, NulBytesAndInvalidUtf8StayInTheirLines)
{
    ScratchTree tree;
    std::string text = "[*]\ncharset = a";
    // Added on its own because a literal with a NUL inside would be cut off there when turned into
    // a string.
    text += '\0';
    text += "b\nindent_style = \xFF\xC0x\n";
    tree.WriteRoot(text);
    const TProperties p = TEditorConfig().PropertiesFor(tree.Document("a.c"));
    // Written as a list of characters for the same reason: u"a\0b" would be compared only as far
    // as "a".
    EXPECT_EQ(p.Charset, (std::u16string{u'a', u'\0', u'b'}));
    // Each of the two bytes that cannot be decoded becomes one U+FFFD, and the x after them is
    // kept.
    EXPECT_EQ(p.Indent_style, u"\uFFFD\uFFFDx");
}

TEST(EditorConfigFile, TenMegabyteLinesAreHarmless)
{
    const std::string big(10 * 1024 * 1024, 'a');
    // Followed by an "a" in its case, this is a pattern that cannot match a.c, which ends in c. A
    // matcher that tried every split among the stars would not finish.
    const std::string bigStars(10 * 1024 * 1024, '*');
    struct {
        const char* what;
        std::string text;
        // The expected indent_size. It is 3 where a sound line beside the long one must still
        // count, and -1 where the long header has to fail to match. The row of nines is too large
        // for an int, so the 3 before it stays.
        int size;
    } cases[] = {
        {"as a header", "[" + big + "]\nindent_size = 3\n[*]\ntab_width = 2\n", -1},
        {"as a header of stars", "[" + bigStars + "a]\nindent_size = 3\n", -1},
        {"as a value", "[*]\nindent_style = " + big + "\nindent_size = 3\n", 3},
        {"as a size", "[*]\nindent_size = 3\nindent_size = " + std::string(10 * 1024 * 1024, '9') + "\n", 3},
        {"as a key", "[*]\n" + big + " = 1\nindent_size = 3\n", 3},
        {"without any line break", "[*]\nindent_size = 3\n" + big, 3},
    };
    for (const auto& c : cases) {
        ScratchTree tree;
        tree.WriteRoot(c.text);
        EXPECT_EQ(TEditorConfig().PropertiesFor(tree.Document("a.c")).Indent_size, c.size) << c.what;
    }
}

// {x,{x,...{x,a.c}...}}, `depth` groups deep.
std::string NestedAlternatives(int depth)
{
    // A depth of 2 gives {x,{x,a.c}}. The length is 4 * depth + 3, so the two depths used below
    // make patterns of 40003 and 400003 characters, one on each side of the length limit.
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += "{x,";
    return s + "a.c" + std::string(std::size_t(depth), '}');
}

TEST(EditorConfigFile, DeeplyNestedBracesAreHarmless)
{
    struct {
        const char* what;
        std::string pattern;
        // Whether the section is expected to match a.c and so set the size of 3.
        bool applies;
    } cases[] = {
        {"unclosed", std::string(1000000, '{'), false},
        {"closed, no commas", std::string(500000, '{') + "a.c" + std::string(500000, '}'), false},
        {"nested alternatives beyond the length limit", NestedAlternatives(100000), false},
        {"nested alternatives within it", NestedAlternatives(10000), true},
    };
    for (const auto& c : cases) {
        ScratchTree tree;
        // The pattern goes in as a whole header, so reading the line, parsing the braces and
        // matching are all put under the same load.
        tree.WriteRoot("[" + c.pattern + "]\nindent_size = 3\n");
        EXPECT_EQ(TEditorConfig().PropertiesFor(tree.Document("a.c")).Indent_size, c.applies ? 3 : -1)
            << c.what;
    }
}

} // namespace
