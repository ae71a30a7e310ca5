/*
 * Limits the fill share to 0..1: 1.7 is stored as 1.
 */
#include "platform/ui/Image.h"

#include <cmath>

namespace Platform {

void Image::SetFillAmount(float amount) {
    fillAmount_ = std::isnan(amount) ? 0.0f : std::fmin(std::fmax(amount, 0.0f), 1.0f);
}

}  // namespace Platform
