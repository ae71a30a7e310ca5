// CarColor: gives a car model a random body texture when it is created. One texture is drawn
// from carTexture with the shared random generator and set as the main texture of every body
// part's own material instance, so each car in the scene can wear a different one while the
// material asset stays untouched.
//
// Relies on the editor-set lists below. A car with no body parts draws nothing; body parts with
// no textures to choose from, or an empty body-part slot, are logged as errors and left as they
// are.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/engine/Component.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/TypeBuilder.h"

class CarColor : public Platform::Component {
public:
    // The parts of the car that show the body texture.
    std::vector<Platform::Ref<Platform::Renderer>> carBody;
    // The texture choices; at least one when carBody is not empty.
    std::vector<std::shared_ptr<Platform::Texture>> carTexture;

    // Draws the texture and applies it to every body part.
    void Awake() override;

    static void Reflect(Platform::TypeBuilder<CarColor>& t);
};
