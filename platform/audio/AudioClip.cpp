/*
 * Builds sound clips from a stated length or from decoded samples. FromWav decodes the bytes,
 * names the clip after its file and leaves the length to the sample constructor.
 */
#include "platform/audio/AudioClip.h"

#include <cmath>

namespace Platform {

namespace {

// "audio/Coin.wav" -> "Coin".
std::string StemOf(const std::string& path) {
    std::string name = path;
    if (auto slash = name.rfind('/'); slash != std::string::npos)
        name = name.substr(slash + 1);
    // A leading dot does not start an extension: ".wav" stays whole, while "Coin.take.wav" gives
    // "Coin.take".
    if (auto dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name = name.substr(0, dot);
    return name;
}

}  // namespace

AudioClip::AudioClip(std::string name, std::string path, float lengthSeconds)
    : name_(std::move(name)),
      length_(std::isfinite(lengthSeconds) && lengthSeconds > 0 ? lengthSeconds : 0.0f) {
    SetPath(std::move(path));
}

AudioClip::AudioClip(std::string name, std::string path, PcmData pcm)
    : name_(std::move(name)), length_(0.0f), pcm_(std::move(pcm)) {
    SetPath(std::move(path));
    // Guards both divisions; otherwise the length stays 0. Samples count every channel: 88200
    // samples in 2 channels at 44100 Hz are 44100 frames, or 1 second.
    if (pcm_.frequency > 0 && pcm_.channels > 0) {
        length_ = float(double(pcm_.samples.size() / size_t(pcm_.channels)) / pcm_.frequency);
    }
}

std::shared_ptr<const AudioClip> AudioClip::Make(std::string name, float lengthSeconds) {
    return std::make_shared<const AudioClip>(std::move(name), std::string(), lengthSeconds);
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string_view bytes, const std::string& path,
                                              std::string& error) {
    auto pcm = WavFile::Read(bytes, error);
    if (!pcm)
        return nullptr;
    return std::make_shared<AudioClip>(StemOf(path), path, std::move(*pcm));
}

}  // namespace Platform
