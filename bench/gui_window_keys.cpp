// Keys in the main window on a large C document: the time from a key event handed to the
// editor's widget until the widget has painted again (key in, paint out), and what the
// user-interface thread spends after it until the background thread has rescanned and handed
// its results over, for keys typed at the end and in the first row and for Ctrl+End and
// Ctrl+Home, with the rows the fold scan after each went through and read. The document is
// build/kernel/c20000.txt (bench/kernel-files.sh) linked as big.c so that it is highlighted
// as C, the file ZELVO_WINDOW_FILE names, or else a generated 60 MB C-like file. The floor is
// the same key in the same window on a small C document (the first 2,000 rows of the same
// text): what a key and a paint cost when the document's size plays no part. Resident
// memory after the load and the full rescan is reported beside the file's size, with the
// longest the window went without serving its events during the load (a timer due every
// millisecond shows it), with the processor time its thread spent in that stretch. Last, the window's save of
// the large document after one key, to a copy of the file in the temporary folder with the save's checks,
// clean-ups and backup switched on: its peak resident memory against the memory before it, and its time
// against a plain copy of the same file (the floor), with the resident high-water mark of the whole
// process up to the save's end (load, scans, keys, save) beside the file's size. Go To, from the
// command until its dialog has painted, on the large document beside the small one.
#include "BenchMemory.h"
#include "BenchTempFolder.h"

#include "app/SettingsFolder.h"
#include "app/forms/MainForm.h"
#include "app/forms/OpeningController.h"
#include "app/forms/SavingController.h"
#include "editor/QXMemo.h"
#include "platform/FreedMemory.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/FoldSpanIndex.h"
#include "textbuf/MemIni.h"
#include "textbuf/QXMemoStrings.h"

#include "BenchQtApplication.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The calling thread's time waiting for a processor while ready to run, by the scheduler's
// own count (the second figure of its schedstat); 0 where the system keeps none.
double ThreadRunQueueMs()
{
    std::ifstream in("/proc/thread-self/schedstat");
    unsigned long long onProcessor = 0, waiting = 0;
    if (!(in >> onProcessor >> waiting))
        return 0;
    return static_cast<double>(waiting) / 1e6;
}

// A C-like text of about Bytes bytes: functions with comments, blocks and strings.
void WriteGenerated(const fs::path& path, std::size_t Bytes)
{
    std::ofstream out(path, std::ios::binary);
    std::size_t n = 0;
    for (int f = 0; n < Bytes; ++f) {
        const std::string fn =
            "/*\n * Function " + std::to_string(f) + " does its work.\n */\nstatic int work_" +
            std::to_string(f) + "(struct device *dev, int flags)\n{\n\tint i;\n\n" +
            "\tfor (i = 0; i < flags; i++) {\n\t\tif (dev->id == i)\n\t\t\treturn -EINVAL;\n" +
            "\t\tpr_info(\"step %d\\n\", i); /* note */\n\t}\n\treturn 0;\n}\n\n";
        out << fn;
        n += fn.size();
    }
}

struct Window {
    zelvo::bench::TempFolder folder{"zelvo-bench-window"};
    fs::path big, small;
    std::unique_ptr<TMainForm> form;
    std::size_t fileBytes = 0;
    double loadedMB = 0, scannedMB = 0, idleMB = 0, scanSeconds = 0;
    double loadSeconds = 0, loadLongestWithoutEventsMs = 0, loadLongestWithoutEventsCpuMs = 0;
    double loadLongestWithoutEventsRunQueueMs = 0;

    Window()
    {
        ::setenv("XDG_CONFIG_HOME", (fs::path(folder.Path()) / "cfg").c_str(), 1);
        EnsureBenchApplication();

        big = fs::path(folder.Path()) / "big.c";
        small = fs::path(folder.Path()) / "small.c";
        fs::path source;
        if (const char* set = std::getenv("ZELVO_WINDOW_FILE"))
            source = set;
        else if (fs::exists(fs::path(ZELVO_BUILD_DIR) / "kernel" / "c20000.txt"))
            source = fs::path(ZELVO_BUILD_DIR) / "kernel" / "c20000.txt";
        // A link, not a copy: the file is hundreds of megabytes, and the disk is shared.
        std::error_code linked;
        if (!source.empty())
            fs::create_symlink(fs::absolute(source), big, linked);
        if (!source.empty() && linked)
            fs::copy_file(source, big);
        else if (source.empty())
            WriteGenerated(big, std::size_t{60} << 20);
        fileBytes = fs::file_size(big);
        {
            std::ifstream in(big, std::ios::binary);
            std::ofstream out(small, std::ios::binary);
            std::string line;
            for (int i = 0; i < 2000 && std::getline(in, line); ++i)
                out << line << '\n';
        }

        const std::u16string settings = zelvo::GetSettingsFolder();
        zelvo::ProvideDataFiles(settings, u"" ZELVO_SOURCE_DIR "/data", nullptr);
        form = std::make_unique<TMainForm>(settings);
        form->resize(1000, 700);
        form->show();
        QCoreApplication::processEvents();

        QElapsedTimer timer;
        timer.start();
        {
            QElapsedTimer sinceTick;
            qint64 longestNs = 0;
            double tickCpuMs = 0, longestCpuMs = 0, tickQueuedMs = 0, longestQueuedMs = 0;
            QTimer tick;
            QObject::connect(&tick, &QTimer::timeout, [&] {
                const double cpuMs = ThreadCpuMs(), queuedMs = ThreadRunQueueMs();
                if (sinceTick.isValid() && sinceTick.nsecsElapsed() > longestNs) {
                    longestNs = sinceTick.nsecsElapsed();
                    longestCpuMs = cpuMs - tickCpuMs;
                    longestQueuedMs = queuedMs - tickQueuedMs;
                }
                sinceTick.start();
                tickCpuMs = cpuMs;
                tickQueuedMs = queuedMs;
            });
            tick.start(1);
            Open(big);
            loadSeconds = static_cast<double>(timer.elapsed()) / 1e3;
            loadLongestWithoutEventsMs = static_cast<double>(longestNs) / 1e6;
            loadLongestWithoutEventsCpuMs = longestCpuMs;
            loadLongestWithoutEventsRunQueueMs = longestQueuedMs;
        }
        loadedMB = static_cast<double>(zelvo::bench::ResidentBytes(true)) / 1e6;
        WaitForThread();
        scanSeconds = static_cast<double>(timer.elapsed()) / 1e3;
        scannedMB = static_cast<double>(zelvo::bench::ResidentBytes(true)) / 1e6;
        // What the scan freed goes back once the thread finds nothing more to do (a few
        // seconds of quiet): what the window holds from then on.
        QElapsedTimer quiet;
        quiet.start();
        while (zelvo::FreedMemoryAsked() && quiet.elapsed() < 60'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        idleMB = static_cast<double>(zelvo::bench::ResidentBytes(true)) / 1e6;
        Open(small);
        WaitForThread();
    }

    void Open(const fs::path& path)
    {
        form->OpenFile(QString::fromStdString(path.string()));
        while (!form->MemoHost() || form->MemoHost()->Memo()->Lines()->FileName() != path.string())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    zelvo::QtMemoHost& Show(const fs::path& path)
    {
        int page = -1;
        if (form->Opening().IsFileOpen(QString::fromStdString(path.string()), page))
            form->OpenFile(QString::fromStdString(path.string()));
        QCoreApplication::processEvents();
        return *form->MemoHost();
    }

    // Until the background thread has nothing left to rescan or fold, no scan of it runs and
    // what it handed over has run (the copy of the folds it found included), or Ms milliseconds have passed
    // (false then). A scan takes its request when it starts, so the requests alone fall silent while it still
    // runs.
    bool WaitForThread(int Ms = 3'600'000)
    {
        QElapsedTimer timer;
        timer.start();
        // Woken by a timer rather than polling, so that the user-interface thread's processor
        // time is what it spends on work handed to it.
        QTimer tick;
        tick.start(2);
        auto settled = [this] {
            TQXMemo* memo = form->MemoHost()->Memo();
            const auto& s = memo->ThreadState();
            const TBackgroundThread* thread = memo->BkThread();
            const auto& f = memo->FoldState();
            return !s.FUpdateSyntax && !s.FUpdateFolding && !(thread && thread->Running()) &&
                   f.FFoldCopyNext > f.FFoldCopyLast;
        };
        for (;;) {
            if (settled()) {
                // The hand-overs the last pass queued run now; they may ask for more.
                QCoreApplication::processEvents();
                if (settled())
                    return true;
            }
            if (timer.elapsed() > Ms)
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
};

Window* theWindow = nullptr;

Window& TheWindow()
{
    if (!theWindow)
        theWindow = new Window;
    return *theWindow;
}

// One key: handed to the widget, painted at once. Returns the milliseconds it took.
double KeyAndPaint(zelvo::QtMemoHost& host, int key, Qt::KeyboardModifiers mods, const QString& text)
{
    QElapsedTimer timer;
    timer.start();
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(&host, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(&host, &release);
    host.repaint();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Where the keys go: typed at the end or in the first row, or Ctrl+End and Ctrl+Home.
enum class KeysAt { End, Top, EndHome };

void Keys(benchmark::State& state, const fs::path& (*which)(Window&), KeysAt at)
{
    Window& w = TheWindow();
    zelvo::QtMemoHost& host = w.Show(which(w));
    const bool typing = at != KeysAt::EndHome;
    KeyAndPaint(host, at == KeysAt::Top ? Qt::Key_Home : Qt::Key_End, Qt::ControlModifier, {});
    w.WaitForThread();
    double followMs = 0, worstMs = 0, threadMs = 0, foldRows = 0, foldRead = 0;
    int n = 0, done = 0;
    bool home = false;
    for (auto _ : state) {
        const double ms = typing
                              ? KeyAndPaint(host, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"))
                              : KeyAndPaint(host, home ? Qt::Key_End : Qt::Key_Home, Qt::ControlModifier, {});
        home = !home;
        state.SetIterationTime(ms / 1e3);
        worstMs = std::max(worstMs, ms);
        // What the user-interface thread does after the key until the background thread is
        // done with it (the hand-over of its results included), waited for 5 s at most.
        const double cpu = ThreadCpuMs();
        QElapsedTimer wall;
        wall.start();
        done += w.WaitForThread(5000) ? 1 : 0;
        threadMs += static_cast<double>(wall.elapsed());
        followMs += ThreadCpuMs() - cpu;
        // The rows the last fold scan went through and read: a key's, when it ran.
        const auto& thread = host.Memo()->ThreadState();
        foldRows += thread.FFoldScanEnd - thread.FFoldScanFirst;
        foldRead += thread.FFoldScanRowsRead;
        ++n;
    }
    if (typing)
        for (int i = 0; i < n; ++i)
            KeyAndPaint(host, Qt::Key_Backspace, Qt::NoModifier, {});
    w.WaitForThread(60'000);
    state.counters["worst_ms"] = worstMs;
    state.counters["ui_after_key_ms"] = followMs / std::max(n, 1);
    state.counters["thread_after_key_ms"] = threadMs / std::max(n, 1);
    state.counters["thread_done_share"] = static_cast<double>(done) / std::max(n, 1);
    state.counters["fold_scan_rows"] = foldRows / std::max(n, 1);
    state.counters["fold_scan_read"] = foldRead / std::max(n, 1);
}

const fs::path& Big(Window& w)
{
    return w.big;
}
const fs::path& Small(Window& w)
{
    return w.small;
}

void TypeAtEnd_ours(benchmark::State& state)
{
    Keys(state, Big, KeysAt::End);
}
void TypeAtEnd_floor(benchmark::State& state)
{
    Keys(state, Small, KeysAt::End);
}
void TypeAtTop_ours(benchmark::State& state)
{
    Keys(state, Big, KeysAt::Top);
}
void TypeAtTop_floor(benchmark::State& state)
{
    Keys(state, Small, KeysAt::Top);
}
void CtrlEndHome_ours(benchmark::State& state)
{
    Keys(state, Big, KeysAt::EndHome);
}
void CtrlEndHome_floor(benchmark::State& state)
{
    Keys(state, Small, KeysAt::EndHome);
}

// Go To, the command as Ctrl+G runs it, until its dialog has painted, opening on the function
// list (the mode whose list is largest), on the large document and on the small one: the
// floor is the same dialog where the document's size plays no part. The processor time of the
// window's thread in that stretch beside the wall time.
void GotoShown(benchmark::State& state, const fs::path& (*which)(Window&))
{
    Window& w = TheWindow();
    w.Show(which(w));
    w.WaitForThread();
    QAction* command = w.form->Action(QStringLiteral("GotoAction"));
    double cpuMs = 0, worstMs = 0;
    int n = 0;
    bool shown = true;
    for (auto _ : state) {
        w.form->SettingsStore().WriteInteger(u"Search", u"GotoType", 0);
        w.form->UpdateActions();
        QElapsedTimer timer;
        double ms = -1, cpu = 0;
        const double cpuAtStart = ThreadCpuMs();
        // Watches the dialog for its first paint, then closes it.
        struct Painted : QObject {
            std::function<void()> then;
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Paint && then)
                    std::exchange(then, nullptr)();
                return false;
            }
        } painted;
        painted.then = [&] {
            ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            cpu = ThreadCpuMs() - cpuAtStart;
            QTimer::singleShot(0, [] {
                if (QWidget* dialog = QApplication::activeModalWidget())
                    static_cast<QDialog*>(dialog)->reject();
            });
        };
        QTimer::singleShot(0, [&] {
            if (QWidget* dialog = QApplication::activeModalWidget())
                dialog->installEventFilter(&painted);
        });
        timer.start();
        command->trigger();
        shown = shown && ms >= 0;
        state.SetIterationTime(std::max(ms, 0.0) / 1e3);
        worstMs = std::max(worstMs, ms);
        cpuMs += cpu;
        ++n;
    }
    if (!shown)
        state.SkipWithError("the dialog never painted");
    state.counters["worst_ms"] = worstMs;
    state.counters["ui_cpu_ms"] = cpuMs / std::max(n, 1);
}

void GotoShown_ours(benchmark::State& state)
{
    GotoShown(state, Big);
}
void GotoShown_floor(benchmark::State& state)
{
    GotoShown(state, Small);
}

void Memory(benchmark::State& state)
{
    Window& w = TheWindow();
    for (auto _ : state)
        benchmark::DoNotOptimize(w.scannedMB);
    state.counters["file_MB"] = static_cast<double>(w.fileBytes) / 1e6;
    state.counters["loaded_MB"] = w.loadedMB;
    state.counters["highlighted_MB"] = w.scannedMB;
    state.counters["per_file_byte"] = w.scannedMB * 1e6 / static_cast<double>(w.fileBytes);
    state.counters["idle_MB"] = w.idleMB;
    state.counters["idle_per_file_byte"] = w.idleMB * 1e6 / static_cast<double>(w.fileBytes);
    state.counters["load_and_scan_s"] = w.scanSeconds;
    state.counters["load_s"] = w.loadSeconds;
    state.counters["load_longest_without_events_ms"] = w.loadLongestWithoutEventsMs;
    // The processor time the window's thread spent in that stretch, and how much of the rest it
    // was ready but waiting for a processor (the machine's other work, the load's own helpers).
    state.counters["load_longest_without_events_cpu_ms"] = w.loadLongestWithoutEventsCpuMs;
    state.counters["load_longest_without_events_runqueue_ms"] = w.loadLongestWithoutEventsRunQueueMs;
}

// Keys while the background thread rescans and folds the whole document after its load. Each
// key is due at a time (a timer, as an event from the display would be) and counts from then
// until the widget has painted it: work the user-interface thread does meanwhile (the
// hand-overs of the thread's results) counts where a key waits for it. Ctrl+End and Ctrl+Home
// every KeyGapMs; after every TypeEvery-th jump to the end a typed character there, the first
// Typed of them only, so that the scan that each one starts again can end. Keys go on until
// the thread has nothing left to do or for KeysForMs, the typed ones among them: the scan of
// the whole kernel concatenation takes most of a minute, and its keys are alike throughout.
// The document is a second name of the large one (a hard link: the window takes a symbolic
// one for the file already open), closed after the keys with its scan still running, so that
// the first stays loaded and scanned for the benchmarks after this one.
void KeysDuringScan(benchmark::State& state)
{
    constexpr int KeyGapMs = 100, TypeEvery = 10, Typed = 8, KeysForMs = 20'000;
    Window& w = TheWindow();
    const fs::path fresh = fs::path(w.folder.Path()) / "scan.c";
    std::error_code linked;
    fs::create_hard_link(fs::canonical(w.big), fresh, linked);
    if (linked)
        fs::copy_file(w.big, fresh);
    // Each key's lateness with the processor time the window's thread spent from the start of
    // its gap until the key was painted: a slow key with little of it waited for a processor.
    // Of the key itself (from its timer's call until painted): how long it took, the thread's
    // processor time in it, its time ready but waiting for a processor, and the rest, asleep
    // (a lock the background thread held, the display).
    struct Late {
        double ms, cpuMs, runQueueMs, keyMs, keyCpuMs, keyRunQueueMs;
        bool operator<(const Late& o) const { return ms < o.ms; }
    };
    std::vector<Late> typing, jumps;
    double keysS = 0;
    bool settledAtEnd = false;
    for (auto _ : state) {
        QElapsedTimer sinceLoad;
        w.Open(fresh);
        sinceLoad.start();
        zelvo::QtMemoHost& host = *w.form->MemoHost();
        TQXMemo& memo = *host.Memo();
        auto settled = [&memo] {
            const auto& s = memo.ThreadState();
            const TBackgroundThread* thread = memo.BkThread();
            const auto& f = memo.FoldState();
            return !s.FUpdateSyntax && !s.FUpdateFolding && !(thread && thread->Running()) &&
                   f.FFoldCopyNext > f.FFoldCopyLast;
        };
        bool end = false;
        int typed = 0, jumpsToEnd = 0;
        while (!settled() && sinceLoad.elapsed() < KeysForMs) {
            bool ran = false;
            QElapsedTimer due;
            due.start();
            const double cpuAtStart = ThreadCpuMs();
            const double queuedAtStart = ThreadRunQueueMs();
            QTimer::singleShot(KeyGapMs, Qt::PreciseTimer, [&] {
                ran = true;
                const double keyAt = static_cast<double>(due.nsecsElapsed()) / 1e6;
                const double keyCpu = ThreadCpuMs(), keyQueued = ThreadRunQueueMs();
                const bool type = end && typed < Typed && jumpsToEnd % TypeEvery == 0;
                if (type) {
                    KeyAndPaint(host, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
                    ++typed;
                } else {
                    end = !end;
                    jumpsToEnd += end ? 1 : 0;
                    KeyAndPaint(host, end ? Qt::Key_End : Qt::Key_Home, Qt::ControlModifier, {});
                }
                const double at = static_cast<double>(due.nsecsElapsed()) / 1e6;
                const double cpu = ThreadCpuMs(), queued = ThreadRunQueueMs();
                (type ? typing : jumps)
                    .push_back({at - KeyGapMs, cpu - cpuAtStart, queued - queuedAtStart, at - keyAt,
                                cpu - keyCpu, queued - keyQueued});
            });
            while (!ran)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        keysS = static_cast<double>(sinceLoad.elapsed()) / 1e3;
        settledAtEnd = settled();
        memo.SetModified(false);
        w.form->Saving().CloseDocument(&memo);
        QCoreApplication::processEvents();
        w.WaitForThread();
    }
    auto report = [&state](const char* name, std::vector<Late> ms) {
        if (ms.empty())
            return;
        // The first Ctrl+End after the load asks for the char offset of the last of millions of
        // rows.
        state.counters[std::string(name) + "_first_ms"] = ms.front().ms;
        std::sort(ms.begin(), ms.end());
        double sum = 0;
        for (const Late& m : ms)
            sum += m.ms;
        const std::string n = name;
        state.counters[n + "_keys"] = static_cast<double>(ms.size());
        state.counters[n + "_mean_ms"] = sum / static_cast<double>(ms.size());
        state.counters[n + "_median_ms"] = ms[ms.size() / 2].ms;
        state.counters[n + "_worst_ms"] = ms.back().ms;
        const Late& worst = ms.back();
        state.counters[n + "_worst_cpu_ms"] = worst.cpuMs;
        state.counters[n + "_worst_runqueue_ms"] = worst.runQueueMs;
        state.counters[n + "_worst_key_ms"] = worst.keyMs;
        state.counters[n + "_worst_key_cpu_ms"] = worst.keyCpuMs;
        state.counters[n + "_worst_key_runqueue_ms"] = worst.keyRunQueueMs;
        state.counters[n + "_worst_key_asleep_ms"] = worst.keyMs - worst.keyCpuMs - worst.keyRunQueueMs;
    };
    report("typed", typing);
    report("ctrl_end_home", jumps);
    state.counters["keys_s"] = keysS;
    state.counters["settled"] = settledAtEnd ? 1 : 0;
}

// Keys that come while the background thread runs the jobs the key before started, once the
// scans of the large document have settled: Ctrl+End, Ctrl+Home, a typed character and
// PageDown in turn, each due at a time (a timer) a gap after the one before was painted, the
// gaps varied so that keys fall in every stretch of the jobs (the thread looks for work every
// tick, 20 ms). Each counts from its timer's call until the widget has painted it; the longest
// any thread waited for the document's lock over the run is reported beside them.
void KeysWhileJobsRun(benchmark::State& state)
{
    constexpr int Rounds = 8;
    constexpr int GapsMs[] = {5, 25, 45, 70, 110};
    Window& w = TheWindow();
    zelvo::QtMemoHost& host = w.Show(w.big);
    TQXMemo& memo = *host.Memo();
    KeyAndPaint(host, Qt::Key_Home, Qt::ControlModifier, {});
    w.WaitForThread();
    struct Key {
        const char* name;
        int key;
        Qt::KeyboardModifiers mods;
        QString text;
        std::vector<double> ms;
    };
    std::vector<Key> keys = {{"ctrl_end", Qt::Key_End, Qt::ControlModifier, {}, {}},
                             {"ctrl_home", Qt::Key_Home, Qt::ControlModifier, {}, {}},
                             {"typed", Qt::Key_X, Qt::NoModifier, QStringLiteral("x"), {}},
                             {"page_down", Qt::Key_PageDown, Qt::NoModifier, {}, {}}};
    int typed = 0, gap = 0;
    double longestWaitMs = 0;
    for (auto _ : state) {
        memo.Lines()->ResetLongestLockWait();
        for (int round = 0; round < Rounds; ++round) {
            for (Key& k : keys) {
                bool ran = false;
                QElapsedTimer due;
                QTimer::singleShot(GapsMs[gap++ % std::size(GapsMs)], Qt::PreciseTimer, [&] {
                    due.start();
                    KeyAndPaint(host, k.key, k.mods, k.text);
                    k.ms.push_back(static_cast<double>(due.nsecsElapsed()) / 1e6);
                    ran = true;
                });
                while (!ran)
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                typed += k.text.isEmpty() ? 0 : 1;
            }
        }
        longestWaitMs = static_cast<double>(memo.Lines()->LongestLockWaitNs()) / 1e6;
    }
    // The typed characters go again, so that the benchmarks after this one see the file as
    // loaded. Ctrl+Home first: each went in where Ctrl+Home had put the caret.
    KeyAndPaint(host, Qt::Key_Home, Qt::ControlModifier, {});
    for (int i = 0; i < typed; ++i)
        KeyAndPaint(host, Qt::Key_Delete, Qt::NoModifier, {});
    w.WaitForThread(60'000);
    // What the index of fold heads and ends holds once the fold around the last row was asked
    // for: every head of the document, with its end.
    KeyAndPaint(host, Qt::Key_End, Qt::ControlModifier, {});
    auto scanned = [&memo] {
        const auto guard = memo.Lines()->Guard();
        return memo.Lines()->FoldSpans().ScannedTo() >= memo.Lines()->Count();
    };
    QElapsedTimer asked;
    asked.start();
    while (!scanned() && asked.elapsed() < 60'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    double indexMB = 0, indexHeads = 0;
    {
        const auto guard = memo.Lines()->Guard();
        indexMB = static_cast<double>(memo.Lines()->FoldSpans().MemoryBytes()) / 1e6;
        indexHeads = static_cast<double>(memo.Lines()->FoldSpans().Size());
    }
    KeyAndPaint(host, Qt::Key_Home, Qt::ControlModifier, {});
    w.WaitForThread(60'000);
    double worst = 0;
    for (Key& k : keys) {
        std::sort(k.ms.begin(), k.ms.end());
        const std::string n = k.name;
        state.counters[n + "_median_ms"] = k.ms[k.ms.size() / 2];
        state.counters[n + "_worst_ms"] = k.ms.back();
        worst = std::max(worst, k.ms.back());
    }
    state.counters["worst_ms"] = worst;
    state.counters["longest_lock_wait_ms"] = longestWaitMs;
    state.counters["fold_index_MB"] = indexMB;
    state.counters["fold_index_heads"] = indexHeads;
}

double SecondsOf(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// Runs last: the document takes the copy's name.
void Save(benchmark::State& state)
{
    Window& w = TheWindow();
    zelvo::QtMemoHost& host = w.Show(w.big);
    TQXMemo& memo = *host.Memo();
    KeyAndPaint(host, Qt::Key_End, Qt::ControlModifier, {});
    KeyAndPaint(host, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    w.WaitForThread();
    TMemIniFileW& settings = w.form->SettingsStore();
    settings.WriteBool(u"Save", u"Backup", true);
    settings.WriteBool(u"Save", u"CheckForZWSP", true);
    memo.SetSaveWithoutTrailingSpaces(true);
    memo.SetSaveWithoutTrailingBlankLines(true);
    const fs::path copy = fs::path(w.folder.Path()) / "saved.c";
    const fs::path floor = fs::path(w.folder.Path()) / "floor.c";
    double beforeMB = 0, peakMB = 0, afterMB = 0, trimmedMB = 0, saveSeconds = 0, copySeconds = 0;
    double sessionPeakMB = 0;
    bool saved = true;
    for (auto _ : state) {
        // The file the save replaces (and backs up) is a whole copy, as the user's would be.
        fs::remove(copy);
        fs::copy_file(w.big, copy);
        memo.SetFilePath(copy.u16string());
        memo.SetModified(true);
        beforeMB = static_cast<double>(zelvo::bench::ResidentBytes(false)) / 1e6;
        // The mark so far: the load, the scans and every key before, in this one window.
        sessionPeakMB = std::max(sessionPeakMB, static_cast<double>(zelvo::bench::PeakResidentBytes()) / 1e6);
        zelvo::bench::ResetPeakResident();
        saveSeconds = SecondsOf([&] { saved = w.form->Saving().SaveMemo(&memo) && saved; });
        peakMB = static_cast<double>(zelvo::bench::PeakResidentBytes()) / 1e6;
        sessionPeakMB = std::max(sessionPeakMB, peakMB);
        afterMB = static_cast<double>(zelvo::bench::ResidentBytes(false)) / 1e6;
        trimmedMB = static_cast<double>(zelvo::bench::ResidentBytes(true)) / 1e6;
        fs::remove(floor);
        copySeconds = SecondsOf([&] { fs::copy_file(copy, floor); });
        fs::remove(floor);
    }
    if (!saved)
        state.SkipWithError("the save failed");
    state.counters["before_MB"] = beforeMB;
    state.counters["peak_MB"] = peakMB;
    state.counters["peak_per_before"] = peakMB / beforeMB;
    // The whole process's mark, the save's included, over the file's size (the aim: at most 2.5).
    state.counters["session_peak_MB"] = sessionPeakMB;
    state.counters["session_peak_per_file_byte"] = sessionPeakMB * 1e6 / static_cast<double>(w.fileBytes);
    state.counters["after_MB"] = afterMB;
    state.counters["after_trim_MB"] = trimmedMB;
    state.counters["save_s"] = saveSeconds;
    state.counters["copy_s_floor"] = copySeconds;
}

} // namespace

BENCHMARK(Memory)->Name("WindowMemory/ours")->Iterations(1);
BENCHMARK(KeysDuringScan)->Name("WindowKeysDuringScan/ours")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(KeysWhileJobsRun)
    ->Name("WindowKeysWhileJobsRun/ours")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(TypeAtEnd_ours)
    ->Name("WindowTypeAtEnd/ours")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(TypeAtEnd_floor)
    ->Name("WindowTypeAtEnd/floor")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(TypeAtTop_ours)
    ->Name("WindowTypeAtTop/ours")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(TypeAtTop_floor)
    ->Name("WindowTypeAtTop/floor")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(CtrlEndHome_ours)
    ->Name("WindowCtrlEndHome/ours")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(CtrlEndHome_floor)
    ->Name("WindowCtrlEndHome/floor")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(GotoShown_ours)
    ->Name("WindowGotoShown/ours")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(GotoShown_floor)
    ->Name("WindowGotoShown/floor")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(Save)->Name("WindowSave/ours")->Iterations(1)->Unit(benchmark::kMillisecond);

// The window and its editors' threads are not torn down at exit: the process ends once the
// figures are out, with the temporary folder removed.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(nullptr);
    if (theWindow) {
        std::error_code ec;
        fs::remove_all(theWindow->folder.Path(), ec);
    }
    std::_Exit(0);
}
