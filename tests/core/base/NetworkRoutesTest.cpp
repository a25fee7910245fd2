/*
 * Checks HasDefaultRoute, which takes the text of an IPv4 and an IPv6 route table. Only a default
 * route on eth0 with the flags of v4Up or v6Up counts as online. Loopback, down, non-default,
 * empty, header-only and malformed tables all give false.
 */
#include "base/NetworkRoutes.h"

#include <gtest/gtest.h>

using tanvel::HasDefaultRoute;

namespace {

// A table that is only this header line holds no routes and must give false.
constexpr const char *kHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

TEST(NetworkRoutes, DefaultRouteOnAnInterfaceThatIsUp)
{
    struct Case {
        const char *v4;
        const char *v6;
        bool online;
    };
    // v4Up and v4Down differ only in the Flags field, 0003 against 0002, and only the first is
    // online. v4Local has a nonzero destination and mask, so it is no default route.
    const std::string v4Up = std::string(kHeader) + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
    const std::string v4Down = std::string(kHeader) + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n";
    const std::string v4Local = std::string(kHeader) + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
    const std::string v4Lo = std::string(kHeader) + "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n";
    const std::string v6Up = "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
                             "fd000000000000000000000000000001 00000400 00000002 00000000 00000003     eth0\n";
    const std::string v6Lo = "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
                             "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n";
    const std::string v6Net = "fd000000000000000000000000000000 40 00000000000000000000000000000000 00 "
                              "00000000000000000000000000000000 00000100 00000001 00000000 00000001     eth0\n";
    // A non-hex flags field on a short row must give false rather than an error.
    const std::string v4BadFlags = std::string(kHeader) + "eth0\t00000000\t0\tXYZ\t0\t0\t0\t00000000\n";
    const Case cases[] = {
        {v4Up.c_str(), "", true},      {v4Down.c_str(), "", false},  {v4Local.c_str(), "", false},
        {v4Lo.c_str(), "", false},     {"", v6Up.c_str(), true},     {"", v6Lo.c_str(), false},
        {"", v6Net.c_str(), false},    {kHeader, "", false},         {"", "", false},
        {"garbage\n\n\t\t", "zz 00 zz", false},
        {v4BadFlags.c_str(), "", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HasDefaultRoute(c.v4, c.v6), c.online) << c.v4 << "|" << c.v6;
}

} // namespace
