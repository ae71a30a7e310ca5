// Font: a TrueType face the UI draws text with. In content a font file names the face by
// candidates, the first that exists being used:
//   {"files": ["/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"], "size": 48}
// The built-in names "Default" and "Bold" are the system's DejaVu Sans faces. A font whose files
// are all missing still loads (the text renderer falls back to its own face) with a warning.
#pragma once

#include <string>

#include "platform/scene/Asset.h"

namespace Platform {

class Font : public Asset {
public:
    static constexpr const char* kAssetKind = "Font";

    Font() = default;
    Font(std::string file, int size) : file_(std::move(file)), size_(size) {}

    // The face file, or empty when none of the candidates exists.
    const std::string& File() const { return file_; }
    // The size in pixels glyphs are rasterised at.
    int Size() const { return size_; }

private:
    std::string file_;
    int size_ = 48;
};

}  // namespace Platform
