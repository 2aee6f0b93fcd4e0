// Editing in the middle of a 100,000-line document with the language server's change log on:
// the end of each message logs the lines it changed, and the host takes the events as a
// consumer would. `LSPChangeLogKey`: one key typed (a WM_CHAR message, as the window sends
// it); `LSPChangeLogEnter`: Enter in the middle of a line, then Backspace joining it again,
// so that rows come and go. The floor is the same keys into the same document with the log
// off. Each without word wrap, and with it (`Wrapped`: every fourth line takes two or three
// rows).
#include "editor/QXMemo.h"

#include "editor/EditorMessages.h"
#include "lsp/LSPTypes.h"
#include "platform/HeadlessControlHost.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kLines = 100'000;
constexpr int kTypedLine = kLines / 2 + 1; // one that takes one row
// Keys between two resets of the typed line, which stays shorter than the window's width.
constexpr int kBurst = 40;

std::u16string LineText(int i)
{
    std::u16string text = u"\tint value" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                          u" = compute(first, second) + offset; // a comment";
    if (i % 4 == 0)
        text += u" that runs on past the right edge of the window, so that word wrap cuts it into rows";
    return text;
}

struct Document {
    zelvo::HeadlessControlHost host;
    std::unique_ptr<TQXMemo> memo;
    int typedRow = 0;

    Document(bool wrap, bool log)
    {
        const std::string folder = (std::filesystem::temp_directory_path() / "zelvo-bench-lsp").string();
        TQXCustomMemo::SetDataFolder(std::u16string(folder.begin(), folder.end()));
        memo = std::make_unique<TQXMemo>(host);
        host.SetBoundsRect({0, 0, 1000, 700});
        memo->FontChanged();
        TQXMemoStrings& lines = *memo->Lines();
        lines.Clear();
        for (int i = 0; i < kLines; ++i)
            lines.Add(LineText(i));
        memo->SetHasLoaded(true);
        memo->SetWordWrap(wrap);
        memo->SetLSPSyncronized(log);
        Reset();
    }

    // The typed line back to its first text, the caret in its middle, no history, no events.
    void Reset()
    {
        int x = 0;
        typedRow = kTypedLine;
        memo->GetWrappedPos(x, typedRow);
        memo->Lines()->SetAt(typedRow, LineText(kTypedLine).substr(0, 40));
        memo->PlaceCaretAndSelection(20, typedRow, 20, typedRow, 20, typedRow);
        memo->GetInternalUndoList()->Clear();
        memo->TakeMemoChanges();
        host.ClearInvalidated();
    }

    void Send(std::uint32_t Msg, std::uintptr_t Key)
    {
        TMessage m{Msg, Key, 0, 0};
        memo->WndProc(m);
    }
    // The keys of one step as the window sends them, and what the log took in; every kBurst
    // steps the line is put back, untimed.
    void Step(benchmark::State& state, bool enter)
    {
        if (enter) {
            Send(WM_CHAR, u'\r');
            Send(WM_KEYDOWN, VK_BACK);
            Send(WM_KEYUP, VK_BACK);
        } else {
            Send(WM_CHAR, u'k');
        }
        for (const auto& e : memo->TakeMemoChanges()) {
            ++events;
            chars += static_cast<std::int64_t>(e->text.size());
        }
        if (++steps % kBurst != 0)
            return;
        state.PauseTiming();
        Reset();
        state.ResumeTiming();
    }

    std::int64_t steps = 0, events = 0, chars = 0;
};

void Steps(benchmark::State& state, bool wrap, bool log, bool enter)
{
    Document doc(wrap, log);
    for (auto _ : state)
        doc.Step(state, enter);
    const auto per = [&](std::int64_t n) {
        return static_cast<double>(n) / static_cast<double>(state.iterations());
    };
    state.counters["rows"] = doc.memo->Lines()->Count();
    state.counters["events/step"] = per(doc.events);
    state.counters["chars/step"] = per(doc.chars);
}

struct Case {
    const char* name;
    bool wrap, log, enter;
};
constexpr Case kCases[] = {
    {"LSPChangeLogKey/ours", false, true, false},
    {"LSPChangeLogKey/floor", false, false, false},
    {"LSPChangeLogKeyWrapped/ours", true, true, false},
    {"LSPChangeLogKeyWrapped/floor", true, false, false},
    {"LSPChangeLogEnter/ours", false, true, true},
    {"LSPChangeLogEnter/floor", false, false, true},
    {"LSPChangeLogEnterWrapped/ours", true, true, true},
    {"LSPChangeLogEnterWrapped/floor", true, false, true},
};
constexpr int kSteps = 20'000;

const bool kRegistered = [] {
    for (const Case& c : kCases)
        benchmark::RegisterBenchmark(c.name,
                                     [c](benchmark::State& state) { Steps(state, c.wrap, c.log, c.enter); })
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(kSteps);
    return true;
}();

} // namespace
