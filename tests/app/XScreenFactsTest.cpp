// What the program foresees of Qt's screen ratio before Qt starts: the Xft.dpi resource as Qt reads
// it, and the ratio Qt makes of it under the scaling variables a user may set.

#include "XScreenFacts.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace tanvel {
namespace {

TEST(XScreenFacts, XftDpiFromTheResourceString)
{
    const struct {
        std::string_view resources;
        int dpi;
    } cases[] = {
        {"Xft.dpi:\t144\n", 144},
        {"Xcursor.size:\t24\nXft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", 192},
        {"Xft.dpi: 96", 96},
        {"Xft.dpi:120.5\n", 120},
        // Not the resource, or no number.
        {"Xft.dpiX:\t144\n", 0},
        {"*.dpi:\t144\n", 0},
        {"Xft.dpi:\t\n", 0},
        {"Xft.dpi\t144\n", 0},
        {"", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(XftDpi(c.resources), c.dpi) << c.resources;
}

TEST(XScreenFacts, RatioQtGivesTheScreen)
{
    using Env = std::map<std::string, QByteArray>;
    const struct {
        const char *name;
        Env env;
        int dpi;
        double ratio;
    } cases[] = {
        {"nothing set", {}, 0, 1.0},
        {"Xft.dpi 144", {}, 144, 1.5},
        {"Xft.dpi 192", {}, 192, 2.0},
        {"QT_SCALE_FACTOR", {{"QT_SCALE_FACTOR", "0.75"}}, 0, 0.75},
        {"both multiply", {{"QT_SCALE_FACTOR", "1.5"}}, 192, 3.0},
        {"the screen's dpi switched off", {{"QT_ENABLE_HIGHDPI_SCALING", "0"}}, 192, 1.0},
        {"Qt's own rounding named", {{"QT_SCALE_FACTOR_ROUNDING_POLICY", "PassThrough"}}, 144, 1.5},
        // What is not foreseen here is left to Qt, and checked once it runs.
        {"per-screen factors", {{"QT_SCREEN_SCALE_FACTORS", "2;1"}}, 0, 0.0},
        {"another rounding", {{"QT_SCALE_FACTOR_ROUNDING_POLICY", "Round"}}, 144, 0.0},
        {"the physical size", {{"QT_USE_PHYSICAL_DPI", "1"}}, 0, 0.0},
        {"a scale that is no number", {{"QT_SCALE_FACTOR", "big"}}, 0, 0.0},
    };
    for (const auto &c : cases) {
        const auto env = [&c](const char *name) {
            const auto found = c.env.find(name);
            return found == c.env.end() ? QByteArray() : found->second;
        };
        EXPECT_DOUBLE_EQ(ForeseenRatio(env, c.dpi), c.ratio) << c.name;
    }
}

} // namespace
} // namespace tanvel
