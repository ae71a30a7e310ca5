// UiPointer: where a person would click to press a UI object. The screen is searched on a grid
// for a point whose top-most raycast target is the object or one of its children, so that a
// button covered by another panel, or laid out off screen, has no click point.
#pragma once

#include <optional>

#include "platform/core/MathUtil.h"

namespace Platform {
class Engine;
class SceneObject;
}  // namespace Platform

namespace TestSupport {

// A point in screen pixels (origin bottom left, the UI's screen size) that presses `target`.
std::optional<Platform::Vector2> ClickPoint(Platform::Engine& engine,
                                            Platform::SceneObject& target);

}  // namespace TestSupport
