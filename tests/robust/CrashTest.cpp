// Kills a writing game with SIGKILL at random moments, again and again on the same data folder,
// and checks after every kill that each write the game had committed is in the store and that
// the store opens cleanly (nothing moved aside, SQLite's full integrity check passes).
//
// A second loop kills a game shopping in its garage: every store must hold each purchase whole
// (the price paid and the vehicle owned) or not at all.
//
// SD_CRASH_KILLS sets the number of kills of each loop (default 50; scripts/crash-test runs
// 1,000) and SD_CRASH_SEED the seed of the kill moments.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "game/state/GlobalManager.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "support/TempDir.h"
#include "tools/Shop.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Platform::PrefValue;
using Clock = std::chrono::steady_clock;

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// What the side log says about one run of the writer.
struct RunLog {
    bool opened = false;
    std::map<std::string, PrefValue> committed;  // last committed value per key, in order
    int commits = 0;
    std::optional<std::pair<std::string, PrefValue>> inFlight;  // begun, not confirmed
};

PrefValue Decode(char type, unsigned long long raw) {
    if (type == 'f') {
        uint32_t bits = uint32_t(raw);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    return int32_t(uint32_t(raw));
}

RunLog ReadSideLog(const std::string& path) {
    RunLog log;
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A line without its newline was cut by the kill: it says nothing.
    text.erase(text.find_last_of('\n') == std::string::npos ? 0 : text.find_last_of('\n') + 1);
    std::istringstream lines(text);
    std::string line;
    std::optional<std::pair<unsigned long long, std::pair<std::string, PrefValue>>> begun;
    while (std::getline(lines, line)) {
        std::istringstream f(line);
        std::string verb;
        f >> verb;
        if (verb == "open") {
            log.opened = true;
        } else if (verb == "b") {
            unsigned long long seq = 0, raw = 0;
            std::string key;
            char type = 0;
            f >> seq >> key >> type >> raw;
            begun = {seq, {key, Decode(type, raw)}};
        } else if (verb == "c") {
            unsigned long long seq = 0;
            f >> seq;
            if (begun && begun->first == seq) {
                log.committed.insert_or_assign(begun->second.first, begun->second.second);
                ++log.commits;
                begun.reset();
            }
        }
    }
    if (begun)
        log.inFlight = begun->second;
    return log;
}

std::string Show(const PrefValue& v) {
    std::ostringstream out;
    std::visit([&](const auto& x) { out << x; }, v);
    return out.str();
}

std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string answer = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW) {
            answer = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return answer;
}

// Starts the writer with its output going to `output`.
pid_t Spawn(const std::vector<std::string>& args, const std::string& output) {
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Starts the writer with `args`, kills it after `delayUs` and checks that it was still running.
::testing::AssertionResult RunAndKill(const std::vector<std::string>& args, int delayUs,
                                      const std::string& output) {
    pid_t child = Spawn(args, output);
    if (child <= 0)
        return ::testing::AssertionFailure() << "cannot start " << args[0];
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    ::kill(child, SIGKILL);
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return ::testing::AssertionFailure() << "lost the writer";
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
        std::ostringstream text;
        text << std::ifstream(output).rdbuf();
        return ::testing::AssertionFailure()
               << "the writer ended by itself with status " << WEXITSTATUS(status) << ":\n"
               << text.str();
    }
    return ::testing::AssertionSuccess();
}

// The engine of the game's next start, its log captured.
Platform::EngineConfig NextStart() {
    Platform::EngineConfig config;
    config.captureLog = true;
    config.logToStderr = false;
    return config;
}

off_t SizeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

TEST(CrashTest, EveryCommittedWriteSurvivesASigkillAndTheStoreStaysSound) {
    const int kills = EnvInt("SD_CRASH_KILLS", 50);
    std::mt19937 random(uint32_t(EnvInt("SD_CRASH_SEED", 1)));
    // Most kills land within the first 40 ms (start-up, opening the store, the first frames);
    // one in five lets the game run long enough to checkpoint its log into the main file.
    std::uniform_int_distribution<int> shortDelay(0, 40'000);
    std::uniform_int_distribution<int> longDelay(40'000, 250'000);
    std::bernoulli_distribution goLong(0.2);

    TestSupport::TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::string data = dir / "data";
    const std::string sideLog = dir / "side.log";
    const std::string store = data + "/" + Platform::SqlitePreferenceStore::kFileName;

    std::map<std::string, PrefValue> expected;
    int duringStartup = 0, withLog = 0, totalCommits = 0, maxCommits = 0, inFlightCommitted = 0;
    const auto started = Clock::now();
    for (int k = 0; k < kills; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k + 1));
        std::ofstream(sideLog, std::ios::trunc).close();
        const int delayUs = goLong(random) ? longDelay(random) : shortDelay(random);
        ASSERT_TRUE(RunAndKill({SD_CRASH_WRITER_EXE, data, sideLog, std::to_string(k + 1)}, delayUs,
                               dir / "writer.out"));

        RunLog run = ReadSideLog(sideLog);
        duringStartup += run.opened ? 0 : 1;
        withLog += SizeOf(store + "-wal") > 0 ? 1 : 0;
        totalCommits += run.commits;
        maxCommits = std::max(maxCommits, run.commits);
        for (auto& [key, value] : run.committed)
            expected.insert_or_assign(key, value);

        // The game's next start: opens the store exactly as the program does.
        Platform::Engine engine(NextStart());
        {
            auto reopened = Platform::SqlitePreferenceStore::Open(data);
            ASSERT_TRUE(reopened);
            EXPECT_EQ(engine.GetLogger().Count(Platform::LogLevel::Error, ""), 0);
            EXPECT_EQ(engine.GetLogger().Count(Platform::LogLevel::Warning, ""), 0);
            std::map<std::string, PrefValue> found(reopened->All().begin(), reopened->All().end());
            // A write that had begun may or may not have reached the file; either is sound.
            if (run.inFlight) {
                const auto& [key, value] = *run.inFlight;
                auto it = found.find(key);
                if (it != found.end() && it->second == value &&
                    (!expected.count(key) || expected[key] != value)) {
                    expected.insert_or_assign(key, value);
                    ++inFlightCommitted;
                }
            }
            for (const auto& [key, value] : expected) {
                auto it = found.find(key);
                ASSERT_NE(it, found.end()) << "committed key " << key << " is missing";
                ASSERT_EQ(it->second, value)
                    << key << " holds " << Show(it->second) << ", committed " << Show(value);
            }
            ASSERT_EQ(found.size(), expected.size()) << "the store holds keys never written";
        }
        ASSERT_EQ(IntegrityCheck(store), "ok");
        for (const auto& entry : fs::directory_iterator(data)) {
            ASSERT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos)
                << entry.path() << " was moved aside";
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::printf(
        "crash test: %d kills in %.1f s (%.1f ms each); %d during start-up, %d with a "
        "write-ahead log to recover; %d committed writes checked (at most %d in one run), %d "
        "in-flight writes found committed; %zu keys in the store\n",
        kills, seconds, 1000.0 * seconds / std::max(kills, 1), duringStartup, withLog, totalCommits,
        maxCommits, inFlightCommitted, expected.size());
    EXPECT_GT(totalCommits, kills) << "the writer hardly wrote anything";
}

// What a store left by a shopping game must hold: the cash paid in less the price of each vehicle
// owned, upgrades only of owned vehicles, nothing else. Empty when it does; the fault otherwise.
std::string ShopFault(const std::map<std::string, PrefValue>& found) {
    auto integer = [&](const std::string& key) {
        auto it = found.find(key);
        return it == found.end() ? 0 : std::get<int32_t>(it->second);
    };
    auto cash = found.find("Cash");
    const float held = cash == found.end() ? 0.0f : std::get<float>(cash->second);
    int64_t expected = integer(Shop::kEarnedKey);
    size_t keys = 2;
    std::string owned;
    for (int i = 0; i < Shop::kVehicles; ++i) {
        const bool has = integer(Global::GlobalManager::VehicleKey(i)) == 6676;
        const bool upgraded = integer(Global::GlobalManager::VehicleUpgradedKey(i)) == 6676;
        keys += (has ? 1 : 0) + (upgraded ? 1 : 0);
        if (has && !Shop::kByVideo[i])
            expected -= Shop::kPrices[i];
        owned += has ? std::to_string(i) + " " : "";
        if (upgraded && !has)
            return "vehicle " + std::to_string(i) + " is upgraded but not owned";
    }
    if (double(held) != double(expected)) {
        return "the store holds " + std::to_string(held) + " cash, paid in " +
               std::to_string(integer(Shop::kEarnedKey)) + " less the prices of vehicles " + owned +
               "makes " + std::to_string(expected);
    }
    if (found.size() > keys)
        return "the store holds keys never written";
    return {};
}

TEST(CrashTest, EveryPurchaseIsInTheStoreWholeOrNotAtAll) {
    const int kills = EnvInt("SD_CRASH_KILLS", 50);
    std::mt19937 random(uint32_t(EnvInt("SD_CRASH_SEED", 1)) + 1);
    // The shop opens a little later than the plain writer (its garage is made first).
    std::uniform_int_distribution<int> delay(5'000, 60'000);

    TestSupport::TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::string data = dir / "data";
    const std::string sideLog = dir / "side.log";
    const std::string store = data + "/" + Platform::SqlitePreferenceStore::kFileName;
    int inShop = 0, maxOwned = 0, freshStarts = 0, lastOwned = 0;
    std::set<std::string> purchases;
    const auto started = Clock::now();
    for (int k = 0; k < kills; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k + 1));
        std::ofstream(sideLog, std::ios::trunc).close();
        ASSERT_TRUE(RunAndKill({SD_CRASH_WRITER_EXE, data, sideLog, std::to_string(k + 1), "shop"},
                               delay(random), dir / "writer.out"));
        inShop += ReadSideLog(sideLog).opened ? 1 : 0;

        Platform::Engine engine(NextStart());
        {
            auto reopened = Platform::SqlitePreferenceStore::Open(data);
            ASSERT_TRUE(reopened);
            EXPECT_EQ(engine.GetLogger().Count(Platform::LogLevel::Error, ""), 0);
            std::map<std::string, PrefValue> found(reopened->All().begin(), reopened->All().end());
            ASSERT_EQ(ShopFault(found), "");
            int owned = 0;
            std::string which;
            for (int i = 0; i < Shop::kVehicles; ++i) {
                const bool has = reopened->GetInt(Global::GlobalManager::VehicleKey(i)) == 6676;
                owned += has ? 1 : 0;
                which += has ? '1' : '0';
            }
            purchases.insert(which);
            maxOwned = std::max(maxOwned, owned);
            freshStarts += owned < lastOwned ? 1 : 0;
            lastOwned = owned;
        }
        ASSERT_EQ(IntegrityCheck(store), "ok");
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::printf(
        "purchase loop: %d kills in %.1f s; %d in the shop, %zu different sets of vehicles owned "
        "after a kill (at most %d of %d), %d fresh starts seen; every store whole\n",
        kills, seconds, inShop, purchases.size(), maxOwned, Shop::kVehicles, freshStarts);
    EXPECT_GT(purchases.size(), 1u) << "the shop hardly bought anything";
}

// SIGTERM and SIGINT end a run within a frame or two the ordinary way: the report written (it
// says what ended the run), the store closed with the player's choice in it. Once in a script
// that has SDL's off-screen video up (it takes pictures; headless frames of pictures are slow
// enough to be caught in the act), once in a replay, which has no video (a finger held down in
// the journal keeps the idle quit away).
TEST(CrashTest, StopSignalsEndTheRunWithTheReportWrittenAndTheStoreSound) {
    for (const int signal : {SIGTERM, SIGINT}) {
        const bool pictures = signal == SIGTERM;
        SCOPED_TRACE(pictures ? "SIGTERM in a script taking pictures" : "SIGINT in a replay");
        TestSupport::TempDir dir;
        const std::string data = dir / "data", report = dir / "report.json";
        std::vector<std::string> args = {SD_STUNTDRIVE_EXE, "--headless", "--report", report};
        if (pictures) {
            nlohmann::json steps = {{{"wait_for", "Canvas/Privacy/Accept"}},
                                    {{"press", "Canvas/Privacy/Accept"}},
                                    {{"dump", "accepted"}}};
            for (int i = 0; i < 5000; ++i) {
                steps.push_back({{"screenshot", "shot"}});
                steps.push_back({{"frames", 1}});
            }
            std::ofstream(dir / "s.json") << nlohmann::json{{"steps", steps}}.dump();
            args.insert(args.end(), {"--consent-region", "other", "--data-dir", data, "--script",
                                     dir / "s.json", "--screenshot-dir", dir.Path()});
        } else {
            std::ofstream(dir / "j.journal")
                << "{\"journal\": 1, \"seed\": 1, \"args\": []}\n"
                   "{\"f\": 1, \"e\": [{\"k\": \"virtualTouches\", \"v\": 1}]}\n"
                   "{\"end\": 100000000}\n";
            args.insert(args.end(), {"--replay", dir / "j.journal"});
        }
        pid_t child = Spawn(args, dir / "out.txt");
        ASSERT_GT(child, 0);
        // Signalled once the run is well under way (past its first picture).
        const auto started = Clock::now();
        while (pictures && !fs::exists(dir / "shot.png") &&
               Clock::now() - started < std::chrono::seconds(20))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(child, signal);
        const auto signalled = Clock::now();
        int status = 0;
        while (::waitpid(child, &status, WNOHANG) == 0) {
            if (Clock::now() - signalled > std::chrono::seconds(5)) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                ADD_FAILURE() << "still running 5 s after the signal";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        nlohmann::json r = nlohmann::json::parse(std::ifstream(report), nullptr, false);
        ASSERT_TRUE(r.is_object()) << "no report";
        EXPECT_EQ(r["endedBy"], pictures ? "SIGTERM" : "SIGINT");
        if (!pictures)
            continue;
        EXPECT_EQ(r["dumps"][0]["label"], "accepted");
        auto store = Platform::SqlitePreferenceStore::Open(data);
        ASSERT_TRUE(store);
        EXPECT_EQ(store->GetInt("Privacy", 0), 6676);
        EXPECT_EQ(IntegrityCheck(data + "/" + Platform::SqlitePreferenceStore::kFileName), "ok");
    }
}

// The same in a window (SDL's off-screen driver stands in for a display): SDL turned the signal
// into a closed window, and the run ended as if the player had closed it.
TEST(CrashTest, StopSignalsEndAWindowedRun) {
    TestSupport::TempDir dir;
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    pid_t child =
        Spawn({SD_STUNTDRIVE_EXE, "--data-dir", dir / "data", "--seconds", "600"}, dir / "out.txt");
    ::unsetenv("SDL_VIDEODRIVER");
    ASSERT_GT(child, 0);
    const auto started = Clock::now();
    while (!fs::exists(dir / "data/prefs.sqlite3") &&
           Clock::now() - started < std::chrono::seconds(20))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ::kill(child, SIGTERM);
    int status = 0;
    const auto signalled = Clock::now();
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (Clock::now() - signalled > std::chrono::seconds(5)) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            FAIL() << "still running 5 s after the signal";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM) << std::ifstream(dir / "out.txt").rdbuf();
    EXPECT_EQ(IntegrityCheck(dir / "data/prefs.sqlite3"), "ok");
}

}  // namespace
