// AudioBackend: the sound device behind every AudioSource. A voice is one play of one clip; all
// voices mix. The engine's AudioSystem owns exactly one backend: RecordingAudioBackend headless
// and in tests, the SDL_mixer backend on the desktop. All calls come from the main thread.
// A backend that cannot play a clip (file missing, no free channel) logs it with its module tag
// and answers 0; the game goes on silently.
#pragma once

#include <cstdint>

#include "platform/audio/AudioClip.h"

namespace Platform {

using VoiceId = uint64_t;  // 0: no voice

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts `clip` at `volume` (0..1), once or looping; the voice, or 0 when it cannot play.
    virtual VoiceId Play(const AudioClipRef& clip, float volume, bool loop) = 0;
    // Stops a voice at once; unknown or finished voices are ignored.
    virtual void Stop(VoiceId voice) = 0;
    // Changes a playing voice's volume (0..1).
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    // Whether the voice is still sounding (a looping voice until it is stopped).
    virtual bool IsPlaying(VoiceId voice) const = 0;
    // Called once per frame with the real seconds since the last call.
    virtual void Update(float /*realSeconds*/) {}
    // The application went to the background (true) or came back (false).
    virtual void SetPaused(bool /*paused*/) {}
};

}  // namespace Platform
