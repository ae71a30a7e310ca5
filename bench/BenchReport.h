// BenchReport: runs the registered benchmarks with the console reporter and keeps each run's
// time per iteration, so a program can check ratios against its baselines in the same run.
//
// Figures that are compared run as repetitions interleaved in random order with those of the
// other benchmarks of the program (Initialize turns that on), and are compared by the minimum
// over their repetitions: the least disturbed run of each, taken from the same stretch of time,
// which a busy machine moves far less than a single run or a median.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchChecks.h"

namespace BenchReport {

// benchmark::Initialize with interleaved repetitions, unless the command line says otherwise.
inline void Initialize(int* argc, char** argv) {
    static std::vector<char*> args;
    static std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.assign(argv, argv + *argc);
    bool given = false;
    for (int i = 1; i < *argc; ++i)
        given = given || std::string(argv[i]).starts_with("--benchmark_enable_random_interleaving");
    if (!given)
        args.insert(args.begin() + 1, interleave.data());
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    *argc = 1;
}

// How many times a compared benchmark runs.
constexpr int kRepetitions = 9;

// For BENCHMARK(...)->Apply(BenchReport::Repeat): kRepetitions runs, reported as their
// aggregates, the minimum among them.
inline void Repeat(benchmark::internal::Benchmark* b) {
    b->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", [](const std::vector<double>& v) {
            return *std::min_element(v.begin(), v.end());
        });
}

// The name the aggregates of `name` carry.
inline std::string Repeated(const std::string& name) {
    return name + "/repeats:" + std::to_string(kRepetitions);
}

class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            const double ns = r.GetAdjustedRealTime() * ToNanoseconds(r.time_unit);
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                nsPerIteration[r.benchmark_name()] = ns;
            else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "min")
                minNs[r.run_name.str()] = ns;
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "min")
                minCpuNs[r.run_name.str()] = r.GetAdjustedCPUTime() * ToNanoseconds(r.time_unit);
            else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                medianNs[r.run_name.str()] = ns;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The minimum over repetitions, else their median, else the last run; 0 when it never ran.
    double Ns(const std::string& name) const {
        for (const auto* figures : {&minNs, &medianNs, &nsPerIteration}) {
            if (auto it = figures->find(name); it != figures->end())
                return it->second;
        }
        return 0.0;
    }
    // The minimum CPU time over repetitions (0 when it never ran): for comparing with figures
    // that are CPU time too.
    double CpuNs(const std::string& name) const {
        auto it = minCpuNs.find(name);
        return it == minCpuNs.end() ? 0.0 : it->second;
    }
    std::map<std::string, double> nsPerIteration;
    std::map<std::string, double> minNs;
    std::map<std::string, double> minCpuNs;
    std::map<std::string, double> medianNs;

private:
    static double ToNanoseconds(benchmark::TimeUnit unit) {
        switch (unit) {
            case benchmark::kSecond:
                return 1e9;
            case benchmark::kMillisecond:
                return 1e6;
            case benchmark::kMicrosecond:
                return 1e3;
            default:
                return 1.0;
        }
    }
};

// "ratio WHAT: a / b" at most bound.limit; MISSING when either did not run.
inline bool Ratio(Checks& checks, const Collector& c, const std::string& what, const std::string& a,
                  const std::string& b, const Bound& bound) {
    const double na = c.Ns(a), nb = c.Ns(b);
    if (na <= 0 || nb <= 0)
        return checks.Missing("ratio " + what, a + " and " + b);
    return checks.AtMost("ratio " + what + " (" + a + " / " + b + ")", na / nb, "times", bound);
}

}  // namespace BenchReport
