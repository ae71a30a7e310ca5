#include "game/ui/PauseKey.h"

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneObject.h"

namespace Game::UI {

namespace {

bool Showing(const Platform::Ref<Platform::Button>& button) {
    return button && button->GetSceneObject().ActiveInHierarchy();
}

}  // namespace

void PauseKey::Update() {
    if (!Platform::Input::GetKeyDown(Platform::Key::Escape))
        return;
    if (GetSceneObject().GetEngine().App().IsPaused())
        return;
    // The panel over the drive first: while it is up, Esc resumes.
    if (Showing(resumeButton))
        resumeButton->Press();
    else if (Showing(pauseButton))
        pauseButton->Press();
}

}  // namespace Game::UI
