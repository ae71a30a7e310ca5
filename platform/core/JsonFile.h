// JsonFile: the one way the game reads its files (and writes its reports). Content (materials,
// scenes, prefabs, the ad and app configuration, level routes), scripts and journals all come
// through here.
//  - Only a regular file is read (a symlink to one is fine): a FIFO, a device or a folder in
//    its place is refused at once instead of blocking start-up or reading without end.
//  - Every error the JSON parser can raise is caught: syntax, a number beyond a double's range,
//    nesting deeper than kMaxDepth brackets. The error gives the file, line and column.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Platform {

// Reads the whole of `path` into `text`; false with `error` ("PATH: not a regular file (a
// FIFO)", "PATH: cannot be read: No such file or directory") otherwise.
bool ReadFileText(const std::string& path, std::string& text, std::string& error);

struct JsonError {
    int line = 0;  // 1-based; 0 when the error has no position
    int column = 0;
    std::string message;  // without the parser's exception prefix
    // "FILE:LINE:COLUMN: MESSAGE" (or "FILE: MESSAGE" without a position).
    std::string ToString(const std::string& file) const;
};

// Deepest bracket nesting accepted: copying and comparing values recurse.
constexpr int kMaxJsonDepth = 512;

// Parses JSON text; nothing (with `error`) on any parser error.
std::optional<nlohmann::json> ParseJson(std::string_view text, JsonError& error);
// Both steps; `error` is the full "FILE:LINE:COLUMN: MESSAGE" line.
std::optional<nlohmann::json> ReadJsonFile(const std::string& path, std::string& error);

// Writes `text` to `path`, an output of the run (a report); false with `error` naming the path
// and the reason. A regular file or a name that is not there yet gets the whole text or nothing:
// it is written beside as PATH.tmp and renamed over. Anything else is never replaced: a symlink
// or a device (/dev/stdout) is written through, a FIFO only while something reads it; a folder
// or a symlink that leads nowhere is refused.
bool WriteOutputFile(const std::string& path, std::string_view text, std::string& error);

// The JSON text of `j`; a byte sequence that is not UTF-8 in any string (a store value, a file
// name, a log line quoting raw bytes) becomes U+FFFD instead of aborting the dump.
std::string DumpJson(const nlohmann::json& j, int indent = -1);

}  // namespace Platform
