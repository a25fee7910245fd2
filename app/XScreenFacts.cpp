#include "XScreenFacts.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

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

int XftDpi(std::string_view resources)
{
    constexpr std::string_view kName = "Xft.dpi";
    for (std::size_t start = 0; start < resources.size();) {
        std::size_t end = resources.find('\n', start);
        if (end == std::string_view::npos)
            end = resources.size();
        std::string_view line = resources.substr(start, end - start);
        start = end + 1;
        if (line.substr(0, kName.size()) != kName)
            continue;
        line.remove_prefix(kName.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (line.empty() || line.front() != ':')
            continue;
        line.remove_prefix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        int dpi = 0;
        std::size_t digits = 0;
        for (; digits < line.size() && line[digits] >= '0' && line[digits] <= '9' && dpi < 100000; ++digits)
            dpi = dpi * 10 + (line[digits] - '0');
        return digits > 0 ? dpi : 0;
    }
    return 0;
}

double ForeseenRatio(const std::function<QByteArray(const char *)> &env, int xftDpi)
{
    if (!env("QT_SCREEN_SCALE_FACTORS").isEmpty() || !env("QT_USE_PHYSICAL_DPI").isEmpty())
        return 0;
    if (const QByteArray policy = env("QT_SCALE_FACTOR_ROUNDING_POLICY"); !policy.isEmpty() && policy != "PassThrough")
        return 0;
    double factor = 1;
    if (const QByteArray scale = env("QT_SCALE_FACTOR"); !scale.isEmpty()) {
        bool valid = false;
        const double value = scale.toDouble(&valid);
        if (!valid || value <= 0)
            return 0;
        factor = value;
    }
    const bool fromDpi = env("QT_ENABLE_HIGHDPI_SCALING") != "0";
    return factor * (fromDpi && xftDpi > 0 ? xftDpi / 96.0 : 1.0);
}

} // namespace tanvel
