// BenchChecks: the pass/fail lines a benchmark program prints after its runs, in the one shape
// bench-table reads back:
//   check: WHAT: FIGURE: VERDICT
// VERDICT is "ok", or "OVER" / "UNDER" for a figure past its limit, or "MISSING" when the
// benchmarks it needs did not run (filtered out, skipped with an error). The last line,
//   checks: N printed, K not ok
// tells the table how many to expect, so a check line that went astray fails too.
//
// A limit is either fixed (nothing allowed, or a target the game must meet) or set near what
// was measured on a quiet machine with stated headroom for noise, and the line says which.
#pragma once

#include <cstdio>
#include <string>

namespace BenchReport {

struct Bound {
    double limit = 0;
    std::string basis;  // why the limit is where it is, printed beside it

    // `quiet` measured on a quiet machine; the limit lets it grow by `headroom` (0.5 = 50%).
    static Bound Near(double quiet, double headroom) {
        return {quiet * (1 + headroom), Describe(quiet, headroom)};
    }
    // For figures that must stay high: the floor lets `quiet` drop by the same headroom.
    static Bound NearFloor(double quiet, double headroom) {
        return {quiet / (1 + headroom), Describe(quiet, headroom)};
    }
    static Bound Fixed(double limit, std::string why) { return {limit, std::move(why)}; }

private:
    static std::string Describe(double quiet, double headroom) {
        char text[96];
        std::snprintf(text, sizeof text, "quiet %.4g, %.0f%% headroom", quiet, headroom * 100);
        return text;
    }
};

class Checks {
public:
    explicit Checks(std::FILE* out = stdout) : out_(out) {}

    // value <= bound.limit: "OVER" otherwise.
    bool AtMost(const std::string& what, double value, const std::string& unit,
                const Bound& bound) {
        return Print(what, Figure(value, unit, "limit", bound), value <= bound.limit, "OVER");
    }
    // value >= bound.limit: "UNDER" otherwise.
    bool AtLeast(const std::string& what, double value, const std::string& unit,
                 const Bound& bound) {
        return Print(what, Figure(value, unit, "floor", bound), value >= bound.limit, "UNDER");
    }
    // A check whose figure could not be formed: it fails.
    bool Missing(const std::string& what, const std::string& needs) {
        return Print(what, "needs " + needs + " (filtered out or failed?)", false, "MISSING");
    }
    // The closing line; 0 when every check was ok, else 1 (the program's exit status).
    int Finish() {
        std::fprintf(out_, "checks: %d printed, %d not ok\n", printed_, failed_);
        std::fflush(out_);
        return failed_ == 0 ? 0 : 1;
    }
    bool AllOk() const { return failed_ == 0; }

private:
    static std::string Figure(double value, const std::string& unit, const char* kind,
                              const Bound& bound) {
        char text[160];
        std::snprintf(text, sizeof text, "%.4g %s (%s %.4g %s", value, unit.c_str(), kind,
                      bound.limit, unit.c_str());
        std::string figure = text;
        if (!bound.basis.empty())
            figure += "; " + bound.basis;
        return figure + ")";
    }
    bool Print(const std::string& what, const std::string& figure, bool ok, const char* bad) {
        // The table splits at the first ": ", so the name must not hold one.
        std::string name = what;
        for (size_t at; (at = name.find(": ")) != std::string::npos;)
            name[at] = ',';
        std::fprintf(out_, "check: %s: %s: %s\n", name.c_str(), figure.c_str(), ok ? "ok" : bad);
        ++printed_;
        failed_ += ok ? 0 : 1;
        return ok;
    }

    std::FILE* out_;
    int printed_ = 0;
    int failed_ = 0;
};

}  // namespace BenchReport
