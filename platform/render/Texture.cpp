/*
 * Holds an image either as encoded PNG bytes or as RGBA8 pixels. Creating one from a PNG reads
 * just the header, so the size is known at once; the first request for pixels runs the installed
 * decoder and drops the encoded bytes. Pixels set from code go through one size check and replace
 * both forms.
 */
#include "platform/render/Texture.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace Platform {

namespace {
// A function-local static is built on first use, so a decoder can be installed even during static
// initialisation.
Texture::Decoder& CurrentDecoder() {
    static Texture::Decoder decoder;
    return decoder;
}
uint32_t ReadBig32(const std::string& b, size_t at) {
    auto u = [&](size_t i) { return uint32_t(uint8_t(b[at + i])); };
    return (u(0) << 24) | (u(1) << 16) | (u(2) << 8) | u(3);
}
uint8_t ToByte(float v) {
    // Adding 0.5 rounds to nearest instead of truncating: 0.5 becomes 128.
    return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
}  // namespace

Texture::Texture(int width, int height, std::vector<uint8_t> rgba) {
    SetPixels(width, height, std::move(rgba));
}

std::shared_ptr<Texture> Texture::Solid(int width, int height, Color c) {
    std::vector<uint8_t> px(size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = ToByte(c.r);
        px[i + 1] = ToByte(c.g);
        px[i + 2] = ToByte(c.b);
        px[i + 3] = ToByte(c.a);
    }
    return std::make_shared<Texture>(width, height, std::move(px));
}

std::shared_ptr<Texture> Texture::FromPng(std::string encoded, std::string& error) {
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    // The 24 bytes are the 8-byte signature, the IHDR chunk's length and type, then width and
    // height at offsets 16 and 20. Checking the length first keeps the reads below in bounds.
    if (encoded.size() < 24 || encoded.compare(0, 8, kSignature, 8) != 0 ||
        encoded.compare(12, 4, "IHDR") != 0) {
        error = "not a PNG file";
        return nullptr;
    }
    uint32_t w = ReadBig32(encoded, 16), h = ReadBig32(encoded, 20);
    if (w == 0 || h == 0 || w > 16384 || h > 16384) {
        error = "PNG size " + std::to_string(w) + "x" + std::to_string(h) + " out of range";
        return nullptr;
    }
    auto t = std::make_shared<Texture>();
    t->width_ = int(w);
    t->height_ = int(h);
    t->encoded_ = std::move(encoded);
    return t;
}

const std::vector<uint8_t>& Texture::Pixels() const {
    if (pixels_.empty() && !encoded_.empty() && CurrentDecoder()) {
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        if (CurrentDecoder()(encoded_, w, h, rgba) && size_t(w) * size_t(h) * 4 == rgba.size()) {
            pixels_ = std::move(rgba);
            encoded_.clear();
        } else {
            Log::Error("[render] cannot decode texture \"" + Path() + "\"");
            // Dropping the bytes after a failure means the decoder is not run, nor the error
            // logged, on every later call.
            encoded_.clear();
        }
    }
    return pixels_;
}

void Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    // The signs are tested before the casts to size_t, where a negative would become huge. On a
    // mismatch the texture keeps its former size and pixels.
    if (width < 0 || height < 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        Log::Error("[render] texture \"" + Path() + "\": pixel data does not match " +
                   std::to_string(width) + "x" + std::to_string(height));
        return;
    }
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    // Leftover encoded bytes could otherwise be decoded over an image set here with no pixels.
    encoded_.clear();
    ++version_;
}

void Texture::SetDecoder(Decoder decoder) {
    CurrentDecoder() = std::move(decoder);
}

}  // namespace Platform
