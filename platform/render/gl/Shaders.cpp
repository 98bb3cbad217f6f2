/*
 * Holds the GLSL text for lit surfaces, the sea, the sun's depth map and the stretch to the
 * window, and hands it out as C strings. A mesh's vertex stage places each instance with its own
 * iModel; the depth stage and both lit stages use the same uLightViewProjection, so a lit point
 * lands on the texel its depth was written to. Lit surfaces come in two forms with the same
 * formulas: one works out light per pixel, the other per vertex. Lit and sea colours end in the
 * same haze blend, so both fade into uFogColor over the same distances.
 */
#include "platform/render/gl/Shaders.h"

#include <string>

namespace dw::gl::Shaders {
namespace {

// iModel fills locations 2 to 5, a column each, which is why iColor starts at 6. Normals are
// divided by the squared scale before the model multiplies them: with a scale of 2 along x, the
// normal (1, 1, 0) becomes (0.25, 1, 0) and then (0.5, 1, 0), square to the stretched face. The
// 1e-8 floor avoids dividing by zero when an axis is scaled to nothing. vLocal has the scale
// multiplied in, so a pattern keeps its size in metres however far the mesh is stretched. vNormal
// is left unnormalised because the fragment normalises it after interpolation.
const char* const LitVertexSource = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 iModel;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iParams;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uSunDirection;
out vec3 vWorld;
out vec3 vHalfway;      // between the sun and the eye, for the sheen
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
    vHalfway = normalize(uSunDirection + normalize(uCameraPosition - world.xyz));
    vColor = iColor;
    vParams = iParams.xy;
    vShadow = uLightViewProjection * world;
    gl_Position = uViewProjection * world;
}
)";

// The lit fragment's sun, sky, shadow and haze.
const char* const Lighting = R"(
uniform vec3 uSunDirection;   // towards the sun
uniform vec3 uSunColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFog;            // m, haze start and full
uniform sampler2DShadow uShadowMap;
uniform float uShadowBias;
float Sunlit(vec4 s) {
    vec3 p = s.xyz / s.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // One tap: linear filtering of the depth comparison already softens the edge over a texel.
    return texture(uShadowMap, vec3(p.xy, p.z - uShadowBias));
}
vec3 Haze(vec3 color, vec3 world) {
    float t = smoothstep(uFog.x, uFog.y, length(world - uCameraPosition));
    return mix(color, uFogColor, t);
}
)";

// Kept apart from the body because #version has to open the source, while the lighting block must
// come before the main that calls it. The inputs match LitVertexSource's outputs in name and type,
// and vParams must be flat on both sides.
const char* const LitFragmentHead = R"(#version 330 core
in vec3 vWorld;
in vec3 vHalfway;
in vec3 vNormal;
in vec3 vLocal;
in vec3 vLocalNormal;
in vec4 vColor;
in vec4 vShadow;
flat in vec2 vParams;
out vec4 fragColor;
)";

const char* const LitFragmentBody = R"(
// Cheap arithmetic hash in 0..1 (software GL pays dearly for sin).
float Hash(vec2 p) {
    p = fract(p * vec2(0.1031, 0.1030));
    p += dot(p, p.yx + 33.33);
    return fract((p.x + p.y) * p.x);
}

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
    float grain = 0.05 * abs(fract(p.x * 8.0 + p.z * 0.15 + board * 0.37) * 2.0 - 1.0);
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
        float sheen = max(dot(n, vHalfway), 0.0);
        sheen *= sheen; sheen *= sheen; sheen *= sheen; sheen *= sheen; sheen *= sheen;  // ^32
        color = base * (ambient + uSunColor * sun) + uSunColor * (sheen * 0.18 * sun);
    }
    fragColor = vec4(Haze(color, vWorld), vColor.a);
}
)";

// Software GL shades every pixel on the CPU: the same light worked out per vertex (the meshes are
// low-poly, so their faces are flat anyway), leaving each pixel one shadow tap and, on the deck,
// the board pattern.
const char* const SoftwareLitVertexSource = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 iModel;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iParams;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uSunDirection;
uniform vec2 uFog;
uniform float uShadowBias;
// Software GL sets up every input of every triangle on the main thread and steps it across every
// pixel, so the lighting goes over as factors of the instance's own colour, which stays the same
// over the whole triangle (flat): everything here is linear in what the pixel then makes of it.
out vec4 vLight;        // x: sky-to-ground blend, y: sun on the surface, z: the sun's highlight, w: haze
out vec4 vLocal;        // m in the mesh's own axes; w: 1 on a side face
out vec3 vShadow;       // the shadow map's texel and depth
flat out vec4 vBase;    // the instance's colour and alpha
flat out vec2 vLook;    // x: unlit, y: surface pattern
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    mat3 m = mat3(iModel);
    vec3 scaleSq = max(vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2])), vec3(1e-8));
    vec3 n = normalize(m * (aNormal / scaleSq));
    float sun = max(dot(n, uSunDirection), 0.0);
    vec3 halfway = normalize(uSunDirection + normalize(uCameraPosition - world.xyz));
    float sheen = max(dot(n, halfway), 0.0);
    sheen *= sheen; sheen *= sheen; sheen *= sheen; sheen *= sheen; sheen *= sheen;  // ^32
    float haze = smoothstep(uFog.x, uFog.y, length(world.xyz - uCameraPosition));
    vLight = iParams.x < 0.5 ? vec4(n.y * 0.5 + 0.5, sun, sheen * 0.18 * sun, haze) : vec4(0.0, 0.0, 0.0, haze);
    vLocal = vec4(aPosition * sqrt(scaleSq), abs(aNormal.y) < 0.5 ? 1.0 : 0.0);
    vec4 s = uLightViewProjection * world;  // orthographic: w is 1
    vShadow = vec3(s.xy * 0.5 + 0.5, s.z * 0.5 + 0.5 - uShadowBias);
    vBase = iColor;
    vLook = iParams.xy;
    gl_Position = uViewProjection * world;
}
)";

// Boards here returns a factor, not a colour, but its numbers must stay equal to those in
// LitFragmentBody or the deck would look different on software GL. The highlight is added outside
// the pattern, as there, so seams do not darken it. vShadow.z arrives with the bias already taken
// off, so it is compared as it is; points outside the map keep lit at 1 and count as sunny. For an
// unlit instance the vertex stage sends zeros for sun and highlight, which leaves the plain colour
// times the pattern, then haze.
const char* const SoftwareLitFragmentSource = R"(#version 330 core
in vec4 vLight;
in vec4 vLocal;
in vec3 vShadow;
flat in vec4 vBase;
flat in vec2 vLook;
out vec4 fragColor;
uniform sampler2DShadow uShadowMap;
uniform vec3 uSunColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform vec3 uFogColor;
float Hash(vec2 p) {
    p = fract(p * vec2(0.1031, 0.1030));
    p += dot(p, p.yx + 33.33);
    return fract((p.x + p.y) * p.x);
}
// The deck's boards as on hardware GL, as a factor on the colour.
float Boards(vec3 p, bool side) {
    const float width = 0.6;
    const float length = 3.0;
    if (side) {
        float row = floor(p.y / 0.25);
        float e = abs(fract(p.y / 0.25) - 0.5) * 0.25;
        float seam = smoothstep(0.0, max(0.02, fwidth(p.y) * 1.5), 0.125 - e);
        return (0.72 + 0.12 * Hash(vec2(row, floor((p.x + p.z) / length)))) * mix(0.55, 1.0, seam);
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
    float grain = 0.05 * abs(fract(p.x * 8.0 + p.z * 0.15 + board * 0.37) * 2.0 - 1.0);
    return (tone + grain) * mix(0.45, 1.0, seam);
}
void main() {
    float lit = 1.0;
    if (all(greaterThan(vShadow.xy, vec2(0.0))) && all(lessThan(vShadow, vec3(1.0))))
        lit = texture(uShadowMap, vShadow);
    float pattern = vLook.y > 0.5 ? Boards(vLocal.xyz, vLocal.w > 0.5) : 1.0;
    vec3 shade = vLook.x < 0.5 ? vBase.rgb * mix(uGroundColor, uSkyColor, vLight.x) : vBase.rgb;
    vec3 sun = vBase.rgb * uSunColor * vLight.y;
    vec3 color = pattern * (shade + sun * lit) + uSunColor * (vLight.z * lit);
    fragColor = vec4(mix(color, uFogColor, vLight.w), vBase.a);
}
)";

const char* const SeaVertexSource = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 iModel;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uSunDirection;
uniform vec2 uFog;
out vec2 vSurface;     // m, world x and z
out vec3 vHalfway;     // between the sun and the eye, for the glints
out float vFresnel;    // how much sky the water mirrors here
out float vHaze;
// Everything that varies slowly across the sea is worked out per vertex of the sea's grid;
// software GL then shades each pixel with a single texture read.
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vec3 toEye = uCameraPosition - world.xyz;
    float distance = length(toEye);
    vec3 view = toEye / max(distance, 1e-4);
    float facing = 1.0 - max(view.y, 0.0);
    vFresnel = facing * facing * facing * facing * 0.6;
    vHalfway = normalize(uSunDirection + view);
    vHaze = smoothstep(uFog.x, uFog.y, distance);
    vSurface = world.xz;
    gl_Position = uViewProjection * world;
}
)";

const char* const SeaFragmentSource = R"(#version 330 core
in vec2 vSurface;
in vec3 vHalfway;
in float vFresnel;
in float vHaze;
out vec4 fragColor;
uniform sampler2D uNoise;
uniform vec2 uNoiseOffset;  // the material's "_SurfaceNoise" offset, in texture repeats
uniform vec3 uWaterColor;   // the patch's own colour: one per draw, so not a per-pixel input
uniform float uTime;        // s, for the slow ripple drift
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uSkyColor;
uniform vec3 uFogColor;
void main() {
    // Turned off the world's axes so the tiling does not line up with the raft.
    vec2 uv = mat2(0.87, 0.5, -0.5, 0.87) * vSurface * (1.0 / 16.0);
    vec4 wave = texture(uNoise, uv + uNoiseOffset + vec2(uTime * 0.006, -uTime * 0.004));
    vec3 n = normalize(vec3(wave.x * 2.0 - 1.0, 0.55, wave.z * 2.0 - 1.0));
    float height = wave.w;
    vec3 water = uWaterColor * (0.70 + 0.45 * height);
    water = mix(water, vec3(0.24, 0.66, 0.84), smoothstep(0.58, 0.80, height) * 0.25);
    vec3 color = water * (0.70 + 0.40 * max(dot(n, uSunDirection), 0.0));
    color = mix(color, uSkyColor * 1.25, vFresnel);
    float glint = max(dot(n, vHalfway), 0.0);
    glint *= glint; glint *= glint; glint *= glint; glint *= glint; glint *= glint; glint *= glint; glint *= glint; glint *= glint;
    color += uSunColor * (glint * 0.6);
    color = mix(color, vec3(0.86, 0.95, 1.0), smoothstep(0.78, 0.86, height) * 0.25);
    fragColor = vec4(mix(color, uFogColor, vHaze), 1.0);
}
)";

// Only position and model are read, at the same locations as in the lit stages, so the same
// instance data serves both. The transform has to match the lit stages' vShadow, or shadows would
// shift away from what casts them.
const char* const ShadowVertexSource = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 iModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * iModel * vec4(aPosition, 1.0); }
)";

// Writes no colour: the rasteriser stores the depth by itself, and depth is what the lit pass
// compares against.
const char* const ShadowFragmentSource = R"(#version 330 core
void main() {}
)";

// Two triangles that make the window's rectangle (software GL spots the pair and fills it as
// one rectangle), and a plain filtered read of the scene: anything more and llvmpipe leaves its
// fast path for the general one, which costs several times as much per pixel.
const char* const StretchVertexSource = R"(#version 330 core
out vec2 vScene;
void main() {
    const vec2 corners[6] = vec2[6](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(1.0, 1.0),
                                    vec2(0.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 1.0));
    vScene = corners[gl_VertexID];
    gl_Position = vec4(vScene * 2.0 - 1.0, 0.0, 1.0);
}
)";

// vScene runs from 0 to 1 across the window, so the scene's size never appears here; scaling up is
// left to the texture's own filter.
const char* const StretchFragmentSource = R"(#version 330 core
in vec2 vScene;
out vec4 fragColor;
uniform sampler2D uScene;
void main() { fragColor = texture(uScene, vScene); }
)";

}  // namespace

// The lit fragment takes the lighting block after its inputs.
const char* LitVertex() { return LitVertexSource; }
const char* LitFragment() {
    // Joined once, on the first call, and static so that the returned pointer stays valid after
    // the function ends; a local string would leave the caller with freed memory.
    static const std::string source = std::string(LitFragmentHead) + Lighting + LitFragmentBody;
    return source.c_str();
}
// This pair goes together and cannot be mixed with LitVertex or LitFragment: vLocal, for one, is a
// vec4 here and a vec3 there, so a mixed program would not link.
const char* SoftwareLitVertex() { return SoftwareLitVertexSource; }
const char* SoftwareLitFragment() { return SoftwareLitFragmentSource; }
const char* SeaVertex() { return SeaVertexSource; }
const char* SeaFragment() { return SeaFragmentSource; }
const char* ShadowVertex() { return ShadowVertexSource; }
const char* ShadowFragment() { return ShadowFragmentSource; }
const char* StretchVertex() { return StretchVertexSource; }
const char* StretchFragment() { return StretchFragmentSource; }

}  // namespace dw::gl::Shaders
