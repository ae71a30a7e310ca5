// Log: the engine's diagnostics at three levels, with sinks to stderr, a file and an in-memory
// capture that tests read. The static facade `Log::Info/Warning/Error` reaches the current
// engine's logger, or a process-wide default one when no engine is current.
// Module tags are part of the message text by convention: "[prefs] cannot open ...".
#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

// The level's name as written in log files: "info", "warning", "error".
const char* LogLevelName(LogLevel level);

struct LogEntry {
    LogLevel level;
    std::string message;
};

// A logger with its sinks. Thread-safe: any thread may write (the ad network's worker does).
class Logger {
public:
    Logger();
    ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // Writes one line to every sink. Lines below the stderr threshold skip stderr only.
    void Write(LogLevel level, std::string_view message);

    // Stderr sink on or off (on by default), and the lowest level it prints.
    void SetStderr(bool on, LogLevel threshold = LogLevel::Info);
    // Appends to this file from now on (created 0600 if missing); false and an error if it cannot.
    // A write that fails later (a full disk) is said once on stderr and the file is let go.
    bool OpenFile(const std::string& path);
    void CloseFile();

    // In-memory capture for tests and reports: off by default. Every line is kept whole, in
    // order, until ClearCapture. Turning it on makes room for kCaptureLines lines of
    // kCaptureBytes text in all, so a run that logs less than that captures without touching
    // the heap; past that the room grows, and nothing is dropped.
    static constexpr size_t kCaptureLines = 1024;
    static constexpr size_t kCaptureBytes = 64 * 1024;
    void SetCapture(bool on);
    std::vector<LogEntry> Captured() const;
    // Captured lines since the last call; the capture keeps them.
    std::vector<LogEntry> TakeNew();
    void ClearCapture();
    // True when a captured line has this level and contains `fragment`.
    bool Contains(LogLevel level, std::string_view fragment) const;
    // Number of captured lines of this level containing `fragment`.
    int Count(LogLevel level, std::string_view fragment) const;

private:
    mutable std::mutex mutex_;
    bool stderrOn_ = true;
    LogLevel stderrThreshold_ = LogLevel::Info;
    std::FILE* file_ = nullptr;
    std::string filePath_;
    // A captured line: its text is captureText_[offset, offset + size).
    struct CapturedLine {
        LogLevel level;
        size_t offset;
        size_t size;
    };
    void Capture(LogLevel level, std::string_view message);  // with the mutex held
    std::string_view TextOf(const CapturedLine& line) const {
        return std::string_view(captureText_).substr(line.offset, line.size);
    }
    bool capture_ = false;
    std::vector<CapturedLine> captured_;
    std::string captureText_;  // every captured line's text, one after the other
    size_t taken_ = 0;
};

// Static facade over the current engine's logger.
class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);
    // The logger the facade writes to now.
    static Logger& Current();
    // The process-wide logger used when no engine is current.
    static Logger& Default();
    // Makes `logger` (not owned; nullptr for the default) the one this thread writes to. The
    // engine calls it whenever it becomes, or stops being, the thread's current engine.
    static void SetCurrent(Logger* logger);
};

}  // namespace Platform
