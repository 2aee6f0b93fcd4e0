// The background thread's rescan of the rows' lexer states after edits made with the
// editor's own commands: it goes through the rows from the edit to where the states agree
// with the stored ones again, and leaves what a rescan of every row leaves.
#include "CSyntax.h"
#include "MemoRows.h"

#include "editor/BackgroundThread.h"
#include "editor/EditorMessages.h"
#include "editor/QXMemo.h"
#include "platform/HeadlessControlHost.h"
#include "syntax/QXMemoStyles.h"
#include "syntax/QXSyntax.h"
#include "textbuf/LexerState.h"
#include "textbuf/QXMemoStrings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using zelvo::HeadlessControlHost;

// An editor whose rescan runs on the caller's thread, as the background thread runs it.
class RescanMemo : public TQXMemo {
public:
    explicit RescanMemo(HeadlessControlHost& host) : TQXMemo(host), host_(host) {}
    ~RescanMemo() override { StopTimersAndThreads(true); }

    // The editor's own thread is ended first, and a thread object that is never started
    // stands in for it. The rows the rescan went through: from the first to before the second.
    std::pair<int, int> Rescan()
    {
        StopBackgroundThread(true);
        TBackgroundThread thread(this, nullptr, host_.ManualQueue());
        FHaltBkThread = false;
        RescanSyntax(thread, false);
        host_.ManualQueue().Drain();
        FHaltBkThread = true;
        return {FRescanFirst.load(), FRescanEnd.load()};
    }

private:
    HeadlessControlHost& host_;
};

// Rows of C: a block comment every hundred rows, code with strings and line comments between.
std::vector<std::u16string> Code(int rows)
{
    std::vector<std::u16string> out;
    for (int i = 0; i < rows; ++i)
        out.push_back(i % 100 == 0   ? u"/* block"
                      : i % 100 == 3 ? u"   end */ x = \"s\";"
                                     : u"int v" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                                           u" = f(1); // note");
    return out;
}

class RescanTest : public ::testing::Test {
protected:
    RescanTest()
    {
        TQXCustomMemo::SetDataFolder(u"");
        memo = std::make_unique<RescanMemo>(host);
        memo->FontChanged(); // rows are scanned only once the editor can paint them
    }

    void UseC()
    {
        zelvo::test::SetCLexicalRules(set);
        memo->Options().FStyles = &set;
        memo->Options().FStylesThread = &set;
    }
    void UseShippedCpp()
    {
        TQXSyntax loader;
        loader.LoadStyleFromFile(memo.get(), u"" ZELVO_PROGRAM_DATA "/Syntax/Cpp.syx", u"C++", 1, u"");
        ASSERT_NE(nullptr, memo->SyntaxStyles());
    }
    // The rows as a document, every state computed.
    void SetText(const std::vector<std::u16string>& rows)
    {
        zelvo::test::PutRows(*memo, rows);
        memo->SetTextCursor(0, 0, true);
        memo->ClearLineStyles();
        ASSERT_EQ(memo->Rescan(), std::make_pair(0, memo->Lines()->Count()));
    }

    void Send(std::uint32_t msg, std::uintptr_t w)
    {
        TMessage m{msg, w, 0, 0};
        memo->WndProc(m);
    }
    void Key(int vk)
    {
        Send(WM_KEYDOWN, static_cast<std::uintptr_t>(vk));
        Send(WM_KEYUP, static_cast<std::uintptr_t>(vk));
    }
    void Type(std::u16string_view text)
    {
        for (const char16_t c : text)
            Send(WM_CHAR, c);
    }

    std::vector<TStyle> States() const
    {
        std::vector<TStyle> out;
        for (int r = 0; r < memo->Lines()->Count(); ++r)
            out.push_back(memo->Lines()->GetLineStyle(r));
        return out;
    }
    // Every row holds a valid state, and the one a rescan of every row stores.
    void ExpectWhatARescanOfEveryRowGives()
    {
        TQXMemoStrings& lines = *memo->Lines();
        ASSERT_EQ(lines.Count(), lines.FirstInvalidLineStyle());
        const std::vector<TStyle> found = States();
        memo->ClearLineStyles();
        ASSERT_EQ(memo->Rescan(), std::make_pair(0, lines.Count()));
        const std::vector<TStyle> whole = States();
        for (int r = 0; r < lines.Count(); ++r)
            ASSERT_EQ(whole[static_cast<std::size_t>(r)], found[static_cast<std::size_t>(r)]) << "row " << r;
    }

    TQXCustomMemoStyles set;
    HeadlessControlHost host;
    std::unique_ptr<RescanMemo> memo;
};

// A key near the top of a long document costs the rows it changes, not the rows below them:
// the rescan ends at the first row below the edit whose state comes out as stored. A comment
// opened or left open goes on to where it ends.
TEST_F(RescanTest, ARescanAfterAnEditGoesThroughTheRowsItChangesOnly)
{
    struct Case {
        const char* what;
        std::function<void()> edit;
        int maxRows; // the most rows the rescan may go through
    };
    const Case cases[] = {
        {"a key in a row of code",
         [this] {
             memo->SetTextCursor(3, 50, true);
             Type(u"x");
         },
         3},
        {"a key in the last row",
         [this] {
             memo->SetTextCursor(2, 9999, true);
             Type(u"y");
         },
         1},
        {"Enter inside a row",
         [this] {
             memo->SetTextCursor(4, 50, true);
             Key(VK_RETURN);
         },
         3},
        {"Backspace joining two rows",
         [this] {
             memo->SetTextCursor(0, 51, true);
             Key(VK_BACK);
         },
         3},
        {"rows typed",
         [this] {
             memo->SetTextCursor(0, 50, true);
             Type(u"a;");
             Key(VK_RETURN);
             Type(u"b;");
             Key(VK_RETURN);
         },
         4},
        {"rows pasted",
         [this] {
             memo->SetTextCursor(2, 50, true);
             memo->InsertSelection(u"a;\r\nb;\r\nc;");
         },
         5},
        {"a comment opened to the next comment's end",
         [this] {
             memo->SetTextCursor(0, 50, true);
             Type(u"/*");
         },
         55},
        {"a comment's end taken away",
         [this] {
             memo->SetTextCursor(7, 3, true);
             Key(VK_DELETE);
             Key(VK_DELETE);
         },
         102},
        {"a key undone",
         [this] {
             memo->SetTextCursor(3, 50, true);
             Type(u"x");
             memo->Rescan();
             memo->Undo();
         },
         3},
    };
    UseC();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetText(Code(10000));
        c.edit();
        const auto [first, end] = memo->Rescan();
        EXPECT_LE(end - first, c.maxRows) << first << "-" << end;
        ExpectWhatARescanOfEveryRowGives();
    }
}

// Seeded edits made with the editor's keys, a few before each rescan, in a document of C: after
// each rescan every row holds the state a rescan of every row gives.
TEST_F(RescanTest, RescansAfterSeededEditsFindWhatARescanOfEveryRowFinds)
{
    struct Case {
        const char* what;
        std::function<void()> use;
    };
    const Case cases[] = {
        {"C rules", [this] { UseC(); }},
        {"the shipped C++ definition", [this] { UseShippedCpp(); }},
    };
    const std::u16string pieces[] = {
        u"int f(void)",
        u"{",
        u"}",
        u"    a = b;",
        u"/* c",
        u"   c */",
        u"// line",
        u"",
        u"    x = \"}\";",
        u"    /* } */ {",
        u"#define M(a) \\",
        u"    (a)",
        u"char c = '\"';",
        u"R\"(raw",
        u")\"",
    };
    const std::u16string keys[] = {u"/*", u"*/", u"\"", u"'", u"{", u"}", u"x", u"//", u" ", u"\\", u"#if 0"};
    for (const Case& c : cases) {
        for (const unsigned seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(std::string(c.what) + " seed " + std::to_string(seed));
            std::mt19937 random(seed);
            c.use();
            std::vector<std::u16string> rows;
            for (int i = 0; i < 300; ++i)
                rows.push_back(pieces[random() % std::size(pieces)]);
            SetText(rows);
            for (int step = 0; step < 60; ++step) {
                SCOPED_TRACE("step " + std::to_string(step));
                for (int edits = 1 + static_cast<int>(random() % 3); edits > 0; --edits) {
                    TQXMemoStrings& lines = *memo->Lines();
                    const int row = static_cast<int>(random() % static_cast<unsigned>(lines.Count()));
                    const int column =
                        static_cast<int>(random() % static_cast<unsigned>(lines.GetLineLength(row) + 1));
                    memo->SetTextCursor(column, row, true);
                    switch (random() % 7) {
                    case 0:
                        Key(VK_RETURN);
                        break;
                    case 1:
                        Key(VK_BACK);
                        break;
                    case 2:
                        Key(VK_DELETE);
                        break;
                    case 3:
                        memo->Undo();
                        break;
                    case 4:
                        memo->Redo();
                        break;
                    default:
                        Type(keys[random() % std::size(keys)]);
                        break;
                    }
                }
                memo->Rescan();
                ExpectWhatARescanOfEveryRowGives();
                if (HasFatalFailure())
                    return;
            }
        }
    }
}

} // namespace
