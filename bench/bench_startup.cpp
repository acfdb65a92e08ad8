// Start-up: from starting the process to the first painted main window, for
// the program and for a bare QMainWindow program with as many actions and
// tool bars, in turn in the same run. Each start gets new empty
// XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_CACHE_HOME folders (a first start,
// with the disk cache warm after the warm-up starts) and MARROWLARK_TRACE=1;
// the time ends when the "marrowlark: first paint" line reaches standard
// error. A start whose main window the X server never maps fails, whatever
// it wrote. The process is then asked to quit (SIGTERM) and reaped outside
// the time.
//
// BM_IdleCpuWithOpenDocument opens a 4000 x 4000 document of five layers,
// lets it rest (nothing moves, no input comes) and reads the CPU time all
// of the program's threads take over the next seconds, from the kernel's
// own accounting: what an open, untouched document costs; and how often the
// interface thread woke meanwhile (a timer left running shows there first).
//
// BM_FirstStartToWindowMapped times, five times, a first start on empty
// folders from exec to the moment the X server maps a top-level window of
// the started process, then a warm start on the folders that start left;
// the counters give both medians and their ratio.
//
// Needs an X display: without DISPLAY it runs itself again under
// `xvfb-run -a`; without either it says so and does nothing.
//
// A benchmark that could not measure reports no time, and the program then
// exits with 1.
//
// MARROWLARK_BENCH_PROGRAM names another build of the program to time in
// place of this one (an older build, for a before-and-after pair).
//
// `bench_startup --once PROGRAM [ARG ...]` starts one program that way and
// returns after it quit, so a whole-process timer can time the two starts.
#include "bench/bench_documents.h"
#include "bench/bench_main.h"

#include "formats/kvp/kvp_document.h"

#include <benchmark/benchmark.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* kReadyLine = "marrowlark: first paint\n";
constexpr int kPaintTimeoutMs = 30000;
constexpr int kQuitTimeoutMs = 10000;
constexpr int kWarmupStarts = 2;
constexpr const char* kUnderXvfb = "MARROWLARK_BENCH_UNDER_XVFB";

using Clock = std::chrono::steady_clock;

// A run that could not measure reports no time and ends the program with a
// failure, so a script that runs it sees the fault and not a figure.
bool g_runFailed = false;

void failRun(benchmark::State& state, const char* why)
{
    g_runFailed = true;
    state.SkipWithError(why);
}

int remainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return int(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

// What a started program writes to its standard error, searched for one
// line as it comes.
struct TOutputScan {
    const char* wanted = nullptr; // null: read to the end
    std::string tail;
    bool seen = false;

    // Takes what one read gave.
    void take(const char* bytes, size_t n)
    {
        if (!wanted || seen)
            return;
        tail.append(bytes, n);
        seen = tail.find(wanted) != std::string::npos;
        // Keep only a tail long enough to hold a line split across reads.
        if (tail.size() > 4096)
            tail.erase(0, tail.size() - 256);
    }
};

// One read of fd into the scan: 1 read, 0 the end, -1 an error (an
// interrupted read counts as read).
int readInto(int fd, TOutputScan& scan)
{
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0)
        return errno == EINTR ? 1 : -1;
    if (n == 0)
        return 0;
    scan.take(buffer, size_t(n));
    return 1;
}

// Reads fd until the scan's line has been seen (when it has one) or the
// end; false on the deadline or a read error.
bool readUntil(int fd, TOutputScan& scan, Clock::time_point deadline)
{
    while (!scan.seen) {
        pollfd p = {fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, remainingMs(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        const int r = readInto(fd, scan);
        if (r <= 0)
            return scan.wanted == nullptr && r == 0;
    }
    return true;
}

bool readUntil(int fd, const char* wanted, Clock::time_point deadline)
{
    TOutputScan scan;
    scan.wanted = wanted;
    return readUntil(fd, scan, deadline);
}

// Waits for the child to end, killing it after the deadline.
void reap(pid_t pid, Clock::time_point deadline)
{
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid || (r < 0 && errno != EINTR))
            return;
        if (remainingMs(deadline) == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return;
        }
        ::usleep(2000);
    }
}

// Sees the X server map top-level windows: one connection for the whole
// run, emptied of older maps before each start and asked afterwards whether
// a window of the started process came. Kept open, it also keeps the X
// server from resetting each time a timed program quits and leaves it
// without clients: a connection made during such a reset fails, which
// failed the run at random.
class MapWatch {
public:
    MapWatch()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_root = screen->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        const char name[] = "_NET_WM_PID";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, sizeof name - 1, name), nullptr);
        if (atom) {
            m_pidAtom = atom->atom;
            free(atom);
        }
        xcb_flush(m_connection);
    }
    ~MapWatch() { xcb_disconnect(m_connection); }
    bool usable() const { return !xcb_connection_has_error(m_connection) && m_pidAtom != XCB_NONE; }

    // Drops the events of earlier starts.
    void forgetEarlierMaps()
    {
        // A round trip, so every event sent before it has arrived.
        free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
            free(event);
    }

    // True when a window of pid (not a popup) is mapped before the deadline.
    // Meanwhile the program's output on outputFd goes into the scan: a
    // program that writes more than a pipe holds before its window shows
    // (the trace's widget tree does) would otherwise wait on the pipe and
    // never map it.
    bool waitMapped(pid_t pid, Clock::time_point deadline, int outputFd, TOutputScan& output)
    {
        const int fd = xcb_get_file_descriptor(m_connection);
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                const bool ours = mapped && !map->override_redirect && pidOf(map->window) == uint32_t(pid);
                free(event);
                if (ours)
                    return true;
            }
            if (xcb_connection_has_error(m_connection))
                return false;
            pollfd p[2] = {{fd, POLLIN, 0}, {outputFd, POLLIN, 0}};
            const int ready = ::poll(p, outputFd >= 0 ? 2 : 1, remainingMs(deadline));
            if (ready == 0 || (ready < 0 && errno != EINTR))
                return false;
            // At the output's end (or an error) only the X server is watched.
            if (ready > 0 && outputFd >= 0 && (p[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0 &&
                readInto(outputFd, output) <= 0)
                outputFd = -1;
        }
    }

private:
    uint32_t pidOf(xcb_window_t window)
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1),
            nullptr);
        uint32_t pid = 0;
        if (reply && xcb_get_property_value_length(reply) == 4)
            std::memcpy(&pid, xcb_get_property_value(reply), 4);
        free(reply);
        return pid;
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = XCB_NONE;
    xcb_atom_t m_pidAtom = XCB_NONE;
};

// What ends a timed start.
enum class StartEnd { kFirstPaintLine, kWindowMapped };

// One start of args[0] with the folders under base (new empty ones when
// base is empty): the seconds to its end, or a negative number when it
// never came.
double timeStart(const std::vector<std::string>& args, StartEnd end = StartEnd::kFirstPaintLine,
                 const std::string& folders = std::string())
{
    QTemporaryDir home;
    if (folders.empty() && !home.isValid())
        return -1;
    const std::string base = folders.empty() ? home.path().toStdString() : folders;
    // Either end counts only with the main window mapped: a program that
    // writes its first paint line without a window on the screen (an
    // offscreen platform, a window never shown) fails the run.
    static MapWatch* maps = nullptr;
    if (!maps)
        maps = new MapWatch(); // lives as long as the run
    if (!maps->usable())
        return -1;
    maps->forgetEarlierMaps();
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return -1;
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const Clock::time_point start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (base + "/cache").c_str(), 1);
        ::setenv("MARROWLARK_TRACE", "1", 1);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(pipeFds[1], 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    if (pid < 0) {
        ::close(pipeFds[0]);
        return -1;
    }
    const Clock::time_point deadline = start + std::chrono::milliseconds(kPaintTimeoutMs);
    TOutputScan output;
    output.wanted = kReadyLine;
    const bool mapped = maps->waitMapped(pid, deadline, pipeFds[0], output);
    const double mappedAt = std::chrono::duration<double>(Clock::now() - start).count();
    // The whole start up to the first paint is waited for before the quit,
    // so a warm start that follows finds the folders as a start leaves them.
    const bool painted = mapped && readUntil(pipeFds[0], output, deadline);
    const double paintedAt = std::chrono::duration<double>(Clock::now() - start).count();
    const bool ended = mapped && painted;
    const double seconds = end == StartEnd::kWindowMapped ? mappedAt : paintedAt;
    ::kill(pid, SIGTERM);
    // Drained to the end, so a quitting program never blocks on its output.
    const Clock::time_point quitBy = Clock::now() + std::chrono::milliseconds(kQuitTimeoutMs);
    readUntil(pipeFds[0], nullptr, quitBy);
    ::close(pipeFds[0]);
    reap(pid, quitBy);
    return ended ? seconds : -1;
}

std::string programPath()
{
    const char* other = std::getenv("MARROWLARK_BENCH_PROGRAM");
    return other && *other ? std::string(other) : std::string(MARROWLARK_PROGRAM);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double minimum(const std::vector<double>& v)
{
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

// Per iteration one start of the bare program, then one of the program;
// the manual time is the program's. The counters give both sides' minimum
// and median (ms), the ratio of the medians and the median of the ratios
// pair by pair, which holds when the machine's speed drifts.
void BM_StartupToFirstPaint(benchmark::State& state)
{
    const std::vector<std::string> program = {programPath()};
    const std::vector<std::string> bare = {MARROWLARK_BARE_PROGRAM};
    double firstProgram = 0;
    for (int i = 0; i < kWarmupStarts; ++i) {
        const double t = timeStart(program);
        firstProgram = i == 0 ? t : firstProgram;
        if (timeStart(bare) < 0 || t < 0) {
            failRun(state, "no main window mapped and painted by a start");
            return;
        }
    }
    std::vector<double> programTimes, bareTimes, ratios;
    for (auto _ : state) {
        const double b = timeStart(bare);
        const double p = timeStart(program);
        if (b < 0 || p < 0) {
            failRun(state, "no main window mapped and painted by a start");
            return;
        }
        state.SetIterationTime(p);
        programTimes.push_back(p);
        bareTimes.push_back(b);
        ratios.push_back(p / b);
    }
    state.counters["program_min_ms"] = minimum(programTimes) * 1e3;
    state.counters["program_median_ms"] = median(programTimes) * 1e3;
    state.counters["bare_min_ms"] = minimum(bareTimes) * 1e3;
    state.counters["bare_median_ms"] = median(bareTimes) * 1e3;
    state.counters["ratio_of_medians"] = median(programTimes) / median(bareTimes);
    state.counters["median_pair_ratio"] = median(ratios);
    state.counters["first_start_ms"] = firstProgram * 1e3;
}
BENCHMARK(BM_StartupToFirstPaint)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

// Per iteration a first start of the program on empty folders, timed from
// exec to its main window mapped, then a warm start on the folders it left;
// the manual time is the first start's, the counters give both medians and
// their ratio, and the bare program's first start for scale.
void BM_FirstStartToWindowMapped(benchmark::State& state)
{
    const std::vector<std::string> program = {programPath()};
    const std::vector<std::string> bare = {MARROWLARK_BARE_PROGRAM};
    // Warms the disk cache; not counted.
    if (timeStart(program, StartEnd::kWindowMapped) < 0) {
        failRun(state, "no main window mapped");
        return;
    }
    std::vector<double> firstTimes, warmTimes, bareTimes;
    for (auto _ : state) {
        QTemporaryDir home;
        const double first = timeStart(program, StartEnd::kWindowMapped, home.path().toStdString());
        const double warm = timeStart(program, StartEnd::kWindowMapped, home.path().toStdString());
        const double b = timeStart(bare, StartEnd::kWindowMapped);
        if (!home.isValid() || first < 0 || warm < 0 || b < 0) {
            failRun(state, "no main window mapped");
            return;
        }
        state.SetIterationTime(first);
        firstTimes.push_back(first);
        warmTimes.push_back(warm);
        bareTimes.push_back(b);
    }
    state.counters["first_median_ms"] = median(firstTimes) * 1e3;
    state.counters["warm_median_ms"] = median(warmTimes) * 1e3;
    state.counters["bare_median_ms"] = median(bareTimes) * 1e3;
    state.counters["first_over_warm"] = median(firstTimes) / median(warmTimes);
}
BENCHMARK(BM_FirstStartToWindowMapped)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The CPU time (nanoseconds) the threads of pid have run, from the kernel's
// scheduler statistics; negative when they cannot be read.
int64_t threadsCpuNs(pid_t pid)
{
    const std::string folder = "/proc/" + std::to_string(pid) + "/task";
    QDir tasks(QString::fromStdString(folder));
    if (!tasks.exists())
        return -1;
    int64_t total = 0;
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task) + QStringLiteral("/schedstat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue; // a thread that ended meanwhile
        total += stat.readAll().split(' ').value(0).toLongLong();
    }
    return total;
}

// How often the interface thread (the process's first, whose id is pid)
// has been put on a processor: each wake-up is one more. Negative when it
// cannot be read.
int64_t interfaceThreadRuns(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/task/%1/schedstat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const int64_t runs = stat.readAll().trimmed().split(' ').value(2).toLongLong(&ok);
    return ok ? runs : -1;
}

constexpr int kIdleSide = 4000;
constexpr int kIdleLayers = 5;
constexpr int kIdleSettleMs = 8000;
constexpr int kIdleMeasureMs = 10000;

void BM_IdleCpuWithOpenDocument(benchmark::State& state)
{
    QTemporaryDir home;
    const QString file = home.filePath(QStringLiteral("idle.kvp"));
    {
        vemo::bench::TBenchDocument d(kIdleSide, kIdleSide);
        d.doc->addSizedSelection(kIdleSide, kIdleSide);
        for (int i = 0; i < kIdleLayers && d.ok; ++i)
            if (vemo::CMangaLayer* layer = d.add())
                d.ok = vemo::bench::paintLayer(layer->grid32, i);
        vemo::TKvpSaveParam param;
        if (!home.isValid() || !d.ok || !vemo::saveKvpFile(*d.doc, file.toStdWString(), param)) {
            failRun(state, "the document was not written");
            return;
        }
    }
    const std::string base = home.path().toStdString();
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        failRun(state, "no pipe");
        return;
    }
    const std::string path = QFile::encodeName(file).toStdString();
    const std::string program = programPath();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (base + "/cache").c_str(), 1);
        ::setenv("MARROWLARK_TRACE", "1", 1);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(pipeFds[1], 2);
        ::execl(program.c_str(), program.c_str(), path.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    const bool opened = pid > 0 && readUntil(pipeFds[0], "marrowlark: document ",
                                             Clock::now() + std::chrono::milliseconds(60000));
    double msPerSecond = -1;
    double wakeupsPerSecond = -1;
    if (opened) {
        // Rests, reading what it writes so it never blocks on the pipe.
        (void)readUntil(pipeFds[0], "\x01", Clock::now() + std::chrono::milliseconds(kIdleSettleMs));
        for (auto _ : state) {
            const int64_t before = threadsCpuNs(pid);
            const int64_t runsBefore = interfaceThreadRuns(pid);
            const Clock::time_point from = Clock::now();
            (void)readUntil(pipeFds[0], "\x01", from + std::chrono::milliseconds(kIdleMeasureMs));
            const double seconds = std::chrono::duration<double>(Clock::now() - from).count();
            const int64_t after = threadsCpuNs(pid);
            const int64_t runsAfter = interfaceThreadRuns(pid);
            if (before >= 0 && after >= before)
                msPerSecond = double(after - before) / 1e6 / seconds;
            if (runsBefore >= 0 && runsAfter >= runsBefore)
                wakeupsPerSecond = double(runsAfter - runsBefore) / seconds;
            state.SetIterationTime(seconds);
        }
    }
    if (pid > 0)
        ::kill(pid, SIGTERM);
    const Clock::time_point quitBy = Clock::now() + std::chrono::milliseconds(kQuitTimeoutMs);
    readUntil(pipeFds[0], nullptr, quitBy);
    ::close(pipeFds[0]);
    if (pid > 0)
        reap(pid, quitBy);
    if (msPerSecond < 0 || wakeupsPerSecond < 0) {
        failRun(state, opened ? "its CPU time was not read" : "the document did not open");
        return;
    }
    state.counters["idle_cpu_ms_per_s"] = msPerSecond;
    state.counters["ui_wakeups_per_s"] = wakeupsPerSecond;
}
BENCHMARK(BM_IdleCpuWithOpenDocument)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Without a display, the same command again under a virtual X server that
// does not reset whenever its last client leaves (each start is otherwise
// met by a server in its reset). Returns only when there is nothing to run
// it under.
void runUnderXvfb(int argc, char** argv)
{
    std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"),
                               const_cast<char*>("-s"), const_cast<char*>("-noreset -screen 0 1920x1080x24")};
    for (int i = 0; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    ::setenv(kUnderXvfb, "1", 1);
    ::execvp("xvfb-run", args.data());
}

} // namespace

int main(int argc, char** argv)
{
    const char* display = std::getenv("DISPLAY");
    if ((!display || !*display) && !std::getenv(kUnderXvfb))
        runUnderXvfb(argc, argv);
    if (!display || !*display) {
        std::printf("bench_startup: skipped, no DISPLAY and no xvfb-run\n");
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "--once") == 0) {
        const double t = timeStart(std::vector<std::string>(argv + 2, argv + argc));
        return t < 0 ? 1 : 0;
    }
    const int result = vemo::bench::runBenchmarks(argc, argv);
    return result != 0 ? result : g_runFailed ? 1 : 0;
}
