// bench-table: gathers what every benchmark program printed in one run of scripts/run-bench into
// one table. For each program NAME the folder holds NAME.json (Google Benchmark's JSON output),
// NAME.txt (its standard output) and NAME.status (its exit status).
//
// Rows: every benchmark's time per iteration (the median when it ran repetitions) with its
// counters, then every check line the program printed: "WHAT: DETAILS: ok" or "...: OVER", as
// BenchReport::Ratio and BenchReport::Limit print them. Exits 1 when a program failed or a
// check is over its limit.
//
// Usage: bench-table FOLDER
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Row {
    std::string program, what, figure, verdict;
};

std::string Format(double value, const std::string& unit) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4g %s", value, unit.c_str());
    return buf;
}

std::string Counter(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4g", value);
    return buf;
}

// The benchmark rows of one program's JSON: repeated runs by their median only.
void BenchmarkRows(const std::string& program, const json& doc, std::vector<Row>& rows) {
    if (!doc.contains("benchmarks"))
        return;
    std::map<std::string, bool> repeated;
    for (const json& b : doc["benchmarks"]) {
        if (b.value("run_type", "") == "aggregate")
            repeated[b.value("run_name", "")] = true;
    }
    for (const json& b : doc["benchmarks"]) {
        const std::string runName = b.value("run_name", b.value("name", ""));
        const bool aggregate = b.value("run_type", "") == "aggregate";
        if (repeated.count(runName) && (!aggregate || b.value("aggregate_name", "") != "median"))
            continue;
        Row row{program, b.value("name", ""), "", ""};
        if (b.contains("error_occurred") && b["error_occurred"].get<bool>()) {
            row.figure = "error: " + b.value("error_message", "");
            row.verdict = "FAILED";
            rows.push_back(row);
            continue;
        }
        const std::string unit = b.value("time_unit", "ns");
        row.figure = Format(b.value("real_time", 0.0), unit);
        if (b.value("cpu_time", 0.0) > 0 &&
            std::abs(b.value("cpu_time", 0.0) - b.value("real_time", 0.0)) >
                0.05 * b.value("real_time", 0.0)) {
            row.figure += " (cpu " + Format(b.value("cpu_time", 0.0), unit) + ")";
        }
        static const std::vector<std::string> standard = {"name",
                                                          "family_index",
                                                          "per_family_instance_index",
                                                          "run_name",
                                                          "run_type",
                                                          "repetitions",
                                                          "repetition_index",
                                                          "threads",
                                                          "iterations",
                                                          "real_time",
                                                          "cpu_time",
                                                          "time_unit",
                                                          "aggregate_name",
                                                          "aggregate_unit",
                                                          "error_occurred",
                                                          "error_message"};
        for (auto it = b.begin(); it != b.end(); ++it) {
            if (std::find(standard.begin(), standard.end(), it.key()) != standard.end() ||
                !it->is_number()) {
                continue;
            }
            row.figure += ", " + it.key() + " " + Counter(it->get<double>());
        }
        rows.push_back(row);
    }
}

// "WHAT: DETAILS: ok|OVER" lines of one program's output.
void CheckRows(const std::string& program, const std::string& text, std::vector<Row>& rows) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::string verdict;
        for (const char* v : {": ok", ": OVER"}) {
            if (line.size() > std::string(v).size() && line.ends_with(v))
                verdict = v + 2;
        }
        if (verdict.empty())
            continue;
        line.resize(line.size() - verdict.size() - 2);
        const size_t colon = line.find(": ");
        Row row{program, line.substr(0, colon), "", verdict};
        if (colon != std::string::npos)
            row.figure = line.substr(colon + 2);
        rows.push_back(row);
    }
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Google Benchmark writes NaN (and infinities) for an aggregate it cannot form, such as the
// spread of a counter that is 0 in every repetition; JSON has no such numbers, so they are read
// as null (and left out of the table).
std::string WithoutNonNumbers(const std::string& text) {
    static const std::regex bad(R"(([:\[,]\s*)-?(NaN|nan|Infinity|inf)\b)");
    return std::regex_replace(text, bad, "$1null");
}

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
    std::vector<std::string> programs;
    for (const auto& entry : fs::directory_iterator(argv[1])) {
        if (entry.path().extension() == ".status")
            programs.push_back(entry.path().stem().string());
    }
    std::sort(programs.begin(), programs.end());
    std::vector<Row> benchmarks, checks;
    bool ok = true;
    for (const std::string& p : programs) {
        const fs::path base = fs::path(argv[1]) / p;
        const std::string status = ReadFile(base.string() + ".status");
        try {
            BenchmarkRows(p, json::parse(WithoutNonNumbers(ReadFile(base.string() + ".json"))),
                          benchmarks);
        } catch (const json::exception& e) {
            benchmarks.push_back(
                {p, "(its JSON output)", std::string("unreadable: ") + e.what(), "FAILED"});
        }
        CheckRows(p, ReadFile(base.string() + ".txt"), checks);
        if (status.rfind("0", 0) != 0) {
            checks.push_back({p, "exit status", status.substr(0, status.find('\n')), "FAILED"});
            ok = false;
        }
    }
    for (const Row& r : benchmarks)
        ok = ok && r.verdict != "FAILED";
    for (const Row& r : checks)
        ok = ok && r.verdict == "ok";
    benchmarks.insert(benchmarks.end(), checks.begin(), checks.end());
    Print(benchmarks);
    std::printf("\n%zu benchmarks and %zu checks from %zu programs: %s\n",
                benchmarks.size() - checks.size(), checks.size(), programs.size(),
                ok ? "all within their limits" : "SOME OVER OR FAILED");
    return ok ? 0 : 1;
}
