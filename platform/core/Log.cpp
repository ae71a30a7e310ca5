/*
 * Sends each log line to stderr, an optional file and an in-memory capture, all under one mutex
 * per logger. The static facade picks the calling thread's logger, or the shared default when that
 * thread has set none, and hands the line to its Write. Captured text sits in one growing string,
 * with a small record per line that marks its slice; readers copy the slices out while holding the
 * lock. The mutex is not recursive, so a method that holds it must not call Write.
 */
#include "platform/core/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace Platform {

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

Logger::Logger() = default;

Logger::~Logger() {
    CloseFile();
}

void Logger::Write(LogLevel level, std::string_view message) {
    std::lock_guard lock(mutex_);
    if (stderrOn_ && level >= stderrThreshold_) {
        // The view need not end in a zero byte, so its length is passed as the precision.
        std::fprintf(stderr, "%s: %.*s\n", LogLevelName(level), static_cast<int>(message.size()),
                     message.data());
    }
    if (file_) {
        std::fprintf(file_, "%s: %.*s\n", LogLevelName(level), static_cast<int>(message.size()),
                     message.data());
        // Flushing after every line brings a write failure to light here, not at some later line.
        if (std::fflush(file_) != 0 || std::ferror(file_)) {
            // Said once, on stderr whatever its threshold; the log goes on without the file.
            const std::string note = "[log] cannot write to the log file " + filePath_ + ": " +
                                     std::strerror(errno) + "; it is closed";
            std::fprintf(stderr, "error: %s\n", note.c_str());
            std::fclose(file_);
            file_ = nullptr;
            // Capture is called directly because Write would lock the held mutex again. The note
            // lands before the line that met the failure.
            Capture(LogLevel::Error, note);
        }
    }
    Capture(level, message);
}

void Logger::Capture(LogLevel level, std::string_view message) {
    if (capture_) {
        // The offset is read before the append: with "abc" held, "de" gets offset 3 and size 2.
        // Offsets stay valid when the string reallocates, as pointers would not.
        captured_.push_back({level, captureText_.size(), message.size()});
        captureText_.append(message);
    }
}

void Logger::SetStderr(bool on, LogLevel threshold) {
    std::lock_guard lock(mutex_);
    stderrOn_ = on;
    stderrThreshold_ = threshold;
}

bool Logger::OpenFile(const std::string& path) {
    // Not waiting for a reader when the name is a FIFO (then ENXIO), blocking writes after.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd >= 0)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* f = fd >= 0 ? ::fdopen(fd, "a") : nullptr;
    if (!f) {
        if (fd >= 0)
            ::close(fd);
        // Runs before the lock below is taken, since Write locks for itself. A file opened earlier
        // stays in use.
        Write(LogLevel::Error, "[log] cannot open log file " + path + ": " + std::strerror(errno));
        return false;
    }
    std::lock_guard lock(mutex_);
    if (file_)
        std::fclose(file_);
    file_ = f;
    filePath_ = path;
    return true;
}

void Logger::CloseFile() {
    std::lock_guard lock(mutex_);
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
}

void Logger::SetCapture(bool on) {
    std::lock_guard lock(mutex_);
    // Switching off stops recording but keeps the lines already held.
    capture_ = on;
    if (on) {
        captured_.reserve(kCaptureLines);
        captureText_.reserve(kCaptureBytes);
    }
}

std::vector<LogEntry> Logger::Captured() const {
    std::lock_guard lock(mutex_);
    std::vector<LogEntry> out;
    out.reserve(captured_.size());
    for (const CapturedLine& line : captured_)
        out.push_back({line.level, std::string(TextOf(line))});
    return out;
}

std::vector<LogEntry> Logger::TakeNew() {
    std::lock_guard lock(mutex_);
    std::vector<LogEntry> fresh;
    // Relies on taken_ never exceeding the line count, or this unsigned subtraction would wrap.
    fresh.reserve(captured_.size() - taken_);
    for (size_t i = taken_; i < captured_.size(); ++i)
        fresh.push_back({captured_[i].level, std::string(TextOf(captured_[i]))});
    taken_ = captured_.size();
    return fresh;
}

void Logger::ClearCapture() {
    std::lock_guard lock(mutex_);
    captured_.clear();
    captureText_.clear();
    // Must be reset together with the lines to keep that bound.
    taken_ = 0;
}

bool Logger::Contains(LogLevel level, std::string_view fragment) const {
    return Count(level, fragment) > 0;
}

int Logger::Count(LogLevel level, std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& e : captured_) {
        // An empty fragment matches every line of the level.
        if (e.level == level && TextOf(e).find(fragment) != std::string_view::npos)
            ++n;
    }
    return n;
}

Logger& Log::Default() {
    static Logger logger;
    return logger;
}

namespace {
// A new thread starts at null, so it logs to the default until it calls SetCurrent itself.
thread_local Logger* gCurrentLogger = nullptr;
}

Logger& Log::Current() {
    return gCurrentLogger ? *gCurrentLogger : Default();
}

void Log::SetCurrent(Logger* logger) {
    gCurrentLogger = logger;
}

void Log::Info(std::string_view message) {
    Current().Write(LogLevel::Info, message);
}
void Log::Warning(std::string_view message) {
    Current().Write(LogLevel::Warning, message);
}
void Log::Error(std::string_view message) {
    Current().Write(LogLevel::Error, message);
}
void Log::Write(LogLevel level, std::string_view message) {
    Current().Write(level, message);
}

}  // namespace Platform
