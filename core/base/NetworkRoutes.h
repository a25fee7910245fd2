#pragma once

// Whether the machine is online, judged from the kernel's routing tables: a default route on an
// interface that is up, other than the loopback.

#include <string_view>

namespace tanvel {

// ipv4: the text of /proc/net/route; ipv6: the text of /proc/net/ipv6_route. Either may be empty.
bool HasDefaultRoute(std::string_view ipv4, std::string_view ipv6);

} // namespace tanvel
