// The benchmark table against what benchmark programs print: every check shows, whatever its
// verdict, and a program fails on a check that is not ok, on a missing figure, and on check
// lines that do not add up to its closing count. The lines come from the same writer the
// benchmark programs use.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/BenchChecks.h"
#include "bench/tools/BenchTable.h"

namespace fs = std::filesystem;
using BenchReport::Bound;

namespace {

// Gives each test a temporary folder of its own, filled by Program with what a benchmark run
// leaves behind and read back by Read.
class BenchTableRun : public ::testing::Test {
protected:
    BenchTableRun() {
        // mkdtemp writes the real name over the six X's, so it needs a string it may change. If it
        // fails, folder_ stays empty.
        std::string pattern = (fs::temp_directory_path() / "sdbenchtable-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            folder_ = pattern;
    }
    ~BenchTableRun() override {
        // With an error code remove_all reports a failed removal instead of throwing, which would
        // end the test program from inside a destructor.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // One program's output files; `print` writes its stdout through a Checks.
    template <class F>
    void Program(const std::string& name, int status, F&& print) {
        std::FILE* out = std::fopen((folder_ / (name + ".txt")).c_str(), "w");
        // A fatal assertion returns from the function it stands in, which must therefore return
        // void. It ends Program, not the test that called it.
        ASSERT_NE(out, nullptr);
        // The console reporter leaves a colour reset in front of the first check line.
        std::fprintf(out, "some benchmark output\n\x1b[m");
        print(out);
        // Closing flushes the buffered lines, so the text file is complete before Read looks at
        // it.
        std::fclose(out);
        std::ofstream(folder_ / (name + ".status")) << status << "\n";
        // Bare NaN and -Infinity are not valid JSON, yet the reader has to get through them. The
        // note holds the same words inside a string, where they are ordinary text.
        std::ofstream(folder_ / (name + ".json"))
            << R"({"benchmarks": [{"name": "BM_X", "run_name": "BM_X", "run_type": "iteration",
                   "real_time": 10, "cpu_time": 10, "time_unit": "us", "spread": NaN,
                   "note": "NaN, inf", "ceiling": -Infinity}]})";
    }
    BenchTable::Results Read() const { return BenchTable::ReadResults(folder_); }

    fs::path folder_;
};

// Answers the first row whose name contains `what`, or null if there is none. The pointer leads
// into `r`, so the results must outlive it.
const BenchTable::Row* Find(const BenchTable::Results& r, const std::string& what) {
    for (const BenchTable::Row& row : r.checks) {
        if (row.what.find(what) != std::string::npos)
            return &row;
    }
    return nullptr;
}

}  // namespace

TEST_F(BenchTableRun, EveryVerdictShowsAndOnlyAllOkPasses) {
    struct Case {
        const char* name;
        double value;
        bool floor;
        const char* verdict;
    };
    // Against a ceiling built round 1.2, the value 1.0 passes and 2.0 does not. Against the floor
    // of 5, 1.0 falls short. The last case has no figure, so its 0 is not used.
    const Case cases[] = {{"within", 1.0, false, "ok"},
                          {"over", 2.0, false, "OVER"},
                          {"under", 1.0, true, "UNDER"},
                          {"missing", 0, false, "MISSING"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program(c.name, 0, [&](std::FILE* out) {
            BenchReport::Checks checks(out);
            // This check passes in every case, so a results.ok of false has to come from the
            // second check.
            checks.AtMost("baseline: always fine", 1.0, "times", Bound::Near(1.0, 0.5));
            const std::string what = std::string("figure ") + c.name;
            if (std::string(c.verdict) == "MISSING")
                checks.Missing(what, "BM_Gone");
            else if (c.floor)
                checks.AtLeast(what, c.value, "times", Bound::Fixed(5, "the target"));
            else
                checks.AtMost(what, c.value, "times", Bound::Near(1.2, 0.25));
            checks.Finish();
        });
        BenchTable::Results results = Read();
        const BenchTable::Row* row = Find(results, std::string("figure ") + c.name);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->verdict, c.verdict);
        EXPECT_EQ(row->program, c.name);
        // A name holding ": " keeps its figure and verdict apart.
        const BenchTable::Row* baseline = Find(results, "baseline");
        ASSERT_NE(baseline, nullptr);
        EXPECT_EQ(baseline->verdict, "ok");
        EXPECT_NE(baseline->figure.find("limit 1.5 times"), std::string::npos) << baseline->figure;
        EXPECT_EQ(results.ok, std::string(c.verdict) == "ok");
        // All cases share one folder. The passing case runs first, so no other program's files lie
        // beside it when results.ok must be true.
        fs::remove(folder_ / (std::string(c.name) + ".status"));
    }
}

TEST_F(BenchTableRun, ChecksThatDoNotAddUpFailTheProgram) {
    // Both programs here exit with 0 and print only passing checks, so nothing but the count can
    // fail them.
    Program("ended_early", 0, [](std::FILE* out) {
        BenchReport::Checks checks(out);
        checks.AtMost("first", 1, "x", Bound::Fixed(2, "fixed"));
        // never reaches Finish: no closing line
    });
    Program("astray", 0, [](std::FILE* out) {
        BenchReport::Checks checks(out);
        checks.AtMost("first", 1, "x", Bound::Fixed(2, "fixed"));
        checks.AtMost("second", 1, "x", Bound::Fixed(2, "fixed"));
        checks.Finish();
        // Written straight to the file, this line is unknown to Checks: the closing count covers
        // two checks, but three check lines are there.
        std::fprintf(out, "check: printed past the count: 1 x: ok\n");
    });
    BenchTable::Results results = Read();
    EXPECT_FALSE(results.ok);
    int failed = 0;
    for (const BenchTable::Row& row : results.checks)
        failed += row.what == "(its checks)" && row.verdict == "FAILED";
    // One such row for each program: the first for its lacking count, the second for its extra
    // line.
    EXPECT_EQ(failed, 2);
}

// The two programs print the same passing check and differ in exit status, so the failure can be
// put down to the status alone.
TEST_F(BenchTableRun, AllOkChecksFromAProgramThatExitedNonZeroStillFail) {
    Program("crashed", 134, [](std::FILE* out) {
        BenchReport::Checks checks(out);
        checks.AtMost("fine", 1, "x", Bound::Fixed(2, "fixed"));
        checks.Finish();
    });
    Program("good", 0, [](std::FILE* out) {
        BenchReport::Checks checks(out);
        checks.AtMost("fine", 1, "x", Bound::Fixed(2, "fixed"));
        EXPECT_EQ(checks.Finish(), 0);
    });
    BenchTable::Results results = Read();
    EXPECT_FALSE(results.ok);
    const BenchTable::Row* status = Find(results, "exit status");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->program, "crashed");
    // Each program's JSON holds one benchmark, both named BM_X. Two entries show that the failed
    // program's figures are kept and that equal names are not merged.
    EXPECT_EQ(results.benchmarks.size(), 2u);
}
