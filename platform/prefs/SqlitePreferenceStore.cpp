#include "platform/prefs/SqlitePreferenceStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>

#include "platform/core/BlockPool.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceFiles.h"
#include "platform/web/Browser.h"

namespace Platform {

namespace {

// The type tag stored beside each value. The value column has no declared type, so SQLite keeps
// what is bound (integer, real or text) without conversion.
enum TypeTag : int { kIntTag = 0, kFloatTag = 1, kStringTag = 2 };

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs ("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";
// How SQLite keeps the statement above in its schema (without "IF NOT EXISTS").
std::string StoredTableSql() {
    std::string sql = kCreateTable;
    const std::string_view clause = "IF NOT EXISTS ";
    sql.erase(sql.find(clause), clause.size());
    return sql;
}
constexpr const char* kSchemaOfTable =
    "SELECT type, sql FROM sqlite_master WHERE tbl_name = 'prefs' COLLATE NOCASE";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kErase = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kBegin = "BEGIN IMMEDIATE";
constexpr const char* kCommit = "COMMIT";
constexpr const char* kRollback = "ROLLBACK";
constexpr const char* kSelectAll = "SELECT key, type, value FROM prefs";

// Errors that say the file is not a usable store (as opposed to a busy, full or failing disk,
// which must leave the file alone). Once the file is open, running out of memory or meeting a
// value too big for SQLite also count: a store of settings is a few kilobytes, so what asks for
// more is a damaged length in the file, and it would ask for it again at every start.
bool MeansNotAStore(int rc, bool opened = true) {
    int primary = rc & 0xff;
    if (opened && (primary == SQLITE_NOMEM || primary == SQLITE_TOOBIG))
        return true;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT ||
           primary == SQLITE_ERROR;
}

// Runs a statement that returns at most one interesting text cell (a pragma's answer).
int ExecText(sqlite3* db, const char* sql, std::string* answer) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        if (answer && answer->empty() && sqlite3_column_type(s, 0) == SQLITE_TEXT) {
            *answer = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        }
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string TextColumn(sqlite3_stmt* row, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    return text ? std::string(text, size_t(sqlite3_column_bytes(row, column))) : std::string();
}

// The stored value as its tagged type, or nothing when it does not fit.
std::optional<PrefValue> DecodeValue(int tag, sqlite3_stmt* row) {
    int kind = sqlite3_column_type(row, 2);
    if (tag == kIntTag && kind == SQLITE_INTEGER) {
        sqlite3_int64 v = sqlite3_column_int64(row, 2);
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
            return std::nullopt;
        }
        return PrefValue(int32_t(v));
    }
    if (tag == kFloatTag && (kind == SQLITE_FLOAT || kind == SQLITE_INTEGER)) {
        double v = sqlite3_column_double(row, 2);
        if (std::isfinite(v) && std::fabs(v) > double(FLT_MAX))
            return std::nullopt;
        return PrefValue(float(v));
    }
    // SQLite stores a NaN as NULL.
    if (tag == kFloatTag && kind == SQLITE_NULL) {
        return PrefValue(std::numeric_limits<float>::quiet_NaN());
    }
    if (tag == kStringTag && kind == SQLITE_TEXT)
        return PrefValue(TextColumn(row, 2));
    return std::nullopt;
}

const char* TagName(int tag) {
    switch (tag) {
        case kIntTag:
            return "integer";
        case kFloatTag:
            return "float";
        case kStringTag:
            return "string";
        default:
            return "known type";
    }
}

// SQLite's memory. The system's SQLite is built without its per-connection lookaside, so every
// write would take a handful of small blocks from malloc, in the frame that saves the cash. Here
// they come from a block pool (a store's working set is a few dozen kilobytes). Under
// AddressSanitizer SQLite keeps the system allocator, so its blocks stay checked one by one.
#if !defined(__SANITIZE_ADDRESS__)
BlockPool& SqlitePool() {
    static BlockPool* pool = [] {
        auto* made = new BlockPool();  // lives as long as SQLite may use it
        made->Reserve(1);              // the first write of a session takes no chunk
        return made;
    }();
    return *pool;
}
void* PoolMalloc(int n) {
    return n > 0 ? SqlitePool().Allocate(size_t(n)) : nullptr;
}
void PoolFree(void* p) {
    SqlitePool().Release(p);
}
void* PoolRealloc(void* p, int n) {
    return n > 0 ? SqlitePool().Resize(p, size_t(n)) : nullptr;
}
int PoolSize(void* p) {
    return int(BlockPool::SizeOf(p));
}
int PoolRoundup(int n) {
    return int(BlockPool::RoundUp(size_t(std::max(n, 1))));
}
#endif

// Before SQLite's first use in the process (it takes an allocator only then); a process that
// used SQLite before the first store keeps the system allocator.
void UseBlockPool() {
#if !defined(__SANITIZE_ADDRESS__)
    static const bool installed = [] {
        static const sqlite3_mem_methods methods = {
            PoolMalloc,   PoolFree, PoolRealloc, PoolSize, PoolRoundup, [](void*) { return 0; },
            [](void*) {}, nullptr};
        return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
    }();
    (void)installed;
#endif
}

}  // namespace

SqlitePreferenceStore::SqlitePreferenceStore(std::string path) : path_(std::move(path)) {}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    // The last chance for changes kept while saving failed: at the end of a run a longer wait
    // freezes nothing.
    if (Uncommitted() > 0 && db_) {
        sqlite3_busy_timeout(db_, kOpenBusyTimeoutMs);
        if (!Flush()) {
            Log::Error("[prefs] " + std::to_string(Uncommitted()) +
                       " changes could not be saved to '" + path_ + "' and are lost");
        }
    }
    Disconnect();
}

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::Open(const std::string& dataDir) {
    UseBlockPool();
    FileResult folder = PreferenceFiles::CreatePrivateFolder(dataDir);
    if (!folder.ok) {
        Log::Error("[prefs] cannot use the data folder '" + dataDir + "': " + folder.error);
        return nullptr;
    }
    std::string dir = dataDir;
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(dir + "/" + kFileName));
    const std::string& path = store->path_;

    // Only a file that opens and fails the checks is moved aside: one the game may not open
    // (another user's, after a run with sudo) or cannot read (a failing disk) is the player's
    // progress all the same, and stays where it is.
    Attempt attempt;
    FileResult file = PreferenceFiles::PreparePrivateFile(path);
    if (!file.ok) {
        attempt = {file.damaged ? OpenStatus::NotAStore : OpenStatus::Failed, file.error};
    } else {
        attempt = store->Connect();
    }
    if (attempt.status == OpenStatus::NotAStore) {
        store->Disconnect();
        FileResult moved = PreferenceFiles::MoveAside(path);
        if (!moved.ok) {
            Log::Error("[prefs] cannot read preference file '" + path + "' (" + attempt.reason +
                       ") and cannot move it aside: " + moved.error);
            return nullptr;
        }
        Log::Error("[prefs] cannot read preference file '" + path + "' (" + attempt.reason +
                   "); moved it to '" + moved.path + "' and started from defaults");
        file = PreferenceFiles::PreparePrivateFile(path);
        attempt = file.ok ? store->Connect() : Attempt{OpenStatus::Failed, file.error};
    }
    if (attempt.status != OpenStatus::Ok) {
        Log::Error("[prefs] cannot open preference file '" + path + "': " + attempt.reason +
                   " (the file is left as it is)");
        return nullptr;
    }
    Log::Info("[prefs] settings in '" + path + "'");
    return store;
}

std::unique_ptr<PreferenceStore> SqlitePreferenceStore::OpenOrInMemory(const std::string& dataDir) {
    if (auto store = Open(dataDir))
        return store;
    Log::Warning("[prefs] keeping settings in memory: they will not be saved this session");
    return std::make_unique<MemoryPreferenceStore>();
}

SqlitePreferenceStore::Attempt SqlitePreferenceStore::Connect() {
    auto fail = [this](int rc, bool opened = true) {
        std::string reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return Attempt{MeansNotAStore(rc, opened) ? OpenStatus::NotAStore : OpenStatus::Failed,
                       reason};
    };
    // One connection, used from the main thread only: SQLite's own mutexes are not needed.
    // Opening reads nothing of the file yet, so a failure there says nothing about its content.
    int rc = sqlite3_open_v2(path_.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                             nullptr);
    if (rc != SQLITE_OK)
        return fail(rc, false);
    sqlite3_busy_timeout(db_, kOpenBusyTimeoutMs);
    // Closing a connection normally folds the write-ahead log into the main file. Until the file
    // has passed every check below it may be a damaged one that is about to be moved aside, and
    // it must keep the bytes it had, its log beside it.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // Everything that could show the file is not a store runs before the first write to it, so
    // a file that gets moved aside keeps the bytes it had.
    // The full check, not the quick one: only it sees rows out of key order, and in such a file
    // a write can miss the row it replaces and the old value come back at the next start. The
    // store is a few kilobytes, so the difference in time does not show.
    std::string check;
    if ((rc = ExecText(db_, "PRAGMA integrity_check(1)", &check)) != SQLITE_OK)
        return fail(rc);
    if (check != "ok")
        return {OpenStatus::NotAStore, "damaged: " + check};
    // A file whose header asks for a newer write format reads well but refuses every write
    // (SQLite keeps it read-only): keeping it would lose everything the player does from now on.
    if (sqlite3_db_readonly(db_, "main") == 1)
        return {OpenStatus::NotAStore, "it can be read but not written"};
    // The settings table must be exactly ours, with nothing attached to it (an index, a
    // trigger): another layout may read, but can refuse every write.
    Attempt layout = CheckLayout();
    if (layout.status != OpenStatus::Ok)
        return layout;
    if ((rc = ExecText(db_, kCreateTable, nullptr)) != SQLITE_OK)
        return fail(rc);
    for (auto [sql, statement] :
         {std::pair{kUpsert, &upsert_}, std::pair{kErase, &erase_}, std::pair{kBegin, &begin_},
          std::pair{kCommit, &commit_}, std::pair{kRollback, &rollback_}}) {
        rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
        if (rc != SQLITE_OK)
            return fail(rc);
    }
    Attempt loaded = LoadMirror();
    if (loaded.status != OpenStatus::Ok)
        return loaded;

    std::string mode;
    if ((rc = ExecText(db_, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK)
        return fail(rc);
    if (mode != "wal")
        return {OpenStatus::Failed, "cannot switch the journal to WAL"};
    if ((rc = ExecText(db_, "PRAGMA synchronous=NORMAL", nullptr)) != SQLITE_OK)
        return fail(rc);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    return {};
}

SqlitePreferenceStore::Attempt SqlitePreferenceStore::CheckLayout() {
    sqlite3_stmt* schema = nullptr;
    int rc = sqlite3_prepare_v2(db_, kSchemaOfTable, -1, &schema, nullptr);
    int objects = 0;
    bool ours = true;
    if (rc == SQLITE_OK) {
        const std::string expected = StoredTableSql();
        while ((rc = sqlite3_step(schema)) == SQLITE_ROW) {
            ++objects;
            ours = ours && TextColumn(schema, 0) == "table" && TextColumn(schema, 1) == expected;
        }
    }
    sqlite3_finalize(schema);
    if (rc != SQLITE_DONE) {
        return {MeansNotAStore(rc) ? OpenStatus::NotAStore : OpenStatus::Failed,
                sqlite3_errmsg(db_)};
    }
    // No table yet (a new file) is fine: it is made next.
    if (objects > 1 || !ours)
        return {OpenStatus::NotAStore, "its settings table has another layout"};
    return {};
}

SqlitePreferenceStore::Attempt SqlitePreferenceStore::LoadMirror() {
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(db_, kSelectAll, -1, &select, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(select)) == SQLITE_ROW)
            LoadRow(select);
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) {
        mirror_.clear();
        return {MeansNotAStore(rc) ? OpenStatus::NotAStore : OpenStatus::Failed,
                sqlite3_errmsg(db_)};
    }
    return {};
}

void SqlitePreferenceStore::LoadRow(sqlite3_stmt* row) {
    std::string key = TextColumn(row, 0);
    int tag = sqlite3_column_type(row, 1) == SQLITE_INTEGER ? sqlite3_column_int(row, 1) : -1;
    std::optional<PrefValue> value = DecodeValue(tag, row);
    if (!value) {
        Log::Warning("[prefs] ignoring key '" + key + "' in '" + path_ +
                     "': its stored value is not a valid " + TagName(tag));
        return;
    }
    mirror_.insert_or_assign(std::move(key), std::move(*value));
}

void SqlitePreferenceStore::Disconnect() {
    for (sqlite3_stmt** statement : {&upsert_, &erase_, &begin_, &commit_, &rollback_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    // Closing checkpoints the log into the main file.
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool SqlitePreferenceStore::Upsert(const Entry& entry, std::string& reason) {
    const std::string& key = entry.first;
    const PrefValue& value = entry.second;
    sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (const auto* i = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int(upsert_, 2, kIntTag);
        sqlite3_bind_int(upsert_, 3, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
        sqlite3_bind_int(upsert_, 2, kFloatTag);
        sqlite3_bind_double(upsert_, 3, double(*f));
    } else {
        const auto& s = std::get<std::string>(value);
        sqlite3_bind_int(upsert_, 2, kStringTag);
        sqlite3_bind_text64(upsert_, 3, s.c_str(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    return Step(upsert_, reason);
}

bool SqlitePreferenceStore::Step(sqlite3_stmt* statement, std::string& reason) {
    int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE)
        reason = sqlite3_errmsg(db_);
    sqlite3_reset(statement);
    return rc == SQLITE_DONE;
}

bool SqlitePreferenceStore::CommitChanges(std::span<const Entry* const> writes,
                                          std::span<const std::string> erases,
                                          std::string& reason) {
    // In a browser the file lives in memory until the page writes it to IndexedDB.
    const bool committed = WriteChanges(writes, erases, reason);
    if (committed)
        Web::SaveData();
    return committed;
}

bool SqlitePreferenceStore::WriteChanges(std::span<const Entry* const> writes,
                                         std::span<const std::string> erases,
                                         std::string& reason) {
    if (!upsert_) {
        reason = "the file is closed";
        return false;
    }
    // One write is its own transaction: committed when its statement is done.
    if (writes.size() == 1 && erases.empty())
        return Upsert(*writes[0], reason);
    // Taking the write lock first, so that a busy file fails before anything is written.
    if (!Step(begin_, reason))
        return false;
    bool ok = true;
    for (const std::string& key : erases) {
        sqlite3_bind_text64(erase_, 1, key.c_str(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        ok = ok && Step(erase_, reason);
    }
    for (const Entry* entry : writes)
        ok = ok && Upsert(*entry, reason);
    if (ok && Step(commit_, reason))
        return true;
    std::string ignored;
    if (!sqlite3_get_autocommit(db_))
        Step(rollback_, ignored);
    return false;
}

}  // namespace Platform
