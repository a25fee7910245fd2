#include "XScreenFacts.h"

namespace tanvel {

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
