/*
 * Keeps two records of the sound calls: a list of live voices, each with the clock time at which
 * it ends, and a journal of events stamped by the same clock. Play adds to both, while Stop and
 * Update take voices off the list. The clock moves only in Update, so a clip runs out only as
 * frames are reported.
 */
#include "platform/audio/RecordingAudioBackend.h"

#include <algorithm>
#include <limits>

namespace Platform {

RecordingAudioBackend::RecordingAudioBackend() {
    voices_.reserve(32);
    events_.reserve(1024);
}

auto RecordingAudioBackend::Find(VoiceId voice) const
    -> std::vector<std::pair<VoiceId, Voice>>::const_iterator {
    return std::find_if(voices_.begin(), voices_.end(),
                        [voice](const auto& v) { return v.first == voice; });
}

VoiceId RecordingAudioBackend::Play(const AudioClipRef& clip, float volume, bool loop) {
    if (!clip)
        return 0;
    VoiceId id = next_++;
    // A clip of 2 s started at clock 3 ends at 5. A looping clip of no length gets a finite end,
    // so it is over at once instead of sounding forever.
    double end = loop && clip->Length() > 0 ? std::numeric_limits<double>::infinity()
                                            : clock_ + clip->Length();
    // The journal's size before the push below is the index its Play entry will have.
    voices_.push_back({id, {clip->Name(), end, events_.size()}});
    events_.push_back({AudioEvent::Kind::Play, id, clip->Name(), volume, loop, clock_});
    return id;
}

void RecordingAudioBackend::Stop(VoiceId voice) {
    auto it = Find(voice);
    if (it == voices_.end())
        return;
    events_.push_back({AudioEvent::Kind::Stop, voice, it->second.clip, 0, false, clock_});
    voices_.erase(it);
}

void RecordingAudioBackend::SetVolume(VoiceId voice, float volume) {
    auto it = std::find_if(voices_.begin(), voices_.end(),
                           [voice](const auto& v) { return v.first == voice; });
    if (it == voices_.end())
        return;
    Voice& v = it->second;
    // ClearEvents leaves the kept indices stale, so range and voice are checked before the entry
    // is rewritten. Volumes 0.2, 0.4 and 0.6 in a row leave one entry holding 0.6; the Play entry
    // keeps its starting volume.
    if (v.lastEvent < events_.size() && events_[v.lastEvent].voice == voice &&
        events_[v.lastEvent].kind == AudioEvent::Kind::Volume) {
        events_[v.lastEvent].volume = volume;
        events_[v.lastEvent].time = clock_;
        return;
    }
    v.lastEvent = events_.size();
    events_.push_back({AudioEvent::Kind::Volume, voice, v.clip, volume, false, clock_});
}

bool RecordingAudioBackend::IsPlaying(VoiceId voice) const {
    auto it = Find(voice);
    return it != voices_.end() && it->second.endsAt > clock_;
}

void RecordingAudioBackend::Update(float realSeconds) {
    clock_ += realSeconds;
    // A voice that runs out leaves no Stop entry in the journal.
    std::erase_if(voices_, [&](const auto& v) { return v.second.endsAt <= clock_; });
}

int RecordingAudioBackend::PlayCount(const std::string& clipName) const {
    int n = 0;
    for (const auto& e : events_)
        n += e.kind == AudioEvent::Kind::Play && e.clip == clipName;
    return n;
}

size_t RecordingAudioBackend::PlayingCount() const {
    size_t n = 0;
    for (const auto& [id, v] : voices_)
        n += v.endsAt > clock_;
    return n;
}

}  // namespace Platform
