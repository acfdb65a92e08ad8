// Start-up: from starting the process to the first painted main window, for
// the program and for a bare QMainWindow program with as many actions and
// tool bars, in turn in the same run. Each start gets new empty
// XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_CACHE_HOME folders (a first start,
// with the disk cache warm after the warm-up starts) and MARROWLARK_TRACE=1;
// the time ends when the "marrowlark: first paint" line reaches standard
// error. The process is then asked to quit (SIGTERM) and reaped outside
// the time.
//
// Needs an X display: without DISPLAY it runs itself again under
// `xvfb-run -a`; without either it says so and does nothing.
//
// `bench_startup --once PROGRAM [ARG ...]` starts one program that way and
// returns after it quit, so a whole-process timer can time the two starts.
#include "bench/bench_main.h"

#include <benchmark/benchmark.h>

#include <QtCore/QTemporaryDir>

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

int remainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return int(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

// Reads fd until `wanted` has been seen (when given) or the end; false on
// the deadline or a read error.
bool readUntil(int fd, const char* wanted, Clock::time_point deadline)
{
    std::string seen;
    char buffer[4096];
    for (;;) {
        pollfd p = {fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, remainingMs(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return wanted == nullptr && n == 0;
        if (!wanted)
            continue;
        seen.append(buffer, size_t(n));
        if (seen.find(wanted) != std::string::npos)
            return true;
        // Keep only a tail long enough to hold a line split across reads.
        if (seen.size() > 4096)
            seen.erase(0, seen.size() - 256);
    }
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

// One start of argv[0] with folders of its own: the seconds to the first
// paint line, or a negative number when it never came.
double timeStart(const std::vector<std::string>& args)
{
    QTemporaryDir home;
    if (!home.isValid())
        return -1;
    const std::string base = home.path().toStdString();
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
    const bool painted = readUntil(pipeFds[0], kReadyLine, start + std::chrono::milliseconds(kPaintTimeoutMs));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ::kill(pid, SIGTERM);
    // Drained to the end, so a quitting program never blocks on its output.
    const Clock::time_point quitBy = Clock::now() + std::chrono::milliseconds(kQuitTimeoutMs);
    readUntil(pipeFds[0], nullptr, quitBy);
    ::close(pipeFds[0]);
    reap(pid, quitBy);
    return painted ? seconds : -1;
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
    const std::vector<std::string> program = {MARROWLARK_PROGRAM};
    const std::vector<std::string> bare = {MARROWLARK_BARE_PROGRAM};
    double firstProgram = 0;
    for (int i = 0; i < kWarmupStarts; ++i) {
        const double t = timeStart(program);
        firstProgram = i == 0 ? t : firstProgram;
        if (timeStart(bare) < 0 || t < 0) {
            state.SkipWithError("no first paint line from a start");
            return;
        }
    }
    std::vector<double> programTimes, bareTimes, ratios;
    for (auto _ : state) {
        const double b = timeStart(bare);
        const double p = timeStart(program);
        if (b < 0 || p < 0) {
            state.SkipWithError("no first paint line from a start");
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

// Without a display, the same command again under a virtual X server.
// Returns only when there is nothing to run it under.
void runUnderXvfb(int argc, char** argv)
{
    std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"),
                               const_cast<char*>("-s"), const_cast<char*>("-screen 0 1920x1080x24")};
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
    return vemo::bench::runBenchmarks(argc, argv);
}
