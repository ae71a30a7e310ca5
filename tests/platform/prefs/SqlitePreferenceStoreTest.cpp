// The shipped SQLite store: what survives a reopen and a killed process, file permissions, and
// damaged files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

#include "platform/prefs/SqlitePreferenceStore.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

using Platform::LogLevel;
using Platform::PrefValue;
using Platform::SqlitePreferenceStore;
namespace fs = std::filesystem;

// Binary mode keeps each byte as it is, so two results can be compared to prove a file was not
// touched. A file that cannot be opened reads as an empty string, with no failure reported here.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Follows symbolic links and keeps just the nine permission bits. A path that stat cannot reach
// gives -1, which equals no real mode, so a missing file fails the caller's comparison.
int ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Runs SQL on a store file directly, to make files the game itself would never write.
void RunSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    // ASSERT in a helper returns from the helper alone; the calling test runs on, marked as
    // failed.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Plain == is wrong for floats in two ways: NaN never equals itself, and -0.0f equals 0.0f.
// Comparing the bytes tells the two zeros apart, and the extra NaN test accepts a NaN with other
// bits. Two values of different types reach the variant's ==, which is false when the held types
// differ.
bool SameValue(const PrefValue& a, const PrefValue& b) {
    const float* fa = std::get_if<float>(&a);
    const float* fb = std::get_if<float>(&b);
    if (fa && fb) {
        return std::memcmp(fa, fb, sizeof(float)) == 0 || (std::isnan(*fa) && std::isnan(*fb));
    }
    return a == b;
}

class SqliteStoreTest : public TestSupport::EngineFixture {
protected:
    // EXPECT is used because ASSERT cannot return from a function with a result. A null store
    // therefore reaches the caller, which has to check it before use.
    std::unique_ptr<SqlitePreferenceStore> Open() {
        auto store = SqlitePreferenceStore::Open(dir.Path());
        EXPECT_TRUE(store) << "store did not open in " << dir.Path();
        return store;
    }
    std::string StorePath() const { return dir / SqlitePreferenceStore::kFileName; }
    int Errors() const { return int(engine->GetLogger().Count(LogLevel::Error, "[prefs]")); }
    // A database may be moved together with its write-ahead log, so names ending in "-wal" are
    // left out and each damaged store counts once.
    int MovedAside() const {
        int moved = 0;
        for (const auto& entry : fs::directory_iterator(dir.Path())) {
            const std::string name = entry.path().filename().string();
            if (name.find(".corrupt-") != std::string::npos && !name.ends_with("-wal"))
                ++moved;
        }
        return moved;
    }

    TestSupport::TempDir dir;
};

TEST_F(SqliteStoreTest, EveryValueAndAwkwardKeySurvivesAReopen) {
    using namespace std::string_literals;
    // The s suffix is needed where a text holds a zero byte: built from a plain literal,
    // "nul\0key" would end after "nul". "numeric text" is there to show that the string "123" does
    // not come back as a number.
    const std::vector<std::pair<std::string, PrefValue>> values = {
        {"Cash", PrefValue(12.9f)},
        {"", PrefValue(int32_t(1))},
        {"it's", PrefValue("a 'quoted' \"value\""s)},
        {"'); DROP TABLE prefs; --", PrefValue(int32_t(6676))},
        {"Vehicle0", PrefValue(std::numeric_limits<int32_t>::min())},
        {"Vehicle1", PrefValue(std::numeric_limits<int32_t>::max())},
        {"nul\0key"s, PrefValue("nul\0value"s)},
        {"schlüssel", PrefValue("wert ✓"s)},
        {"empty", PrefValue(""s)},
        {"numeric text", PrefValue("123"s)},
        {"-3.7", PrefValue(-3.7f)},
        {"negative zero", PrefValue(-0.0f)},
        {"inf", PrefValue(std::numeric_limits<float>::infinity())},
        {"nan", PrefValue(std::numeric_limits<float>::quiet_NaN())},
        {"smallest", PrefValue(std::numeric_limits<float>::denorm_min())},
    };
    {
        // The inner scope destroys this store before the second one opens, so the values checked
        // below come from the file and not from memory.
        auto store = Open();
        ASSERT_TRUE(store);
        // Written and later deleted, so that a row left behind would make the size check after the
        // reopen fail.
        store->SetInt("deleted", 5);
        for (const auto& [key, value] : values) {
            std::visit(
                [&, k = key](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    // The lambda is compiled once for each type in the variant; if constexpr keeps
                    // just the setter that fits that type.
                    if constexpr (std::is_same_v<T, int32_t>)
                        store->SetInt(k, v);
                    if constexpr (std::is_same_v<T, float>)
                        store->SetFloat(k, v);
                    if constexpr (std::is_same_v<T, std::string>)
                        store->SetString(k, v);
                },
                value);
        }
        store->DeleteKey("deleted");
    }
    auto reopened = Open();
    ASSERT_TRUE(reopened);
    // Equal sizes, together with finding each expected key below, rule out extra rows, including
    // the deleted one.
    ASSERT_EQ(reopened->All().size(), values.size());
    for (const auto& [key, value] : values) {
        auto it = reopened->All().find(key);
        ASSERT_NE(it, reopened->All().end()) << key;
        EXPECT_TRUE(SameValue(it->second, value)) << key;
    }
    EXPECT_EQ(Errors(), 0);
    EXPECT_FALSE(LogCapture().Contains(LogLevel::Warning, "[prefs]"));
}

// What another program sees in the file: every row as key=value, in key order.
std::string RowsOnDisk(const std::string& path) {
    sqlite3* db = nullptr;
    std::string rows;
    // A second, read-only connection sees committed rows only, which is what lets the tests tell a
    // saved change from one still held by the store. If the file cannot be opened or has no such
    // table, the result is an empty string.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT key, value FROM prefs ORDER BY key", -1, &s, nullptr);
        // A failed prepare leaves s null: the loop is then skipped, and finalizing a null
        // statement does nothing.
        while (s && sqlite3_step(s) == SQLITE_ROW) {
            rows += std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) + "=" +
                    reinterpret_cast<const char*>(sqlite3_column_text(s, 1)) + " ";
        }
        sqlite3_finalize(s);
    }
    // SQLite hands out a connection even when opening fails, so it is closed on both paths.
    sqlite3_close(db);
    return rows;
}

TEST_F(SqliteStoreTest, ATransactionsChangesReachTheFileTogetherAtItsEnd) {
    auto store = Open();
    ASSERT_TRUE(store);
    // Saved on its own before the transaction, so the file has a known row that the later delete
    // must not remove too early.
    store->SetInt("Gone", 1);
    {
        Platform::PrefsTransaction outer(*store);
        store->SetFloat("Cash", 100.0f);
        {
            // The end of this nested transaction must not commit. The check of the file below runs
            // after it has closed and still expects the old row alone.
            Platform::PrefsTransaction inner(*store);
            store->SetInt("Vehicle1", 6676);
            store->DeleteKey("Gone");
        }
        store->SetFloat("Cash", 25.0f);
        EXPECT_EQ(store->GetFloat("Cash"), 25.0f) << "reads see the writes at once";
        EXPECT_EQ(RowsOnDisk(StorePath()), "Gone=1 ") << "nothing before the outermost end";
        // Changes are counted by key, not by call: Cash was set twice, Vehicle1 once and Gone
        // deleted, so four calls make three changes.
        EXPECT_EQ(store->Uncommitted(), 3u);
    }
    EXPECT_EQ(RowsOnDisk(StorePath()), "Cash=25.0 Vehicle1=6676 ");
    EXPECT_EQ(store->Uncommitted(), 0u);
    EXPECT_EQ(Errors(), 0);
}

// Another program holding the file's write lock (a second game, a backup tool): play goes on
// without waiting for it, and what was played is saved once the lock goes.
TEST_F(SqliteStoreTest, ALockedFileNeitherFreezesPlayNorLosesItsChanges) {
    // The engine gets the store because the retry is driven by running frames: after the lock
    // goes, this test calls no setter, and Frames alone must bring the changes to the file.
    E().SetPrefs(Open());
    Platform::PreferenceStore& store = E().GetPrefs();
    store.SetInt("Music", 6676);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(StorePath().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write. Readers are
    // still let in, so RowsOnDisk works while the lock is held.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    const auto started = std::chrono::steady_clock::now();
    for (int coin = 1; coin <= 20; ++coin) {
        store.SetFloat("Cash", float(coin));
        Frames(1);
    }
    {
        Platform::PrefsTransaction purchase(store);
        store.SetFloat("Cash", 0.0f);
        store.SetInt("Vehicle1", 6676);
    }
    Frames(60);
    const double waited =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The limit covers all the saves together. There are 21 of them, 20 coins and one purchase, so
    // a wait of just 25 ms on each would already take 525 ms and fail.
    EXPECT_LT(waited, 0.5) << "81 frames of play waited on the locked file";
    EXPECT_TRUE(store.SavingFails());
    // One line for the whole time the file is locked, however many writes fail in it.
    EXPECT_EQ(LogCapture().Count(LogLevel::Error, "saving is failing"), 1);
    EXPECT_EQ(RowsOnDisk(StorePath()), "Music=6676 ");

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Counts 60 frames to a second and adds one, so that the moment of the retry has surely
    // passed.
    Frames(int(Platform::PreferenceStore::kRetrySeconds * 60) + 1);
    EXPECT_FALSE(store.SavingFails());
    // Cash was set 21 times and Vehicle1 once, but only the last value of each key is kept, which
    // makes two changes.
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Info, "saved the 2 changes kept"));
    EXPECT_EQ(RowsOnDisk(StorePath()), "Cash=0.0 Music=6676 Vehicle1=6676 ");
    EXPECT_EQ(Errors(), 1);
}

// Still locked when the game ends: one last, longer try. Another process holds the lock for
// 100 ms.
TEST_F(SqliteStoreTest, ChangesKeptAtTheEndAreSavedIfTheLockGoesInTime) {
    auto store = Open();
    ASSERT_TRUE(store);
    // The pipe carries one byte that tells the parent the lock is held; without it the parent's
    // write could come first and succeed.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit on every path, so no destructors of the test and no exit
    // handlers run a second time in the copied process.
    if (child == 0) {
        sqlite3* other = nullptr;
        if (sqlite3_open(StorePath().c_str(), &other) != SQLITE_OK ||
            sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            ::_exit(3);
        }
        (void)!::write(ready[1], "x", 1);
        ::usleep(100'000);
        ::_exit(0);  // the lock dies with the process
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    store->SetFloat("Cash", 7.0f);
    EXPECT_TRUE(store->SavingFails());
    // Destroying the store makes the last try. The child still has the lock for up to 100 ms, so
    // this try has to wait for it where the setter above did not.
    store.reset();
    int status = 0;
    ::waitpid(child, &status, 0);
    // Zero means the child took the lock and ended normally; its code 3 would mean that the file
    // was never locked.
    EXPECT_EQ(status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(RowsOnDisk(StorePath()), "Cash=7.0 ");
    EXPECT_EQ(Errors(), 1) << "only the failing save, nothing lost";
}

TEST_F(SqliteStoreTest, FoldersItCreatesAreOwnerOnlyAndTheFilesAre0600) {
    // Two levels are missing, so the modes of both the parent and the leaf folder can be checked.
    const std::string nested = dir / "xdg/stuntdrive";
    ::chmod(dir.Path().c_str(), 0755);
    auto store = SqlitePreferenceStore::Open(nested);
    ASSERT_TRUE(store);
    // A write makes sure that the -wal and -shm files exist by the time their modes are read. The
    // store must also stay open until then, as SQLite removes them when the last connection closes
    // cleanly.
    store->SetInt("Music", 6676);

    EXPECT_EQ(ModeOf(dir.Path()), 0755) << "a folder that existed keeps its mode";
    EXPECT_EQ(ModeOf(dir / "xdg"), 0700);
    EXPECT_EQ(ModeOf(nested), 0700);
    EXPECT_EQ(ModeOf(store->Path()), 0600);
    EXPECT_EQ(ModeOf(store->Path() + "-wal"), 0600);
    EXPECT_EQ(ModeOf(store->Path() + "-shm"), 0600);

    // Closed first, so that the looser mode set next is met by a new opening.
    store.reset();
    ::chmod((nested + "/prefs.sqlite3").c_str(), 0644);
    store = SqlitePreferenceStore::Open(nested);
    ASSERT_TRUE(store);
    EXPECT_EQ(ModeOf(store->Path()), 0600) << "an existing file is made private again";
    EXPECT_EQ(store->GetInt("Music"), 6676);
}

TEST_F(SqliteStoreTest, RowsWhoseValueDoesNotFitTheirTypeReadAsAbsent) {
    { ASSERT_TRUE(Open()); }
    // The table comes from the store opened and closed just above. The second column is the type:
    // 0 for int, 1 for float, 2 for text. 1099511627776 is 2^40, too wide for 32 bits, and 1e300
    // is far above the largest float, about 3.4e38.
    RunSql(StorePath(),
           "INSERT INTO prefs VALUES ('good', 0, 6676);"
           "INSERT INTO prefs VALUES ('text as int', 0, 'six');"
           "INSERT INTO prefs VALUES ('int too wide', 0, 1099511627776);"
           "INSERT INTO prefs VALUES ('float too wide', 1, 1e300);"
           "INSERT INTO prefs VALUES ('text as float', 1, 'x');"
           "INSERT INTO prefs VALUES ('int as text', 2, 5);"
           "INSERT INTO prefs VALUES ('unknown type', 7, 5);"
           "INSERT INTO prefs VALUES ('blob', 2, x'00ff');");
    auto store = Open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->All().size(), 1u);
    EXPECT_EQ(store->GetInt("good"), 6676);
    // The default of -1 tells an absent key from a cut-off one: the low 32 bits of 2^40 are all
    // zero, so truncation would give 0.
    EXPECT_EQ(store->GetInt("int too wide", -1), -1);
    // Eight rows went in and one is good, so each of the other seven has its own warning.
    EXPECT_EQ(LogCapture().Count(LogLevel::Warning, "[prefs] ignoring key"), 7);
    EXPECT_THAT(LogCapture().Captured(),
                testing::Contains(testing::Field(&Platform::LogEntry::message,
                                                 testing::HasSubstr("'int too wide'"))));
    EXPECT_EQ(Errors(), 0);
    EXPECT_EQ(MovedAside(), 0) << "a readable file stays where it is";
}

// The quoted name after "moved it to" in an error line.
std::string MovedName(const std::string& line) {
    const std::string marker = "moved it to '";
    size_t start = line.find(marker);
    if (start == std::string::npos)
        return "";
    start += marker.size();
    // Without a closing quote the length becomes huge and substr takes the rest of the line. A
    // quote inside the path would end the name early.
    return line.substr(start, line.find('\'', start) - start);
}

// "<original>.corrupt-YYYYMMDDTHHMMSSZ", optionally followed by "-<n>".
bool IsTimestampedName(const std::string& name, const std::string& original) {
    const std::string prefix = original + ".corrupt-";
    if (!name.starts_with(prefix))
        return false;
    const std::string stamp = name.substr(prefix.size());
    // In this pattern d stands for a digit and the other characters for themselves; the three
    // literals join into 16 characters. Only the shape is checked, so a month of 99 would pass.
    const std::string shape =
        "dddddddd"
        "Tdddddd"
        "Z";
    if (stamp.size() < shape.size())
        return false;
    for (size_t i = 0; i < shape.size(); ++i) {
        // The cast matters because isdigit is undefined for negative values, which a plain char
        // can hold.
        bool digit = std::isdigit(static_cast<unsigned char>(stamp[i]));
        if (shape[i] == 'd' ? !digit : stamp[i] != shape[i])
            return false;
    }
    const std::string rest = stamp.substr(shape.size());
    // "-2" is accepted after the stamp, while a lone "-" or "-2a" is not.
    return rest.empty() || (rest.size() > 1 && rest[0] == '-' &&
                            rest.find_first_not_of("0123456789", 1) == std::string::npos);
}

// The name also becomes part of the test's name, so it may hold only letters, digits and
// underscores and must differ from the others.
struct DamagedFile {
    const char* name;
    std::function<void(const std::string& path)> make;
};
// GoogleTest finds this by argument lookup and prints the name in its messages in place of the raw
// bytes of the struct.
void PrintTo(const DamagedFile& file, std::ostream* out) {
    *out << file.name;
}

// The base fixture is already a GoogleTest test class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class DamagedFileTest : public SqliteStoreTest,
                        public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(DamagedFileTest, IsMovedAsideAndTheStoreStartsFromDefaults) {
    GetParam().make(StorePath());
    // One case puts a folder here, which has no bytes to compare; for it the test checks only that
    // the moved entry exists.
    const bool wasFile = fs::is_regular_file(StorePath());
    const std::string before = wasFile ? ReadFile(StorePath()) : "";

    auto store = Open();
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->All().empty());
    EXPECT_EQ(store->GetInt("Music"), 0);

    // One error line naming the file and where it went.
    auto errors = LogCapture().Captured();
    // Errors from the whole program are kept, not just those marked [prefs], so an unrelated error
    // fails the test too.
    std::erase_if(errors, [](const auto& e) { return e.level != LogLevel::Error; });
    ASSERT_EQ(errors.size(), 1u);
    const std::string moved = MovedName(errors[0].message);
    ASSERT_TRUE(IsTimestampedName(moved, StorePath())) << errors[0].message;
    EXPECT_NE(errors[0].message.find("'" + StorePath() + "'"), std::string::npos);
    ASSERT_TRUE(fs::exists(moved));
    if (wasFile) {
        EXPECT_EQ(ReadFile(moved), before) << "the old bytes are kept";
    }

    // The fresh store works and keeps what it is given.
    store->SetInt("Music", 6676);
    store.reset();
    EXPECT_EQ(Open()->GetInt("Music"), 6676);
    // Still the one error from the first opening: the reopen just above found a sound file and
    // moved nothing.
    EXPECT_EQ(Errors(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFileTest,
    ::testing::Values(
        DamagedFile{"Garbage",
                    [](const std::string& path) {
                        WriteFile(path, std::string(3000, '\x5a') + "not a preference file");
                    }},
        DamagedFile{
            "BrokenHeader",
            [](const std::string& path) {
                // The temporary store is destroyed at the end of this statement, so the file is
                // closed before its bytes are read and changed.
                SqlitePreferenceStore::Open(fs::path(path).parent_path())->SetInt("Cash", 1);
                std::string bytes = ReadFile(path);
                bytes[14] = '9';  // "SQLite format 3" becomes an unknown format
                WriteFile(path, bytes);
            }},
        DamagedFile{"OtherLayout",
                    [](const std::string& path) {
                        // This is a sound SQLite database whose prefs table has other columns, so
                        // it opens without trouble and only a look at the layout can reject it.
                        RunSql(path, "CREATE TABLE prefs (name TEXT, data BLOB);");
                    }},
        DamagedFile{"FolderInItsPlace",
                    [](const std::string& path) { fs::create_directory(path); }}),
    [](const ::testing::TestParamInfo<DamagedFile>& info) { return std::string(info.param.name); });

TEST_F(SqliteStoreTest, TwoDamagedFilesInOneSecondGetTheirOwnNames) {
    for (int i = 0; i < 2; ++i) {
        // The second round overwrites the fresh store that the first one left, so there is damage
        // to move again.
        WriteFile(StorePath(), "garbage " + std::to_string(i));
        ASSERT_TRUE(Open());
    }
    // Both files must still be there: had the second taken the same timestamped name, it would
    // have replaced the first and the count would be 1.
    EXPECT_EQ(MovedAside(), 2);
    EXPECT_EQ(Errors(), 2);
}

TEST_F(SqliteStoreTest, AnUnusableFolderFallsBackToMemoryWithAnError) {
    // A regular file stands where a parent folder is needed, so creating the folder fails even for
    // root, which a mere lack of permission would not ensure.
    WriteFile(dir / "file", "x");
    EXPECT_FALSE(SqlitePreferenceStore::Open(dir / "file/sub"));
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "file/sub"));

    auto store = SqlitePreferenceStore::OpenOrInMemory(dir / "file/sub");
    ASSERT_TRUE(store);
    store->SetInt("Vibration", 6676);
    EXPECT_EQ(store->GetInt("Vibration"), 6676);
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Warning, "not be saved"));
    EXPECT_EQ(ReadFile(dir / "file"), "x");
}

// What stands in the store's place and is not the game's to touch: each is refused with the
// reason, left exactly as it was (nothing moved aside, no mode changed), and play goes on in
// memory.
TEST_F(SqliteStoreTest, ALinkOrSpecialFileInThePlaceOfTheStoreIsLeftAlone) {
    TestSupport::TempDir elsewhere;
    const std::string target = elsewhere / "someone-elses.sqlite3";
    // A real database, so a store that followed the link would find something it could open and
    // write to.
    RunSql(target, "CREATE TABLE notes (text); INSERT INTO notes VALUES ('mine');");
    ::chmod(target.c_str(), 0644);
    const std::string bytes = ReadFile(target);
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* reason;
    } cases[] = {
        {"a link to another file",
         [&](const std::string& path) { fs::create_symlink(target, path); }, "symbolic link"},
        {"a dangling link", [&](const std::string& path) { fs::create_symlink("nowhere", path); },
         "symbolic link"},
        {"a FIFO", [](const std::string& path) { ::mkfifo(path.c_str(), 0600); },
         "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the lines of the case before; two cases share the same reason, so an old line
        // could otherwise pass for a new one.
        LogCapture().ClearCapture();
        // Removes the link itself and not its target. On the first round nothing is there, which
        // is no error.
        fs::remove(StorePath());
        c.make(StorePath());
        // symlink_status looks at the link; status would follow it and report the target's type,
        // or nothing found for the dangling one.
        const auto type = fs::symlink_status(StorePath()).type();

        auto store = SqlitePreferenceStore::OpenOrInMemory(dir.Path());
        ASSERT_TRUE(store);
        EXPECT_EQ(dynamic_cast<SqlitePreferenceStore*>(store.get()), nullptr);
        EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, c.reason));
        EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "'" + StorePath() + "'"));
        EXPECT_EQ(fs::symlink_status(StorePath()).type(), type);
        EXPECT_EQ(MovedAside(), 0);
        EXPECT_EQ(ModeOf(target), 0644);
        EXPECT_TRUE(ReadFile(target) == bytes) << "the link's target was written";
    }
}

// A healthy store of another user (left by a run with sudo): permission denied is no damage.
TEST_F(SqliteStoreTest, AStoreThatMayNotBeOpenedIsLeftWhereItIs) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to make a store of another user";
    // The store closes with this statement, leaving a 0600 file owned by root. The folder is then
    // opened to everyone, so only the file's own mode stands in the way, and another user could
    // still rename it.
    Open()->SetFloat("Cash", 25870.0f);
    ::chmod(dir.Path().c_str(), 0777);
    const std::string bytes = ReadFile(StorePath());
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        // The group has to change first: once the user is no longer root, setgid would be refused.
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(10);
        auto store = SqlitePreferenceStore::OpenOrInMemory(dir.Path());
        // Failed checks in the child would not reach the parent's test result, so each gets a bit
        // in the exit code: 6, for instance, means no reason was given (2) and the file was moved
        // (4).
        int fault = 0;
        fault |= dynamic_cast<SqlitePreferenceStore*>(store.get()) ? 1 : 0;
        fault |= LogCapture().Contains(LogLevel::Error, "Permission denied") ? 0 : 2;
        fault |= LogCapture().Contains(LogLevel::Error, "moved") ? 4 : 0;
        store->SetFloat("Cash", 1.0f);  // play goes on, in memory
        fault |= store->GetFloat("Cash") == 1.0f ? 0 : 8;
        ::_exit(fault);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: opened, 2: no reason given, 4: moved aside, 8: lost";
    EXPECT_EQ(MovedAside(), 0);
    EXPECT_TRUE(ReadFile(StorePath()) == bytes) << "the store was changed";
    EXPECT_EQ(Open()->GetFloat("Cash"), 25870.0f);
}

// The child writes without end and reports each write over a pipe once its setter has returned;
// the parent kills it mid-stream and expects every reported value in the file.
[[noreturn]] void WriteUntilKilled(const std::string& dataDir, int report) {
    auto store = SqlitePreferenceStore::Open(dataDir);
    if (!store)
        ::_exit(3);
    for (int32_t i = 0;; ++i) {
        // No transaction joins the three setters, so a kill can fall between them and leave the
        // file with a new Key but an old Cash or Last. The keys repeat every 100 rounds, which
        // makes later writes replace earlier rows.
        store->SetInt("Key" + std::to_string(i % 100), i);
        store->SetFloat("Cash", float(i));
        store->SetString("Last", std::to_string(i));
        if (::write(report, &i, sizeof i) != sizeof i)
            ::_exit(4);
    }
}

TEST_F(SqliteStoreTest, ValuesCommittedBeforeASigkillAreAllThere) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        WriteUntilKilled(dir.Path(), fds[1]);
    }
    ::close(fds[1]);
    // Kills and collects the child even when an ASSERT leaves the test early; otherwise it would
    // go on writing. Copying is barred because each copy would signal and wait for the same
    // process.
    struct Reaper {
        explicit Reaper(pid_t p) : pid(p) {}
        Reaper(const Reaper&) = delete;
        pid_t pid;
        ~Reaper() {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    };
    // The optional allows the kill to happen early, through reset. The object is built in place
    // because it cannot be copied.
    std::optional<Reaper> reaper(std::in_place, child);

    // Enough writes that the log has been checkpointed into the main file a few times.
    int32_t last = -1, next = 0;
    // Reports rise by one from 0, so the loop stops at exactly 3000 unless the pipe ends first.
    while (last < 3000 && ::read(fds[0], &next, sizeof next) == sizeof next)
        last = next;
    ASSERT_EQ(last, 3000) << "the child stopped writing early";
    reaper.reset();
    // Reports written before the kill may still be in the pipe and count as promises too. The loop
    // ends because the parent closed its own write end and the child is dead, so read returns 0.
    while (::read(fds[0], &next, sizeof next) == sizeof next)
        last = next;
    ::close(fds[0]);

    auto store = Open();
    ASSERT_TRUE(store);
    EXPECT_EQ(Errors(), 0);
    // The child may have committed a little of the write after its last report.
    const int32_t unreported = last + 1;
    // Cash and Last are checked separately since the kill may have come between them: Cash can be
    // one ahead while Last still holds the last reported number.
    EXPECT_THAT(store->GetFloat("Cash"), testing::AnyOf(float(last), float(unreported)));
    EXPECT_THAT(store->GetString("Last"),
                testing::AnyOf(std::to_string(last), std::to_string(unreported)));
    for (int32_t k = 0; k < 100; ++k) {
        // The newest number up to last that leaves remainder k when divided by 100. With last =
        // 3000 and k = 37, 2963 % 100 is 63, giving 2937. Adding 100 keeps the remainder from
        // being negative.
        int32_t expected = last - ((last - k) % 100 + 100) % 100;
        int32_t stored = store->GetInt("Key" + std::to_string(k), -1);
        // The unreported write touches one key only. With last = 3000 that is Key1, which may hold
        // 3001 if the write was committed, or else 2901.
        if (k == unreported % 100 && stored == unreported)
            continue;
        EXPECT_EQ(stored, expected) << "Key" << k;
    }
}

}  // namespace
