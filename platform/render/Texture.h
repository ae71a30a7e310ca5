// Texture: an RGBA8 image. Loaded from a PNG in content ("textures/Road.png") or made in code.
// The platform core reads only a PNG's size; the pixels are decoded on first request by the
// decoder the desktop backend installs (headless runs never need them). Textures made in code
// carry their pixels from the start.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/MathUtil.h"
#include "platform/scene/Asset.h"

namespace Platform {

class Texture : public Asset {
public:
    static constexpr const char* kAssetKind = "Texture";
    // Decodes an encoded image into RGBA8 rows (top row first); false when it cannot.
    using Decoder = std::function<bool(const std::string& encoded, int& width, int& height,
                                       std::vector<uint8_t>& rgba)>;

    Texture() = default;
    // A texture made in code from RGBA8 pixels (width x height x 4 bytes).
    Texture(int width, int height, std::vector<uint8_t> rgba);
    // A width x height texture of one colour.
    static std::shared_ptr<Texture> Solid(int width, int height, Color color);
    // A texture from an encoded PNG; null (and `error` set) when it is not a PNG.
    static std::shared_ptr<Texture> FromPng(std::string encoded, std::string& error);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // The pixels, decoded on first call; empty when no decoder is installed or decoding failed.
    const std::vector<uint8_t>& Pixels() const;
    // Bumped whenever the pixels change, so a renderer knows to upload them again.
    uint64_t Version() const { return version_; }
    void SetPixels(int width, int height, std::vector<uint8_t> rgba);

    // The process-wide decoder for encoded images (installed by the desktop backend).
    static void SetDecoder(Decoder decoder);

private:
    int width_ = 0;
    int height_ = 0;
    mutable std::vector<uint8_t> pixels_;
    mutable std::string encoded_;  // dropped once decoded
    uint64_t version_ = 1;
};

}  // namespace Platform
