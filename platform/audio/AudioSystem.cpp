/*
 * Holds the engine's sound backend, starting with the recording one until another is set, and
 * passes it the frame time.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/RecordingAudioBackend.h"

namespace Platform {

AudioSystem::AudioSystem() : backend_(std::make_unique<RecordingAudioBackend>()) {}

AudioSystem::~AudioSystem() = default;

AudioSystem& AudioSystem::Of(Engine& engine) {
    if (auto* s = engine.GetService<AudioSystem>())
        return *s;
    // The first request for an engine creates its system.
    return engine.AddService(std::make_unique<AudioSystem>());
}

AudioSystem& AudioSystem::Current() {
    // Needs a current engine, as the pointer is dereferenced unchecked.
    return Of(*Engine::Current());
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    // Null is ignored, so OnTweens can use backend_ without a check.
    if (backend)
        backend_ = std::move(backend);
}

RecordingAudioBackend* AudioSystem::Recording() {
    return dynamic_cast<RecordingAudioBackend*>(backend_.get());
}

void AudioSystem::OnTweens(float, float unscaledDt) {
    backend_->Update(unscaledDt);
}

}  // namespace Platform
