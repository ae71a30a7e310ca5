#include "platform/audio/AudioClip.h"

#include <cmath>

namespace Platform {

AudioClip::AudioClip(std::string name, std::string path, float lengthSeconds)
    : name_(std::move(name)),
      path_(std::move(path)),
      length_(std::isfinite(lengthSeconds) && lengthSeconds > 0 ? lengthSeconds : 0.0f) {}

std::shared_ptr<const AudioClip> AudioClip::Make(std::string name, float lengthSeconds) {
    return std::make_shared<const AudioClip>(std::move(name), std::string(), lengthSeconds);
}

}  // namespace Platform
