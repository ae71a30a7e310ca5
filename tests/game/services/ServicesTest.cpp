// The game's logging facade and its random-selection utility.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <stdexcept>

#include "game/services/BrimoUtils.h"
#include "game/services/GameLog.h"
#include "platform/core/Random.h"
#include "tests/support/EngineFixture.h"

using Platform::LogLevel;

using Services = TestSupport::EngineFixture;

// Log accepts numbers, truth values and text; a bool is written as the word "True", not as 1.
TEST_F(Services, GameLogWritesEachLevelAndTheTextOfValues) {
    Game::GameLog::Log(42);
    Game::GameLog::Log(-3.7f);
    Game::GameLog::Log(true);
    Game::GameLog::Log("plain text");
    Game::GameLog::LogWarning("careful");
    Game::GameLog::LogError("broken");
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Info, "42"));
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Info, "-3.7"));
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Info, "True"));
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Info, "plain text"));
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Warning, "careful"));
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "broken"));
    // A warning must stay at its own level and not turn up among the errors as well.
    EXPECT_FALSE(LogCapture().Contains(LogLevel::Error, "careful"));
}

TEST_F(Services, UniqueRandomArrayDrawsDistinctValuesInDrawOrder) {
    // A count of zero is a valid request with an empty result, not an error.
    EXPECT_TRUE(BrimoUtils::getUniqueRandomArray(0, 10, 0).empty());
    // The lower bound is included and the upper one is not, so the range from 3 to 4 holds only
    // the value 3.
    EXPECT_EQ(BrimoUtils::getUniqueRandomArray(3, 4, 1), std::vector<int32_t>{3});

    // Asking for 20 values out of the 20 from -5 to 14 leaves no choice but to draw each one once.
    // Sorted, the result must therefore equal the plain listing.
    std::vector<int32_t> all = BrimoUtils::getUniqueRandomArray(-5, 15, 20);
    std::vector<int32_t> sorted = all;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int32_t> range(20);
    std::iota(range.begin(), range.end(), -5);
    EXPECT_EQ(sorted, range);
    EXPECT_NE(all, range);  // drawn, not listed (1 in 20! to fail by chance)

    std::vector<int32_t> some = BrimoUtils::getUniqueRandomArray(100, 200, 30);
    // A set drops duplicates, so a size of 30 proves that the 30 drawn values differ.
    EXPECT_EQ(std::set<int32_t>(some.begin(), some.end()).size(), 30u);
    for (int32_t v : some)
        EXPECT_TRUE(v >= 100 && v < 200) << v;
}

// The draw takes its numbers from the shared Platform::Random, so the same seed must bring back
// the same values in the same order.
TEST_F(Services, UniqueRandomArrayIsReproducibleForASeed) {
    Platform::Random::Seed(5);
    auto first = BrimoUtils::getUniqueRandomArray(0, 50, 10);
    Platform::Random::Seed(5);
    EXPECT_EQ(BrimoUtils::getUniqueRandomArray(0, 50, 10), first);
}

// Two kinds of refusal are kept apart: a count larger than the range, which includes empty and
// reversed ranges, throws out_of_range, and a negative count throws invalid_argument.
TEST_F(Services, UniqueRandomArrayRefusesCountsOutsideTheRange) {
    const struct {
        int32_t min, max, count;
        bool outOfRange;  // else invalid_argument
        const char* message;
    } cases[] = {
        {5, 5, 1, true, "getUniqueRandomArray(5, 5, 1): count is more than the 0 values"},
        {0, 3, 4, true, "getUniqueRandomArray(0, 3, 4)"},
        {9, 2, 1, true, "getUniqueRandomArray(9, 2, 1)"},
        {0, 3, -1, false, "getUniqueRandomArray(0, 3, -1): count is negative"},
    };
    for (const auto& c : cases) {
        try {
            BrimoUtils::getUniqueRandomArray(c.min, c.max, c.count);
            // Reached only when nothing was thrown. It records the failure without throwing, so
            // the remaining rows still run.
            ADD_FAILURE() << c.message << " did not throw";
        } catch (const std::out_of_range& e) {
            // Neither exception type derives from the other, so the handler that runs tells which
            // was thrown, and the flag says whether it was the right one.
            EXPECT_TRUE(c.outOfRange) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        } catch (const std::invalid_argument& e) {
            EXPECT_FALSE(c.outOfRange) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}
