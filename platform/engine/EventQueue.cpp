/*
 * Carries outside input into the engine and lets a run be written down and played back. Input
 * arrives as events, which Post queues under a lock; once per frame BeginFrame takes the queued
 * batch, writes it to a journal or swaps it for a journal's recorded frame, and then applies it to
 * the input state, the application or a channel's handler. A journal is text with one JSON object
 * per line, and it leaves out what did not change, so the recorder, the parser and the player must
 * agree on what an absent frame or field means.
 */
#include "platform/engine/EventQueue.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <stdexcept>

#include "platform/core/JsonFile.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

namespace Platform {

using Json = nlohmann::json;

namespace {

// These names are stored in journals as the "k" field, and KindFromName searches through this same
// switch. Renaming one makes journals that hold the old name fail to load.
const char* KindName(InputEvent::Kind k) {
    switch (k) {
        case InputEvent::Kind::Key:
            return "key";
        case InputEvent::Kind::MouseButton:
            return "mouseButton";
        case InputEvent::Kind::MouseMove:
            return "mouseMove";
        case InputEvent::Kind::MouseDelta:
            return "mouseDelta";
        case InputEvent::Kind::Touch:
            return "touch";
        case InputEvent::Kind::TouchEnd:
            return "touchEnd";
        case InputEvent::Kind::VirtualTouches:
            return "virtualTouches";
        case InputEvent::Kind::Pause:
            return "pause";
        case InputEvent::Kind::Reachability:
            return "reachability";
        case InputEvent::Kind::Quit:
            return "quit";
        case InputEvent::Kind::Channel:
            return "channel";
    }
    return "?";
}

std::optional<InputEvent::Kind> KindFromName(const std::string& name) {
    // The bound takes Channel as the last kind: one added after it could be written by ToJson but
    // would be refused by FromJson.
    for (int k = 0; k <= int(InputEvent::Kind::Channel); ++k) {
        if (name == KindName(InputEvent::Kind(k)))
            return InputEvent::Kind(k);
    }
    return std::nullopt;
}

}  // namespace

// A press stores 1 and a release 0. For a key whose code is 65, the journal holds "c": 65 with
// "v": 1 on the press, and "c": 65 alone on the release, since ToJson drops zeros.
InputEvent InputEvent::KeyEvent(Key key, bool down) {
    InputEvent e;
    e.kind = Kind::Key;
    e.code = int32_t(key);
    e.value = down;
    return e;
}

InputEvent InputEvent::MouseButtonEvent(int button, bool down) {
    InputEvent e;
    e.kind = Kind::MouseButton;
    e.code = button;
    e.value = down;
    return e;
}

InputEvent InputEvent::MouseMoveEvent(const Vector2& pixels) {
    InputEvent e;
    e.kind = Kind::MouseMove;
    e.x = pixels.x;
    e.y = pixels.y;
    return e;
}

// The movement travels in x and y, as a position does, so it is journaled under "p"; dx and dy
// serve touches.
InputEvent InputEvent::MouseDeltaEvent(const Vector2& pixels) {
    InputEvent e;
    e.kind = Kind::MouseDelta;
    e.x = pixels.x;
    e.y = pixels.y;
    return e;
}

// The phase goes into value as a plain integer; Apply turns it back into a TouchPhase and clamps
// it there.
InputEvent InputEvent::TouchEvent(const Touch& touch) {
    InputEvent e;
    e.kind = Kind::Touch;
    e.code = touch.fingerId;
    e.value = int32_t(touch.phase);
    e.x = touch.position.x;
    e.y = touch.position.y;
    e.dx = touch.deltaPosition.x;
    e.dy = touch.deltaPosition.y;
    return e;
}

InputEvent InputEvent::TouchEndEvent(int finger) {
    InputEvent e;
    e.kind = Kind::TouchEnd;
    e.code = finger;
    return e;
}

InputEvent InputEvent::VirtualTouchesEvent(int count) {
    InputEvent e;
    e.kind = Kind::VirtualTouches;
    e.value = count;
    return e;
}

InputEvent InputEvent::PauseEvent(bool paused) {
    InputEvent e;
    e.kind = Kind::Pause;
    e.value = paused;
    return e;
}

InputEvent InputEvent::QuitEvent() {
    InputEvent e;
    e.kind = Kind::Quit;
    return e;
}

InputEvent InputEvent::ChannelEvent(std::string channel, std::string payload) {
    InputEvent e;
    e.kind = Kind::Channel;
    e.channel = std::move(channel);
    e.payload = std::move(payload);
    return e;
}

Json InputEvent::ToJson() const {
    // In nlohmann::json a braced list of pairs that start with a string becomes an object, while
    // the two-number lists below become arrays.
    Json j = {{"k", KindName(kind)}};
    // Zero fields are left out to keep lines short; FromJson reads an absent integer as 0.
    if (code)
        j["c"] = code;
    if (value)
        j["v"] = value;
    // Floats widen to doubles exactly and JSON numbers keep every digit, so positions and
    // deltas come back bit for bit.
    if (x != 0 || y != 0)
        j["p"] = {double(x), double(y)};
    if (dx != 0 || dy != 0)
        j["d"] = {double(dx), double(dy)};
    // Both strings are written even when empty, because FromJson refuses a channel event that
    // lacks either.
    if (kind == Kind::Channel) {
        j["ch"] = channel;
        j["pl"] = payload;
    }
    return j;
}

// Throws std::invalid_argument on malformed input, and Parse adds the journal's name and line
// number to it. Each field is looked up with contains first: operator[] on a const object requires
// the key to exist.
InputEvent InputEvent::FromJson(const Json& j) {
    if (!j.is_object() || !j.contains("k") || !j["k"].is_string())
        throw std::invalid_argument("an event needs a kind \"k\"");
    auto kind = KindFromName(j["k"].get<std::string>());
    if (!kind)
        throw std::invalid_argument("unknown event kind \"" + j["k"].get<std::string>() + "\"");
    InputEvent e;
    e.kind = *kind;
    auto integer = [&](const char* key) -> int32_t {
        if (!j.contains(key))
            return 0;
        const Json& v = j[key];
        // Unsigned numbers are compared as unsigned. Read as int64_t, 18446744073709551615 would
        // turn into -1 and pass the signed range check. A number such as 1.0 is refused too, being
        // stored as floating point.
        if (!v.is_number_integer() ||
            (v.is_number_unsigned() ? v.get<uint64_t>() > uint64_t(INT32_MAX)
                                    : v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX))
            throw std::invalid_argument(std::string("field \"") + key +
                                        "\" must be a 32-bit integer");
        return int32_t(v.get<int64_t>());
    };
    auto pair = [&](const char* key, float& a, float& b) {
        if (!j.contains(key))
            return;
        const Json& v = j[key];
        // The range is checked as a double because converting a value outside float's range, such
        // as 1e39, is undefined behavior.
        auto fits = [](const Json& n) {
            return n.is_number() && std::isfinite(n.get<double>()) &&
                   std::fabs(n.get<double>()) <= double(FLT_MAX);
        };
        if (!v.is_array() || v.size() != 2 || !fits(v[0]) || !fits(v[1]))
            throw std::invalid_argument(std::string("field \"") + key + "\" must be two numbers");
        a = float(v[0].get<double>());
        b = float(v[1].get<double>());
    };
    e.code = integer("c");
    e.value = integer("v");
    pair("p", e.x, e.y);
    pair("d", e.dx, e.dy);
    if (e.kind == Kind::Channel) {
        if (!j.contains("ch") || !j["ch"].is_string() || !j.contains("pl") || !j["pl"].is_string())
            throw std::invalid_argument("a channel event needs strings \"ch\" and \"pl\"");
        e.channel = j["ch"].get<std::string>();
        e.payload = j["pl"].get<std::string>();
    }
    return e;
}

// --- journal files ------------------------------------------------------------------------------

namespace {
// The longest real frame a journal may hold (a window's time in the background is not counted).
constexpr double kMaxFrameSeconds = 3600;
}  // namespace

// A file that cannot be opened does not throw: error_ is set, and Record and Finish then do
// nothing. Binary mode keeps line ends as a bare "\n" on every platform.
JournalRecorder::JournalRecorder(const std::string& path, Json header) : path_(path) {
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) {
        error_ = path + ": cannot be written";
        return;
    }
    // Parse requires this marker on the first line; it overwrites a "journal" key the caller may
    // have put in the header.
    header["journal"] = 1;
    out_ << DumpJson(header) << "\n";
    out_.flush();
}

JournalRecorder::~JournalRecorder() {
    Finish();
}

// Writes a line only when the frame has events or its duration differs from the last one written.
// If frames 1 to 100 all last 0.5 s and only frame 40 has input, frames 41 to 100 leave no line,
// and Take fills them in.
void JournalRecorder::Record(const JournalFrame& frame) {
    if (!error_.empty() || finished_)
        return;
    // Counted before the early return, so the end line covers trailing frames that wrote nothing.
    lastFrame_ = std::max(lastFrame_, frame.frame);
    if (frame.events.empty() && frame.realSeconds == lastSeconds_)
        return;
    Json line = {{"f", frame.frame}};
    // The comparison is exact on purpose: a tolerance would let replayed frame times drift from
    // the recorded ones.
    if (frame.realSeconds != lastSeconds_) {
        line["dt"] = frame.realSeconds;
        lastSeconds_ = frame.realSeconds;
    }
    if (!frame.events.empty()) {
        Json events = Json::array();
        for (const InputEvent& e : frame.events)
            events.push_back(e.ToJson());
        line["e"] = std::move(events);
    }
    out_ << DumpJson(line) << "\n";
    // A run that ends abruptly keeps every frame with input up to that point.
    if (!frame.events.empty())
        out_.flush();
    if (!out_)
        error_ = path_ + ": write failed";
}

// Runs once; the destructor's call after an explicit one does nothing. After a failed write no end
// line is added, and Parse refuses a journal without one.
void JournalRecorder::Finish() {
    if (finished_ || !error_.empty())
        return;
    finished_ = true;
    out_ << Json{{"end", lastFrame_}}.dump() << "\n";
    out_.close();
    // Checked after close, which flushes the buffer and sets the stream's fail state if that last
    // write fails.
    if (!out_)
        error_ = path_ + ": write failed";
}

std::unique_ptr<JournalPlayer> JournalPlayer::Load(const std::string& path) {
    std::string text, error;
    if (!ReadFileText(path, text, error))
        throw std::runtime_error(error);
    return Parse(text, path);
}

// Expects a header, then frame lines in rising order, then an end line. For example,
// {"f":1,"dt":0.5}, {"f":4,"e":[...]} and {"end":6} describe six frames of 0.5 s with events only
// in frame 4. Errors are thrown as std::runtime_error with the name and line number.
std::unique_ptr<JournalPlayer> JournalPlayer::Parse(const std::string& text,
                                                    const std::string& name) {
    auto player = std::make_unique<JournalPlayer>();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool ended = false;
    int64_t lastFrame = 0;
    // Throws on every call, so the code after each check can rely on what was checked.
    auto fail = [&](const std::string& why) {
        throw std::runtime_error(name + ":" + std::to_string(number) + ": " + why);
    };
    while (std::getline(lines, line)) {
        ++number;
        if (line.empty())
            continue;
        if (ended)
            fail("text after the end line");
        // The last argument turns parse exceptions off; bad text yields a discarded value, which
        // is reported with its line number.
        Json j = Json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object())
            fail("not a JSON object");
        if (number == 1) {
            if (!j.contains("journal") || j["journal"] != 1)
                fail("not a Stunt Drive journal (no \"journal\": 1 header)");
            player->header_ = std::move(j);
            continue;
        }
        if (j.contains("end")) {
            // The end may lie beyond the last frame line, since quiet frames at the end are not
            // written: a last line for frame 40 with an end of 100 is valid.
            if (!j["end"].is_number_integer() || j["end"].get<int64_t>() < lastFrame)
                fail("\"end\" must be a frame count no smaller than the last frame");
            player->frameCount_ = j["end"].get<int64_t>();
            ended = true;
            continue;
        }
        if (!j.contains("f") || !j["f"].is_number_integer())
            fail("a frame line needs an integer \"f\"");
        JournalFrame frame;
        frame.frame = j["f"].get<int64_t>();
        // Strict order matters because Take looks only at the front of the list. With two lines
        // for frame 5, the second would be dropped when frame 6 is asked for. Since lastFrame
        // starts at 0, the first frame is 1 or later.
        if (frame.frame <= lastFrame)
            fail("frame " + std::to_string(frame.frame) + " is not after frame " +
                 std::to_string(lastFrame));
        lastFrame = frame.frame;
        // A negative value cannot clash with a real duration, as "dt" below 0 is refused.
        frame.realSeconds = -1;  // "same as before"
        if (j.contains("dt")) {
            // The type test comes first: get<double> on a string throws a JSON type error, which
            // is not caught here.
            if (!j["dt"].is_number() || !(j["dt"].get<double>() >= 0) ||
                j["dt"].get<double>() > kMaxFrameSeconds)
                fail("\"dt\" must be a number of seconds from 0 to " +
                     std::to_string(int(kMaxFrameSeconds)));
            frame.realSeconds = j["dt"].get<double>();
        }
        if (j.contains("e")) {
            if (!j["e"].is_array())
                fail("\"e\" must be a list of events");
            try {
                for (const Json& e : j["e"])
                    frame.events.push_back(InputEvent::FromJson(e));
            } catch (const std::invalid_argument& e) {
                fail(e.what());
            }
        }
        player->frames_.push_back(std::move(frame));
    }
    if (number == 0)
        throw std::runtime_error(name + ": empty, not a journal");
    // A journal without its end line is refused whole, even if each line in it is well formed.
    if (!ended)
        fail("no end line: the recording was cut off");
    return player;
}

// Consumes the journal from the front, so frames must be asked for in rising order. A frame with
// no line returns no events and the last known duration: after frame 1 set 0.5 s, frames 2 and 3
// also return 0.5.
JournalFrame JournalPlayer::Take(int64_t frame) {
    JournalFrame out;
    out.frame = frame;
    while (!frames_.empty() && frames_.front().frame < frame)
        frames_.pop_front();  // frames asked for out of order are skipped, never replayed late
    if (!frames_.empty() && frames_.front().frame == frame) {
        JournalFrame& f = frames_.front();
        if (f.realSeconds >= 0)
            lastSeconds_ = f.realSeconds;
        // Moved out before pop_front, which destroys the element f refers to.
        out.events = std::move(f.events);
        frames_.pop_front();
    }
    out.realSeconds = lastSeconds_;
    return out;
}

// --- the queue --------------------------------------------------------------------------------

void EventQueue::Post(InputEvent event) {
    // Guards posted_ against the swap in BeginFrame, so other threads may post while a frame runs.
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(event));
}

// An empty handler removes the channel. The map is not covered by mutex_, so call this on the
// thread that runs the engine's frames.
void EventQueue::SetChannelHandler(const std::string& channel, ChannelHandler handler) {
    if (handler)
        handlers_[channel] = std::move(handler);
    else
        handlers_.erase(channel);
}

// For events that have already taken effect: BeginFrame writes them to the journal but does not
// apply them again. Without a recorder they are not kept, because BeginFrame empties applied_ only
// while playing or recording. The list is not locked, so this belongs on the engine's thread.
void EventQueue::NoteApplied(InputEvent event) {
    if (recorder_)
        applied_.push_back(std::move(event));
}

// A recorder already in place is destroyed here, and its destructor writes its end line.
void EventQueue::StartRecording(std::unique_ptr<JournalRecorder> recorder) {
    recorder_ = std::move(recorder);
}

void EventQueue::StartPlayback(std::unique_ptr<JournalPlayer> player) {
    player_ = std::move(player);
}

void EventQueue::StopRecording() {
    if (recorder_)
        recorder_->Finish();
    recorder_.reset();
}

bool EventQueue::PlaybackEnded() const {
    // Asks about the upcoming frame, numbered as Step will number it: with frameCount at 10, frame
    // 11.
    return player_ && player_->Ended(engine_.GetTimeState().frameCount + 1);
}

// Returns the duration the frame must use: the caller's in a live run, the journal's during
// playback. Step validates the result, so the value passed in may still be negative or not finite.
// Playback takes precedence: with a player set, nothing is recorded.
double EventQueue::BeginFrame(double realSeconds, int64_t frame) {
    {
        std::lock_guard lock(mutex_);
        // The swap keeps the lock short and reuses both buffers. The lock is released before
        // events are applied, so a handler may call Post; its event waits for the next frame. The
        // clear drops leftovers if a handler threw in the previous frame before taken_ was
        // emptied.
        taken_.swap(posted_);
        posted_.clear();
    }
    if (player_) {
        // Live input is not the run's any more; only a request to quit still counts.
        bool quit = std::any_of(taken_.begin(), taken_.end(), [](const InputEvent& e) {
            return e.kind == InputEvent::Kind::Quit;
        });
        JournalFrame recorded = player_->Take(frame);
        taken_ = std::move(recorded.events);
        if (quit)
            taken_.push_back(InputEvent::QuitEvent());
        realSeconds = recorded.realSeconds;
        applied_.clear();
    } else if (recorder_) {
        JournalFrame record;
        record.frame = frame;
        record.realSeconds = realSeconds;
        // Already applied events go ahead of the queued ones, matching the order in which they
        // take effect.
        record.events = std::move(applied_);
        record.events.insert(record.events.end(), taken_.begin(), taken_.end());
        // Written, and flushed when there are events, before any of them is applied, so input that
        // brings the run down is already in the file.
        recorder_->Record(record);
        applied_.clear();
    }
    // Channel events first, in order: they stand for actions taken between frames.
    for (const InputEvent& e : taken_) {
        // Two passes keep the order within each group: key, channel A, touch, channel B are
        // applied as A, B, key, touch. The journal keeps the original order, and playback goes
        // through these same passes.
        if (e.kind == InputEvent::Kind::Channel)
            Apply(e);
    }
    for (const InputEvent& e : taken_) {
        if (e.kind != InputEvent::Kind::Channel)
            Apply(e);
    }
    taken_.clear();
    return realSeconds;
}

// Live and replayed events both take effect here, so a replay follows the same path. Values may
// come from a journal, where any 32-bit integer is accepted, hence the clamping below.
void EventQueue::Apply(const InputEvent& e) {
    InputState& input = engine_.GetInput();
    switch (e.kind) {
        case InputEvent::Kind::Key:
            input.SetKey(Key(e.code), e.value != 0);
            break;
        case InputEvent::Kind::MouseButton:
            input.SetMouseButton(e.code, e.value != 0);
            break;
        case InputEvent::Kind::MouseMove:
            input.SetMousePosition({e.x, e.y});
            break;
        case InputEvent::Kind::MouseDelta:
            input.AddMouseDelta({e.x, e.y});
            break;
        case InputEvent::Kind::Touch: {
            Touch t;
            t.fingerId = e.code;
            // Keeps the cast within the phases up to Canceled: 99 becomes Canceled and -1 becomes
            // phase 0.
            t.phase = TouchPhase(std::clamp(e.value, 0, int32_t(TouchPhase::Canceled)));
            t.position = {e.x, e.y};
            t.deltaPosition = {e.dx, e.dy};
            input.SetTouch(t);
            break;
        }
        case InputEvent::Kind::TouchEnd:
            input.EndTouch(e.code);
            break;
        case InputEvent::Kind::VirtualTouches:
            input.SetVirtualTouches(std::max(0, e.value));
            break;
        case InputEvent::Kind::Pause:
            engine_.App().SetPaused(e.value != 0);
            break;
        case InputEvent::Kind::Reachability: {
            auto r = NetworkReachability(
                std::clamp(e.value, 0, int32_t(NetworkReachability::ReachableViaLocalAreaNetwork)));
            // The code selects the operation: 1 sets an override, 2 removes it and ignores the
            // value, and anything else, including an absent code, reports the device's own state.
            if (e.code == 1)
                engine_.App().OverrideReachability(r);
            else if (e.code == 2)
                engine_.App().ClearReachabilityOverride();
            else
                engine_.App().SetDeviceReachability(r);
            break;
        }
        case InputEvent::Kind::Quit:
            engine_.App().RequestQuit("window closed");
            break;
        case InputEvent::Kind::Channel: {
            auto it = handlers_.find(e.channel);
            // An unknown channel costs only this event; the rest of the frame's events are still
            // applied.
            if (it == handlers_.end()) {
                Log::Error("[events] no handler for channel \"" + e.channel + "\"; event dropped");
                return;
            }
            auto handler = it->second;  // a handler may replace itself
            handler(e.payload);
            break;
        }
    }
}

}  // namespace Platform
