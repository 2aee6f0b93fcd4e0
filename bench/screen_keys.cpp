// Keys timed to the screen: the editor runs as a whole process in a virtual X screen of its own
// (Xvfb), a key goes in through the X server's test extension as a keyboard would send it, and
// the window's pixels are read back from the server (shared memory) until they change. That is
// the moment a user sees the key, with everything between the key and the screen counted: the
// event's way through the toolkit, the editor's work, the paint and the copy to the server.
//
// ScreenKeys.<file>.<key>/ours is the median of the key's times in zelvo, /floor the same in
// FeatherPad (a Qt editor built on the toolkit's own text widget) on the same file in a window of
// the same size, the two apps measured one after the other in the same run. Counters: `worst_ms`,
// the longest of the key's times; `settled_ms`, the median time until the window stayed unchanged
// for kQuietMs (the whole paint, where the first change was a part). The files: the 24 MB
// generated header as plain text (.txt) and highlighted as C (.h), and, zelvo alone, the 381 MB
// kernel concatenation highlighted as C while its background scans run
// (ScreenKeys.Kernel.<key>/ours, floor=-) with ScreenKeys.KernelWorst/ours, the longest of all
// its keys, beside the 50 ms goal (/floor, a line, not a measurement).
//
// Each round types, at a #define row near the top: a letter, BackSpace, Return, BackSpace (the
// join), Down, Up, PageDown, PageUp; ZELVO_SCREEN_ROUNDS rounds (12). A key waits until the
// window has been quiet for kQuietMs after the one before. The caret blinks in both editors: a
// blink would read as a change, so a key goes only while the caret's phase is known (a key
// moves the caret and restarts its blink: the next blink is half a flash time away); after a
// longer wait the probe first sees one blink go by. `probe_ms` is the probe's own floor, the
// median time of one read and comparison of the window; `spontaneous` counts the changes larger
// than a caret seen in two seconds without keys (background repaints a key's time could be
// mistaken for).
//
// ZELVO_SCREEN_OURS names another build of the editor to measure as ours (a before and after).
// Skipped without Xvfb, the X libraries' test and shared-memory extensions, or FeatherPad for the
// floors (bench/run.sh installs it).
#include "BenchHeader.h"
#include "BenchTempFolder.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 700;
// The strip at the window's bottom left out of the comparison: the status bar's line and
// column change with every caret move and would time the status bar, not the text.
constexpr int kStatusStrip = 48;
constexpr double kQuietMs = 60;
constexpr double kGiveUpMs = 2000;
// A change of at most this many pixels may be the caret's blink.
constexpr int kCaretPixels = 120;
constexpr double kGoalMs = 50;
constexpr int kPollRestUs = 1000;

double MsSince(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv)
{
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        const bool replaced = std::any_of(extraEnv.begin(), extraEnv.end(), [&](const std::string& x) {
            return x.compare(0, name.size() + 1, name + "=") == 0;
        });
        if (!replaced)
            env.push_back(entry);
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> argv, envp;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return started == 0 ? pid : -1;
}

// Asked to end first, so that a wrapper (a profiler the editor runs under) writes its record.
void Stop(pid_t& pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
}

// Whether Pid is Ancestor or one of its descendants (an editor started through a wrapper).
bool DescendsFrom(long pid, pid_t ancestor)
{
    for (int depth = 0; depth < 8 && pid > 1; ++depth) {
        if (pid == ancestor)
            return true;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos)
            return false;
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        long parent = 0;
        rest >> state >> parent;
        pid = parent;
    }
    return false;
}

bool OnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string dir = rest.substr(0, colon);
        if (::access((dir + "/" + program).c_str(), X_OK) == 0)
            return true;
        rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    }
    return false;
}

// A virtual screen of the program's own, on the first free display number.
class VirtualScreen {
public:
    VirtualScreen()
    {
        for (int n = 150; n < 200 && display_ == nullptr; ++n) {
            if (fs::exists("/tmp/.X" + std::to_string(n) + "-lock") ||
                fs::exists("/tmp/.X11-unix/X" + std::to_string(n)))
                continue;
            name_ = ":" + std::to_string(n);
            pid_ =
                Spawn({"Xvfb", name_, "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-dumbSched"}, {});
            if (pid_ <= 0)
                return;
            for (int tries = 0; tries < 100 && display_ == nullptr; ++tries) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                display_ = XOpenDisplay(name_.c_str());
            }
            if (display_ == nullptr)
                Stop(pid_);
        }
    }
    ~VirtualScreen()
    {
        if (display_ != nullptr)
            XCloseDisplay(display_);
        Stop(pid_);
    }
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;

    Display* X() const { return display_; }
    const std::string& Name() const { return name_; }

private:
    std::string name_;
    pid_t pid_ = -1;
    Display* display_ = nullptr;
};

// The window's pixels above the status strip, read from the server through shared memory.
class WindowProbe {
public:
    WindowProbe(Display* x, Window window) : x_(x), window_(window)
    {
        image_ =
            XShmCreateImage(x_, DefaultVisual(x_, DefaultScreen(x_)), DefaultDepth(x_, DefaultScreen(x_)),
                            ZPixmap, nullptr, &shm_, kWidth, kHeight - kStatusStrip);
        if (image_ == nullptr)
            return;
        shm_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * image_->height,
                            IPC_CREAT | 0600);
        shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
        shm_.readOnly = False;
        XShmAttach(x_, &shm_);
        XSync(x_, False);
        // Gone once both sides let go of it, whatever ends the program.
        shmctl(shm_.shmid, IPC_RMID, nullptr);
        ok_ = true;
    }
    ~WindowProbe()
    {
        if (image_ == nullptr)
            return;
        if (ok_) {
            XShmDetach(x_, &shm_);
            shmdt(shm_.shmaddr);
        }
        image_->data = nullptr;
        XDestroyImage(image_);
    }
    WindowProbe(const WindowProbe&) = delete;
    WindowProbe& operator=(const WindowProbe&) = delete;

    bool Ok() const { return ok_; }

    // Into a buffer the caller keeps: a fresh buffer for every read cost the probe more in page
    // faults than the read itself (several milliseconds a read on this kind of machine).
    void Read(std::vector<char>& into)
    {
        XShmGetImage(x_, window_, image_, 0, 0, AllPlanes);
        into.assign(image_->data,
                    image_->data + static_cast<std::ptrdiff_t>(image_->bytes_per_line) * image_->height);
    }

    // Pixels that differ between two reads (four bytes a pixel at this depth).
    static int Changed(const std::vector<char>& a, const std::vector<char>& b)
    {
        int n = 0;
        for (std::size_t i = 0; i + 4 <= a.size(); i += 4) {
            std::uint32_t p = 0, q = 0;
            std::memcpy(&p, &a[i], 4);
            std::memcpy(&q, &b[i], 4);
            n += ((p ^ q) & 0xFFFFFFu) != 0;
        }
        return n;
    }

private:
    Display* x_;
    Window window_;
    XImage* image_ = nullptr;
    XShmSegmentInfo shm_{};
    bool ok_ = false;
};

std::optional<long> PidOf(Display* x, Window w)
{
    static const Atom pidAtom = XInternAtom(x, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<long> pid;
    if (XGetWindowProperty(x, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr && count == 1 && format == 32)
        pid = *reinterpret_cast<long*>(data);
    if (data != nullptr)
        XFree(data);
    return pid;
}

// The process's largest shown top-level window.
Window MainWindowOf(Display* x, pid_t pid)
{
    Window root = DefaultRootWindow(x), parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window best = 0;
    long bestArea = 0;
    if (!XQueryTree(x, root, &root, &parent, &children, &count))
        return 0;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(x, children[i], &a) || a.map_state != IsViewable)
            continue;
        const std::optional<long> owner = PidOf(x, children[i]);
        if (!owner || !DescendsFrom(*owner, pid))
            continue;
        const long area = static_cast<long>(a.width) * a.height;
        if (area > bestArea) {
            bestArea = area;
            best = children[i];
        }
    }
    if (children != nullptr)
        XFree(children);
    return best;
}

struct KeyTimes {
    std::vector<double> first, settled;
};

struct AppRun {
    std::string failed;
    std::map<std::string, KeyTimes> keys;
    double probeMs = 0;
    int spontaneous = 0;
};

// One editor on one file in the virtual screen: started, shown at the common size, keyed.
class EditorSession {
public:
    EditorSession(VirtualScreen& screen, const std::vector<std::string>& command, const std::string& home)
        : x_(screen.X())
    {
        fs::create_directories(home + "/home/.config");
        fs::create_directories(home + "/run");
        ::chmod((home + "/run").c_str(), 0700);
        pid_ =
            Spawn(command, {"DISPLAY=" + screen.Name(), "HOME=" + home + "/home",
                            "XDG_RUNTIME_DIR=" + home + "/run", "XDG_CONFIG_HOME=" + home + "/home/.config",
                            "FONTCONFIG_FILE=" + std::string(ZELVO_SOURCE_DIR) + "/scripts/fonts.conf",
                            "QT_QPA_PLATFORM=xcb", "DBUS_SESSION_BUS_ADDRESS=disabled:"});
    }
    ~EditorSession() { Stop(pid_); }
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    // The window shown at the common size, focused, its content settled (a load and the
    // first paint, not the background scans): empty on success, else what failed.
    std::string Show(double timeoutMs)
    {
        if (pid_ <= 0)
            return "did not start";
        const auto start = Clock::now();
        while ((window_ = MainWindowOf(x_, pid_)) == 0) {
            if (MsSince(start) > timeoutMs)
                return "no window within the time allowed";
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        XMoveResizeWindow(x_, window_, 0, 0, kWidth, kHeight);
        XRaiseWindow(x_, window_);
        XSync(x_, False);
        probe_ = std::make_unique<WindowProbe>(x_, window_);
        if (!probe_->Ok())
            return "no shared memory image of the window";
        // Settled: two seconds with nothing larger than a blink changing.
        probe_->Read(last_);
        auto calm = Clock::now();
        while (MsSince(calm) < 2000) {
            if (MsSince(start) > timeoutMs)
                return "the window never settled";
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            XSetInputFocus(x_, window_, RevertToParent, CurrentTime);
            probe_->Read(now_);
            if (WindowProbe::Changed(last_, now_) > kCaretPixels)
                calm = Clock::now();
            std::swap(last_, now_);
        }
        return {};
    }

    double ProbeMs()
    {
        std::vector<double> t;
        probe_->Read(last_);
        for (int i = 0; i < 20; ++i) {
            const auto start = Clock::now();
            probe_->Read(now_);
            benchmark::DoNotOptimize(WindowProbe::Changed(last_, now_));
            t.push_back(MsSince(start));
        }
        return Median(t);
    }

    int Spontaneous(double ms)
    {
        int n = 0;
        probe_->Read(last_);
        const auto start = Clock::now();
        while (MsSince(start) < ms) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            probe_->Read(now_);
            if (WindowProbe::Changed(last_, now_) > kCaretPixels)
                ++n;
            std::swap(last_, now_);
        }
        lastChange_ = Clock::now() - std::chrono::seconds(10);
        return n;
    }

    // Sends the key and reads the window until it changes (the key's time) and then until it
    // stays unchanged for kQuietMs (the settled time). Nothing when it never changed.
    std::optional<std::pair<double, double>> Key(KeySym sym)
    {
        SyncToBlink();
        const KeyCode code = XKeysymToKeycode(x_, sym);
        probe_->Read(before_);
        XTestFakeKeyEvent(x_, code, True, CurrentTime);
        XTestFakeKeyEvent(x_, code, False, CurrentTime);
        const auto sent = Clock::now();
        XFlush(x_);
        double first = -1;
        while (first < 0) {
            // A short rest between reads: the server serves one client at a time, and a probe
            // that never pauses would keep the editor's drawing waiting behind its reads.
            std::this_thread::sleep_for(std::chrono::microseconds(kPollRestUs));
            probe_->Read(now_);
            if (WindowProbe::Changed(before_, now_) > 0)
                first = MsSince(sent);
            else if (MsSince(sent) > kGiveUpMs)
                return std::nullopt;
        }
        auto calm = Clock::now();
        double settled = first;
        while (MsSince(calm) < kQuietMs && MsSince(sent) < kGiveUpMs) {
            std::this_thread::sleep_for(std::chrono::microseconds(kPollRestUs));
            probe_->Read(next_);
            if (WindowProbe::Changed(now_, next_) > 0) {
                settled = MsSince(sent);
                calm = Clock::now();
                std::swap(now_, next_);
            }
        }
        lastChange_ = Clock::now();
        return std::pair{first, settled};
    }

    // Untimed moves and keys before the measured ones.
    void Press(KeySym sym, int times)
    {
        for (int i = 0; i < times; ++i)
            Key(sym);
    }

private:
    // A key moves the caret and restarts its blink, so for half a flash time after one no blink
    // comes; past that, wait for a blink to go by (the next is then as far away), or for a
    // second without one (the caret rests).
    void SyncToBlink()
    {
        if (MsSince(lastChange_) < 250)
            return;
        probe_->Read(last_);
        const auto start = Clock::now();
        while (MsSince(start) < 1100) {
            probe_->Read(now_);
            if (WindowProbe::Changed(last_, now_) > 0)
                break;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        lastChange_ = Clock::now();
    }

    Display* x_;
    pid_t pid_ = -1;
    Window window_ = 0;
    std::unique_ptr<WindowProbe> probe_;
    std::vector<char> before_, last_, now_, next_; // the window's reads, kept between them
    Clock::time_point lastChange_{};
};

struct KeyKind {
    const char* name;
    KeySym sym;
};
const KeyKind kRound[] = {{"Letter", XK_x},       {"BackSpace", XK_BackSpace}, {"Return", XK_Return},
                          {"Join", XK_BackSpace}, {"Down", XK_Down},           {"Up", XK_Up},
                          {"PageDown", XK_Next},  {"PageUp", XK_Prior}};

AppRun RunApp(VirtualScreen& screen, const std::vector<std::string>& command, double showTimeoutMs)
{
    AppRun run;
    static int started = 0;
    const std::string home =
        zelvo::bench::FolderOf("zelvo-bench-screen-keys") + "/home" + std::to_string(++started);
    EditorSession session(screen, command, home);
    run.failed = session.Show(showTimeoutMs);
    if (!run.failed.empty())
        return run;
    run.probeMs = session.ProbeMs();
    // Down to a #define row of the header (a code row of the kernel file), then one untimed
    // edit so that the first measured one finds the modified state already shown.
    session.Press(XK_Down, 12);
    session.Press(XK_x, 1);
    session.Press(XK_BackSpace, 1);
    run.spontaneous = session.Spontaneous(2000);
    const int rounds = zelvo::bench::CountFromEnvironment("ZELVO_SCREEN_ROUNDS", 12, 1);
    for (int r = 0; r < rounds; ++r)
        for (const KeyKind& k : kRound) {
            const auto t = session.Key(k.sym);
            if (!t) {
                run.failed = std::string("the window did not change after ") + k.name;
                return run;
            }
            run.keys[k.name].first.push_back(t->first);
            run.keys[k.name].settled.push_back(t->second);
        }
    return run;
}

// The file under a name that tells the editors how to show it.
std::string Named(const std::string& file, const std::string& name)
{
    const std::string link = zelvo::bench::FolderOf("zelvo-bench-screen-keys") + "/" + name;
    std::error_code ec;
    fs::remove(link, ec);
    fs::create_symlink(fs::absolute(file), link, ec);
    return link;
}

struct Runs {
    std::string skipped;
    AppRun ours, floor;
};

const Runs& RunsOf(const std::string& file, bool withFloor)
{
    static std::map<std::string, Runs> done;
    if (auto found = done.find(file); found != done.end())
        return found->second;
    Runs& runs = done[file];
    if (!OnPath("Xvfb")) {
        runs.skipped = "no Xvfb";
        return runs;
    }
    VirtualScreen screen;
    if (screen.X() == nullptr) {
        runs.skipped = "no virtual X screen";
        return runs;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(screen.X(), &event, &error, &major, &minor) || !XShmQueryExtension(screen.X())) {
        runs.skipped = "the X server lacks the test or shared-memory extension";
        return runs;
    }
    const double showMs = static_cast<double>(fs::file_size(file)) / 1e6 * 200 + 20000;
    const char* other = std::getenv("ZELVO_SCREEN_OURS");
    runs.ours =
        RunApp(screen, {other ? std::string(other) : std::string(ZELVO_BUILD_DIR) + "/zelvo", file}, showMs);
    if (withFloor) {
        if (OnPath("featherpad"))
            runs.floor = RunApp(screen, {"featherpad", file}, showMs);
        else
            runs.floor.failed = "no featherpad (bench/run.sh installs it)";
    }
    return runs;
}

void Report(benchmark::State& state, const AppRun& run, const std::string& key)
{
    if (!run.failed.empty()) {
        state.SkipWithError(run.failed.c_str());
        return;
    }
    const KeyTimes& t = run.keys.at(key);
    for (auto _ : state)
        state.SetIterationTime(Median(t.first) / 1e3);
    state.counters["worst_ms"] = *std::max_element(t.first.begin(), t.first.end());
    state.counters["settled_ms"] = Median(t.settled);
    state.counters["probe_ms"] = run.probeMs;
    state.counters["spontaneous"] = run.spontaneous;
}

void ReportSkipped(benchmark::State& state, const Runs& runs)
{
    state.SkipWithError(runs.skipped.c_str());
}

std::string KernelFile()
{
    const fs::path p = fs::path(ZELVO_BUILD_DIR) / "kernel" / "c20000.txt";
    return fs::exists(p) ? p.string() : std::string();
}

const bool registered = [] {
    struct File {
        const char* name;
        std::string (*path)();
        bool withFloor;
    };
    static const File files[] = {
        {"HeaderPlain", [] { return Named(zelvo::bench::KernelHeaderOrGenerated(), "header.txt"); }, true},
        {"HeaderHighlighted", [] { return Named(zelvo::bench::KernelHeaderOrGenerated(), "header.h"); },
         true},
        {"Kernel", [] { return KernelFile().empty() ? std::string() : Named(KernelFile(), "kernel.c"); },
         false},
    };
    for (const File& f : files) {
        for (const KeyKind& k : kRound) {
            const std::string base = std::string("ScreenKeys.") + f.name + "." + k.name;
            for (const bool ours : {true, false}) {
                if (!ours && !f.withFloor)
                    continue;
                benchmark::RegisterBenchmark((base + (ours ? "/ours" : "/floor")).c_str(),
                                             [&f, key = std::string(k.name), ours](benchmark::State& state) {
                                                 const std::string path = f.path();
                                                 if (path.empty()) {
                                                     state.SkipWithError(
                                                         "no kernel files: run bench/kernel-files.sh");
                                                     return;
                                                 }
                                                 const Runs& runs = RunsOf(path, f.withFloor);
                                                 if (!runs.skipped.empty())
                                                     return ReportSkipped(state, runs);
                                                 Report(state, ours ? runs.ours : runs.floor, key);
                                             })
                    ->Iterations(1)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    // The kernel file's longest key beside the goal line.
    for (const bool ours : {true, false})
        benchmark::RegisterBenchmark(
            ours ? "ScreenKeys.KernelWorst/ours" : "ScreenKeys.KernelWorst/floor",
            [ours](benchmark::State& state) {
                const std::string path = KernelFile();
                if (path.empty()) {
                    state.SkipWithError("no kernel files: run bench/kernel-files.sh");
                    return;
                }
                const Runs& runs = RunsOf(Named(path, "kernel.c"), false);
                if (!runs.skipped.empty())
                    return ReportSkipped(state, runs);
                if (!runs.ours.failed.empty()) {
                    state.SkipWithError(runs.ours.failed.c_str());
                    return;
                }
                double worst = 0;
                for (const auto& [name, t] : runs.ours.keys)
                    worst = std::max(worst, *std::max_element(t.first.begin(), t.first.end()));
                for (auto _ : state)
                    state.SetIterationTime((ours ? worst : kGoalMs) / 1e3);
            })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
