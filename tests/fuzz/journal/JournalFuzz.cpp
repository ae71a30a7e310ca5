// Feeds arbitrary bytes to the journal reader and the replay's reading of its header. Whatever
// the text, the journal is refused with an error naming the file and line, or it is played with
// options that hold nothing but the run's settings: no output file and no mode comes from it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "apps/stuntdrive/Journaling.h"
#include "platform/engine/EventQueue.h"

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "journal: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<Platform::JournalPlayer> player;
    try {
        player = Platform::JournalPlayer::Parse(text, "fuzz.journal");
    } catch (const std::runtime_error& e) {
        Require(std::string(e.what()).starts_with("fuzz.journal:"), "an error without the file");
        return 0;
    }
    Require(player->FrameCount() >= 0, "a negative frame count");
    StuntDrive::Options commandLine;
    commandLine.replay = "fuzz.journal";
    commandLine.headless = true;
    commandLine.report = "report.json";
    StuntDrive::ReplaySetup setup = StuntDrive::ReplayJournal(std::move(player), commandLine);
    if (!setup.error.empty()) {
        Require(setup.error.starts_with("fuzz.journal:1: "), "a header error without its line");
        return 0;
    }
    const StuntDrive::Options& o = setup.options;
    Require(o.record.empty() && o.script.empty() && o.dataDir.empty() && !o.autopilot &&
                !o.validateDir && !o.listTypes && o.replay == "fuzz.journal" &&
                o.report == "report.json" && o.headless && !o.seconds,
            "an output or a mode taken from the journal");
    Require(setup.prefs != nullptr, "no store for the recorded preferences");
    return 0;
}
