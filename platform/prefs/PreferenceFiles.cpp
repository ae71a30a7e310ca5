#include "platform/prefs/PreferenceFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace Platform {

namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

std::string Reason(const std::string& what, const std::string& path, int err) {
    return what + " '" + path + "': " + std::strerror(err);
}

// Creates one folder with exactly `mode` (mkdir's mode is narrowed by the umask).
FileResult MakeFolder(const std::string& dir) {
    if (::mkdir(dir.c_str(), kFolderMode) == 0) {
        if (::chmod(dir.c_str(), kFolderMode) != 0) {
            return FileResult::Fail(Reason("cannot set mode 0700 on", dir, errno));
        }
        return FileResult::Ok();
    }
    int err = errno;
    struct stat st {};
    if (err == EEXIST && ::stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return FileResult::Ok();
        return FileResult::Fail("'" + dir + "' exists and is not a folder");
    }
    return FileResult::Fail(Reason("cannot create folder", dir, err));
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &utc);
    return buf;
}

}  // namespace

FileResult PreferenceFiles::CreatePrivateFolder(const std::string& dir) {
    if (dir.empty())
        return FileResult::Fail("the data folder name is empty");
    // Walk the prefixes "/a", "/a/b", ... so that every missing parent gets the same mode.
    for (size_t pos = dir.find('/', 1); pos != std::string::npos; pos = dir.find('/', pos + 1)) {
        if (dir[pos - 1] == '/')
            continue;
        FileResult r = MakeFolder(dir.substr(0, pos));
        if (!r.ok)
            return r;
    }
    if (dir.back() == '/')
        return FileResult::Ok();
    return MakeFolder(dir);
}

FileResult PreferenceFiles::PreparePrivateFile(const std::string& path) {
    // Never through a link: a link's target is some other file, and setting its mode (or
    // writing a store into it) would change a file the game does not own.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            return FileResult::Fail("'" + path +
                                    "' is a symbolic link; the store must be a file of its own");
        }
        if (S_ISDIR(st.st_mode))
            return FileResult::Damaged("'" + path + "' is a folder, not a file");
        if (!S_ISREG(st.st_mode))
            return FileResult::Fail("'" + path + "' is not a regular file");
    }
    // O_NONBLOCK: should a FIFO take the file's place after the check, opening it must not hang.
    constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | kFlags, kFileMode);
    if (fd < 0 && errno == EACCES) {
        // A file of ours with a narrower mode (say 0400) opens for reading only: widen it on
        // the opened file, then open it again.
        int reader = ::open(path.c_str(), O_RDONLY | kFlags);
        if (reader >= 0) {
            struct stat own {};
            if (::fstat(reader, &own) == 0 && S_ISREG(own.st_mode) && own.st_uid == ::geteuid())
                ::fchmod(reader, kFileMode);
            ::close(reader);
            fd = ::open(path.c_str(), O_RDWR | kFlags);
        } else {
            errno = EACCES;
        }
    }
    if (fd < 0)
        return FileResult::Fail(Reason("cannot open", path, errno));
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return FileResult::Fail("'" + path + "' is not a regular file");
    }
    int result = ::fchmod(fd, kFileMode);
    int err = errno;
    ::close(fd);
    if (result != 0)
        return FileResult::Fail(Reason("cannot set mode 0600 on", path, err));
    return FileResult::Ok();
}

bool PreferenceFiles::Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

FileResult PreferenceFiles::MoveAside(const std::string& path) {
    const std::string base = path + ".corrupt-" + UtcStamp();
    std::string target = base;
    for (int n = 2; Exists(target) || Exists(target + "-wal"); ++n) {
        target = base + "-" + std::to_string(n);
    }
    if (::rename(path.c_str(), target.c_str()) != 0) {
        return FileResult::Fail(Reason("cannot rename", path, errno));
    }
    // A write-ahead log left by the damaged file belongs to it, not to the fresh store.
    const std::string wal = path + "-wal";
    if (Exists(wal) && ::rename(wal.c_str(), (target + "-wal").c_str()) != 0) {
        ::unlink(wal.c_str());
    }
    ::unlink((path + "-shm").c_str());
    return FileResult::Ok(target);
}

int PreferenceFiles::ModeOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

DataFolderLock::~DataFolderLock() {
    Release();
}

void DataFolderLock::Release() {
    if (fd_ >= 0)
        ::close(fd_);  // closing the only descriptor drops the lock
    fd_ = -1;
}

DataFolderLock::Status DataFolderLock::Acquire(const std::string& dir, std::string& reason) {
    Release();
    FileResult folder = PreferenceFiles::CreatePrivateFolder(dir);
    if (!folder.ok) {
        reason = folder.error;
        return Status::Unavailable;
    }
    const std::string path = dir + "/" + kFileName;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        reason = Reason("cannot open", path, errno);
        return Status::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK)
            return Status::InUse;
        reason = Reason("cannot lock", path, err);
        return Status::Unavailable;
    }
    fd_ = fd;
    return Status::Held;
}

}  // namespace Platform
