#include "platform/render/gl/GlShaderSources.h"

#include <string>

namespace Platform::GL::ShaderSources {

// What the lit surfaces, the particles and the sky share: the haze that distance lays over
// everything (the fog colour, warmer towards the sun) and the tone mapping of the final colour.
// Colours up to 0.75 pass unchanged; brighter ones (sunlit highlights, the sun, glowing markers)
// roll off smoothly towards white instead of clipping flat. The sky at the horizon and a surface
// at the fog's end come out the same, so the world fades into the sky.
namespace {

const std::string kAtmosphere = R"(
uniform vec3 uCameraPos;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform int uFogOn;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
vec3 HazeColor(vec3 dir) {
    float s = max(dot(dir, -uSunDir), 0.0);
    s *= s;
    s *= s;
    return uFogColor + uSunColor * (s * s * 0.22);
}
float HazeAmount(float dist) {
    float t = clamp((dist - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    return t * (2.0 - t);
}
vec3 ToneMap(vec3 c) {
    vec3 over = max(c - 0.75, 0.0);
    return min(c, 0.75) + 0.25 * (1.0 - exp(-4.0 * over));
}
)";

}  // namespace

// Normals go through the cofactor of the model matrix: the inverse transpose up to a scale that
// normalising removes, so non-uniform scale keeps normals right at the cost of three cross
// products per vertex instead of an inverse. Texture v runs bottom to top on meshes while images
// are stored top row first, hence the flip. A tiled surface (uTileMetres > 0) lays its texture in
// metres over the object's faces as scaled: each face takes the two object axes it spans (up the
// side faces, so a facade's image stands upright from the object's base), measured from the
// object's corner; the axis lengths come from the model matrix's columns.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aVertexColor;
layout(location = 9) in vec4 aSurface;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uTileMetres;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadow;
out vec2 vSurface;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vec3 c0 = model[0].xyz;
    vec3 c1 = model[1].xyz;
    vec3 c2 = model[2].xyz;
    vec3 x12 = cross(c1, c2);
    float handed = dot(c0, x12) < 0.0 ? -1.0 : 1.0;
    mat3 cofactor = mat3(x12, cross(c2, c0), cross(c0, c1));
    vNormal = handed * (cofactor * aNormal);
    vWorld = world.xyz;
    vec2 uv = aUv;
    if (uTileMetres > 0.0) {
        vec3 p = (aPosition + 0.5) * vec3(length(c0), length(c1), length(c2));
        vec3 a = abs(aNormal);
        uv = (a.y >= max(a.x, a.z) ? p.xz : (a.x >= a.z ? p.zy : p.xy)) / uTileMetres;
    }
    vUv = vec2(uv.x, 1.0 - uv.y);
    vColor = aColor * aVertexColor;
    vShadow = uLightViewProj * world;
    vSurface = aSurface.xy;
    gl_Position = uViewProj * world;
}
)";

// Light: the sky's and the ground's ambient blended by slope (hemisphere light), the sun with
// its shadow (four bilinear depth comparisons a texel apart: a smooth edge about three texels,
// some 20 cm, wide, fading out towards the border of the map), up to four cone lights, and on
// glossy surfaces a sun highlight and a rim of sky light at grazing angles. Glowing surfaces keep part of their own colour whatever
// the light and cut through the haze.
namespace {
const std::string kLitFragmentText = kAtmosphere + R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadow;
in vec2 vSurface;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform int uShadowsOn;
uniform float uShadowTexel;
uniform int uUnlit;
uniform vec3 uAmbient;
uniform vec3 uGroundAmbient;
uniform int uSpotCount;
uniform vec3 uSpotPos[4];
uniform vec3 uSpotDir[4];
uniform vec3 uSpotColor[4];
uniform vec3 uSpotParams[4];
out vec4 fragColor;

float SunShadow(float slope) {
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    vec2 border = min(p.xy, 1.0 - p.xy);
    float inside = min(border.x, border.y);
    if (p.z >= 1.0 || inside <= 0.0) return 1.0;
    float d = p.z - (0.0006 + 0.0015 * slope);
    float t = uShadowTexel * 0.6;
    float sum = texture(uShadowMap, vec3(p.x - t, p.y - t, d));
    sum += texture(uShadowMap, vec3(p.x + t, p.y - t, d));
    sum += texture(uShadowMap, vec3(p.x - t, p.y + t, d));
    sum += texture(uShadowMap, vec3(p.x + t, p.y + t, d));
    return mix(1.0, sum * 0.25, smoothstep(0.0, 0.1, inside));
}

void main() {
    vec4 base = texture(uTexture, vUv) * vColor;
    vec3 color = base.rgb;
    vec3 toEye = uCameraPos - vWorld;
    float dist = length(toEye);
    vec3 v = toEye / max(dist, 0.0001);
    float glow = vSurface.y;
    if (uUnlit == 0) {
        vec3 n = normalize(vNormal);
        float ndl = max(dot(n, -uSunDir), 0.0);
        float shadow = (uShadowsOn == 1 && ndl > 0.0) ? SunShadow(1.0 - ndl) : 1.0;
        vec3 light = mix(uGroundAmbient, uAmbient, n.y * 0.5 + 0.5) + uSunColor * ndl * shadow;
        for (int i = 0; i < uSpotCount; ++i) {
            vec3 toLight = uSpotPos[i] - vWorld;
            float lightDist = length(toLight);
            vec3 l = toLight / max(lightDist, 0.0001);
            float cone = smoothstep(uSpotParams[i].y, uSpotParams[i].z, dot(-l, uSpotDir[i]));
            float fade = clamp(1.0 - lightDist / uSpotParams[i].x, 0.0, 1.0);
            light += uSpotColor[i] * max(dot(n, l), 0.0) * cone * fade * fade;
        }
        color *= light;
        float gloss = vSurface.x;
        if (gloss > 0.0) {
            vec3 h = normalize(v - uSunDir);
            float spec = pow(max(dot(n, h), 0.0), 8.0 + 120.0 * gloss) * step(0.0001, ndl);
            color += uSunColor * (shadow * spec * gloss * gloss * 1.5);
            float rim = 1.0 - max(dot(n, v), 0.0);
            color += uAmbient * (rim * rim * rim * gloss * 0.6);
        }
        color = mix(color, base.rgb * 1.3, glow);
    } else {
        color *= 1.0 + 0.6 * glow;
    }
    if (uFogOn == 1)
        color = mix(color, HazeColor(-v), HazeAmount(dist) * (1.0 - 0.7 * glow));
    fragColor = vec4(ToneMap(color), base.a);
}
)";
}  // namespace
const char* const kLitFragment = kLitFragmentText.c_str();

const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uLightViewProj;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    gl_Position = uLightViewProj * model * vec4(aPosition, 1.0);
}
)";

const char* const kDepthFragment = R"(
void main() {}
)";

// One triangle that covers the screen at the far plane; the view ray of each pixel picks the
// colour. Drawn after the opaque meshes, so only the pixels they leave are shaded.
const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The gradient from the horizon up to the top (and down to the ground colour below it), the
// sun's disc with its halo, the haze that warms the horizon round the sun, and clouds: a tiling
// noise texture seen on a plane high above, at two scales, drifting, lit from the sun's side and
// thinning into the haze near the horizon.
namespace {
const std::string kSkyFragmentText = kAtmosphere + R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform sampler2D uClouds;
uniform float uCloudCover;
uniform vec2 uCloudDrift;
out vec4 fragColor;
float Hash(vec2 p) {
    p = fract(p * vec2(0.1031, 0.1030));
    p += dot(p, p.yx + 33.33);
    return fract((p.x + p.y) * p.x);
}
float Noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), u.x),
               mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0, 1.0)), u.x), u.y);
}
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPos);
    vec3 color = dir.y >= 0.0 ? mix(uHorizon, uTop, pow(dir.y, 0.6))
                              : mix(uHorizon, uGround, clamp(-dir.y * 6.0, 0.0, 1.0));
    float sun = max(dot(dir, -uSunDir), 0.0);
    float low = 1.0 - clamp(abs(dir.y) * 3.0, 0.0, 1.0);
    color += (HazeColor(dir) - uFogColor) * low;
    if (dir.y > 0.0 && uCloudCover > 0.0) {
        vec2 p = dir.xz / (dir.y + 0.06);
        vec2 uv = p * 0.16 + uCloudDrift;
        float n = texture(uClouds, uv).r * 0.7 + texture(uClouds, uv * 2.3 + vec2(0.37)).r * 0.3;
        float edge = 1.0 - uCloudCover;
        float cover = smoothstep(edge, edge + 0.22, n) * smoothstep(0.02, 0.3, dir.y);
        float lit = 0.82 + 0.18 * smoothstep(edge, edge + 0.5, n) + 0.25 * pow(sun, 6.0);
        vec3 cloud = mix(uHorizon, vec3(1.0), 0.7) * lit;
        color = mix(color, cloud, cover * 0.92);
    }
    color += uSunColor * (pow(sun, 900.0) * 3.0 + pow(sun, 40.0) * 0.25 + pow(sun, 6.0) * 0.08);
    fragColor = vec4(ToneMap(color), 1.0);
}
)";
}  // namespace
const char* const kSkyFragment = kSkyFragmentText.c_str();

// Camera-facing quads; the corner comes from the vertex index, the rest from the instance.
const char* const kParticleVertex = R"(
layout(location = 0) in vec4 aPositionSize;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
out vec3 vWorld;
void main() {
    int i = gl_VertexID;
    vec2 corner = vec2((i == 1 || i == 2 || i == 4) ? 0.5 : -0.5,
                       (i == 2 || i == 4 || i == 5) ? 0.5 : -0.5);
    vec3 world = aPositionSize.xyz +
                 (uCameraRight * corner.x + uCameraUp * corner.y) * aPositionSize.w;
    vCorner = corner * 2.0;
    vColor = aColor;
    vWorld = world;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

namespace {
const std::string kParticleFragmentText = kAtmosphere + R"(
in vec2 vCorner;
in vec4 vColor;
in vec3 vWorld;
out vec4 fragColor;
void main() {
    float r = dot(vCorner, vCorner);
    if (r > 1.0) discard;
    float alpha = vColor.a * (1.0 - r) * (1.0 - r);
    vec3 color = vColor.rgb;
    if (uFogOn == 1) {
        vec3 toEye = uCameraPos - vWorld;
        float dist = length(toEye);
        color = mix(color, HazeColor(-toEye / max(dist, 0.0001)), HazeAmount(dist));
    }
    fragColor = vec4(ToneMap(color), alpha);
}
)";
}  // namespace
const char* const kParticleFragment = kParticleFragmentText.c_str();

const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

}  // namespace Platform::GL::ShaderSources
