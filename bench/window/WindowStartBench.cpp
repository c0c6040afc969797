// Time from process start to the first painted frame of a program's window, on an X server of
// its own (Xvfb, no window manager): the reminders window on a staged program folder beside a
// bare Qt Widgets dialog, alternately, in one run.
//
// How it is measured: the harness watches the root window for new top-level windows and puts
// an X Damage monitor on each as soon as it is created, before the toolkit maps and paints it.
// The clock starts just before the process is spawned; the first Damage report on any of its
// windows is its first painted frame. For the reminders window, which lays itself out after
// its first paint, the time of the first frame at its laid-out size is reported as well. Each
// window is then closed with WM_DELETE_WINDOW (as a close box does) and the process awaited.
//   window_start_bench STAGE_DIR BARE_DIALOG [RUNS]
#include "tests/support/VirtualDisplay.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

int IgnoreErrors(Display *, XErrorEvent *) { return 0; }

struct Times {
    double firstFrameMs = -1;
    double laidOutFrameMs = -1; // first frame at the expected size, when one is expected
};

class Harness {
public:
    Harness(const zztest::VirtualDisplay &server, Display *display, int damageEvent)
        : m_server(server)
        , m_display(display)
        , m_damageEvent(damageEvent)
    {
        XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
        XSync(m_display, False);
    }

    // Runs `argv` in `folder` until its window has shown a frame (and, with `laidOut`, a frame at
    // that size), then closes it.
    std::optional<Times> Measure(const std::vector<std::string> &argv, const std::string &folder,
        std::optional<std::pair<int, int>> laidOut)
    {
        Drain();
        std::vector<std::string> env;
        for (char **e = environ; *e != nullptr; ++e) {
            if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0
                && std::strncmp(*e, "WAYLAND_DISPLAY=", 16) != 0)
                env.emplace_back(*e);
        }
        env.push_back(std::string("DISPLAY=") + DisplayString(m_display));
        env.emplace_back("QT_QPA_PLATFORM=xcb");
        std::vector<char *> envp, args;
        for (std::string &e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> argvCopy = argv;
        for (std::string &a : argvCopy)
            args.push_back(a.data());
        args.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const Clock::time_point start = Clock::now();
        const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return std::nullopt;

        Times times;
        Window shown = 0;
        bool atSize = !laidOut;
        const Clock::time_point deadline = start + std::chrono::seconds(20);
        while (Clock::now() < deadline && (times.firstFrameMs < 0 || (laidOut && times.laidOutFrameMs < 0))) {
            if (!WaitForEvent(deadline))
                break;
            XEvent event;
            XNextEvent(m_display, &event);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (event.type == CreateNotify) {
                XDamageCreate(m_display, event.xcreatewindow.window, XDamageReportNonEmpty);
            } else if (event.type == MapNotify) {
                shown = event.xmap.window;
            } else if (event.type == ConfigureNotify && laidOut && event.xconfigure.window == shown) {
                atSize
                    = event.xconfigure.width == laidOut->first && event.xconfigure.height == laidOut->second;
            } else if (event.type == m_damageEvent + XDamageNotify) {
                const auto &damage = reinterpret_cast<const XDamageNotifyEvent &>(event);
                XDamageSubtract(m_display, damage.damage, None, None);
                if (times.firstFrameMs < 0)
                    times.firstFrameMs = ms;
                if (laidOut && atSize && damage.drawable == shown && times.laidOutFrameMs < 0)
                    times.laidOutFrameMs = ms;
            }
        }
        if (shown != 0)
            m_server.Close(shown);
        int status = 0;
        const Clock::time_point closeBy = Clock::now() + std::chrono::seconds(10);
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (Clock::now() > closeBy) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                break;
            }
            usleep(2000);
        }
        if (times.firstFrameMs < 0)
            return std::nullopt;
        return times;
    }

private:
    bool WaitForEvent(Clock::time_point deadline)
    {
        while (XPending(m_display) == 0) {
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return false;
            fd_set fds;
            FD_ZERO(&fds);
            FD_SET(ConnectionNumber(m_display), &fds);
            timeval timeout { static_cast<time_t>(left.count() / 1000000),
                static_cast<suseconds_t>(left.count() % 1000000) };
            select(ConnectionNumber(m_display) + 1, &fds, nullptr, nullptr, &timeout);
        }
        return true;
    }

    void Drain()
    {
        XSync(m_display, False);
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
        }
    }

    const zztest::VirtualDisplay &m_server; // closes windows as their close box does
    Display *m_display;
    int m_damageEvent;
};

double Median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: window_start_bench STAGE_DIR BARE_DIALOG [RUNS [OTHER_STAGE_DIR...]]\n");
        return 2;
    }
    std::vector<std::string> stages { argv[1] };
    for (int i = 4; i < argc; ++i)
        stages.emplace_back(argv[i]);
    const std::string bare = argv[2];
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 15;

    zztest::VirtualDisplay server;
    if (!server.IsRunning()) {
        std::fprintf(stderr, "%s\n", server.Error().c_str());
        return 1;
    }
    Display *display = XOpenDisplay(server.Name().c_str());
    int damageEvent = 0, damageError = 0;
    if (display == nullptr || !XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "no X Damage extension on %s\n", server.Name().c_str());
        return 1;
    }
    XSetErrorHandler(IgnoreErrors);
    Harness harness(server, display, damageEvent);

    std::vector<double> bareFirst;
    std::vector<std::vector<double>> windowFirst(stages.size()), windowLaidOut(stages.size());
    // One unmeasured run of each first, so that all start from warm file caches.
    for (int run = -1; run < runs; ++run) {
        const std::optional<Times> b = harness.Measure({ bare }, stages[0], std::nullopt);
        if (!b) {
            std::fprintf(stderr, "run %d: the bare dialog did not show\n", run);
            return 1;
        }
        if (run >= 0)
            bareFirst.push_back(b->firstFrameMs);
        for (std::size_t s = 0; s < stages.size(); ++s) {
            const std::string &stage = stages[s];
            std::ofstream(stage + "/vkl.INI", std::ios::binary) << "[Main]\r\nDBPath=custom\r\n";
            const std::optional<Times> w
                = harness.Measure({ stage + "/zizoridev" }, stage, std::make_pair(698, 492));
            if (!w) {
                std::fprintf(stderr, "run %d: the window of %s did not show\n", run, stage.c_str());
                return 1;
            }
            if (run < 0)
                continue;
            windowFirst[s].push_back(w->firstFrameMs);
            // A run whose window never reached its laid-out size in time has no such frame.
            if (w->laidOutFrameMs >= 0)
                windowLaidOut[s].push_back(w->laidOutFrameMs);
        }
    }
    const double bareMedian = Median(bareFirst);
    std::printf("runs: %d each, alternating, medians (min)\n", runs);
    std::printf("bare Qt Widgets dialog, first frame:        %7.1f ms (%.1f)\n", bareMedian,
        *std::min_element(bareFirst.begin(), bareFirst.end()));
    for (std::size_t s = 0; s < stages.size(); ++s) {
        if (stages.size() > 1)
            std::printf("%s:\n", stages[s].c_str());
        std::printf("reminders window, first frame:              %7.1f ms (%.1f)  ratio %.2f\n",
            Median(windowFirst[s]), *std::min_element(windowFirst[s].begin(), windowFirst[s].end()),
            Median(windowFirst[s]) / bareMedian);
        if (windowLaidOut[s].empty()) {
            std::printf("reminders window, first laid-out frame:     none shown\n");
            continue;
        }
        std::printf("reminders window, first laid-out frame:     %7.1f ms (%.1f)  ratio %.2f  (%zu runs)\n",
            Median(windowLaidOut[s]), *std::min_element(windowLaidOut[s].begin(), windowLaidOut[s].end()),
            Median(windowLaidOut[s]) / bareMedian, windowLaidOut[s].size());
    }
    XCloseDisplay(display);
    return 0;
}
