// Models (.glb) as the game reads them: the shipped cars keep the node layout the game relies
// on and face the right way in the engine's frame, a model in a scene reads as a prefab whose
// materials follow the content's by name, and broken files are refused with a reason.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"
#include "platform/render/RenderTypes.h"
#include "platform/scene/Assets.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/SceneTypes.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

using namespace Platform;

namespace {

// A glTF binary file of `json` and the buffer `bin`.
std::string Glb(const std::string& json, const std::string& bin) {
    std::string j = json, b = bin;
    while (j.size() % 4)
        j += ' ';
    while (b.size() % 4)
        b += '\0';
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    std::string out = "glTF" + u32(2) + u32(uint32_t(12 + 8 + j.size() + 8 + b.size()));
    out += u32(uint32_t(j.size())) + "JSON" + j;
    out += u32(uint32_t(b.size())) + std::string("BIN\0", 4) + b;
    return out;
}

// One triangle in glTF's frame: (0,0,0), (1,0,0), (0,1,0), wound counter-clockwise seen from
// +Z, so in glTF it faces +Z. `patch` replaces text in the JSON to break one rule.
std::string Triangle(const std::string& from = "", const std::string& to = "") {
    const float pos[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const uint16_t idx[3] = {0, 1, 2};
    std::string bin(reinterpret_cast<const char*>(pos), sizeof pos);
    bin += std::string(reinterpret_cast<const char*>(idx), sizeof idx);
    std::string json = R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],
        "nodes":[{"name":"Tri","mesh":0,"translation":[2,0,0]}],
        "meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1,"material":0}]}],
        "materials":[{"name":"Mystery","pbrMetallicRoughness":{"baseColorFactor":[0.25,0.5,0.75,1]}}],
        "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},
                     {"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"}],
        "bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},
                       {"buffer":0,"byteOffset":36,"byteLength":6}],
        "buffers":[{"byteLength":44}]})";
    if (!from.empty()) {
        const size_t at = json.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            json.replace(at, from.size(), to);
    }
    return Glb(json, bin);
}

class ModelTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        RegisterRenderTypes();
        RegisterSceneTypes();
        Assets::Instance().Clear();
        Assets::Instance().SetRoots(Assets::DefaultRoots());
    }
    void TearDown() override {
        Assets::Instance().Clear();
        Assets::Instance().SetRoots(Assets::DefaultRoots());
    }
};

TEST_F(ModelTest, ShippedCarsHaveTheirPartsAndFaceOutwardInTheEnginesFrame) {
    for (const char* car :
         {"FalconGT", "ViperRS", "RidgeRunner", "Nightshade", "MetroCab", "ThunderHauler"}) {
        const std::string path = std::string("models/cars/") + car + ".glb";
        std::string error;
        auto model = Assets::Instance().Load<Model>(path, &error);
        ASSERT_NE(model, nullptr) << error;
        std::map<std::string, const Model::Node*> byName;
        for (int r : model->Roots())
            byName[model->Nodes()[size_t(r)].name] = &model->Nodes()[size_t(r)];
        ASSERT_TRUE(byName.count("Body")) << path;
        std::set<std::string> bodyParts;
        for (int c : byName["Body"]->children)
            bodyParts.insert(model->Nodes()[size_t(c)].name);
        for (const char* part : {"Glass", "Lights", "Tail Lights", "Brake Lights", "Livery"})
            EXPECT_TRUE(bodyParts.count(part)) << path << " has no Body/" << part;
        // Left is -x and front is +z in the engine: glTF's +x is the engine's -x.
        for (const char* wheel : {"Wheel FL", "Wheel FR", "Wheel RL", "Wheel RR"}) {
            ASSERT_TRUE(byName.count(wheel)) << path << " has no " << wheel;
            const Vector3 at = byName[wheel]->position;
            EXPECT_EQ(at.x < 0, wheel[7] == 'L') << path << " " << wheel;
            EXPECT_EQ(at.z > 0, wheel[6] == 'F') << path << " " << wheel;
            EXPECT_EQ(byName[wheel]->parts.size(), 2u) << path << " " << wheel << ": tyre and rim";
        }
        // Every triangle is wound to face along its normal (the mirrored frame's rule), and the
        // body's faces point out of it: on average away from its middle.
        double outward = 0;
        for (const Model::Part& part : model->Parts()) {
            const auto& v = part.mesh->Vertices();
            const auto& idx = part.mesh->Indices();
            for (size_t t = 0; t + 2 < idx.size(); t += 3) {
                const Vertex &a = v[idx[t]], &b = v[idx[t + 1]], &c = v[idx[t + 2]];
                const Vector3 face = glm::cross(b.position - a.position, c.position - a.position);
                if (glm::length(face) < 1e-7f)
                    continue;  // a sliver
                ASSERT_GT(glm::dot(face, a.normal), 0.0f) << path << ": a face turned inwards";
            }
        }
        const Model::Part& shell = model->Parts()[size_t(byName["Body"]->parts.front())];
        const Vector3 mid = (shell.mesh->BoundsMin() + shell.mesh->BoundsMax()) * 0.5f;
        for (const Vertex& v : shell.mesh->Vertices())
            outward += glm::dot(v.normal, glm::normalize(v.position - mid + Vector3(1e-4f)));
        EXPECT_GT(outward / double(shell.mesh->Vertices().size()), 0.3) << path;
    }
}

TEST_F(ModelTest, AModelInASceneIsAPrefabWithMaterialsByName) {
    TestSupport::TempDir dir;
    std::filesystem::create_directories(dir / "models");
    std::filesystem::create_directories(dir / "materials");
    std::ofstream(dir / "models/Tri.glb", std::ios::binary) << Triangle();
    std::ofstream(dir / "models/Named.glb", std::ios::binary)
        << Triangle("\"Mystery\"", "\"Paint\"");
    // As another tool may write it: the node's pose as a matrix (a quarter turn about +y, then
    // 2 m along +x) and the triangle without indices.
    std::ofstream(dir / "models/Matrix.glb", std::ios::binary) << [] {
        std::string glb = Triangle(R"("translation":[2,0,0])",
                                   R"("matrix":[0,0,-1,0, 0,1,0,0, 1,0,0,0, 2,0,0,1])");
        const std::string indices = R"("indices":1,)";
        glb.replace(glb.find(indices), indices.size(), std::string(indices.size(), ' '));
        return glb;
    }();
    std::ofstream(dir / "materials/Paint.json") << R"({"colors": {"_DiffuseColor": [1, 0, 0, 1]}})";
    Assets::Instance().SetRoots({dir.Path()});
    const std::string scene = R"({"objects": [
        {"prefab": "models/Tri.glb", "name": "A", "transform": {"position": [0, 1, 0]}},
        {"prefab": "models/Named.glb", "name": "B", "overrides": [{"path": "Tri", "active": false}]},
        {"prefab": "models/Matrix.glb", "name": "C"},
        {"name": "Probe", "components": [{"type": "MeshRenderer",
                                          "fields": {"mesh": "models/Tri.glb#0"}}]}]})";
    auto error = SceneFile::LoadText("scenes/Test.json", scene, E().Scenes().ActiveScene());
    ASSERT_FALSE(error) << error->objectPath << ": " << error->message;

    SceneObject* tri = E().Scenes().FindObject("A/Tri");
    ASSERT_NE(tri, nullptr);
    EXPECT_NEAR(tri->GetTransform().Position().x, -2.0f, 1e-5f) << "glTF's +x is the engine's -x";
    EXPECT_NEAR(tri->GetTransform().Position().y, 1.0f, 1e-5f);
    auto* r = tri->GetComponent<MeshRenderer>();
    ASSERT_TRUE(r && r->mesh && r->SharedMaterial());
    EXPECT_EQ(r->mesh, E().Scenes().FindObject("Probe")->GetComponent<MeshRenderer>()->mesh);
    // No content material of its name: the model's own colour.
    EXPECT_EQ(r->SharedMaterial()->GetMainColor(), Color(0.25f, 0.5f, 0.75f, 1.0f));
    // The mirrored triangle still faces the same way (+z), with a flat normal it was not given.
    const Mesh& mesh = *r->mesh;
    ASSERT_EQ(mesh.TriangleCount(), 1u);
    EXPECT_NEAR(mesh.Vertices()[0].normal.z, 1.0f, 1e-5f);
    const auto& v = mesh.Vertices();
    const auto& idx = mesh.Indices();
    EXPECT_GT(
        glm::cross(v[idx[1]].position - v[idx[0]].position, v[idx[2]].position - v[idx[0]].position)
            .z,
        0.0f);

    // glTF's quarter turn takes its +z to its +x, which is the engine's -x.
    SceneObject* turned = E().Scenes().FindObject("C/Tri");
    ASSERT_NE(turned, nullptr);
    EXPECT_NEAR(turned->GetTransform().Position().x, -2.0f, 1e-5f);
    EXPECT_NEAR(turned->GetTransform().Forward().x, -1.0f, 1e-5f);
    EXPECT_EQ(turned->GetComponent<MeshRenderer>()->mesh->TriangleCount(), 1u);

    SceneObject* named = E().Scenes().FindObject("B/Tri");
    ASSERT_NE(named, nullptr);
    EXPECT_FALSE(named->ActiveSelf()) << "overrides reach a model's nodes";
    auto* paint = named->GetComponent<MeshRenderer>()->SharedMaterial().get();
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(paint->Path(), "materials/Paint.json") << "a content material of the same name wins";
}

TEST_F(ModelTest, BrokenModelsAreRefusedWithTheReason) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    };
    const Case cases[] = {
        {"NotGlb", "solid teapot\nendsolid\n", "not a glTF binary file"},
        {"Truncated", Triangle().substr(0, 60), "not a glTF binary file"},
        {"Lines", Triangle(R"("material":0)", R"("material":0,"mode":1)"), "only triangles"},
        {"PastItsBuffer", Triangle(R"("count":3,"type":"VEC3")", R"("count":30,"type":"VEC3")"),
         "past its buffer"},
        {"NoPositions", Triangle(R"("POSITION":0)", R"("NORMAL":0)"), "no POSITION"},
        {"OutsideFile",
         Triangle(R"("buffers":[{"byteLength":44}])",
                  R"("buffers":[{"byteLength":44},{"byteLength":4,"uri":"../secret.bin"}])"),
         "not a glTF binary file"},
        {"ChildLoop",
         Triangle(R"("nodes":[{"name":"Tri","mesh":0,"translation":[2,0,0]}])",
                  R"("nodes":[{"name":"Tri","mesh":0,"children":[1]},{"children":[0]}])"),
         "not a top node"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto model = Model::FromGlb(c.bytes, error);
        EXPECT_EQ(model, nullptr) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
    // An index past the vertices, found by value.
    std::string bytes = Triangle();
    const uint16_t five = 5;
    const size_t bin = bytes.size() - 44 + 36;  // the indices in the buffer
    std::memcpy(&bytes[bin + 2], &five, 2);
    std::string error;
    EXPECT_EQ(Model::FromGlb(bytes, error), nullptr);
    EXPECT_NE(error.find("index 5 is past its 3 vertices"), std::string::npos) << error;
}

}  // namespace
