// Feeds arbitrary preference files to the shipped store. An input is a store file and the
// write-ahead log left beside it: a 4-byte little-endian length, that many bytes of the main
// file, then the log (shorter inputs are a main file alone, with no log).
//
// Whatever the files hold, opening them must either give a working store, the file read as it
// is with no error or moved aside intact under its timestamped name with one error line, or give
// no store with one error line and the file untouched. A store it gives then takes a write, and
// the next start opens the file cleanly with every value of the first start still there (rows
// skipped as unreadable may be warned about again, and nothing more).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/prefs/SqlitePreferenceStore.h"

namespace fs = std::filesystem;
using Platform::LogLevel;
using Platform::SqlitePreferenceStore;

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "prefs_file: %s\n", what);
        std::abort();
    }
}

// One folder for the whole run, on a memory file system where there is one (the store's closing
// checkpoint syncs the file).
const std::string& Folder() {
    // Never destroyed: the clean-up at exit still needs the name.
    static const std::string& folder = *new std::string([] {
        std::string base = fs::exists("/dev/shm") ? "/dev/shm" : fs::temp_directory_path().string();
        std::string pattern = base + "/sd-fuzz-prefs-XXXXXX";
        Require(::mkdtemp(pattern.data()) != nullptr, "cannot make a folder");
        std::atexit([] { fs::remove_all(Folder()); });
        return pattern;
    }());
    return folder;
}

Platform::Engine& TheEngine() {
    static Platform::Engine engine([] {
        Platform::EngineConfig config;
        config.captureLog = true;
        config.logToStderr = false;
        return config;
    }());
    return engine;
}

void Write(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), long(size));
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

int Lines(LogLevel level) {
    return TheEngine().GetLogger().Count(level, "");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Platform::Engine& engine = TheEngine();
    engine.GetLogger().ClearCapture();
    const std::string& dir = Folder();
    for (const auto& entry : fs::directory_iterator(dir))
        fs::remove_all(entry.path());

    const std::string path = dir + "/" + SqlitePreferenceStore::kFileName;
    size_t mainSize = size;
    if (size >= 4) {
        uint32_t length = 0;
        std::memcpy(&length, data, 4);
        data += 4;
        size -= 4;
        mainSize = std::min<size_t>(length, size);
    }
    Write(path, data, mainSize);
    if (size > mainSize)
        Write(path + "-wal", data + mainSize, size - mainSize);
    const std::string mainBytes(reinterpret_cast<const char*>(data), mainSize);

    std::map<std::string, Platform::PrefValue, std::less<>> first;
    int skippedRows = 0;  // rows that do not fit their type: warned about at every start
    {
        auto store = SqlitePreferenceStore::Open(dir);
        const int errors = Lines(LogLevel::Error);
        if (!store) {
            // Allowed when SQLite fails on the file in a way that does not prove it damaged
            // (the program then keeps the file as it is and runs from memory): one error line,
            // and the file untouched.
            Require(errors == 1, "no store, and not exactly one error line");
            Require(Read(path) == mainBytes, "no store, and the file was changed");
            return 0;
        }
        skippedRows = Lines(LogLevel::Warning);
        Require(errors <= 1, "more than one error line on opening");
        if (errors == 1) {
            Require(store->All().empty(), "a moved-aside file left values behind");
            std::string kept;
            for (const auto& entry : fs::directory_iterator(dir)) {
                const std::string name = entry.path().filename().string();
                if (name.find(".corrupt-") != std::string::npos && !name.ends_with("-wal"))
                    kept = entry.path().string();
            }
            Require(!kept.empty(), "an error line but nothing moved aside");
            Require(Read(kept) == mainBytes, "the moved-aside file lost its bytes");
        }
        store->SetInt("FuzzWrite", 6676);
        Require(Lines(LogLevel::Error) == errors, "a write to the opened store failed");
        first = store->All();
    }
    engine.GetLogger().ClearCapture();
    auto again = SqlitePreferenceStore::Open(dir);
    Require(again != nullptr, "the second start gave no store");
    Require(Lines(LogLevel::Error) == 0, "the second start logged an error");
    Require(Lines(LogLevel::Warning) <= skippedRows, "the second start warned of more");
    for (const auto& [key, value] : first) {
        auto it = again->All().find(key);
        Require(it != again->All().end(), "a value of the first start is gone");
        // NaN never equals itself; compare the variants' bytes for floats.
        if (const float* f = std::get_if<float>(&value)) {
            const float* g = std::get_if<float>(&it->second);
            Require(g && std::memcmp(f, g, sizeof *f) == 0, "a float changed across starts");
        } else {
            Require(it->second == value, "a value changed across starts");
        }
    }
    return 0;
}
