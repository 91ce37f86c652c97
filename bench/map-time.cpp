// map-time COMMAND [ARGS...]: starts COMMAND on the X display of $DISPLAY,
// waits until it maps its first top-level window, and prints the
// milliseconds from the start to that moment and the command's resident
// memory then (KiB); then ends the command. For scripts/start-time.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

long ResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: map-time COMMAND [ARGS...]\n");
        return 2;
    }
    // Watch the root window before the command starts, so no map is missed.
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "map-time: cannot open the display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_request_check(x, xcb_change_window_attributes_checked(x, root, XCB_CW_EVENT_MASK, &mask));

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    if (pid < 0) return 1;

    // A command that ends, or shows nothing for a minute, maps nothing.
    int result = 1;
    int status = 0;
    bool ended = false;
    pollfd display{xcb_get_file_descriptor(x), POLLIN, 0};
    for (int waited = 0; !ended && waited < 600;) {
        xcb_generic_event_t* event = xcb_poll_for_event(x);
        if (!event) {
            if (xcb_connection_has_error(x)) break;
            if (poll(&display, 1, 100) == 0) ++waited;
            ended = waitpid(pid, &status, WNOHANG) == pid;
            continue;
        }
        const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                            reinterpret_cast<xcb_map_notify_event_t*>(event)->event == root;
        std::free(event);
        if (!mapped) continue;
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("%.2f %ld\n", ms, ResidentKiB(pid));
        result = 0;
        break;
    }
    if (!ended) {
        kill(pid, SIGTERM);
        waitpid(pid, &status, 0);
    }
    xcb_disconnect(x);
    if (result != 0) std::fprintf(stderr, "map-time: %s mapped no window\n", argv[1]);
    return result;
}
