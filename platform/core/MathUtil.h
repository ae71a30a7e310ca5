// Maths on glm in the engine's conventions: left-handed, Y up, +Z forward, metres, degrees at
// every public interface. Euler angles (x, y, z) apply z first, then x, then y:
// q = Ry(y) * Rx(x) * Rz(z). A positive turn about +Y takes +Z towards +X.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Platform {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

// RGBA colour, components 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

namespace Math {

inline constexpr float Deg2Rad = 0.017453292519943295f;
inline constexpr float Rad2Deg = 57.29577951308232f;

inline const Vector3 Forward{0, 0, 1};
inline const Vector3 Up{0, 1, 0};
inline const Vector3 Right{1, 0, 0};

// Rotation from Euler degrees in the engine's order (z, then x, then y).
Quaternion FromEuler(const Vector3& degrees);
// Euler degrees of a rotation, each in [0, 360), matching FromEuler.
Vector3 ToEuler(const Quaternion& q);
// Rotation of `degrees` about `axis` (need not be normalised; a zero axis gives identity).
Quaternion AngleAxis(float degrees, const Vector3& axis);
// Shortest-arc rotation taking direction `from` to `to`.
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
// Rotation whose forward (+Z) is `forward` and whose up is as near `up` as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0, 1, 0));
// Angle in degrees between two rotations.
float Angle(const Quaternion& a, const Quaternion& b);

float Clamp01(float v);
float Lerp(float a, float b, float t);
float InverseLerp(float a, float b, float v);
// Moves `current` toward `target` by at most `maxDelta`.
float MoveTowards(float current, float target, float maxDelta);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);
// Signed difference b - a wrapped to (-180, 180].
float DeltaAngle(float a, float b);
// Critically damped smoothing toward a target; velocity is kept by the caller.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);
bool Approximately(float a, float b);

}  // namespace Math
}  // namespace Platform
