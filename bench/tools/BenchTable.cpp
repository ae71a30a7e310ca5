// bench-table: gathers what every benchmark program printed in one run of scripts/run-bench into
// one table (see BenchTable.h for what it reads) and exits 1 when a program failed or a check is
// not ok.
//
// Usage: bench-table FOLDER
#include <cstdio>
#include <string>
#include <vector>

#include "bench/tools/BenchTable.h"

namespace {

using BenchTable::Row;

void Print(const std::vector<Row>& rows) {
    size_t w[3] = {7, 9, 6};
    for (const Row& r : rows) {
        w[0] = std::max(w[0], r.program.size());
        w[1] = std::max(w[1], r.what.size());
        w[2] = std::max(w[2], r.figure.size());
    }
    w[1] = std::min<size_t>(w[1], 70);
    auto line = [&](const std::string& a, const std::string& b, const std::string& c,
                    const std::string& d) {
        std::printf("%-*s  %-*s  %-*s  %s\n", int(w[0]), a.c_str(), int(w[1]), b.c_str(), int(w[2]),
                    c.c_str(), d.c_str());
    };
    line("program", "benchmark", "figure", "verdict");
    line(std::string(w[0], '-'), std::string(w[1], '-'), std::string(w[2], '-'), "-------");
    for (const Row& r : rows)
        line(r.program, r.what, r.figure, r.verdict);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench-table FOLDER\n");
        return 2;
    }
    BenchTable::Results results = BenchTable::ReadResults(argv[1]);
    std::vector<Row> rows = results.benchmarks;
    rows.insert(rows.end(), results.checks.begin(), results.checks.end());
    Print(rows);
    std::printf("\n%zu benchmarks and %zu checks from %zu programs: %s\n",
                results.benchmarks.size(), results.checks.size(), results.programs,
                results.ok ? "all within their limits" : "SOME OVER, UNDER, MISSING OR FAILED");
    return results.ok ? 0 : 1;
}
