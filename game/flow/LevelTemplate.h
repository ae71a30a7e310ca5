// LevelTemplate: makes the live copy of a level's template: the whole subtree with its
// transforms and every registered component's fields, references inside the subtree pointing
// at the copies. The copy is put at the top level of the active scene at the template's world
// pose and is active whatever the template's own flag (templates are kept inactive so they do
// not run). Components of unregistered types are left out, with an error naming them.
#pragma once

namespace Platform {
class SceneObject;
}

namespace Game {

Platform::SceneObject& CopyLevelTemplate(Platform::SceneObject& level);

}  // namespace Game
