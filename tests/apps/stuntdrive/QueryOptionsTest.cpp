// The page's query string reaches the game as its options: decoded, then parsed as a command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/stuntdrive/Options.h"
#include "platform/web/Browser.h"

namespace {

using StuntDrive::Options;
using StuntDrive::ParseOptions;
using Platform::Web::ArgumentsFromQuery;

// Takes a query string through both stages, ArgumentsFromQuery and then ParseOptions, and hands
// back the options. The tests that expect success go through this helper; the one about refusals
// calls the two stages itself to see which reports the error. The checks here are EXPECT because a
// fatal ASSERT cannot be used in a function that returns a value, so options come back even after
// a failure is noted.
Options FromQuery(const std::string& query) {
    const Platform::Web::QueryParse q = ArgumentsFromQuery(query);
    EXPECT_EQ(q.error, "") << query;
    const StuntDrive::ParseResult parsed = ParseOptions(q.args);
    EXPECT_EQ(parsed.error, "") << query;
    return parsed.options;
}

TEST(QueryOptions, ValuesAreUrlDecoded) {
    struct Case {
        const char* query;
        const char* dataDir;
    };
    // Hex digits are taken in either case: %2F and %2f both give '/'.
    const Case cases[] = {
        {"data-dir=My%20Saves", "My Saves"},
        {"data-dir=My+Saves", "My Saves"},
        {"data-dir=%2Fdata%2fslot", "/data/slot"},
        {"data-dir=a%2Bb%25c", "a+b%c"},  // an escaped '+' and '%' stay themselves
        {"data-dir=caf%C3%A9", "caf\xC3\xA9"},
        {"data%2Ddir=x", "x"},  // names are decoded too
    };
    for (const Case& c : cases)
        EXPECT_EQ(FromQuery(c.query).dataDir, c.dataDir) << c.query;
}

TEST(QueryOptions, FlagsValuesAndEmptyPartsMakeOneCommandLine) {
    // The empty parts around the extra '&' are dropped and a part without '=' becomes a bare flag,
    // so this reads as --autopilot --seed 3 --consent-region other.
    const Options o = FromQuery("&autopilot&&seed=3&consent-region=other&");
    EXPECT_TRUE(o.autopilot);
    EXPECT_EQ(o.seed, 3u);
    ASSERT_EQ(o.adsOverrides.size(), 1u);
    EXPECT_EQ(o.adsOverrides[0].second, "other");
    EXPECT_TRUE(ArgumentsFromQuery("").args.empty());
}

TEST(QueryOptions, BadEscapesAndNamelessPartsAreRefusedByName) {
    struct Case {
        const char* query;
        const char* says;
    };
    // A stray escape is refused in a name as well as in a value.
    const Case cases[] = {
        {"seed=3&data-dir=100%", "'data-dir=100%'"},
        {"data-dir=%2", "'%2' is not an escape"},
        {"data-dir=%zz", "'%zz' is not an escape"},
        {"se%g1ed=1", "'%g1' is not an escape"},
        {"=3", "'=3' has no option name"},
    };
    for (const Case& c : cases) {
        const Platform::Web::QueryParse q = ArgumentsFromQuery(c.query);
        EXPECT_NE(q.error.find(c.says), std::string::npos) << c.query << ": " << q.error;
    }
    // A decoded option the game does not know is still the command line's error.
    EXPECT_NE(ParseOptions(ArgumentsFromQuery("no%20such").args).error.find("--no such"),
              std::string::npos);
}

}  // namespace
