// The editor's save: a file comes back in its encoding, mark and line breaks; the order of
// clean-ups, the skipped automatic save and the crash-recovery copy; backup copies, their
// names, folders and rotation; a failed write that leaves the file and the document as they
// were; and the encoding the next save writes, as one undo step.
#include "../editor/MarkedMemo.h"

#include "commands/BackupCopies.h"
#include "platform/CodePages.h"
#include "platform/FileIO.h"
#include "textbuf/QXMemoUndo.h"
#include "AsciiText.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using zelvo::test::Wide;

std::string Fixture(const char* name)
{
    return *zelvo::ReadFileBytes(Wide(std::string(ZELVO_TEST_DATA "/") + name));
}

class Save : public MarkedMemo {
protected:
    // The file's bytes, loaded as a window loads them (code page 50001 detects).
    void Open(const std::string& leaf, std::string_view bytes, int codePage = zelvo::kCodePageAutoDetect)
    {
        dir.Write(leaf, bytes);
        path = dir.File16(leaf);
        memo->SetFilePath(path);
        memo->Lines()->SetCodePage(static_cast<std::uint32_t>(codePage));
        memo->Lines()->LoadFromFile(dir.File(leaf), true, nullptr);
        memo->SetModified(false);
    }
    void Edit()
    {
        memo->SetTextCursor(0, 0, true);
        memo->InsertChar(u'X');
    }
    bool SaveWithBackup(bool bak = false, const std::u16string& folder = u"")
    {
        return memo->SaveDocument(true, bak, false, false, folder, false, false);
    }
    // The backups in a folder, by name.
    std::vector<std::string> Backups(const std::string& folder = "") const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.empty() ? dir.Path() : dir.Path() / folder))
            if (entry.path().filename().string().find("_(qx-scrivo_") != std::string::npos)
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    int Records() const { return memo->GetInternalUndoList()->Count(); }

    std::u16string path;
};

TEST_F(Save, AFileComesBackInItsEncodingMarkAndLineBreaks)
{
    struct Case {
        const char* fixture;
        int codePage; // as the load is told
        std::string edited;
    };
    const Case cases[] = {
        {"utf16le-crlf.txt", zelvo::kCodePageAutoDetect,
         std::string("\xff\xfeX\0o\0n\0e\0\r\0\n\0t\0w\0o\0", 20)},
        {"utf16be-cr.txt", zelvo::kCodePageAutoDetect, std::string("\xfe\xff\0X\0o\0n\0e\0\r\0t\0w\0o", 18)},
        {"cp1252-crlf.txt", 1252, "Xcaf\xe9\r\nna\xefve"},
        {"utf8-lf.txt", 65001, "Xgr\xc3\xbc\xc3\x9f\nzwei\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        Open(c.fixture, Fixture(c.fixture), c.codePage);
        ASSERT_TRUE(memo->SaveDocument(false, false, false, false, u"", false, false));
        EXPECT_EQ(dir.Read(c.fixture), Fixture(c.fixture)) << "an unchanged document is written as it came";
        Edit();
        ASSERT_TRUE(memo->Modified());
        std::string error;
        ASSERT_TRUE(memo->SaveDocument(false, false, false, false, u"", false, false, &error)) << error;
        EXPECT_EQ(dir.Read(c.fixture), c.edited);
        EXPECT_FALSE(memo->Modified());
    }
}

TEST_F(Save, BackupNamesCarryTheTimeOfTheSave)
{
    const zelvo::BackupTime time{2024, 3, 7, 9, 5, 2, 7};
    EXPECT_EQ(zelvo::BackupStamp(time), u"2024-03-07 09.05.02.7");
    EXPECT_EQ(zelvo::BackupStamp({2024, 12, 31, 23, 59, 59, 999}), u"2024-12-31 23.59.59.999");
    struct Case {
        std::u16string_view target;
        bool bak;
        std::u16string_view name;
    };
    const Case cases[] = {
        {u"/doc/notes.txt", false, u"/doc/notes_(qx-scrivo_2024-03-07 09.05.02.7).txt"},
        {u"/doc/notes.txt", true, u"/doc/notes_(qx-scrivo_2024-03-07 09.05.02.7).txt.bak"},
        {u"/doc/Makefile", false, u"/doc/Makefile_(qx-scrivo_2024-03-07 09.05.02.7)"},
        {u"/doc/.profile", false, u"/doc/.profile_(qx-scrivo_2024-03-07 09.05.02.7)"},
        {u"/doc/a.b.c", true, u"/doc/a.b_(qx-scrivo_2024-03-07 09.05.02.7).c.bak"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zelvo::BackupName(c.target, zelvo::BackupStamp(time), c.bak), c.name);
}

// Three older backups and a maximum of three: the oldest goes (by its time, 10 ms after
// 9 ms), the new one holds what the file held before the save, and three remain. With
// ".bak" only the backups ending in it count.
TEST_F(Save, BackupsRotateToTheConfiguredMaximum)
{
    for (const bool bak : {false, true}) {
        SCOPED_TRACE(bak ? "with .bak" : "without .bak");
        zelvo::test::TempDir fresh;
        const std::string suffix = bak ? ".txt.bak" : ".txt";
        const std::string other = bak ? ".txt" : ".txt.bak";
        fresh.Write("notes_(qx-scrivo_2020-01-01 10.00.00.9)" + suffix, "oldest");
        fresh.Write("notes_(qx-scrivo_2020-01-01 10.00.00.10)" + suffix, "second");
        fresh.Write("notes_(qx-scrivo_2021-05-05 10.00.00.0)" + suffix, "third");
        fresh.Write("notes_(qx-scrivo_2019-01-01 10.00.00.0)" + other, "not counted");
        fresh.Write("notes.txt", "before\n");
        const std::u16string file = fresh.File16("notes.txt");
        memo->SetFilePath(file);
        memo->SetMemoText(u"after");
        memo->SetMaxBackupFiles(3);
        ASSERT_TRUE(memo->SaveDocument(true, bak, false, false, u"", false, false));

        EXPECT_EQ(fresh.Read("notes.txt"), "after");
        std::vector<std::string> kept;
        std::string newest;
        for (const auto& entry : fs::directory_iterator(fresh.Path())) {
            const std::string name = entry.path().filename().string();
            if (name.ends_with(suffix) && name.find("_(qx-scrivo_") != std::string::npos &&
                !(bak == false && name.ends_with(".bak")))
                kept.push_back(fresh.Read(name));
        }
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(kept, (std::vector<std::string>{"before\n", "second", "third"}));
        EXPECT_EQ(fresh.Read("notes_(qx-scrivo_2019-01-01 10.00.00.0)" + other), "not counted");
    }
}

TEST_F(Save, BackupFolders)
{
    Open("notes.txt", "old\n");
    Edit();
    // A folder that does not exist is made beside the file; the file stays where it is.
    ASSERT_TRUE(SaveWithBackup(false, u"Backups"));
    EXPECT_EQ(dir.Read("notes.txt"), "Xold\n");
    ASSERT_EQ(Backups("Backups").size(), 1u);
    EXPECT_EQ(dir.Read("Backups/" + Backups("Backups")[0]), "old\n");
    EXPECT_TRUE(Backups().empty());

    // An existing folder named by its full path takes the copies.
    zelvo::test::TempDir elsewhere;
    Edit();
    ASSERT_TRUE(SaveWithBackup(false, Wide(elsewhere.Path().string())));
    int copies = 0;
    for (const auto& entry : fs::directory_iterator(elsewhere.Path()))
        copies += entry.path().filename().string().starts_with("notes_(qx-scrivo_");
    EXPECT_EQ(copies, 1);

    // A full path that does not exist: reported to the host, no copy, the save goes on.
    std::vector<std::u16string> reported;
    memo->Events().OnBackupError = [&](TObject*, const std::u16string& folder) {
        reported.push_back(folder);
    };
    const std::u16string missing = Wide((elsewhere.Path() / "gone" / "Old").string());
    Edit();
    ASSERT_TRUE(SaveWithBackup(false, missing));
    EXPECT_EQ(reported, std::vector<std::u16string>{missing});
    EXPECT_EQ(dir.Read("notes.txt"), "XXXold\n");
    EXPECT_FALSE(fs::exists(elsewhere.Path() / "gone"));

    // Without a handler its last component becomes a folder beside the file.
    memo->Events().OnBackupError = nullptr;
    Edit();
    ASSERT_TRUE(SaveWithBackup(false, missing));
    EXPECT_EQ(Backups("Old").size(), 1u);
}

// Save As makes no backup; a file that does not exist yet has nothing to copy.
TEST_F(Save, NoBackupOfAFileNotThereYet)
{
    memo->SetFilePath(dir.File16("new.txt"));
    memo->SetMemoText(u"text");
    ASSERT_TRUE(SaveWithBackup());
    EXPECT_EQ(dir.Read("new.txt"), "text");
    EXPECT_TRUE(Backups().empty());
}

// A write that fails leaves the file as it was, the backup made before it a copy (never
// the file moved away), and the document modified.
TEST_F(Save, AFailedWriteLosesNothing)
{
    Open("notes.txt", "old\n");
    Edit();
    zelvo::SetFileFaultHook([](zelvo::FileStep step, const std::string& path) {
        return step == zelvo::FileStep::Write && path.find("qx-scrivo") == std::string::npos ? ENOSPC : 0;
    });
    std::string error;
    const bool saved = memo->SaveDocument(true, false, false, false, u"", false, false, &error);
    zelvo::SetFileFaultHook(nullptr);
    EXPECT_FALSE(saved);
    EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
    EXPECT_EQ(dir.Read("notes.txt"), "old\n");
    EXPECT_TRUE(memo->Modified());
    ASSERT_EQ(Backups().size(), 1u);
    EXPECT_EQ(dir.Read(Backups()[0]), "old\n");
    std::vector<std::string> leftovers;
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        leftovers.push_back(entry.path().filename().string());
    EXPECT_EQ(leftovers.size(), 2u) << "the file and its backup, nothing half-written";
}

// The clean-ups run first, each an undo step of its own, before the backup and the write;
// a silent automatic save of an unchanged document writes nothing; a crash-recovery copy
// runs no clean-up and leaves the document modified; binary mode runs none unless forced.
TEST_F(Save, TheOrderOfASave)
{
    Open("notes.txt", "a\t \n");
    memo->SetSaveTabsAsSpaces(true);
    memo->SetSaveWithoutTrailingSpaces(true);
    memo->SetTabSize(4);
    Edit();
    ASSERT_EQ(Records(), 1);

    const std::string copy = dir.File("copy.txt");
    ASSERT_TRUE(memo->SaveToFile(Wide(copy), false, false, true, true, u"", false, false));
    EXPECT_EQ(dir.Read("copy.txt"), "Xa\t \n");
    EXPECT_EQ(Records(), 1);
    EXPECT_TRUE(memo->Modified());

    ASSERT_TRUE(SaveWithBackup());
    EXPECT_EQ(Records(), 3) << "TABs to spaces and trailing white space, one step each";
    EXPECT_EQ(dir.Read("notes.txt"), "Xa\n");
    ASSERT_EQ(Backups().size(), 1u);
    EXPECT_EQ(dir.Read(Backups()[0]), "a\t \n") << "the backup holds the file before the save";
    EXPECT_FALSE(memo->Modified());

    dir.Write("notes.txt", "changed on disk");
    EXPECT_FALSE(memo->SaveDocument(false, false, true, false, u"", true, false));
    EXPECT_EQ(dir.Read("notes.txt"), "changed on disk");
    Edit();
    EXPECT_TRUE(memo->SaveDocument(false, false, true, false, u"", true, false));
    EXPECT_EQ(dir.Read("notes.txt"), "XXa\n");

    memo->SetMemoText(u"\tb ");
    memo->SetBinaryMode(true);
    const int records = Records();
    ASSERT_TRUE(memo->SaveDocument(false, false, false, false, u"", false, false));
    EXPECT_EQ(Records(), records) << "binary mode runs no clean-up";
}

// The encoding command changes what the next save writes, as one undo step: undone, the
// old code page and mark come back.
TEST_F(Save, TheEncodingOfTheNextSaveIsOneUndoStep)
{
    Open("notes.txt", "caf\xe9\r\n", 1252);
    memo->ConvertEncoding(zelvo::kCodePageUtf16LE, true);
    EXPECT_EQ(Records(), 1);
    EXPECT_TRUE(memo->Modified());
    EXPECT_EQ(static_cast<int>(memo->Lines()->SaveFormat().FCodePage), zelvo::kCodePageUtf16LE);
    ASSERT_TRUE(memo->SaveDocument(false, false, false, false, u"", false, false));
    EXPECT_EQ(dir.Read("notes.txt"), std::string("\xff\xfe"
                                                 "c\0a\0f\0\xe9\0\r\0\n\0",
                                                 14));

    memo->Undo();
    EXPECT_EQ(static_cast<int>(memo->Lines()->SaveFormat().FCodePage), 1252);
    EXPECT_FALSE(memo->UseBOM());
    memo->Redo();
    EXPECT_EQ(static_cast<int>(memo->Lines()->SaveFormat().FCodePage), zelvo::kCodePageUtf16LE);
    EXPECT_TRUE(memo->UseBOM());
    EXPECT_EQ(memo->Lines()->Get(0), u"caf\u00e9");
}

} // namespace
