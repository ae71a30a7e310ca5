/*
 * Gathers UI triangles into one shared vertex array, cut into batches that follow the draw order,
 * and empties a frame's lists for refilling.
 */
#include "platform/render/gl/RenderFrame.h"

namespace Platform::GL {

void UiDrawList::Append(TextureHandle texture, const UiVertex* v, size_t count) {
    if (count == 0)
        return;
    // Only the last batch can grow, so textures 1, 2, 1 give three batches; joining the two runs
    // of 1 would change what lies on top.
    if (batches.empty() || batches.back().texture != texture) {
        batches.push_back({texture, uint32_t(vertices.size()), 0});
    }
    vertices.insert(vertices.end(), v, v + count);
    batches.back().vertexCount += uint32_t(count);
}

void UiDrawList::AddQuad(TextureHandle texture, Vector2 min, Vector2 max, Vector2 uvMin,
                         Vector2 uvMax, Color color) {
    const UiVertex a{{min.x, min.y}, {uvMin.x, uvMax.y}, color};
    const UiVertex b{{max.x, min.y}, {uvMax.x, uvMax.y}, color};
    const UiVertex c{{max.x, max.y}, {uvMax.x, uvMin.y}, color};
    const UiVertex d{{min.x, max.y}, {uvMin.x, uvMin.y}, color};
    const UiVertex quad[6] = {a, b, c, a, c, d};
    Append(texture, quad, 6);
}

// Camera, environment and both times keep their previous values.
void RenderFrame::Clear() {
    items.clear();
    spotLights.clear();
    particles.clear();
    ui.Clear();
    hasShadowFocus = false;
}

}  // namespace Platform::GL
