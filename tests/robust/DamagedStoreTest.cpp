// Preference files that open but cannot serve as the store: a damaged one that still has a
// write-ahead log beside it, one that reads but refuses writes, ones whose settings table is not
// the store's or whose rows are out of key order, and one that asks for more memory than there is.
// Each is kept aside exactly as it was, with its log, and the game goes on with a fresh store that
// keeps what it is given.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void Exec(sqlite3* db, const char* sql) {
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
}

// SQLite's allocator, refusing any one allocation above a limit while it is installed: a device
// with too little memory for what a file asks of it. SQLite takes a new allocator only while it
// is shut down, so no connection may be open when this is made or destroyed.
class AllocationLimit {
public:
    explicit AllocationLimit(int limit) {
        sqlite3_shutdown();
        sqlite3_config(SQLITE_CONFIG_GETMALLOC, &system_);
        limit_ = limit;
        sqlite3_mem_methods limited = system_;
        limited.xMalloc = [](int n) { return n > limit_ ? nullptr : system_.xMalloc(n); };
        limited.xRealloc = [](void* p, int n) {
            return n > limit_ ? nullptr : system_.xRealloc(p, n);
        };
        sqlite3_config(SQLITE_CONFIG_MALLOC, &limited);
        sqlite3_initialize();
    }
    ~AllocationLimit() {
        sqlite3_shutdown();
        sqlite3_config(SQLITE_CONFIG_MALLOC, &system_);
        sqlite3_initialize();
    }

private:
    static inline sqlite3_mem_methods system_{};
    static inline int limit_ = 0;
};

class DamagedStore : public TestSupport::EngineFixture {
protected:
    // The one file moved aside (not its log), after exactly one error line.
    std::string KeptFile() { return KeptFile(dir.Path()); }
    std::string KeptFile(const std::string& folder) {
        EXPECT_EQ(LogCapture().Count(Platform::LogLevel::Error, "moved it to"), 1);
        std::string kept;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().string();
            if (name.find(".corrupt-") != std::string::npos && !name.ends_with("-wal"))
                kept = name;
        }
        return kept;
    }
    void ExpectAFreshStoreThatKeepsWrites(std::unique_ptr<Platform::SqlitePreferenceStore> store) {
        ExpectAFreshStoreThatKeepsWrites(std::move(store), dir.Path());
    }
    void ExpectAFreshStoreThatKeepsWrites(std::unique_ptr<Platform::SqlitePreferenceStore> store,
                                          const std::string& folder) {
        ASSERT_TRUE(store);
        EXPECT_TRUE(store->All().empty());
        store->SetInt("Music", 6676);
        EXPECT_EQ(LogCapture().Count(Platform::LogLevel::Error, ""), 1) << "the write failed";
        store.reset();
        EXPECT_EQ(Platform::SqlitePreferenceStore::Open(folder)->GetInt("Music"), 6676);
    }
    TestSupport::TempDir dir;
};

TEST_F(DamagedStore, WithAWriteAheadLogIsMovedAsideTogetherByteForByte) {
    const std::string path = dir / Platform::SqlitePreferenceStore::kFileName;
    // A played store whose last writes are still only in its log, as a killed game leaves it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    Exec(db, "PRAGMA journal_mode=WAL");
    Exec(db, "PRAGMA wal_autocheckpoint=0");
    Exec(db,
         "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
         "WITHOUT ROWID");
    Exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    Exec(db, "INSERT INTO prefs VALUES ('Cash', 1, 1234.0), ('Vehicle3', 0, 6676)");
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db);
    ASSERT_GT(fs::file_size(path + "-wal"), 0u);

    // Damage the header so the integrity check fails: incremental vacuum on without a root page.
    std::string bytes = ReadFile(path);
    bytes[67] = 1;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    const std::string log = ReadFile(path + "-wal");

    auto store = Platform::SqlitePreferenceStore::Open(dir.Path());
    const std::string kept = KeptFile();
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(ReadFile(kept), bytes) << "the damaged file was changed before it was kept";
    ASSERT_TRUE(fs::exists(kept + "-wal")) << "its log was thrown away";
    EXPECT_EQ(ReadFile(kept + "-wal"), log);
    ExpectAFreshStoreThatKeepsWrites(std::move(store));
}

TEST_F(DamagedStore, ThatReadsButRefusesWritesIsMovedAside) {
    {
        auto played = Platform::SqlitePreferenceStore::Open(dir.Path());
        played->SetFloat("Cash", 25870.0f);
    }
    const std::string path = dir / Platform::SqlitePreferenceStore::kFileName;
    // The header's write format version: above 2, SQLite opens the file read-only.
    std::string bytes = ReadFile(path);
    bytes[18] = 3;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

    auto store = Platform::SqlitePreferenceStore::Open(dir.Path());
    const std::string kept = KeptFile();
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(ReadFile(kept), bytes);
    EXPECT_TRUE(LogCapture().Contains(Platform::LogLevel::Error, "can be read but not written"));
    ExpectAFreshStoreThatKeepsWrites(std::move(store));
}

TEST_F(DamagedStore, ThatAsksForMoreMemoryThanThereIsIsMovedAside) {
    {
        auto played = Platform::SqlitePreferenceStore::Open(dir.Path());
        played->SetString("Name", std::string(4 << 20, 'x'));
    }
    const std::string path = dir / Platform::SqlitePreferenceStore::kFileName;
    const std::string bytes = ReadFile(path);

    // Before, every start found the file unreadable, kept it where it was and ran from memory,
    // so nothing the player did was ever saved again.
    AllocationLimit limit(1 << 20);
    auto store = Platform::SqlitePreferenceStore::Open(dir.Path());
    const std::string kept = KeptFile();
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(ReadFile(kept), bytes);
    EXPECT_TRUE(LogCapture().Contains(Platform::LogLevel::Error, "out of memory"));
    ExpectAFreshStoreThatKeepsWrites(std::move(store));
}

// Files SQLite reads without complaint that the store still cannot trust: each would take writes
// that fail, or land beside the row they replace.
TEST_F(DamagedStore, ThatReadsButCannotBeTrustedIsMovedAside) {
    constexpr const char* kOurs =
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
        "WITHOUT ROWID;";
    struct Case {
        const char* what;
        std::string sql;
        const char* reason;
    } cases[] = {
        {"an extra column that must not be null",
         "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type,INTEGER NOT NULL, value) "
         "WITHOUT ROWID; INSERT INTO prefs VALUES ('Cash', 1, 0, 1000.0);",
         "another layout"},
        {"a trigger that refuses every write",
         std::string(kOurs) +
             "INSERT INTO prefs VALUES ('Cash', 1, 1000.0);"
             "CREATE TRIGGER keep BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'no'); END;",
         "another layout"},
        // Stored in case-blind key order, then declared case-sensitive: "B" sorts before "a".
        {"rows out of key order",
         "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL COLLATE NOCASE, type INTEGER NOT NULL, "
         "value) WITHOUT ROWID; INSERT INTO prefs VALUES ('a', 0, 1), ('B', 0, 2);"
         "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = '" +
             std::string(kOurs).substr(0, std::string(kOurs).size() - 1) +
             "' WHERE name = 'prefs'; PRAGMA writable_schema = OFF;",
         "not in PRIMARY KEY order"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::TempDir folder;
        const std::string path = folder / Platform::SqlitePreferenceStore::kFileName;
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        Exec(db, c.sql.c_str());
        sqlite3_close(db);
        const std::string bytes = ReadFile(path);
        LogCapture().ClearCapture();

        auto store = Platform::SqlitePreferenceStore::Open(folder.Path());
        EXPECT_TRUE(LogCapture().Contains(Platform::LogLevel::Error, c.reason));
        EXPECT_EQ(ReadFile(KeptFile(folder.Path())), bytes);
        ExpectAFreshStoreThatKeepsWrites(std::move(store), folder.Path());
    }
}

}  // namespace
