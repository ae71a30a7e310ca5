#include "platform/render/gl/GlShaderSources.h"

#include <string>

namespace Platform::GL::ShaderSources {

// What the lit surfaces, the particles and the sky share: the haze that distance lays over
// everything (the fog colour, warmer towards the sun) and the tone mapping of the final colour.
// Colours up to 0.75 pass unchanged; brighter ones (sunlit highlights, the sun, glowing markers)
// roll off smoothly towards white instead of clipping flat (1 - e^-x, with e^x by its first four
// terms: a division where a software rasteriser's exp costs a polynomial per channel). The sky at
// the horizon and a surface at the fog's end come out the same, so the world fades into the sky.
namespace {

const std::string kAtmosphere = R"(
uniform vec3 uCameraPos;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform int uFogOn;
uniform vec3 uFogColor;
uniform vec2 uFogRange;  // the start, and 1 / the metres from the start to the end
vec3 HazeColor(vec3 dir) {
    float s = max(dot(dir, -uSunDir), 0.0);
    s *= s;
    s *= s;
    return uFogColor + uSunColor * (s * s * 0.22);
}
float HazeAmount(float dist) {
    float t = clamp((dist - uFogRange.x) * uFogRange.y, 0.0, 1.0);
    return t * (2.0 - t);
}
vec3 ToneMap(vec3 c) {
    vec3 y = max(c - 0.75, 0.0) * 4.0;
    vec3 falloff = 1.0 / (1.0 + y * (1.0 + y * (0.5 + y * 0.16666667)));
    return min(c, 0.75) + 0.25 * (1.0 - falloff);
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
uniform mat4 uShadowMatrix;
uniform float uTileMetres;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vShadow;
flat out vec2 vSurface;  // the same over an instance: not interpolated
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
    vShadow = (uShadowMatrix * world).xyz;
    vSurface = aSurface.xy;
    gl_Position = uViewProj * world;
}
)";

// Light: the sky's and the ground's ambient blended by slope (hemisphere light), the sun with
// its shadow where the surface may lie in the sun's box (SHADOWED; SHADOW_TAPS bilinear depth
// comparisons: four a texel apart make a smooth edge about
// three texels, some 20 cm, wide; one makes an edge a texel wide; fading out towards the border
// of the map), the cone lights (SPOTS of them, unrolled; unused ones are black), and on glossy
// surfaces (GLOSS) a sun highlight and a rim of sky light at grazing angles. WAVES ripples a
// flat surface's normal with a few drifting waves (water), so the sun's highlight breaks into
// glints. Glowing surfaces keep part of their own colour whatever the light and cut through the
// haze, which only surfaces reaching past the fog's start take (FOG); UNLIT surfaces skip the
// light altogether.
//
// Every feature is a compile-time switch (LitDefines): a software rasteriser runs both sides of
// a branch that differs between pixels, so a surface pays only for what it has.
namespace {
const std::string kLitFragmentText = kAtmosphere + R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vShadow;
flat in vec2 vSurface;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform vec3 uAmbient;
uniform vec3 uGroundAmbient;
uniform float uTime;
#if SPOTS > 0
uniform vec3 uSpotPos[SPOTS];
uniform vec3 uSpotDir[SPOTS];
uniform vec3 uSpotColor[SPOTS];
uniform vec3 uSpotParams[SPOTS];
#endif
out vec4 fragColor;

#ifdef SHADOWED
float SunShadow(float slope) {
    vec3 p = vShadow;
    vec2 border = min(p.xy, 1.0 - p.xy);
    float inside = clamp(min(border.x, border.y) * 10.0, 0.0, 1.0);
    float lit = 1.0;
    // Only inside the map: most of a far view is outside, and the samples are dear.
    if (inside > 0.0) {
        float d = min(p.z, 1.0) - (0.0006 + 0.0015 * slope);
#if SHADOW_TAPS == 1
        float sum = texture(uShadowMap, vec3(p.xy, d));
#else
        float t = uShadowTexel * 0.6;
        float sum = texture(uShadowMap, vec3(p.x - t, p.y - t, d));
        sum += texture(uShadowMap, vec3(p.x + t, p.y - t, d));
        sum += texture(uShadowMap, vec3(p.x - t, p.y + t, d));
        sum += texture(uShadowMap, vec3(p.x + t, p.y + t, d));
        sum *= 0.25;
#endif
        lit = mix(1.0, sum, inside * inside * (3.0 - 2.0 * inside));
    }
    return lit;
}
#endif

void main() {
    vec4 base = texture(uTexture, vUv) * vColor;
    vec3 color = base.rgb;
    vec3 toEye = uCameraPos - vWorld;
    float dist = length(toEye);
    vec3 v = toEye / max(dist, 0.0001);
    float glow = vSurface.y;
#ifdef UNLIT
    color *= 1.0 + 0.6 * glow;
#else
    vec3 n = normalize(vNormal);
#ifdef WAVES
    vec2 w = vWorld.xz;
    float a = uTime * 1.3;
    vec2 slope = vec2(cos(dot(w, vec2(0.43, 0.25)) + a), cos(dot(w, vec2(-0.21, 0.52)) - a * 0.8)) * 0.06 +
                 vec2(cos(dot(w, vec2(1.7, -1.1)) + a * 2.1), cos(dot(w, vec2(0.9, 1.9)) + a * 1.7)) * 0.025;
    n = normalize(n + vec3(slope.x, 0.0, slope.y));
#endif
    float ndl = max(dot(n, -uSunDir), 0.0);
#ifdef SHADOWED
    float shadow = SunShadow(1.0 - ndl);
#else
    float shadow = 1.0;
#endif
    vec3 light = mix(uGroundAmbient, uAmbient, n.y * 0.5 + 0.5) + uSunColor * (ndl * shadow);
#if SPOTS > 0
    for (int i = 0; i < SPOTS; ++i) {
        vec3 toLight = uSpotPos[i] - vWorld;
        float lightDist = length(toLight);
        vec3 l = toLight / max(lightDist, 0.0001);
        float cone = smoothstep(uSpotParams[i].y, uSpotParams[i].z, dot(-l, uSpotDir[i]));
        float fade = clamp(1.0 - lightDist / uSpotParams[i].x, 0.0, 1.0);
        light += uSpotColor[i] * (max(dot(n, l), 0.0) * cone * fade * fade);
    }
#endif
    color *= light;
#ifdef GLOSS
    float gloss = vSurface.x;
    vec3 h = normalize(v - uSunDir);
    // dot(n, h) to the power 8 + 120 gloss, as (1 - power (1 - x) / 8) to the 8th: three
    // squares, where a power costs a log and an exp.
    float highlight = max(1.0 - (1.0 + 15.0 * gloss) * (1.0 - dot(n, h)), 0.0) * step(0.0001, ndl);
    highlight *= highlight;
    highlight *= highlight;
    highlight *= highlight;
    color += uSunColor * (shadow * highlight * gloss * gloss * 1.5);
    float rim = 1.0 - max(dot(n, v), 0.0);
    color += uAmbient * (rim * rim * rim * gloss * 0.6);
#endif
    color = mix(color, base.rgb * 1.3, glow);
#endif
#ifdef FOG
    color = mix(color, HazeColor(-v), HazeAmount(dist) * (1.0 - 0.7 * glow));
#endif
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
// colour. Drawn after the opaque meshes, so only the pixels they leave are shaded. The far plane's
// points are an affine function of the screen position, so the ray from the camera to them is
// worked out at the corners and interpolated, exactly.
const char* const kSkyVertex = R"(
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
out vec3 vRay;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    vRay = far.xyz / far.w - uCameraPos;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The gradient from the horizon up to the top (and down to the ground colour below it), the
// sun's disc with its halo, the haze that warms the horizon round the sun, and clouds: a tiling
// noise texture seen on a plane high above, at two scales, drifting, lit from the sun's side and
// thinning into the haze near the horizon. Powers of the sun's closeness are repeated squares,
// the gradient's curve a square root blend: no exp or log per pixel.
namespace {
const std::string kSkyFragmentText = kAtmosphere + R"(
in vec3 vRay;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform sampler2D uClouds;
uniform float uCloudCover;
uniform vec2 uCloudDrift;
out vec4 fragColor;
void main() {
    vec3 dir = normalize(vRay);
    float up = max(dir.y, 0.0);
    float rise = sqrt(up);
    rise *= 0.76 + 0.24 * rise;
    vec3 color = dir.y >= 0.0 ? mix(uHorizon, uTop, rise)
                              : mix(uHorizon, uGround, clamp(-dir.y * 6.0, 0.0, 1.0));
    float s = max(dot(dir, -uSunDir), 0.0);
    float s2 = s * s;
    float s4 = s2 * s2;
    float s6 = s4 * s2;
    float s8 = s4 * s4;
    float s32 = s8 * s8;
    s32 *= s32;
    float s128 = s32 * s32;
    s128 *= s128;
    float s256 = s128 * s128;
    float s512 = s256 * s256;
    float low = 1.0 - clamp(abs(dir.y) * 3.0, 0.0, 1.0);
    color += uSunColor * (s8 * 0.22 * low);
    if (uCloudCover > 0.0) {
        vec2 p = dir.xz / (up + 0.06);
        vec2 uv = p * 0.16 + uCloudDrift;
        float n = texture(uClouds, uv).r * 0.7 + texture(uClouds, uv * 2.3 + vec2(0.37)).r * 0.3;
        float edge = 1.0 - uCloudCover;
        float cover = smoothstep(edge, edge + 0.22, n) * smoothstep(0.02, 0.3, dir.y);
        float lit = 0.82 + 0.18 * smoothstep(edge, edge + 0.5, n) + 0.25 * s6;
        vec3 cloud = mix(uHorizon, vec3(1.0), 0.7) * lit;
        color = mix(color, cloud, cover * 0.92);
    }
    color += uSunColor * (s512 * s256 * s128 * 3.0 + s32 * s8 * 0.25 + s6 * 0.08);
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
