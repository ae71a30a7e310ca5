/*
 * Rotation and scalar helpers over glm, with angles in degrees. FromEuler builds a rotation from
 * three AngleAxis turns and ToEuler reads the angles back from the matrix of that same product, so
 * the order must change in both or neither. No state is kept between calls; SmoothDamp passes its
 * velocity through the caller's reference.
 */
#include "platform/core/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace Platform::Math {

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    float len = glm::length(axis);
    if (len < 1e-12f)
        return Quaternion(1, 0, 0, 0);
    return glm::angleAxis(degrees * Deg2Rad, axis / len);
}

Quaternion FromEuler(const Vector3& d) {
    // The rightmost factor acts first on a vector.
    return AngleAxis(d.y, Up) * AngleAxis(d.x, Right) * AngleAxis(d.z, Forward);
}

static float Wrap360(float deg) {
    float w = std::fmod(deg, 360.0f);
    if (w < 0)
        w += 360.0f;
    // A tiny negative such as -1e-9 plus 360 rounds to exactly 360, which must become 0.
    if (w >= 360.0f)
        w -= 360.0f;
    return w;
}

Vector3 ToEuler(const Quaternion& qIn) {
    // R = Ry * Rx * Rz. Its third column is R*(0,0,1) = (sy cx, -sx, cy cx);
    // its second row gives (cx sz, cx cz) for the z angle.
    glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // glm is column-major: m[col][row].
    float sx = -m[2][1];
    // Rounding can push the sine just past 1, where asin gives NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put the whole turn into y.
        z = 0;
        // With x at 90, y and z turn about the same line, so y = 30 with z = 10 comes back as y =
        // 20, z = 0.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {Wrap360(x * Rad2Deg), Wrap360(y * Rad2Deg), Wrap360(z * Rad2Deg)};
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = glm::normalize(from), b = glm::normalize(to);
    float d = glm::dot(a, b);
    if (d > 0.999999f)
        return Quaternion(1, 0, 0, 0);
    // Opposite directions have a vanishing cross product, so a half turn about some perpendicular
    // axis is used; Up steps in when a lies along Right.
    if (d < -0.999999f) {
        Vector3 axis = glm::cross(Right, a);
        if (glm::length(axis) < 1e-6f)
            axis = glm::cross(Up, a);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    Vector3 axis = glm::cross(a, b);
    // s is twice the cosine of half the angle. At 90 degrees d = 0, s is about 1.414 and w about
    // 0.707.
    float s = std::sqrt((1.0f + d) * 2.0f);
    return glm::normalize(Quaternion(s * 0.5f, axis.x / s, axis.y / s, axis.z / s));
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    float len = glm::length(forward);
    if (len < 1e-9f)
        return Quaternion(1, 0, 0, 0);
    Vector3 f = forward / len;
    Vector3 r = glm::cross(up, f);
    // Happens when up is parallel to forward, or zero.
    if (glm::length(r) < 1e-6f)
        r = glm::cross(Vector3(0, 0, 1) == f ? Up : Forward, f);
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, hence the absolute value; the cap keeps acos in its domain.
    float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return 2.0f * std::acos(d) * Rad2Deg;
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
float InverseLerp(float a, float b, float v) {
    return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta)
        return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 d = target - current;
    float dist = glm::length(d);
    if (dist <= maxDelta || dist == 0.0f)
        return target;
    return current + d / dist * maxDelta;
}

float DeltaAngle(float a, float b) {
    // From 350 to 10 the remainder is -340, which becomes 20; exactly -180 becomes 180.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f)
        d -= 360.0f;
    if (d <= -180.0f)
        d += 360.0f;
    return d;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    // Approximates exp(-x): at x = 1 it gives about 0.368.
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the step has passed the target, so the result stops there and velocity becomes 0.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0.0f;
    }
    return out;
}

bool Approximately(float a, float b) {
    // The tolerance grows with the larger magnitude, about 0.001 at 1000, with a floor for values
    // near zero.
    return std::fabs(b - a) <
           std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1920929e-7f * 8.0f);
}

}  // namespace Platform::Math
