// AudioClip: a sound asset: its name, the path of its file under content/ (what a device backend
// loads and caches) and its length in seconds (how long one play lasts; the null backend times
// plays with it). Clips are shared, immutable once made, and held by AudioClipRef.
#pragma once

#include <memory>
#include <string>

namespace Platform {

class AudioClip {
public:
    AudioClip(std::string name, std::string path, float lengthSeconds);

    // A clip of `lengthSeconds` with no file (tests, generated sounds registered by name).
    static std::shared_ptr<const AudioClip> Make(std::string name, float lengthSeconds);

    const std::string& Name() const { return name_; }
    const std::string& Path() const { return path_; }
    float Length() const { return length_; }

private:
    std::string name_;
    std::string path_;
    float length_;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace Platform
