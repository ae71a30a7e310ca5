// Material: how a renderer draws a mesh: a shader name and named properties (colours, floats,
// textures). The main colour is "_Color", the main texture "_MainTex"; the car bodies' paint
// colour is "_DiffuseColor"; "_TileMetres" lays the main texture in metres over the object's
// faces as scaled (one repeat per so many metres) instead of by the mesh's own coordinates.
// Content files ("materials/Body.json"):
//   {"shader": "Standard", "colors": {"_DiffuseColor": [1, 0, 0, 1]},
//    "floats": {"_Glossiness": 0.5}, "textures": {"_MainTex": "textures/Road.png"}}
// Materials from content are shared by every renderer that names them: changing one changes
// them all. Renderer::GetMaterial gives a renderer a private copy instead (Clone).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/MathUtil.h"
#include "platform/render/Texture.h"
#include "platform/scene/Asset.h"

namespace Platform {

class Material : public Asset {
public:
    static constexpr const char* kAssetKind = "Material";
    static constexpr const char* kColor = "_Color";
    static constexpr const char* kMainTexture = "_MainTex";
    static constexpr const char* kTileMetres = "_TileMetres";

    Material() = default;
    explicit Material(std::string shader) : shader_(std::move(shader)) {}

    // "Body" for "materials/Body.json"; instances read "Body (Instance)".
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Shader() const { return shader_; }
    void SetShader(std::string shader);

    bool HasColor(std::string_view name) const { return colors_.count(std::string(name)) != 0; }
    // The named colour, or white when it was never set.
    Color GetColor(std::string_view name) const;
    void SetColor(std::string_view name, const Color& color);
    float GetFloat(std::string_view name) const;  // 0 when never set
    void SetFloat(std::string_view name, float value);
    bool HasFloat(std::string_view name) const { return floats_.count(std::string(name)) != 0; }
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;  // null when never set
    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);

    Color GetMainColor() const { return GetColor(kColor); }
    void SetMainColor(const Color& c) { SetColor(kColor, c); }
    std::shared_ptr<Texture> MainTexture() const { return GetTexture(kMainTexture); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture(kMainTexture, std::move(t)); }

    const std::map<std::string, Color, std::less<>>& Colors() const { return colors_; }
    const std::map<std::string, float, std::less<>>& Floats() const { return floats_; }
    const std::map<std::string, std::shared_ptr<Texture>, std::less<>>& Textures() const {
        return textures_;
    }

    // A copy with the same properties (textures shared), named "<name> (Instance)".
    std::shared_ptr<Material> Clone() const;
    // Bumped on every change, so a renderer knows to refresh what it uploaded.
    uint64_t Version() const { return version_; }

private:
    std::string name_;
    std::string shader_ = "Standard";
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
    uint64_t version_ = 1;
};

}  // namespace Platform
