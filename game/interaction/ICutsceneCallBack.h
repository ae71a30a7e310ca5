// ICutsceneCallBack: told when a cut-scene has played to its end.
#pragma once

namespace Game::Interaction {

class ICutsceneCallBack {
public:
    virtual ~ICutsceneCallBack() = default;
    // The cut-scene finished.
    virtual void CutsceneEndCall() = 0;
};

}  // namespace Game::Interaction
