// Sprite: a rectangle of a texture drawn by UI images, with an optional nine-slice border.
// In content, a texture path names a sprite covering the whole texture ("textures/Coin.png"),
// and a sprite file ("sprites/Panel.json") picks a rectangle and border:
//   {"texture": "textures/Ui.png", "rect": [x, y, w, h], "border": [left, bottom, right, top]}
// Rectangles are in pixels from the texture's bottom-left corner.
#pragma once

#include <memory>

#include "platform/core/MathUtil.h"
#include "platform/render/Texture.h"
#include "platform/scene/Asset.h"

namespace Platform {

class Sprite : public Asset {
public:
    static constexpr const char* kAssetKind = "Sprite";

    Sprite() = default;
    // Covers the whole texture.
    explicit Sprite(std::shared_ptr<Texture> texture);
    Sprite(std::shared_ptr<Texture> texture, Vector4 rect, Vector4 border = Vector4(0.0f));

    const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
    // x, y, width, height in pixels.
    const Vector4& Rect() const { return rect_; }
    // left, bottom, right, top in pixels.
    const Vector4& Border() const { return border_; }
    // The rectangle in texture coordinates (0..1): min u, min v, max u, max v.
    Vector4 UvRect() const;

private:
    std::shared_ptr<Texture> texture_;
    Vector4 rect_{0.0f};
    Vector4 border_{0.0f};
};

}  // namespace Platform
