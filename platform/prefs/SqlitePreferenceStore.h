// SqlitePreferenceStore: the shipped preference store, one SQLite file "prefs.sqlite3" in the
// data folder holding one row per key (key, type tag, value).
//
// Durability: the file is in WAL mode with synchronous=NORMAL, and every setter is its own
// transaction, committed before the setter returns (the changes of a PrefsTransaction are one
// transaction; a file locked by another program keeps them for a later try, see PreferenceStore). A
// commit in WAL mode is a write() of the log frames into the operating system's cache, so an abrupt
// end of the process (a crash, a SIGKILL) loses nothing that was committed and never leaves the
// file half-written; only a power loss or a kernel crash can roll back the last few commits, which
// is the trade taken for a write three times cheaper than synchronous=FULL.
//
// Reads come from the in-memory mirror filled when the file is opened. SQL is fixed text with
// bound parameters: keys and values never become part of a statement. The folder is created
// 0700, the file kept 0600 (SQLite gives its -wal and -shm files the same mode).
//
// A file that opens but cannot be used as a store (not an SQLite file, damaged, of another layout,
// of a format that refuses writes), or a folder in its place, is moved aside under a timestamped
// name, the store starts empty, and one error line names both files. A file the game may not or
// cannot open (permissions, a failing disk) and a symbolic link, FIFO or device in its place are
// left as they are, with an error line saying why: the game then keeps its settings in memory.
// A row whose value does not fit its type is skipped with a warning, so it reads as the default.
// Main thread only; no other part of the program includes SQLite.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/prefs/PreferenceStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Platform {

class SqlitePreferenceStore final : public PreferenceStore {
public:
    static constexpr const char* kFileName = "prefs.sqlite3";
    // How long a write in play waits for another process that holds the file's write lock: a
    // small part of a frame. A write that gets no lock in that time is kept and tried again.
    static constexpr int kBusyTimeoutMs = 3;
    // The same when opening the file and at the end of the run, where nothing is frozen.
    static constexpr int kOpenBusyTimeoutMs = 2000;

    // Opens "<dataDir>/prefs.sqlite3", creating the folder and the file as needed. Null (with an
    // error line) when the folder or the file cannot be used at all; the file is then untouched.
    static std::unique_ptr<SqlitePreferenceStore> Open(const std::string& dataDir);

    // Open, or else an in-memory store (with a warning that settings are not saved this run), so
    // the program always has a store.
    static std::unique_ptr<PreferenceStore> OpenOrInMemory(const std::string& dataDir);

    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    // The store file's full path.
    const std::string& Path() const { return path_; }

protected:
    bool CommitChanges(std::span<const Entry* const> writes, std::span<const std::string> erases,
                       std::string& reason) override;
    std::string Location() const override { return path_; }

private:
    // The writes themselves, in one transaction (CommitChanges adds what follows a commit).
    bool WriteChanges(std::span<const Entry* const> writes, std::span<const std::string> erases,
                      std::string& reason);
    enum class OpenStatus { Ok, NotAStore, Failed };
    struct Attempt {
        OpenStatus status = OpenStatus::Ok;
        std::string reason;
    };

    explicit SqlitePreferenceStore(std::string path);
    Attempt Connect();
    Attempt CheckLayout();
    Attempt LoadMirror();
    void LoadRow(sqlite3_stmt* row);
    void Disconnect();
    bool Upsert(const Entry& entry, std::string& reason);
    bool Step(sqlite3_stmt* statement, std::string& reason);

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
};

}  // namespace Platform
