// BenchReport: runs the registered benchmarks with the console reporter and keeps each run's
// time per iteration, so a program can print ratios against its baselines in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace BenchReport {

class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Iteration && !r.error_occurred) {
                nsPerIteration[r.benchmark_name()] =
                    r.GetAdjustedRealTime() * ToNanoseconds(r.time_unit);
            } else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                medianNs[r.run_name.str()] = r.GetAdjustedRealTime() * ToNanoseconds(r.time_unit);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The median when repetitions ran, else the last run.
    double Ns(const std::string& name) const {
        if (auto it = medianNs.find(name); it != medianNs.end())
            return it->second;
        auto it = nsPerIteration.find(name);
        return it == nsPerIteration.end() ? 0.0 : it->second;
    }
    std::map<std::string, double> nsPerIteration;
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

// Prints "ratio NAME: a / b = r (limit L): ok|OVER" and returns whether it is within the limit.
inline bool Ratio(const Collector& c, const std::string& what, const std::string& a,
                  const std::string& b, double limit) {
    double na = c.Ns(a), nb = c.Ns(b);
    if (na <= 0 || nb <= 0) {
        std::printf("ratio %s: missing %s or %s (filtered out?)\n", what.c_str(), a.c_str(),
                    b.c_str());
        return true;
    }
    double r = na / nb;
    std::printf("ratio %s: %s / %s = %.3f (limit %.2f): %s\n", what.c_str(), a.c_str(), b.c_str(),
                r, limit, r <= limit ? "ok" : "OVER");
    return r <= limit;
}

// Prints "WHAT: VALUE UNIT (limit LIMIT UNIT): ok|OVER" and returns whether value <= limit.
// scripts/run-bench gathers every line of this shape (and Ratio's) into its table.
inline bool Limit(const std::string& what, double value, const std::string& unit, double limit) {
    bool ok = value <= limit;
    std::printf("%s: %.4g %s (limit %.6g %s): %s\n", what.c_str(), value, unit.c_str(), limit,
                unit.c_str(), ok ? "ok" : "OVER");
    return ok;
}

}  // namespace BenchReport
