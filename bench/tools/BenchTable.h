// The reading side of bench-table: one run of scripts/run-bench leaves, for each program NAME,
// NAME.json (Google Benchmark's JSON output), NAME.txt (its standard output) and NAME.status
// (its exit status) in one folder; ReadResults turns them into the table's rows.
//
// Rows: every benchmark's time per iteration (with repetitions, the minimum over them when the
// program asked for it, else the median) with its counters, then every check the program
// printed (bench/BenchChecks.h), whatever its verdict. A program fails when it exited non-zero,
// when a check is not "ok", or when the checks it printed are not the ones its closing
// "checks: N printed" line counts (a program that ended early, or lines that went astray).
#pragma once

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace BenchTable {

struct Row {
    std::string program, what, figure, verdict;
};

inline std::string Format(double value, const std::string& unit) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4g %s", value, unit.c_str());
    return buf;
}

inline std::string Counter(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4g", value);
    return buf;
}

// The benchmark rows of one program's JSON: repeated runs by one aggregate only, their minimum
// when it was formed, else their median.
inline void BenchmarkRows(const std::string& program, const nlohmann::json& doc,
                          std::vector<Row>& rows) {
    using nlohmann::json;
    if (!doc.contains("benchmarks"))
        return;
    std::map<std::string, std::string> shown;  // run name -> the aggregate shown for it
    for (const json& b : doc["benchmarks"]) {
        if (b.value("run_type", "") != "aggregate")
            continue;
        std::string& kind = shown[b.value("run_name", "")];
        const std::string name = b.value("aggregate_name", "");
        if (name == "min" || (name == "median" && kind != "min"))
            kind = name;
    }
    for (const json& b : doc["benchmarks"]) {
        const std::string runName = b.value("run_name", b.value("name", ""));
        const bool aggregate = b.value("run_type", "") == "aggregate";
        if (shown.count(runName) && (!aggregate || b.value("aggregate_name", "") != shown[runName]))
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

// The "check: WHAT: FIGURE: VERDICT" lines of one program's output, whatever the verdict, and
// a failed row when they do not add up to its closing "checks: N printed" line.
inline void CheckRows(const std::string& program, const std::string& text, std::vector<Row>& rows) {
    std::istringstream lines(text);
    std::string line;
    int printed = 0, announced = -1;
    while (std::getline(lines, line)) {
        // The console reporter's colour codes may lead a line.
        for (size_t at; (at = line.find("\x1b[")) != std::string::npos;) {
            const size_t m = line.find_first_not_of("0123456789;", at + 2);
            line.erase(at, m == std::string::npos ? std::string::npos : m - at + 1);
        }
        if (line.rfind("checks: ", 0) == 0) {
            announced = std::atoi(line.c_str() + 8);
            continue;
        }
        if (line.rfind("check: ", 0) != 0)
            continue;
        ++printed;
        line.erase(0, 7);
        const size_t first = line.find(": "), last = line.rfind(": ");
        Row row{program, line, "", "(no verdict)"};
        if (first != std::string::npos) {
            row.what = line.substr(0, first);
            row.verdict = line.substr(last + 2);
            if (last > first)
                row.figure = line.substr(first + 2, last - first - 2);
        }
        rows.push_back(row);
    }
    if (announced < 0) {
        rows.push_back(
            {program, "(its checks)", "no closing \"checks: N printed\" line", "FAILED"});
    } else if (announced != printed) {
        rows.push_back(
            {program, "(its checks)",
             std::to_string(printed) + " check lines, " + std::to_string(announced) + " announced",
             "FAILED"});
    }
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Google Benchmark writes NaN (and infinities) for an aggregate it cannot form, such as the
// spread of a counter that is 0 in every repetition; JSON has no such numbers, so they are read
// as null (and left out of the table).
inline std::string WithoutNonNumbers(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    char last = 0;  // the last character outside strings that is not white space
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            out += c;
            if (c == '\\' && i + 1 < text.size())
                out += text[++i];
            else if (c == '"')
                inString = false;
            continue;
        }
        if (last == ':' || last == '[' || last == ',') {
            size_t at = i + (c == '-' ? 1 : 0);
            for (const char* word : {"NaN", "nan", "Infinity", "inf"}) {
                const size_t n = std::strlen(word);
                const size_t end = at + n;
                if (text.compare(at, n, word) == 0 &&
                    (end >= text.size() || !std::isalnum(static_cast<unsigned char>(text[end])))) {
                    out += "null";
                    i = end - 1;
                    last = 'l';
                    break;
                }
            }
            if (last == 'l')
                continue;
        }
        out += c;
        inString = c == '"';
        if (!std::isspace(static_cast<unsigned char>(c)))
            last = c;
    }
    return out;
}

struct Results {
    std::vector<Row> benchmarks, checks;
    size_t programs = 0;
    bool ok = true;
};

// Every program's rows in `folder`; ok when each program exited 0 and every check is "ok".
inline Results ReadResults(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    Results results;
    std::vector<std::string> programs;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".status")
            programs.push_back(entry.path().stem().string());
    }
    std::sort(programs.begin(), programs.end());
    std::vector<Row>& benchmarks = results.benchmarks;
    std::vector<Row>& checks = results.checks;
    for (const std::string& p : programs) {
        const fs::path base = folder / p;
        const std::string status = ReadFile(base.string() + ".status");
        try {
            BenchmarkRows(
                p, nlohmann::json::parse(WithoutNonNumbers(ReadFile(base.string() + ".json"))),
                benchmarks);
        } catch (const nlohmann::json::exception& e) {
            benchmarks.push_back(
                {p, "(its JSON output)", std::string("unreadable: ") + e.what(), "FAILED"});
        }
        CheckRows(p, ReadFile(base.string() + ".txt"), checks);
        if (status.rfind("0", 0) != 0)
            checks.push_back({p, "exit status", status.substr(0, status.find('\n')), "FAILED"});
    }
    for (const Row& r : benchmarks)
        results.ok = results.ok && r.verdict != "FAILED";
    for (const Row& r : checks)
        results.ok = results.ok && r.verdict == "ok";
    results.programs = programs.size();
    return results;
}

}  // namespace BenchTable
