#include <gtest/gtest.h>

#include "platform/scene/MethodBinding.h"
#include "platform/scene/TypeRegistry.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

enum class Gear { Reverse = -1, Neutral = 0, Drive = 1 };

class Horn : public Component {
public:
    int honks = 0;
    bool lastBool = false;
    int lastInt = 0;
    float lastFloat = 0;
    std::string lastString;
    SceneObject* lastObject = nullptr;
    Horn* lastHorn = nullptr;
    float volume = 1;

    void Honk() { ++honks; }
    void SetMuted(bool v) { lastBool = v; }
    void SetCount(int v) { lastInt = v; }
    void SetPitch(float v) { lastFloat = v; }
    void SetTune(const std::string& v) { lastString = v; }
    void Aim(SceneObject* o) { lastObject = o; }
    void Pair(Horn* h) { lastHorn = h; }

    static void Reflect(TypeBuilder<Horn>& t) {
        t.Field("volume", &Horn::volume)
            .Method("Honk", &Horn::Honk)
            .Method("SetMuted", &Horn::SetMuted)
            .Method("SetCount", &Horn::SetCount)
            .Method("SetPitch", &Horn::SetPitch)
            .Method("SetTune", &Horn::SetTune)
            .Method("Aim", &Horn::Aim)
            .Method("Pair", &Horn::Pair);
    }
};

class AirHorn : public Horn {
public:
    Gear gear = Gear::Neutral;
    std::vector<Vector3> points;
    static void Reflect(TypeBuilder<AirHorn>& t) {
        t.Base<Horn>().Field("gear", &AirHorn::gear).Field("points", &AirHorn::points);
    }
};

void RegisterTestTypes() {
    RegisterEnum<Gear>(
        "TestGear",
        {{"Reverse", Gear::Reverse}, {"Neutral", Gear::Neutral}, {"Drive", Gear::Drive}});
    RegisterType<Horn>("TestHorn");
    RegisterType<AirHorn>("TestAirHorn");
}

class TypeRegistryTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override { RegisterTestTypes(); }
};

TEST_F(TypeRegistryTest, DescribesFieldsAndInheritsFromRegisteredBases) {
    const TypeInfo* info = TypeRegistry::Instance().Find("TestAirHorn");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->category, TypeCategory::Component);
    ASSERT_NE(info->FindField("volume"), nullptr);
    EXPECT_EQ(info->FindField("volume")->type.Describe(), "float");
    EXPECT_EQ(info->FindField("gear")->type.Describe(), "enum TestGear");
    EXPECT_EQ(info->FindField("points")->type.Describe(), "array of Vector3");
    EXPECT_NE(info->FindMethod("Honk"), nullptr);
    EXPECT_TRUE(TypeRegistry::IsA(*info, typeid(Horn)));
    EXPECT_EQ(&RegisterType<AirHorn>("Other"), info) << "registration is idempotent";
    EXPECT_EQ(TypeRegistry::Instance().Find(typeid(Gear))->EnumValue("Reverse"), -1);
}

TEST_F(TypeRegistryTest, BindingsPassEachArgumentKind) {
    auto& obj = SceneObject::Create("Car");
    auto& horn = obj.AddComponent<AirHorn>();
    auto call = [&](const char* method, MethodArgument a) {
        MethodBinding b{Ref<Component>(&horn), method, std::move(a)};
        b.Invoke();
    };
    call("Honk", {});
    call("SetMuted", MethodArgument::Bool(true));
    call("SetCount", MethodArgument::Int(-7));
    call("SetPitch", MethodArgument::Float(2.5f));
    call("SetTune", MethodArgument::String("la"));
    call("Aim", MethodArgument::ObjectArg(&obj));
    call("Pair", MethodArgument::ObjectArg(&obj));  // an object stands for its component
    EXPECT_EQ(horn.honks, 1);
    EXPECT_TRUE(horn.lastBool);
    EXPECT_EQ(horn.lastInt, -7);
    EXPECT_FLOAT_EQ(horn.lastFloat, 2.5f);
    EXPECT_EQ(horn.lastString, "la");
    EXPECT_EQ(horn.lastObject, &obj);
    EXPECT_EQ(horn.lastHorn, &horn);
}

TEST_F(TypeRegistryTest, BrokenBindingsAreLoggedNotCalled) {
    auto& horn = SceneObject::Create("Car").AddComponent<Horn>();
    MethodBinding{Ref<Component>(&horn), "Explode", {}}.Invoke();
    MethodBinding{Ref<Component>(&horn), "SetCount", MethodArgument::String("x")}.Invoke();
    MethodBinding{Ref<Component>(), "Honk", {}}.Invoke();
    EXPECT_EQ(horn.lastInt, 0);
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "has no registered method \"Explode\""));
    EXPECT_TRUE(
        LogCapture().Contains(LogLevel::Error, "SetCount takes int, the binding passes string"));
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "binding to Honk: its target is missing"));
}

TEST_F(TypeRegistryTest, ZeroArgumentMethodsAreInvokableByName) {
    auto& horn = SceneObject::Create("Car").AddComponent<AirHorn>();
    horn.Invoke("Honk", 0.5f);
    Seconds(0.6);
    EXPECT_EQ(horn.honks, 1);
}

}  // namespace
