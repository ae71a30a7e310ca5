// TexturePainter: the game's textures, painted from patterns and value noise: ground surfaces
// (asphalt, road, ring road, crossing, pavement, kerb, grass, sand, concrete, roof, water),
// facades (brick, glass, concrete), roadside posters, markings (finish checker, hazard stripes,
// grid) and interface shapes (disc, rounded panel, coin, lock, arrow). Every texture is a pure function
// of its name. RGBA8, top row first, sizes a power of two.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ContentGen {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

class TexturePainter {
public:
    // The names of the textures (file "textures/<Name>.png").
    static std::vector<std::string> Names();
    // The texture of this name; an empty image for an unknown name.
    static Image Paint(const std::string& name);
};

}  // namespace ContentGen
