/*
 * Pairs a texture with a pixel rectangle and turns that rectangle into texture coordinates.
 */
#include "platform/render/Sprite.h"

namespace Platform {

Sprite::Sprite(std::shared_ptr<Texture> texture) : texture_(std::move(texture)) {
    if (texture_)
        rect_ = Vector4(0, 0, float(texture_->Width()), float(texture_->Height()));
}

Sprite::Sprite(std::shared_ptr<Texture> texture, Vector4 rect, Vector4 border)
    : texture_(std::move(texture)), rect_(rect), border_(border) {}

// A rectangle of (32, 0, 32, 64) in a 128x64 texture gives (0.25, 0, 0.5, 1). With no texture, or
// one of zero size, the full range is returned and the division avoided.
Vector4 Sprite::UvRect() const {
    if (!texture_ || texture_->Width() == 0 || texture_->Height() == 0)
        return Vector4(0, 0, 1, 1);
    float w = float(texture_->Width()), h = float(texture_->Height());
    return Vector4(rect_.x / w, rect_.y / h, (rect_.x + rect_.z) / w, (rect_.y + rect_.w) / h);
}

}  // namespace Platform
