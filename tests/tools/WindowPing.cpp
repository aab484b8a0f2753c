// quenvor-windowping WINDOW COUNT: asks the X11 window WINDOW (a number, as xdotool prints
// it) COUNT times whether its program answers, with the window manager's ping
// (_NET_WM_PING, which a program answers from its event loop), one ping after the other.
// Prints the longest time to an answer in milliseconds; exits with 1, printing "no answer",
// when one ping has no answer within 10 s.

#include <poll.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return result;
}

// Sends one ping with the number stamp and waits for its answer; the milliseconds it took,
// or -1.
long ping(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window,
          xcb_atom_t protocols, xcb_atom_t pingAtom, std::uint32_t stamp) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = protocols;
    event.data.data32[0] = pingAtom;
    event.data.data32[1] = stamp;
    event.data.data32[2] = window;
    const auto start = std::chrono::steady_clock::now();
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
    const auto deadline = start + std::chrono::seconds(10);
    for (;;) {
        while (xcb_generic_event_t* received = xcb_poll_for_event(connection)) {
            const bool answer =
                (received->response_type & 0x7F) == XCB_CLIENT_MESSAGE &&
                reinterpret_cast<xcb_client_message_event_t*>(received)->window == root &&
                reinterpret_cast<xcb_client_message_event_t*>(received)->data.data32[0] ==
                    pingAtom &&
                reinterpret_cast<xcb_client_message_event_t*>(received)->data.data32[1] == stamp;
            std::free(received);
            if (answer) {
                return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::steady_clock::now() - start)
                                             .count());
            }
        }
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero() ||
            xcb_connection_has_error(connection)) {
            return -1;
        }
        pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
        poll(&fd, 1,
             static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()) +
                 1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: quenvor-windowping WINDOW COUNT\n");
        return 2;
    }
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    const int count = std::atoi(argv[2]);
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "quenvor-windowping: no display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // The answer goes to the root window, to those who watch its structure.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t protocols = atom(connection, "WM_PROTOCOLS");
    const xcb_atom_t pingAtom = atom(connection, "_NET_WM_PING");
    long longest = 0;
    for (int i = 0; i < count; ++i) {
        const long ms =
            ping(connection, root, window, protocols, pingAtom, static_cast<std::uint32_t>(i + 1));
        if (ms < 0) {
            std::printf("no answer\n");
            xcb_disconnect(connection);
            return 1;
        }
        longest = ms > longest ? ms : longest;
    }
    std::printf("%ld\n", longest);
    xcb_disconnect(connection);
    return 0;
}
