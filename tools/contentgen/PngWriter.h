// PngWriter: encodes RGBA8 pixels as a PNG file (8-bit RGBA, no interlace). The image data is
// stored in uncompressed deflate blocks: the generated textures are small, and this keeps the
// encoder free of a compression library while every PNG reader accepts the result.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ContentGen {

class PngWriter {
public:
    // `rgba` holds width x height x 4 bytes, top row first.
    static std::string Encode(int width, int height, const std::vector<uint8_t>& rgba);
};

}  // namespace ContentGen
