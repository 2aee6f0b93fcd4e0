// The spelling checker over the real library with the system's en_US dictionary and small
// dictionaries made here, and over a stand-in library for what the real one cannot show.
#include "CodePageLocale.h"
#include "FakeHunspell.h"
#include "TempDir.h"
#include "syntax/NHunspell.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using zelvo::test::TempDir;

const std::u16string kSystemEnUs = u"/usr/share/hunspell/en_US";

// A two-word dictionary in the given encoding ("UTF-8", "ISO8859-1").
void WriteDictionary(const TempDir& dir, std::string_view name, const std::string& encoding,
                     const std::string& words)
{
    dir.Write(std::string(name) + ".aff", "SET " + encoding + "\nTRY abcdefghijklmnopqrstuvwxyz\n");
    dir.Write(std::string(name) + ".dic", words);
}

std::string Message(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

TEST(NHunspell, BindsTheLibraryWithAllItsFunctions)
{
    std::string error;
    const zelvo::HunspellFunctions* f = zelvo::LoadHunspellLibrary(&error);
    ASSERT_NE(f, nullptr) << error;
    EXPECT_EQ(zelvo::LoadHunspellLibrary(), f); // bound once
    for (const void* p :
         {reinterpret_cast<const void*>(f->create), reinterpret_cast<const void*>(f->destroy),
          reinterpret_cast<const void*>(f->spell), reinterpret_cast<const void*>(f->suggest),
          reinterpret_cast<const void*>(f->analyze), reinterpret_cast<const void*>(f->stem),
          reinterpret_cast<const void*>(f->generate), reinterpret_cast<const void*>(f->add),
          reinterpret_cast<const void*>(f->addWithAffix), reinterpret_cast<const void*>(f->freeList),
          reinterpret_cast<const void*>(f->dicEncoding)})
        EXPECT_NE(p, nullptr);
}

TEST(NHunspell, EnUsFromTheSystemFolderSpellsAndSuggests)
{
    TNHunspell checker;
    EXPECT_FALSE(checker.Loaded());
    EXPECT_TRUE(checker.Spell(u"Thsi")); // no dictionary: nothing is wrong
    checker.LoadDictionary(kSystemEnUs);
    ASSERT_TRUE(checker.Loaded());
    EXPECT_TRUE(checker.Spell(u"is"));
    EXPECT_FALSE(checker.Spell(u"speling"));
    EXPECT_TRUE(checker.Spell(u"don't"));
    std::vector<std::u16string> list;
    EXPECT_TRUE(checker.CheckWord(u"speling", &list));
    // In the library's order, as "echo speling | hunspell -a -d en_US" lists them.
    EXPECT_EQ(list, (std::vector<std::u16string>{u"spieling", u"spelling", u"seeling", u"spewing", u"peeling",
                                                 u"pipelining", u"splinting", u"singspiel"}));
    EXPECT_EQ(checker.CurrentWord(), u"speling");
    // A check without a list leaves the word the menu asked about.
    EXPECT_TRUE(checker.CheckWord(u"Thsi", nullptr));
    EXPECT_EQ(checker.CurrentWord(), u"speling");
    EXPECT_FALSE(checker.CheckWord(u"spelling", nullptr));
    checker.Unload();
    EXPECT_FALSE(checker.Loaded());
    EXPECT_FALSE(checker.CheckWord(u"speling", nullptr));
}

// The library gives an empty dictionary, without a word, for a file it cannot open; the
// checker reports the file instead and stays without a dictionary.
TEST(NHunspell, AMissingOrUnreadableFileOrNoLibraryFailsTheLoadWithTheReason)
{
    TempDir dir;
    WriteDictionary(dir, "only", "UTF-8", "1\nhello\n");
    std::filesystem::remove(dir.File("only.dic"));
    WriteDictionary(dir, "locked", "UTF-8", "1\nhello\n");
    std::filesystem::permissions(dir.File("locked.aff"), std::filesystem::perms::none);
    const bool root = ::geteuid() == 0; // root reads every file
    struct Case {
        const char* what;
        std::u16string name;
        bool missingLibrary;
        std::string reason; // a part of the message
    };
    const Case cases[] = {
        {".dic missing", dir.File16("only"), false, "only.dic\" does not exist"},
        {".aff missing", dir.File16("nothing"), false, "nothing.dic\" does not exist"},
        {".aff unreadable", dir.File16("locked"), false, root ? "" : "locked.aff\" cannot be read"},
        {"no library", kSystemEnUs, true, "libhunspell-1.7.so.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.reason.empty())
            continue;
        TNHunspell checker;
        std::unique_ptr<zelvo::test::FakeHunspellGuard> missing;
        if (c.missingLibrary)
            missing = std::make_unique<zelvo::test::FakeHunspellGuard>(true);
        else
            checker.LoadDictionary(kSystemEnUs); // a failed load leaves none, not the old one
        const std::string message = Message([&] { checker.LoadDictionary(c.name); });
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        EXPECT_FALSE(checker.Loaded());
        EXPECT_TRUE(checker.Spell(u"speling"));
    }
}

TEST(NHunspell, TheLibraryRefusingTheFilesFailsTheLoad)
{
    TempDir dir;
    WriteDictionary(dir, "x", "UTF-8", "1\nhello\n");
    zelvo::test::FakeHunspellGuard fake;
    fake.State().refuse = true;
    TNHunspell checker;
    EXPECT_NE(Message([&] { checker.LoadDictionary(dir.File16("x")); }).find("refused"), std::string::npos);
    EXPECT_FALSE(checker.Loaded());
}

// A word the dictionary's encoding cannot hold is none of its words, and has no suggestions.
TEST(NHunspell, AWordTheEncodingCannotHoldIsMisspelledWithoutSuggestions)
{
    TempDir dir;
    WriteDictionary(dir, "latin", "ISO8859-1", "2\ncaf\xE9\nhello\n");
    TNHunspell checker;
    checker.LoadDictionary(dir.File16("latin"));
    EXPECT_TRUE(checker.Spell(u"café"));
    EXPECT_TRUE(checker.Spell(u"hello"));
    std::vector<std::u16string> list{u"stale"};
    EXPECT_TRUE(checker.CheckWord(u"caf\u4E2D", &list));
    EXPECT_TRUE(list.empty());
    list.clear();
    EXPECT_TRUE(checker.CheckWord(u"helo", &list));
    EXPECT_EQ(list.front(), u"hello");
}

TEST(NHunspell, UserWordsBelongToTheirDictionaryAndSurviveAReload)
{
    TempDir dir;
    WriteDictionary(dir, "a", "UTF-8", "1\nhello\n");
    WriteDictionary(dir, "b", "UTF-8", "1\nhello\n");
    TNHunspell checker;
    checker.LoadDictionary(dir.File16("a"));
    EXPECT_FALSE(checker.Spell(u"naïveté"));
    EXPECT_TRUE(checker.Add(u"naïveté"));
    EXPECT_TRUE(checker.Spell(u"naïveté"));
    EXPECT_EQ(dir.Read("a.user"), "\xEF\xBB\xBFna\xC3\xAFvet\xC3\xA9\n");
    // The next dictionary has no .user: it starts without words.
    checker.LoadDictionary(dir.File16("b"));
    EXPECT_TRUE(checker.UserWords().empty());
    EXPECT_FALSE(checker.Spell(u"naïveté"));
    EXPECT_FALSE(std::filesystem::exists(dir.File("b.user")));
    checker.LoadDictionary(dir.File16("a"));
    EXPECT_EQ(checker.UserWords(), std::vector<std::u16string>{u"naïveté"});
    EXPECT_TRUE(checker.Spell(u"naïveté"));
}

// A system dictionary's folder is not the user's: the words go where the caller says.
TEST(NHunspell, UserWordsGoToTheFileNamed)
{
    TempDir dir;
    WriteDictionary(dir, "system/a", "UTF-8", "1\nhello\n");
    TNHunspell checker;
    checker.LoadDictionary(dir.File16("system/a"), dir.File16("Spell/a.user"));
    checker.Add(u"zork");
    EXPECT_EQ(dir.Read("Spell/a.user"), "\xEF\xBB\xBFzork\n");
    EXPECT_FALSE(std::filesystem::exists(dir.File("system/a.user")));
    checker.LoadDictionary(dir.File16("system/a"), dir.File16("Spell/a.user"));
    EXPECT_TRUE(checker.Spell(u"zork"));
}

// A .user file without a byte-order mark is read in the system's ANSI code page; it was
// written back in that page, which lost every added word the page cannot hold.
TEST(NHunspell, AFormerAnsiUserFileKeepsAnAddedWordItsCodePageCannotHold)
{
    TempDir dir;
    WriteDictionary(dir, "a", "UTF-8", "1\nhello\n");
    dir.Write("a.user", "caf\xE9\r\n");
    {
        zelvo::test::CodePageLocale greek("el_GR", "ISO-8859-7");
        TNHunspell checker;
        checker.LoadDictionary(dir.File16("a"));
        EXPECT_EQ(checker.UserWords(), std::vector<std::u16string>{u"caf\u03B9"}); // byte E9 in 1253
        checker.Add(u"naïveté");
    }
    {
        zelvo::test::CodePageLocale western("de_DE", "ISO-8859-1");
        TNHunspell checker;
        checker.LoadDictionary(dir.File16("a"));
        EXPECT_EQ(checker.UserWords(), (std::vector<std::u16string>{u"caf\u03B9", u"naïveté"}));
        EXPECT_TRUE(checker.Spell(u"naïveté"));
        EXPECT_TRUE(checker.Spell(u"caf\u03B9"));
    }
}

} // namespace
