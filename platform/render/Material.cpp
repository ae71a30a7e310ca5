/*
 * Holds a shader name and three maps of named properties. Each setter here bumps version_, even
 * when the value stays the same, while the getters return a default for an unknown name without
 * adding an entry.
 */
#include "platform/render/Material.h"

namespace Platform {

void Material::SetShader(std::string shader) {
    shader_ = std::move(shader);
    ++version_;
}

Color Material::GetColor(std::string_view name) const {
    auto it = colors_.find(name);
    return it == colors_.end() ? Color::White() : it->second;
}

void Material::SetColor(std::string_view name, const Color& color) {
    colors_[std::string(name)] = color;
    ++version_;
}

float Material::GetFloat(std::string_view name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetFloat(std::string_view name, float value) {
    floats_[std::string(name)] = value;
    ++version_;
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    textures_[std::string(name)] = std::move(texture);
    ++version_;
}

std::shared_ptr<Material> Material::Clone() const {
    // The maps are copied, so later changes to either material stay its own; texture entries are
    // shared pointers to the same textures.
    auto copy = std::make_shared<Material>(*this);
    copy->SetPath("");
    copy->name_ = name_ + " (Instance)";
    // The count came over with the copy; it starts afresh.
    copy->version_ = 1;
    return copy;
}

}  // namespace Platform
