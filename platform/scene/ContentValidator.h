// ContentValidator: checks a whole content folder the way the game would load it: the scene
// index, every scene file under scenes/ and every prefab file under prefabs/ (sub-folders
// included), each read, expanded and checked against the registered types without creating
// anything. Content paths inside the files resolve in that folder first, then in the generated
// content of the build. Every file is checked; each broken file gives its first error.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/SceneError.h"

namespace Platform {

class ContentValidator {
public:
    struct Result {
        int scenes = 0;
        int prefabs = 0;
        std::vector<SceneError> errors;
    };

    // Register every type the content may use before calling this.
    static Result CheckFolder(const std::string& folder);
};

}  // namespace Platform
