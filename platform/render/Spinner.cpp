/*
 * Works out a visual turn from game time alone: the matrix for drawing is built from a rotation,
 * which is built from an angle. Nothing is stepped per frame; the only state kept is the start
 * time.
 */
#include "platform/render/Spinner.h"

#include <cmath>

#include "platform/engine/Time.h"

namespace Platform {

void Spinner::Awake() {
    since_ = Time::GameTime();
}

float Spinner::DegreesAt(double now) const {
    // The negated comparison also catches NaN, which a plain <= 0 test would let through.
    if (!(secondsPerTurn > 0) || !std::isfinite(secondsPerTurn))
        return 0;
    const double turns = (now - since_) / double(secondsPerTurn);
    // Taking the floor keeps the fraction positive before the start time too: with 3 seconds per
    // turn, one second early gives -1/3 turn, hence 2/3, or 240 degrees.
    const double fraction = turns - std::floor(turns);
    const float degrees = float(fraction * 360.0);
    // A fraction just below 1 can round up to 360 as a float, which would break the half-open
    // range.
    return degrees < 360.0f ? degrees : 0.0f;
}

Quaternion Spinner::TurnAt(double now) const {
    const float length = glm::length(axis);
    if (!(length > 1e-6f) || !std::isfinite(length))
        return Quaternion(1, 0, 0, 0);
    return Math::AngleAxis(DegreesAt(now), axis / length);
}

Matrix4 Spinner::Drawn(const Matrix4& world, const Vector3& scale, double now) const {
    const Quaternion turn = TurnAt(now);
    if (turn == Quaternion(1, 0, 0, 0))
        return world;
    // world = parent * T * R * S; drawn = parent * T * R * turn * S = world * S^-1 * turn * S.
    auto inverse = [](float s) { return std::abs(s) > 1e-12f ? 1.0f / s : 0.0f; };
    const Matrix4 unscale =
        glm::scale(Matrix4(1.0f), Vector3(inverse(scale.x), inverse(scale.y), inverse(scale.z)));
    return world * unscale * glm::mat4_cast(turn) * glm::scale(Matrix4(1.0f), scale);
}

void Spinner::Reflect(TypeBuilder<Spinner>& t) {
    t.Field("secondsPerTurn", &Spinner::secondsPerTurn).Field("axis", &Spinner::axis);
}

}  // namespace Platform
