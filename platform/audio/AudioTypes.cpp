/*
 * Makes sound sources and their clips usable from scene files. It describes AudioSource's
 * properties and methods to the type registry, and gives the asset cache a loader that reads a
 * file's bytes and hands them to the WAV parser.
 */
#include "platform/audio/AudioTypes.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Assets.h"
#include "platform/scene/TypeRegistry.h"

namespace Platform {

namespace {

std::shared_ptr<Asset> LoadAudioClip(Assets& assets, const std::string& path, std::string& error) {
    auto bytes = assets.ReadText(path, error);
    if (!bytes)
        return nullptr;
    auto clip = AudioClip::FromWav(*bytes, path, error);
    // Only a parse failure gets the path put in front here; a failed read leaves the error as
    // ReadText set it.
    if (!clip)
        error = path + ": " + error;
    return clip;
}

}  // namespace

void RegisterAudioTypes() {
    TypeRegistry::Instance().Register<AudioSource>("AudioSource", [](TypeBuilder<AudioSource>& t) {
        t.Property("clip", &AudioSource::Clip, &AudioSource::SetClip)
            .Property("volume", &AudioSource::Volume, &AudioSource::SetVolume)
            .Property("loop", &AudioSource::Loop, &AudioSource::SetLoop)
            .Property("playOnAwake", &AudioSource::PlayOnAwake, &AudioSource::SetPlayOnAwake)
            .Method("Play", &AudioSource::Play)
            .Method("Stop", &AudioSource::Stop);
    });
    Assets& assets = Assets::Instance();
    // A repeated call finds the loader in place and leaves it there.
    if (!assets.HasLoader(AudioClip::kAssetKind))
        assets.RegisterLoader(AudioClip::kAssetKind, LoadAudioClip);
}

}  // namespace Platform
