#include "platform/render/gl/GlShaderSources.h"

namespace Platform::GL::ShaderSources {

// Normals go through the cofactor of the model matrix: the inverse transpose up to a scale that
// normalising removes, so non-uniform scale keeps normals right at the cost of three cross
// products per vertex instead of an inverse. Texture v runs bottom to top on meshes while images
// are stored top row first, hence the flip.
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
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadow;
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
    vUv = vec2(aUv.x, 1.0 - aUv.y);
    vColor = aColor * aVertexColor;
    vShadow = uLightViewProj * world;
    gl_Position = uViewProj * world;
}
)";

const char* const kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadow;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform int uShadowsOn;
uniform float uShadowTexel;
uniform int uUnlit;
uniform vec3 uCameraPos;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform int uFogOn;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform int uSpotCount;
uniform vec3 uSpotPos[4];
uniform vec3 uSpotDir[4];
uniform vec3 uSpotColor[4];
uniform vec3 uSpotParams[4];
out vec4 fragColor;

float SunShadow(float slope) {
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0) return 1.0;
    float bias = 0.0015 + 0.003 * slope;
    float d = p.z - bias;
    float t = uShadowTexel;
    float sum = texture(uShadowMap, vec3(p.x - t, p.y - t, d));
    sum += texture(uShadowMap, vec3(p.x + t, p.y - t, d));
    sum += texture(uShadowMap, vec3(p.x - t, p.y + t, d));
    sum += texture(uShadowMap, vec3(p.x + t, p.y + t, d));
    return sum * 0.25;
}

void main() {
    vec4 base = texture(uTexture, vUv) * vColor;
    vec3 color = base.rgb;
    if (uUnlit == 0) {
        vec3 n = normalize(vNormal);
        float ndl = max(dot(n, -uSunDir), 0.0);
        float shadow = (uShadowsOn == 1 && ndl > 0.0) ? SunShadow(1.0 - ndl) : 1.0;
        vec3 light = uAmbient * (0.8 + 0.2 * n.y) + uSunColor * ndl * shadow;
        for (int i = 0; i < uSpotCount; ++i) {
            vec3 toLight = uSpotPos[i] - vWorld;
            float dist = length(toLight);
            vec3 l = toLight / max(dist, 0.0001);
            float cone = smoothstep(uSpotParams[i].y, uSpotParams[i].z, dot(-l, uSpotDir[i]));
            float fade = clamp(1.0 - dist / uSpotParams[i].x, 0.0, 1.0);
            light += uSpotColor[i] * max(dot(n, l), 0.0) * cone * fade * fade;
        }
        color *= light;
    }
    if (uFogOn == 1) {
        float f = clamp((length(vWorld - uCameraPos) - uFogRange.x) /
                        max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
        color = mix(color, uFogColor, f);
    }
    fragColor = vec4(color, base.a);
}
)";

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

// One triangle that covers the screen; the view ray of each pixel picks the gradient.
const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPos);
    vec3 color = dir.y >= 0.0 ? mix(uHorizon, uTop, pow(dir.y, 0.6))
                              : mix(uHorizon, uGround, clamp(-dir.y * 6.0, 0.0, 1.0));
    float sun = max(dot(dir, -uSunDir), 0.0);
    color += uSunColor * (pow(sun, 900.0) * 2.0 + pow(sun, 12.0) * 0.12);
    fragColor = vec4(color, 1.0);
}
)";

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

const char* const kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uCameraPos;
uniform int uFogOn;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
    float r = dot(vCorner, vCorner);
    if (r > 1.0) discard;
    float alpha = vColor.a * (1.0 - r) * (1.0 - r);
    vec3 color = vColor.rgb;
    if (uFogOn == 1) {
        float f = clamp((length(vWorld - uCameraPos) - uFogRange.x) /
                        max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
        color = mix(color, uFogColor, f);
    }
    fragColor = vec4(color, alpha);
}
)";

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
