/*
 * Moves what a run takes from outside into journal data and back again. While recording,
 * RecordingHeader captures the starting state, and JournalingHost hands each script action to
 * another host and notes the ones that succeed as small JSON texts. For a replay, PrepareReplay
 * loads the journal and ReplayJournal checks its header and builds the options and preference
 * store, all before an engine exists. InstallScriptPlayback then decodes the noted actions and
 * carries them out on a host. Writer and reader share no schema, so a change to a JSON shape on
 * one side has to be made on the other too.
 */
#include "apps/stuntdrive/Journaling.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "platform/ads/SimulatedNetworkConfig.h"
#include "platform/core/JsonFile.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

namespace StuntDrive {

using Json = nlohmann::json;
using namespace Platform;

namespace {

// Note writes under this name and InstallScriptPlayback listens under it. Journals already on disk
// carry the name, so changing it cuts their script actions off from the handler.
constexpr const char* kChannel = "script";

// The options a journal carries: those that shape the run (its window and the network's and the
// ad service's behaviour; the seed has a field of its own). Outputs and modes (--record,
// --report, --autopilot, ...) only ever come from the command line of the replay itself.
std::vector<std::string> ShapingArgs(const Options& o) {
    // The window size is written even when it is the default, so that a replay does not depend on
    // the defaults of the build that plays it. The list must stay in a form ParseOptions accepts,
    // because ReplayJournal parses it again.
    std::vector<std::string> args = {
        "--window", std::to_string(o.windowWidth) + "x" + std::to_string(o.windowHeight)};
    if (o.fullscreen)
        args.push_back("--fullscreen");
    if (o.offline)
        args.push_back("--offline");
    // Each pair becomes two neighbouring items, option then value, in the order they were given.
    for (const auto& [option, value] : o.adsOverrides)
        args.insert(args.end(), {option, value});
    if (!o.consentChoice.empty())
        args.insert(args.end(), {"--consent-choice", o.consentChoice});
    return args;
}

// What a journal's "args" may hold: the shaping options, and the stop conditions older
// recordings kept (the journal's own frame count rules in their place).
bool MayBeRecorded(const std::string& option) {
    // ShapingArgs does not write --seed, but it is let through here. ReplayJournal takes the seed
    // from the header's own field whatever the list says.
    static const std::set<std::string> kShaping = {"--window",         "--fullscreen", "--offline",
                                                   "--consent-choice", "--seed",       "--frames",
                                                   "--seconds"};
    const auto& ads = Ads::SimulatedNetworkConfig::OverrideOptions();
    return kShaping.count(option) || std::find(ads.begin(), ads.end(), option) != ads.end();
}

// Each value is wrapped in an object whose single key gives its type, so the integer 1 becomes
// {"i": 1} and the float 1 becomes {"f": 1.0}, and each comes back as the type it was. Widening a
// float to double is exact, so narrowing it again on replay gives the same float. A new type in
// the store's variant needs a branch here and in PrefsFromJson, or std::get throws.
Json PrefsToJson(const PreferenceStore& store) {
    Json out = Json::object();
    for (const auto& [key, value] : store.All()) {
        if (const auto* i = std::get_if<int32_t>(&value))
            out[key] = {{"i", *i}};
        else if (const auto* f = std::get_if<float>(&value))
            out[key] = {{"f", double(*f)}};
        else
            out[key] = {{"s", std::get<std::string>(value)}};
    }
    return out;
}

// Throws std::invalid_argument naming the key.
void PrefsFromJson(const Json& prefs, PreferenceStore& store) {
    if (!prefs.is_object())
        throw std::invalid_argument("\"prefs\" must be an object");
    // Exactly one key is required, so an entry with both "i" and "f" is refused rather than
    // guessed at. Keys handled before a bad one stay in the store when this throws.
    for (const auto& [key, v] : prefs.items()) {
        if (v.is_object() && v.size() == 1 && v.contains("i") && v["i"].is_number_integer())
            store.SetInt(key, v["i"].get<int32_t>());
        else if (v.is_object() && v.size() == 1 && v.contains("f") && v["f"].is_number())
            store.SetFloat(key, float(v["f"].get<double>()));
        else if (v.is_object() && v.size() == 1 && v.contains("s") && v["s"].is_string())
            store.SetString(key, v["s"].get<std::string>());
        else
            throw std::invalid_argument(
                "preference \"" + key +
                "\" must be {\"i\": int}, {\"f\": number} or {\"s\": text}");
    }
}

}  // namespace

void JournalingHost::Note(const Json& action) {
    engine_.Events().NoteApplied(InputEvent::ChannelEvent(kChannel, DumpJson(action)));
}

bool JournalingHost::Press(const std::string& path, std::string& error) {
    if (!inner_.Press(path, error))
        return false;
    // Noted only after the inner host has succeeded: playback logs an action that fails as an
    // error, so a noted failure would make a faithful replay look broken.
    Note({{"press", path}});
    return true;
}

bool JournalingHost::Drive(const DriveInput& in, std::string& error) {
    if (!inner_.Drive(in, error))
        return false;
    // The order is the format: playback reads throttle, brake, steer, handbrake and boost by
    // index, 0 to 4.
    Note({{"drive",
           {double(in.throttle), double(in.brake), double(in.steer), in.handbrake, in.boost}}});
    return true;
}

bool JournalingHost::MoveCar(const Vector3& p, const Vector3& r, std::string& error) {
    if (!inner_.MoveCar(p, r, error))
        return false;
    // Position fills places 0 to 2 and rotation 3 to 5.
    Note(
        {{"move", {double(p.x), double(p.y), double(p.z), double(r.x), double(r.y), double(r.z)}}});
    return true;
}

bool JournalingHost::SetTimeScale(float scale, std::string& error) {
    if (!inner_.SetTimeScale(scale, error))
        return false;
    Note({{"timeScale", double(scale)}});
    return true;
}

// The handler keeps a reference to `host`, which must live as long as the handler can be called.
// RunHeadless passes the plain host rather than the JournalingHost, so replayed actions are not
// noted a second time.
void InstallScriptPlayback(Engine& engine, AutomationHost& host) {
    engine.Events().SetChannelHandler(kChannel, [&host](const std::string& payload) {
        // With exceptions turned off, malformed text gives a discarded value that is not an
        // object. It fails each test below and ends in the "not a script action" branch.
        Json a = Json::parse(payload, nullptr, false);
        std::string error;
        bool ok = false;
        // A missing or wrongly typed place reads as 0, or as false in `flag`, so {"drive": [1]}
        // means full throttle with everything else released.
        auto number = [&](const Json& list, size_t i) {
            return list.is_array() && i < list.size() && list[i].is_number()
                       ? float(list[i].get<double>())
                       : 0.0f;
        };
        auto flag = [&](const Json& list, size_t i) {
            return list.is_array() && i < list.size() && list[i].is_boolean() &&
                   list[i].get<bool>();
        };
        if (a.is_object() && a.contains("press") && a["press"].is_string()) {
            ok = host.Press(a["press"].get<std::string>(), error);
        } else if (a.is_object() && a.contains("drive")) {
            const Json& d = a["drive"];
            DriveInput in{number(d, 0), number(d, 1), number(d, 2), flag(d, 3), flag(d, 4)};
            ok = host.Drive(in, error);
        } else if (a.is_object() && a.contains("move")) {
            const Json& m = a["move"];
            ok = host.MoveCar({number(m, 0), number(m, 1), number(m, 2)},
                              {number(m, 3), number(m, 4), number(m, 5)}, error);
        } else if (a.is_object() && a.contains("timeScale") && a["timeScale"].is_number()) {
            ok = host.SetTimeScale(float(a["timeScale"].get<double>()), error);
        } else {
            error = "not a script action: " + payload;
        }
        // A failure is only logged; the frames after it still play.
        if (!ok)
            Log::Error("[replay] a recorded script action failed: " + error);
    });
}

// Preferences are read at the moment of the call, so it has to come before the game changes any of
// them.
Json RecordingHeader(const std::vector<std::string>& args, Engine& engine) {
    // The command line was checked at start; only what shapes the run is kept of it.
    const ParseResult parsed = ParseOptions(args);
    return {{"version", SD_VERSION},
            {"seed", engine.Config().seed},
            {"args", ShapingArgs(parsed.options)},
            {"prefs", PrefsToJson(engine.GetPrefs())}};
}

// Turns whatever loading or header reading throws into an error text. A setup made in the catch
// block has no player and no preference store.
ReplaySetup PrepareReplay(const Options& cli) {
    try {
        return ReplayJournal(JournalPlayer::Load(cli.replay), cli);
    } catch (const std::exception& e) {
        ReplaySetup setup;
        setup.error = e.what();
        return setup;
    }
}

// Takes over `player`, which must not be null. After a failure the setup may still hold the player
// and some settings, so callers must look at `error` before using the rest.
ReplaySetup ReplayJournal(std::unique_ptr<JournalPlayer> player, const Options& cli) {
    ReplaySetup setup;
    setup.player = std::move(player);
    const std::string& file = cli.replay;
    const Json& h = setup.player->Header();
    if (!h.contains("seed") || !h["seed"].is_number_unsigned() || !h.contains("args") ||
        !h["args"].is_array()) {
        setup.error = file + ":1: the header needs \"seed\" (a whole number) and \"args\" (a list)";
        return setup;
    }
    std::vector<std::string> args;
    for (const Json& a : h["args"]) {
        if (!a.is_string()) {
            setup.error = file + ":1: \"args\" must be a list of strings";
            return setup;
        }
        args.push_back(a.get<std::string>());
    }
    // Recorded arguments go through the same parser as the command line, so the same ranges and
    // formats hold for them.
    ParseResult recorded = ParseOptions(args);
    if (!recorded.error.empty()) {
        setup.error = file + ":1: recorded options: " + recorded.error;
        return setup;
    }
    // ParseOptions also accepts outputs and modes, hence this second check. It can test every item
    // that starts with "--" because the parser never takes such an item as a value.
    for (const std::string& a : args) {
        if (a.starts_with("--") && !MayBeRecorded(a)) {
            setup.error = file + ":1: recorded options: " + a +
                          " is not for a journal to set (it holds only the seed, the window and "
                          "the network and ad settings)";
            return setup;
        }
    }
    if (h.contains("version") && h["version"] != SD_VERSION) {
        Log::Warning("[replay] " + file + " was recorded by version " + DumpJson(h["version"]) +
                     "; this is " + SD_VERSION + ": the run may not repeat exactly");
    }
    const Options& r = recorded.options;
    // Starts from the defaults and copies field by field, so a script, autopilot or recording
    // setting cannot slip in. A new option that shapes the run must be added here, in ShapingArgs
    // and in MayBeRecorded.
    Options& o = setup.options;
    o.windowWidth = r.windowWidth;
    o.windowHeight = r.windowHeight;
    o.fullscreen = r.fullscreen;
    o.offline = r.offline;
    o.adsOverrides = r.adsOverrides;
    o.consentChoice = r.consentChoice;
    o.seed = h["seed"].get<uint64_t>();
    // Replaces any recorded --frames. A recorded --seconds is not copied, since RunHeadless would
    // let it override this count.
    o.frames = setup.player->FrameCount();
    // This command line's own outputs.
    o.replay = file;
    o.headless = cli.headless;
    o.report = cli.report;
    o.logFile = cli.logFile;
    o.screenshotDir = cli.screenshotDir;
    setup.prefs = std::make_unique<MemoryPreferenceStore>();
    // A header without "prefs" is accepted and gives an empty store.
    try {
        PrefsFromJson(h.value("prefs", Json::object()), *setup.prefs);
    } catch (const std::invalid_argument& e) {
        setup.error = file + ":1: " + e.what();
    }
    return setup;
}

}  // namespace StuntDrive
