/*
 * Reads and writes whole files, and parses JSON with errors that name a line and column.
 * ReadJsonFile chains the steps: ReadFileText loads the bytes, ParseJson checks the nesting before
 * the parser runs, and a JsonError is turned into one line of text with the path. Output goes to a
 * temporary file that then takes the target's name, except where the target is something other
 * than a regular file. Failures are reported through the return value and an error argument.
 */
#include "platform/core/JsonFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace Platform {

namespace {

using Json = nlohmann::json;

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "something else";
}

// Line and column (1-based) of the byte at offset `byte` (1-based, as the parser counts).
void Position(std::string_view text, size_t byte, int& line, int& column) {
    line = 1;
    column = 1;
    const size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

// The offset of the first bracket nested deeper than kMaxJsonDepth, or npos.
size_t TooDeep(std::string_view text) {
    // A plain scan, not a syntax check: it tells neither kind of bracket from the other and lets
    // the depth fall below zero, since the parser rejects such text afterwards.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and brackets behind it are not counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth)
                return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

// The parser's message without its "[json.exception.out_of_range.406] " prefix.
std::string JsonMessage(const Json::exception& e) {
    std::string what = e.what();
    if (what.rfind("[json.exception.", 0) == 0) {
        if (size_t close = what.find("] "); close != std::string::npos)
            what = what.substr(close + 2);
    }
    return what;
}

// Finds where the parser stops: the byte of a number beyond a double's range, which the
// parser's own exception does not carry.
struct Locator final : nlohmann::json_sax<Json> {
    // Stays 0 unless parse_error is called, and ParseJson then gives no position. The value
    // callbacks answer true to keep the parser going and store nothing.
    size_t at = 0;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception&) override {
        at = position;
        return false;
    }
};

}  // namespace

bool ReadFileText(const std::string& path, std::string& text, std::string& error) {
    // Opened without waiting (a FIFO with no writer would hold open() forever), then checked on
    // the open descriptor, so nothing can be swapped in between.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = path + ": not a regular file (" + KindOf(st.st_mode) + ")";
        ::close(fd);
        return false;
    }
    // The caller's text is untouched until the file has been opened and found regular; a read that
    // fails later leaves the part already read.
    text.clear();
    // The size only saves reallocations. The loop reads until the end of the file, so one that
    // grows or shrinks meanwhile is still read correctly.
    text.reserve(size_t(st.st_size));
    char buffer[65536];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal that interrupts the read is no failure; the same read is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = path + ": cannot be read: " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        text.append(buffer, size_t(n));
    }
    ::close(fd);
    return true;
}

namespace {

bool WriteAll(int fd, std::string_view text) {
    // One write may take only part of the text, so the loop goes on from what was accepted. A
    // result of 0 counts as failure, as retrying it could loop forever. Empty text succeeds
    // without a write.
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

// Opens, writes and closes; false with `error` on the first failure.
bool WriteTo(const std::string& path, int flags, std::string_view text, std::string& error) {
    const int fd = ::open(path.c_str(), flags | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = path + ": cannot be written: " + std::strerror(errno);
        return false;
    }
    // Opened without waiting for a FIFO's reader; from here on, writes may wait.
    if (flags & O_NONBLOCK)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const bool written = WriteAll(fd, text);
    // Saved because close may set errno itself, and the message should give the reason of the
    // write that failed first.
    const int writeErrno = errno;
    // A file system may report a failed write only at close, so a failing close counts as a failed
    // write.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed)
        error = path + ": cannot be written: " + std::strerror(written ? errno : writeErrno);
    return written && closed;
}

}  // namespace

bool WriteOutputFile(const std::string& path, std::string_view text, std::string& error) {
    struct stat st {};
    // lstat looks at a link itself rather than its target, which is how a symlink reaches the
    // branch that writes through it.
    const bool exists = ::lstat(path.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        error = path + ": is a folder";
        return false;
    }
    // Without O_CREAT, a link that points nowhere is an error and creates no file. A FIFO that has
    // no reader makes the open fail instead of hanging.
    if (exists && !S_ISREG(st.st_mode))  // symlink, device, FIFO: through, never replaced
        return WriteTo(path, O_TRUNC | O_NONBLOCK, text, error);
    // The temporary file lies in the target's own folder, so the rename stays within one file
    // system and swaps the file in one step. Whoever opens the path finds the old contents or the
    // new, not half of them, and a failed write leaves the old file as it was.
    const std::string temporary = path + ".tmp";
    if (!WriteTo(temporary, O_CREAT | O_TRUNC | O_NOFOLLOW, text, error)) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        // The message is built before unlink, which could change errno.
        error = path + ": cannot be replaced: " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::string JsonError::ToString(const std::string& file) const {
    // A line of 0 or less means that the position is unknown, so only the file is named.
    if (line <= 0)
        return file + ": " + message;
    return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
}

std::optional<Json> ParseJson(std::string_view text, JsonError& error) {
    error = JsonError{};
    if (size_t at = TooDeep(text); at != std::string_view::npos) {
        // TooDeep counts from 0 and Position from 1, hence the added one.
        Position(text, at + 1, error.line, error.column);
        error.message =
            "syntax error: nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return std::nullopt;
    }
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        // This handler must come before the general one, because parse_error derives from
        // Json::exception and is the type that carries a byte offset.
        Position(text, e.byte, error.line, error.column);
        std::string what = JsonMessage(e);
        // "parse error at line 1, column 5: syntax error ..." : the position is given apart.
        if (what.rfind("parse error", 0) == 0) {
            if (size_t colon = what.find(": "); colon != std::string::npos)
                what = what.substr(colon + 2);
        }
        error.message = "syntax error: " + what;
    } catch (const Json::exception& e) {
        // Well-formed text the parser still refuses, such as a number beyond a double's range.
        Locator locator;
        // Parses the text a second time just to learn where it stopped, as with the number 1e999.
        // This costs time only after a failure.
        Json::sax_parse(text.begin(), text.end(), &locator, nlohmann::detail::input_format_t::json,
                        false);
        if (locator.at > 0)
            Position(text, locator.at, error.line, error.column);
        error.message = "syntax error: " + JsonMessage(e);
    }
    return std::nullopt;
}

std::optional<Json> ReadJsonFile(const std::string& path, std::string& error) {
    std::string text;
    if (!ReadFileText(path, text, error))
        return std::nullopt;
    JsonError e;
    auto json = ParseJson(text, e);
    // On success the caller's error is left unchanged, so the result, not the string, tells
    // whether reading worked.
    if (!json)
        error = e.ToString(path);
    return json;
}

std::string DumpJson(const Json& j, int indent) {
    return j.dump(indent, ' ', false, Json::error_handler_t::replace);
}

}  // namespace Platform
