// frame_watch NAME [X Y]: what a user sees of a program's start, heard from the X server itself.
// Prints "ready" once the server sends it every map of a child of the root window, then, in
// microseconds since the epoch (as bash's EPOCHREALTIME):
//   map T      the top-level window named NAME was mapped (it shows black until painted);
//   frame T    every pixel of it has been drawn (the X server's damage events cover it all).
// With X Y (pixels of that window), a click is sent there at the moment of the map, as an eager
// user gives it, and then, for the next top-level window of some size that maps (the window the
// click opens):
//   dialog-map T, dialog-frame T.
// Blocked on the server's connection, it takes no time while it waits. Without a window manager,
// programs' top-level windows are children of the root window.

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

long long Now()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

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

// One watched window: which of its pixels have been drawn since it mapped.
struct Watched {
    xcb_window_t window = 0;
    int x = 0, y = 0; // on the root window
    int width = 0, height = 0;
    std::vector<bool> drawn;
    long long left = 0; // pixels not drawn yet

    // From the window's creation on, so that no drawing after its map can come before the watch.
    void Watch(xcb_connection_t *c, xcb_window_t w, int atX, int atY, int w_, int h_)
    {
        window = w;
        Place(atX, atY, w_, h_);
        const xcb_damage_damage_t damage = xcb_generate_id(c);
        xcb_damage_create(c, damage, w, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        xcb_flush(c);
    }

    void Place(int atX, int atY, int w_, int h_)
    {
        x = atX;
        y = atY;
        width = w_;
        height = h_;
        drawn.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), false);
        left = static_cast<long long>(width) * height;
    }

    // True once the whole window is drawn.
    bool Add(const xcb_rectangle_t &r)
    {
        const int x1 = std::max<int>(0, r.x), y1 = std::max<int>(0, r.y);
        const int x2 = std::min<int>(width, r.x + r.width), y2 = std::min<int>(height, r.y + r.height);
        for (int row = y1; row < y2; ++row)
            for (int col = x1; col < x2; ++col) {
                auto bit = drawn[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(col)];
                if (!bit) {
                    bit = true;
                    --left;
                }
            }
        return left == 0;
    }
};

void Click(xcb_connection_t *c, xcb_window_t root, int x, int y)
{
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, static_cast<int16_t>(x), static_cast<int16_t>(y), 0);
    xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: frame_watch WINDOW_NAME [CLICK_X CLICK_Y]\n");
        return 2;
    }
    const std::string name = argv[1];
    const bool click = argc == 4;
    const int clickX = click ? std::atoi(argv[2]) : 0, clickY = click ? std::atoi(argv[3]) : 0;
    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "frame_watch: cannot connect to the X server\n");
        return 1;
    }
    const xcb_query_extension_reply_t *damageExt = xcb_get_extension_data(c, &xcb_damage_id);
    if (!damageExt || !damageExt->present) {
        std::fprintf(stderr, "frame_watch: the X server has no DAMAGE extension\n");
        return 1;
    }
    std::free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    const xcb_window_t root = it.data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t netName = Atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = Atom(c, "UTF8_STRING");
    const uint8_t damageNotify = damageExt->first_event + XCB_DAMAGE_NOTIFY;
    // The replies above have come back, so the server has the selection.
    std::printf("ready\n");
    std::fflush(stdout);

    std::map<xcb_window_t, Watched> windows;
    xcb_window_t main = 0, dialog = 0;
    bool mainDone = false;
    while (xcb_generic_event_t *event = xcb_wait_for_event(c)) {
        const long long heard = Now();
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const auto *e = reinterpret_cast<xcb_create_notify_event_t *>(event);
            windows[e->window].Watch(c, e->window, e->x, e->y, e->width, e->height);
        } else if (type == XCB_CONFIGURE_NOTIFY) {
            const auto *e = reinterpret_cast<xcb_configure_notify_event_t *>(event);
            if (auto found = windows.find(e->window); found != windows.end())
                found->second.Place(e->x, e->y, e->width, e->height);
        } else if (type == XCB_DESTROY_NOTIFY) {
            const auto *e = reinterpret_cast<xcb_destroy_notify_event_t *>(event);
            if (e->window != main && e->window != dialog)
                windows.erase(e->window);
        } else if (type == XCB_MAP_NOTIFY) {
            const xcb_window_t w = reinterpret_cast<xcb_map_notify_event_t *>(event)->window;
            const auto found = windows.find(w);
            if (found == windows.end()) {
                // made before the watch began: not the program's
            } else if (main == 0) {
                std::string title = Property(c, w, netName, utf8);
                if (title.empty())
                    title = Property(c, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
                if (title == name) {
                    main = w;
                    Watched &m = found->second;
                    m.Place(m.x, m.y, m.width, m.height); // drawing before the map shows nothing
                    std::printf("map %lld\n", heard);
                    std::fflush(stdout);
                    if (click)
                        Click(c, root, m.x + clickX, m.y + clickY);
                }
            } else if (click && dialog == 0 && w != main) {
                // A tooltip or a menu is no answer to the click: the window it opens is larger.
                Watched &d = found->second;
                if (d.width >= 100 && d.height >= 100) {
                    dialog = w;
                    d.Place(d.x, d.y, d.width, d.height);
                    std::printf("dialog-map %lld\n", heard);
                    std::fflush(stdout);
                }
            }
        } else if (type == damageNotify) {
            const auto *d = reinterpret_cast<xcb_damage_notify_event_t *>(event);
            if (main != 0 && d->drawable == main && !mainDone && windows[main].Add(d->area)) {
                mainDone = true;
                std::printf("frame %lld\n", heard);
                std::fflush(stdout);
                if (!click) {
                    std::free(event);
                    return 0;
                }
            } else if (dialog != 0 && d->drawable == dialog && windows[dialog].left > 0 &&
                       windows[dialog].Add(d->area)) {
                std::printf("dialog-frame %lld\n", heard);
                std::fflush(stdout);
                std::free(event);
                return 0;
            }
        }
        std::free(event);
    }
    std::fprintf(stderr, "frame_watch: the X server closed the connection\n");
    return 1;
}
