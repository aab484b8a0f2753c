// Measures a windowed program as its user meets it, on the X display of $DISPLAY: the time
// from its start to its first mapped window, its resident memory once it has settled, and
// the processor time it then takes over a stretch of seconds (all its threads).
//
//   quenvor-window-probe [--runs N] [--settle-ms MS] [--cpu-seconds S] -- PROGRAM [ARG...]
//
// Prints one line per run and then the medians:
//   median startup_ms 41.2 rss_kb 25012 cpu_ms 812.0 window 890x502

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// What one run measured. A -1 stands for a value that was not obtained, and a size of 0x0 for a
// window whose geometry was not read.
struct Run {
    double startupMs = -1;
    long rssKb = -1;
    double cpuMs = -1;
    int width = 0;
    int height = 0;
};

// The VmRSS line of the process's status file, in kB, or -1 when the file or the line is not
// there.
long residentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:")) {
            // Skips the six characters of the label; atol passes over the blanks and stops at the
            // unit, so "VmRSS:   25012 kB" gives 25012.
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

// Nanoseconds on a processor, all threads of pid together.
double cpuNs(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    double total = 0;
    if (DIR* dir = ::opendir(tasks.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            // Skips "." and ".."; the other entries are named by thread number.
            if (entry->d_name[0] == '.') {
                continue;
            }
            std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
            double ns = 0;
            // The first number in schedstat is the time spent on a processor. A thread that ended
            // after the listing has no file to read and adds nothing.
            if (stat >> ns) {
                total += ns;
            }
        }
        ::closedir(dir);
    }
    return total;
}

// One run of program on the display of x (one connection for every run: a server that has
// no client left resets itself).
Run runOnce(xcb_connection_t* x, char** program, int settleMs, double cpuSeconds) {
    Run run;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    // Reports the mapping of the root's direct children, whichever client owns them. It is
    // selected before the fork, so that even a very quick program cannot map its window unnoticed.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);
    xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr);  // the server has it

    // Starts before the fork, so the startup time includes the fork and the loading of the
    // program.
    const Clock::time_point start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::execvp(program[0], program);
        ::_exit(127);
    }
    xcb_window_t mapped = 0;
    while (mapped == 0) {
        xcb_generic_event_t* event = xcb_poll_for_event(x);
        if (event == nullptr) {
            if (xcb_connection_has_error(x) || Clock::now() - start > std::chrono::seconds(20)) {
                break;
            }
            // Sleeps until the server sends something, but at most 100 ms, so that the 20 second
            // limit is checked even on a silent display.
            pollfd wait{xcb_get_file_descriptor(x), POLLIN, 0};
            ::poll(&wait, 1, 100);
            continue;
        }
        // The top bit only marks an event sent by another client, so it is masked off before the
        // comparison.
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            // Override-redirect windows, such as menus and tooltips, bypass the window manager and
            // do not end the wait.
            if (!map->override_redirect) {
                mapped = map->window;
            }
        }
        std::free(event);
    }
    run.startupMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (mapped == 0) {
        std::fprintf(stderr, "quenvor-window-probe: %s mapped no window\n", program[0]);
        run.startupMs = -1;
    }
    // With no window mapped the request names window 0, the server answers with an error, the
    // reply is null and the size stays 0x0.
    if (xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(x, xcb_get_geometry(x, mapped), nullptr)) {
        run.width = geometry->width;
        run.height = geometry->height;
        std::free(geometry);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    run.rssKb = residentKb(child);
    // Without a stretch to measure, cpuMs keeps its -1.
    if (cpuSeconds > 0) {
        const double before = cpuNs(child);
        std::this_thread::sleep_for(std::chrono::duration<double>(cpuSeconds));
        // The difference of two readings, from nanoseconds to milliseconds: 812000000 ns is 812.0
        // ms.
        run.cpuMs = (cpuNs(child) - before) / 1e6;
    }
    ::kill(child, SIGTERM);
    int status = 0;
    // Allows about two seconds (200 waits of 10 ms) for an orderly end after SIGTERM.
    for (int i = 0; i < 200 && ::waitpid(child, &status, WNOHANG) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // If the loop has already reaped the child, this returns -1, not 0, so SIGKILL goes only to a
    // child that is still running.
    if (::waitpid(child, &status, WNOHANG) == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    const std::uint32_t none = 0;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &none);
    xcb_flush(x);
    // Drops the events already queued, so that they are not taken for the next run's first window.
    while (xcb_generic_event_t* event = xcb_poll_for_event(x)) {
        std::free(event);
    }
    return run;
}

// The middle of the sorted values, or the upper of the middle two: index 2 for both four and five
// values. An empty list gives zero. Runs marked -1 take part like the others.
template <typename T>
T median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? T{} : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    int settleMs = 1000;
    double cpuSeconds = 0;
    int i = 1;
    // Reads options in pairs up to "--". The loop leaves i on the separator, so the program's own
    // arguments start at i + 1; an option not known here is passed over.
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (i + 1 >= argc) {
            break;
        }
        if (std::strcmp(argv[i], "--runs") == 0) {
            runs = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--settle-ms") == 0) {
            settleMs = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--cpu-seconds") == 0) {
            cpuSeconds = std::atof(argv[++i]);
        }
    }
    // Reached when "--" is absent or nothing follows it.
    if (i + 1 >= argc) {
        std::fprintf(stderr,
                     "usage: quenvor-window-probe [--runs N] [--settle-ms MS] "
                     "[--cpu-seconds S] -- PROGRAM [ARG...]\n");
        return 64;
    }
    std::vector<double> startups;
    std::vector<long> rss;
    std::vector<double> cpu;
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "quenvor-window-probe: no X display\n");
        return 2;
    }
    // Kept after the loop because the closing line prints the size of the last run, not a median
    // size.
    Run last;
    for (int n = 0; n < runs; ++n) {
        last = runOnce(x, argv + i + 1, settleMs, cpuSeconds);
        std::printf("run %d startup_ms %.1f rss_kb %ld cpu_ms %.1f window %dx%d\n", n + 1,
                    last.startupMs, last.rssKb, last.cpuMs, last.width, last.height);
        startups.push_back(last.startupMs);
        rss.push_back(last.rssKb);
        cpu.push_back(last.cpuMs);
    }
    xcb_disconnect(x);
    std::printf("median startup_ms %.1f rss_kb %ld cpu_ms %.1f window %dx%d\n", median(startups),
                median(rss), median(cpu), last.width, last.height);
    return 0;
}
