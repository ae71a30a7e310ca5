// Mossgrove::Score: a text that follows the stored cash. On activation it writes the cash at
// once, then checks it once a second (scaled time) and rewrites the text when it changed, so
// the text lags cash by at most about a second while the object is active. The 1 s wait is
// made once and reused.
#pragma once

#include "platform/core/Ref.h"
#include "platform/engine/Component.h"
#include "platform/scene/TypeBuilder.h"
#include "platform/ui/Text.h"

namespace Mossgrove {

class Score : public Platform::Component {
public:
    void OnEnable() override;

    void SetTextMesh(Platform::Ref<Platform::Text> text) { textMesh = std::move(text); }

    static void Reflect(Platform::TypeBuilder<Score>& t) { t.Field("textMesh", &Score::textMesh); }

private:
    Platform::Routine ScoreUpdate();
    void Write();

    Platform::Ref<Platform::Text> textMesh;
    float score = 0;
    Platform::WaitForSeconds wait{1.0f};
};

}  // namespace Mossgrove
