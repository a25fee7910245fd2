#include "base/NetworkRoutes.h"

#include <sstream>
#include <string>
#include <vector>

namespace tanvel {

namespace {

constexpr unsigned long kRouteUp = 0x1; // RTF_UP

std::vector<std::vector<std::string>> Rows(std::string_view text)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<std::string> row;
        for (std::string f; fields >> f;)
            row.push_back(f);
        rows.push_back(std::move(row));
    }
    return rows;
}

bool HexFlagsUp(const std::string &hex)
{
    try {
        return (std::stoul(hex, nullptr, 16) & kRouteUp) != 0;
    } catch (...) {
        return false;
    }
}

} // namespace

bool HasDefaultRoute(std::string_view ipv4, std::string_view ipv6)
{
    // Iface Destination Gateway Flags RefCnt Use Metric Mask …; the first line is the header.
    const auto v4 = Rows(ipv4);
    for (std::size_t i = 1; i < v4.size(); ++i) {
        const auto &r = v4[i];
        if (r.size() >= 8 && r[0] != "lo" && r[1] == "00000000" && r[7] == "00000000" && HexFlagsUp(r[3]))
            return true;
    }
    // dest prefixlen src srcprefixlen nexthop metric refcnt use flags iface; no header.
    for (const auto &r : Rows(ipv6)) {
        if (r.size() >= 10 && r[9] != "lo" && r[0] == std::string(32, '0') && r[1] == "00" && HexFlagsUp(r[8]))
            return true;
    }
    return false;
}

} // namespace tanvel
