// UI components come out of scene files with their fields, and a button bound in a
// file calls the bound method with the file's argument.
#include <gtest/gtest.h>

#include "platform/ui/UiTypes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/SceneTypes.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

// Serves as the target of the bindings: Add sums its arguments, so repeated calls stay visible in
// the total, while Volume keeps just the latest value.
class Counter : public Component {
public:
    int total = 0;
    float last = 0;
    void Add(int n) { total += n; }
    void Volume(float v) { last = v; }
    // A binding names its method by string, so a method has to be listed here before a file can
    // call it. The refused binding in the second test relies on "Sub" not being listed.
    static void Reflect(TypeBuilder<Counter>& t) {
        t.Method("Add", &Counter::Add).Method("Volume", &Counter::Volume);
    }
};

class UiTypesTest : public TestSupport::EngineFixture {
protected:
    // Component types in the JSON are given by name, so they are registered before a test can call
    // Load. Counter goes in as "TestCounter", the name the bindings use.
    UiTypesTest() {
        RegisterSceneTypes();
        RegisterUiTypes();
        RegisterType<Counter>("TestCounter");
    }
    // Loads the literal JSON into the active scene. An empty result means success; otherwise the
    // error tells the object path, the field and the message.
    std::optional<SceneError> Load(const std::string& text) {
        return SceneFile::LoadText("scenes/T.json", text, E().Scenes().ActiveScene());
    }
};

TEST_F(UiTypesTest, FieldsAndBindingsComeFromTheFile) {
    auto error = Load(R"({"objects": [
      {"name": "Score", "components": [{"type": "TestCounter"}]},
      {"name": "Play", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [10, -20], "sizeDelta": [300, 90]}},
        {"type": "Image", "fields": {"color": "#FF8000", "sprite": "textures/Button.png",
                                     "type": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.5}},
        {"type": "Button", "fields": {"onClick": [
          {"target": "Score", "component": "TestCounter", "method": "Add", "argument": {"int": 5}},
          {"target": "Score", "component": "TestCounter", "method": "Add", "argument": {"int": 2}}]}}]},
      {"name": "Label", "components": [
        {"type": "Text", "fields": {"text": "Cash", "fontSize": 64, "alignment": "UpperLeft"}}]},
      {"name": "Volume", "components": [
        {"type": "Scrollbar", "fields": {"value": 0.25, "onValueChanged": [
          {"target": "Score", "component": "TestCounter", "method": "Volume",
           "argument": {"float": 0.5}}]}}]}
    ]})");
    // Fatal on failure, because the lookups below dereference what Find and GetComponent return.
    ASSERT_FALSE(error) << error->message << " at " << error->objectPath << " " << error->field;
    Scene& s = E().Scenes().ActiveScene();

    SceneObject* play = s.Find("Play");
    EXPECT_EQ(play->GetComponent<RectTransform>()->AnchoredPosition(), (Vector2{10, -20}));
    Image* image = play->GetComponent<Image>();
    EXPECT_EQ(image->Sprite().path, "textures/Button.png");
    EXPECT_EQ(image->GetFillMethod(), FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.5f);
    // Green is hex 80, which is 128, and 128 / 255 is about 0.502; a comparison with 0.5 would
    // fail.
    EXPECT_FLOAT_EQ(image->GetColor().g, 128.0f / 255.0f);
    Text* label = s.Find("Label")->GetComponent<Text>();
    EXPECT_EQ(label->GetText(), "Cash");
    EXPECT_EQ(label->Alignment(), TextAnchor::UpperLeft);

    Frames(1);
    ASSERT_TRUE(play->GetComponent<Button>()->Press());
    Counter* counter = s.Find("Score")->GetComponent<Counter>();
    // 5 + 2: both onClick entries ran, though they name the same target and method.
    EXPECT_EQ(counter->total, 7);
    // The file's value 0.25, the new value 0.75 and the bound argument 0.5 all differ, so the
    // check below can tell which one reached Volume.
    s.Find("Volume")->GetComponent<Scrollbar>()->SetValue(0.75f);
    EXPECT_FLOAT_EQ(counter->last, 0.5f);  // the file's argument, not the new value
}

TEST_F(UiTypesTest, ABadBindingIsRefusedBeforeAnythingIsMade) {
    auto error = Load(R"({"objects": [
      {"name": "Score", "components": [{"type": "TestCounter"}]},
      {"name": "Play", "components": [{"type": "Button", "fields": {"onClick": [
          {"target": "Score", "component": "TestCounter", "method": "Sub"}]}}]}]})");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->objectPath, "Play");
    // Score is listed before Play and has nothing wrong with it, so finding it here would mean
    // that a refused file had left part of its objects in the scene.
    EXPECT_EQ(E().Scenes().ActiveScene().Find("Score"), nullptr);
}

}  // namespace
