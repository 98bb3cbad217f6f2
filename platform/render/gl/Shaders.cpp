#include "platform/render/gl/Shaders.h"

namespace dw::gl::Shaders {

const char* const LitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 iModel;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iParams;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vLocal;        // m, in the mesh's own axes, for surface patterns
out vec3 vLocalNormal;
out vec4 vColor;
out vec4 vShadow;
flat out vec2 vParams;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    mat3 m = mat3(iModel);
    // Model = rotation * scale, so the inverse transpose is model * scale^-2.
    vec3 scaleSq = max(vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2])), vec3(1e-8));
    vNormal = m * (aNormal / scaleSq);
    vLocal = aPosition * sqrt(scaleSq);
    vLocalNormal = aNormal;
    vWorld = world.xyz;
    vColor = iColor;
    vParams = iParams.xy;
    vShadow = uLightViewProjection * world;
    gl_Position = uViewProjection * world;
}
)";

// Shared by the lit and sea fragments: sun, sky, shadow and haze.
#define DW_LIGHTING R"(
uniform vec3 uSunDirection;   // towards the sun
uniform vec3 uSunColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFog;            // m, haze start and full
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;   // one texel of the shadow map in uv
uniform float uShadowBias;
float Sunlit(vec4 s) {
    vec3 p = s.xyz / s.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float d = uShadowTexel * 0.75;
    float sum = texture(uShadowMap, vec3(p.xy + vec2(-d, -d), p.z - uShadowBias))
              + texture(uShadowMap, vec3(p.xy + vec2( d, -d), p.z - uShadowBias))
              + texture(uShadowMap, vec3(p.xy + vec2(-d,  d), p.z - uShadowBias))
              + texture(uShadowMap, vec3(p.xy + vec2( d,  d), p.z - uShadowBias));
    return sum * 0.25;
}
vec3 Haze(vec3 color, vec3 world) {
    float t = smoothstep(uFog.x, uFog.y, length(world - uCameraPosition));
    return mix(color, uFogColor, t);
}
)"

const char* const LitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec3 vLocal;
in vec3 vLocalNormal;
in vec4 vColor;
in vec4 vShadow;
flat in vec2 vParams;
out vec4 fragColor;
)" DW_LIGHTING R"(
float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }

// Deck boards: 0.6 m wide along z, butt joints staggered every 3 m, dark seams, faint grain.
vec3 Boards(vec3 base, vec3 p, vec3 n) {
    const float width = 0.6;
    const float length = 3.0;
    if (abs(n.y) < 0.5) {
        // The deck's edge: log ends stacked in rows.
        float row = floor(p.y / 0.25);
        float e = abs(fract(p.y / 0.25) - 0.5) * 0.25;
        float seam = smoothstep(0.0, max(0.02, fwidth(p.y) * 1.5), 0.125 - e);
        return base * (0.72 + 0.12 * Hash(vec2(row, floor((p.x + p.z) / length)))) * mix(0.55, 1.0, seam);
    }
    float across = p.x / width;
    float board = floor(across);
    float along = p.z / length + Hash(vec2(board, 3.0));
    float piece = floor(along);
    float tone = 0.82 + 0.3 * Hash(vec2(board, piece));
    float ex = (0.5 - abs(fract(across) - 0.5)) * width;
    float ez = (0.5 - abs(fract(along) - 0.5)) * length;
    float seam = smoothstep(0.0, max(0.025, fwidth(p.x) * 1.5), ex) *
                 smoothstep(0.0, max(0.02, fwidth(p.z) * 1.5), ez);
    float grain = 0.035 * sin(p.x * 55.0 + sin(p.z * 2.3 + board * 1.7) * 3.0);
    return base * (tone + grain) * mix(0.45, 1.0, seam);
}

void main() {
    vec3 base = vColor.rgb;
    if (vParams.y > 0.5) base = Boards(base, vLocal, vLocalNormal);
    vec3 color = base;
    if (vParams.x < 0.5) {
        vec3 n = normalize(vNormal);
        float sun = max(dot(n, uSunDirection), 0.0) * Sunlit(vShadow);
        vec3 ambient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
        color = base * (ambient + uSunColor * sun);
    }
    fragColor = vec4(Haze(color, vWorld), vColor.a);
}
)";

const char* const SeaFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec3 vLocal;
in vec3 vLocalNormal;
in vec4 vColor;
in vec4 vShadow;
flat in vec2 vParams;
out vec4 fragColor;
uniform sampler2D uNoise;
uniform vec2 uNoiseOffset;  // the material's "_SurfaceNoise" offset, in texture repeats
uniform float uTime;        // s, for the slow ripple drift
)" DW_LIGHTING R"(
void main() {
    vec2 uv = vWorld.xz;
    vec4 swell = texture(uNoise, uv / 26.0 + uNoiseOffset);
    vec4 ripple = texture(uNoise, uv.yx / 7.0 + vec2(uTime * 0.012, -uTime * 0.009) - uNoiseOffset * 0.5);
    vec3 ns = swell.xyz * 2.0 - 1.0;
    vec3 nr = ripple.xyz * 2.0 - 1.0;
    vec3 n = normalize(vec3(ns.x + nr.z * 0.6, ns.y * 1.4 + nr.y, ns.z + nr.x * 0.6));
    float height = swell.w * 0.65 + ripple.w * 0.35;

    vec3 view = normalize(uCameraPosition - vWorld);
    float shade = mix(0.55, 1.0, Sunlit(vShadow));
    vec3 deep = vColor.rgb * 0.72;
    vec3 crest = mix(vColor.rgb * 1.15, vec3(0.45, 0.8, 0.92), 0.3);
    vec3 water = mix(deep, crest, smoothstep(0.38, 0.72, height));
    vec3 color = water * (0.7 + 0.45 * max(dot(n, uSunDirection), 0.0)) * shade;
    float fresnel = pow(1.0 - max(dot(n, view), 0.0), 4.0);
    color = mix(color, uSkyColor, fresnel * 0.45);
    vec3 glint = reflect(-uSunDirection, n);
    color += uSunColor * pow(max(dot(glint, view), 0.0), 90.0) * 0.55 * shade;
    color = mix(color, vec3(0.88, 0.96, 1.0), smoothstep(0.70, 0.80, height) * 0.45);
    fragColor = vec4(Haze(color, vWorld), 1.0);
}
)";

const char* const ShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 iModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * iModel * vec4(aPosition, 1.0); }
)";

const char* const ShadowFragment = R"(#version 330 core
void main() {}
)";

#undef DW_LIGHTING

}  // namespace dw::gl::Shaders
