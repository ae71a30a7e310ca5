/*
 * Keeps one voice for the source's own clip and a list of voices for one-shots, all played by the
 * engine's current backend. The backend is looked up on each use, not stored.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/engine/SceneObject.h"

namespace Platform {

AudioBackend& AudioSource::Backend() const {
    return AudioSystem::Of(GetSceneObject().GetEngine()).Backend();
}

void AudioSource::SetVolume(float volume) {
    // NaN is tested first because clamp would let it through.
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (voice_)
        Backend().SetVolume(voice_, volume_);
}

void AudioSource::Play() {
    if (!clip_)
        return;
    AudioBackend& backend = Backend();
    // Once voice_ is overwritten, the old voice could no longer be stopped from here.
    if (voice_)
        backend.Stop(voice_);
    voice_ = backend.Play(clip_, volume_, loop_);
}

void AudioSource::Stop() {
    AudioBackend& backend = Backend();
    if (voice_)
        backend.Stop(voice_);
    voice_ = 0;
    for (VoiceId v : oneShots_)
        backend.Stop(v);
    oneShots_.clear();
}

void AudioSource::PruneOneShots() {
    AudioBackend& backend = Backend();
    std::erase_if(oneShots_, [&](VoiceId v) { return !backend.IsPlaying(v); });
}

void AudioSource::PlayOneShot(const AudioClipRef& clip, float volumeScale) {
    if (!clip)
        return;
    // Dropping finished voices first lets their room be reused before the list has to grow.
    PruneOneShots();
    float scale = std::isnan(volumeScale) ? 0.0f : std::max(volumeScale, 0.0f);
    // Volume 0.5 with scale 3 gives 1.5, capped to 1. A refused play answers 0 and is not listed.
    if (VoiceId v = Backend().Play(clip, std::min(volume_ * scale, 1.0f), false))
        oneShots_.push_back(v);
}

bool AudioSource::IsPlaying() const {
    AudioBackend& backend = Backend();
    if (voice_ && backend.IsPlaying(voice_))
        return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(),
                       [&](VoiceId v) { return backend.IsPlaying(v); });
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_)
        Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace Platform
