// The screen manager comes out of a scene file: its screens, records and enums, and a button
// bound to ActivateScreen with a screen as its argument.
#include <gtest/gtest.h>

#include "apps/stuntdrive/ContentTypes.h"
#include "game/ui/UIManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "support/EngineFixture.h"

using namespace Platform;
using Game::UI::UIManager;

namespace {

// Loads scene text into the active scene and inspects the resulting components directly, so a
// field that is dropped or bound to the wrong object shows up.
class UiGameTypesTest : public TestSupport::EngineFixture {
protected:
    // Registration has to come before any Load(), because the file names its components and fields
    // as plain text.
    UiGameTypesTest() { StuntDrive::RegisterContentTypes(); }
    // An empty result means success. Otherwise the error carries the object path, the field and a
    // message.
    std::optional<SceneError> Load(const std::string& text) {
        return SceneFile::LoadText("scenes/T.json", text, E().Scenes().ActiveScene());
    }
};

// The Play button refers to "UI", which comes later in the file, while the manager refers back to
// screens already listed. References must therefore resolve in both directions, whatever the order
// of the objects.
TEST_F(UiGameTypesTest, TheScreenManagerAndItsBindingsComeFromTheFile) {
    auto error = Load(R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Menu", "components": [{"type": "RectTransform"}, {"type": "Image"},
                                        {"type": "CanvasGroup"}]},
        {"name": "Jump", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
        {"name": "Play", "components": [{"type": "RectTransform"}, {"type": "Image"},
          {"type": "Button", "fields": {"onClick": [{"target": "UI", "component": "UIManager",
            "method": "ActivateScreen", "argument": {"object": "Canvas/Menu"}}]}}]}]},
      {"name": "UI", "components": [{"type": "UIManager", "fields": {
        "SceneName": "Gameplay",
        "swoopScreen": {"animationType": "Simple", "fadeTime": 0.25, "easeOut": "OutBack"},
        "menuScreen": "Canvas/Menu",
        "floatingJumpMessage": {"floatingImage": "Canvas/Jump"}}}]}
    ]})");
    // Stops here on failure and prints where the file was refused, since the lines below
    // dereference objects that would not exist.
    ASSERT_FALSE(error) << error->objectPath << ": " << error->field << ": " << error->message;
    Scene& s = E().Scenes().ActiveScene();
    UIManager* ui = s.Find("UI")->GetComponent<UIManager>();
    ASSERT_TRUE(ui);
    EXPECT_EQ(ui->SceneName, "Gameplay");
    EXPECT_FLOAT_EQ(ui->swoopScreen.fadeTime, 0.25f);
    EXPECT_EQ(ui->swoopScreen.easeOut, Ease::OutBack);
    Image* menu = s.Find("Canvas/Menu")->GetComponent<Image>();
    // The file gives only an object path. The field holds an image, so the loader must find that
    // component on the object, and comparing pointers proves it is the same one.
    EXPECT_EQ(ui->menuScreen.Get(), menu);
    EXPECT_EQ(ui->floatingJumpMessage.floatingImage.Get(),
              s.Find("Canvas/Jump")->GetComponent<Image>());
    // Lets the loaded components have their first frame before the button is pressed.
    Frames(1);
    ASSERT_TRUE(s.Find("Canvas/Play")->GetComponent<Button>()->Press());
    EXPECT_EQ(ui->CurrentScreen().Get(), menu);
}

// The value is null, so nothing but the field's name can be at fault. The message must repeat the
// name as written, so that an author can search the scene file for it.
TEST_F(UiGameTypesTest, AMisspeltFieldIsRefusedByName) {
    auto error = Load(R"({"objects": [{"name": "UI", "components": [
        {"type": "UIManager", "fields": {"menuScren": null}}]}]})");
    ASSERT_TRUE(error);
    EXPECT_NE(error->message.find("menuScren"), std::string::npos) << error->message;
}

}  // namespace
