#include "platform/audio/AudioTypes.h"

#include "platform/audio/AudioSource.h"
#include "platform/scene/TypeRegistry.h"

namespace Platform {

void RegisterAudioTypes() {
    TypeRegistry::Instance().Register<AudioSource>("AudioSource", [](TypeBuilder<AudioSource>& t) {
        t.Property("clip", &AudioSource::Clip, &AudioSource::SetClip)
            .Property("volume", &AudioSource::Volume, &AudioSource::SetVolume)
            .Property("loop", &AudioSource::Loop, &AudioSource::SetLoop)
            .Property("playOnAwake", &AudioSource::PlayOnAwake, &AudioSource::SetPlayOnAwake)
            .Method("Play", &AudioSource::Play)
            .Method("Stop", &AudioSource::Stop);
    });
}

}  // namespace Platform
