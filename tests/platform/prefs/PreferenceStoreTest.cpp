// Behaviour every preference backend shares, run against the in-memory and the SQLite store.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/prefs/SqlitePreferenceStore.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

using Platform::PreferenceStore;

struct Backend {
    const char* name;
    std::function<std::unique_ptr<PreferenceStore>(const std::string& dir)> make;
};
void PrintTo(const Backend& backend, std::ostream* out) {
    *out << backend.name;
}

class PreferenceBackendTest : public TestSupport::EngineFixture,
                              public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override {
        store = GetParam().make(dir.Path());
        ASSERT_TRUE(store);
    }
    TestSupport::TempDir dir;
    std::unique_ptr<PreferenceStore> store;
};

TEST_P(PreferenceBackendTest, ReadsGiveTheStoredValueOnlyForItsOwnType) {
    store->SetInt("i", 6676);
    store->SetFloat("f", 12.9f);
    store->SetString("s", "True");

    EXPECT_EQ(store->GetInt("i"), 6676);
    EXPECT_EQ(store->GetFloat("f"), 12.9f);
    EXPECT_EQ(store->GetString("s"), "True");
    // Another type, or no value at all, reads as the default asked for.
    EXPECT_EQ(store->GetInt("f", 7), 7);
    EXPECT_EQ(store->GetInt("s"), 0);
    EXPECT_EQ(store->GetFloat("i", 1.5f), 1.5f);
    EXPECT_EQ(store->GetFloat("s"), 0.0f);
    EXPECT_EQ(store->GetString("i", "x"), "x");
    EXPECT_EQ(store->GetString("f"), "");
    EXPECT_EQ(store->GetInt("absent", 1500), 1500);
    EXPECT_EQ(store->GetString("absent", "True"), "True");
    EXPECT_TRUE(store->HasKey("s"));
    EXPECT_FALSE(store->HasKey("absent"));
}

TEST_P(PreferenceBackendTest, OverwriteReplacesTheTypeAndDeleteRemovesTheKey) {
    store->SetInt("k", 1);
    store->SetString("k", "now text");
    EXPECT_EQ(store->GetInt("k", -1), -1);
    EXPECT_EQ(store->GetString("k"), "now text");

    store->DeleteKey("k");
    store->DeleteKey("never there");
    EXPECT_FALSE(store->HasKey("k"));
    EXPECT_TRUE(store->All().empty());
    EXPECT_FALSE(LogCapture().Contains(Platform::LogLevel::Error, "[prefs]"));
}

TEST_P(PreferenceBackendTest, FacadeReachesTheEnginesStore) {
    PreferenceStore& raw = *store;
    E().SetPrefs(std::move(store));
    Platform::Prefs::SetInt("Privacy", 6676);
    Platform::Prefs::SetFloat("Cash", 3.0f);
    EXPECT_EQ(raw.GetInt("Privacy"), 6676);
    EXPECT_EQ(Platform::Prefs::GetFloat("Cash"), 3.0f);
    EXPECT_TRUE(Platform::Prefs::HasKey("Cash"));
}

INSTANTIATE_TEST_SUITE_P(
    Backends, PreferenceBackendTest,
    ::testing::Values(Backend{"Memory",
                              [](const std::string&) -> std::unique_ptr<PreferenceStore> {
                                  return std::make_unique<Platform::MemoryPreferenceStore>();
                              }},
                      Backend{"Sqlite",
                              [](const std::string& dir) -> std::unique_ptr<PreferenceStore> {
                                  return Platform::SqlitePreferenceStore::Open(dir);
                              }}),
    [](const ::testing::TestParamInfo<Backend>& info) { return std::string(info.param.name); });

}  // namespace
