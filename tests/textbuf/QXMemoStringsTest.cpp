#include "textbuf/QXMemoStrings.h"

#include "textbuf/HeldLines.h"
#include "textbuf/MemoServices.h"
#include "textbuf/NarrowLines.h"
#include "textbuf/RowAttributeRef.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <random>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A control that records what the buffer asks of it.
class FakeMemo : public zelvo::MemoServices {
public:
    bool binary = false;
    bool preserveTabs = false;
    bool regionNodes = false;
    bool allowNodes = false;
    int x = 0;
    int y = 0;
    std::vector<std::string> calls;

    bool BinaryMode() const override { return binary; }
    bool PreserveTabs() const override { return preserveTabs; }
    std::u16string ExpandTabs(std::u16string_view s) const override
    {
        std::u16string out;
        for (char16_t c : s)
            out += c == u'\t' ? std::u16string(4 - out.size() % 4, u' ') : std::u16string(1, c);
        return out;
    }
    int CurX() const override { return x; }
    void SetCurX(int v) override { x = v; }
    int CurY() const override { return y; }
    void SetCurY(int v) override { y = v; }
    void SetLetRefresh(bool v) override { calls.push_back(std::string("LetRefresh ") + (v ? "on" : "off")); }
    void LinesChanged(bool a, bool b, bool c) override
    {
        calls.push_back(std::string("LinesChanged ") + (a ? "T" : "F") + (b ? "T" : "F") + (c ? "T" : "F"));
    }
    void SetUpdate(bool v) override { calls.push_back(std::string("Update ") + (v ? "on" : "off")); }
    bool GetRegionNodes() const override { return regionNodes; }
    bool AllowNodes() const override { return allowNodes; }
    void CheckForNodes(int n) override { calls.push_back("CheckForNodes " + std::to_string(n)); }
    TStyle GetUpStyle(int stopat, bool) override
    {
        calls.push_back("GetUpStyle " + std::to_string(stopat));
        return {};
    }
    void Refresh() override { calls.push_back("Refresh"); }
};

std::vector<std::u16string> Rows(const TQXMemoStrings& b)
{
    std::vector<std::u16string> rows;
    for (int i = 0; i < b.Count(); ++i)
        rows.push_back(b.Get(i));
    return rows;
}

void Fill(TQXMemoStrings& b, std::initializer_list<const char16_t*> rows)
{
    for (const char16_t* r : rows)
        b.DoAdd(r);
}

// ---------------------------------------------------------------------------------------
// Attributes

TEST(RowAttribute, NewAttributeHasTheConstructorState)
{
    TAttribute a;
    EXPECT_EQ(0u, a.FBooleanArray);
    EXPECT_EQ(0u, a.FBooleanArray2);
    EXPECT_EQ(-1, a.Bookmark);
    EXPECT_EQ(-1, a.BookmarkOffset);
    EXPECT_TRUE(a.Enabled);
    EXPECT_EQ(0, a.ChangeLastSavedAt);
    EXPECT_EQ(0, a.NodeLevel);
}

TEST(RowAttribute, EveryNamedFlagSitsOnItsBit)
{
    struct Flag {
        int bit;
        bool (TTextAttribute::*get)() const noexcept;
    };
    const std::vector<Flag> word1 = {
        {0, &TTextAttribute::Changed},
        {1, &TTextAttribute::ChangeSaved},
        {2, &TTextAttribute::Hidden},
        {3, &TTextAttribute::Linemark},
        {4, &TTextAttribute::NodeBegin},
        {5, &TTextAttribute::NodeClosed},
        {6, &TTextAttribute::NodeComment},
        {7, &TTextAttribute::NodeEnd},
        {8, &TTextAttribute::NodeHead},
        {9, &TTextAttribute::Rgn_Begin},
        {10, &TTextAttribute::Rgn_Closed},
        {11, &TTextAttribute::Rgn_End},
        {12, &TTextAttribute::SelNodeClosed},
        {13, &TTextAttribute::SelNodeEnd},
        {14, &TTextAttribute::SelNodeHead},
        {15, &TTextAttribute::SpellCheck},
        {16, &TTextAttribute::Tag},
        {17, &TTextAttribute::TempNodeBegin},
        {18, &TTextAttribute::TempNodeClosed},
        {19, &TTextAttribute::TempNodeComment},
        {20, &TTextAttribute::TempNodeEnd},
        {21, &TTextAttribute::TempNodeHead},
        {22, &TTextAttribute::TempRgn_Begin},
        {23, &TTextAttribute::TempRgn_Closed},
        {24, &TTextAttribute::TempRgn_End},
        {25, &TTextAttribute::TempSelNodeClosed},
        {26, &TTextAttribute::TempSelNodeEnd},
        {27, &TTextAttribute::TempSelNodeHead},
        {28, &TTextAttribute::TempTag},
        {29, &TTextAttribute::TodoItem},
        {30, &TTextAttribute::URL},
        {31, &TTextAttribute::Wrapped},
    };
    for (const auto& f : word1) {
        TTextAttribute a;
        a.SetValue(f.bit, true);
        EXPECT_EQ(1u << f.bit, a.FBooleanArray) << f.bit;
        EXPECT_TRUE((a.*f.get)()) << f.bit;
        a.SetValue(f.bit + 32, false); // indexes are taken modulo 32
        EXPECT_FALSE((a.*f.get)()) << f.bit;
    }
    const std::vector<Flag> word2 = {{0, &TTextAttribute::NodeEndBefore},
                                     {1, &TTextAttribute::TempNodeEndBefore},
                                     {2, &TTextAttribute::LinefeedCR},
                                     {3, &TTextAttribute::LinefeedLF}};
    for (const auto& f : word2) {
        TTextAttribute a;
        a.SetValue2(f.bit, true);
        EXPECT_EQ(1u << f.bit, a.FBooleanArray2) << f.bit;
        EXPECT_TRUE((a.*f.get)()) << f.bit;
    }
    TTextAttribute a;
    a.SetLinemark(true);
    EXPECT_TRUE(a.GetValue(35));
    a.SetValue2(20, true); // beyond the 16-bit word: nothing
    EXPECT_EQ(0u, a.FBooleanArray2);
}

TEST(RowAttribute, StyleBitsReadModulo32AndTheShortWordIgnoresHighBits)
{
    TStyle s;
    s.SetValue(2, true);
    EXPECT_TRUE(s.GetValue(34));
    s.SetValue(20, true);
    EXPECT_FALSE(s.GetValue(20));
    EXPECT_EQ(4u, s.FBooleanArray);
    s.Properties.SetValue(20, true);
    EXPECT_TRUE(s.Properties.GetValue(52));
}

TEST(RowAttribute, ARowWithoutAStateReadsTheClearedState)
{
    TQXMemoStrings b;
    b.DoAdd(u"a");
    for (const int row : {0, 1, -1}) {
        const TStyle& s = b.GetLineStyle(row);
        EXPECT_EQ(-1, s.NodeSection);
        EXPECT_EQ(-1, s.Block.Id);
        EXPECT_EQ(-1, s.Properties.BracketId);
        EXPECT_EQ(-1, s.Properties.Index);
        EXPECT_EQ(-1, s.Properties.ScriptStringId);
    }
}

TEST(RowAttribute, ResetKeepsTheFoldPartUnlessAsked)
{
    TQXMemoStrings b;
    b.DoAdd(u"a");
    TStyle style;
    style.NodeStyles.push_back(TNodeStyle{});
    style.RegionStyles.push_back(TRegionStyle{});
    style.Block.Cache = {1, 2};
    style.Block.Id = 3;
    style.NodeSection = 7;
    const TStyle kept = zelvo::StyleRef::Reset(style, false);
    EXPECT_EQ(1u, kept.NodeStyles.size());
    EXPECT_EQ(1u, kept.RegionStyles.size());
    EXPECT_TRUE(kept.Block.Cache.empty());
    EXPECT_EQ(-1, kept.Block.Id);
    EXPECT_EQ(-1, kept.NodeSection);
    const TStyle all = zelvo::StyleRef::Reset(style, true);
    EXPECT_TRUE(all.NodeStyles.empty());
    EXPECT_TRUE(all.RegionStyles.empty());
    b.SetLineStyle(0, all);
    EXPECT_EQ(&zelvo::StyleRef::Cleared(), &b.GetLineStyle(0)) << "a cleared state holds nothing";
}

TEST(RowAttribute, NewRowsTakeTheBreakKindOfTheBuffer)
{
    struct Case {
        TSysTextType kind;
        bool cr;
        bool lf;
    };
    for (const Case c : {Case{sttWindows, true, true}, Case{sttUnix, false, true}, Case{sttMac, true, false},
                         Case{sttMixedWindows, true, true}, Case{sttMixedUnix, false, true},
                         Case{sttMixedMac, true, false}}) {
        TQXMemoStrings b;
        b.SetSysTextType(c.kind);
        b.DoAdd(u"x");
        const TAttribute* a = b.GetLineAttribute(0);
        EXPECT_EQ(c.cr, a->LinefeedCR()) << int(c.kind);
        EXPECT_EQ(c.lf, a->LinefeedLF()) << int(c.kind);
        auto made = b.CreateAttribute();
        EXPECT_EQ(c.cr, made->LinefeedCR());
        EXPECT_EQ(c.lf, made->LinefeedLF());
    }
}

TEST(RowAttribute, ResetPutsTheNewRowStateAndLeavesTheRest)
{
    TQXMemoStrings b;
    b.SetSysTextType(sttUnix);
    TAttribute a;
    a.SetFlags1(0xFFFFFFFFu);
    a.ChangeHistory = 5;
    a.Bookmark = 3;
    a.UndoNr = 9;
    a.SpellList = {TSpellRec{1, 2, 3, 4}};
    a.Braces1 = u"(";
    a.NodeTopIdNrList = {1};
    a.Indent = 8;
    a.TodoId = 4;
    a.BookmarkOffset = 6;
    b.ResetAttribute(&a);
    EXPECT_EQ(0u, a.Flags1());
    EXPECT_EQ(8u, a.Flags2()); // LinefeedLF only
    EXPECT_EQ(-100, a.ChangeLastSavedAt);
    EXPECT_EQ(0, a.ChangeHistory);
    EXPECT_EQ(-1, a.Bookmark);
    EXPECT_EQ(-1, a.UndoNr);
    EXPECT_TRUE(a.SpellList.empty());
    EXPECT_EQ(u"", a.Braces1);
    EXPECT_TRUE(a.NodeTopIdNrList.empty());
    EXPECT_EQ(-1, a.NodeLevel);
    EXPECT_EQ(-1, a.TempRgn_Level);
    EXPECT_EQ(8, a.Indent);
    EXPECT_EQ(4, a.TodoId);
    EXPECT_EQ(6, a.BookmarkOffset);
}

TEST(RowAttribute, CopyAttributeKeepsFlagsBookmarkAndHistory)
{
    TQXMemoStrings b;
    TAttribute source;
    source.SetChanged(true);
    source.SetWrapped(true);
    source.SetLinefeedLF(true);
    source.Bookmark = 2;
    source.ChangeHistory = 3;
    source.ChangeLastSavedAt = 1;
    source.SpellList = {TSpellRec{4, 1, -1, -1}};
    source.Braces2 = u"{}";
    source.NodeLevel = 2;
    source.TempNodeTopIdNrList = {5, 6};
    source.Indent = 4;
    source.TodoId = 7;
    source.SelNodeTopIdNr = 8;
    auto copy = b.CopyAttribute(&source);
    EXPECT_EQ(source.Flags1(), copy->Flags1());
    EXPECT_EQ(source.Flags2(), copy->Flags2());
    EXPECT_EQ(2, copy->Bookmark);
    EXPECT_EQ(3, copy->ChangeHistory);
    EXPECT_EQ(1, copy->ChangeLastSavedAt);
    EXPECT_EQ(source.SpellList, copy->SpellList);
    EXPECT_EQ(u"{}", copy->Braces2);
    EXPECT_EQ(2, copy->NodeLevel);
    EXPECT_EQ(source.TempNodeTopIdNrList, copy->TempNodeTopIdNrList);
    EXPECT_EQ(0, copy->Indent);
    EXPECT_EQ(0, copy->TodoId);
    EXPECT_EQ(0, copy->SelNodeTopIdNr);
    auto fromNothing = b.CopyAttribute(nullptr);
    EXPECT_EQ(-100, fromNothing->ChangeLastSavedAt);
}

TEST(RowAttribute, SetLineAttributeKeepsTheRowsBreakKind)
{
    TQXMemoStrings b;
    b.SetSysTextType(sttMac); // rows: CR only
    b.DoAdd(u"a");
    TAttribute value;
    value.SetLinefeedLF(true);
    value.SetNodeEndBefore(true);
    value.SetLinemark(true);
    value.Bookmark = 4;
    value.SelNodeTopIdNr = 9;
    value.Braces3 = u"[";
    value.Indent = 3;
    b.SetLineAttribute(0, &value);
    const TAttribute* row = b.GetLineAttribute(0);
    EXPECT_TRUE(row->LinefeedCR());
    EXPECT_FALSE(row->LinefeedLF());
    EXPECT_TRUE(row->NodeEndBefore());
    EXPECT_TRUE(row->Linemark());
    EXPECT_EQ(4, row->Bookmark);
    EXPECT_EQ(9, row->SelNodeTopIdNr);
    EXPECT_EQ(u"[", row->Braces3);
    EXPECT_EQ(0, row->Indent);
    b.SetLineAttribute(5, &value); // outside: nothing
    EXPECT_EQ("", b.CheckInvariants());
}

TEST(RowAttribute, OutOfRangeReadsHandOutAFreshAttributeOfNoRow)
{
    TQXMemoStrings b;
    b.DoAdd(u"a");
    for (int index : {-1, 1, 100}) {
        TAttribute* a = b.GetLineAttribute(index);
        ASSERT_NE(nullptr, a);
        EXPECT_EQ(-100, a->ChangeLastSavedAt);
        a->SetLinemark(true);
        a->Bookmark = 1;
        TAttribute* again = b.GetLineAttributeFromThread(index);
        EXPECT_FALSE(again->Linemark()) << "each hand-out starts fresh";
        EXPECT_EQ(-1, again->Bookmark);
        EXPECT_EQ(-100, b.GetLineAttributeObject(index)->ChangeLastSavedAt);
    }
    EXPECT_FALSE(b.GetLineAttribute(0)->Linemark());
}

TEST(RowAttribute, ReadsGiveARowNoAttributeOfItsOwn)
{
    TQXMemoStrings b;
    Fill(b, {u"a", u"b", u"c"});
    TSpellList list;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(b.ReadLineAttribute(i).Linemark());
        EXPECT_EQ(-1, b.ReadLineAttribute(i).TempNodeLevel);
        b.GetSpellList(i, list);
        b.GetHiddenLine(i);
        EXPECT_FALSE(b.HasOwnAttribute(i)) << i;
    }
    b.GetLineAttribute(1);
    EXPECT_FALSE(b.HasOwnAttribute(0));
    EXPECT_TRUE(b.HasOwnAttribute(1));
    EXPECT_FALSE(b.HasOwnAttribute(2));
    for (int index : {-1, 3})
        EXPECT_FALSE(b.HasOwnAttribute(index)) << index;
}

// The reference a row scan writes through: the row owns an attribute only after a write that
// changes a value, and then every read and write goes to that attribute.
TEST(RowAttribute, ReferenceMakesTheRowsOwnOnlyOnAChange)
{
    TQXMemoStrings b;
    Fill(b, {u"a", u"b"});
    int owned = 0;
    zelvo::RowAttributeRef row(b.ReadLineAttribute(0), [&] {
        ++owned;
        return b.GetLineAttribute(0);
    });
    row.Set(&TAttribute::Indent, 0);
    row.Set(&TAttribute::TempNodeLevel, std::int8_t{-1});
    row.SetFlag(&TAttribute::TodoItem, &TAttribute::SetTodoItem, false);
    row.Clear(&TAttribute::Braces1);
    EXPECT_FALSE(row.Written());
    EXPECT_FALSE(b.HasOwnAttribute(0)) << "no value changed";

    row.Set(&TAttribute::Indent, 4);
    EXPECT_TRUE(row.Written());
    EXPECT_TRUE(b.HasOwnAttribute(0));
    row.SetFlag(&TAttribute::TodoItem, &TAttribute::SetTodoItem, true);
    row.Write().Braces2.push_back(u'{');
    EXPECT_EQ(4, row->Indent);
    EXPECT_EQ(1, owned) << "made once";
    const TAttribute& own = b.ReadLineAttribute(0);
    EXPECT_EQ(&own, &*row);
    EXPECT_EQ(4, own.Indent);
    EXPECT_TRUE(own.TodoItem());
    EXPECT_EQ(u"{", own.Braces2.str());
    row.Clear(&TAttribute::Braces2);
    EXPECT_TRUE(own.Braces2.empty());
    EXPECT_FALSE(b.HasOwnAttribute(1));
    EXPECT_EQ(0, b.ReadLineAttribute(1).Indent) << "the shared default is untouched";
}

TEST(RowAttribute, SpellListsAreCopiedOutAndClearedEverywhere)
{
    TQXMemoStrings b;
    Fill(b, {u"a", u"b", u"c"});
    b.GetLineAttribute(1)->SpellList = {TSpellRec{3, 1, 0, 9}, TSpellRec{2, 5, -1, -1}};
    TSpellList list = {TSpellRec{}};
    EXPECT_EQ(2, b.GetSpellList(1, list));
    EXPECT_EQ(2u, list.size());
    EXPECT_EQ(0, b.GetSpellList(0, list));
    EXPECT_EQ(0, b.GetSpellList(7, list));
    EXPECT_TRUE(list.empty());
    b.ClearSSA();
    EXPECT_EQ(0, b.GetSpellList(1, list));
}

TEST(RowAttribute, FreshRowsShareNothingOnceWritten)
{
    TQXMemoStrings b;
    Fill(b, {u"a", u"b", u"c"});
    b.GetLineAttribute(1)->SetLinemark(true);
    b.GetLineAttribute(1)->Bookmark = 5;
    EXPECT_FALSE(b.GetLineAttribute(0)->Linemark());
    EXPECT_FALSE(b.GetLineAttribute(2)->Linemark());
    EXPECT_EQ(-1, b.GetLineAttribute(2)->Bookmark);
    EXPECT_EQ(b.GetLineAttribute(1), b.GetLineAttribute(1)) << "the row's own object, not a copy";
    EXPECT_EQ(b.GetLineAttribute(1), b.Objects(1));
    EXPECT_EQ("", b.CheckInvariants());
}

TEST(RowAttribute, SetLineStyleStoresADeepCopy)
{
    TQXMemoStrings b;
    Fill(b, {u"a", u"b"});
    TStyle style;
    style.Block.HereDocString = u"EOF";
    style.Block.Cache = {1, 2, 3};
    style.NodeStyles.push_back(TNodeStyle{});
    style.NodeStyles[0].sTag = u"div";
    b.SetLineStyle(1, style);
    b.SetLineStyle(9, style); // outside: nothing
    style.Block.Cache.push_back(4);
    style.NodeStyles[0].sTag = u"span";
    const TStyle& stored = b.GetLineStyle(1);
    EXPECT_EQ((std::vector<std::int8_t>{1, 2, 3}), stored.Block.Cache);
    EXPECT_EQ(u"div", stored.NodeStyles[0].sTag);
    EXPECT_EQ(u"EOF", stored.Block.HereDocString);
}

TEST(RowAttribute, EqualNeighbouringStatesShareOneCopyThatNoWriteLeaksFrom)
{
    TQXMemoStrings b;
    Fill(b, {u"a", u"b", u"c"});
    TStyle style;
    style.NodeSection = 2;
    style.NodeStyles.push_back(TNodeStyle{});
    for (int i = 0; i < 3; ++i)
        b.SetLineStyle(i, style);
    EXPECT_TRUE(b.LineStylesShared(0, 1));
    EXPECT_TRUE(b.LineStylesShared(1, 2));
    EXPECT_EQ("", b.CheckInvariants());

    TStyle nine = style;
    nine.NodeSection = 9;
    b.SetLineStyle(1, nine);
    b.SetLineStyle(2, zelvo::StyleRef::Reset(b.GetLineStyle(2), false));
    EXPECT_EQ(2, b.GetLineStyle(0).NodeSection);
    EXPECT_EQ(9, b.GetLineStyle(1).NodeSection);
    EXPECT_EQ(-1, b.GetLineStyle(2).NodeSection);
    EXPECT_EQ(1u, b.GetLineStyle(2).NodeStyles.size()) << "Reset(False) keeps the fold part";
    b.SetLineStyle(2, zelvo::StyleRef::Reset(b.GetLineStyle(2), true));
    EXPECT_EQ(&zelvo::StyleRef::Cleared(), &b.GetLineStyle(2)) << "a cleared state holds nothing";
    EXPECT_EQ(2, b.GetLineStyle(0).NodeSection);
    EXPECT_FALSE(b.LineStylesShared(0, 1));
    b.SetLineStyle(0, zelvo::StyleRef::Cleared());
    EXPECT_EQ(&zelvo::StyleRef::Cleared(), &b.GetLineStyle(0));
}

// Rows apart that end in equal states hold one copy too: a document's rows end in a few
// thousand distinct states, however many rows it has.
TEST(RowAttribute, EqualStatesShareOneCopyWhereverTheirRowsStand)
{
    TQXMemoStrings b;
    Fill(b, {u"a", u"b", u"c", u"d"});
    TStyle one, two;
    one.NodeSection = 31;
    one.NodeStyles.push_back(TNodeStyle{});
    one.NodeStyles[0].sTag = u"div";
    two.NodeSection = 32;
    b.SetLineStyle(0, one);
    b.SetLineStyle(1, two);
    b.SetLineStyle(2, one);
    b.SetLineStyle(3, two);
    EXPECT_TRUE(b.LineStylesShared(0, 2));
    EXPECT_TRUE(b.LineStylesShared(1, 3));
    EXPECT_FALSE(b.LineStylesShared(0, 1));
    // One row's new state never shows in the row that shared with it.
    one.NodeStyles[0].sTag = u"span";
    b.SetLineStyle(2, one);
    EXPECT_EQ(u"div", b.GetLineStyle(0).NodeStyles[0].sTag);
    EXPECT_EQ(u"span", b.GetLineStyle(2).NodeStyles[0].sTag);
    EXPECT_FALSE(b.LineStylesShared(0, 2));
    EXPECT_EQ("", b.CheckInvariants());
}

// A row names its state by a slot of the process's table: more distinct states than one chunk
// of slots holds, states gone and their slots taken by others, and every row still reads the
// state it was given.
TEST(RowAttribute, EveryRowReadsItsOwnStateWhenSlotsAreTakenAgain)
{
    constexpr int kRows = 70'000;
    TQXMemoStrings b;
    b.SetCapacity(kRows);
    for (int i = 0; i < kRows; ++i)
        b.DoAdd(u"x");
    auto stateOf = [](int section, int level) {
        TStyle s;
        s.NodeSection = section;
        s.Properties.Brace1Level = level;
        return s;
    };
    for (int i = 0; i < kRows; ++i)
        b.SetLineStyle(i, stateOf(i, 1));
    // Every other row takes a new state: the old ones go and leave their slots behind.
    for (int i = 0; i < kRows; i += 2)
        b.SetLineStyle(i, stateOf(i, 2));
    for (int i = 0; i < kRows; ++i) {
        ASSERT_EQ(i, b.GetLineStyle(i).NodeSection) << "row " << i;
        ASSERT_EQ(i % 2 == 0 ? 2 : 1, b.GetLineStyle(i).Properties.Brace1Level) << "row " << i;
    }
    // Rows moved, removed and exchanged carry their states along.
    b.Delete(0);
    b.Exchange(0, 1);
    EXPECT_EQ(2, b.GetLineStyle(0).NodeSection);
    EXPECT_EQ(1, b.GetLineStyle(1).NodeSection);
    EXPECT_EQ(kRows - 1, b.GetLineStyle(kRows - 2).NodeSection);
    EXPECT_EQ("", b.CheckInvariants());
}

// A row whose attribute differs from a fresh row's only in its fold levels and marks,
// indentation, brackets and change marks reads one attribute shared by every row of that
// shape, its fold ids kept beside it; anything more makes it the row's own.
TEST(RowAttribute, RowsOfOneShapeShareOneAttributeUntilOneIsWritten)
{
    struct Case {
        const char* what;
        std::function<void(TAttribute&)> change;
        bool shared;
    };
    const Case cases[] = {
        {"a fold level", [](TAttribute& a) { a.TempNodeLevel = a.NodeLevel = 3; }, true},
        {"an indentation", [](TAttribute& a) { a.Indent = 8; }, true},
        {"region levels and an indentation",
         [](TAttribute& a) {
             a.Rgn_Level = a.TempRgn_Level = 1;
             a.Indent = 4;
         },
         true},
        {"nothing", [](TAttribute&) {}, true},
        {"brackets",
         [](TAttribute& a) {
             a.Braces1 = u"()";
             a.Braces3 = u"{";
         },
         true},
        {"too many brackets", [](TAttribute& a) { a.Braces2 = u"[[[[[[[[[]]]]]]]]]"; }, false},
        {"a bookmark", [](TAttribute& a) { a.Bookmark = 2; }, false},
        {"a fold head", [](TAttribute& a) { a.SetTempNodeHead(true); }, true},
        {"a fold id", [](TAttribute& a) { a.TempNodeTopIdNr = 5; }, true},
        {"a function's head",
         [](TAttribute& a) {
             a.SetNodeHead(true);
             a.SetTempNodeHead(true);
             a.NodeTopIdNr = a.TempNodeTopIdNr = 12;
             a.NodeLevel = a.TempNodeLevel = 1;
             a.ceListItem = a.ceTempListItem = ceMethod;
         },
         true},
        {"a fold's end",
         [](TAttribute& a) {
             a.SetNodeEnd(true);
             a.SetTempNodeEnd(true);
             a.NodeTopIdNr = a.TempNodeTopIdNr = 12;
             a.NodeTopIdNrList = a.TempNodeTopIdNrList = {12};
         },
         true},
        {"no fold id, as a cleared row has", [](TAttribute& a) { a.NodeTopIdNr = a.TempNodeTopIdNr = -1; },
         true},
        {"the end of two folds",
         [](TAttribute& a) {
             a.SetTempNodeEnd(true);
             a.TempNodeTopIdNr = 3;
             a.TempNodeTopIdNrList = {2, 3};
         },
         false},
        {"an end listing another fold than its id",
         [](TAttribute& a) {
             a.TempNodeTopIdNr = 3;
             a.TempNodeTopIdNrList = {2};
         },
         false},
        {"a fold id too large to keep beside", [](TAttribute& a) { a.NodeTopIdNr = 1 << 30; }, false},
        {"a change mark", [](TAttribute& a) { a.SetChanged(true); }, true},
        {"an edited line",
         [](TAttribute& a) {
             a.SetChanged(true);
             a.SetSpellCheck(true);
             a.ChangeHistory = 3;
         },
         true},
        {"a saved change",
         [](TAttribute& a) {
             a.SetChangeSaved(true);
             a.ChangeHistory = a.ChangeLastSavedAt = -2;
         },
         true},
        {"a line mark", [](TAttribute& a) { a.SetLinemark(true); }, false},
        {"a spelling error",
         [](TAttribute& a) {
             a.SpellList.push_back({1, 1, -1, -1});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TQXMemoStrings b;
        Fill(b, {u"a", u"b", u"c", u"d"});
        TAttribute value = b.ReadLineAttribute(0);
        c.change(value);
        b.StoreLineAttribute(0, value);
        b.StoreLineAttribute(2, value);
        EXPECT_EQ(!c.shared, b.HasOwnAttribute(0));
        EXPECT_EQ(c.shared, &b.ReadLineAttribute(0) == &b.ReadLineAttribute(2));
        EXPECT_EQ(value.Indent, b.ReadLineAttribute(2).Indent);
        EXPECT_EQ(value.TempNodeLevel, b.ReadLineAttribute(2).TempNodeLevel);
        EXPECT_EQ(value.Braces1, b.ReadLineAttribute(2).Braces1);
        EXPECT_EQ(value.Flags1(), b.ReadLineAttribute(2).Flags1());
        EXPECT_EQ(value.ChangeHistory, b.ReadLineAttribute(2).ChangeHistory);
        EXPECT_EQ(value.ChangeLastSavedAt, b.ReadLineAttribute(2).ChangeLastSavedAt);
        EXPECT_EQ(value.ceTempListItem, b.ReadLineAttribute(2).ceTempListItem);
        const auto sameIds = [&](const TAttribute& a) {
            EXPECT_EQ(value.NodeTopIdNr, a.NodeTopIdNr);
            EXPECT_EQ(value.TempNodeTopIdNr, a.TempNodeTopIdNr);
            EXPECT_EQ(value.NodeTopIdNrList, a.NodeTopIdNrList);
            EXPECT_EQ(value.TempNodeTopIdNrList, a.TempNodeTopIdNrList);
        };
        TAttribute whole;
        sameIds(b.ReadLineAttribute(2, whole));
        sameIds(*b.GetLineAttributeObject(2));
        EXPECT_EQ("", b.CheckInvariants());

        // A write access gives the row its own copy; the other row keeps reading the shape.
        TAttribute* own = b.GetLineAttribute(2);
        own->Bookmark = 4;
        EXPECT_TRUE(b.HasOwnAttribute(2));
        sameIds(*own);
        EXPECT_EQ(value.Bookmark, b.ReadLineAttribute(0).Bookmark);
        EXPECT_EQ(value.Indent, b.ReadLineAttribute(2).Indent);
        // Given up again once it holds its shape only.
        own->Bookmark = value.Bookmark;
        EXPECT_EQ(c.shared, b.ShareLineAttribute(2));
        EXPECT_EQ(!c.shared, b.HasOwnAttribute(2));
        EXPECT_EQ(value.Indent, b.ReadLineAttribute(2).Indent);
        sameIds(b.ReadLineAttribute(2, whole));

        // Rows that go take nothing shared with them; a cleared row hands out a copy.
        std::unique_ptr<TAttribute> taken = b.ClearLine(0, false);
        if (c.shared && taken) {
            EXPECT_FALSE(taken->SharedByRows());
            EXPECT_EQ(value.Indent, taken->Indent);
            sameIds(*taken);
        }
        TAttribute fresh;
        EXPECT_EQ(fresh.TempNodeTopIdNr, b.ReadLineAttribute(0, whole).TempNodeTopIdNr)
            << "a cleared row keeps no id";
        b.Delete(0);
        EXPECT_EQ(value.Indent, b.ReadLineAttribute(1).Indent);
        // The ids go with their row when rows above it come and go.
        sameIds(b.ReadLineAttribute(1, whole));
        b.Insert(0, u"new");
        sameIds(b.ReadLineAttribute(2, whole));
        EXPECT_EQ(fresh.TempNodeTopIdNr, b.ReadLineAttribute(0, whole).TempNodeTopIdNr);
        b.Exchange(2, 3);
        sameIds(b.ReadLineAttribute(3, whole));
        EXPECT_EQ("", b.CheckInvariants());
    }
}

// Marking rows through EditLineAttribute gives a row that owns no attribute none: rows marked
// alike read one, rows marked otherwise (another count, another break kind) another, and a row
// with an attribute of its own is changed in place, keeping what else it holds.
TEST(RowAttribute, RowsMarkedAlikeShareOneAttribute)
{
    TQXMemoStrings b;
    b.SetTextStr(u"a\r\nb\r\nc\nd\r\ne\r\nf");
    b.GetLineAttribute(4)->Bookmark = 1;
    auto mark = [&b](int row, int times) {
        for (int k = 0; k < times; ++k)
            b.EditLineAttribute(row, [](TAttribute& a) {
                a.SetChanged(true);
                a.SetSpellCheck(true);
                ++a.ChangeHistory;
            });
    };
    // One count between rows of another: the shape found last must not answer for the next.
    for (const auto& [row, times] : {std::pair{0, 1}, {1, 2}, {2, 1}, {3, 1}, {4, 1}, {5, 1}})
        mark(row, times);
    for (int row : {0, 1, 2, 3, 5})
        EXPECT_FALSE(b.HasOwnAttribute(row)) << row;
    EXPECT_TRUE(b.HasOwnAttribute(4));
    // A row holds the break before it: rows 2 and 5 follow a CR LF, row 3 an LF, row 0 none.
    EXPECT_EQ(&b.ReadLineAttribute(2), &b.ReadLineAttribute(5));
    EXPECT_NE(&b.ReadLineAttribute(1), &b.ReadLineAttribute(2)) << "another count";
    EXPECT_NE(&b.ReadLineAttribute(3), &b.ReadLineAttribute(2)) << "an LF break";
    EXPECT_NE(&b.ReadLineAttribute(0), &b.ReadLineAttribute(2)) << "no break";
    const int counts[] = {1, 2, 1, 1, 1, 1};
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(counts[row], b.ReadLineAttribute(row).ChangeHistory) << row;
        EXPECT_TRUE(b.ReadLineAttribute(row).Changed()) << row;
        EXPECT_TRUE(b.ReadLineAttribute(row).SpellCheck()) << row;
    }
    EXPECT_TRUE(b.ReadLineAttribute(3).LinefeedLF());
    EXPECT_FALSE(b.ReadLineAttribute(3).LinefeedCR());
    EXPECT_TRUE(b.ReadLineAttribute(5).LinefeedCR());
    EXPECT_TRUE(b.ReadLineAttribute(5).LinefeedLF());
    EXPECT_EQ(1, b.ReadLineAttribute(4).Bookmark);
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(std::u16string(1, static_cast<char16_t>(u'a' + row)), b.Get(row)) << row;
    // Marked back to unchanged, a row reads unchanged and still owns nothing.
    b.EditLineAttribute(0, [](TAttribute& a) {
        a.SetChanged(false);
        a.SetSpellCheck(false);
        a.ChangeHistory = 0;
    });
    EXPECT_FALSE(b.HasOwnAttribute(0));
    EXPECT_FALSE(b.ReadLineAttribute(0).Changed());
    EXPECT_EQ(0, b.ReadLineAttribute(0).ChangeHistory);
    // A mark no shape holds makes the row's own.
    b.EditLineAttribute(5, [](TAttribute& a) { a.Bookmark = 2; });
    EXPECT_TRUE(b.HasOwnAttribute(5));
    EXPECT_EQ(1, b.ReadLineAttribute(5).ChangeHistory);
    EXPECT_EQ(1, b.ReadLineAttribute(2).ChangeHistory);
    EXPECT_EQ(-1, b.ReadLineAttribute(2).Bookmark);
    EXPECT_EQ("", b.CheckInvariants());
}

// A row that shares its shape takes a new line break as its own would, keeping its shape.
TEST(RowAttribute, ASharedRowTakesANewBreakAndKeepsItsShape)
{
    TQXMemoStrings b;
    b.SetTextStr(u"a\r\nb\r\nc");
    TAttribute value = b.ReadLineAttribute(1);
    value.NodeLevel = value.TempNodeLevel = 2;
    b.StoreLineAttribute(1, value);
    ASSERT_FALSE(b.HasOwnAttribute(1));
    b.SetNewlineType(sttUnix);
    EXPECT_TRUE(b.ReadLineAttribute(1).LinefeedLF());
    EXPECT_FALSE(b.ReadLineAttribute(1).LinefeedCR());
    EXPECT_EQ(2, b.ReadLineAttribute(1).NodeLevel);
    EXPECT_EQ("", b.CheckInvariants());
}

// The rescan starts at the first row without a valid state, found without looking at the
// rows above the lowest one that changed since it was last asked.
TEST(RowAttribute, FirstInvalidStateFollowsInvalidationsAndRowChanges)
{
    TQXMemoStrings b;
    Fill(b, {u"a", u"b", u"c", u"d", u"e"});
    EXPECT_EQ(0, b.FirstInvalidLineStyle()) << "nothing stored";
    TStyle style;
    style.NodeSection = 3;
    for (int i = 0; i < 5; ++i)
        b.SetLineStyle(i, style);
    EXPECT_EQ(5, b.FirstInvalidLineStyle());
    b.InvalidateLineStylesFrom(3);
    EXPECT_EQ(3, b.FirstInvalidLineStyle());
    b.SetLineStyle(3, style);
    b.SetLineStyle(4, style);
    EXPECT_EQ(5, b.FirstInvalidLineStyle());
    b.Insert(1, u"new");
    EXPECT_EQ(1, b.FirstInvalidLineStyle()) << "an inserted row holds no state";
    b.SetLineStyle(1, style);
    EXPECT_EQ(2, b.FirstInvalidLineStyle()) << "the row below was computed from another row above";
    b.SetLineStyle(2, style);
    EXPECT_EQ(6, b.FirstInvalidLineStyle())
        << "it held that state already: the rows below it are valid again";
    b.Delete(0);
    b.InvalidateLineStylesFrom(-2);
    EXPECT_EQ(0, b.FirstInvalidLineStyle());
    b.ClearQuick();
    EXPECT_EQ(0, b.FirstInvalidLineStyle());
}

// After rows change, the states are stored again from the first changed row on; a state stored
// below the changed rows that the row held already makes every row below valid again, without
// a row of them written: a state that differs passes the question on to the row below it.
// Invalidating for what no row records leaves only a store on the last row to end the wait.
TEST(RowAttribute, AStoredStateThatAgreesBelowTheChangedRowsMakesTheRowsBelowValidAgain)
{
    struct Store {
        int row;
        int section; // the state's NodeSection; the rows held 10 + their row before the change
        int firstInvalid;
    };
    struct Case {
        const char* what;
        std::function<void(TQXMemoStrings&)> change;
        int firstInvalid; // after the change
        std::vector<Store> stores;
    };
    const Case cases[] = {
        {"a row's text, its state as before",
         [](TQXMemoStrings& b) { b.Put(3, u"x"); },
         3,
         {{3, 13, 4}, {4, 14, 8}}},
        {"a row's text, its state changed",
         [](TQXMemoStrings& b) { b.Put(3, u"x"); },
         3,
         {{3, 99, 4}, {4, 98, 5}, {5, 15, 8}}},
        {"a row inserted", [](TQXMemoStrings& b) { b.DoInsert(3, u"x"); }, 3, {{3, 13, 4}, {4, 13, 9}}},
        {"a row deleted", [](TQXMemoStrings& b) { b.DoDelete(3); }, 3, {{3, 14, 7}}},
        {"nothing changed", [](TQXMemoStrings& b) { b.RecheckLineStylesFrom(3); }, 3, {{3, 13, 8}}},
        {"every state from a row on",
         [](TQXMemoStrings& b) { b.InvalidateLineStylesFrom(5); },
         5,
         {{5, 15, 6}, {6, 16, 7}, {7, 17, 8}}},
        {"a state stored below the first row waiting",
         [](TQXMemoStrings& b) {
             b.Put(3, u"x");
             b.SetLineStyle(5, [] {
                 TStyle s;
                 s.NodeSection = 50;
                 return s;
             }());
         },
         3,
         {{3, 13, 4}, {4, 14, 5}, {5, 50, 6}, {6, 16, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TQXMemoStrings b;
        Fill(b, {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h"});
        for (int i = 0; i < 8; ++i) {
            TStyle s;
            s.NodeSection = 10 + i;
            b.SetLineStyle(i, s);
        }
        ASSERT_EQ(8, b.FirstInvalidLineStyle());
        c.change(b);
        EXPECT_EQ(c.firstInvalid, b.FirstInvalidLineStyle());
        const int rows = b.Count();
        for (const Store& store : c.stores) {
            TStyle s;
            s.NodeSection = store.section;
            b.SetLineStyle(store.row, s);
            EXPECT_EQ(store.firstInvalid, b.FirstInvalidLineStyle()) << "row " << store.row;
            for (int r = 0; r < rows; ++r)
                EXPECT_EQ(r < store.firstInvalid, b.LineStyleCached(r)) << "row " << r;
        }
        EXPECT_EQ(rows, b.FirstInvalidLineStyle());
        EXPECT_EQ("", b.CheckInvariants());
    }
}

// A stored state is valid until its row, or a row above it, changes: marking rows invalid
// keeps their states (a rescan may start from one) and their sharing.
TEST(RowAttribute, StoredStatesAreValidUntilMarkedInvalidAndKeepTheirContents)
{
    TQXMemoStrings b;
    Fill(b, {u"a", u"b", u"c", u"d"});
    EXPECT_FALSE(b.LineStyleCached(0)) << "nothing stored";
    TStyle style;
    style.NodeSection = 4;
    style.SetValue(0, true); // a state handed over with its valid flag
    for (int i = 0; i < 4; ++i)
        b.SetLineStyle(i, style);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(b.LineStyleCached(i)) << i;
    EXPECT_FALSE(b.GetLineStyle(2).GetValue(0)) << "the valid mark is the row's, not the stored state's";
    EXPECT_TRUE(b.LineStylesShared(0, 3));

    b.InvalidateLineStylesFrom(2);
    EXPECT_TRUE(b.LineStyleCached(1));
    EXPECT_FALSE(b.LineStyleCached(2));
    EXPECT_FALSE(b.LineStyleCached(3));
    EXPECT_EQ(4, b.GetLineStyle(3).NodeSection) << "the contents stay";
    EXPECT_TRUE(b.LineStylesShared(1, 2)) << "marks do not split shared states";

    b.SetLineStyle(2, style);
    EXPECT_TRUE(b.LineStyleCached(2));
    EXPECT_FALSE(b.LineStyleCached(3));
    b.InvalidateLineStylesFrom(-5);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(b.LineStyleCached(i)) << i;
    b.DoInsert(0, u"new");
    EXPECT_FALSE(b.LineStyleCached(0));
    EXPECT_EQ(4, b.GetLineStyle(1).NodeSection);
    EXPECT_EQ("", b.CheckInvariants());
}

// A run of rows read under one hold of the lock ends before the first row whose stored
// state is not valid (its records are not to be trusted), at the rows' ends, after Limit rows
// or at the row the visitor asks to stop at; each row is read as ReadLineAttribute reads it.
TEST(RowAttribute, ARunOfScannedRowsEndsBeforeARowWithoutAValidState)
{
    TQXMemoStrings b;
    Fill(b, {u"a", u"b", u"c", u"d", u"e", u"f"});
    TStyle style;
    for (int i = 0; i < 6; ++i) {
        b.SetLineStyle(i, style);
        TAttribute a;
        a.Bookmark = static_cast<std::int8_t>(i);
        b.SetLineAttribute(i, &a);
    }
    b.InvalidateLineStylesFrom(4);
    struct Case {
        int row, step, limit, stopAt, passed;
        std::vector<int> visited;
    };
    const Case cases[] = {
        {0, 1, 10, -1, 4, {0, 1, 2, 3}},  // up to the first row marked invalid
        {3, -1, 10, -1, 4, {3, 2, 1, 0}}, // backward to the first row
        {1, 1, 2, -1, 2, {1, 2}},         // no more than Limit rows
        {0, 1, 10, 2, 2, {0, 1, 2}},      // the visitor's row ends the run, not counted
        {4, -1, 10, -1, 0, {}},           // a first row marked invalid: nothing read
        {-1, 1, 3, -1, 0, {}},            // outside the rows
        {6, -1, 3, -1, 0, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> visited;
        const int passed = b.VisitScannedRows(c.row, c.step, c.limit, [&](const TAttribute& a) {
            visited.push_back(a.Bookmark);
            return a.Bookmark == c.stopAt;
        });
        EXPECT_EQ(passed, c.passed) << c.row << " " << c.step;
        EXPECT_EQ(visited, c.visited) << c.row << " " << c.step;
    }
    b.SetLineStyle(4, style);
    EXPECT_EQ(b.VisitScannedRows(0, 1, 10, [](const TAttribute&) { return false; }), 5)
        << "a rescanned row is read again";
}

// States travel with their rows through inserts, deletes, swaps and moves, and go with
// the rows that are removed.
TEST(RowAttribute, StatesMoveWithTheirRows)
{
    TQXMemoStrings b;
    Fill(b, {u"a", u"b", u"c", u"d"});
    for (int i = 0; i < 4; ++i) {
        TStyle s;
        s.NodeSection = 10 + i;
        b.SetLineStyle(i, s);
    }
    auto sections = [&] {
        std::vector<int> v;
        for (int i = 0; i < b.Count(); ++i)
            v.push_back(b.GetLineStyle(i).NodeSection);
        return v;
    };
    b.DoInsert(1, u"new");
    EXPECT_EQ((std::vector<int>{10, -1, 11, 12, 13}), sections());
    b.SwapLines(0, 4, false);
    EXPECT_EQ((std::vector<int>{13, -1, 11, 12, 10}), sections());
    b.DoDelete(2);
    EXPECT_EQ((std::vector<int>{13, -1, 12, 10}), sections());
    b.DeleteLinesSilent(0, 1, false);
    EXPECT_EQ((std::vector<int>{12, 10}), sections());
    b.Move(1, 0); // the list's Move re-enters the row: it is highlighted again
    EXPECT_EQ((std::vector<int>{-1, 12}), sections());
    b.PrepareLines(1, 3);
    EXPECT_EQ((std::vector<int>{-1, -1, -1, 12}), sections());
    b.Clear();
    b.DoAdd(u"x");
    EXPECT_EQ(-1, b.GetLineStyle(0).NodeSection);
}

// Rows keep their states in two bytes each while the process holds few states; a state whose
// number needs more makes every row's word wider, and every row still reads its own state.
TEST(RowAttribute, EveryRowKeepsItsStateWhenTheStatesOutgrowTheNarrowWords)
{
    TQXMemoStrings b;
    Fill(b, {u"a", u"b", u"c", u"d", u"e"});
    auto state = [](int Section) {
        TStyle s;
        s.NodeSection = Section;
        return s;
    };
    for (int i = 0; i < 4; ++i)
        b.SetLineStyle(i, state(100 + i));
    // More states held at once than two bytes can number.
    std::vector<zelvo::StyleRef> held;
    for (int i = 0; i < 40000; ++i)
        held.emplace_back(state(1000000 + i));
    b.SetLineStyle(4, state(2000000));
    b.SetLineStyle(1, state(2000001));
    b.DoInsert(2, u"new");
    b.SwapLines(0, 5, false);
    std::vector<int> sections;
    for (int i = 0; i < b.Count(); ++i)
        sections.push_back(b.GetLineStyle(i).NodeSection);
    EXPECT_EQ((std::vector<int>{2000000, 2000001, -1, 102, 103, 100}), sections);
    EXPECT_EQ("", b.CheckInvariants());
}

// ---------------------------------------------------------------------------------------
// The buffer as a list

TEST(TextBuffer, RowsWithAttributesAreAddedInsertedPutAndDeleted)
{
    TQXMemoStrings b;
    EXPECT_EQ(0, b.Add(u"one"));
    EXPECT_EQ(1, b.Add(u"three"));
    b.Insert(1, u"two");
    b.GetLineAttribute(1)->Bookmark = 2;
    b.Put(1, u"TWO");
    EXPECT_EQ((std::vector<std::u16string>{u"one", u"TWO", u"three"}), Rows(b));
    EXPECT_EQ(2, b.GetLineAttribute(1)->Bookmark) << "Put keeps the attribute";
    b.Delete(0);
    EXPECT_EQ((std::vector<std::u16string>{u"TWO", u"three"}), Rows(b));
    EXPECT_EQ(2, b.GetLineAttribute(0)->Bookmark);
    EXPECT_EQ(2, b.KnownVisibleCount());
    EXPECT_EQ("", b.CheckInvariants());
    EXPECT_EQ("List index out of bounds (3)", [&] {
        try {
            b.Insert(3, u"x");
        } catch (const EStringListError& e) {
            return std::string(e.what());
        }
        return std::string();
    }());
    EXPECT_THROW(b.Put(2, u"x"), EStringListError);
    b.Delete(5); // ignored
    EXPECT_EQ(2, b.Count());
}

TEST(TextBuffer, OutOfRangeReadsAreEmpty)
{
    TQXMemoStrings b;
    Fill(b, {u"ab"});
    EXPECT_EQ(u"", b.Get(-1));
    EXPECT_EQ(u"", b.Get(1));
    EXPECT_EQ(0, b.GetLineLength(1));
    EXPECT_EQ(2, b.GetLineLength(0));
    EXPECT_EQ(nullptr, b.GetPointerToListItem(1));
    EXPECT_EQ(u"ab", b.GetPointerToListItem(0)->FString.View());
    EXPECT_EQ(u"", b.GetLineStringFromThread(3));
}

TEST(TextBuffer, SetTextStrSplitsLikeTheListAndKeepsNul)
{
    TQXMemoStrings b;
    b.SetTextStr(u"a\nb\rc\r\nd");
    EXPECT_EQ((std::vector<std::u16string>{u"a", u"b", u"c", u"d"}), Rows(b));
    // A document's text may hold NUL chars (a loaded file): the buffer's parser keeps them.
    b.SetTextStr(std::u16string(u"x\0y", 3));
    EXPECT_EQ((std::vector<std::u16string>{std::u16string(u"x\0y", 3)}), Rows(b));
    EXPECT_EQ("", b.CheckInvariants());
}

TEST(TextBuffer, SortedBufferIgnoresADuplicateInAnotherCaseWithoutEvents)
{
    FakeMemo memo;
    TQXMemoStrings b(&memo);
    b.SetSorted(true);
    b.Add(u"Key");
    int events = 0;
    b.OnChange = [&](TObject*) { ++events; };
    b.OnChanging = [&](TObject*) { ++events; };
    EXPECT_EQ(0, b.Add(u"kEY"));
    EXPECT_EQ(0, events);
    EXPECT_EQ(1, b.Count());
    b.FDuplicates = dupError;
    EXPECT_THROW(b.Add(u"KEY"), EStringListError);
}

TEST(TextBuffer, UpdateStateCountsLocksWithoutEvents)
{
    TQXMemoStrings b;
    int events = 0;
    b.OnChange = [&](TObject*) { ++events; };
    b.BeginUpdate();
    b.BeginUpdate();
    EXPECT_EQ(1, b.LockCount());
    b.EndUpdate();
    b.EndUpdate();
    EXPECT_EQ(0, b.LockCount());
    b.SetUpdateState(false);
    EXPECT_EQ(0, b.LockCount());
    EXPECT_EQ(0, events);
}

TEST(TextBuffer, AddExpandsTabsUnlessBinaryOrPreserved)
{
    FakeMemo memo;
    TQXMemoStrings b(&memo);
    b.Add(u"\ta");
    memo.binary = true;
    b.Add(u"\tb");
    b.DoInsert(2, u"\tc"); // the row primitives look only at the TAB option
    memo.binary = false;
    memo.preserveTabs = true;
    b.Add(u"\td");
    b.DoInsert(4, u"\te");
    TQXMemoStrings plain;
    plain.Add(u"\tf");
    EXPECT_EQ((std::vector<std::u16string>{u"    a", u"\tb", u"    c", u"\td", u"\te"}), Rows(b));
    EXPECT_EQ(u"\tf", plain.Get(0));
}

TEST(TextBuffer, DeleteKeepsTheCaretOnItsRow)
{
    struct Case {
        int deleted;
        int caretY;
        int expectY;
    };
    for (const Case c : {Case{0, 2, 1}, Case{2, 2, 2}, Case{3, 1, 1}}) {
        FakeMemo memo;
        TQXMemoStrings b(&memo);
        Fill(b, {u"a", u"b", u"c", u"d"});
        memo.x = 5;
        memo.y = c.caretY;
        b.Delete(c.deleted);
        EXPECT_EQ(c.expectY, memo.y) << c.deleted;
        EXPECT_EQ(5, memo.x) << c.deleted;
        EXPECT_EQ(3, b.Count());
    }
    FakeMemo memo;
    TQXMemoStrings one(&memo);
    one.DoAdd(u"only");
    memo.x = 3;
    one.Delete(0);
    EXPECT_EQ(0, memo.x);
}

TEST(TextBuffer, ClearEmptiesAndFiresOnlyWhenThereWereRows)
{
    TQXMemoStrings b;
    int events = 0;
    b.OnChange = [&](TObject*) { ++events; };
    b.Clear();
    EXPECT_EQ(0, events);
    Fill(b, {u"a", u"b"});
    b.GetLineAttribute(0)->Bookmark = 1;
    b.Clear();
    EXPECT_EQ(1, events);
    EXPECT_EQ(0, b.Count());
    EXPECT_EQ(16, b.Capacity());
    EXPECT_EQ(0, b.KnownVisibleCount());
}

TEST(TextBuffer, AssignCopiesAttributesAndRefreshesTheControl)
{
    TQXMemoStrings source;
    Fill(source, {u"a", u"b", u"c"});
    source.GetLineAttribute(1)->Bookmark = 7;
    source.SetHiddenLine(2, true);
    TStyle three;
    three.NodeSection = 3;
    source.SetLineStyle(2, three);

    FakeMemo memo;
    TQXMemoStrings b(&memo);
    b.DoAdd(u"old");
    b.Assign(&source);
    EXPECT_EQ(Rows(source), Rows(b));
    EXPECT_EQ(7, b.GetLineAttribute(1)->Bookmark);
    EXPECT_NE(source.GetLineAttribute(1), b.GetLineAttribute(1));
    EXPECT_EQ(-1, b.GetLineStyle(2).NodeSection) << "a copied row is highlighted again";
    EXPECT_EQ(2, b.KnownVisibleCount());
    EXPECT_EQ((std::vector<std::string>{"LetRefresh on", "LinesChanged FFT", "Update on", "GetUpStyle 2",
                                        "Update off", "Refresh"}),
              memo.calls);
    EXPECT_EQ("", b.CheckInvariants());

    memo.calls.clear();
    memo.regionNodes = memo.allowNodes = true;
    b.Assign(&source);
    EXPECT_EQ("CheckForNodes 0", memo.calls.at(3));

    TQXMemoStrings noControl;
    noControl.Assign(&source);
    EXPECT_EQ(Rows(source), Rows(noControl));
    EXPECT_EQ(7, noControl.GetLineAttribute(1)->Bookmark);
    EXPECT_EQ("", noControl.CheckInvariants());
}

TEST(TextBuffer, RowsFromAPlainListBecomeFreshRowsOfTheBuffer)
{
    TElWideStringList plain;
    plain.AddObject(u"a", nullptr);
    plain.AddObject(u"b", new TObject);
    TQXMemoStrings b;
    b.SetSysTextType(sttUnix);
    b.Assign(&plain);
    EXPECT_EQ((std::vector<std::u16string>{u"a", u"b"}), Rows(b));
    EXPECT_TRUE(b.GetLineAttribute(1)->LinefeedLF());
    EXPECT_FALSE(b.GetLineAttribute(1)->LinefeedCR());
    EXPECT_EQ(2, b.KnownVisibleCount());
    EXPECT_EQ("", b.CheckInvariants());
}

TEST(TextBuffer, RealCountTreatsALoneCrLfAsNoText)
{
    TQXMemoStrings b;
    EXPECT_EQ(0, b.GetRealCount());
    b.DoAdd(u"");
    EXPECT_EQ(1, b.GetRealCount());
    b.DoAdd(u"");
    EXPECT_EQ(0, b.GetRealCount());
    b.GetLineAttribute(1)->SetWrapped(true);
    EXPECT_EQ(2, b.GetRealCount());
}

// ---------------------------------------------------------------------------------------
// Reading text

struct RangeCase {
    const char* name;
    int starty, endy, startx, endx;
    bool binary, onlyCRLF, hex, onlyLF;
    std::u16string expected;
};

TEST(TextBufferGetText, BreaksFollowTheFlagsOfTheNextRow)
{
    // Rows: "ab" | "cd" (LF alone) | "ef" (CR alone) | "gh" (wrapped) | "ij" (CR LF)
    TQXMemoStrings b;
    b.SetSysTextType(sttUnix);
    b.DoAdd(u"ab");
    b.DoAdd(u"cd");
    b.SetSysTextType(sttMac);
    b.DoAdd(u"ef");
    b.DoAdd(u"gh");
    b.GetLineAttribute(3)->SetWrapped(true);
    b.SetSysTextType(sttWindows);
    b.DoAdd(u"ij");
    const std::vector<RangeCase> cases = {
        {"LF alone", 0, 1, 1, 2, false, false, false, false, u"ab\ncd"},
        {"CR alone", 1, 2, 1, 2, false, false, false, false, u"cd\ref"},
        {"wrapped row joins", 2, 3, 1, 2, false, false, false, false, u"efgh"},
        {"CR LF", 3, 4, 1, 2, false, false, false, false, u"gh\r\nij"},
        {"only LF", 0, 4, 1, 2, false, false, false, true, u"ab\ncd\nefgh\nij"},
        {"only CR LF", 0, 4, 1, 2, false, true, false, false, u"ab\r\ncd\r\nefgh\r\nij"},
        {"hex data", 3, 4, 1, 2, false, false, true, false, u"gh\fij"},
        {"hex ignores only LF", 3, 4, 1, 2, false, false, true, true, u"gh\fij"},
        {"binary has no breaks", 0, 4, 1, 2, true, false, false, false, u"abcdefghij"},
        {"columns", 0, 1, 2, 1, false, false, false, false, u"b\nc"},
        {"one row", 4, 4, 2, 2, false, false, false, false, u"j"},
        {"empty one-row range", 4, 4, 2, 1, false, false, false, false, u""},
        {"reversed ends swap as points", 1, 0, 1, 2, false, false, false, false, u"b\nc"},
        {"clamped rows and columns", -5, 9, -3, 99, false, true, false, false, u"ab\r\ncd\r\nefgh\r\nij"},
        {"start past the row end", 0, 1, 9, 1, false, false, false, false, u"\nc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected,
                  b.GetText(c.starty, c.endy, c.startx, c.endx, c.binary, c.onlyCRLF, c.hex, c.onlyLF))
            << c.name;
    }
    EXPECT_EQ(u"ab\r\ncd\r\nefgh\r\nij", b.GetText());
    EXPECT_EQ(u"ab\r\ncd\r\nef\r\ngh\r\nij\r\n", b.GetTextStr());
}

TEST(TextBufferGetText, EmptyBufferGivesEmptyText)
{
    TQXMemoStrings b;
    EXPECT_EQ(u"", b.GetText());
    EXPECT_EQ(u"", b.GetText(0, 3, 1, 1, false, false, false, false));
}

TEST(TextBufferGetText, UnwrappedLineJoinsTheRowsOfOneLogicalLine)
{
    TQXMemoStrings b;
    Fill(b, {u"x", u"ab", u"cd", u"ef", u"y"});
    b.GetLineAttribute(2)->SetWrapped(true);
    b.GetLineAttribute(3)->SetWrapped(true);
    int n = -7;
    EXPECT_EQ(u"abcdef", b.GetUnwrappedLine(2, n));
    EXPECT_EQ(3, n);
    EXPECT_EQ(u"abcdef", b.GetUnwrappedLineFromThread(1, n));
    EXPECT_EQ(u"y", b.GetUnwrappedLine(4, n));
    EXPECT_EQ(1, n);
    n = -7;
    EXPECT_EQ(u"", b.GetUnwrappedLine(5, n));
    EXPECT_EQ(-7, n);
}

// ---------------------------------------------------------------------------------------
// Row primitives and the visible-row count

TEST(TextBufferRows, VisibleCountFollowsHiddenRows)
{
    TQXMemoStrings b;
    Fill(b, {u"a", u"b", u"c", u"d"});
    EXPECT_EQ(4, b.KnownVisibleCount());
    b.SetHiddenLine(1, true);
    b.SetHiddenLine(1, true);
    EXPECT_EQ(3, b.KnownVisibleCount());
    EXPECT_TRUE(b.GetHiddenLine(1));
    b.DoDelete(1); // a hidden row leaves the count alone
    EXPECT_EQ(3, b.KnownVisibleCount());
    b.SetHiddenLine(0, true);
    b.SetHiddenLine(0, false);
    EXPECT_EQ(3, b.KnownVisibleCount());
    b.InsertSilent(0, u"new");
    EXPECT_EQ(4, b.KnownVisibleCount());
    b.ForgetVisibleCount(); // unknown: recounted when next needed
    b.SetHiddenLine(2, true);
    EXPECT_EQ(3, b.VisibleCount());
    b.SetHiddenLine(3, true);
    b.Delete(3);
    EXPECT_EQ(2, b.KnownVisibleCount());
    EXPECT_EQ("", b.CheckInvariants());
}

TEST(TextBufferRows, DeleteSilentTakesTheWrappedRowsAlong)
{
    TQXMemoStrings b;
    Fill(b, {u"a", u"b1", u"b2", u"b3", u"c"});
    b.GetLineAttribute(2)->SetWrapped(true);
    b.GetLineAttribute(3)->SetWrapped(true);
    b.DeleteSilent(1, true);
    EXPECT_EQ((std::vector<std::u16string>{u"a", u"c"}), Rows(b));
    EXPECT_EQ(2, b.KnownVisibleCount());
    EXPECT_EQ("", b.CheckInvariants());
}

TEST(TextBufferRows, DeleteLinesSilentRemovesARangeOrNothing)
{
    TQXMemoStrings b;
    Fill(b, {u"0", u"1", u"2", u"3", u"4", u"5"});
    b.GetLineAttribute(4)->SetWrapped(true);
    b.SetHiddenLine(2, true);
    b.DeleteLinesSilent(2, 6, false); // endLine outside: nothing
    b.DeleteLinesSilent(-1, 2, false);
    EXPECT_EQ(6, b.Count());
    b.DeleteLinesSilent(2, 3, true);
    EXPECT_EQ((std::vector<std::u16string>{u"0", u"1", u"5"}), Rows(b));
    EXPECT_EQ(3, b.KnownVisibleCount());
    EXPECT_EQ("", b.CheckInvariants());
}

TEST(TextBufferRows, ManyRangesGoAndManyGapsOpenInOnePass)
{
    TQXMemoStrings b;
    Fill(b, {u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7"});
    b.SetHiddenLine(3, true);
    b.SetHiddenLine(6, true);
    b.GetLineAttribute(7)->Bookmark = 5;
    b.RemoveRowRanges({{1, 1}, {3, 4}, {6, 6}});
    EXPECT_EQ((std::vector<std::u16string>{u"0", u"2", u"5", u"7"}), Rows(b));
    EXPECT_EQ(4, b.KnownVisibleCount());
    EXPECT_EQ(5, b.ReadLineAttribute(3).Bookmark) << "attributes move with their rows";
    EXPECT_EQ("", b.CheckInvariants());

    b.InsertEmptyRows({{0, 1}, {2, 2}, {2, 1}, {4, 1}});
    EXPECT_EQ((std::vector<std::u16string>{u"", u"0", u"2", u"", u"", u"", u"5", u"7", u""}), Rows(b));
    EXPECT_EQ(9, b.KnownVisibleCount());
    EXPECT_EQ(5, b.ReadLineAttribute(7).Bookmark);
    EXPECT_EQ(-1, b.ReadLineAttribute(8).Bookmark) << "a new row has none";
    EXPECT_EQ("", b.CheckInvariants());

    // Out of order or out of the text: refused, the rows as they were.
    EXPECT_THROW(b.RemoveRowRanges({{3, 4}, {1, 1}}), std::invalid_argument);
    EXPECT_THROW(b.RemoveRowRanges({{8, 9}}), std::invalid_argument);
    EXPECT_THROW(b.InsertEmptyRows({{4, 1}, {2, 1}}), std::invalid_argument);
    EXPECT_THROW(b.InsertEmptyRows({{10, 1}}), std::invalid_argument);
    EXPECT_EQ(9, b.Count());
    b.RemoveRowRanges({{0, 8}});
    EXPECT_EQ(0, b.Count());
    EXPECT_EQ("", b.CheckInvariants());
}

TEST(TextBufferRows, CharOperationsCountFromOne)
{
    TQXMemoStrings b;
    Fill(b, {u"hello", u"world"});
    EXPECT_EQ(7, b.InsertAt(0, u"XY", 1));
    EXPECT_EQ(u"XYhello", b.Get(0));
    EXPECT_EQ(9, b.InsertAt(0, u"!!", 99));
    EXPECT_EQ(u"XYhello!!", b.Get(0));
    EXPECT_EQ(6, b.DeleteAt(0, 3, 3));
    EXPECT_EQ(u"XYlo!!", b.Get(0));
    b.OverWriteAt(1, u"WO", 1);
    EXPECT_EQ(u"WOrld", b.Get(1));
    b.CopyLineTo(1, 0);
    EXPECT_EQ(u"XYlo!!WOrld", b.Get(0));
    b.CopyLineTo(1, 1);
    EXPECT_EQ(u"WOrldWOrld", b.Get(1));
    EXPECT_EQ(0, b.InsertAt(5, u"x", 1));
    EXPECT_EQ(0, b.DeleteAt(5, 1, 1));
    b.SetAt(1, u"set");
    b.SetAt(7, u"ignored");
    EXPECT_EQ(u"set", b.Get(1));
    std::u16string buffer;
    EXPECT_EQ(3, b.GetBuffer(1, buffer));
    EXPECT_EQ(103u, buffer.size());
    EXPECT_EQ(u"set", buffer.substr(0, 3));
    EXPECT_EQ(0, b.GetBuffer(9, buffer));
}

TEST(TextBufferRows, SwapPadPrepareAddLineAndClearLine)
{
    TQXMemoStrings b;
    Fill(b, {u"a", u"b"});
    b.GetLineAttribute(0)->Bookmark = 1;
    int events = 0;
    b.OnChange = [&](TObject*) { ++events; };
    b.SwapLines(0, 1, false);
    EXPECT_EQ(0, events);
    b.SwapLines(0, 1, true);
    b.SwapLines(0, 1, true);
    EXPECT_EQ(2, events);
    EXPECT_EQ(u"b", b.Get(0));
    EXPECT_EQ(1, b.GetLineAttribute(1)->Bookmark);

    b.InsertPaddedLine(4, u"pad");
    EXPECT_EQ((std::vector<std::u16string>{u"b", u"a", u"", u"", u"pad"}), Rows(b));
    b.PrepareLines(1, 3);
    EXPECT_EQ((std::vector<std::u16string>{u"b", u"", u"", u"a", u"", u"", u"pad"}), Rows(b));
    EXPECT_EQ(7, b.KnownVisibleCount());

    auto attribute = b.CreateAttribute();
    attribute->Bookmark = 6;
    TAttribute* raw = attribute.get();
    b.AddLine(u"added", std::move(attribute));
    EXPECT_EQ(raw, b.GetLineAttribute(7));
    EXPECT_EQ(8, b.KnownVisibleCount());
    EXPECT_EQ("", b.CheckInvariants());

    auto detached = b.ClearLine(7, false);
    EXPECT_EQ(raw, detached.get());
    EXPECT_EQ(u"", b.Get(7));
    EXPECT_EQ("", b.CheckInvariants()) << "a detached row reads as a fresh row";
    EXPECT_EQ(-1, b.GetLineAttributeObject(7)->Bookmark);
    b.PutObject(7, detached.release());
    EXPECT_EQ("", b.CheckInvariants());

    b.ClearQuick();
    EXPECT_EQ(0, b.Count());
    EXPECT_EQ(0, b.KnownVisibleCount());
    EXPECT_EQ(16, b.Capacity());
}

TEST(TextBufferRows, SetLineStringExpandsTabsAndChecksLikePut)
{
    FakeMemo memo;
    TQXMemoStrings b(&memo);
    b.DoAdd(u"x");
    b.SetLineString(0, u"\ty");
    EXPECT_EQ(u"    y", b.Get(0));
    EXPECT_THROW(b.SetLineString(1, u"z"), EStringListError);
    TQXMemoStrings plain;
    plain.DoAdd(u"x");
    plain.SetLineString(0, u"\ty");
    EXPECT_EQ(u"\ty", plain.Get(0));
}

// A seeded random sequence of row edits checked against a plain model.
TEST(TextBufferRows, RandomEditsMatchAPlainModel)
{
    std::mt19937 rng(20260512);
    TQXMemoStrings b;
    std::vector<std::u16string> model;
    std::vector<int> bookmarks; // each row's bookmark travels with it
    auto text = [&] {
        std::u16string s(rng() % 12, u'a');
        for (auto& c : s)
            c = static_cast<char16_t>(u'a' + rng() % 26);
        return s;
    };
    for (int step = 0; step < 3000; ++step) {
        const int n = static_cast<int>(model.size());
        switch (rng() % 10) {
        case 0:
        case 1:
        case 2:
        case 3: {
            const int at = n ? static_cast<int>(rng() % (n + 1)) : 0;
            const auto s = text();
            b.Insert(at, s);
            model.insert(model.begin() + at, s);
            bookmarks.insert(bookmarks.begin() + at, -1);
            break;
        }
        case 4: {
            const auto s = text();
            b.DoAdd(s);
            model.push_back(s);
            bookmarks.push_back(-1);
            break;
        }
        case 5:
            if (n) {
                const int at = static_cast<int>(rng() % n);
                const auto s = text();
                b.Put(at, s);
                model[at] = s;
            }
            break;
        case 6:
            if (n) {
                const int at = static_cast<int>(rng() % n);
                b.DoDelete(at);
                model.erase(model.begin() + at);
                bookmarks.erase(bookmarks.begin() + at);
            }
            break;
        case 7:
            if (n) {
                const int from = static_cast<int>(rng() % n);
                const int to = std::min(n - 1, from + static_cast<int>(rng() % 4));
                b.DeleteLinesSilent(from, to, false);
                model.erase(model.begin() + from, model.begin() + to + 1);
                bookmarks.erase(bookmarks.begin() + from, bookmarks.begin() + to + 1);
            }
            break;
        case 8:
            if (n) {
                const int at = static_cast<int>(rng() % n);
                const int mark = static_cast<int>(rng() % 10);
                b.GetLineAttribute(at)->Bookmark = static_cast<std::int8_t>(mark);
                bookmarks[at] = mark;
            }
            break;
        case 9:
            if (n) {
                const int at = static_cast<int>(rng() % n);
                b.SetHiddenLine(at, !b.GetHiddenLine(at));
            }
            break;
        }
        ASSERT_EQ("", b.CheckInvariants()) << "step " << step;
    }
    ASSERT_EQ(model, Rows(b));
    int hidden = 0;
    for (int i = 0; i < b.Count(); ++i)
        hidden += b.GetHiddenLine(i) ? 1 : 0;
    EXPECT_GT(hidden, 0) << b.Count();
    EXPECT_EQ(b.Count() - hidden, b.KnownVisibleCount());
    for (int i = 0; i < b.Count(); ++i)
        EXPECT_EQ(bookmarks[i], b.GetLineAttribute(i)->Bookmark) << i;
}

// Rows that keep fold ids beside the attribute of their shape hold a record of the buffer's
// each; the ids travel with their rows through every way rows come, go and move, and a record
// goes with the row that held it (the invariants count the records against the rows).
TEST(TextBufferRows, FoldIdsBesideSharedRowsTravelWithTheirRows)
{
    std::mt19937 rng(20261215);
    TQXMemoStrings b;
    std::vector<std::u16string> model;
    std::vector<int> ids;  // each row's live fold id (0: none was given)
    std::vector<bool> own; // the row was given an attribute of its own
    int nextId = 1;
    auto text = [&] { return std::u16string(1 + rng() % 6, static_cast<char16_t>(u'a' + rng() % 26)); };
    auto store = [&](int at, int id) {
        TAttribute a = b.ReadLineAttribute(at);
        a.NodeLevel = a.TempNodeLevel = 1;
        a.SetNodeHead(id != 0);
        a.SetTempNodeHead(id != 0);
        a.NodeTopIdNr = a.TempNodeTopIdNr = id;
        b.StoreLineAttribute(at, a);
    };
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (int i = 0; i < 40; ++i) {
        model.push_back(text());
        b.DoAdd(model.back());
        ids.push_back(0);
        own.push_back(false);
    }
    for (int step = 0; step < 4000; ++step) {
        const int n = static_cast<int>(model.size());
        const unsigned kind = n < 4 ? 0 : rng() % 11;
        switch (kind) {
        case 0: {
            const int at = pick(n + 1);
            model.insert(model.begin() + at, text());
            b.Insert(at, model[static_cast<std::size_t>(at)]);
            ids.insert(ids.begin() + at, 0);
            own.insert(own.begin() + at, false);
            break;
        }
        case 1:
        case 2: { // a fold head found by a scan: its id beside its shape
            const int at = pick(n);
            if (own[static_cast<std::size_t>(at)])
                break;
            ids[static_cast<std::size_t>(at)] = nextId;
            store(at, nextId++);
            break;
        }
        case 3: { // the fold goes: the row keeps its shape without ids
            const int at = pick(n);
            ids[static_cast<std::size_t>(at)] = 0;
            store(at, 0);
            break;
        }
        case 4: {
            const int at = pick(n);
            b.DoDelete(at);
            model.erase(model.begin() + at);
            ids.erase(ids.begin() + at);
            own.erase(own.begin() + at);
            break;
        }
        case 5: {
            std::vector<std::pair<int, int>> ranges;
            for (int from = pick(n); from < n; from += 2 + pick(8)) {
                const int to = std::min(n - 1, from + pick(3));
                ranges.emplace_back(from, to);
                from = to;
            }
            b.RemoveRowRanges(ranges);
            for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) {
                model.erase(model.begin() + it->first, model.begin() + it->second + 1);
                ids.erase(ids.begin() + it->first, ids.begin() + it->second + 1);
                own.erase(own.begin() + it->first, own.begin() + it->second + 1);
            }
            break;
        }
        case 6: {
            std::vector<std::pair<int, int>> gaps;
            for (int at = pick(n); at <= n; at += 1 + pick(10))
                gaps.emplace_back(at, 1 + pick(2));
            b.InsertEmptyRows(gaps);
            for (auto it = gaps.rbegin(); it != gaps.rend(); ++it) {
                model.insert(model.begin() + it->first, static_cast<std::size_t>(it->second), u"");
                ids.insert(ids.begin() + it->first, static_cast<std::size_t>(it->second), 0);
                own.insert(own.begin() + it->first, static_cast<std::size_t>(it->second), false);
            }
            break;
        }
        case 7: {
            const int x = pick(n), y = pick(n);
            b.SwapLines(x, y, true);
            std::swap(model[static_cast<std::size_t>(x)], model[static_cast<std::size_t>(y)]);
            std::swap(ids[static_cast<std::size_t>(x)], ids[static_cast<std::size_t>(y)]);
            std::vector<bool>::swap(own[static_cast<std::size_t>(x)], own[static_cast<std::size_t>(y)]);
            break;
        }
        case 8: { // a write access: the row owns its attribute, ids and all
            const int at = pick(n);
            b.GetLineAttribute(at)->Bookmark = 1;
            own[static_cast<std::size_t>(at)] = true;
            break;
        }
        case 9: {
            const int at = pick(n);
            b.ClearLine(at, true);
            model[static_cast<std::size_t>(at)].clear();
            ids[static_cast<std::size_t>(at)] = 0;
            own[static_cast<std::size_t>(at)] = false;
            break;
        }
        case 10: {
            const int from = pick(n);
            const int to = std::min(n - 1, from + pick(4));
            b.DeleteLinesSilent(from, to, false);
            model.erase(model.begin() + from, model.begin() + to + 1);
            ids.erase(ids.begin() + from, ids.begin() + to + 1);
            own.erase(own.begin() + from, own.begin() + to + 1);
            break;
        }
        }
        ASSERT_EQ("", b.CheckInvariants()) << "step " << step << ", kind " << kind;
        ASSERT_EQ(model, Rows(b)) << "step " << step;
        for (int i = 0; i < b.Count(); ++i) {
            TAttribute whole;
            ASSERT_EQ(ids[static_cast<std::size_t>(i)], b.ReadLineAttribute(i, whole).NodeTopIdNr.Load())
                << "step " << step << ", kind " << kind << ", row " << i;
        }
    }
    b.Clear();
    EXPECT_EQ("", b.CheckInvariants());
}

// A buffer and two texts to lend it, the first lent.
class RowText : public ::testing::Test {
protected:
    void Rows(int Count, const std::u16string& Fill)
    {
        for (int i = 0; i < Count; ++i)
            b.DoAdd(Fill);
        b.LendText(first);
    }

    TQXMemoStrings b;
    const std::shared_ptr<const std::u16string> first = std::make_shared<const std::u16string>(u"alpha beta");
    const std::shared_ptr<const std::u16string> second = std::make_shared<const std::u16string>(u"gamma");
    const std::u16string_view one = *first, two = *second;
};

// Rows borrow a lent text's chars in place; a text no row reads any more is let go at the
// next lending (its chars are copied from then on), one some row still reads is kept, and
// chars outside every block and lent text are copied.
TEST_F(RowText, RowsBorrowALentTextWhileAnyRowReadsIt)
{
    Rows(2, u"");
    b.SetAtShared(0, one.substr(0, 5));
    b.SetAtShared(1, one.substr(6));
    EXPECT_TRUE(b.SharesChars(0));
    EXPECT_EQ(b.View(0).data(), first->data());
    EXPECT_EQ(b.Get(1), u"beta");

    // Row 1 still reads the first text: it stays lent beside the second.
    b.Put(0, u"typed");
    b.LendText(second);
    b.SetAtShared(0, two);
    EXPECT_EQ(b.View(0).data(), second->data());
    b.SetAtShared(0, one.substr(0, 5));
    EXPECT_EQ(b.View(0).data(), first->data()) << "the first text is still lent";

    // Once no row reads the first text, the next lending lets it go.
    b.Put(0, u"x");
    b.Put(1, u"y");
    b.LendText(second);
    b.SetAtShared(1, one.substr(6));
    EXPECT_FALSE(b.SharesChars(1));
    EXPECT_EQ(b.Get(1), u"beta");
    const std::u16string elsewhere = u"not lent";
    b.SetAtShared(0, elsewhere);
    EXPECT_FALSE(b.SharesChars(0));
    EXPECT_EQ(b.Get(0), u"not lent");
}

// Rows put in together borrow what a lent text holds, each from where it stands, whichever of
// two texts holds it and however they alternate; other chars, and every row put in as a copy,
// are copied.
TEST_F(RowText, RowsPutInTogetherBorrowWhatIsLentAndCopyTheRest)
{
    Rows(7, u"old");
    // A lent text no row reads is let go at the next lending: row 0 reads the first.
    b.SetAtShared(0, one.substr(0, 5));
    b.LendText(second);
    const std::u16string elsewhere = u"not lent";
    const std::vector<std::u16string_view> rows{one.substr(0, 5), two, one.substr(6),
                                                elsewhere,        u"", two.substr(1)};
    b.SetRows(1, rows, true);
    EXPECT_EQ(b.Get(0), u"alpha");
    EXPECT_EQ(b.View(1).data(), first->data());
    EXPECT_EQ(b.View(2).data(), second->data());
    EXPECT_EQ(b.View(3).data(), first->data() + 6);
    EXPECT_FALSE(b.SharesChars(4));
    EXPECT_EQ(b.Get(4), u"not lent");
    EXPECT_EQ(b.Get(5), u"");
    EXPECT_EQ(b.View(6).data(), second->data() + 1);

    b.SetRows(0, std::span(rows).first(3), false);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(b.SharesChars(i)) << i;
        EXPECT_EQ(b.View(i), rows[static_cast<size_t>(i)]) << i;
    }

    // Rows past the end are refused as a whole: nothing is written.
    b.SetRows(5, rows, true);
    EXPECT_EQ(b.Get(5), u"");
    EXPECT_EQ(b.Get(6), u"amma");
}

// The rows a command replaces are kept where the text blocks and lent texts hold them, not
// copied: the lines read back as the rows were (a part of the first and of the last, an empty
// row, a row with chars of its own copied) after the rows changed, after the lent text was let
// go at the next lending and after the document was emptied. A row too long to keep so is
// refused.
TEST(HeldRows, ReadBackAsTheyWereAfterTheRowsChangeAndTheDocumentEmpties)
{
    TQXMemoStrings b;
    for (int i = 0; i < 5; ++i)
        b.DoAdd(u"");
    const bool packed = b.SetPackedWrites(true);
    b.SetAt(0, u"alpha");
    b.SetAt(2, u"beta gamma");
    b.SetPackedWrites(false);
    b.SetAt(3, u"own row");
    b.SetPackedWrites(packed);
    const auto lent = std::make_shared<const std::u16string>(u"delta epsilon");
    b.LendText(lent);
    b.SetAtShared(4, *lent);
    ASSERT_TRUE(b.SharesChars(0));
    ASSERT_FALSE(b.SharesChars(3));

    zelvo::HeldLines held;
    ASSERT_TRUE(b.HoldRows(0, 4, 2, 5, held));
    const std::u16string expected = u"pha\r\n\r\nbeta gamma\r\nown row\r\ndelta";
    EXPECT_EQ(5u, held.Count());
    EXPECT_EQ(expected.size(), held.Size());
    EXPECT_EQ(expected, held.Text());
    EXPECT_EQ(u"pha\r\n\r\nbe", held.Prefix(9));
    // The spans one after another make a text whose lines lie where the held lines place them.
    std::u16string spans, scratch;
    held.ForEachSpan([&](const zelvo::HeldPiece& span) { spans += span.Read(scratch); });
    EXPECT_EQ(held.SpanSize(), spans.size());
    EXPECT_EQ(expected, held.JoinPlaced(spans));

    for (int i = 0; i < 5; ++i)
        b.Put(i, u"changed");
    b.LendText(std::make_shared<const std::u16string>(u"other"));
    EXPECT_EQ(expected, held.Text()) << "after the lent text was let go";
    b.Clear();
    EXPECT_EQ(expected, held.Text()) << "after the document was emptied";

    b.DoAdd(std::u16string(70000, u'x'));
    zelvo::HeldLines tooLong;
    EXPECT_FALSE(b.HoldRows(0, 0, 0, 70000, tooLong));
}

// Loaded rows of one byte a char are held as those bytes when the caller reads pieces, and
// copied, widened, when it does not: either way the held text is the rows' text, also after the
// document is emptied. A row put back from a held narrow line borrows the bytes again; bytes
// the text blocks never handed out are not borrowed.
TEST(HeldRows, NarrowRowsAreHeldWhereTheyLie)
{
    TQXMemoStrings b;
    std::istringstream stream("first line\nalpha\n\ncaf\xC3\xA9 ok\nwide \xE2\x82\xAC\nbeta gamma\nlast");
    b.LoadFromFile("", true, &stream);
    ASSERT_EQ(b.Count(), 7);
    b.SetAt(5, u"own row");
    const auto narrow = [&](int row) { return b.BorrowsChars(row) && !b.SharesChars(row); };
    ASSERT_TRUE(narrow(1) && narrow(3) && narrow(6));
    const std::u16string expected = u"rst line\r\nalpha\r\n\r\ncaf\u00E9 ok\r\nwide \u20AC\r\nown row\r\nla";
    for (const bool pieces : {false, true}) {
        SCOPED_TRACE(pieces ? "held narrow" : "copied");
        zelvo::HeldLines held;
        ASSERT_TRUE(b.HoldRows(0, 6, 2, 2, held, pieces));
        EXPECT_EQ(7u, held.Count());
        EXPECT_EQ(expected.size(), held.Size());
        EXPECT_EQ(expected, held.Text());
        for (const std::size_t n : {0, 1, 9, 17, 40, 100})
            EXPECT_EQ(expected.substr(0, n), held.Prefix(n)) << n;
        std::u16string spans, scratch;
        int narrowSpans = 0;
        held.ForEachSpan([&](const zelvo::HeldPiece& span) {
            spans += span.Read(scratch);
            narrowSpans += span.IsNarrow() ? 1 : 0;
        });
        EXPECT_EQ(held.SpanSize(), spans.size());
        EXPECT_EQ(expected, held.JoinPlaced(spans));
        EXPECT_EQ(narrowSpans > 0, pieces);
        std::vector<zelvo::HeldPiece> lines;
        held.ForEachPiece([&](const zelvo::HeldPiece& line) { lines.push_back(line); });
        ASSERT_EQ(lines.size(), 7u);
        EXPECT_EQ(lines[3].IsNarrow(), pieces);
        EXPECT_EQ(lines[3].Read(scratch), u"caf\u00E9 ok");

        if (pieces) {
            // Row 2 (empty) takes row 3's held bytes, and stays one byte a char.
            ASSERT_TRUE(b.BorrowNarrowRow(2, lines[3].narrow));
            EXPECT_TRUE(narrow(2));
            EXPECT_EQ(b.Get(1), u"alpha") << "a row read before is unchanged";
            EXPECT_EQ(std::u16string(b.Read(2, scratch)), u"caf\u00E9 ok");
            const std::string elsewhere = "not in the blocks";
            EXPECT_FALSE(b.BorrowNarrowRow(2, elsewhere));
            EXPECT_EQ(std::u16string(b.Read(2, scratch)), u"caf\u00E9 ok");
            b.Clear();
            EXPECT_EQ(expected, held.Text()) << "after the document was emptied";
        }
    }
}

// A snapshot keeps loaded rows of one byte a char as those bytes: its text is the rows' text,
// also cut short and after the document is emptied, and two snapshots compare equal exactly
// when their texts are, whether the same chars lie one byte a char in one and two in the other.
TEST(RowsSnapshot, NarrowRowsAreKeptAsTheirBytes)
{
    const std::string file = "first line\nalpha\n\ncaf\xC3\xA9 ok\nwide \xE2\x82\xAC\nbeta gamma\nlast";
    TQXMemoStrings loaded;
    std::istringstream stream(file);
    loaded.LoadFromFile("", true, &stream);
    loaded.SetAt(5, u"own row");
    ASSERT_TRUE(loaded.BorrowsChars(1) && !loaded.SharesChars(1)) << "a row of one byte a char";
    const std::u16string text = u"first line\r\nalpha\r\n\r\ncaf\u00E9 ok\r\nwide \u20AC\r\nown row\r\nlast";
    const auto snapshot = loaded.Snapshot(false);
    EXPECT_EQ(snapshot->Text(), text);
    for (const std::size_t most : {0, 1, 12, 13, 22, 30, 1000})
        EXPECT_EQ(snapshot->Text(most), text.substr(0, most)) << most;
    EXPECT_TRUE(snapshot->SameText(*loaded.Snapshot(true)));
    EXPECT_TRUE(loaded.BorrowsChars(1) && !loaded.SharesChars(1)) << "the snapshot widened no row";

    TQXMemoStrings typed; // the same chars, two bytes each
    typed.SetText(std::u16string_view(text));
    EXPECT_TRUE(snapshot->SameText(*typed.Snapshot(false)));
    EXPECT_TRUE(typed.Snapshot(false)->SameText(*snapshot));
    for (const std::u16string& other :
         {text.substr(0, text.size() - 1), text + u"x", std::u16string(text).replace(13, 1, u"A"),
          std::u16string(text).replace(24, 1, u"\u00E8")}) {
        typed.SetText(std::u16string_view(other));
        EXPECT_FALSE(snapshot->SameText(*typed.Snapshot(false)));
        EXPECT_FALSE(typed.Snapshot(false)->SameText(*snapshot));
    }
    loaded.Clear();
    EXPECT_EQ(snapshot->Text(), text) << "after the document was emptied";
}

// A snapshot with attributes reads each row's attribute as the row did: its break, a mark of
// its own. The rows that read one shared attribute, a default of a loaded row's break among
// them, read one copy of it: a loaded document of millions of rows is not copied row by row.
TEST(RowsSnapshot, RowsReadingOneAttributeShareItsCopy)
{
    TQXMemoStrings loaded;
    std::istringstream stream("a\r\nb\r\nc\nd\ne\rf\r\ng\r\nh");
    loaded.LoadFromFile("", true, &stream);
    loaded.GetLineAttribute(6)->Bookmark = 3;
    const auto snapshot = loaded.Snapshot(true);
    for (int i = 0; i < loaded.Count(); ++i) {
        SCOPED_TRACE(i);
        const TTextAttribute* a = snapshot->Attribute(i);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->LinefeedCR(), loaded.ReadLineAttribute(i).LinefeedCR());
        EXPECT_EQ(a->LinefeedLF(), loaded.ReadLineAttribute(i).LinefeedLF());
        EXPECT_EQ(a->Bookmark, loaded.ReadLineAttribute(i).Bookmark);
    }
    // A row's break is the one before it.
    EXPECT_EQ(snapshot->Attribute(1), snapshot->Attribute(2)) << "two rows after a CR LF";
    EXPECT_EQ(snapshot->Attribute(1), snapshot->Attribute(7)) << "apart";
    EXPECT_EQ(snapshot->Attribute(3), snapshot->Attribute(4)) << "two rows after an LF";
    EXPECT_NE(snapshot->Attribute(2), snapshot->Attribute(3));
    EXPECT_NE(snapshot->Attribute(1), snapshot->Attribute(6)) << "a row with a mark of its own";
    loaded.GetLineAttribute(6)->Bookmark = -1;
    EXPECT_EQ(snapshot->Attribute(6)->Bookmark, 3) << "the copy stays as it was";
}

// Rows put from a text of as many lines as breaks end at the breaks of the text, whatever the
// rows held before: a line as long as the row it replaces is cut where that row ended, and a
// break there that only ends a longer line, or the LF of a CR LF that begins before it, cuts
// nothing.
TEST(RowsFromLines, EndAtTheTextsBreaks)
{
    struct Case {
        const char* name;
        std::vector<std::u16string> before;
        std::u16string text;
        std::vector<std::u16string> after;
    };
    const Case cases[] = {
        {"each line as long as its row", {u"abc", u"", u"de"}, u"ABC\n\nDE\r\n", {u"ABC", u"", u"DE"}},
        {"a row as long as two lines", {u"xxxxx", u""}, u"ab\ncd\n", {u"ab", u"cd"}},
        {"a row ending inside a CR LF", {u"xx", u"y"}, u"a\r\nb\r\n", {u"a", u"b"}},
        {"a row ending past a lone CR", {u"xxx", u"y"}, u"a\rb\n", {u"a", u"b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQXMemoStrings b;
        for (const std::u16string& row : c.before)
            b.DoAdd(row);
        b.SetRowsToLines(0, c.text, static_cast<int>(c.after.size()));
        for (std::size_t i = 0; i < c.after.size(); ++i)
            EXPECT_EQ(c.after[i], b.Get(static_cast<int>(i))) << i;
    }
}

// Lines for the cases below: n lines of the given lengths cycled, each of the letter that
// follows 'a' by its number (é where wide is false and the line is the seventh, Ж where wide),
// joined by the breaks cycled.
std::u16string LinesOf(int n, std::initializer_list<std::size_t> lengths,
                       std::initializer_list<const char16_t*> breaks, bool wide = false)
{
    std::u16string text;
    for (int i = 0; i < n; ++i) {
        const std::size_t length = lengths.begin()[static_cast<std::size_t>(i) % lengths.size()];
        std::u16string line(length, static_cast<char16_t>(u'a' + i % 26));
        if (!line.empty() && i % 7 == 6)
            line[length / 2] = wide ? u'\u0416' : u'\u00E9';
        text += line;
        text += breaks.begin()[static_cast<std::size_t>(i) % breaks.size()];
    }
    return text;
}

// Rows opened with their lines in one pass read as rows opened empty and then written: the
// same texts, break kinds, chars that cost the rows nothing, longest line and told changes,
// before, between and after other rows, for a lent text and one the rows must copy, for lines
// of one byte a char and wide ones, short and at the lengths where a row's length takes more
// room, over more lines than are put at once.
TEST(RowsFromLines, OpenedWithTheirLinesReadAsOpenedAndThenWritten)
{
    const std::u16string longLine(zelvo::WideText::kMaxBorrowed + 1, u'x');
    struct Case {
        const char* name;
        std::u16string rows; // the document before, as SetTextStr takes it
        int at;
        std::u16string text;
        int count;
        bool lent;
    };
    const Case cases[] = {
        {"into the middle", u"a\r\nb\r\nc", 1, u"one\r\ntwo\r\n", 2, true},
        {"before the first row", u"a\nb", 0, u"\tx\n\n\ty\r\n", 3, true},
        {"after the last row", u"a\r\nb", 2, u"p\rq\r\n", 2, true},
        {"a line too long to borrow", u"a\r\nb", 1, u"s\r\n" + longLine + u"\r\nt\r\n", 3, true},
        {"a text that is not lent", u"a\r\nb\r\nc", 2, u"k\r\nl\r\nm\r\n", 3, false},
        {"narrow lines, empty ones and every break", u"a\nb", 1,
         LinesOf(300, {3, 0, 17, 1, 0, 40}, {u"\n", u"\r\n", u"\r"}), 300, true},
        {"lengths around a one-byte length", u"a\nb", 1, LinesOf(200, {254, 255, 1, 256, 253}, {u"\n"}), 200,
         true},
        {"wide lines among narrow ones", u"a\nb", 2, LinesOf(150, {5, 9, 0, 70}, {u"\r\n"}, true), 150, true},
        {"narrow lines not lent", u"a", 0, LinesOf(130, {12, 0, 255}, {u"\n", u"\r"}), 130, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto text = std::make_shared<const std::u16string>(c.text);
        TQXMemoStrings opened, written;
        for (TQXMemoStrings* b : {&opened, &written}) {
            b->SetTextStr(c.rows);
            if (c.lent)
                b->LendText(text);
            b->TakeChangedRows();
            b->TakeLoggedRows();
        }
        const int longest = opened.InsertRowsOfLines(c.at, *text, c.count);
        written.PrepareLines(c.at, c.count + 1);
        EXPECT_EQ(written.SetRowsToLines(c.at, *text, c.count), longest);
        EXPECT_EQ(Rows(written), Rows(opened));
        ASSERT_EQ(written.Count(), opened.Count());
        for (int i = 0; i < opened.Count(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(written.ReadLineAttribute(i).LinefeedCR(), opened.ReadLineAttribute(i).LinefeedCR());
            EXPECT_EQ(written.ReadLineAttribute(i).LinefeedLF(), opened.ReadLineAttribute(i).LinefeedLF());
            if (c.lent) {
                EXPECT_EQ(written.BorrowsChars(i), opened.BorrowsChars(i));
            }
            EXPECT_FALSE(opened.HasOwnAttribute(i));
        }
        EXPECT_EQ(written.VisibleCount(), opened.VisibleCount());
        const auto changed = opened.TakeChangedRows(), changedWritten = written.TakeChangedRows();
        EXPECT_EQ(changedWritten.First, changed.First);
        EXPECT_EQ(changedWritten.KeptAtEnd, changed.KeptAtEnd);
        const auto logged = opened.TakeLoggedRows(), loggedWritten = written.TakeLoggedRows();
        EXPECT_EQ(loggedWritten.TextFrom, logged.TextFrom);
        EXPECT_EQ(loggedWritten.BreakFrom, logged.BreakFrom);
        EXPECT_EQ(loggedWritten.KeptAtEnd, logged.KeptAtEnd);
        EXPECT_EQ("", opened.CheckInvariants());
    }
}

// A text written one byte a char into a buffer's blocks, over pieces of room, with a line
// longer than a piece among short ones, reads back whole; the rows opened with its lines
// where they lie read as rows opened with the same text's lines: the same texts, break kinds,
// longest line, told changes, and no record but for the lines too long to name in place
// (past the one-byte length) or to borrow. Also when the narrow arena is taken up and the
// rows borrow their lines from room outside it.
TEST(RowsFromLines, LinesWhereTheyWereWrittenReadAsLinesOfATextPutInWhole)
{
    const std::size_t lengths[] = {3, 0, 17, 254, 255, 1, 256, 40, 9};
    // A line too long to borrow now and then.
    auto lengthOf = [&](int i) {
        return i % 5000 == 8 ? zelvo::RowText::kMaxBorrowed + 1 : lengths[i % std::size(lengths)];
    };
    auto check = [&](int lineCount, std::size_t hugeLine) -> std::size_t {
        TQXMemoStrings placed, whole;
        for (TQXMemoStrings* b : {&placed, &whole}) {
            b->SetTextStr(u"top\nbottom");
            b->TakeChangedRows();
            b->TakeLoggedRows();
        }
        std::u16string text;
        zelvo::NarrowLines lines(placed.Blocks(), 100);
        for (int i = 0; i < lineCount; ++i) {
            const std::size_t length = i == lineCount / 2 ? hugeLine : lengthOf(i);
            const std::u16string line(length, static_cast<char16_t>(i % 7 == 3 ? u'\u00E9' : u'a' + i % 26));
            if (i % 3 == 0) {
                lines.append(line);
            } else {
                for (const char16_t c : line)
                    lines += c;
            }
            lines += i % 5 == 4 ? u"\n" : u"\r\n";
            text += line + (i % 5 == 4 ? u"\n" : u"\r\n");
        }
        lines.append(u"end");
        text += u"end";
        EXPECT_EQ(text.size(), lines.size());
        EXPECT_EQ(text, lines.Widen());
        const zelvo::NarrowLines::Parts parts = lines.Cut();
        const std::size_t firstEnd = text.find_first_of(u"\r\n"), lastStart = text.find_last_of(u"\r\n") + 1;
        EXPECT_EQ(text.substr(0, firstEnd), parts.first);
        EXPECT_EQ(text.substr(lastStart), parts.last);
        const std::u16string middle = text.substr(firstEnd + 2, lastStart - firstEnd - 2);
        const std::size_t before = zelvo::RowRecords::Table().InUse();
        const int longest = placed.InsertRowsOfPlacedLines(1, parts.middle, lineCount - 1);
        const std::size_t records = zelvo::RowRecords::Table().InUse() - before;
        EXPECT_EQ(whole.InsertRowsOfLines(1, middle, lineCount - 1), longest);
        EXPECT_EQ(Rows(whole), Rows(placed));
        for (int i = 0; i < placed.Count(); ++i) {
            EXPECT_EQ(whole.ReadLineAttribute(i).LinefeedCR(), placed.ReadLineAttribute(i).LinefeedCR()) << i;
            EXPECT_EQ(whole.ReadLineAttribute(i).LinefeedLF(), placed.ReadLineAttribute(i).LinefeedLF()) << i;
        }
        const auto changed = placed.TakeChangedRows(), changedWhole = whole.TakeChangedRows();
        EXPECT_EQ(changedWhole.First, changed.First);
        EXPECT_EQ(changedWhole.KeptAtEnd, changed.KeptAtEnd);
        EXPECT_EQ("", placed.CheckInvariants());
        return records;
    };
    // Lines from 255 chars on take a record of their own, in the arena; outside it every
    // line does.
    constexpr int kLines = 200'000;
    std::size_t longLines = 0;
    for (int i = 1; i < kLines; ++i)
        longLines += i == kLines / 2 || lengthOf(i) >= 255;
    EXPECT_EQ(longLines, check(kLines, std::size_t{5} << 20));
    constexpr std::size_t kSpan = std::size_t{64} << 20;
    std::vector<char*> taken;
    while (char* p = zelvo::RowText::TakeArena(kSpan))
        taken.push_back(p);
    std::size_t outside = 0;
    for (int i = 1; i < 3'000; ++i)
        outside += i == 1'500 || lengthOf(i) > 0;
    const std::size_t records = check(3'000, 30);
    for (char* p : taken)
        zelvo::RowText::GiveArena(p, kSpan);
    EXPECT_EQ(outside, records);
}

// Rows opened where rows with marks of their own stood, first among rows that had more room
// than they used and then past it, read no mark; the rows around them keep theirs.
TEST(RowsFromLines, OpenedRowsReadNoMarkOfRowsThatStoodThere)
{
    TQXMemoStrings b;
    std::u16string rows;
    for (int i = 0; i < 300; ++i)
        rows += u"row\n";
    b.SetTextStr(rows + u"end");
    for (int i = 0; i < b.Count(); ++i)
        b.GetLineAttribute(i)->Bookmark = 1 + i % 9;
    b.DeleteLinesSilent(1, 299, false);
    ASSERT_EQ(2, b.Count());
    for (const int count : {250, 5000}) {
        SCOPED_TRACE(count);
        const auto text = std::make_shared<const std::u16string>(LinesOf(count, {4, 0, 9}, {u"\n"}));
        b.InsertRowsOfLines(1, *text, count);
        ASSERT_EQ(count + 2, b.Count());
        for (int i = 1; i <= count; ++i) {
            SCOPED_TRACE(i);
            ASSERT_FALSE(b.HasOwnAttribute(i));
            ASSERT_EQ(-1, b.ReadLineAttribute(i).Bookmark);
        }
        EXPECT_EQ(1, b.ReadLineAttribute(0).Bookmark);
        EXPECT_EQ(4, b.ReadLineAttribute(count + 1).Bookmark);
        EXPECT_EQ("", b.CheckInvariants());
        b.DeleteLinesSilent(1, count, false);
    }
}

// A text put in whole as rows, as a pretty-printed JSON is, costs no record for a line of one
// byte a char, lent or not: only its wide lines and those too long to borrow take one.
TEST(RowsFromLines, NarrowLinesPutInWholeTakeNoRecord)
{
    const std::u16string tooLong(zelvo::WideText::kMaxBorrowed + 1, u'x');
    const auto text = std::make_shared<const std::u16string>(
        LinesOf(1000, {0, 8, 300, 2}, {u"\n", u"\r\n"}, true) + tooLong + u"\n");
    int wideLines = 0; // every seventh line holds a wide char, where it is not empty
    for (int i = 6; i < 1000; i += 7)
        wideLines += i % 4 != 0;
    TQXMemoStrings whole;
    whole.SetTextStr(u"first\n" + *text + u"last");
    const std::vector<std::u16string> expected = Rows(whole);
    for (const bool lent : {true, false}) {
        SCOPED_TRACE(lent);
        TQXMemoStrings b;
        b.SetTextStr(u"first\nlast");
        if (lent)
            b.LendText(text);
        const std::size_t before = zelvo::RowRecords::Table().InUse();
        b.InsertRowsOfLines(1, *text, 1001);
        EXPECT_EQ(zelvo::RowRecords::Table().InUse() - before, static_cast<std::size_t>(wideLines + 1));
        EXPECT_EQ(Rows(b), expected);
        EXPECT_EQ("", b.CheckInvariants());
    }
    // With the narrow arena taken up, the lines' room comes from the system and their rows
    // take records, reading the same.
    constexpr std::size_t kSpan = std::size_t{64} << 20;
    std::vector<char*> taken;
    while (char* p = zelvo::RowText::TakeArena(kSpan))
        taken.push_back(p);
    std::vector<std::u16string> rows;
    {
        TQXMemoStrings b;
        b.SetTextStr(u"first\nlast");
        b.InsertRowsOfLines(1, *text, 1001);
        rows = Rows(b);
    }
    for (char* p : taken)
        zelvo::RowText::GiveArena(p, kSpan);
    EXPECT_EQ(rows, expected);
}

// Rows marked in one pass read as rows marked one by one, whatever each read before: a row of
// its own, rows sharing a mark, rows with fold ids beside theirs, rows of other break kinds,
// fresh rows in a run; and rows that read alike share one attribute as before.
TEST(RowAttribute, RowsMarkedInOnePassReadAsRowsMarkedOneByOne)
{
    auto edit = [](TAttribute& a) {
        a.SetChanged(true);
        a.SetSpellCheck(true);
        ++a.ChangeHistory;
    };
    auto prepare = [&](TQXMemoStrings& b) {
        b.SetTextStr(u"a\r\nb\r\nc\nd\ne\rf\r\ng\r\nh\r\ni\r\nj\r\nk\r\nl");
        b.GetLineAttribute(4)->Bookmark = 1;
        TAttribute ids = b.ReadLineAttribute(6);
        ids.NodeTopIdNr = 2;
        b.StoreLineAttribute(6, ids);
        b.EditLineAttributeOfKind(8, 5, edit);
        b.EditLineAttributeOfKind(9, 5, edit);
    };
    TQXMemoStrings pass, single;
    prepare(pass);
    prepare(single);
    ASSERT_TRUE(pass.HasFoldIdsBeside(6));
    ASSERT_TRUE(pass.HasOwnAttribute(4));
    const int last = pass.Count() - 1;
    // Twice: the second pass runs over rows the first left sharing one mark.
    for (int round = 0; round < 2; ++round) {
        pass.EditLineAttributesOfKind(0, last, 5, edit);
        for (int i = 0; i <= last; ++i)
            single.EditLineAttributeOfKind(i, 5, edit);
        for (int i = 0; i <= last; ++i) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", row " << i);
            TAttribute a, b;
            const TAttribute& p = pass.ReadLineAttribute(i, a);
            const TAttribute& s = single.ReadLineAttribute(i, b);
            EXPECT_EQ(s.Flags1(), p.Flags1());
            EXPECT_EQ(s.Flags2(), p.Flags2());
            EXPECT_EQ(s.ChangeHistory, p.ChangeHistory);
            EXPECT_EQ(s.Bookmark, p.Bookmark);
            EXPECT_EQ(s.NodeTopIdNr, p.NodeTopIdNr);
            EXPECT_EQ(single.HasOwnAttribute(i), pass.HasOwnAttribute(i));
            EXPECT_EQ(single.HasFoldIdsBeside(i), pass.HasFoldIdsBeside(i));
            for (int j = 0; j < i; ++j)
                EXPECT_EQ(&single.ReadLineAttribute(j) == &single.ReadLineAttribute(i),
                          &pass.ReadLineAttribute(j) == &pass.ReadLineAttribute(i))
                    << "shared with row " << j;
        }
        EXPECT_EQ("", pass.CheckInvariants());
    }
}

} // namespace
