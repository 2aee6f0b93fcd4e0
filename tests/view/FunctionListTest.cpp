// The function list: the names cut out of head rows by kind and syntax, the enclosing items
// before each name, the rows that give no entry, lines rather than rows under word wrap, and
// the list the fold scan's marks give for small C, Python and HTML documents.
#include "editor/QXMemo.h"
#include "platform/HeadlessControlHost.h"
#include "syntax/QXMemoStyles.h"
#include "syntax/QXSyntax.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXUnicodeStrings.h"
#include "view/FunctionList.h"

#include "CSyntax.h"
#include "FoldScanMemo.h"
#include "MemoRows.h"
#include "TempDir.h"
#include "AsciiText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using zelvo::test::Ascii;

// Calls FunctionListName directly, with no editor and no fold marks, so a failure here lies in how
// a name is cut and not in the nesting or the scan that the later tests go through.
TEST(FunctionListName, EachKindIsCutByItsOwnRules)
{
    // The same kind is cut differently by syntax: a ceClass row gives "Parser" under Java but
    // stays whole as "class Shape:" under Python. Spaces inside paired angle brackets do not split
    // a row, so "static vector<pair<int, int>> make(int n) {" gives "make(int n) {", while the
    // unpaired < in "a < b (c)" leaves that row whole. A row holding just a brace, a parenthesis
    // or a pound sign gives an empty name, yet the single letter x is a name.
    const struct {
        const char16_t* row;
        TCEListItemType kind;
        const char16_t* syntax;
        const char16_t* separator;
        const char16_t* name;
    } cases[] = {
        {u"namespace Company.Tools {", ceNS, u"CSharp", u"", u"Company.Tools"},
        {u"Namespace Outer", ceNS, u"VBNet", u"", u"Outer"},
        {u"namespace N {", ceNS, u"Cpp", u"::", u"namespace N"},
        {u"public class Parser extends Base {", ceClass, u"Java", u"", u"Parser"},
        {u"class Derived : public Base {", ceClass, u"Cpp", u"::", u"Derived"},
        {u"struct S {", ceClass, u"Cpp", u"::", u"struct S"},
        {u"class Shape:", ceClass, u"Python", u"", u"class Shape:"},
        {u"void Widget::paint(Canvas c)", ceMethod, u"Cpp", u"::", u"Widget::paint"},
        {u"handler = function (e) {", ceMethod, u"JavaScript", u".", u"handler = function (e) "},
        {u"public int Count(int a) {", ceFunction, u"CSharp", u"", u"Count(int a) {"},
        {u"\t  int add(int a, int b)  \r", ceFunction, u"C", u"", u"add(int a, int b)"},
        {u"static vector<pair<int, int>> make(int n) {", ceFunction, u"Cpp", u"", u"make(int n) {"},
        {u"std::string name() const;", ceFunction, u"Cpp", u"", u"std::string name() const;"},
        {u"Map<K, V> entries() {", ceFunction, u"Java", u"", u"entries() {"},
        {u"a < b (c)", ceFunction, u"C", u"", u"a < b (c)"},
        {u"property Count: Integer read FCount;", ceProperty, u"Pascal", u"", u"Count: Integer read FCount;"},
        {u"constructor TForm.Create(AOwner: TComponent);", ceConstructor, u"Pascal", u".", u"TForm.Create"},
        {u"procedure Run; begin", ceMethod, u"Pascal", u".", u"Run"},
        {u"<div class=\"a\">", ceTag, u"HTML", u"", u"<div class=\"a\">"},
        {u"<head>", ceTagHead, u"HTML", u"", u"<head>"},
        {u"call draw (x)", ceLine, u"C", u"", u"call draw (x)"},
        {u"module Tools (x)", ceModule, u"C", u"", u"Tools (x)"},
        {u"{", ceFunction, u"C", u"", u""},
        {u"  (  ", ceRegion, u"C", u"", u""},
        {u"\u00A3", ceRegion, u"C", u"", u""},
        {u"x", ceRegion, u"C", u"", u"x"},
    };
    // EXPECT_EQ does not stop the loop, so one run reports each row that fails, with the row's
    // text as the message.
    for (const auto& c : cases)
        EXPECT_EQ(Ascii(zelvo::FunctionListName(c.row, c.kind, c.syntax, c.separator)), Ascii(c.name))
            << Ascii(c.row);
}

// An editor whose fold scan runs on the test's thread and whose hand-over fills the live marks.
class ListMemo : public zelvo::test::FoldScanMemo {
public:
    using FoldScanMemo::FoldScanMemo;
    // The stop has to happen in this destructor: once it has finished, virtual calls on the object
    // no longer reach the override of UpdateFoldData below.
    ~ListMemo() override { StopTimersAndThreads(true); }
    // The qualified call goes straight to TQXMemo, past any override in FoldScanMemo, so the marks
    // that GetFunctionList reads are the ones the editor itself fills.
    void UpdateFoldData(bool bRepaint) override { TQXMemo::UpdateFoldData(bRepaint); }
};

// A plain copy of one list entry, so that expected lists can be written as literals. Lines count
// from 0, and level 0 is an item with nothing listed around it.
struct Entry {
    std::string text;
    int line;
    int level;
    TCEListItemType kind;
    // The defaulted comparison covers all four fields, so comparing two vectors of entries checks
    // text, line, level, kind and also the order of the list.
    friend bool operator==(const Entry&, const Entry&) = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails; without it an Entry
// would be printed as raw bytes. The kind appears as its number.
void PrintTo(const Entry& e, std::ostream* os)
{
    *os << "{\"" << e.text << "\", " << e.line << ", " << e.level << ", " << static_cast<int>(e.kind) << "}";
}

// Holds an editor on a headless host. A test fills the style set and the rows, marks folds by hand
// with Fold or lets Scan find them, and then compares List with what it expects. Rows must be in
// place before Fold, which writes to their attributes.
class FunctionListTest : public ::testing::Test {
protected:
    // The data folder is pointed at the temporary directory before the memo is constructed, so the
    // memo never exists in these tests with another folder set.
    FunctionListTest()
    {
        const std::string folder = dir.Path().string();
        TQXCustomMemo::SetDataFolder(std::u16string(folder.begin(), folder.end()));
        memo = std::make_unique<ListMemo>(host);
        memo->FontChanged();
        memo->SetHasLoaded(true);
    }
    // Members are destroyed in reverse order of declaration, so set would go before memo. Clearing
    // both pointers and destroying the memo here keeps it from holding pointers to a style set
    // that is already gone.
    ~FunctionListTest() override
    {
        memo->Options().FStyles = nullptr;
        memo->Options().FStylesThread = nullptr;
        memo.reset();
    }

    void SetRows(const std::vector<std::u16string>& rows) { zelvo::test::PutRows(*memo, rows); }
    // Both pointers get the same set, one for the editor and one for the scan. The memo only
    // points at it and the fixture owns it, so changes made to set afterwards are seen through
    // both.
    void UseSet()
    {
        memo->Options().FStyles = &set;
        memo->Options().FStylesThread = &set;
        memo->Options().FAllowNodes = true;
    }
    TAttribute& Row(int i) { return *memo->Lines()->GetLineAttribute(i); }
    // A fold from head to end, as the scan marks it.
    void Fold(int head, int end, TCEListItemType kind)
    {
        // One fresh id ties the two rows together: the end row carries the same id as the head it
        // closes.
        const std::int32_t id = memo->NextFoldId();
        Row(head).SetNodeHead(true);
        Row(head).ceListItem = kind;
        Row(head).NodeTopIdNr = id;
        Row(end).SetNodeEnd(true);
        Row(end).NodeTopIdNr = id;
        // NodeTopIdNr holds a single id and a later fold ending on the same row overwrites it,
        // whereas this list gathers them all. After Fold(0, 2) and Fold(1, 2), row 2 lists both
        // ids but its own id is that of the second fold.
        Row(end).NodeTopIdNrList.push_back(id);
    }

    // Reads the memo's function list back as entries, checking on the way that each object has the
    // expected type. The checks are EXPECT and not ASSERT because a fatal assertion can only be
    // used in a function returning void.
    std::vector<Entry> List()
    {
        TElWideStringList list;
        memo->GetFunctionList(list);
        std::vector<Entry> out;
        for (int i = 0; i < list.Count(); ++i) {
            const auto* o = dynamic_cast<const TFunctionListObject*>(list.Objects(i));
            EXPECT_NE(o, nullptr);
            // The null was already reported as a failure above; skipping the item avoids reading
            // through it and lets the rest of the list still be compared.
            if (!o)
                continue;
            const std::u16string text = list.Get(i);
            EXPECT_EQ(text.substr(text.size() - o->Name.size()), o->Name); // the text ends with the name
            out.push_back({Ascii(text), o->Line, o->Level, o->ListType});
        }
        return out;
    }

    zelvo::test::TempDir dir;
    zelvo::HeadlessControlHost host;
    std::unique_ptr<ListMemo> memo;
    TQXCustomMemoStyles set;
};

TEST_F(FunctionListTest, EnclosingItemsPrefixTheNameAndEndsLeaveThem)
{
    set.FSyntaxName = u"Cpp";
    // With this separator the class row is cut to "C" and the method to "C::draw", while a
    // ceFunction row keeps its parameters and brace, as in "helper() {".
    set.FList_Class_Separator = u"::";
    UseSet();
    SetRows({u"namespace N {",       // 0
             u"class C {",           // 1
             u"void C::draw(int) {", // 2
             u"}",                   // 3
             u"};",                  // 4
             u"int helper() {",      // 5
             u"}",                   // 6
             u"}",                   // 7
             u"int after() {",       // 8
             u"{",                   // 9: a head whose name is a lone brace
             u"}",                   // 10
             u"}",                   // 11
             u"void last() {"});     // 12: a head on the last row
    // The ends decide the prefixes. Row 3 leaves the method and row 4 the class, so helper on row
    // 5 is back at level 1 with only the namespace before it; row 7 leaves the namespace, so after
    // on row 8 is at level 0.
    Fold(0, 7, ceNS);
    Fold(1, 4, ceClass);
    Fold(2, 3, ceMethod);
    Fold(5, 6, ceFunction);
    Fold(8, 11, ceFunction);
    Fold(9, 10, ceFunction);
    // Marked by hand because Fold needs an end row and none follows. The expected list holds no
    // entry for this head, nor for the lone brace on row 9.
    Row(12).SetNodeHead(true);
    Row(12).ceListItem = ceFunction;
    const std::vector<Entry> expected = {
        {"namespace N", 0, 0, ceNS},
        {"namespace N : C", 1, 1, ceClass},
        {"namespace N : C : C::draw", 2, 2, ceMethod},
        {"namespace N : helper() {", 5, 1, ceFunction},
        {"after() {", 8, 0, ceFunction},
    };
    EXPECT_EQ(List(), expected);
}

TEST_F(FunctionListTest, FoldsEndingOnOneRowAreAllLeftThere)
{
    set.FSyntaxName = u"Python";
    UseSet();
    SetRows({u"class A:", u"    def f(self):", u"        pass", u"def g():", u"    pass", u"x"});
    Fold(0, 2, ceClass);
    Fold(1, 2, ceFunction);
    // Taken from row 0, which no other fold has touched. Row 2 carries the inner id at this point,
    // and putting the outer one there gives it an own id different from the last one in its list.
    const std::int32_t outer = Row(0).NodeTopIdNr;
    // The row that ends both lists both ids; its own id is the last fold written there.
    Row(2).NodeTopIdNr = outer;
    Fold(3, 4, ceFunction);
    // Level 0 for g shows that row 2 closed both folds; had one stayed open, g would carry a
    // prefix and level 1. The doubled colon in the second entry is the class name's own colon
    // followed by the joining one.
    const std::vector<Entry> expected = {
        {"class A:", 0, 0, ceClass},
        {"class A: : f(self):", 1, 1, ceFunction},
        {"g():", 3, 0, ceFunction},
    };
    EXPECT_EQ(List(), expected);
}

TEST_F(FunctionListTest, NoStyleSetGivesNoEntriesAndClearsTheList)
{
    SetRows({u"int f() {", u"}", u"x"});
    // The fold is a valid one and the list starts with an old entry, so a count of 0 shows both
    // that nothing was added and that the earlier content was removed.
    Fold(0, 1, ceFunction);
    TElWideStringList list;
    list.Add(u"old");
    memo->GetFunctionList(list);
    EXPECT_EQ(list.Count(), 0);
}

// Whether the list has an entry is read up to the first one; it says what the whole list says.
TEST_F(FunctionListTest, WhetherAnEntryIsListedAgreesWithTheList)
{
    // The listed column says what to expect once a style set is in use. The first case has it true
    // but no styles, so the expected answer there is still false.
    const struct {
        const char* name;
        bool styles;
        bool fold;
        TCEListItemType kind;
        bool listed;
    } cases[] = {
        {"no style set", false, true, ceFunction, true},
        {"no fold", true, false, ceFunction, false},
        {"a fold that names no item", true, true, ceDefine, false},
        {"a function below many rows", true, true, ceFunction, true},
    };
    set.FSyntaxName = u"C";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The memo is shared by all cases, so the pointers left by an earlier case are cleared
        // before this one decides whether to set them.
        memo->Options().FStyles = nullptr;
        memo->Options().FStylesThread = nullptr;
        if (c.styles)
            UseSet();
        // The 500 plain rows put the head at row 500 and its end at 501, far from the start of the
        // search. The closing x keeps the fold off the last row.
        std::vector<std::u16string> rows(500, u"x;");
        rows.insert(rows.end(), {u"void f() {", u"}", u"x"});
        SetRows(rows);
        if (c.fold)
            Fold(500, 501, c.kind);
        EXPECT_EQ(memo->HasFunctionList(), c.styles && c.listed);
        // The first check compares with the table, this one with the full list, so the two ways of
        // asking cannot drift apart unnoticed.
        EXPECT_EQ(memo->HasFunctionList(), !List().empty());
    }
}

TEST_F(FunctionListTest, UnderWordWrapAnEntryGivesItsLineNotItsRow)
{
    set.FSyntaxName = u"C";
    UseSet();
    memo->SetScrollBars(ssNone);
    // A width of 200 is too narrow for the comment of 203 characters, which therefore wraps once
    // word wrap is on.
    host.SetBoundsRect({0, 0, 200, 400});
    SetRows({u"// " + std::u16string(200, u'w'), u"void f() {", u"}", u"x"});
    memo->SetWordWrap(true);
    ASSERT_GT(memo->Lines()->Count(), 4); // the comment took several rows
    // The last three rows are the head, the brace and x, so counting from the end finds the head
    // however many rows the comment took. If it took 5, there are 8 rows and the head is row 5,
    // though its line is still 1. The next assertion confirms this before the fold is marked,
    // since Fold takes rows and not lines.
    const int head = memo->Lines()->Count() - 3;
    ASSERT_EQ(memo->Lines()->View(head), u"void f() {");
    Fold(head, head + 1, ceFunction);
    const std::vector<Entry> expected = {{"f() {", 1, 0, ceFunction}};
    EXPECT_EQ(List(), expected);
}

std::filesystem::path SyntaxFolder()
{
    return std::filesystem::path(ZELVO_TEST_DATA) / ".." / ".." / ".." / "data" / "Syntax";
}

// Replaces the hand-made set and hand-marked folds with a shipped definition and a real scan, so
// these tests cover the path from a syntax file to the finished list.
class ScannedFunctionListTest : public FunctionListTest {
protected:
    // A derived destructor runs before its base's, so the memo still exists here and can release
    // its loaded styles before FunctionListTest destroys it.
    ~ScannedFunctionListTest() override { memo->FreeSyntaxStyles(); }
    // The name serves both as the file stem and as the syntax name: "Python" loads Python.syx.
    // UseSet is not called, as the styles come from the file, but folding still has to be allowed.
    void Load(const std::string& name)
    {
        const std::string file = (SyntaxFolder() / (name + ".syx")).string();
        syntax.LoadStyleFromFile(memo.get(), std::u16string(file.begin(), file.end()),
                                 std::u16string(name.begin(), name.end()), 1, u"");
        ASSERT_NE(memo->SyntaxStyles(), nullptr);
        memo->Options().FAllowNodes = true;
    }
    // A document under a shipped definition and the list its scanned folds give.
    struct Case {
        const char* syntax;
        std::vector<std::u16string> rows;
        std::vector<Entry> expected;
    };
    // The order matters: the definition must be loaded before the scan, and the scan must run
    // before the list is read, because the list is built from the scan's marks. One memo goes
    // through all cases in turn. The check for empty rows catches a sample file that could not be
    // opened.
    void ExpectLists(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            ASSERT_FALSE(c.rows.empty()) << c.syntax;
            Load(c.syntax);
            SetRows(c.rows);
            memo->Scan();
            EXPECT_EQ(List(), c.expected) << c.syntax;
        }
    }
    TQXSyntax syntax;
};

// Small documents under the shipped definitions, their folds as the scan finds them.
TEST_F(ScannedFunctionListTest, ShippedDefinitionsListTheirItemsNested)
{
    // The title and p elements open and close on one row and are not expected in the list. The div
    // on row 5 is at level 2 because html and body are both still open there.
    ExpectLists({
        {"Python",
         {u"class Shape:", u"    def area(self):", u"        return 0", u"", u"    def name(self):",
          u"        return \"s\"", u"", u"def main():", u"    pass", u"x = 1"},
         {{"class Shape:", 0, 0, ceClass},
          {"class Shape: : area(self):", 1, 1, ceFunction},
          {"class Shape: : name(self):", 4, 1, ceFunction},
          {"main():", 7, 0, ceFunction}}},
        {"HTML",
         {u"<html>", u"<head>", u"<title>t</title>", u"</head>", u"<body>", u"<div class=\"a\">", u"<p>x</p>",
          u"</div>", u"</body>", u"</html>", u""},
         {{"<html>", 0, 0, ceTag},
          {"<html> : <head>", 1, 1, ceTagHead},
          {"<html> : <body>", 4, 1, ceTagBody},
          {"<html> : <body> : <div class=\"a\">", 5, 2, ceTag}}},
    });
}

// Each byte becomes one UTF-16 unit, which is right for ASCII, so the samples have to stay ASCII.
// A file that cannot be opened gives no rows and no error here.
std::vector<std::u16string> SampleRows(const char* name)
{
    std::ifstream in(std::filesystem::path(ZELVO_TEST_DATA) / name);
    std::vector<std::u16string> rows;
    for (std::string line; std::getline(in, line);)
        rows.emplace_back(line.begin(), line.end());
    return rows;
}

// Every shipped definition that names functions lists those of a sample, each on the row of
// its name. The C samples hold what a C file holds besides: prototypes, macros, initialisers,
// blocks and statements inside the bodies, conditional sections, braces in strings. The
// JavaScript, PHP and shell samples hold blocks of statements (if, for, while, try, switch,
// groups) inside the functions and outside them, and calls whose arguments hold a callback or
// an object: none of them is listed, only the heads that declare a function or a class.
TEST_F(ScannedFunctionListTest, EveryShippedDefinitionListsTheFunctionsOfASample)
{
    // Line numbers count from 0, so adding a row to a sample shifts the entries after it. A name
    // comes from its own row alone: a parameter list that runs on is cut there, as in
    // "*make_point(int x,". Equal names are not merged, so report is listed at both 37 and 52. A
    // function inside another takes its prefix, as retry does from load.
    ExpectLists({
        {"Cpp",
         SampleRows("functions-kr.c"),
         {{"add(int a, int b) {", 20, 0, ceFunction},
          {"twice(int a) { return 2 * a; }", 24, 0, ceFunction},
          {"*make_point(int x,", 26, 0, ceFunction},
          {"report(const char *what) {", 37, 0, ceFunction},
          {"report(const char *what) {", 52, 0, ceFunction},
          {"checksum(const unsigned char *data, size_t n) {", 58, 0, ceFunction},
          {"main(int argc, char **argv) {", 66, 0, ceFunction}}},
        {"Cpp",
         SampleRows("functions-allman.c"),
         {{"count_nodes(const struct node *n)", 18, 0, ceFunction},
          {"find_node(struct node *n, int value)", 30, 0, ceFunction},
          {"push(struct node *n,", 42, 0, ceFunction},
          {"*name_of(int i)", 52, 0, ceFunction},
          {"clear(void)", 60, 0, ceFunction},
          {"main(void)", 63, 0, ceFunction}}},
        {"JavaScript",
         {u"function area(w, h) {", u"  return w * h;", u"}", u"", u"async function twice(x) {",
          u"  return 2 * x;", u"}", u"", u"function main() {", u"  area(1, 2);", u"}", u""},
         {{"area(w, h) {", 0, 0, ceFunction},
          {"twice(x) {", 4, 0, ceFunction},
          {"main() {", 8, 0, ceFunction}}},
        {"PHP",
         {u"<?php", u"function area($w, $h) {", u"    return $w * $h;", u"}", u"", u"function main() {",
          u"    echo area(1, 2);", u"}", u"?>", u""},
         {{"area($w, $h) {", 1, 0, ceFunction}, {"main() {", 5, 0, ceFunction}}},
        {"Shell",
         {u"#!/bin/sh", u"greet() {", u"    echo \"hello $1\"", u"}", u"", u"main() {", u"    greet world",
          u"}", u"main \"$@\"", u""},
         {{"greet() {", 1, 0, ceFunction}, {"main() {", 5, 0, ceFunction}}},
        {"JavaScript",
         SampleRows("functions.js"),
         {{"area(w, h) {", 5, 0, ceFunction},
          {"load(url) {", 12, 0, ceFunction},
          {"load(url) { : retry() {", 20, 1, ceFunction},
          {"var onClick = function (event) ", 26, 0, ceMethod},
          {"const twice = (x) => ", 32, 0, ceMethod},
          {"Shape", 36, 0, ceClass},
          {"Shape : constructor(name) {", 40, 1, ceFunction},
          {"Shape : label() {", 45, 1, ceFunction},
          {"Shape : describe(prefix = {}) {", 49, 1, ceFunction},
          {"Shape : #check(x) {", 56, 1, ceFunction},
          {"Shape : onResize = (event) => ", 60, 1, ceMethod},
          {"Circle", 65, 0, ceClass},
          {"radius(r) {", 67, 0, ceFunction}}},
        {"PHP",
         SampleRows("functions.php"),
         {{"total(array $items): int", 4, 0, ceFunction},
          {"greet($name) {", 13, 0, ceFunction},
          {"helper($x) {", 21, 0, ceFunction},
          {"deposit(int $amount): void", 30, 0, ceFunction},
          {"open(", 44, 0, ceFunction},
          {"&balance() {", 51, 0, ceFunction}}},
        {"Shell",
         SampleRows("functions.sh"),
         {{"usage() {", 4, 0, ceFunction},
          {"log_line {", 9, 0, ceFunction},
          {"copy_all() {", 13, 0, ceFunction},
          {"check_space ()", 21, 0, ceFunction},
          {"resolve() {", 29, 0, ceFunction},
          {"resolve() {", 33, 0, ceFunction}}},
    });
}

// C functions as a definition that folds a function's body finds them: by the look of their row.
TEST_F(FunctionListTest, CFunctionsFoundByTheScan)
{
    zelvo::test::SetCLexicalRules(set);
    // The node is filled before it is moved into the set, which then owns it; afterwards this
    // pointer is null.
    auto node = std::make_unique<TNodes>();
    node->wStart = u"{";
    node->wEnd = u"}";
    node->list_Item = ceFunction;
    node->level = nltRegion;
    set.FNodes.push_back(std::move(node));
    UseSet();
    // The two functions differ in where the brace stands. The first opens its fold on row 1 but
    // must be listed on row 0, where its name is; the second has name and brace together on row 4.
    SetRows({u"int add(int a, int b)", u"{", u"    return a + b;", u"}", u"static void g(void) {",
             u"    h();", u"}", u"x"});
    memo->Scan();
    const std::vector<Entry> expected = {
        {"add(int a, int b)", 0, 0, ceFunction},
        {"g(void) {", 4, 0, ceFunction},
    };
    EXPECT_EQ(List(), expected);
}

} // namespace
