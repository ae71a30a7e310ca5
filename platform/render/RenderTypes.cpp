/*
 * Registers the render component types and holds the loaders that turn content paths into
 * textures, sprites, fonts, meshes, materials and models. RegisterRenderTypes hands the loaders to
 * Assets, one for each asset kind. Loaders that need another asset ask Assets for it: a sprite or
 * material loads its textures that way, and a mesh or material path such as "models/x.glb#3" loads
 * the whole model and picks one part. A loader that fails returns null with `error` set, usually
 * with the path in front so nested failures can be traced.
 */
#include "platform/render/RenderTypes.h"

#include <cfloat>
#include <cmath>
#include <filesystem>

#include "platform/core/JsonFile.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"
#include "platform/render/ModelPrefab.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Spinner.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Assets.h"
#include "platform/scene/DocumentReader.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/TypeRegistry.h"

namespace Platform {

namespace {

bool EndsWith(const std::string& s, std::string_view end) {
    // The length is compared first because the unsigned subtraction would wrap for a string
    // shorter than `end`.
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Parses a JSON content file; null (with `error` naming the file and position) on failure.
std::optional<Json> ReadJson(Assets& assets, const std::string& path, std::string& error) {
    auto text = assets.ReadText(path, error);
    if (!text)
        return std::nullopt;
    JsonError parseError;
    auto json = ParseJson(*text, parseError);
    if (!json)
        error = parseError.ToString(path);
    return json;
}

// "White" and "Black" are names, not files, and are made in memory; any other path is read as a
// PNG.
std::shared_ptr<Asset> LoadTexture(Assets& assets, const std::string& path, std::string& error) {
    if (path == "White")
        return Texture::Solid(4, 4, Color::White());
    if (path == "Black")
        return Texture::Solid(4, 4, Color::Black());
    auto bytes = assets.ReadText(path, error);
    if (!bytes)
        return nullptr;
    auto t = Texture::FromPng(std::move(*bytes), error);
    if (!t)
        error = path + ": " + error;
    return t;
}

// A path without ".json" is taken as a texture and becomes a sprite built from that texture alone.
// A ".json" file names its texture and may add a rect and a border.
std::shared_ptr<Asset> LoadSprite(Assets& assets, const std::string& path, std::string& error) {
    if (!EndsWith(path, ".json")) {
        auto texture = assets.Load<Texture>(path, &error);
        return texture ? std::make_shared<Sprite>(texture) : nullptr;
    }
    auto json = ReadJson(assets, path, error);
    if (!json)
        return nullptr;
    // The object test must come first, since indexing another kind of JSON value by key throws. A
    // missing key reads as null here and so fails the string test.
    if (!json->is_object() || !(*json)["texture"].is_string()) {
        error = path + ": \"texture\" must name a texture";
        return nullptr;
    }
    auto texture = assets.Load<Texture>((*json)["texture"].get<std::string>(), &error);
    if (!texture) {
        error = path + ": " + error;
        return nullptr;
    }
    // Defaults for keys the file leaves out: the rect covers the whole texture, (0, 0, 64, 32) for
    // one of 64 by 32, and the border is zero.
    Vector4 rect(0, 0, float(texture->Width()), float(texture->Height())), border(0.0f);
    for (auto [key, target] : {std::pair{"rect", &rect}, std::pair{"border", &border}}) {
        if (!json->contains(key))
            continue;
        // LoadVector writes four floats starting at x, so this relies on Vector4 keeping its
        // components side by side.
        if (!Codec::LoadVector(&target->x, 4, (*json)[key])) {
            error = path + ": \"" + key + "\" must be four numbers";
            return nullptr;
        }
    }
    return std::make_shared<Sprite>(texture, rect, border);
}

// Builds a font from the first file in a list that exists, so the order of the list is the order
// of preference. A list where none exists gives a warning and a font without a file, not a
// failure.
std::shared_ptr<Asset> LoadFont(Assets& assets, const std::string& path, std::string& error) {
    std::vector<std::string> files;
    int size = 48;
    if (path == "Default") {
        files = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    } else if (path == "Bold") {
        files = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
    } else {
        auto json = ReadJson(assets, path, error);
        if (!json)
            return nullptr;
        // Anything but an object becomes a null value here, so the array test below refuses it
        // with the same message as a missing list.
        const Json& list = json->is_object() ? (*json)["files"] : Json();
        if (!list.is_array() || list.empty()) {
            error = path + ": \"files\" must list font files";
            return nullptr;
        }
        for (const auto& f : list) {
            // Entries that are not strings are skipped without an error.
            if (f.is_string())
                files.push_back(f.get<std::string>());
        }
        if (json->contains("size")) {
            // The range is tested on the 64-bit value before it is narrowed to int; otherwise
            // 4294967344 could wrap to 48 and pass.
            if (!(*json)["size"].is_number_integer() || (*json)["size"].get<int64_t>() < 1 ||
                (*json)["size"].get<int64_t>() > 512) {
                error = path + ": \"size\" must be a whole number from 1 to 512";
                return nullptr;
            }
            size = (*json)["size"].get<int>();
        }
    }
    for (const auto& f : files) {
        std::error_code ec;
        // With an error code given, a path that cannot be examined counts as absent instead of
        // throwing.
        if (std::filesystem::is_regular_file(f, ec))
            return std::make_shared<Font>(f, size);
    }
    Log::Warning("[render] font \"" + path +
                 "\": none of its files exists; the fallback face is used");
    return std::make_shared<Font>("", size);
}

std::shared_ptr<Asset> LoadModel(Assets& assets, const std::string& path, std::string& error) {
    if (!EndsWith(path, ".glb")) {
        error = "\"" + path + "\" is not a model (models are glTF binary files, .glb)";
        return nullptr;
    }
    auto bytes = assets.ReadText(path, error);
    if (!bytes)
        return nullptr;
    auto model = Model::FromGlb(*bytes, error);
    // FromGlb sees only bytes and cannot name the file, so the path is added here.
    if (!model)
        error = path + ": " + error;
    return model;
}

// "models/x.glb#3": the model at the path before '#' and its part 3; null with `error` set.
std::shared_ptr<Model> ModelPart(Assets& assets, const std::string& path, int& part,
                                 std::string& error) {
    // For "models/x.glb#3", `file` becomes "models/x.glb" and `number` "3". Callers test
    // NamesModelPart first, which guarantees that there is a '#'.
    const size_t hash = path.rfind('#');
    const std::string file = path.substr(0, hash);
    const std::string number = path.substr(hash + 1);
    auto model = assets.Load<Model>(file, &error);
    if (!model)
        return nullptr;
    part = -1;
    // Digits only, and at most six of them, so stoi can neither throw nor overflow. "#", "#-1" and
    // "#1x" leave part at -1 and are refused below along with numbers past the last part.
    if (!number.empty() && number.size() < 7 &&
        number.find_first_not_of("0123456789") == std::string::npos)
        part = std::stoi(number);
    if (part < 0 || size_t(part) >= model->Parts().size()) {
        error = path + ": the model has no part \"" + number + "\" (it has " +
                std::to_string(model->Parts().size()) + ")";
        return nullptr;
    }
    return model;
}

bool NamesModelPart(const std::string& path) {
    return path.find(".glb#") != std::string::npos;
}

// Built-in names are tried first, then model parts; there are no mesh files of other kinds. The
// mesh returned for a part is the model's own, shared and not copied.
std::shared_ptr<Asset> LoadMesh(Assets& assets, const std::string& path, std::string& error) {
    if (auto mesh = MeshFactory::Builtin(path))
        return mesh;
    if (NamesModelPart(path)) {
        int part = 0;
        auto model = ModelPart(assets, path, part, error);
        return model ? model->Parts()[size_t(part)].mesh : nullptr;
    }
    std::string names;
    for (const auto& n : MeshFactory::BuiltinNames())
        names += (names.empty() ? "" : ", ") + n;
    error = "no mesh \"" + path +
            "\" (meshes are a model's parts, \"models/x.glb#0\", or built in: " + names +
            ", \"Dome <height 0..1>\")";
    return nullptr;
}

// Declared ahead because LoadMaterial calls it before its definition.
bool LoadMaterialProperties(Assets& assets, const Json& json, Material& m, const std::string& path,
                            std::string& error);

std::shared_ptr<Asset> LoadMaterial(Assets& assets, const std::string& path, std::string& error) {
    auto m = std::make_shared<Material>();
    // The name is the file's stem: "materials/garage/Body1.json" gives "Body1". For
    // "models/x.glb#3" it gives "x", which stands unless the model's material has a name of its
    // own.
    m->SetName(std::filesystem::path(path).stem().string());
    if (path == "Default")
        return m;
    if (NamesModelPart(path)) {
        int part = 0;
        auto model = ModelPart(assets, path, part, error);
        if (!model)
            return nullptr;
        const int index = model->Parts()[size_t(part)].material;
        // A part without a material has index -1 and gets the material as constructed, like
        // "Default" but named after the model.
        if (index >= 0) {
            const Model::MaterialInfo& info = model->Materials()[size_t(index)];
            if (!info.name.empty())
                m->SetName(info.name);
            m->SetShader(info.unlit ? "Unlit" : "Standard");
            m->SetMainColor(info.baseColor);
            if (info.baseTexture)
                m->SetMainTexture(info.baseTexture);
        }
        return m;
    }
    auto json = ReadJson(assets, path, error);
    if (!json)
        return nullptr;
    if (!json->is_object()) {
        error = path + ": a material file is a JSON object";
        return nullptr;
    }
    if (!LoadMaterialProperties(assets, *json, *m, path, error))
        return nullptr;
    return m;
}

// Applies the entries of a material file to `m` and stops at the first bad one. By then `m` may be
// partly set, so the caller must drop it on false, as LoadMaterial does.
bool LoadMaterialProperties(Assets& assets, const Json& json, Material& m, const std::string& path,
                            std::string& error) {
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        if (key == "shader" && v.is_string()) {
            m.SetShader(v.get<std::string>());
        } else if (key == "colors" && v.is_object()) {
            for (auto c = v.begin(); c != v.end(); ++c) {
                Color color;
                if (!Codec::LoadColor(color, c.value())) {
                    error =
                        path + ": colour \"" + c.key() + "\" must be [r, g, b(, a)] or \"#RRGGBB\"";
                    return false;
                }
                m.SetColor(c.key(), color);
            }
        } else if (key == "floats" && v.is_object()) {
            for (auto f = v.begin(); f != v.end(); ++f) {
                // A value that is not a number becomes NAN, so the one finite test below refuses
                // it too. The FLT_MAX test catches values such as 1e39, which a double holds but a
                // float cannot.
                const double value = f.value().is_number() ? f.value().get<double>() : NAN;
                if (!std::isfinite(value) || std::fabs(value) > double(FLT_MAX)) {
                    error = path + ": float \"" + f.key() + "\" must be a number";
                    return false;
                }
                m.SetFloat(f.key(), float(value));
            }
        } else if (key == "textures" && v.is_object()) {
            for (auto t = v.begin(); t != v.end(); ++t) {
                std::string texError;
                auto texture = t.value().is_string()
                                   ? assets.Load<Texture>(t.value().get<std::string>(), &texError)
                                   : nullptr;
                // texError is still empty when the value was not a string, as Load was not called;
                // the message then says that a texture must be named.
                if (!texture) {
                    error = path + ": texture \"" + t.key() +
                            "\": " + (texError.empty() ? "must name a texture" : texError);
                    return false;
                }
                m.SetTexture(t.key(), texture);
            }
        } else {
            // An entry of the wrong type also lands here, since each branch above tests key and
            // type together. Misspelt keys are therefore reported, not ignored.
            error = path + ": unknown or malformed entry \"" + key +
                    "\" (a material has shader, colors, floats and textures)";
            return false;
        }
    }
    return true;
}

}  // namespace

void RegisterRenderTypes() {
    RegisterEnum<LightType>("LightType", {{"Directional", LightType::Directional},
                                          {"Point", LightType::Point},
                                          {"Spot", LightType::Spot}});
    RegisterType<AnimatorParameter>("AnimatorParameter");
    RegisterType<Renderer>("Renderer");
    RegisterType<MeshRenderer>("MeshRenderer");
    RegisterType<Camera>("Camera");
    RegisterType<Light>("Light");
    RegisterType<ParticleSystem>("ParticleSystem");
    RegisterType<Spinner>("Spinner");
    RegisterType<Animator>("Animator");

    Assets& assets = Assets::Instance();
    // The texture loader stands for the whole group: once it is there, a repeated call registers
    // no loader or prefab source again. The type registrations above run on every call.
    if (assets.HasLoader(Texture::kAssetKind))
        return;
    assets.RegisterLoader(Texture::kAssetKind, LoadTexture);
    assets.RegisterLoader(Sprite::kAssetKind, LoadSprite);
    assets.RegisterLoader(Font::kAssetKind, LoadFont);
    assets.RegisterLoader(Mesh::kAssetKind, LoadMesh);
    assets.RegisterLoader(Material::kAssetKind, LoadMaterial);
    assets.RegisterLoader(Model::kAssetKind, LoadModel);
    // Lets a scene name a .glb as its prefab. The "#" paths that ModelPrefabRoot writes come back
    // through LoadMesh and LoadMaterial, so both sides must keep the same path form.
    DocumentReader::RegisterPrefabSource(".glb", ModelPrefabRoot);
}

}  // namespace Platform
