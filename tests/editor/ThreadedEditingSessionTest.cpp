// Seeded random editing sessions with the background thread at work beside them, as in the
// window (ThreadedSession.h).
// Run under ThreadSanitizer by scripts/test.sh (the *Threads* cases); ZELVO_SESSION_SECONDS
// keeps it going with further seeds for that long, for soak runs under the sanitizers.
#include "EditingSession.h"
#include "ThreadedSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace {

using zelvo::fuzz::ThreadedDefinition;

std::string RunThreadedSession(const std::vector<std::uint8_t>& bytes, ThreadedDefinition definition)
{
    return zelvo::fuzz::RunThreadedEditingSession(bytes.data(), bytes.size(), definition);
}

int SoakSeconds()
{
    const char* s = std::getenv("ZELVO_SESSION_SECONDS");
    return s ? std::atoi(s) : 0;
}

// Every starting document in the first three modes' combinations, rounds of them until the
// soak time is up.
void RunRounds(ThreadedDefinition definition, std::uint32_t seed)
{
    constexpr std::size_t kActionBytes = 200;
    std::mt19937 rng(seed);
    const auto soakEnd = std::chrono::steady_clock::now() + std::chrono::seconds(SoakSeconds());
    long long sessions = 0;
    for (int round = 0;; ++round) {
        for (int document = 0; document < zelvo::fuzz::kEditingSessionDocuments; ++document) {
            for (unsigned modes = 0; modes < 8; ++modes) { // word wrap, overwrite, column mode
                std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(document),
                                                static_cast<std::uint8_t>(modes | (rng() & 0xF8))};
                while (bytes.size() < 2 + kActionBytes)
                    bytes.push_back(static_cast<std::uint8_t>(rng()));
                const std::string broken = RunThreadedSession(bytes, definition);
                ++sessions;
                ASSERT_EQ(broken, "")
                    << "round " << round << ", document " << document << ", modes " << modes;
            }
        }
        if (std::chrono::steady_clock::now() >= soakEnd)
            break;
    }
    if (SoakSeconds() > 0)
        std::printf("%lld threaded sessions\n", sessions);
}

TEST(EditingSessionThreads, EditsUndoAndRedoBesideTheRescanAndFoldScanOfARealDefinition)
{
    RunRounds(ThreadedDefinition::Cpp, 20261213);
}

// A page: the tag checks follow the caret and the typing, the tag commands among the steps.
TEST(EditingSessionThreads, EditsUndoAndRedoInAPageBesideItsTagChecks)
{
    RunRounds(ThreadedDefinition::Page, 20261214);
}

// Seeded sessions with the thread kept from the rows while a step runs and held back after
// some steps (RunHeldBackThreadedEditingSession), over every documentStep-th document in each
// of the modes given.
void RunHeldBackSessions(ThreadedDefinition definition, std::uint32_t seed, int documentStep,
                         std::initializer_list<unsigned> modesList)
{
    constexpr std::size_t kActionBytes = 120;
    std::mt19937 rng(seed);
    for (int document = 0; document < zelvo::fuzz::kEditingSessionDocuments; document += documentStep) {
        for (const unsigned modes : modesList) {
            std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(document),
                                            static_cast<std::uint8_t>(modes | (rng() & 0xF8))};
            while (bytes.size() < 2 + kActionBytes)
                bytes.push_back(static_cast<std::uint8_t>(rng()));
            EXPECT_EQ(
                zelvo::fuzz::RunHeldBackThreadedEditingSession(bytes.data(), bytes.size(), definition, rng()),
                "")
                << "document " << document << ", modes " << modes;
        }
    }
}

// Seeded page sessions held back at seeded steps, the same on every run: the moments at which
// the thread's folds come that the free-running sessions meet only now and then.
TEST(EditingSessionThreads, PageSessionsWithTheThreadHeldBackAtSeededStepsHold)
{
    RunHeldBackSessions(ThreadedDefinition::Page, 20261215, 2, {1u, 5u}); // word wrap, in column mode too
}

// The same with C++ sources: once the thread has settled after a step, each row shows the
// fold marks the scans found, the rows a closed fold holds aside.
TEST(EditingSessionThreads, CppSessionsWithTheThreadHeldBackAtSeededStepsShowTheFoldsTheScansFound)
{
    RunHeldBackSessions(ThreadedDefinition::Cpp, 20261216, 1, {0u, 1u}); // without and with word wrap
}

// C++ sessions whose rows showed other fold marks than the scans had found once the thread
// had settled. A line break typed before a row, or lines aligned, moved the row's marks to
// another row and left it with a fold level of 0 in its marks and their twins; the row rescan
// then set the twins to no level, as the fold scan found too, so the scan wrote no twin there
// and its hand-over, which took only the rows whose twins it wrote, left the row's marks as
// the edit had. Those rows are taken as well now.
TEST(EditingSessionThreads, ShrunkCppSessionsShowTheFoldsTheScansFound)
{
    struct Case {
        const char16_t* document;
        std::uint8_t modes; // as a session's second byte
        const char16_t* script;
        std::vector<int> heldAfter; // the steps after which the thread does not come yet
    } cases[] = {
        {u"", 192, u"Shift+Ctrl+Alt+Insert SplitLines(1,34,1) Alt+DoubleClick:0,1 Click:8,2 Enter", {2}},
        {u"trailing   \n  \nend  ", 121, u"Ctrl+A Ctrl+Left BlockAlignRight(35,46) X", {1, 2}},
    };
    for (const Case& c : cases) {
        const auto steps = zelvo::fuzz::SplitEditingScript(c.script);
        std::vector<bool> held(steps.size(), false);
        for (int step : c.heldAfter)
            held[static_cast<std::size_t>(step)] = true;
        EXPECT_EQ(zelvo::fuzz::RunScheduledThreadedScript(ThreadedDefinition::Cpp, c.document, c.modes, steps,
                                                          held),
                  "")
            << "modes " << int(c.modes) << ": "
            << std::string(c.script, c.script + std::char_traits<char16_t>::length(c.script));
    }
}

// Page sessions the threaded runs broke, shrunk to the steps that broke them, with the thread's
// scans finished after every step, or held back after some, so that they meet the same folds
// on every run: each holds now.
TEST(EditingSessionThreads, ShrunkPageSessionsHold)
{
    struct Case {
        std::uint8_t modes; // as a session's second byte
        const char16_t* script;
        std::vector<int> heldAfter; // the steps after which the thread does not come yet
    } cases[] = {
        // A tag's fold is marked on the row the tag starts on, a continuation row of its line;
        // closed there, and the line rewritten: the row went with its marks, and the rows the
        // fold hid stayed hidden under no closed head.
        {1,
         uR"(ReformatParagraph(49,46,0,0) "\u0E34" ToggleFold InsertText("","\u003E\u0020",0,1,1,1,28))",
         {}},
        {23,
         uR"(ReformatParagraph(49,46,0,0) "\u0E34" ToggleFold InsertText("","\u003E\u0020",0,1,1,1,28))",
         {}},
        // A fold closed that takes the vertical bar away: the rows wrapped to the window kept
        // the old width, and laid out anew, lines inside the fold grew rows that were shown.
        {1, u"ReformatParagraph(34,17,0,1) ToggleFold", {}},
        {5, u"ReformatParagraph(34,17,0,1) ToggleFold", {}},
        // The folds of the text before an undo, closed and toggled: the line command opened
        // the fold over the rows it rewrote, which brought the vertical bar while painting was
        // held off, and only the rows laid out after took the narrower width.
        {37,
         uR"(SelectWordRight HexView("V8XI") "\u200D" ReformatParagraph(34,17,0,1) AlignColumns("\u000D\u000A",0,1,21) ColumnSort(10,35,1) Undo CloseAllFolds ToggleFold SplitLinesAtColumn(1,23,1))",
         {6}},
        // The page reformatted to many rows, then every fold closed: the bar went and the
        // lines took its columns. Undo opened the fold over the record's rows, which brought
        // the bar back and laid the lines out narrower, and took out the rows it had named
        // before: three rows of the reformatted text stayed after the restored page.
        {19, u"ReformatParagraph(40,10,0,1) CloseAllFolds", {}},
        // A selection fold over an empty first row and the closed fold of the page below it:
        // the page's fold starts inside the selection fold and ends far below it. Undo of
        // the paste opened the selection fold with the folds inside it, which took the page
        // fold's closed mark but showed only the selection fold's rows.
        {116, u"CloseAllFolds Shift+Enter Shift+Ctrl+Alt+Up AddSelectionFold MiddleClick:10,7 Undo", {}},
        // Text put at the start and end of the lines under every fold closed: undo put the
        // lines back one by one, opening the folds over them while painting was held off,
        // which brought the vertical bar; the lines put back after that took the narrower
        // width, those before kept the old one.
        {145,
         uR"(Shift+Ctrl+A Alt+Click:9,4 HtmlLinks CloseAllFolds CloseAllFolds MiddleClick:0,2 Alt+Down InsertText("\u000D\u000A","99999999999999999999",1,1,0,1,-5))",
         {}},
        // A space typed into a column block over the rows of a closed fold (every fold
        // closed, or a selection fold): the edit opened the fold, which put the caret on its
        // head, and the row the caret left lost its trailing blanks before the edit's record
        // was in the list; undo and redo then replayed the two out of order.
        {60, uR"(CloseAllFolds Alt+Drag:9,2-11,4 " ")", {}},
        {146, uR"(AddSelectionFold Shift+Alt+End Shift+Alt+Drag:12,2-4,3 " ")", {}},
        // Lines joined over a fold closed below the caret's row: the command opened the fold,
        // which moved the caret, and the row it left (padded by the typed space) lost its
        // trailing blanks after the command had read it and before its record was in the list.
        {156,
         uR"("\u200D" HexView("Z15") Ctrl+A CloseAllFolds Shift+Ctrl+Drag:16,5-16,1 Down " " JoinLines(0,1,1,1,1))",
         {}},
        // The page joined into one line wrapped over many rows, its fold closed over the
        // line's own rows: a char typed at the head row's end went to the next row, which the
        // fold hides, and the caret with it; lines pasted there showed among the hidden rows.
        {29,
         uR"(WrapAtColumn(20) JoinLines(1,1,1,1,1) ClipboardLines CloseAllFolds Alt+Click:23,7 "\uFE0F" Shift+Alt+Insert)",
         {}},
        // Ctrl+Delete at the end of a closed fold's head under word wrap: the row after the
        // fold joined the fold's last row and stayed one row past the text area's edge.
        {13, u"BlockAlignRight(20,42) ToggleFold Ctrl+Alt+Delete", {}},
        // Under hard wrap, a selection fold closed over a line whose next row the undo of a
        // paste joined back to it: the closed mark hid no row any more, yet the undo of the
        // re-wrap that followed took its selection from the head's end to the next row's
        // start and left the next row without its indentation.
        {180,
         uR"(ClipboardLineCopy HardWrap(32,1) Shift+Insert Shift+Drag:10,0-10,4 Up "\u0E34" PasteAndSelect AddSelectionFold OpenAllFolds CloseAllFolds Shift+Ctrl+Alt+Tab)",
         {}},
        // A comment closed with every fold while comments do not fold: undo of the drag-move
        // over its head could not open it, took the head row and left its rows hidden.
        {91,
         uR"(SortColumns(20,22,-5,13,7) HardWrap(18,0) Drag:15,4-10,2 Drop:14,5 Shift+Alt+Drag:12,4-20,4 Complete("obj\u002Emember",3,"U\u003B") "\u200D" Shift+Ctrl+Delete CloseAllFolds)",
         {}},
    };
    for (const Case& c : cases) {
        const auto steps = zelvo::fuzz::SplitEditingScript(c.script);
        std::vector<bool> held(steps.size(), false);
        for (int step : c.heldAfter)
            held[static_cast<std::size_t>(step)] = true;
        EXPECT_EQ(
            zelvo::fuzz::RunScheduledThreadedScript(ThreadedDefinition::Page, u"", c.modes, steps, held), "")
            << "modes " << int(c.modes) << ": "
            << std::string(c.script, c.script + std::char_traits<char16_t>::length(c.script));
    }
}

} // namespace
