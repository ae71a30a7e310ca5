// The ad identifiers file: the shipped one reads whole; a damaged one is refused with the file and
// the field that is wrong, and leaves no identifier behind (every ad format stays off).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "game/ads/AdsConfig.h"

using Velkar::Ads::AdsConfig;
using Json = nlohmann::json;

namespace {

// Reads the file again on every call, so a test can alter the returned document without affecting
// another test. Parsing throws if the file is missing or malformed, which fails the calling test.
Json Shipped() {
    std::ifstream in(AdsConfig::DefaultPath());
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(text.str());
}

// Expected values come from the file itself, so replacing an identifier needs no change here. The
// exception is Android's nativeId, which has to stay without a value. An unknown name also gives
// nullopt, so callers can't tell the two apart.
TEST(AdsConfig, TheShippedFileReadsEveryIdentifier) {
    AdsConfig::LoadResult r = AdsConfig::LoadFile(AdsConfig::DefaultPath());
    ASSERT_EQ(r.error, "");
    const Json ids = Shipped()["identifiers"];
    EXPECT_EQ(r.config.Android("RewardedId"), ids["android"]["RewardedId"].get<std::string>());
    EXPECT_EQ(r.config.Android("nativeId"), std::nullopt);
    EXPECT_EQ(r.config.IOS("InterstitialId"), ids["ios"]["InterstitialId"].get<std::string>());
    EXPECT_EQ(r.config.IOS("no such field"), std::nullopt);
    EXPECT_EQ(r.config.Test("rewarded"), ids["test"]["rewarded"].get<std::string>());
}

struct Damage {
    const char* name;
    std::function<std::string(Json&)> apply;  // damages the shipped file; "" keeps it JSON
    std::string error;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the
// struct's raw bytes.
void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.name;
}

// Errors are compared whole, so rewording a loader message means editing its row. Most edits use
// the comma operator to change the document and then return an empty string. In NotJson the text
// is 16 characters long, so the end of input is reported at column 17.
const Damage kDamages[] = {
    {"NotJson", [](Json&) { return std::string("{\"identifiers\": "); },
     "f.json:1:17: syntax error: syntax error while parsing value - unexpected end of input; "
     "expected '[', '{', or a literal"},
    {"NotAnObject", [](Json&) { return std::string("[1, 2]"); }, "f.json: not a JSON object"},
    {"NoIdentifiers", [](Json& j) { return j.erase("identifiers"), std::string(); },
     "f.json: identifiers: must be an object"},
    {"IdentifiersAList", [](Json& j) { return j["identifiers"] = Json::array(), std::string(); },
     "f.json: identifiers: must be an object"},
    {"NoIosSet", [](Json& j) { return j["identifiers"].erase("ios"), std::string(); },
     "f.json: identifiers.ios: must be an object"},
    {"UnknownField",
     [](Json& j) { return j["identifiers"]["android"]["Bogus"] = "x", std::string(); },
     "f.json: identifiers.android.Bogus: not an identifier of this set"},
    {"NumberForText", [](Json& j) { return j["identifiers"]["test"]["banner"] = 3, std::string(); },
     "f.json: identifiers.test.banner: must be a text"},
    {"NullForText",
     [](Json& j) { return j["identifiers"]["ios"]["RewardedId"] = nullptr, std::string(); },
     "f.json: identifiers.ios.RewardedId: must be a text"},
    {"NumberForNullable",
     [](Json& j) { return j["identifiers"]["android"]["nativeId"] = 1, std::string(); },
     "f.json: identifiers.android.nativeId: must be a text or null"},
};

class DamagedAdsConfig : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedAdsConfig, IsRefusedNamingTheFileAndFieldAndKeepsNothing) {
    Json j = Shipped();
    std::string text = GetParam().apply(j);
    if (text.empty())
        text = j.dump();
    AdsConfig::LoadResult r = AdsConfig::Parse(text, "f.json");
    EXPECT_EQ(r.error, GetParam().error);
    // Most cases leave these two entries intact in the text, so finding them empty shows that one
    // bad field discards the whole set. A missing Test identifier reads as an empty string, not
    // nullopt.
    EXPECT_EQ(r.config.Android("RewardedId"), std::nullopt);
    EXPECT_EQ(r.config.Test("rewarded"), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedAdsConfig, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                             // Becomes the test name's suffix, so each name must be unique and
                             // hold only letters, digits or underscores.
                             return std::string(info.param.name);
                         });

}  // namespace
