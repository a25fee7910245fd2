// lunargen: computes the Chinese calendar from 1900 to 2100 and writes it as a compact C++ table.
//
// New moons and the 24 solar terms come from libnova: the Sun's geometric longitude from VSOP87,
// the Moon's from ELP2000-82B. Both are given in the J2000 frame; they are carried to the true
// equinox of date through libnova's equatorial precession and nutation, and the Sun's annual
// aberration (-20.4898"/R) is applied (libnova 0.16's own solar aberration is 360 times too small
// and its ecliptic precession returns zero). The moments are found in Terrestrial Time and turned
// into universal time with ΔT (below), then into the civil time the almanacs of that year used:
//   before 1914  apparent solar time at Beijing (116°25′ E), the mean time there corrected by the
//                equation of time;
//   1914-1928    Beijing local mean time, UT + 7 h 45 m 40 s;
//   from 1929    UTC+8.
// Where the almanac the tests check against (tests/core/calendar/data/almanac_1901_2100.tsv) and this
// reckoning part, the almanac decides (kAlmanacDays, below).
//
// The rules are those of the national standard for compiling the Chinese calendar: a month begins
// on the day that holds the new moon; the month holding the winter solstice (冬至) is month 11;
// when 13 months lie between two month-11 starts, the first month without a principal term (中气)
// is leap and takes the number of the month before it.
//
// Usage: lunargen OUTPUT.cpp [MOMENTS.txt]
// MOMENTS.txt, if given, lists every new moon and solar term of the span that falls within three
// minutes of midnight in the time of its year: the days almanacs dispute.

#include <libnova/libnova.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int kFirstYear = 1900; // first lunar year and first year of the 节 table
constexpr int kLastYear = 2100;

double Range360(double a)
{
    a = std::fmod(a, 360.0);
    return a < 0 ? a + 360.0 : a;
}

// The signed difference a - b folded into (-180, 180].
double Diff(double a, double b)
{
    double d = Range360(a - b);
    return d > 180.0 ? d - 360.0 : d;
}

// Ecliptic longitude of the true equinox of date for a J2000 ecliptic position.
double OfDate(double lng, double lat, double jde)
{
    ln_lnlat_posn ecl{lng, lat};
    ln_equ_posn j2000{}, mean{};
    ln_get_equ_from_ecl(&ecl, JD2000, &j2000);
    ln_get_equ_prec2(&j2000, JD2000, jde, &mean);
    ln_lnlat_posn out{};
    ln_get_ecl_from_equ(&mean, jde, &out);
    ln_nutation nutation{};
    ln_get_nutation(jde, &nutation);
    return Range360(out.lng + nutation.longitude);
}

double SunApparent(double jde)
{
    ln_helio_posn sun{};
    ln_get_solar_geom_coords(jde, &sun);
    return Range360(OfDate(sun.L, sun.B, jde) - 20.4898 / 3600.0 / sun.R);
}

double MoonApparent(double jde)
{
    ln_lnlat_posn moon{};
    ln_get_lunar_ecl_coords(jde, &moon, 0);
    return OfDate(moon.lng, moon.lat, jde);
}

// ΔT = TT - UT in seconds. libnova's table holds the observed values up to 2000; after that its
// extrapolation runs a minute too high by the 2010s, so the polynomials of Espenak and Meeus
// (NASA, 2006) are used instead. Beyond the present ΔT is a forecast: by 2100 it is uncertain by
// minutes, which moves only the moments listed in MOMENTS.txt across midnight.
double DeltaT(double jd)
{
    ln_date date{};
    ln_get_date(jd, &date);
    const double y = date.years + (date.months - 0.5) / 12.0;
    if (y < 2000.0)
        return ln_get_dynamical_time_diff(jd);
    if (y < 2050.0) {
        const double t = y - 2000.0;
        return 62.92 + 0.32217 * t + 0.005589 * t * t;
    }
    const double u = (y - 1820.0) / 100.0;
    return -20.0 + 32.0 * u * u - 0.5628 * (2150.0 - y);
}

double UniversalFromTT(double jde) { return jde - DeltaT(jde) / 86400.0; }

// Apparent minus mean solar time at a universal-time Julian day, in days. The Sun's hour angle is
// apparent sidereal time minus its apparent right ascension, both from libnova; the right
// ascension is taken from the apparent longitude above (libnova's own solar right ascension stays
// in the J2000 frame, minutes of time off by 1900).
double EquationOfTime(double jd)
{
    const double jde = jd + DeltaT(jd) / 86400.0;
    ln_lnlat_posn apparent{SunApparent(jde), 0.0};
    ln_equ_posn equ{};
    ln_get_equ_from_ecl(&apparent, jde, &equ);
    const double meanSolar = (jd + 0.5 - std::floor(jd + 0.5)) * 360.0; // UT as an angle from midnight
    const double hourAngle = ln_get_apparent_sidereal_time(jd) * 15.0 - equ.ra;
    return Diff(hourAngle + 180.0, meanSolar) / 360.0;
}

enum class Reckoning { Apparent, Mean, Standard };

constexpr double kBeijingLongitude = 116.0 + 25.0 / 60.0; // 7 h 45 m 40 s east of Greenwich

// The civil time the almanacs used when a moment fell, by universal time.
Reckoning ReckoningAt(double jd)
{
    static const double meanFrom = [] {
        ln_date d{1914, 1, 1, 0, 0, 0};
        return ln_get_julian_day(&d) - kBeijingLongitude / 360.0;
    }();
    static const double standardFrom = [] {
        ln_date d{1929, 1, 1, 0, 0, 0};
        return ln_get_julian_day(&d) - 8.0 / 24.0;
    }();
    return jd < meanFrom ? Reckoning::Apparent : jd < standardFrom ? Reckoning::Mean : Reckoning::Standard;
}

// A moment (TT) in the civil time of its year, as a Julian day (days start at .5).
double CivilFromTT(double jde)
{
    const double jd = UniversalFromTT(jde);
    switch (ReckoningAt(jd)) {
    case Reckoning::Apparent:
        return jd + kBeijingLongitude / 360.0 + EquationOfTime(jd);
    case Reckoning::Mean:
        return jd + kBeijingLongitude / 360.0;
    case Reckoning::Standard:
        break;
    }
    return jd + 8.0 / 24.0;
}

// Day number of the civil day holding a civil-time Julian day.
std::int64_t DayOf(double jdCivil) { return static_cast<std::int64_t>(std::floor(jdCivil + 0.5)); }

void DateOf(std::int64_t day, int &y, int &m, int &d)
{
    ln_date date{};
    ln_get_date(static_cast<double>(day), &date);
    y = date.years;
    m = date.months;
    d = date.days;
}

std::int64_t DayNumber(int y, int m, int d)
{
    ln_date date{y, m, d, 12, 0, 0};
    return DayOf(ln_get_julian_day(&date));
}

struct Moment {
    double jde;   // TT
    int term;     // solar longitude / 15 for a term; -1 for a new moon
    std::int64_t day;
    bool almanac = false; // day set by kAlmanacDays
};

// Where the almanac and the reckoning of its year part, the almanac decides. Each entry is a moment
// the reckoning leaves within a minute of midnight, and the day the almanac gives it.
struct AlmanacDay {
    int term; // as in Moment
    int y, m, d;
};
constexpr AlmanacDay kAlmanacDays[] = {
    // 立春 1910 falls at 23:59:22.6 on 02-04 in Beijing apparent solar time, 37 s before midnight,
    // closer than the almanac makers' own theory of the Sun could tell; the almanac has 02-05.
    {21, 1910, 2, 5},
};

// The moment (TT) after about when f, a longitude rising by rate degrees a day, reaches target.
template <typename F> double Solve(F f, double target, double about, double rate)
{
    double t = about;
    for (int i = 0; i < 50; ++i) {
        const double step = Diff(target, f(t)) / rate;
        t += step;
        if (std::fabs(step) < 1e-8)
            return t;
    }
    std::cerr << "lunargen: no convergence near JD " << about << "\n";
    std::exit(1);
}

std::string Describe(const Moment &m)
{
    static const char *const kTerms[24] = {"春分", "清明", "谷雨", "立夏", "小满", "芒种", "夏至", "小暑",
                                           "大暑", "立秋", "处暑", "白露", "秋分", "寒露", "霜降", "立冬",
                                           "小雪", "大雪", "冬至", "小寒", "大寒", "立春", "雨水", "惊蛰"};
    // Whole tenths of a second, so that 59.96 s is written as the next minute.
    const double jd = CivilFromTT(m.jde) + 0.5;
    const std::int64_t day = static_cast<std::int64_t>(std::floor(jd));
    const std::int64_t tenths = std::llround((jd - static_cast<double>(day)) * 864000.0);
    int y, mo, d;
    DateOf(day + tenths / 864000, y, mo, d);
    const std::int64_t t = tenths % 864000;
    static const char *const kReckonings[3] = {"北京真太阳时", "北京平太阳时", "UTC+8"};
    char buf[128];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%d %s %s", y, mo, d, static_cast<int>(t / 36000),
                  static_cast<int>(t / 600 % 60), static_cast<int>(t / 10 % 60), static_cast<int>(t % 10),
                  kReckonings[static_cast<int>(ReckoningAt(UniversalFromTT(m.jde)))], m.term < 0 ? "朔" : kTerms[m.term]);
    return buf;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: lunargen OUTPUT.cpp [MOMENTS.txt]\n";
        return 2;
    }

    // Every solar term from December 1898 to January 2102, every new moon over the same span.
    std::vector<Moment> terms, moons;
    ln_date first{1898, 12, 1, 0, 0, 0}, last{2102, 2, 1, 0, 0, 0};
    const double start = ln_get_julian_day(&first);
    const double end = ln_get_julian_day(&last);
    {
        double t = start;
        int k = static_cast<int>(std::ceil(SunApparent(t) / 15.0)) % 24;
        while (t < end) {
            t = Solve(SunApparent, k * 15.0, t + 1.0, 0.9856);
            terms.push_back({t, k, DayOf(CivilFromTT(t))});
            k = (k + 1) % 24;
            t += 13.0;
        }
    }
    {
        double t = start;
        auto elongation = [](double jde) { return Range360(MoonApparent(jde) - SunApparent(jde)); };
        t += Range360(-elongation(t)) / 12.19;
        while (t < end) {
            t = Solve(elongation, 0.0, t, 12.19);
            moons.push_back({t, -1, DayOf(CivilFromTT(t))});
            t += 29.53;
        }
    }

    for (const AlmanacDay &a : kAlmanacDays) {
        const std::int64_t day = DayNumber(a.y, a.m, a.d);
        bool found = false;
        for (Moment &m : a.term < 0 ? moons : terms)
            if (m.term == a.term && std::fabs(CivilFromTT(m.jde) + 0.5 - static_cast<double>(day)) * 1440.0 < 1.0) {
                m.day = day;
                m.almanac = found = true;
            }
        if (!found) {
            std::cerr << "lunargen: no moment within a minute of the almanac's day " << a.y << "-" << a.m << "-" << a.d
                      << "\n";
            return 1;
        }
    }

    // Months from one month-11 start to the next, for every winter solstice from 1898 on.
    struct Month {
        std::int64_t first;
        int number;
        bool leap;
        int year; // lunar year
    };
    std::vector<Month> months;
    std::vector<std::int64_t> solstices;
    for (const Moment &m : terms)
        if (m.term == 18)
            solstices.push_back(m.day);
    auto monthStart = [&](std::int64_t day) {
        std::size_t i = 0;
        while (i + 1 < moons.size() && moons[i + 1].day <= day)
            ++i;
        return i;
    };
    auto hasPrincipalTerm = [&](std::int64_t from, std::int64_t to) {
        for (const Moment &m : terms)
            if (m.term % 2 == 0 && m.day >= from && m.day < to)
                return true;
        return false;
    };
    for (std::size_t s = 0; s + 1 < solstices.size(); ++s) {
        int gy, gm, gd;
        DateOf(solstices[s], gy, gm, gd);
        const std::size_t a = monthStart(solstices[s]), b = monthStart(solstices[s + 1]);
        const std::size_t count = b - a;
        if (count != 12 && count != 13) {
            std::cerr << "lunargen: " << count << " months after the solstice of " << gy << "\n";
            return 1;
        }
        std::size_t leap = 0;
        if (count == 13)
            for (std::size_t i = 1; i < count && leap == 0; ++i)
                if (!hasPrincipalTerm(moons[a + i].day, moons[a + i + 1].day))
                    leap = i;
        if (count == 13 && leap == 0) {
            std::cerr << "lunargen: no month without a principal term after the solstice of " << gy << "\n";
            return 1;
        }
        int number = 10;
        for (std::size_t i = 0; i < count; ++i) {
            const bool isLeap = leap != 0 && i == leap;
            if (!isLeap)
                number = number % 12 + 1;
            months.push_back({moons[a + i].day, number, isLeap, number >= 11 && i < 3 ? gy : gy + 1});
        }
    }

    // Per lunar year: new-year day as days after 1 January, 13 bits of month lengths (1 = 30 days,
    // month 1 in bit 0, a leap month in the slot after its namesake), the leap month's number.
    std::vector<std::uint32_t> years;
    for (int y = kFirstYear; y <= kLastYear; ++y) {
        std::size_t i = 0;
        while (i < months.size() && !(months[i].year == y && months[i].number == 1 && !months[i].leap))
            ++i;
        if (i + 14 > months.size()) {
            std::cerr << "lunargen: lunar year " << y << " not covered\n";
            return 1;
        }
        std::uint32_t bits = 0, leap = 0;
        int slot = 0;
        for (; months[i].year == y; ++i, ++slot) {
            const std::int64_t length = months[i + 1].first - months[i].first;
            if (length != 29 && length != 30) {
                std::cerr << "lunargen: a month of " << length << " days in " << y << "\n";
                return 1;
            }
            if (length == 30)
                bits |= 1u << slot;
            if (months[i].leap)
                leap = static_cast<std::uint32_t>(months[i].number);
        }
        if (slot != (leap ? 13 : 12)) {
            std::cerr << "lunargen: lunar year " << y << " has " << slot << " months\n";
            return 1;
        }
        const std::int64_t offset = months[i - slot].first - DayNumber(y, 1, 1);
        years.push_back(static_cast<std::uint32_t>(offset) << 17 | leap << 13 | bits);
    }

    // Per Gregorian year: the day of the month of the 节 that falls in each month (小寒 in January,
    // 立春 in February, … 大雪 in December), four bits each, January lowest.
    std::vector<std::uint64_t> jie(kLastYear - kFirstYear + 1, 0);
    for (const Moment &m : terms) {
        if (m.term % 2 == 0)
            continue;
        int y, mo, d;
        DateOf(m.day, y, mo, d);
        if (y < kFirstYear || y > kLastYear)
            continue;
        if (mo != ((m.term + 1) / 2 + 2) % 12 + 1 || d > 15) { // 清明 (term 1) falls in April
            std::cerr << "lunargen: " << Describe(m) << " outside its month\n";
            return 1;
        }
        jie[y - kFirstYear] |= static_cast<std::uint64_t>(d) << (4 * (mo - 1));
    }

    std::ofstream out(argv[1]);
    out << "// Generated at build time by tools/lunargen with libnova (VSOP87, ELP2000-82B); do not edit.\n"
           "// New moons and solar terms in Beijing apparent solar time before 1914, Beijing mean time\n"
           "// 1914-1928 and UTC+8 from 1929; months by the official rules.\n\n"
           "#include \"calendar/LunarTable.h\"\n\nnamespace tanvel {\n\n"
           "const std::uint32_t kLunarYears[kLunarTableYears] = {";
    for (std::size_t i = 0; i < years.size(); ++i)
        out << (i % 8 ? " " : "\n    ") << "0x" << std::hex << years[i] << std::dec << ",";
    out << "\n};\n\nconst std::uint64_t kJieDays[kLunarTableYears] = {";
    for (std::size_t i = 0; i < jie.size(); ++i)
        out << (i % 4 ? " " : "\n    ") << "0x" << std::hex << jie[i] << std::dec << ",";
    out << "\n};\n\n} // namespace tanvel\n";
    if (!out.flush()) {
        std::cerr << "lunargen: cannot write " << argv[1] << "\n";
        return 1;
    }

    if (argc == 3) {
        std::ofstream list(argv[2]);
        std::vector<Moment> all = terms;
        all.insert(all.end(), moons.begin(), moons.end());
        for (const Moment &m : all) {
            const double b = CivilFromTT(m.jde) + 0.5;
            const double minutes = (b - std::round(b)) * 1440.0;
            int y, mo, d;
            DateOf(m.day, y, mo, d);
            if (std::fabs(minutes) <= 3.0 && y >= 1901 && y <= kLastYear) {
                list << Describe(m);
                if (m.almanac)
                    list << " (almanac: " << y << "-" << mo / 10 << mo % 10 << "-" << d / 10 << d % 10 << ")";
                list << "\n";
            }
        }
    }
    return 0;
}
