// Runs zelvo-editorconfig through the shell, as a user or a script would, over the
// fixture trees in data/editorconfig/.
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Must be a full path, because the tool refuses relative ones and the documents below are named
// from here.
const std::string kData = std::string(ZELVO_TEST_DATA) + "/editorconfig";

struct ToolRun {
    std::string out;
    std::string err;
    // Stays -1 if the command could not be started, and is -1 too if it ended without an exit
    // status, for example by a signal.
    int status = -1;
};

// The tool is built beside the editor, one folder above the test programs.
std::string ToolPath()
{
    // The link names the running test program, so the result does not depend on the current
    // folder. For /build/tests/prog the two steps up give /build, and the tool is
    // /build/zelvo-editorconfig.
    return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "zelvo-editorconfig").string();
}

std::string Quoted(const std::string& arg)
{
    // Between single quotes the shell leaves every character alone except the quote itself. That
    // one closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'. An
    // empty argument becomes '' and is not lost.
    std::string out = "'";
    for (char c : arg)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

ToolRun RunTool(const std::vector<std::string>& args)
{
    // The process id keeps test programs that run at the same time from sharing this file. Runs
    // within one program follow each other, so they can use the same name.
    const std::string errFile =
        (fs::temp_directory_path() / ("zelvo-editorconfig-err-" + std::to_string(::getpid()))).string();
    std::string command = Quoted(ToolPath());
    for (const std::string& arg : args)
        command += " " + Quoted(arg);
    // The pipe from popen carries standard output only, so the error text takes the way through a
    // file.
    command += " 2>" + Quoted(errFile);

    ToolRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    // Reads to the end before pclose, so the tool cannot get stuck on a full pipe. Appending by
    // count keeps NUL bytes.
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.out.append(buffer, got);
    // Waits for the command to end, so the error file is complete when it is read below.
    const int status = ::pclose(pipe);
    // pclose returns a wait status, not the exit code, and the macros take the code out of it.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::stringstream err;
    // If the file is empty, this sets the stream's fail bit, but str() still gives "".
    err << std::ifstream(errFile).rdbuf();
    run.err = err.str();
    fs::remove(errFile);
    return run;
}

TEST(EditorConfigTool, IsBuilt)
{
    // Fails with the path that was tried. Without this, a missing tool would show only as failed
    // runs in all the other tests.
    ASSERT_TRUE(fs::exists(ToolPath())) << ToolPath();
}

struct ToolCase {
    std::string document; // below data/editorconfig/
    std::string expected;
};

TEST(EditorConfigTool, AnswersTheSectionPatternExamples)
{
    // The charset values serve as labels: the answer tells which section decided, and an empty
    // answer means that none applied.
    const ToolCase cases[] = {
        {"globs/a.c", "charset=star-c\n"},
        {"globs/a.c.c", "charset=star-c\n"},
        {"globs/a.cx", ""},
        {"globs/a.c2", ""},
        {"globs/x.js", "charset=js-or-ts\n"},
        {"globs/x.ts", "charset=js-or-ts\n"},
        {"globs/x.txt", "charset=optional-prefix\n"},
        {"globs/ax.txt", "charset=optional-prefix\n"},
        {"globs/bx.txt", "charset=optional-prefix\n"},
        {"globs/file05.txt", "charset=padded\n"},
        {"globs/file5.txt", "charset=unpadded\n"},
        {"globs/file11.txt", ""},
        {"globs/v-2", "charset=signed\n"},
        {"globs/fileb.txt", "charset=letters\n"},
        {"globs/filed.txt", ""},
        {"globs/ax", "charset=not-digit\n"},
        {"globs/1x", ""},
        {"globs/[abc", "charset=open-bracket\n"},
        {"globs/a", ""},
        {"globs/src/a.c", "charset=below-src\n"},
        {"globs/lib/src/a.c", "charset=star-c\n"},
    };
    for (const ToolCase& c : cases) {
        const ToolRun run = RunTool({kData + "/" + c.document});
        EXPECT_EQ(run.out, c.expected) << c.document;
        // A file without any properties is a valid answer, so the status must be 0 even where
        // nothing is printed.
        EXPECT_EQ(run.status, 0) << c.document << ": " << run.err;
    }
}

TEST(EditorConfigTool, AnswersTheFolderWalkExamples)
{
    // The answer for a document directly in project/. Several cases below are this list with
    // single values changed, in the same order.
    const std::string all = "indent_style=space\nindent_size=4\nend_of_line=lf\ncharset=utf-8\n"
                            "trim_trailing_whitespace=true\ninsert_final_newline=true\n";
    const ToolCase cases[] = {
        {"project/a.c", all},
        // root = true in the document's own folder: the parent's file is not read.
        {"project/rooted/a.c", ""},
        {"project/rooted/a.txt", "indent_style=tab\n"},
        // root = TRUE is not true.
        {"project/upper/a.c", "indent_style=tab\nindent_size=4\nend_of_line=lf\ncharset=utf-8\n"
                              "trim_trailing_whitespace=true\ninsert_final_newline=true\n"},
        // The nearer file's value as written, in the place of the outer one's, even where
        // the editor keeps the outer value (a size of 0, a "yes") or reads it otherwise
        // ("tab"); a key only the nearer file sets comes last.
        {"project/zero/a.c", "indent_style=space\nindent_size=0\nend_of_line=lf\ncharset=utf-8\n"
                             "trim_trailing_whitespace=true\ninsert_final_newline=true\n"},
        {"project/trim/a.c", "indent_style=space\nindent_size=4\nend_of_line=lf\ncharset=utf-8\n"
                             "trim_trailing_whitespace=yes\ninsert_final_newline=true\n"},
        {"project/tabsize/a.c", "indent_style=space\nindent_size=tab\nend_of_line=native\ncharset=utf-8\n"
                                "trim_trailing_whitespace=true\ninsert_final_newline=true\ntab_width=3\n"},
    };
    for (const ToolCase& c : cases) {
        const ToolRun run = RunTool({kData + "/" + c.document});
        EXPECT_EQ(run.out, c.expected) << c.document;
        EXPECT_EQ(run.status, 0) << c.document << ": " << run.err;
    }
}

TEST(EditorConfigTool, PrintsEveryKeyInLowerCaseWithItsValueAsWritten)
{
    const zelvo::test::TempDir tree;
    // my_key goes from "Some Value" to "Other" to "Nearest" but keeps its second place from the
    // first section. tab_width and new are added at the end as they turn up. The ; and # inside a
    // value do not start a comment, and unseen belongs to a section that does not match.
    tree.Write(".editorconfig", "root = true\n[*]\nIndent_Style = Space\nMy_Key = Some Value\nempty =\n"
                                "quote = a ; b # c\n[*.c]\nmy_key = Other\nTAB_WIDTH = 3\n"
                                "[*.h]\nunseen = 1\n");
    tree.Write("sub/.editorconfig", "[*.c]\nmy_key=Nearest\nnew=1\n");
    const ToolRun run = RunTool({tree.File("sub/a.c")});
    EXPECT_EQ(run.out, "indent_style=Space\nmy_key=Nearest\nempty=\nquote=a ; b # c\ntab_width=3\nnew=1\n");
    EXPECT_EQ(run.status, 0) << run.err;
}

TEST(EditorConfigTool, FindsFilesInFoldersWhoseNamesAreNotUtf8)
{
    const zelvo::test::TempDir tree;
    // The byte E9 followed by a slash is not valid UTF-8, so a path that is decoded and encoded
    // again would no longer name this folder.
    const std::string folder = "caf\xE9";
    tree.Write(".editorconfig", "root = true\n[*]\nindent_size = 2\n");
    // If the folder's name were changed on the way, this file would be missed and the outer size
    // of 2 would be printed instead.
    tree.Write(folder + "/.editorconfig", "[*]\nindent_size = 5\n");
    const std::string document = tree.File(folder + "/a.c");
    EXPECT_EQ(RunTool({document}).out, "indent_size=5\n");
    // The path comes back byte for byte in the header of each file's block.
    EXPECT_EQ(RunTool({document, document}).out,
              "[" + document + "]\nindent_size=5\n[" + document + "]\nindent_size=5\n");
}

TEST(EditorConfigTool, PrintsItsVersion)
{
    for (const char* option : {"-v", "--version"}) {
        const ToolRun run = RunTool({option});
        // The numbers are left open so that a new version does not break the test, but the match
        // covers the whole output, including its line break.
        EXPECT_TRUE(
            std::regex_match(run.out, std::regex("EditorConfig Zelvo Version [0-9]+\\.[0-9]+\\.[0-9]+\n")))
            << option << ": " << run.out;
        EXPECT_EQ(run.status, 0) << option;
    }
}

TEST(EditorConfigTool, SeveralFilesEachUnderTheirPath)
{
    const std::string a = kData + "/globs/a.c";
    const std::string b = kData + "/globs/a.cx";
    const std::string c = kData + "/globs/x.js";
    const ToolRun run = RunTool({a, b, c});
    // The second file has no properties, yet its header is printed, so a script can still tell
    // which answer belongs to which file. With a single file there is no header.
    EXPECT_EQ(run.out, "[" + a + "]\ncharset=star-c\n[" + b + "]\n[" + c + "]\ncharset=js-or-ts\n");
    EXPECT_EQ(run.status, 0);
}

// Under the usual file name project/rooted/a.c has no properties, as the folder walk test shows,
// so the size of 7 can only come from the file named with -f.
TEST(EditorConfigTool, Options)
{
    // -f: another file name in each folder; -b: accepted.
    EXPECT_EQ(RunTool({"-f", "alt.editorconfig", kData + "/project/rooted/a.c"}).out, "indent_size=7\n");
    // The number must be taken as the value of -b. Read as a document, it would be refused as a
    // relative path.
    EXPECT_EQ(RunTool({"-b", "0.12.1", kData + "/globs/a.c"}).out, "charset=star-c\n");
    EXPECT_EQ(RunTool({"--", kData + "/globs/a.c"}).out, "charset=star-c\n");
    EXPECT_EQ(RunTool({"-h"}).status, 0);
}

TEST(EditorConfigTool, RefusesWhatItCannotAnswer)
{
    // In the second case a good path comes first, and still nothing may be printed. So all paths
    // have to be checked before the first answer is written.
    const std::vector<std::vector<std::string>> cases = {
        {"globs/a.c"},                       // relative path
        {kData + "/globs/a.c", "a.c"},       // one relative path among full ones
        {},                                  // no file
        {"-f"},                              // option without its value
        {"-f", "a/b", kData + "/globs/a.c"}, // a path, not a file name
        {"-b", "x", kData + "/globs/a.c"},   // no version number
        {"-x", kData + "/globs/a.c"},        // unknown option
    };
    for (const auto& args : cases) {
        const ToolRun run = RunTool(args);
        // The arguments joined by blanks, so that a failure names its case.
        std::string shown;
        for (const std::string& arg : args)
            shown += arg + " ";
        EXPECT_NE(run.status, 0) << shown;
        // A script that reads only the output must not find half an answer there.
        EXPECT_EQ(run.out, "") << shown;
        EXPECT_NE(run.err.find("zelvo-editorconfig: "), std::string::npos) << shown;
    }
    EXPECT_NE(RunTool({"globs/a.c"}).err.find("\"globs/a.c\" is not a full path"), std::string::npos);
}

} // namespace
