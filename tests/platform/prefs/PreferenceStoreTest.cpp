// Behaviour every preference backend shares, run against the in-memory and the SQLite store.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include "platform/prefs/SqlitePreferenceStore.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

using Platform::PreferenceStore;

// A named factory for one kind of store; dir is a directory the store may keep its files in.
struct Backend {
    const char* name;
    std::function<std::unique_ptr<PreferenceStore>(const std::string& dir)> make;
};
// GoogleTest finds this by argument-dependent lookup and prints the name for the parameter, so it
// must stay in the same namespace as Backend.
void PrintTo(const Backend& backend, std::ostream* out) {
    *out << backend.name;
}

class PreferenceBackendTest : public TestSupport::EngineFixture,
                              public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override {
        store = GetParam().make(dir.Path());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use store
        // without a null check.
        ASSERT_TRUE(store);
    }
    // Declared before store, so that a store still held here is destroyed before its directory
    // object.
    TestSupport::TempDir dir;
    std::unique_ptr<PreferenceStore> store;
};

TEST_P(PreferenceBackendTest, ReadsGiveTheStoredValueOnlyForItsOwnType) {
    store->SetInt("i", 6676);
    store->SetFloat("f", 12.9f);
    store->SetString("s", "True");

    EXPECT_EQ(store->GetInt("i"), 6676);
    // Compared exactly, not nearly: the same float must come back.
    EXPECT_EQ(store->GetFloat("f"), 12.9f);
    EXPECT_EQ(store->GetString("s"), "True");
    // Another type, or no value at all, reads as the default asked for.
    EXPECT_EQ(store->GetInt("f", 7), 7);
    EXPECT_EQ(store->GetInt("s"), 0);
    // Even an int is not converted for a float read: the 6676 under "i" gives the default 1.5.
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
    // A key holds one value of one type, so the old 1 is gone and the default -1 comes back.
    EXPECT_EQ(store->GetInt("k", -1), -1);
    EXPECT_EQ(store->GetString("k"), "now text");

    store->DeleteKey("k");
    // Deleting a key that was never set is no error; the log check below covers it.
    store->DeleteKey("never there");
    EXPECT_FALSE(store->HasKey("k"));
    EXPECT_TRUE(store->All().empty());
    EXPECT_FALSE(LogCapture().Contains(Platform::LogLevel::Error, "[prefs]"));
}

// New keys take the store's spare entries, deleted ones give theirs back: past the spares, with
// keys longer than their room, and with entries reused for other keys, the mirror still holds
// exactly what was written, in key order.
TEST_P(PreferenceBackendTest, ManyKeysWrittenDeletedAndWrittenAgainReadBackExactly) {
    std::map<std::string, int32_t> expected;
    // The number at the end keeps keys apart when letter and length repeat: 0 gives "a0" and 78
    // gives "a78".
    auto key = [](int i) {
        // Short keys, keys just at the spares' room and well past it.
        return std::string(size_t(i % 3 == 0   ? 1
                                  : i % 3 == 1 ? 60
                                               : 150),
                           char('a' + i % 26)) +
               std::to_string(i);
    };
    const int count = int(PreferenceStore::kSpareKeys) * 4 + 5;
    for (int i = 0; i < count; ++i) {
        store->SetInt(key(i), i);
        expected[key(i)] = i;
    }
    // With S spare keys, 4S + 5 were written; deleting the even ones removes 2S + 3 and leaves 2S
    // + 2.
    for (int i = 0; i < count; i += 2) {
        store->DeleteKey(key(i));
        expected.erase(key(i));
    }
    // Adds S + 3 keys not used before, which brings the total to 3S + 5. The values are negative,
    // so one left over from an earlier key would show.
    for (int i = count; i < count + int(PreferenceStore::kSpareKeys) + 3; ++i) {
        store->SetInt(key(i), -i);
        expected[key(i)] = -i;
    }
    // Fatal on purpose: with unequal sizes the loop below could move it past the end of expected.
    ASSERT_EQ(store->All().size(), expected.size());
    auto it = expected.begin();
    // Both sides are walked in step, so All must list its keys in the string order of std::map,
    // not in the order of writing.
    for (const auto& [k, v] : store->All()) {
        EXPECT_EQ(k, it->first);
        EXPECT_EQ(std::get<int32_t>(v), it->second) << k;
        EXPECT_EQ(store->GetInt(k, 12345), it->second) << k;
        ++it;
    }
    // Key 0 went in the deleting pass, and the last pass starts at count, so it is never written
    // again.
    EXPECT_FALSE(store->HasKey(key(0)));
}

TEST_P(PreferenceBackendTest, FacadeReachesTheEnginesStore) {
    // Taken before the move, which leaves store null. Reading through raw shows that the facade
    // wrote to this very object, now owned by the engine.
    PreferenceStore& raw = *store;
    E().SetPrefs(std::move(store));
    Platform::Prefs::SetInt("Privacy", 6676);
    Platform::Prefs::SetFloat("Cash", 3.0f);
    EXPECT_EQ(raw.GetInt("Privacy"), 6676);
    EXPECT_EQ(Platform::Prefs::GetFloat("Cash"), 3.0f);
    EXPECT_TRUE(Platform::Prefs::HasKey("Cash"));
}

// Each test above runs once per backend. The last argument names the runs, and GoogleTest needs
// those names unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Backends, PreferenceBackendTest,
    ::testing::Values(Backend{"Memory",
                              [](const std::string&) -> std::unique_ptr<PreferenceStore> {
                                  // Nothing goes to disk here, so the directory is ignored.
                                  return std::make_unique<Platform::MemoryPreferenceStore>();
                              }},
                      Backend{"Sqlite",
                              [](const std::string& dir) -> std::unique_ptr<PreferenceStore> {
                                  return Platform::SqlitePreferenceStore::Open(dir);
                              }}),
    [](const ::testing::TestParamInfo<Backend>& info) { return std::string(info.param.name); });

}  // namespace
