#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sched.h>
#include <string>
#include <thread>
#include <vector>

// Keeps the median time per iteration of every benchmark for the headline lines.
class HeadlineReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& reports) override
    {
        for (const Run& run : reports)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                Milliseconds[run.run_name.function_name] =
                    run.GetAdjustedRealTime() * 1000.0 / benchmark::GetTimeUnitMultiplier(run.time_unit);
        ConsoleReporter::ReportRuns(reports);
    }

    // Prints "<headline>: <median> ms" for a benchmark that ran.
    void Print(const std::string& benchmark, const char* headline) const
    {
        if (const auto found = Milliseconds.find(benchmark); found != Milliseconds.end())
            std::printf("%s: %.3f ms\n", headline, found->second);
    }

    std::map<std::string, double> Milliseconds;
};

// A headline figure measured over several runs: its median and its range.
struct Spread
{
    double median = 0.0, low = 0.0, high = 0.0;
    std::size_t runs = 0;
};

inline Spread SpreadOf(std::vector<double> values)
{
    Spread spread;
    if (values.empty())
        return spread;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    spread.median = n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
    spread.low = values.front();
    spread.high = values.back();
    spread.runs = n;
    return spread;
}

// Prints "<headline>: <median> <unit> (<low> .. <high> over <n> runs; goal <goal>; <what it includes>)".
inline void PrintSpread(const char* headline, const std::vector<double>& values, const char* unit, const char* goal,
                        const char* includes, int decimals = 1)
{
    const Spread s = SpreadOf(values);
    std::printf("%s: %.*f %s (%.*f .. %.*f over %zu runs; goal %s; %s)\n", headline, decimals, s.median, unit, decimals,
                s.low, decimals, s.high, s.runs, goal, includes);
}

// The machine's load average over 1, 5 and 15 minutes, as /proc/loadavg gives it.
inline std::string LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// The cores this process may run on, as a list ("0-3,6").
inline std::string AllowedCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return "?";
    std::string list;
    for (int c = 0; c < CPU_SETSIZE; ++c) {
        if (!CPU_ISSET(c, &set))
            continue;
        int last = c;
        while (last + 1 < CPU_SETSIZE && CPU_ISSET(last + 1, &set))
            ++last;
        list += (list.empty() ? "" : ",") + std::to_string(c) + (last > c ? "-" + std::to_string(last) : "");
        c = last;
    }
    return list;
}

// What the figures after it were measured under: the command that made them, the machine's load and
// the cores the benchmark ran on.
inline void PrintConditions(int argc, char** argv, const char* cores)
{
    std::string command;
    for (int i = 0; i < argc; ++i)
        command += (i ? " " : "") + std::string(argv[i]);
    std::printf("command: %s\n", command.c_str());
    std::printf("load_average: %s (1, 5, 15 min), %u cores in the machine\n", LoadAverage().c_str(),
                std::thread::hardware_concurrency());
    std::printf("cores: %s (%s)\n", AllowedCores().c_str(), cores);
    std::fflush(stdout);
}

// A headline from two sets of rounds of one build. Where the two sets' medians lie further apart than
// the wider of their ranges, the figure moved by more than its range between them and is printed as
// unstable, with both; otherwise it is the median of all rounds, with their range.
inline void PrintRounds(const char* headline, const std::vector<double>& first, const std::vector<double>& second,
                        const char* unit, const char* goal, const char* includes, int decimals = 1)
{
    const Spread a = SpreadOf(first), b = SpreadOf(second);
    std::vector<double> all = first;
    all.insert(all.end(), second.begin(), second.end());
    const Spread s = SpreadOf(all);
    const int d = decimals;
    if (std::abs(a.median - b.median) <= std::max(a.high - a.low, b.high - b.low))
        std::printf("%s: %.*f %s (%.*f .. %.*f over %zu rounds, two sets of %zu agreeing: %.*f and %.*f; goal %s; %s)\n",
                    headline, d, s.median, unit, d, s.low, d, s.high, s.runs, a.runs, d, a.median, d, b.median, goal,
                    includes);
    else
        std::printf("%s: unstable (the two sets of %zu rounds disagree: %.*f (%.*f .. %.*f) and %.*f (%.*f .. %.*f) %s; "
                    "goal %s; %s)\n",
                    headline, a.runs, d, a.median, d, a.low, d, a.high, d, b.median, d, b.low, d, b.high, unit, goal,
                    includes);
    std::fflush(stdout);
}
