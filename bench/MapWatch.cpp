// map_watch NAME: waits for the X server to map a top-level window named NAME and prints the moment
// it heard of it, in microseconds since the epoch (as bash's EPOCHREALTIME), then ends. It prints
// "ready" first, once the server sends it every map of a child of the root window: a start timed
// after that line cannot be missed. Blocked on the server's connection, it takes no time while it
// waits. Without a window manager, programs' windows are children of the root window.

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

xcb_atom_t Atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

std::string Property(xcb_connection_t *c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 1024), nullptr);
    std::string value;
    if (reply != nullptr)
        value.assign(static_cast<const char *>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    std::free(reply);
    return value;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: map_watch WINDOW_NAME\n");
        return 2;
    }
    const std::string name = argv[1];
    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "map_watch: cannot connect to the X server\n");
        return 1;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    const xcb_window_t root = it.data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t netName = Atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = Atom(c, "UTF8_STRING");
    // The replies above have come back, so the server has the selection.
    std::printf("ready\n");
    std::fflush(stdout);

    while (xcb_generic_event_t *event = xcb_wait_for_event(c)) {
        const auto heard = std::chrono::system_clock::now();
        const bool map = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
        const xcb_window_t window = map ? reinterpret_cast<xcb_map_notify_event_t *>(event)->window : 0;
        std::free(event);
        if (!map)
            continue;
        std::string title = Property(c, window, netName, utf8);
        if (title.empty())
            title = Property(c, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
        if (title == name) {
            const auto us = std::chrono::duration_cast<std::chrono::microseconds>(heard.time_since_epoch()).count();
            std::printf("%lld\n", static_cast<long long>(us));
            return 0;
        }
    }
    std::fprintf(stderr, "map_watch: the X server closed the connection\n");
    return 1;
}
