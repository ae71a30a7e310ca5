/*
 * Holds the registered canvases and the screen size, and walks the canvases for drawing and hit
 * tests. ForEachGraphic visits root canvases by ascending sorting order, and an object's graphics
 * before its children's, so a later visit means further on top; Raycast relies on this by keeping
 * the last hit. SetDrawnSize and the screen channel both pass their sizes through SetScreenSize.
 */
#include "platform/ui/UISystem.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

UISystem::UISystem(Engine& engine)
    : engine_(engine), events_(std::make_unique<UIEventSystem>(*this)) {}

UISystem::~UISystem() = default;

namespace {
constexpr const char* kScreenChannel = "screen";
}  // namespace

UISystem& UISystem::Of(Engine& engine) {
    if (auto* ui = engine.GetService<UISystem>())
        return *ui;
    UISystem& ui = engine.AddService(std::make_unique<UISystem>(engine));
    // Registered only when the service is created. The handler keeps a reference to the service,
    // which therefore has to outlive it.
    engine.Events().SetChannelHandler(kScreenChannel, [&ui](const std::string& payload) {
        // The false argument turns off exceptions: malformed text gives a discarded value, which
        // is not an array and so fails the check below.
        const auto j = nlohmann::json::parse(payload, nullptr, false);
        if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) {
            Log::Error("[ui] not a screen size: " + payload);
            return;
        }
        ui.SetScreenSize({j[0].get<float>(), j[1].get<float>()});
    });
    return ui;
}

void UISystem::SetDrawnSize(const Vector2& pixels) {
    EventQueue& events = engine_.Events();
    // During playback the real drawn size is ignored, so it cannot override a size delivered by
    // the events.
    if (events.Playing())
        return;
    SetScreenSize(pixels);
    // Only a size that differs from the last one recorded is posted, so calling this every frame
    // does not flood the recording.
    if (events.Recorder() && pixels != recordedSize_) {
        recordedSize_ = pixels;
        const nlohmann::json size = {double(pixels.x), double(pixels.y)};
        events.Post(InputEvent::ChannelEvent(kScreenChannel, size.dump()));
    }
}

UISystem& UISystem::Current() {
    return Of(*Engine::Current());
}

void UISystem::SetScreenSize(const Vector2& pixels) {
    // Written as a negation so that NaN, for which every comparison is false, is refused too.
    if (!(pixels.x > 0 && pixels.y > 0)) {
        Log::Error("[ui] refused screen size " + std::to_string(pixels.x) + " x " +
                   std::to_string(pixels.y));
        return;
    }
    screenSize_ = pixels;
}

void UISystem::RegisterCanvas(Canvas& canvas) {
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
    canvases_.emplace_back(&canvas);
}

void UISystem::UnregisterCanvas(Canvas& canvas) {
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.Get() == &canvas; });
}

std::vector<Canvas*> UISystem::RootCanvases() const {
    std::vector<Canvas*> out;
    for (const auto& ref : canvases_) {
        Canvas* c = ref.Get();
        if (!c || Component::Internal::IsDestroying(*c))
            continue;
        SceneObject* parent = c->GetSceneObject().Parent();
        // The search starts at the parent so that the canvas does not find itself. A nested canvas
        // is reached by the outer one's walk and would be visited twice if listed here.
        if (parent && parent->GetComponentInParent<Canvas>())
            continue;  // drawn by the outer one
        out.push_back(c);
    }
    // Stable, so canvases with equal order keep their registration order and the later one is on
    // top.
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->SortingOrder() < b->SortingOrder(); });
    return out;
}

void UISystem::ForEachGraphic(const std::function<void(const UIVisit&)>& visit) const {
    for (Canvas* canvas : RootCanvases()) {
        if (!canvas->IsActiveAndEnabled())
            continue;
        UIVisit state;
        state.canvas = canvas;
        Walk(*canvas, canvas->GetSceneObject(), state, visit);
    }
}

// The state is passed by value, so a group affects its own branch and not its siblings. Alphas
// multiply on the way down: 0.5 inside 0.5 gives 0.25.
void UISystem::Walk(Canvas& canvas, SceneObject& object, UIVisit state,
                    const std::function<void(const UIVisit&)>& visit) const {
    if (!object.ActiveInHierarchy())
        return;
    // Groups are gathered in a pass of their own, so they apply to graphics on the same object
    // whatever the component order.
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        if (auto* group = dynamic_cast<CanvasGroup*>(&object.ComponentAt(i))) {
            state.groupAlpha *= group->Alpha();
            state.blocksRaycasts = state.blocksRaycasts && group->BlocksRaycasts();
        }
    }
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        auto* graphic = dynamic_cast<Graphic*>(&object.ComponentAt(i));
        if (!graphic || !graphic->IsActiveAndEnabled())
            continue;
        state.graphic = graphic;
        visit(state);
    }
    state.graphic = nullptr;
    // Index loop: a visitor must not change the tree, but stay safe if one does.
    for (size_t i = 0; i < object.ChildCount(); ++i)
        Walk(canvas, object.Child(i), state, visit);
}

Graphic* UISystem::Raycast(const Vector2& screenPixels) const {
    Graphic* top = nullptr;
    ForEachGraphic([&](const UIVisit& v) {
        if (!v.graphic->RaycastTarget() || !v.blocksRaycasts)
            return;
        RectTransform* rect = v.graphic->Rect();
        // Converts the point with the visited graphic's own root canvas, since canvases may be
        // placed differently in the world.
        if (rect && rect->ContainsWorldPoint(v.canvas->ScreenToWorld(screenPixels)))
            top = v.graphic;
    });
    return top;
}

}  // namespace Platform
