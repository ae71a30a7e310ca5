// Animator: the parameters of an animation controller on an object. Only named bool parameters
// are kept; the parameters a controller has are listed in the scene, each with its default.
// Setting or reading a parameter that is not listed logs a warning and changes nothing, as a
// misspelt name in the scene would otherwise go unnoticed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/scene/TypeBuilder.h"

namespace Platform {

struct AnimatorParameter {
    std::string name;
    bool value = false;

    static void Reflect(TypeBuilder<AnimatorParameter>& t);
};

class Animator : public Component {
public:
    // The parameters and their current values (in files: their defaults).
    std::vector<AnimatorParameter> parameters;

    void SetBool(std::string_view name, bool value);
    // The parameter's value; false (and a warning) when there is no such parameter.
    bool GetBool(std::string_view name) const;
    bool HasParameter(std::string_view name) const;
    // Bumped whenever a parameter changes (an animation player polls it).
    uint64_t Version() const { return version_; }

    static void Reflect(TypeBuilder<Animator>& t);

private:
    AnimatorParameter* Find(std::string_view name);
    uint64_t version_ = 0;
};

}  // namespace Platform
