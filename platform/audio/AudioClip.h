// AudioClip: a sound asset: its name, the path of its file under content/ (what a device backend
// loads and caches), its length in seconds (how long one play lasts; the null backend times
// plays with it) and, when it was read from a WAV file, its samples. Clips are shared, immutable
// once made, and held by AudioClipRef; scene fields of that type name a content path
// ("audio/Coin.wav") and go through the asset cache.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/WavFile.h"
#include "platform/scene/Asset.h"

namespace Platform {

class AudioClip : public Asset {
public:
    static constexpr const char* kAssetKind = "AudioClip";

    AudioClip(std::string name, std::string path, float lengthSeconds);
    // A clip of decoded samples (its length follows from them).
    AudioClip(std::string name, std::string path, PcmData pcm);

    // A clip of `lengthSeconds` with no file (tests, generated sounds registered by name).
    static std::shared_ptr<const AudioClip> Make(std::string name, float lengthSeconds);
    // A clip from the bytes of a WAV file at content path `path`; null and `error` set when the
    // bytes are not a WAV file we can read.
    static std::shared_ptr<AudioClip> FromWav(std::string_view bytes, const std::string& path,
                                              std::string& error);

    const std::string& Name() const { return name_; }
    float Length() const { return length_; }
    // The samples (empty for clips made by length only).
    const PcmData& Pcm() const { return pcm_; }

private:
    std::string name_;
    float length_;
    PcmData pcm_;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace Platform
