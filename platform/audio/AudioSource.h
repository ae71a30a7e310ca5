// AudioSource: a component that plays sounds through the engine's audio backend. It has one
// clip of its own (Play starts it from the beginning, replacing what the clip was playing; Stop
// silences it), and PlayOneShot plays any clip once on top, mixed with what is playing.
// Volume (0..1) applies to everything it plays (a one-shot also takes its own scale).
// With playOnAwake the clip starts each time the source is enabled; disabling stops it all.
// Room for kOneShotRoom one-shots sounding at once is made with the source, so playing them
// (a coin's pick-up sound in the middle of a drive) allocates nothing; more grow the list.
#pragma once

#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/engine/Component.h"

namespace Platform {

class AudioSource : public Component {
public:
    static constexpr size_t kOneShotRoom = 8;

    AudioSource() { oneShots_.reserve(kOneShotRoom); }

    const AudioClipRef& Clip() const { return clip_; }
    void SetClip(AudioClipRef clip) { clip_ = std::move(clip); }
    float Volume() const { return volume_; }
    // Kept in 0..1; a value that is not a number reads as 0.
    void SetVolume(float volume);
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool on) { playOnAwake_ = on; }

    // Starts the clip from its beginning (no clip: nothing happens).
    void Play();
    // Stops the clip and every one-shot of this source.
    void Stop();
    // Plays `clip` once at volume x `volumeScale`, mixed with what is playing.
    void PlayOneShot(const AudioClipRef& clip, float volumeScale = 1.0f);
    // True while the clip or a one-shot of this source is sounding.
    bool IsPlaying() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    AudioBackend& Backend() const;
    void PruneOneShots();

    AudioClipRef clip_;
    float volume_ = 1.0f;
    bool loop_ = false;
    bool playOnAwake_ = true;
    VoiceId voice_ = 0;
    std::vector<VoiceId> oneShots_;
};

}  // namespace Platform
