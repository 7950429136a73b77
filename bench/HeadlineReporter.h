#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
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
