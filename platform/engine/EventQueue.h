// EventQueue: the one way outside input reaches a running game. Backends (the SDL front end, the
// automation host, the ad network, tests) post events; Engine::Step takes every event posted
// before it, together with the frame's real time, and applies them at the very start of the
// frame, before time advances: first channel events (script actions, ad network results, ...)
// go to their channel's handler, then input, pause, reachability and quit events apply in the
// order they were posted. The input state's per-frame edges and deltas are cleared at the end
// of each frame, so what was applied before a frame is seen by exactly that frame.
//
// Because everything outside comes through here, a run can be recorded and played back:
// a Recorder writes each frame's real time and events to a journal file, and a Player feeds a
// journal's frames back in place of live input, so the same seed and journal give the same run.
// While a journal plays, live events other than quit are dropped.
//
// Post may be called from any thread; everything else belongs to the main thread.
#pragma once

#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Input.h"

namespace Platform {

class Engine;

struct InputEvent {
    enum class Kind : uint8_t {
        Key,             // code: Key, value: down
        MouseButton,     // code: button 0..2, value: down
        MouseMove,       // x, y: window pixels
        MouseDelta,      // x, y: pixels moved this frame
        Touch,           // code: finger, value: TouchPhase, x/y position, dx/dy delta
        TouchEnd,        // code: finger
        VirtualTouches,  // value: count of held keys/buttons that count as touches
        Pause,           // value: paused
        Reachability,    // value: NetworkReachability; code 0 device, 1 forced (offline), 2 unforce
        Quit,
        Channel,  // channel: handler name, payload: JSON text the handler understands
    };
    Kind kind = Kind::Key;
    int32_t code = 0;
    int32_t value = 0;
    float x = 0, y = 0, dx = 0, dy = 0;
    std::string channel;
    std::string payload;

    static InputEvent KeyEvent(Key key, bool down);
    static InputEvent MouseButtonEvent(int button, bool down);
    static InputEvent MouseMoveEvent(const Vector2& pixels);
    static InputEvent MouseDeltaEvent(const Vector2& pixels);
    static InputEvent TouchEvent(const Touch& touch);
    static InputEvent TouchEndEvent(int finger);
    static InputEvent VirtualTouchesEvent(int count);
    static InputEvent PauseEvent(bool paused);
    static InputEvent QuitEvent();
    static InputEvent ChannelEvent(std::string channel, std::string payload);

    nlohmann::json ToJson() const;
    // Throws std::invalid_argument naming what is wrong.
    static InputEvent FromJson(const nlohmann::json& j);
    bool operator==(const InputEvent&) const = default;
};

// One frame's worth of outside input.
struct JournalFrame {
    int64_t frame = 0;  // the frame these apply to (Time::FrameCount() during it)
    double realSeconds = 0;
    std::vector<InputEvent> events;
};

// Writes a journal: a header line, then one JSON line per frame that has events or a new real
// time (frames in between repeat the last time with no events), then an end line with the count.
class JournalRecorder {
public:
    // Opens `path` for writing; `header` is stored as the first line (seed, options, the
    // preference values at start). Error() is non-empty when the file cannot be written.
    JournalRecorder(const std::string& path, nlohmann::json header);
    ~JournalRecorder();
    const std::string& Error() const { return error_; }
    void Record(const JournalFrame& frame);
    // Writes the end line and closes (the destructor does it too).
    void Finish();

private:
    std::string path_;
    std::ofstream out_;
    std::string error_;
    double lastSeconds_ = -1;
    int64_t lastFrame_ = 0;
    bool finished_ = false;
};

// Reads a whole journal up front and hands out its frames in order.
class JournalPlayer {
public:
    // Throws std::runtime_error "FILE:LINE: what" for a file that is not a journal.
    static std::unique_ptr<JournalPlayer> Load(const std::string& path);
    static std::unique_ptr<JournalPlayer> Parse(const std::string& text, const std::string& name);

    const nlohmann::json& Header() const { return header_; }
    int64_t FrameCount() const { return frameCount_; }
    // The real time and events of `frame` (frames are asked for in increasing order).
    JournalFrame Take(int64_t frame);
    bool Ended(int64_t frame) const { return frame > frameCount_; }

private:
    nlohmann::json header_;
    std::deque<JournalFrame> frames_;
    int64_t frameCount_ = 0;
    double lastSeconds_ = 0;
};

class EventQueue {
public:
    using ChannelHandler = std::function<void(const std::string& payload)>;

    explicit EventQueue(Engine& engine) : engine_(engine) {}

    // Any thread.
    void Post(InputEvent event);

    // Who handles a channel's events (replaces an earlier handler; an empty one removes it).
    void SetChannelHandler(const std::string& channel, ChannelHandler handler);

    // An event that was carried out directly by the caller at this point (before the coming
    // frame) but must still go into the journal, so that playback repeats it: the script
    // runner's actions are done at once (their errors stop the script there and then).
    void NoteApplied(InputEvent event);
    // Actions noted since the last frame: a recording must run one more frame to keep them.
    bool HasNotedActions() const { return !applied_.empty(); }

    void StartRecording(std::unique_ptr<JournalRecorder> recorder);
    void StartPlayback(std::unique_ptr<JournalPlayer> player);
    bool Playing() const { return player_ != nullptr; }
    JournalPlayer* Player() const { return player_.get(); }
    JournalRecorder* Recorder() const { return recorder_.get(); }
    // True once a playing journal has no more frames.
    bool PlaybackEnded() const;
    void StopRecording();

    // Engine::Step, first thing: takes the frame's events and applies them. Returns the real
    // time the frame is to use (the journal's while playing).
    double BeginFrame(double realSeconds, int64_t frame);

private:
    void Apply(const InputEvent& e);

    Engine& engine_;
    std::mutex mutex_;
    std::vector<InputEvent> posted_;
    std::vector<InputEvent> taken_;
    std::vector<InputEvent> applied_;  // NoteApplied since the last frame
    std::unordered_map<std::string, ChannelHandler> handlers_;
    std::unique_ptr<JournalRecorder> recorder_;
    std::unique_ptr<JournalPlayer> player_;
};

}  // namespace Platform
