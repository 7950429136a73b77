#pragma once

#include <benchmark/benchmark.h>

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
