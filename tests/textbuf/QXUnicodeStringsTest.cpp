#include "textbuf/QXUnicodeStrings.h"

#include "CodePageLocale.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// An object that counts its destructions, to check what the list frees.
struct Tracked : TObject {
    explicit Tracked(int* freed) : freed(freed) {}
    ~Tracked() override { ++*freed; }
    int* freed;
};

std::vector<std::u16string> Items(const TElWideStrings& list)
{
    std::vector<std::u16string> items;
    for (int i = 0; i < list.Count(); ++i)
        items.push_back(list.Strings(i));
    return items;
}

struct EventLog {
    int changing = 0;
    int changed = 0;
    void Attach(TElWideStringList& list)
    {
        list.OnChanging = [this](TObject*) { ++changing; };
        list.OnChange = [this](TObject*) { ++changed; };
    }
};

std::string ErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

TEST(WideStringListText, GetTextStrEndsEveryItemWithCrLf)
{
    TElWideStringList list;
    EXPECT_EQ(u"", list.GetTextStr());
    list.Add(u"a");
    list.Add(u"b");
    EXPECT_EQ(u"a\r\nb\r\n", list.GetTextStr());
    EXPECT_EQ(u"a\r\nb\r\n", list.GetText());
}

struct SplitCase {
    std::u16string text;
    std::vector<std::u16string> items;
};

TEST(WideStringListText, SetTextStrSplitsAtEveryBreakKindAndStopsAtNul)
{
    const std::vector<SplitCase> cases = {
        {u"a\r\nb\r\n", {u"a", u"b"}},
        {u"a\nb\rc", {u"a", u"b", u"c"}},
        {u"a\n\rb", {u"a", u"", u"b"}}, // LF CR is two breaks
        {u"a\r\r\nb", {u"a", u"", u"b"}},
        {std::u16string(u"a\0b", 3), {u"a"}},
        {std::u16string(u"\0a", 2), {}},
        {u"a\r\n", {u"a"}}, // a break at the end adds no item
        {u"\n", {u""}},
        {u"", {}},
        {u"no break", {u"no break"}},
    };
    for (const auto& c : cases) {
        TElWideStringList list;
        list.Add(u"old");
        list.SetTextStr(c.text);
        EXPECT_EQ(c.items, Items(list)) << "text of " << c.text.size() << " chars";
    }
}

TEST(WideStringListText, SetTextTakesANulTerminatedText)
{
    TElWideStringList list;
    list.SetText(u"x\ny");
    EXPECT_EQ((std::vector<std::u16string>{u"x", u"y"}), Items(list));
    list.SetText(nullptr);
    EXPECT_EQ(0, list.Count());
}

TEST(WideStringListErrors, IndexAndSortedErrorsCarryTheirMessagesAndChangeNothing)
{
    TElWideStringList list;
    list.Add(u"a");
    list.Insert(1, u"b"); // at Count appends
    EXPECT_EQ((std::vector<std::u16string>{u"a", u"b"}), Items(list));
    EXPECT_EQ("List index out of bounds (3)", ErrorOf([&] { list.Insert(3, u"x"); }));
    EXPECT_EQ("List index out of bounds (-1)", ErrorOf([&] { list.Insert(-1, u"x"); }));
    EXPECT_EQ("List index out of bounds (2)", ErrorOf([&] { list.Get(2); }));
    EXPECT_EQ("List index out of bounds (2)", ErrorOf([&] { list.Put(2, u"x"); }));
    EXPECT_EQ("List index out of bounds (5)", ErrorOf([&] { list.Delete(5); }));
    EXPECT_EQ("List index out of bounds (7)", ErrorOf([&] { list.Exchange(7, 9); }));
    EXPECT_EQ("List index out of bounds (9)", ErrorOf([&] { list.Exchange(0, 9); }));
    EXPECT_EQ("List index out of bounds (4)", ErrorOf([&] { list.PutObject(4, nullptr); }));
    list.SetSorted(true);
    EXPECT_EQ("Operation not allowed on sorted list", ErrorOf([&] { list.Insert(0, u"x"); }));
    EXPECT_EQ("Operation not allowed on sorted list", ErrorOf([&] { list.Put(0, u"x"); }));
    list.FDuplicates = dupError;
    EXPECT_EQ("String list does not allow duplicates", ErrorOf([&] { list.Add(u"A"); }));
    EXPECT_EQ((std::vector<std::u16string>{u"a", u"b"}), Items(list));
    EXPECT_THROW(list.Get(9), EStringListError);
}

TEST(WideStringListErrors, CapacityBelowCountIsRefused)
{
    TElWideStringList list;
    list.Add(u"a");
    list.Add(u"b");
    EXPECT_THROW(list.SetCapacity(1), EStringListError);
    EXPECT_EQ((std::vector<std::u16string>{u"a", u"b"}), Items(list));
}

TEST(WideStringListGrowth, CapacityGrowsBy16ThenBy64)
{
    TElWideStringList list;
    list.Add(u"x");
    EXPECT_EQ(16, list.Capacity());
    for (int i = 1; i < 2048; ++i)
        list.Add(u"x");
    EXPECT_EQ(2048, list.Capacity());
    list.Add(u"x");
    EXPECT_EQ(2048 + 64, list.Capacity());
}

TEST(WideStringListEvents, BatchFiresOneChangingAndOneChange)
{
    TElWideStringList list;
    EventLog log;
    log.Attach(list);
    list.Clear(); // empty: nothing at all
    EXPECT_EQ(0, log.changing);
    EXPECT_EQ(0, log.changed);
    list.BeginUpdate();
    list.Add(u"a");
    list.Add(u"b");
    list.Delete(0);
    list.EndUpdate();
    EXPECT_EQ(1, log.changing);
    EXPECT_EQ(1, log.changed);
    list.SetTextStr(u"x\ny\nz");
    EXPECT_EQ(2, log.changing);
    EXPECT_EQ(2, log.changed);
    list.Add(u"w");
    EXPECT_EQ(3, log.changing);
    EXPECT_EQ(3, log.changed);
}

TEST(WideStringListSorting, DuplicateInAnotherCaseIsIgnoredSilently)
{
    TElWideStringList list;
    list.SetSorted(true);
    list.Add(u"beta");
    list.Add(u"Alpha");
    EventLog log;
    log.Attach(list);
    EXPECT_EQ(1, list.Add(u"BETA"));
    EXPECT_EQ(0, log.changing);
    EXPECT_EQ(0, log.changed);
    EXPECT_EQ((std::vector<std::u16string>{u"Alpha", u"beta"}), Items(list));
}

TEST(WideStringListSorting, AddObjectOfAnIgnoredDuplicateHandsTheObjectToTheExistingItem)
{
    int freed = 0;
    TElWideStringList list;
    list.SetSorted(true);
    auto* first = new Tracked(&freed);
    auto* second = new Tracked(&freed);
    list.AddObject(u"key", first);
    EXPECT_EQ(0, list.AddObject(u"KEY", second));
    EXPECT_EQ(1, freed);
    EXPECT_EQ(second, list.Objects(0));
}

TEST(WideStringListSorting, SortingIsCaseInsensitiveAndCustomSortSkipsASortedList)
{
    TElWideStringList list;
    for (const char16_t* s : {u"pear", u"Apple", u"banana", u"apple2", u"Cherry"})
        list.Add(s);
    list.SetSorted(true);
    EXPECT_EQ((std::vector<std::u16string>{u"Apple", u"apple2", u"banana", u"Cherry", u"pear"}), Items(list));
    int calls = 0;
    list.CustomSort([&](TElWideStringList*, int, int) { return ++calls, 0; });
    EXPECT_EQ(0, calls);
    EXPECT_EQ(3, list.IndexOf(u"CHERRY")); // a sorted list finds through Find
    list.SetSorted(false);
    EXPECT_EQ(-1, list.IndexOf(u"CHERRY")); // an unsorted list compares exactly
    EXPECT_EQ(3, list.IndexOf(u"Cherry"));
}

TEST(WideStringListSorting, CustomSortOrdersByTheCallbackAndKeepsObjectsWithStrings)
{
    int freed = 0;
    TElWideStringList list;
    std::vector<Tracked*> objects;
    for (int i = 0; i < 40; ++i) {
        objects.push_back(new Tracked(&freed));
        list.AddObject(std::u16string(1, static_cast<char16_t>(u'a' + (i * 7) % 26)), objects.back());
    }
    list.CustomSort([](TElWideStringList* l, int a, int b) { return l->Strings(b).compare(l->Strings(a)); });
    for (int i = 1; i < list.Count(); ++i)
        EXPECT_GE(list.Strings(i - 1), list.Strings(i));
    for (int i = 0; i < 40; ++i) {
        const int at = list.IndexOfObject(objects[i]);
        ASSERT_GE(at, 0);
        EXPECT_EQ(std::u16string(1, static_cast<char16_t>(u'a' + (i * 7) % 26)), list.Strings(at));
    }
    EXPECT_EQ(0, freed);
}

TEST(WideStringListSorting, AcceptedDuplicateGoesBeforeTheEqualItems)
{
    int freed = 0;
    TElWideStringList list;
    list.FDuplicates = dupAccept;
    list.SetSorted(true);
    list.AddObject(u"a", nullptr);
    list.AddObject(u"m", new Tracked(&freed));
    list.AddObject(u"m", nullptr);
    list.AddObject(u"z", nullptr);
    auto* marker = new Tracked(&freed);
    EXPECT_EQ(1, list.AddObject(u"M", marker));
    EXPECT_EQ(marker, list.Objects(1));
    int index = -1;
    EXPECT_TRUE(list.Find(u"m", index));
    EXPECT_EQ(1, index);
    EXPECT_FALSE(list.Find(u"n", index));
    EXPECT_EQ(4, index);
}

TEST(WideStringListObjects, TheListFreesWhatItOwnsAndKeepsWhatMoves)
{
    int freed = 0;
    EventLog log;
    {
        TElWideStringList list;
        auto* a = new Tracked(&freed);
        auto* b = new Tracked(&freed);
        auto* c = new Tracked(&freed);
        list.AddObject(u"a", a);
        list.AddObject(u"b", b);
        list.AddObject(u"c", c);
        list.Exchange(0, 2);
        EXPECT_EQ(c, list.Objects(0));
        EXPECT_EQ(a, list.Objects(2));
        list.Move(0, 2);
        EXPECT_EQ((std::vector<std::u16string>{u"b", u"a", u"c"}), Items(list));
        EXPECT_EQ(c, list.Objects(2));
        EXPECT_EQ(0, freed);
        list.PutObject(0, b); // the same object again: kept
        EXPECT_EQ(0, freed);
        list.PutObject(0, new Tracked(&freed));
        EXPECT_EQ(1, freed);
        list.Delete(1);
        EXPECT_EQ(2, freed);
        log.Attach(list);
    } // destruction frees the rest and fires no event
    EXPECT_EQ(4, freed);
    EXPECT_EQ(0, log.changing);
    EXPECT_EQ(0, log.changed);
}

TEST(WideStringListObjects, ClearFreesEveryObject)
{
    int freed = 0;
    TElWideStringList list;
    for (int i = 0; i < 5; ++i)
        list.AddObject(u"x", new Tracked(&freed));
    list.Clear();
    EXPECT_EQ(5, freed);
    EXPECT_EQ(0, list.Count());
    EXPECT_EQ(0, list.Capacity());
}

TEST(WideStringListSearch, IndexOfNameComparesThePartBeforeTheFirstEquals)
{
    TElWideStringList list;
    list.SetTextStr(u"plain\nkey=1\nKey=2\nkey=3=4\nkey2=5");
    EXPECT_EQ(1, list.IndexOfName(u"key"));
    EXPECT_EQ(2, list.IndexOfName(u"Key"));
    EXPECT_EQ(-1, list.IndexOfName(u"plain"));
    EXPECT_EQ(4, list.IndexOfName(u"key2"));
    EXPECT_EQ(-1, list.IndexOfObject(reinterpret_cast<TObject*>(&list)));
}

TEST(WideStringListAssign, AssignAndAssignToCopyTheItems)
{
    TElWideStringList source;
    source.SetTextStr(u"one\ntwo");
    TElWideStringList target;
    target.Add(u"old");
    target.Assign(&source);
    EXPECT_EQ(Items(source), Items(target));
    TElWideStringList other;
    source.AssignTo(&other);
    EXPECT_EQ(Items(source), Items(other));
    TObject foreign;
    EXPECT_THROW(target.Assign(&foreign), std::invalid_argument);
    EXPECT_EQ(Items(source), Items(target));
}

struct LoadCase {
    const char* name;
    std::string bytes;
    bool saveUnicode;
    std::vector<std::u16string> items;
};

TEST(WideStringListStreams, LoadFromStreamReadsEveryMarkAndEncoding)
{
    const zelvo::test::CodePageLocale locale("C"); // the ANSI cases are of the legacy page 1252
    using namespace std::string_literals;
    const std::vector<LoadCase> cases = {
        {"little-endian with mark",
         "\xFF\xFE"
         "a\0\r\0\n\0b\0"s,
         false,
         {u"a", u"b"}},
        {"big-endian with mark", "\xFE\xFF\0a\0\n\0b"s, false, {u"a", u"b"}},
        {"repeated marks are dropped", "\xFF\xFE\xFF\xFE\xFE\xFFx\0"s, false, {u"x"}},
        {"no mark, unicode", "h\0i\0"s, true, {u"hi"}},
        {"no mark, unicode, odd byte", "h\0i\0!"s, true, {u"hi"}},
        {"ANSI one byte", "\xE9"s, false, {u"\u00E9"}},
        {"ANSI high page", "\x80\x9F x\r\ny"s, false, {u"\u20AC\u0178 x", u"y"}},
        {"empty", ""s, false, {}},
    };
    for (const auto& c : cases) {
        TElWideStringList list;
        list.Add(u"old");
        list.SetSaveUnicode(c.saveUnicode);
        std::istringstream in(c.bytes);
        list.LoadFromStream(in);
        EXPECT_EQ(c.items, Items(list)) << c.name;
    }
}

TEST(WideStringListStreams, LoadStartsAtTheStreamPosition)
{
    TElWideStringList list;
    std::istringstream in("skipped|kept");
    in.seekg(8);
    list.LoadFromStream(in);
    EXPECT_EQ((std::vector<std::u16string>{u"kept"}), Items(list));
}

TEST(WideStringListStreams, SaveToStreamWritesMarkAndTextOrAnsi)
{
    const zelvo::test::CodePageLocale locale("C"); // the ANSI cases are of the legacy page 1252
    using namespace std::string_literals;
    TElWideStringList list;
    list.SetSaveUnicode(true);
    std::ostringstream empty;
    list.SaveToStream(empty);
    EXPECT_EQ("\xFF\xFE"s, empty.str());
    EXPECT_TRUE(list.Saved());

    list.Add(u"\u20ACa");
    std::ostringstream wide;
    list.SaveToStream(wide);
    EXPECT_EQ("\xFF\xFE\xAC\x20"
              "a\0\r\0\n\0"s,
              wide.str());

    list.SetSaveUnicode(false);
    list.Add(u"\u4E00");
    std::ostringstream ansi;
    list.SaveToStream(ansi);
    EXPECT_EQ("\x80"
              "a\r\n?\r\n"s,
              ansi.str());
}

TEST(WideStringListStreams, FileRoundTripAndMissingFile)
{
    const zelvo::test::TempDir temp;
    const std::filesystem::path& dir = temp.Path();
    const std::string path = temp.File("list.txt");
    TElWideStringList list;
    list.SetSaveUnicode(true);
    list.SetTextStr(u"\u00E4\u4E00\nzwei");
    list.SaveToFile(path);
    TElWideStringList back;
    back.LoadFromFile(path);
    EXPECT_EQ(Items(list), Items(back));
    EXPECT_EQ(1,
              std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()));
    EXPECT_THROW(back.LoadFromFile((dir / "missing.txt").string()), std::system_error);
    EXPECT_EQ(Items(list), Items(back)) << "a failed load happens before anything is cleared";
    std::ifstream past(path, std::ios::binary);
    past.seekg(1000);
    EXPECT_EQ("Invalid string header read from the stream", ErrorOf([&] { back.LoadFromStream(past); }));
}

// A change made to a text, and the text it gives.
struct TextChange {
    const char* name;
    std::function<void(zelvo::WideText&)> change;
    std::u16string expected;
};

// The chars of a text held as a narrow text borrows them (one byte each), as a borrowed one
// does (two bytes each) or in a block of the text's own.
const std::u16string kHeldChars = u"h\u00E9llo w\u00F6rld\u00FF";
const std::string kHeldBytes = "h\xE9llo w\xF6rld\xFF";
enum class Kind { Narrow, Borrowed, Own };

void Hold(zelvo::WideText& Text, Kind How)
{
    if (How == Kind::Narrow)
        Text.BorrowNarrow(kHeldBytes.data(), kHeldBytes.size());
    else if (How == Kind::Borrowed)
        Text.Borrow(kHeldChars.data(), kHeldChars.size());
    else
        Text.Assign(kHeldChars);
}

} // namespace

// Keeping a text's first chars copies nothing: a borrowed text goes on borrowing them, one or
// two bytes a char, and a text in a block of its own keeps its block; the owner's bits stay.
TEST(WideTextHandle, KeepingTheFirstCharsLeavesThemWhereTheyLie)
{
    const std::u16string& block = kHeldChars;
    for (const Kind kind : {Kind::Narrow, Kind::Borrowed, Kind::Own}) {
        for (const std::size_t keep :
             {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{12}, std::size_t{40}}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + " keeps " + std::to_string(keep));
            zelvo::WideText text;
            text.SetOwnerBits(1);
            Hold(text, kind);
            const char16_t* own = kind == Kind::Own ? text.View().data() : nullptr;
            text.KeepFirst(keep);
            const std::size_t left = std::min(keep, block.size());
            std::u16string scratch;
            EXPECT_EQ(block.substr(0, left), text.Read(scratch));
            EXPECT_EQ(1u, text.OwnerBits());
            EXPECT_EQ(kind == Kind::Narrow && left > 0, text.Narrow());
            EXPECT_EQ(kind == Kind::Borrowed && left > 0, text.Borrowed());
            if (kind == Kind::Borrowed && left > 0) {
                EXPECT_EQ(block.data(), text.View().data());
            }
            if (kind == Kind::Own && left > 0) {
                EXPECT_EQ(own, text.View().data());
            }
            text.Release();
        }
    }
}

// A piece of a borrowed text borrows the same chars, one or two bytes a char, as itself or as
// another text, whose owner's bits stay its own; a text in a block of its own lends none, and a
// piece past the end is refused, the text left as it was.
TEST(WideTextHandle, APieceOfABorrowedTextBorrowsTheSameChars)
{
    const std::u16string& block = kHeldChars;
    struct Piece {
        std::size_t from, n;
        bool taken;
    };
    const Piece pieces[] = {{0, 12, true}, {0, 5, true}, {6, 6, true},   {11, 1, true},
                            {12, 0, true}, {4, 0, true}, {13, 0, false}, {6, 7, false}};
    for (const Kind kind : {Kind::Narrow, Kind::Borrowed, Kind::Own}) {
        for (const Piece& p : pieces) {
            for (const bool itself : {false, true}) {
                SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + " from " + std::to_string(p.from) +
                             " " + std::to_string(p.n) + (itself ? " of itself" : ""));
                zelvo::WideText source, piece;
                source.SetOwnerBits(1);
                piece.SetOwnerBits(2);
                Hold(source, kind);
                piece.Assign(u"before");
                zelvo::WideText& cut = itself ? source : piece;
                const bool taken = kind != Kind::Own && p.taken;
                EXPECT_EQ(taken, cut.BorrowPart(source, p.from, p.n));
                std::u16string scratch;
                EXPECT_EQ(taken ? block.substr(p.from, p.n) : itself ? block : u"before", cut.Read(scratch));
                EXPECT_EQ(itself ? 1u : 2u, cut.OwnerBits());
                EXPECT_EQ(kind == Kind::Narrow && (itself || taken) && cut.Length() > 0, cut.Narrow());
                if (kind == Kind::Borrowed && taken && p.n > 0) {
                    EXPECT_EQ(block.data() + p.from, cut.View().data());
                }
                if (!itself) {
                    EXPECT_EQ(block, source.Read(scratch)) << "the source is left as it was";
                }
                source.Release();
                piece.Release();
            }
        }
    }
}

// A borrowed text reads the owner's chars in place and copies them before its first change,
// whatever the change; so does a narrow one (one byte a char), which Read widens into scratch
// room, leaving it narrow, and View into a block of its own. The owner's chars are never
// written; the owner's two bits survive every operation.
TEST(WideTextHandle, BorrowedTextCopiesOnFirstChangeAndKeepsTheOwnerBits)
{
    const std::u16string block = u"h\u00E9llo w\u00F6rld\u00FF";
    const std::string bytes = "h\xE9llo w\xF6rld\xFF"; // the same chars, Latin-1
    const std::vector<TextChange> cases = {
        {"insert", [](zelvo::WideText& t) { t.Insert(5, u"\u20AC"); }, u"h\u00E9llo\u20AC w\u00F6rld\u00FF"},
        {"insert at the end", [](zelvo::WideText& t) { t.Insert(99, u"!"); },
         u"h\u00E9llo w\u00F6rld\u00FF!"},
        {"erase", [](zelvo::WideText& t) { t.Erase(0, 6); }, u"w\u00F6rld\u00FF"},
        {"erase all", [](zelvo::WideText& t) { t.Erase(0, 99); }, u""},
        {"overwrite inside", [](zelvo::WideText& t) { t.Overwrite(1, u"e"); }, u"hello w\u00F6rld\u00FF"},
        {"overwrite past the end", [](zelvo::WideText& t) { t.Overwrite(11, u"\u0100\u0101"); },
         u"h\u00E9llo w\u00F6rld\u0100\u0101"},
        {"assign", [](zelvo::WideText& t) { t.Assign(u"new"); }, u"new"},
        {"view", [](zelvo::WideText& t) { (void)t.View(); }, u"h\u00E9llo w\u00F6rld\u00FF"},
        {"release", [](zelvo::WideText& t) { t.Release(); }, u""},
    };
    for (const bool narrow : {false, true}) {
        for (const TextChange& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (narrow ? ", narrow" : ", two bytes a char"));
            zelvo::WideText text;
            text.SetOwnerBits(2);
            if (narrow)
                text.BorrowNarrow(bytes.data(), bytes.size());
            else
                text.Borrow(block.data(), block.size());
            EXPECT_EQ(narrow, text.Narrow());
            EXPECT_EQ(!narrow, text.Borrowed())
                << "no holder of chars may take a narrow text's bytes for chars";
            EXPECT_EQ(12, text.Length());
            std::u16string scratch;
            EXPECT_EQ(block, text.Read(scratch));
            EXPECT_EQ(narrow, text.Narrow()) << "Read leaves the text as it was";
            if (!narrow) {
                EXPECT_EQ(block.data(), text.View().data()) << "read in place";
            }
            c.change(text);
            EXPECT_FALSE(text.Narrow());
            EXPECT_EQ(c.expected, text.View());
            EXPECT_EQ(static_cast<int>(c.expected.size()), text.Length());
            EXPECT_EQ(text.View().data(), text.Read(scratch).data())
                << "a text of two bytes a char is read in place";
            EXPECT_EQ(u"h\u00E9llo w\u00F6rld\u00FF", block) << "the owner's chars are never written";
            EXPECT_EQ("h\xE9llo w\xF6rld\xFF", bytes) << "the owner's bytes are never written";
            EXPECT_EQ(2u, text.OwnerBits());
            text.SetOwnerBits(1);
            EXPECT_EQ(c.expected, text.View());
            text.Release();
            EXPECT_EQ(1u, text.OwnerBits());
            EXPECT_TRUE(text.Empty());
        }
    }
}

TEST(WideTextHandle, LongTextsKeepTheirLengthAndCannotBeBorrowed)
{
    zelvo::WideText text;
    text.SetOwnerBits(3);
    const std::u16string longText(100'000, u'x');
    text.Assign(longText);
    EXPECT_EQ(100'000, text.Length());
    EXPECT_EQ(longText, text.View());
    text.Insert(0, u"ab");
    EXPECT_EQ(100'002, text.Length());
    EXPECT_EQ(3u, text.OwnerBits());
    const std::u16string tooLong(zelvo::WideText::kMaxBorrowed + 1, u'y');
    EXPECT_THROW(text.Borrow(tooLong.data(), tooLong.size()), std::length_error);
    EXPECT_EQ(100'002, text.Length()) << "a refused borrow changes nothing";
    text.Borrow(tooLong.data(), zelvo::WideText::kMaxBorrowed);
    EXPECT_EQ(static_cast<int>(zelvo::WideText::kMaxBorrowed), text.Length());
    text.Release();
}

// A narrow text is widened once: a second View reads the same block. The longest narrow text
// borrows as the longest wide one does.
TEST(WideTextHandle, ANarrowTextIsWidenedOnceAndIsAsLongAsABorrowedOne)
{
    const std::string bytes = "caf\xE9";
    zelvo::WideText text;
    text.BorrowNarrow(bytes.data(), bytes.size());
    const char16_t* first = text.View().data();
    EXPECT_EQ(first, text.View().data());
    EXPECT_EQ(u"caf\u00E9", text.View());
    text.Release();
    const std::string longest(zelvo::WideText::kMaxBorrowed, '\xA0');
    text.BorrowNarrow(longest.data(), longest.size());
    EXPECT_EQ(static_cast<int>(longest.size()), text.Length());
    EXPECT_EQ(std::u16string(longest.size(), u'\u00A0'), text.View());
    EXPECT_THROW(text.BorrowNarrow(longest.data(), longest.size() + 1), std::length_error);
    text.Release();
}

// Readers on several threads View the same narrow texts at once (as the window's thread and
// the background thread may): each sees the text's chars, and every text ends up in one block.
TEST(WideTextHandle, NarrowTextsViewedFromSeveralThreadsAtOnceReadAlike)
{
    constexpr int kTexts = 20'000;
    constexpr int kThreads = 4;
    std::string bytes;
    for (int i = 0; i < kTexts; ++i)
        bytes += std::to_string(i) + "\xE9";
    std::vector<zelvo::WideText> texts(kTexts);
    std::vector<std::u16string> expected(kTexts);
    std::size_t at = 0;
    for (int i = 0; i < kTexts; ++i) {
        const std::size_t n = std::to_string(i).size() + 1;
        texts[static_cast<std::size_t>(i)].BorrowNarrow(bytes.data() + at, n);
        for (std::size_t k = 0; k < n; ++k)
            expected[static_cast<std::size_t>(i)] +=
                static_cast<char16_t>(static_cast<unsigned char>(bytes[at + k]));
        at += n;
    }
    std::vector<std::vector<const char16_t*>> seen(kThreads, std::vector<const char16_t*>(kTexts));
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kTexts; ++i) {
                // Half the threads read without widening, half widen.
                const auto k = static_cast<std::size_t>(i);
                std::u16string scratch;
                const std::u16string_view chars = t % 2 ? texts[k].Read(scratch) : texts[k].View();
                if (chars != expected[k] || texts[k].Length() != static_cast<int>(expected[k].size()))
                    ++wrong;
                if (t % 2 == 0)
                    seen[static_cast<std::size_t>(t)][k] = chars.data();
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(0, wrong.load());
    for (int i = 0; i < kTexts; ++i) {
        const auto k = static_cast<std::size_t>(i);
        EXPECT_FALSE(texts[k].Narrow());
        for (int t = 0; t < kThreads; t += 2)
            ASSERT_EQ(texts[k].View().data(), seen[static_cast<std::size_t>(t)][k]) << "one block a text";
        texts[k].Release();
    }
}

// Many threads take room at once: every piece is distinct, writable and stays put until
// Free, across reservations of growing size.
TEST(TextBlocksTest, ConcurrentTakesGetDisjointRoom)
{
    zelvo::TextBlocks blocks;
    EXPECT_TRUE(blocks.Empty());
    constexpr int kThreads = 8;
    constexpr int kTakes = 2000;
    std::vector<std::vector<std::pair<char16_t*, std::size_t>>> taken(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kTakes; ++i) {
                const std::size_t n = 1 + static_cast<std::size_t>((i * 37 + t) % 700);
                char16_t* p = blocks.Take(n);
                std::fill(p, p + n, static_cast<char16_t>(t + 1));
                taken[t].emplace_back(p, n);
            }
        });
    }
    for (auto& th : threads)
        th.join();
    for (int t = 0; t < kThreads; ++t)
        for (const auto& [p, n] : taken[t])
            ASSERT_TRUE(std::all_of(p, p + n, [&](char16_t c) { return c == t + 1; })) << "overlapping room";
    EXPECT_FALSE(blocks.Empty());
    blocks.Free();
    EXPECT_TRUE(blocks.Empty());
}

TEST(TextBlocksTest, KeptCharsOutliveAFreeAndTheBlocksThemselves)
{
    std::shared_ptr<const void> kept;
    std::vector<std::pair<const char16_t*, std::u16string>> written;
    auto lent = std::make_shared<const std::u16string>(u"lent text");
    {
        zelvo::TextBlocks blocks;
        // Enough for several reservations: the first holds a megabyte.
        for (int i = 0; i < 40; ++i) {
            const std::u16string text(100'000, static_cast<char16_t>(u'a' + i % 26));
            char16_t* room = blocks.Take(text.size());
            std::copy(text.begin(), text.end(), room);
            written.emplace_back(room, text);
        }
        blocks.Lend(lent, [](const std::u16string&) { return false; });
        kept = blocks.Keep();
        blocks.Free();
        EXPECT_TRUE(blocks.Empty());
        // New room after the free is not the kept room.
        char16_t* fresh = blocks.Take(100'000);
        std::fill(fresh, fresh + 100'000, u'#');
    }
    const char16_t* lentChars = lent->data();
    lent.reset();
    for (const auto& [p, text] : written)
        ASSERT_EQ(text, std::u16string_view(p, text.size()));
    EXPECT_EQ(u"lent text", std::u16string_view(lentChars, 9));
}

TEST(ResizeArrayTest, KeepsTheContentAcrossHeapAndSystemBlocks)
{
    std::size_t bytes = 0;
    void* p = nullptr;
    // Small, large (from the system), larger (remapped), small again, then freed.
    for (const std::size_t next : {std::size_t{1000}, std::size_t{8} << 20, std::size_t{64} << 20,
                                   std::size_t{2000}, std::size_t{0}}) {
        const std::size_t kept = std::min(bytes, next);
        for (std::size_t i = 0; i < kept; i += 4093)
            EXPECT_EQ(static_cast<char>(i % 251), static_cast<char*>(p)[i]);
        p = zelvo::ResizeArray(p, bytes, next);
        bytes = next;
        for (std::size_t i = 0; i < bytes; i += 4093)
            static_cast<char*>(p)[i] = static_cast<char>(i % 251);
    }
    EXPECT_EQ(nullptr, p);
}

// A list grown past the size at which its arrays come from the system keeps every item and
// object in place through inserts and deletes at the front.
TEST(WideStringListObjects, ObjectsFollowTheirItemsInLargeLists)
{
    TElWideStringList list;
    constexpr int kItems = 700'000; // item array past 4 MB
    list.SetCapacity(kItems + 2);
    for (int i = 0; i < kItems; ++i)
        list.Add(i % 1000 == 0 ? u"mark" : u"");
    int freed = 0;
    list.PutObject(kItems - 1, new Tracked(&freed));
    list.Insert(0, u"first");
    EXPECT_NE(nullptr, list.Objects(kItems));
    EXPECT_EQ(nullptr, list.Objects(kItems - 1));
    list.Delete(0);
    list.Delete(0);
    EXPECT_NE(nullptr, list.Objects(kItems - 2));
    EXPECT_EQ(u"", list.Strings(0));
    EXPECT_EQ(u"mark", list.Strings(999));
    list.Clear();
    EXPECT_EQ(1, freed);
}

// Narrow room lies apart from the chars' blocks: no holder of chars finds it, and a keeper
// of the blocks keeps it too.
TEST(TextBlocksTest, NarrowRoomIsNoHolderOfCharsAndIsKeptWithTheBlocks)
{
    std::shared_ptr<const void> kept;
    char* narrow = nullptr;
    {
        zelvo::TextBlocks blocks;
        char16_t* wide = blocks.Take(4);
        std::copy_n(u"wide", 4, wide);
        narrow = blocks.TakeNarrow(6);
        std::copy_n("narrow", 6, narrow);
        EXPECT_NE(nullptr, blocks.HolderOf(wide, 4).data());
        EXPECT_EQ(nullptr, blocks.HolderOf(reinterpret_cast<const char16_t*>(narrow), 3).data());
        kept = blocks.Keep();
        blocks.Free();
        EXPECT_TRUE(blocks.Empty());
        blocks.TakeNarrow(1);
        EXPECT_FALSE(blocks.Empty()) << "narrow room alone is room taken";
    }
    EXPECT_EQ("narrow", std::string_view(narrow, 6));
}

// A list whose items borrow narrow room: whole-list readers copy the chars without widening
// the items; View widens the one item it reads.
TEST(WideStringListText, NarrowItemsAreReadWithoutBeingWidened)
{
    struct List : TElWideStringList {
        void AddNarrow(std::string_view latin1)
        {
            char* room = FTextBlocks.TakeNarrow(latin1.size());
            std::copy(latin1.begin(), latin1.end(), room);
            Add(u"");
            FList[FCount - 1].FString.BorrowNarrow(room, latin1.size());
        }
        bool NarrowAt(int i) const { return FList[i].FString.Narrow(); }
    } list;
    list.AddNarrow("caf\xE9");
    list.Add(u"\u65E5\u672C");
    list.AddNarrow("plain");
    EXPECT_EQ((std::vector<std::u16string>{u"caf\u00E9", u"\u65E5\u672C", u"plain"}), Items(list));
    EXPECT_EQ(u"caf\u00E9\r\n\u65E5\u672C\r\nplain\r\n", list.Text());
    std::u16string scratch;
    EXPECT_EQ(u"plain", list.Read(2, scratch));
    std::ostringstream out;
    list.SetSaveUnicode(true);
    list.SaveToStream(out);
    EXPECT_EQ(2u + 2u * list.Text().size(), out.str().size());
    EXPECT_TRUE(list.NarrowAt(0));
    EXPECT_TRUE(list.NarrowAt(2));
    EXPECT_EQ(u"caf\u00E9", list.View(0));
    EXPECT_FALSE(list.NarrowAt(0));
    EXPECT_TRUE(list.NarrowAt(2));
    list.Put(2, u"edited");
    list.Delete(0);
    EXPECT_EQ((std::vector<std::u16string>{u"\u65E5\u672C", u"edited"}), Items(list));
}

// A large array grown a little at a time, as the rows of a load grow it, stays where it is
// until it outgrows the room it was given: each move costs a fault at the next touch of every
// page it moved on some virtual machines, which the next key then paid.
TEST(ResizeArrayTest, ALargeArrayGrowsInPlaceWithinItsRoom)
{
    std::size_t bytes = (std::size_t{5} << 20) + 12;
    auto* p = static_cast<unsigned char*>(zelvo::ResizeArray(nullptr, 0, bytes));
    p[0] = 1;
    void* const first = p;
    for (std::size_t next = bytes + 256; next < (std::size_t{8} << 20); next += 256) {
        p = static_cast<unsigned char*>(zelvo::ResizeArray(p, bytes, next));
        p[next - 1] = 2;
        bytes = next;
    }
    EXPECT_EQ(first, p);
    EXPECT_EQ(1, p[0]);
    zelvo::ResizeArray(p, bytes, 0);
}

TEST(ResizeArrayTest, GrownBytesReadAsZeroWhenAsked)
{
    for (const std::size_t big : {std::size_t{3000}, std::size_t{16} << 20}) {
        SCOPED_TRACE(big);
        auto* p = static_cast<unsigned char*>(zelvo::ResizeArray(nullptr, 0, 100, true));
        std::fill(p, p + 100, 0xAB);
        p = static_cast<unsigned char*>(zelvo::ResizeArray(p, 100, big, true));
        EXPECT_EQ(0xAB, p[99]);
        EXPECT_TRUE(std::all_of(p + 100, p + big, [](unsigned char c) { return c == 0; }));
        zelvo::ResizeArray(p, big, 0);
    }
    // A large array that shrank to part of a page and grows again: the rest of that page held
    // what the array had there before.
    constexpr std::size_t kBig = std::size_t{16} << 20, kPart = (std::size_t{8} << 20) + 100;
    auto* p = static_cast<unsigned char*>(zelvo::ResizeArray(nullptr, 0, kBig, true));
    std::fill(p, p + kBig, 0xAB);
    p = static_cast<unsigned char*>(zelvo::ResizeArray(p, kBig, kPart, true));
    p = static_cast<unsigned char*>(zelvo::ResizeArray(p, kPart, kBig, true));
    EXPECT_EQ(0xAB, p[kPart - 1]);
    EXPECT_TRUE(std::all_of(p + kPart, p + kBig, [](unsigned char c) { return c == 0; }));
    zelvo::ResizeArray(p, kBig, 0);
}

namespace {

// Narrow rows laid out in the blocks as a load lays them out: each behind its length.
std::vector<std::string_view> PlaceNarrowRows(zelvo::TextBlocks& Blocks, const std::vector<std::string>& Rows)
{
    std::size_t room = 0;
    for (const std::string& row : Rows)
        room += zelvo::RowText::NarrowRowRoom(row.size());
    char* at = Blocks.TakeNarrow(room);
    std::vector<std::string_view> placed;
    for (const std::string& row : Rows) {
        at = zelvo::RowText::PlaceNarrowRow(at, row.size());
        std::copy(row.begin(), row.end(), at);
        placed.emplace_back(at, row.size());
        at += row.size();
    }
    return placed;
}

std::u16string Widened(std::string_view bytes)
{
    std::u16string out;
    for (const char c : bytes)
        out += static_cast<char16_t>(static_cast<unsigned char>(c));
    return out;
}

} // namespace

// A loaded row stands behind its length and is named in four bytes, without a record, at every
// length the length field has two forms for; a piece of it, a cut one or one borrowed from
// elsewhere takes a record, and the row as loaded is named without one again.
TEST(RowTextHandle, PlacedNarrowRowsNeedNoRecordAtEveryLength)
{
    static_assert(sizeof(TWideStringItem) == 4);
    const std::size_t recordsBefore = zelvo::RowRecords::Table().InUse();
    zelvo::TextBlocks blocks;
    const std::vector<std::string> rows = {"a",
                                           std::string(254, 'b'),
                                           std::string(255, 'c'),
                                           std::string(256, '\xE9'),
                                           std::string(zelvo::RowText::kMaxBorrowed, 'd'),
                                           "caf\xE9"};
    const std::vector<std::string_view> placed = PlaceNarrowRows(blocks, rows);
    std::vector<zelvo::RowText> texts(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].size());
        texts[i].SetOwnerBits(i % 4);
        texts[i].BorrowNarrow(placed[i].data(), placed[i].size());
        EXPECT_FALSE(texts[i].InRecord());
        EXPECT_TRUE(texts[i].Narrow());
        EXPECT_EQ(static_cast<int>(rows[i].size()), texts[i].Length());
        EXPECT_EQ(placed[i], texts[i].NarrowBytes());
        std::u16string scratch;
        EXPECT_EQ(Widened(rows[i]), texts[i].Read(scratch));
        EXPECT_EQ(i % 4, texts[i].OwnerBits());
    }
    EXPECT_EQ(recordsBefore, zelvo::RowRecords::Table().InUse());

    zelvo::RowText& text = texts.back(); // "café"
    text.KeepFirst(3);
    EXPECT_TRUE(text.InRecord());
    EXPECT_EQ(placed.back().data(), text.NarrowBytes().data()) << "a cut row keeps its chars where they lie";
    text.BorrowNarrow(placed.back().data(), 4);
    EXPECT_FALSE(text.InRecord()) << "the row as loaded again";
    zelvo::RowText piece;
    ASSERT_TRUE(piece.BorrowPart(text, 1, 3));
    EXPECT_TRUE(piece.InRecord());
    EXPECT_EQ(u"af\u00E9", piece.View());
    // The take's first bytes are no length: chars at its very start are named by a record.
    char* fresh = blocks.TakeNarrow(2);
    std::copy_n("ok", 2, fresh);
    zelvo::RowText start;
    start.BorrowNarrow(fresh, 2);
    EXPECT_TRUE(start.InRecord());
    EXPECT_EQ(u"ok", start.View());
    start.Release();
    piece.Release();
    for (zelvo::RowText& t : texts)
        t.Release();
    EXPECT_EQ(recordsBefore, zelvo::RowRecords::Table().InUse());
    EXPECT_EQ(3u, texts[3].OwnerBits()) << "a released row keeps the owner's bits";
}

// Every operation on a row reads as the same operation on a WideText, row by row, through a
// seeded run of edits over placed, borrowed and own texts; no record is left behind.
TEST(RowTextHandle, EveryOperationReadsAsOnAWideText)
{
    const std::size_t recordsBefore = zelvo::RowRecords::Table().InUse();
    zelvo::TextBlocks blocks;
    std::vector<std::string> lines;
    for (int i = 0; i < 64; ++i)
        lines.push_back(
            std::string(static_cast<std::size_t>(i * 7 % 300 + 1), static_cast<char>('a' + i % 26)) + "\xE9");
    const std::vector<std::string_view> placed = PlaceNarrowRows(blocks, lines);
    constexpr std::size_t kRows = 16;
    std::vector<zelvo::RowText> rows(kRows);
    std::vector<zelvo::WideText> model(kRows);
    std::uint32_t seed = 12345;
    auto next = [&](std::uint32_t below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    for (int step = 0; step < 4000; ++step) {
        const std::size_t r = next(kRows);
        zelvo::RowText& row = rows[r];
        zelvo::WideText& want = model[r];
        const std::size_t len = static_cast<std::size_t>(want.Length());
        const std::u16string text(next(5), static_cast<char16_t>(u'A' + next(26)));
        const unsigned op = next(12);
        SCOPED_TRACE(testing::Message() << "step " << step << " op " << op);
        switch (op) {
        case 0: {
            const std::string_view line = placed[next(static_cast<std::uint32_t>(placed.size()))];
            row.BorrowNarrow(line.data(), line.size());
            want.BorrowNarrow(line.data(), line.size());
            break;
        }
        case 1:
            row.Assign(text);
            want.Assign(text);
            break;
        case 2: {
            const std::size_t pos = next(static_cast<std::uint32_t>(len + 2));
            row.Insert(pos, text);
            want.Insert(pos, text);
            break;
        }
        case 3: {
            const std::size_t pos = next(static_cast<std::uint32_t>(len + 2)), n = next(6);
            row.Erase(pos, n);
            want.Erase(pos, n);
            break;
        }
        case 4: {
            const std::size_t pos = next(static_cast<std::uint32_t>(len + 2));
            row.Overwrite(pos, text);
            want.Overwrite(pos, text);
            break;
        }
        case 5: {
            const std::size_t n = next(static_cast<std::uint32_t>(len + 2));
            row.KeepFirst(n);
            want.KeepFirst(n);
            break;
        }
        case 6: {
            const std::size_t source = next(kRows);
            const std::size_t from = next(static_cast<std::uint32_t>(model[source].Length() + 2));
            const std::size_t n = next(8);
            const bool took = row.BorrowPart(rows[source], from, n);
            ASSERT_EQ(want.BorrowPart(model[source], from, n), took);
            break;
        }
        case 7:
            EXPECT_EQ(want.View(), row.View());
            break;
        case 8:
            row.Release();
            want.Release();
            break;
        case 9: {
            const std::u16string chars(text.size() + 1, u'\u0416');
            const char16_t* room = blocks.Take(chars.size());
            std::copy(chars.begin(), chars.end(), const_cast<char16_t*>(room));
            row.Borrow(room, chars.size());
            want.Borrow(room, chars.size());
            break;
        }
        case 10: {
            // Handed over whole: the row takes the text's block and its owner's bits.
            const unsigned bits = next(4);
            zelvo::WideText handed;
            handed.Assign(text + u"!");
            handed.SetOwnerBits(bits);
            row.Release();
            row.Adopt(handed);
            want.Release();
            want.Assign(text + u"!");
            want.SetOwnerBits(bits);
            break;
        }
        default: {
            const unsigned bits = next(4);
            row.SetOwnerBits(bits);
            want.SetOwnerBits(bits);
            break;
        }
        }
        std::u16string a, b;
        ASSERT_EQ(want.Read(a), row.Read(b));
        ASSERT_EQ(want.Length(), row.Length());
        ASSERT_EQ(want.Narrow(), row.Narrow());
        ASSERT_EQ(want.NarrowBytes(), row.NarrowBytes());
        ASSERT_EQ(want.OwnerBits(), row.OwnerBits());
    }
    for (std::size_t r = 0; r < kRows; ++r) {
        rows[r].Release();
        model[r].Release();
    }
    EXPECT_EQ(recordsBefore, zelvo::RowRecords::Table().InUse());
}

// Readers on several threads View the same loaded rows at once: each sees the row's chars,
// every row ends up in one record, and the records that lost the race are given back.
TEST(RowTextHandle, PlacedRowsViewedFromSeveralThreadsAtOnceReadAlike)
{
    constexpr int kRows = 20'000;
    constexpr int kThreads = 4;
    const std::size_t recordsBefore = zelvo::RowRecords::Table().InUse();
    zelvo::TextBlocks blocks;
    std::vector<std::string> lines;
    for (int i = 0; i < kRows; ++i)
        lines.push_back(std::to_string(i) + "\xE9");
    const std::vector<std::string_view> placed = PlaceNarrowRows(blocks, lines);
    std::vector<zelvo::RowText> rows(kRows);
    for (int i = 0; i < kRows; ++i)
        rows[static_cast<std::size_t>(i)].BorrowNarrow(placed[static_cast<std::size_t>(i)].data(),
                                                       placed[static_cast<std::size_t>(i)].size());
    std::vector<std::vector<const char16_t*>> seen(kThreads, std::vector<const char16_t*>(kRows));
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRows; ++i) {
                const auto k = static_cast<std::size_t>(i);
                std::u16string scratch;
                const std::u16string_view chars = t % 2 ? rows[k].Read(scratch) : rows[k].View();
                if (chars != Widened(lines[k]) || rows[k].Length() != static_cast<int>(lines[k].size()))
                    ++wrong;
                if (t % 2 == 0)
                    seen[static_cast<std::size_t>(t)][k] = chars.data();
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(0, wrong.load());
    EXPECT_EQ(recordsBefore + kRows, zelvo::RowRecords::Table().InUse());
    for (int i = 0; i < kRows; ++i) {
        const auto k = static_cast<std::size_t>(i);
        EXPECT_FALSE(rows[k].Narrow());
        for (int t = 0; t < kThreads; t += 2)
            ASSERT_EQ(rows[k].View().data(), seen[static_cast<std::size_t>(t)][k]) << "one record a row";
        rows[k].Release();
    }
    EXPECT_EQ(recordsBefore, zelvo::RowRecords::Table().InUse());
}

// With the arena taken up, narrow room comes from the system as before: its rows read the
// same, named by records, and the arena's room is used again once it is given back.
TEST(RowTextHandle, NarrowRoomOutsideAFullArenaStillHoldsRows)
{
    constexpr std::size_t kSpan = std::size_t{64} << 20;
    std::vector<char*> taken;
    while (char* p = zelvo::RowText::TakeArena(kSpan))
        taken.push_back(p);
    ASSERT_FALSE(taken.empty());
    {
        zelvo::TextBlocks blocks;
        const std::vector<std::string_view> placed = PlaceNarrowRows(blocks, {"outside", "the arena"});
        zelvo::RowText row;
        row.BorrowNarrow(placed[1].data(), placed[1].size());
        EXPECT_TRUE(row.InRecord());
        EXPECT_EQ(u"the arena", row.View());
        row.Release();
    }
    for (char* p : taken)
        zelvo::RowText::GiveArena(p, kSpan);
    zelvo::TextBlocks blocks;
    const std::vector<std::string_view> placed = PlaceNarrowRows(blocks, {"inside"});
    zelvo::RowText row;
    row.BorrowNarrow(placed[0].data(), placed[0].size());
    EXPECT_FALSE(row.InRecord());
    EXPECT_EQ(u"inside", row.View());
    row.Release();
}

namespace {

// A list whose side words, extra words and objects the test sets and reads directly.
struct WordList : TElWideStringList {
    using TElWideStringList::CheckSlotRecords;
    using TElWideStringList::ExtraAt;
    using TElWideStringList::MakeSlots;
    using TElWideStringList::ObjectAt;
    using TElWideStringList::SideAt;
    using TElWideStringList::StoreExtra;
    using TElWideStringList::StoreSide;
    // How many of the pages holding the slot and extra words of items [From, To) are resident.
    std::size_t ResidentWordPages(int From, int To) const
    {
        const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        std::size_t resident = 0;
        auto count = [&](const void* base, std::size_t width) {
            auto first = reinterpret_cast<std::uintptr_t>(base) + static_cast<std::size_t>(From) * width;
            const auto last = reinterpret_cast<std::uintptr_t>(base) + static_cast<std::size_t>(To) * width;
            first = (first + page - 1) / page * page;
            if (last <= first)
                return;
            std::vector<unsigned char> in((last - first) / page);
            if (::mincore(reinterpret_cast<void*>(first), in.size() * page, in.data()) != 0)
                return;
            for (const unsigned char c : in)
                resident += c & 1u;
        };
        count(FSlots, sizeof(SlotWord));
        count(FExtras, ExtraWidth());
        return resident;
    }
};

} // namespace

// On a huge document whose scan has set the words of its first rows only, a row put in or
// taken out near the top must not write the words of every row below (all zeros): the first
// write to each of those pages is a page fault, and together they held up a key for most of a
// second.
TEST(WideStringListWords, APutOrDeleteNearTheTopLeavesTheUnwrittenWordsAlone)
{
    WordList list;
    constexpr int kItems = 4'000'000; // 16 MB of slot words, 8 MB of extra words
    list.SetCapacity(kItems + 64);
    for (int i = 0; i < kItems; ++i)
        list.Add(u"");
    list.MakeSlots();
    for (int i = 0; i < 1000; ++i) {
        list.StoreExtra(i, 7);
        list.StoreSide(i, 100u + static_cast<unsigned>(i));
    }
    list.Insert(10, u"put in");
    list.Delete(500);
    list.Exchange(3, 4);
    EXPECT_EQ(0u, list.ResidentWordPages(kItems / 2, kItems)) << "the untouched words were written";
    EXPECT_EQ(7u, list.ExtraAt(999));
    EXPECT_EQ(0u, list.ExtraAt(1000));
    EXPECT_EQ(0u, list.ExtraAt(10));
    EXPECT_EQ(109u, list.SideAt(9));
    EXPECT_EQ(110u, list.SideAt(11));
    EXPECT_EQ(0u, list.SideAt(1001));
    EXPECT_EQ(104u, list.SideAt(3));
    EXPECT_EQ("", list.CheckSlotRecords());
}

// The words follow their items through every kind of change, whatever part of the list was
// written before: a seeded run of puts, deletes, exchanges, moves and word writes checked
// against a plain model after every step.
TEST(WideStringListWords, WordsFollowTheirItemsThroughRandomChanges)
{
    struct Words {
        std::uint32_t extra = 0;
        std::uint64_t side = 0;
        bool object = false;
        bool operator==(const Words&) const = default;
    };
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        WordList list;
        std::vector<Words> model;
        int freed = 0;
        for (int i = 0; i < 300; ++i) {
            list.Add(u"");
            model.emplace_back();
        }
        for (int step = 0; step < 3000; ++step) {
            const int n = static_cast<int>(model.size());
            const int at = below(n);
            switch (below(8)) {
            case 0:
                list.Insert(at, u"");
                model.insert(model.begin() + at, Words{});
                break;
            case 1:
                if (n > 1) {
                    list.Delete(at);
                    model.erase(model.begin() + at);
                }
                break;
            case 2: {
                const int other = below(n);
                list.Exchange(at, other);
                std::swap(model[static_cast<std::size_t>(at)], model[static_cast<std::size_t>(other)]);
                break;
            }
            case 3: {
                const int to = below(n);
                list.Move(at, to);
                // A move carries the text and the object; the item's words stay behind.
                const Words moved{0, 0, model[static_cast<std::size_t>(at)].object};
                model.erase(model.begin() + at);
                model.insert(model.begin() + to, moved);
                break;
            }
            case 4: {
                // Narrow words mostly, now and then one that widens the array.
                const std::uint32_t word = below(4) == 0 ? 0u : (below(50) == 0 ? 70'000u : 1u + below(900));
                list.StoreExtra(at, word);
                model[static_cast<std::size_t>(at)].extra = word;
                break;
            }
            case 5: {
                const std::uint64_t word = below(3) == 0 ? 0u : 1u + below(1'000'000);
                list.StoreSide(at, word);
                model[static_cast<std::size_t>(at)].side = word;
                break;
            }
            case 6: {
                // PutObject frees what the item held: only an empty slot takes a new one.
                if (!model[static_cast<std::size_t>(at)].object) {
                    list.PutObject(at, new Tracked(&freed));
                    model[static_cast<std::size_t>(at)].object = true;
                }
                break;
            }
            default:
                list.Insert(n, u"");
                model.emplace_back();
                break;
            }
            ASSERT_EQ(static_cast<int>(model.size()), list.Count());
            for (int i = 0; i < list.Count(); ++i) {
                const Words seen{list.ExtraAt(i), list.SideAt(i), list.ObjectAt(i) != nullptr};
                ASSERT_EQ(model[static_cast<std::size_t>(i)], seen) << "item " << i << " after step " << step;
            }
        }
        EXPECT_EQ("", list.CheckSlotRecords());
    }
}
