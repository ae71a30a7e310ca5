// Registers the audio components (AudioSource: clip, volume, loop, playOnAwake; methods Play and
// Stop) with the type registry, so that scene files can place sound sources and point fields of
// other components at them. Clip fields name WAV files under content/ ("audio/Music.wav"),
// loaded through the asset cache with the loader registered here. Idempotent.
#pragma once

namespace Platform {

void RegisterAudioTypes();

}  // namespace Platform
