// AudioSystem: the engine service that owns the sound backend (a RecordingAudioBackend unless a
// desktop backend is installed) and gives it the real time of every frame, so sounds play on
// regardless of the game's time scale. One per engine, added on first use (AudioSystem::Of).
#pragma once

#include <memory>

#include "platform/audio/AudioBackend.h"
#include "platform/engine/Engine.h"

namespace Platform {

class RecordingAudioBackend;

class AudioSystem : public EngineSystem {
public:
    AudioSystem();
    ~AudioSystem() override;

    static AudioSystem& Of(Engine& engine);
    static AudioSystem& Current();

    AudioBackend& Backend() { return *backend_; }
    // Replaces the backend (voices of the old one are dropped with it).
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    // The backend as the recording one, or null when another is installed.
    RecordingAudioBackend* Recording();

    void OnTweens(float dt, float unscaledDt) override;

private:
    std::unique_ptr<AudioBackend> backend_;
};

}  // namespace Platform
