// closuregen: compiles the exchanges' table of closed weekdays (res/calendar/exchange_closures.txt)
// into a C++ table for core/calendar.
//
// Source format: '#' lines and empty lines are comments. One line "span<TAB>first<TAB>last" gives
// the days the table speaks for. Every other line is
//   from<TAB>to<TAB>reason<TAB>sureness<TAB>source
// with dates as yyyy-mm-dd, sureness 确定 or 可能, and source one of CD, LAW, EX, MEM. Lines are in
// date order and do not overlap. Anything else stops the build with a message naming the line.
//
// Usage: closuregen OUTPUT.cpp INPUT.txt

#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool IsLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// yyyy-mm-dd as yyyymmdd; 0 when it is no real day.
int ParseDate(const std::string &text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return 0;
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p)
        for (int i = 0; i < lengths[p]; ++i) {
            const char c = text[static_cast<std::size_t>(starts[p] + i)];
            if (c < '0' || c > '9')
                return 0;
            parts[p] = parts[p] * 10 + (c - '0');
        }
    if (parts[1] < 1 || parts[1] > 12 || parts[2] < 1 || parts[2] > DaysInMonth(parts[0], parts[1]))
        return 0;
    return parts[0] * 10000 + parts[1] * 100 + parts[2];
}

// Days since 1970-01-01, for the weekday.
long DayNumber(int ymd)
{
    int y = ymd / 10000;
    const int m = ymd / 100 % 100, d = ymd % 100;
    y -= m <= 2;
    const int era = y / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097L + doe - 719468;
}

bool HasWeekday(int from, int to)
{
    for (long n = DayNumber(from); n <= DayNumber(to); ++n) {
        const long weekday = (n + 4) % 7; // 1970-01-01 was a Thursday; 0 Sunday
        if (weekday != 0 && weekday != 6)
            return true;
    }
    return false;
}

std::vector<std::string> SplitTabs(const std::string &line)
{
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t'))
        fields.push_back(field);
    return fields;
}

void WriteLiteral(std::ostream &out, const std::string &text)
{
    out << '"';
    for (char c : text) {
        if (c == '"' || c == '\\')
            out << '\\';
        out << c;
    }
    out << '"';
}

struct Run {
    int first = 0, last = 0;
    int reason = 0;
    bool sure = false;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: closuregen OUTPUT.cpp INPUT.txt\n";
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::cerr << argv[2] << ": cannot read\n";
        return 1;
    }
    const auto fail = [&](int line, const std::string &why) {
        std::cerr << argv[2] << ":" << line << ": " << why << "\n";
        return 1;
    };
    std::vector<Run> runs;
    std::vector<std::string> reasons;
    std::map<std::string, int> reasonIndex;
    int spanFirst = 0, spanLast = 0;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const std::vector<std::string> f = SplitTabs(line);
        if (f.size() == 3 && f[0] == "span") {
            spanFirst = ParseDate(f[1]);
            spanLast = ParseDate(f[2]);
            if (spanFirst == 0 || spanLast == 0 || spanFirst > spanLast)
                return fail(number, "a span of two dates, the first not after the last");
            continue;
        }
        if (f.size() != 5)
            return fail(number, "five fields separated by tabs expected");
        Run run;
        run.first = ParseDate(f[0]);
        run.last = ParseDate(f[1]);
        if (run.first == 0 || run.last == 0 || run.first > run.last)
            return fail(number, "two dates (yyyy-mm-dd), the first not after the last");
        if (spanFirst == 0)
            return fail(number, "the span line must come first");
        if (run.first < spanFirst || run.last > spanLast)
            return fail(number, "outside the table's span");
        if (!runs.empty() && run.first <= runs.back().last)
            return fail(number, "out of date order, or overlapping the line before");
        if (!HasWeekday(run.first, run.last))
            return fail(number, "no weekday in it");
        if (f[2].empty())
            return fail(number, "no reason");
        if (f[3] != "确定" && f[3] != "可能")
            return fail(number, "sureness must be 确定 or 可能");
        if (f[4] != "CD" && f[4] != "LAW" && f[4] != "EX" && f[4] != "MEM")
            return fail(number, "source must be CD, LAW, EX or MEM");
        run.sure = f[3] == "确定";
        const auto [it, added] = reasonIndex.emplace(f[2], static_cast<int>(reasons.size()));
        if (added)
            reasons.push_back(f[2]);
        run.reason = it->second;
        runs.push_back(run);
    }
    if (spanFirst == 0)
        return fail(0, "no span line");

    std::ofstream out(argv[1], std::ios::binary);
    out << "// generated by tools/closuregen from res/calendar/exchange_closures.txt; do not edit\n"
           "#include \"calendar/ClosureTable.h\"\n\n"
           "namespace tanvel {\n\n"
        << "const int kClosureSpanFirst = " << spanFirst << ";\n"
        << "const int kClosureSpanLast = " << spanLast << ";\n\n"
        << "const char *const kClosureReasons[] = {\n";
    for (const std::string &r : reasons) {
        out << "    ";
        WriteLiteral(out, r);
        out << ",\n";
    }
    out << "};\n\nconst ClosureRun kClosureRuns[] = {\n";
    for (const Run &r : runs)
        out << "    {" << r.first << ", " << r.last << ", " << r.reason << ", " << (r.sure ? "true" : "false") << "},\n";
    out << "};\n\nconst std::size_t kClosureRunCount = " << runs.size() << ";\n\n} // namespace tanvel\n";
    if (!out) {
        std::cerr << argv[1] << ": cannot write\n";
        return 1;
    }
    return 0;
}
