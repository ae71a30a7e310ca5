// PreferenceFiles: the file-system side of the shipped preference store. Creates the private data
// folder (0700), keeps the store file private (0600), and moves a damaged store file aside under
// a timestamped name so the player's old data is never overwritten. POSIX only; relies on
// nothing else in the engine.
#pragma once

#include <string>

namespace Platform {

// The outcome of a file operation: ok, or the reason it failed (for the log line).
struct FileResult {
    bool ok = true;
    std::string error;
    // The new name, for MoveAside.
    std::string path;
    // Failed because what is there cannot be a store at all (and may be moved aside), as opposed
    // to a file the game may not or cannot open, which is left where it is.
    bool damaged = false;

    static FileResult Ok(std::string path = {}) { return {true, {}, std::move(path)}; }
    static FileResult Fail(std::string error) { return {false, std::move(error), {}}; }
    static FileResult Damaged(std::string error) { return {false, std::move(error), {}, true}; }
};

class PreferenceFiles {
public:
    // Creates `dir` and every missing parent with mode 0700; folders that exist are left as they
    // are (the player may have chosen a shared one with --data-dir).
    static FileResult CreatePrivateFolder(const std::string& dir);

    // Creates `path` empty with mode 0600 when it is missing; sets an existing regular file to
    // 0600 and checks that it opens for reading and writing (the reason when it does not). A
    // symbolic link, a FIFO or a device is refused and never opened through; a folder in its
    // place comes back `damaged`. Modes are set on the opened file, never by name.
    static FileResult PreparePrivateFile(const std::string& path);

    // Whether `path` exists at all (a dangling link counts as present).
    static bool Exists(const std::string& path);

    // Renames `path` to "<path>.corrupt-YYYYMMDDTHHMMSSZ" (UTC; "-2", "-3"... appended when that
    // name is taken), taking its "-wal" companion along under the same new name plus "-wal" and
    // removing its "-shm" index, which SQLite rebuilds. The result carries the new name.
    static FileResult MoveAside(const std::string& path);

    // The file mode bits (0777 part) of `path`, or -1 when it cannot be read.
    static int ModeOf(const std::string& path);
};

// One game per data folder: an exclusive lock (flock) on "<dir>/instance.lock", held for as long
// as this object lives. The operating system drops it when the process ends, however it ends,
// so a crash never leaves the folder locked. Two games on one folder would each keep their own
// copy of the store and undo each other's progress.
class DataFolderLock {
public:
    static constexpr const char* kFileName = "instance.lock";
    enum class Status {
        Held,         // this process holds the folder
        InUse,        // another process holds it
        Unavailable,  // no lock can be made there (a read-only folder): the reason is given
    };

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Takes the lock of `dir`, creating the folder as CreatePrivateFolder does; never waits.
    Status Acquire(const std::string& dir, std::string& reason);
    void Release();
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace Platform
