// SdlAudioBackend: the desktop sound device, on SDL_mixer. Each voice plays on a mixer channel
// of its own, so one-shots mix with what is playing; a looping voice (music, engine hum) repeats
// until stopped. Clip files (WAV, OGG) are found through the content locator, decoded once and
// cached by path; a clip that has no file or cannot be decoded is reported once and stays silent.
// Volume is per voice, 0..1. Main thread only; SDL's audio subsystem is held for its lifetime.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"

struct Mix_Chunk;

namespace Platform {

class SdlAudioBackend : public AudioBackend {
public:
    // Full file path of a content path, or nothing when it is not there.
    using Locator = std::function<std::optional<std::string>(const std::string& contentPath)>;

    ~SdlAudioBackend() override;

    // Opens the sound device; null (logged) when there is none.
    static std::unique_ptr<SdlAudioBackend> Open(Locator locator, int channels = 32);

    VoiceId Play(const AudioClipRef& clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsPlaying(VoiceId voice) const override;
    void SetPaused(bool paused) override;

    // The clip files decoded so far.
    size_t CachedClips() const { return chunks_.size(); }

private:
    explicit SdlAudioBackend(Locator locator) : locator_(std::move(locator)) {}
    Mix_Chunk* Chunk(const AudioClip& clip);
    // The channel the voice is playing on, or -1.
    int ChannelOf(VoiceId voice) const;

    Locator locator_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;  // by content path; null: failed
    std::vector<VoiceId> channelVoice_;                   // the voice each channel last played
    VoiceId nextVoice_ = 1;
    bool warnedFull_ = false;
};

}  // namespace Platform
