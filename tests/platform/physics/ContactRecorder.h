// ContactRecorder: a component that writes every contact callback it hears as a line
// "enter Other", "exit Other", "hit Other" (the hit object's name), for order checks.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

namespace TestSupport {

class ContactRecorder : public Platform::Component {
public:
    std::vector<std::string> lines;
    std::vector<Platform::Collision> collisions;
    std::function<void(const std::string&)> onLine;

    void OnTriggerEnter(Platform::Collider& other) override {
        Note("enter " + other.GetSceneObject().Name());
    }
    void OnTriggerExit(Platform::Collider& other) override {
        Note("exit " + other.GetSceneObject().Name());
    }
    void OnCollisionEnter(const Platform::Collision& c) override {
        collisions.push_back(c);
        Note("hit " + (c.Object() ? c.Object()->Name() : std::string("?")));
    }

private:
    void Note(const std::string& line) {
        lines.push_back(line);
        if (onLine)
            onLine(line);
    }
};

}  // namespace TestSupport
