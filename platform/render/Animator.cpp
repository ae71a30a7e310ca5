/*
 * Keeps an object's named bool parameters in a plain list and finds them by linear search.
 * Writing, reading and testing all go through Find, and a write that alters a value also advances
 * the counter that pollers compare.
 */
#include "platform/render/Animator.h"

#include "platform/core/Log.h"

namespace Platform {

void AnimatorParameter::Reflect(TypeBuilder<AnimatorParameter>& t) {
    t.Field("name", &AnimatorParameter::name).Field("value", &AnimatorParameter::value);
}

// Points into the vector, so the result holds only until parameters grows or shrinks; the first of
// two equal names wins.
AnimatorParameter* Animator::Find(std::string_view name) {
    for (auto& p : parameters) {
        if (p.name == name)
            return &p;
    }
    return nullptr;
}

void Animator::SetBool(std::string_view name, bool value) {
    AnimatorParameter* p = Find(name);
    if (!p) {
        Log::Warning("[render] " + DebugName() + ": parameter '" + std::string(name) +
                     "' does not exist");
        return;
    }
    // Setting true over true leaves version_ alone, so a poller sees only real changes.
    if (p->value != value)
        ++version_;
    p->value = value;
}

bool Animator::GetBool(std::string_view name) const {
    if (AnimatorParameter* p = const_cast<Animator*>(this)->Find(name))
        return p->value;
    Log::Warning("[render] " + DebugName() + ": parameter '" + std::string(name) +
                 "' does not exist");
    return false;
}

bool Animator::HasParameter(std::string_view name) const {
    return const_cast<Animator*>(this)->Find(name) != nullptr;
}

void Animator::Reflect(TypeBuilder<Animator>& t) {
    t.Field("parameters", &Animator::parameters);
}

}  // namespace Platform
