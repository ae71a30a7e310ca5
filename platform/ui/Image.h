// Image: a rectangle drawn with a sprite (or plain, without one) tinted by its colour. A filled
// image draws only a part of itself, `fillAmount` (kept in 0..1) of the whole:
//  - Horizontal: from the left edge (origin 0) or the right edge (origin 1);
//  - Vertical: from the bottom (origin 0) or the top (origin 1);
//  - Radial360: a sector from the top (origin 0; 1 right, 2 bottom, 3 left), clockwise unless
//    `fillClockwise` is off.
// A Simple image ignores the fill settings and draws whole.
#pragma once

#include "platform/ui/Graphic.h"
#include "platform/ui/UIAssets.h"

namespace Platform {

enum class ImageType { Simple = 0, Filled = 1 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };

class Image : public Graphic {
public:
    const SpriteHandle& Sprite() const { return sprite_; }
    void SetSprite(SpriteHandle sprite) { sprite_ = std::move(sprite); }

    ImageType Type() const { return type_; }
    void SetType(ImageType t) { type_ = t; }
    FillMethod GetFillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m) { fillMethod_ = m; }
    int FillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin) { fillOrigin_ = origin; }
    bool FillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool on) { fillClockwise_ = on; }

    float FillAmount() const { return fillAmount_; }
    // Kept in 0..1; a value that is not a number reads as 0.
    void SetFillAmount(float amount);

private:
    SpriteHandle sprite_;
    ImageType type_ = ImageType::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    float fillAmount_ = 1.0f;
};

}  // namespace Platform
