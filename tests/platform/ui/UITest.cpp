/*
 * Tests canvas scaling, rectangle layout, draw lists, pointer clicks, scrollbars and bindings
 * called by name. The fixture makes one canvas, and tests hang image panels below it. They then
 * read the computed geometry, build a draw list, or send pointer events to screen points taken
 * from the elements themselves. Listeners count or record what arrives, and refused input is
 * observed through the captured log.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/engine/MethodTable.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIDrawList.h"
#include "platform/ui/UISystem.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

// Counts the calls that scene bindings make by name.
class ClickCounter : public Component {
public:
    void Count() { ++count; }
    int count = 0;
};

class UITest : public TestSupport::EngineFixture {
protected:
    UITest() : canvasObject(SceneObject::Create("Canvas")) {
        canvas = &canvasObject.AddComponent<Canvas>();
    }

    // Without a parent the panel goes directly under the canvas, after the siblings already there,
    // so creation order is also the initial drawing order. The size is a size delta: it is the
    // real size only while the anchors coincide, and is added to the anchored span once they are
    // stretched.
    Image& Panel(const std::string& name, Vector2 pos, Vector2 size,
                 SceneObject* parent = nullptr) {
        SceneObject& o = SceneObject::Create(name, parent ? parent : &canvasObject);
        auto& rect = o.AddComponent<RectTransform>();
        rect.SetAnchoredPosition(pos);
        rect.SetSizeDelta(size);
        return o.AddComponent<Image>();
    }
    UISystem& UI() { return UISystem::Of(E()); }
    // The component's object needs a RectTransform, since the lookup is dereferenced directly. The
    // result is in screen pixels, as the pointer events expect.
    Vector2 At(Component& c) {
        return UIEventSystem::ScreenPointOf(*c.GetComponent<RectTransform>());
    }
    // Builds a new list on each call, so it reflects the hierarchy at that moment. Elements are
    // told apart by object name only, so names within a test should differ.
    std::vector<std::string> DrawOrder() {
        UIDrawList list;
        list.Build(UI());
        std::vector<std::string> names;
        for (auto& item : list.Items()) {
            // An item without an image is taken to be a text. The cast gives both branches a
            // common pointer type.
            const Component* c = item.image ? static_cast<const Component*>(item.image) : item.text;
            names.push_back(c->GetSceneObject().Name());
        }
        return names;
    }

    SceneObject& canvasObject;
    Canvas* canvas = nullptr;
};

}  // namespace

TEST_F(UITest, CanvasFitsTheReferenceSizeToTheScreen) {
    struct Case {
        Vector2 screen;
        float scale;
        Vector2 size;
    };
    const Case cases[] = {
        {{1920, 1080}, 1.0f, {1920, 1080}},
        {{1280, 720}, 2.0f / 3.0f, {1920, 1080}},
        {{1080, 1080}, 1080.0f / 1920.0f, {1920, 1920}},  // taller: extends vertically
        {{3840, 1080}, 1.0f, {3840, 1080}},               // wider: extends horizontally
    };
    // The scale is the smaller of the width and height ratios to 1920 x 1080, and the canvas size
    // is the screen divided by it. For 1080 x 1080 the ratios are 0.5625 and 1, so the canvas
    // becomes 1080 / 0.5625 = 1920 units on both axes.
    for (const Case& c : cases) {
        UI().SetScreenSize(c.screen);
        EXPECT_FLOAT_EQ(canvas->ScaleFactor(), c.scale);
        EXPECT_NEAR(canvas->Size().x, c.size.x, 0.01f);
        EXPECT_NEAR(canvas->Size().y, c.size.y, 0.01f);
        // The screen's corners are the canvas rectangle's corners.
        Vector2 corner = canvas->ScreenToWorld(c.screen);
        // The canvas is centred on the world origin, so the far screen corner lies at half its
        // size.
        EXPECT_NEAR(corner.x, c.size.x / 2, 0.01f);
        EXPECT_NEAR(corner.y, c.size.y / 2, 0.01f);
    }
    UI().SetScreenSize({0, 100});
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "refused screen size"));
}

TEST_F(UITest, RectLayoutAnchorsAndSizes) {
    Image& full = Panel("Full", {0, 0}, {0, 0});
    auto& fullRect = *full.Rect();
    fullRect.Stretch();
    EXPECT_EQ(fullRect.Size(), Vector2(1920, 1080));
    // Centred panels: anchored position and local position are the same point.
    fullRect.SetAnchoredPosition({0, -1500});
    EXPECT_EQ(full.GetTransform().LocalPosition(), Vector3(0, -1500, 0));
    // The link works both ways: writing the local position also updates the anchored one.
    full.GetTransform().SetLocalPosition({0, 0, 0});
    EXPECT_EQ(fullRect.AnchoredPosition(), Vector2(0, 0));

    // A child anchored to its parent's top-right corner.
    Image& corner = Panel("Corner", {-50, -50}, {100, 100}, &full.GetSceneObject());
    corner.Rect()->SetAnchors({1, 1}, {1, 1});
    EXPECT_EQ(corner.Rect()->AnchoredPosition(), Vector2(-50, -50));
    // The parent's corner is at (960, 540) from its centre; the offset of -50 on both axes gives
    // (910, 490).
    EXPECT_EQ(corner.GetTransform().LocalPosition(), Vector3(910, 490, 0));
    // Stretched horizontally with a margin of 20 on each side.
    Image& bar = Panel("Bar", {0, 0}, {-40, 30}, &full.GetSceneObject());
    bar.Rect()->SetAnchors({0, 0.5f}, {1, 0.5f});
    // The anchors span the full 1920, and the delta of -40 leaves 1880. Vertically they coincide,
    // so the height is just the delta of 30.
    EXPECT_EQ(bar.Rect()->Size(), Vector2(1880, 30));
}

TEST_F(UITest, ValuesAreKeptInRange) {
    Image& image = Panel("Bar", {0, 0}, {10, 10});
    auto& group = image.GetSceneObject().AddComponent<CanvasGroup>();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Pairs of input and expected value. NaN fails every ordered comparison, so it needs its own
    // check here; it must end up as 0.
    const float cases[][2] = {{-1, 0}, {0.25f, 0.25f}, {2, 1}, {nan, 0}};
    for (auto& c : cases) {
        image.SetFillAmount(c[0]);
        group.SetAlpha(c[0]);
        EXPECT_EQ(image.FillAmount(), c[1]);
        EXPECT_EQ(group.Alpha(), c[1]);
    }
}

TEST_F(UITest, DrawOrderFollowsSiblingsAndGroupAlphaMultiplies) {
    Image& back = Panel("Back", {0, 0}, {100, 100});
    Image& front = Panel("Front", {0, 0}, {100, 100});
    Panel("Child", {0, 0}, {10, 10}, &back.GetSceneObject());
    auto& label = SceneObject::Create("Label", &front.GetSceneObject());
    label.AddComponent<RectTransform>();
    label.AddComponent<Text>().SetText("Go");
    // Depth first: a parent is drawn before its children, and a whole subtree before the next
    // sibling.
    EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"Back", "Child", "Front", "Label"}));

    back.Rect()->SetAsLastSibling();
    EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"Front", "Label", "Back", "Child"}));

    // Deactivating the object removes its whole subtree, so Label disappears as well.
    front.GetSceneObject().SetActive(false);
    back.SetEnabled(false);  // a disabled graphic is skipped, its children are not
    EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"Child"}));

    back.SetEnabled(true);
    back.GetSceneObject().AddComponent<CanvasGroup>().SetAlpha(0.5f);
    back.GetSceneObject().Child(0).AddComponent<CanvasGroup>().SetAlpha(0.5f);
    back.GetSceneObject().Child(0).GetComponent<Image>()->SetColor({1, 0, 0, 0.8f});
    UIDrawList list;
    list.Build(UI());
    ASSERT_EQ(list.Items().size(), 2u);
    EXPECT_FLOAT_EQ(list.Items()[0].color.a, 0.5f);
    // The child's alpha is its own colour times both groups: 0.8 * 0.5 * 0.5 = 0.2.
    EXPECT_FLOAT_EQ(list.Items()[1].color.a, 0.2f);
    back.GetSceneObject().GetComponent<CanvasGroup>()->SetAlpha(0);
    // A group at alpha 0 drops its whole subtree from the list instead of leaving invisible items
    // in it.
    EXPECT_TRUE(DrawOrder().empty());
}

TEST_F(UITest, DrawItemsMapTheElementToScreenPixels) {
    UI().SetScreenSize({1280, 720});
    Image& image = Panel("Full", {0, 0}, {0, 0});
    image.Rect()->Stretch();
    UIDrawList list;
    list.Build(UI());
    ASSERT_EQ(list.Items().size(), 1u);
    const UIDrawItem& item = list.Items()[0];
    Vector2 half = item.size * 0.5f;
    // Item coordinates are centred on the element, so its corners are at plus and minus half the
    // size. The w of 1 lets the matrix's translation apply. Screen y grows upwards: the lower left
    // corner maps to (0, 0).
    Vector4 lowerLeft = item.toScreen * Vector4(-half, 0, 1);
    Vector4 upperRight = item.toScreen * Vector4(half, 0, 1);
    EXPECT_NEAR(lowerLeft.x, 0, 1e-3f);
    EXPECT_NEAR(lowerLeft.y, 0, 1e-3f);
    EXPECT_NEAR(upperRight.x, 1280, 1e-3f);
    EXPECT_NEAR(upperRight.y, 720, 1e-3f);
}

TEST_F(UITest, ClicksGoToTheTopMostElementUnderThePointer) {
    Image& backImage = Panel("BackButton", {0, 0}, {200, 200});
    auto& back = backImage.GetSceneObject().AddComponent<Button>();
    Image& frontImage = Panel("FrontButton", {50, 0}, {100, 100});
    auto& front = frontImage.GetSceneObject().AddComponent<Button>();
    int backClicks = 0, frontClicks = 0;
    back.OnClick().AddListener([&] { ++backClicks; });
    front.OnClick().AddListener([&] { ++frontClicks; });
    auto& events = UI().Events();

    // The front button covers x from 0 to 100 and the back one from -100 to 100. This tap at 50
    // hits both, and only the front one may count it.
    events.Tap(At(front));
    events.Tap(At(back) + Vector2(-80, 0));  // only the back button is there
    EXPECT_EQ(frontClicks, 1);
    EXPECT_EQ(backClicks, 1);

    // Released somewhere else: no click.
    events.PointerDown(3, At(front));
    // The same pointer id ties this release to the press above.
    events.PointerUp(3, Vector2(5, 5));
    EXPECT_EQ(frontClicks, 1);

    // An overlay without a handler above swallows the click; without raycasts it lets it through.
    Image& overlay = Panel("Overlay", {0, 0}, {400, 400});
    events.Tap(At(front));
    EXPECT_EQ(frontClicks, 1);
    overlay.SetRaycastTarget(false);
    events.Tap(At(front));
    EXPECT_EQ(frontClicks, 2);

    // Not interactable, by its own flag or by a group above.
    front.SetInteractable(false);
    events.Tap(At(front));
    front.SetInteractable(true);
    canvasObject.AddComponent<CanvasGroup>().SetInteractable(false);
    events.Tap(At(front));
    EXPECT_EQ(frontClicks, 2);
    // Its own flag is on again, so the group on the canvas alone refuses this. A direct press
    // obeys the same rule as a tap.
    EXPECT_FALSE(front.Press());
}

TEST_F(UITest, ScrollbarFollowsTheDragAndRaisesItsValue) {
    Image& track = Panel("Volume", {0, 0}, {1000, 40});
    auto& bar = track.GetSceneObject().AddComponent<Scrollbar>();
    // With a handle of no size the value is simply the pointer's position along the 1000 wide
    // track: 250 pixels are 0.25.
    bar.SetSize(0);
    std::vector<float> seen;
    bar.OnValueChanged().AddListener([&](float v) { seen.push_back(v); });
    auto& events = UI().Events();
    Vector2 centre = At(bar);
    events.PointerDown(1, centre);
    events.PointerMove(1, centre + Vector2(250, 0));
    events.PointerMove(1, centre + Vector2(5000, 0));  // beyond the end
    events.PointerUp(1, centre);
    // The press itself sets 0.5 and each move raises one event. The release adds none, although it
    // happens back at the centre.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen[0], 0.5f, 1e-4f);
    EXPECT_NEAR(seen[1], 0.75f, 1e-4f);
    EXPECT_FLOAT_EQ(seen[2], 1.0f);
    bar.SetValue(1.0f);  // no change, no event
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(UITest, ScrollbarKeepsItsHandleAtTheValue) {
    Image& track = Panel("Volume", {0, 0}, {1000, 40});
    Image& knob = Panel("Handle", {0, 0}, {10, 60}, &track.GetSceneObject());
    auto& bar = track.GetSceneObject().AddComponent<Scrollbar>();
    bar.handleRect = knob.Rect();
    bar.SetSize(0.1f);
    auto* handle = knob.Rect();
    EXPECT_EQ(handle->SizeDelta(), Vector2(100, 60));  // a tenth of the bar, its height kept
    // The handle is 100 wide, so its centre travels 1000 - 100 = 900, from -450 at value 0 to 450
    // at value 1.
    EXPECT_NEAR(handle->AnchoredPosition().x, -450, 1e-3f);
    bar.SetValue(1);
    EXPECT_NEAR(handle->AnchoredPosition().x, 450, 1e-3f);
    bar.SetDirection(ScrollbarDirection::RightToLeft);
    bar.SetValueWithoutNotify(0.25f);
    // Right to left counts from the other end: 450 - 0.25 * 900 = 225.
    EXPECT_NEAR(handle->AnchoredPosition().x, 225, 1e-3f);
    // A drag lands the handle under the pointer.
    bar.SetDirection(ScrollbarDirection::LeftToRight);
    UI().Events().PointerDown(1, At(bar) + Vector2(300, 0));
    EXPECT_NEAR(handle->AnchoredPosition().x, 300, 1e-2f);
}

TEST_F(UITest, SceneBindingsCallMethodsByName) {
    MethodTable::Register<ClickCounter>("Count", &ClickCounter::Count);
    auto& target = SceneObject::Create("Target").AddComponent<ClickCounter>();
    Image& image = Panel("Play", {0, 0}, {100, 100});
    auto& button = image.GetSceneObject().AddComponent<Button>();
    button.OnClick().AddBinding({Ref<Component>(&target), "Count", {}});
    button.OnClick().AddBinding({Ref<Component>(&target), "Missing", {}});
    UI().Events().Tap(At(button));
    // The tap runs both bindings: the known name calls the method once, and the unknown one only
    // logs an error.
    EXPECT_EQ(target.count, 1);
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "has no method 'Missing'"));

    // The reference called target dangles from here on and must not be read again. The binding
    // notices the destroyed component through its Ref, and the press still succeeds.
    DestroyImmediate(target.GetSceneObject());
    EXPECT_TRUE(button.Press());
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "the target of binding 'Count' is missing"));

    // The button's picture is its own image's sprite.
    button.SetSprite({"textures/on.png"});
    EXPECT_EQ(image.Sprite().path, "textures/on.png");
}
