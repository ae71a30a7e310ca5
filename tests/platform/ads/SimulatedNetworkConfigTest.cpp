/*
 * Checks how the simulated ad network's settings are read from JSON and changed by command-line
 * options. Both routes report trouble as text, and an empty string means success: loading and
 * parsing return it beside the config, while an override returns it directly and edits the config
 * in place. The expected texts are matched only in part, so the rest of a message can be reworded
 * without breaking a test.
 */
#include <gtest/gtest.h>

#include "platform/ads/SimulatedNetworkConfig.h"

using namespace Platform::Ads;

namespace {

TEST(SimulatedNetworkConfig, ShippedFileLoads) {
    auto result = SimulatedNetworkConfig::LoadFile(SD_CONTENT_DIR "/ads/ads.json");
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(result.config.consentRegion, "eea");
    EXPECT_EQ(result.config.viewer, ViewerBehaviour::Watch);
    // A lower bound, so units can be added to the shipped file without touching this test.
    EXPECT_GE(result.config.units.size(), 9u);
    EXPECT_EQ(result.config.paidMicros.at(AdFormat::Rewarded), 30000);
}

struct BadFile {
    const char* text;
    const char* error;
};

TEST(SimulatedNetworkConfig, BadFilesNameFileAndField) {
    const BadFile cases[] = {
        {"[1, 2]", "ads.json: not a JSON object"},
        {"{\"network\": {\"fillRate\": 1.5}}", "ads.json: network.fillRate: must be a number"},
        {"{\"network\": {\"latencySeconds\": \"1\"}}", "ads.json: network.latencySeconds:"},
        {"{\"network\": {\"consentRegion\": \"mars\"}}", "ads.json: network.consentRegion:"},
        {"{\"network\": {\"headlessViewer\": 3}}", "ads.json: network.headlessViewer:"},
        {"{\"network\": {\"paidMicros\": {\"native\": 1}}}", "network.paidMicros.native:"},
        {"{\"network\": {\"reward\": {\"amount\": 1}}}", "ads.json: network.reward:"},
        {"{\"units\": [{\"id\": \"a\", \"format\": \"video\"}]}", "ads.json: units[0].format:"},
        {"{\"units\": [{\"format\": \"banner\"}]}", "ads.json: units[0].id:"},
        {"{\"units\": [{\"id\": \"a\", \"format\": \"banner\"}, {\"id\": \"a\", \"format\": "
         "\"banner\"}]}",
         "ads.json: units[1].id: the same unit is listed twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto result = SimulatedNetworkConfig::Parse(c.text, "ads.json");
        // The expected text may stand anywhere in the error; several cases stop at the field's
        // path and leave the reason open.
        EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
        // In the last case the first unit is good by itself, yet it must not come back either.
        EXPECT_TRUE(result.config.units.empty()) << "a file with a problem is not used";
    }
    EXPECT_NE(SimulatedNetworkConfig::LoadFile("/nonexistent/ads.json")
                  .error.find("/nonexistent/ads.json: cannot be read"),
              std::string::npos);
}

TEST(SimulatedNetworkConfig, CommandLineOverrides) {
    SimulatedNetworkConfig c;
    EXPECT_EQ(c.ApplyOverride("--ads-fill", "0.25"), "");
    EXPECT_EQ(c.ApplyOverride("--ads-latency", "3"), "");
    EXPECT_EQ(c.ApplyOverride("--consent-region", "other"), "");
    EXPECT_EQ(c.ApplyOverride("--ads-viewer", "ignore"), "");
    EXPECT_DOUBLE_EQ(c.fillRate, 0.25);
    EXPECT_DOUBLE_EQ(c.latencySeconds, 3);
    EXPECT_EQ(c.consentRegion, "other");
    EXPECT_EQ(c.viewer, ViewerBehaviour::Ignore);
    const std::pair<const char*, const char*> bad[] = {
        {"--ads-fill", "2"},        {"--ads-fill", "x"},      {"--ads-latency", "-1"},
        {"--consent-region", "us"}, {"--ads-viewer", "skip"}, {"--ads-speed", "1"}};
    for (auto [option, value] : bad) {
        std::string error = c.ApplyOverride(option, value);
        // Searching backwards from position 0 can match only at the start, so this also fails when
        // the value was accepted and the error is empty.
        EXPECT_EQ(error.rfind(option, 0), 0u) << error;
    }
    EXPECT_DOUBLE_EQ(c.fillRate, 0.25) << "a refused value changes nothing";
}

}  // namespace
