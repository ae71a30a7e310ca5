// A pinned run: the game playing itself headless for 45 s from a fresh first launch, seed 11,
// must end in exactly the recorded state. Any change to what the game does (a rule, a tuning
// value, the content, the order of a frame) changes the hash; when the change is meant, pin the
// new hash here in the same commit and say why.
#include <gtest/gtest.h>

#include <string>

#include "integration/GameRun.h"

namespace {

constexpr const char* kPinnedHash = "0aa2354025881080";

TEST(Determinism, TheSeededAutopilotRunEndsInThePinnedState) {
    GameRunSupport::GameRun run;
    ASSERT_EQ(run.Run("--autopilot --seconds 45 --seed 11 --consent-region other"), 0)
        << run.Errors();
    const nlohmann::json& dumps = run.Report()["dumps"];
    ASSERT_TRUE(dumps.is_array() && !dumps.empty()) << run.Report().dump().substr(0, 400);
    const std::string hash = dumps.back().value("stateHash", "");
    EXPECT_EQ(hash, kPinnedHash) << "the run ended in another state; if the game's behaviour "
                                    "changed on purpose, pin the new hash";
}

}  // namespace
