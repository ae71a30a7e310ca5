// AudioClip: a sound as 16-bit PCM samples, loaded from a WAV file in content ("audio/Coin.wav")
// or made in code. The audio backends play it; the null backend only needs its length.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Asset.h"

namespace Platform {

class AudioClip : public Asset {
public:
    static constexpr const char* kAssetKind = "AudioClip";

    AudioClip() = default;
    AudioClip(int frequency, int channels, std::vector<int16_t> samples);

    // Parses a RIFF/WAVE file of 8- or 16-bit PCM; null and `error` set when it is not one.
    static std::shared_ptr<AudioClip> FromWav(std::string_view bytes, std::string& error);
    // A WAV file of this clip (16-bit PCM).
    std::string ToWav() const;

    // The file name without folder and extension ("Coin").
    std::string Name() const;
    int Frequency() const { return frequency_; }
    int Channels() const { return channels_; }
    // Sample frames (one sample per channel each).
    size_t Frames() const { return channels_ > 0 ? samples_.size() / size_t(channels_) : 0; }
    // Length in seconds.
    float Length() const { return frequency_ > 0 ? float(Frames()) / float(frequency_) : 0.0f; }
    // Interleaved samples.
    const std::vector<int16_t>& Samples() const { return samples_; }

private:
    int frequency_ = 44100;
    int channels_ = 1;
    std::vector<int16_t> samples_;
};

}  // namespace Platform
