#include "XScreenFacts.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace tanvel {

namespace {

struct FreeReply {
    void operator()(void *reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

struct Disconnect {
    void operator()(xcb_connection_t *c) const { xcb_disconnect(c); }
};

xcb_atom_t Atom(xcb_connection_t *c, const char *name)
{
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// A property of the root window; null when it is not there.
Reply<xcb_get_property_reply_t> Property(xcb_connection_t *c, xcb_window_t root, xcb_atom_t name, xcb_atom_t type,
                                         uint32_t longs)
{
    if (name == XCB_ATOM_NONE)
        return nullptr;
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, name, type, 0, longs), nullptr));
    if (!reply || reply->type == XCB_ATOM_NONE)
        return nullptr;
    return reply;
}

} // namespace

std::optional<XScreenFacts> ReadXScreenFacts()
{
    if (std::getenv("DISPLAY") == nullptr)
        return std::nullopt;
    int number = 0;
    const std::unique_ptr<xcb_connection_t, Disconnect> c(xcb_connect(nullptr, &number));
    if (!c || xcb_connection_has_error(c.get()))
        return std::nullopt;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c.get()));
    for (int i = 0; i < number && it.rem > 0; ++i)
        xcb_screen_next(&it);
    if (it.rem <= 0 || it.data == nullptr)
        return std::nullopt;
    const xcb_screen_t &screen = *it.data;

    XScreenFacts facts;
    facts.available = QSize(screen.width_in_pixels, screen.height_in_pixels);
    // The work area of the first desktop: x, y, width, height.
    if (const auto area = Property(c.get(), screen.root, Atom(c.get(), "_NET_WORKAREA"), XCB_ATOM_CARDINAL, 4);
        area && area->format == 32 && xcb_get_property_value_length(area.get()) >= 16) {
        const auto *v = static_cast<const uint32_t *>(xcb_get_property_value(area.get()));
        if (v[2] > 0 && v[3] > 0)
            facts.available = facts.available.boundedTo(QSize(static_cast<int>(v[2]), static_cast<int>(v[3])));
    }
    if (const auto resources = Property(c.get(), screen.root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 1 << 16);
        resources && resources->format == 8) {
        facts.xftDpi = XftDpi(std::string_view(static_cast<const char *>(xcb_get_property_value(resources.get())),
                                               static_cast<std::size_t>(xcb_get_property_value_length(resources.get()))));
    }
    return facts;
}

} // namespace tanvel
