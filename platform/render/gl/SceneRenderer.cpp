#include "platform/render/gl/SceneRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SceneSize.h"
#include "platform/render/VirtualCamera.h"
#include "platform/render/ViewVolume.h"
#include "platform/render/gl/NoiseTexture.h"
#include "platform/render/gl/ShaderProgram.h"
#include "platform/render/gl/Shaders.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace dw::gl {
namespace {

// The whole pixels inside a window rectangle (top-left origin, x0 y0 x1 y1) as a GL box
// (bottom-left origin: x, y, width, height) in a target `scale` times the window's size, kept
// `margin` px inside; nullopt when nothing is left.
std::optional<glm::ivec4> InnerBox(const glm::vec4& rect, glm::ivec2 window, float scale, int margin) {
    const float height = static_cast<float>(window.y);
    const int x0 = static_cast<int>(std::ceil(std::ceil(rect.x) * scale)) + margin;
    const int x1 = static_cast<int>(std::floor(std::floor(rect.z) * scale)) - margin;
    const int y0 = static_cast<int>(std::ceil((height - std::floor(rect.w)) * scale)) + margin;
    const int y1 = static_cast<int>(std::floor((height - std::ceil(rect.y)) * scale)) - margin;
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return glm::ivec4(x0, y0, x1 - x0, y1 - y0);
}

// The light of a clear afternoon at sea.
const glm::vec3 SunDirection = glm::normalize(glm::vec3(-0.35f, 0.85f, -0.45f));  // towards the sun
const glm::vec3 SunColor{0.84f, 0.75f, 0.58f};
const glm::vec3 SkyColor{0.42f, 0.46f, 0.52f};     // ambient from above
const glm::vec3 GroundColor{0.26f, 0.23f, 0.20f};  // ambient bounced from below
const glm::vec3 FogColor{0.64f, 0.80f, 0.90f};     // the haze at the horizon, also the clear colour
constexpr float FogStart = 50.0f;   // m
constexpr float FogEnd = 160.0f;    // m
constexpr int ShadowMapSize = 1024;      // texels on a side
constexpr int SoftwareShadowMapSize = 512;  // texels; software GL fills every one each frame
constexpr float SmallestCaster = 0.6f;   // m, the longest side below which an item casts no shadow
constexpr float ShadowHalfExtent = 22.0f;  // m around the camera's focus that casts shadows
constexpr float ShadowDepth = 160.0f;      // m along the sun's ray
constexpr float ShadowBias = 0.0006f;      // in depth-map units


MeshInstance MakeInstance(const glm::mat4& model, const Material& material) {
    MeshInstance instance{};
    std::memcpy(instance.model, glm::value_ptr(model), sizeof(instance.model));
    std::memcpy(instance.color, glm::value_ptr(material.color), sizeof(instance.color));
    instance.params[0] = material.unlit ? 1.0f : 0.0f;
    instance.params[1] = static_cast<float>(material.pattern);
    return instance;
}

bool IsSoftwareRenderer() {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string name = renderer ? renderer : "";
    return name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
           name.find("Software") != std::string::npos;
}

// A person behind a wall: their own colour, lightened, flat and half see-through.
MeshInstance SilhouetteOf(MeshInstance instance) {
    for (int i = 0; i < 3; ++i) instance.color[i] = 0.35f + 0.65f * instance.color[i];
    instance.color[3] = 0.7f;
    instance.params[0] = 1.0f;  // unlit
    instance.params[1] = 0.0f;  // no pattern
    return instance;
}

// Coins, fish and logs in a stack make no shadow anyone misses, and there are hundreds of them.
bool CastsShadow(const glm::mat4& model) {
    const float longest = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                    glm::length(glm::vec3(model[2]))});
    return longest >= SmallestCaster;
}

}  // namespace

SceneRenderer::SceneRenderer()
    : _meshes(std::make_unique<MeshLibrary>()),
      _noise(std::make_unique<NoiseTexture>()),
      _lit(IsSoftwareRenderer()
               ? std::make_unique<ShaderProgram>("lit", Shaders::SoftwareLitVertex(), Shaders::SoftwareLitFragment())
               : std::make_unique<ShaderProgram>("lit", Shaders::LitVertex(), Shaders::LitFragment())),
      _sea(std::make_unique<ShaderProgram>("sea", Shaders::SeaVertex(), Shaders::SeaFragment())),
      _shadow(std::make_unique<ShaderProgram>("shadow", Shaders::ShadowVertex(), Shaders::ShadowFragment())),
      _stretch(std::make_unique<ShaderProgram>("stretch", Shaders::StretchVertex(), Shaders::StretchFragment())),
      _software(IsSoftwareRenderer()),
      _shadowMapSize(_software ? SoftwareShadowMapSize : ShadowMapSize) {
    if (_software) {
        renderScale = SoftwareRenderScale;
        _noise->UseFullSizeOnly();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint depthBits = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
    _windowHasDepth = depthBits > 0;
    glGenVertexArrays(1, &_stretchVertexArray);
    // On software GL the lit scene reads the depth map of the frame before, so that it never
    // waits for this frame's to be filled: two maps take turns. A shadow a frame late is not seen.
    _shadowMapCount = _software ? 2 : 1;
    for (int i = 0; i < _shadowMapCount; ++i) {
        ShadowMap& map = _shadowMaps[i];
        glGenTextures(1, &map.texture);
        glBindTexture(GL_TEXTURE_2D, map.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, _shadowMapSize, _shadowMapSize, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &map.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, map.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map.texture, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (status != GL_FRAMEBUFFER_COMPLETE) throw std::runtime_error("the shadow map framebuffer is incomplete");
    }
}

SceneRenderer::~SceneRenderer() {
    ReleaseSceneTarget();
    glDeleteVertexArrays(1, &_stretchVertexArray);
    for (ShadowMap& map : _shadowMaps) {
        if (map.framebuffer) glDeleteFramebuffers(1, &map.framebuffer);
        if (map.texture) glDeleteTextures(1, &map.texture);
    }
}

void SceneRenderer::Collect(const MeshRenderer& renderer) {
    const GameObject& object = renderer.gameObject();
    if (!renderer.visible || !renderer.Enabled() || !renderer.sharedMaterial || !object.ActiveInHierarchy()) return;
    // People (silhouetteTag) show through what stands in front of them; what they carry
    // (carriedTag) does not, but it is theirs: it never makes their own silhouette show. The
    // nearest of the two tags above decides.
    bool person = false, owned = false, decided = false;
    for (const GameObject* up = &object; up; up = up->Parent()) {
        if (!silhouetteTag.empty() && up->tag == silhouetteTag) {
            owned = true;
            if (!decided) person = decided = true;
        } else if (!carriedTag.empty() && up->tag == carriedTag) {
            decided = true;
        }
    }
    const Material& material = *renderer.sharedMaterial;
    glm::vec3 size = renderer.size;
    if (renderer.shape == MeshShape::Plane) size.y = 1.0f;  // flat: any height, keeps normals sane
    const float aspect = size.x > 0 ? size.y / size.x : 1.0f;
    // The sea is drawn on a finer grid: its slow shading terms are worked out per vertex.
    const int mesh = material.noiseTexture && renderer.shape == MeshShape::Plane ? _meshes->SeaGrid()
                                                                                 : _meshes->MeshFor(renderer.shape, aspect);
    const glm::mat4 model = glm::scale(glm::translate(object.LocalToWorld(), renderer.offset), size);
    const MeshInstance instance = MakeInstance(model, material);

    if (material.noiseTexture) {
        static const int SurfaceNoise = Material::PropertyToID("_SurfaceNoise");
        _seaPatches.push_back({mesh, instance, material.GetTextureOffset(SurfaceNoise)});
    } else if (material.color.w < 0.999f) {
        _seeThrough.push_back({mesh, instance, glm::length(glm::vec3(model[3]) - _cameraPosition)});
    } else {
        auto& lists = owned ? _ownedByMesh : _opaqueByMesh;
        if (static_cast<size_t>(mesh) >= lists.size()) lists.resize(static_cast<size_t>(mesh) + 1);
        MeshDraws& draws = lists[static_cast<size_t>(mesh)];
        (renderer.castShadows && CastsShadow(model) ? draws.casters : draws.small).push_back(instance);
        if (person) _silhouettes.emplace_back(mesh, SilhouetteOf(instance));
    }
}

void SceneRenderer::WarmUp(const Scene& scene, glm::ivec2 drawableSize) {
    // Twice, so that the second reads a depth map drawn before it, as every later frame does; an
    // even count leaves the maps taking turns as they would have. The camera does not move.
    _warming = true;
    Render(scene, 0.0f, drawableSize);
    Render(scene, 0.0f, drawableSize);
    _warming = false;
}

MeshInstance SceneRenderer::WarmUpInstance() {
    // Nothing: every corner lands on one point, so no pixel is touched.
    return MakeInstance(glm::mat4(0.0f), Material("WarmUp", glm::vec4(1.0f)));
}

void SceneRenderer::AddWarmUpDraws() {
    const MeshInstance nothing = WarmUpInstance();
    const int mesh = _meshes->MeshFor(MeshShape::Box, 1.0f);
    for (auto* lists : {&_opaqueByMesh, &_ownedByMesh}) {
        if (static_cast<size_t>(mesh) >= lists->size()) lists->resize(static_cast<size_t>(mesh) + 1);
        (*lists)[static_cast<size_t>(mesh)].casters.push_back(nothing);
        (*lists)[static_cast<size_t>(mesh)].small.push_back(nothing);
    }
    _seeThrough.push_back({mesh, nothing, 0.0f});
    _silhouettes.emplace_back(mesh, nothing);
}

void SceneRenderer::Gather(const Scene& scene) {
    for (auto* lists : {&_opaqueByMesh, &_ownedByMesh}) {
        for (auto& draws : *lists) {
            draws.casters.clear();
            draws.small.clear();
        }
    }
    _seaPatches.clear();
    _seeThrough.clear();
    _shot.reset();
    _silhouettes.clear();
    _rig.reset();
    scene.ForEachComponent<CameraRig>([this](const CameraRig& rig) {
        if (!_rig && rig.Enabled() && rig.gameObject().ActiveInHierarchy()) _rig = rig.view;
    });
    scene.ForEachComponent<MeshRenderer>([this](const MeshRenderer& renderer) { Collect(renderer); });
    scene.ForEachComponent<ParticleEffect>([this](const ParticleEffect& effect) {
        const GameObject& object = effect.gameObject();
        if (effect.Enabled() && object.ActiveInHierarchy()) _puffs.Seen(effect, object.Id(), object.Position());
    });
    scene.ForEachComponent<VirtualCamera>([this](const VirtualCamera& camera) {
        if (!camera.Enabled() || !camera.gameObject().ActiveInHierarchy()) return;
        if (!_shot || camera.priority > _shot->priority) {
            _shot = Shot{camera.priority, camera.gameObject().Position(), camera.offset, camera.blendSeconds};
        }
    });
    _puffs.Advance(scene.GetTime().time);
    if (_warming) AddWarmUpDraws();

    // Sorted whole, from the camera's last position: what a pass leaves out later keeps the
    // rest in this order.
    std::sort(_seeThrough.begin(), _seeThrough.end(),
              [](const SeeThrough& a, const SeeThrough& b) { return a.distance > b.distance; });
    std::sort(_silhouettes.begin(), _silhouettes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const auto& puffs = _puffs.Puffs();
    _puffOrder.clear();
    for (size_t i = 0; i < puffs.size(); ++i) _puffOrder.emplace_back(glm::length(puffs[i].position - _cameraPosition), i);
    std::sort(_puffOrder.begin(), _puffOrder.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
}

void SceneRenderer::BuildBatches(const glm::mat4& lightViewProjection) {
    // Every instance costs software GL its vertices on the main thread whether or not a pixel
    // comes of it: each pass keeps only what reaches its target, in the order gathered. (The
    // warm-up's instance has no size and is never left out.)
    const ViewVolume view(_viewProjection);
    const ViewVolume sunBox(lightViewProjection);
    auto seen = [this, &view](int mesh, const MeshInstance& instance) {
        return !view.Excludes(glm::make_mat4(instance.model), _meshes->BoundsOf(mesh));
    };

    // One upload: opaque batches by mesh (shadow casters first), then what casts into the sun's
    // box, then the sea, then see-through surfaces far to near.
    _upload.clear();
    auto batch = [this, &seen](const std::vector<MeshDraws>& lists, std::vector<Batch>& batches) {
        batches.clear();
        for (size_t mesh = 0; mesh < lists.size(); ++mesh) {
            const MeshDraws& draws = lists[mesh];
            const int index = static_cast<int>(mesh);
            const size_t first = _upload.size();
            for (const MeshInstance& instance : draws.casters) {
                if (seen(index, instance)) _upload.push_back(instance);
            }
            const size_t casters = _upload.size() - first;
            for (const MeshInstance& instance : draws.small) {
                if (seen(index, instance)) _upload.push_back(instance);
            }
            if (_upload.size() > first) batches.push_back({index, first, _upload.size() - first, casters});
        }
    };
    batch(_opaqueByMesh, _opaqueBatches);
    batch(_ownedByMesh, _ownedBatches);
    _shadowBatches.clear();
    for (const auto* lists : {&_opaqueByMesh, &_ownedByMesh}) {
        for (size_t mesh = 0; mesh < lists->size(); ++mesh) {
            const MeshBounds& bounds = _meshes->BoundsOf(static_cast<int>(mesh));
            const size_t first = _upload.size();
            for (const MeshInstance& instance : (*lists)[mesh].casters) {
                if (!sunBox.Excludes(glm::make_mat4(instance.model), bounds)) _upload.push_back(instance);
            }
            const size_t count = _upload.size() - first;
            if (count > 0) _shadowBatches.push_back({static_cast<int>(mesh), first, count, count});
        }
    }
    _seaFirst = _upload.size();
    for (const SeaPatch& patch : _seaPatches) _upload.push_back(patch.instance);
    std::erase_if(_seeThrough, [&seen](const SeeThrough& surface) { return !seen(surface.mesh, surface.instance); });
    _seeThroughFirst = _upload.size();
    for (const SeeThrough& surface : _seeThrough) _upload.push_back(surface.instance);

    // Silhouettes by mesh, so each kind is one draw.
    _silhouetteBatches.clear();
    for (const auto& [mesh, instance] : _silhouettes) {
        if (!seen(mesh, instance)) continue;
        if (_silhouetteBatches.empty() || _silhouetteBatches.back().mesh != mesh) {
            _silhouetteBatches.push_back({mesh, _upload.size(), 0, 0});
        }
        ++_silhouetteBatches.back().count;
        _upload.push_back(instance);
    }

    // Puffs last, far to near in one batch: they are all the same soft sphere.
    _puffFirst = _upload.size();
    const auto& puffs = _puffs.Puffs();
    const int puffMesh = _meshes->MeshFor(MeshShape::Sphere, 1.0f);
    for (const auto& [distance, index] : _puffOrder) {
        const ParticlePuffs::Puff& puff = puffs[index];
        Material look("Puff", puff.color);
        look.unlit = puff.unlit;
        const glm::mat4 model = glm::scale(glm::translate(glm::mat4(1.0f), puff.position), glm::vec3(puff.size));
        if (!view.Excludes(model, _meshes->BoundsOf(puffMesh))) _upload.push_back(MakeInstance(model, look));
    }
    if (_warming) _upload.push_back(WarmUpInstance());
    _puffCount = _upload.size() - _puffFirst;
    _meshes->UploadInstances(_upload);
}

glm::mat4 SceneRenderer::LightViewProjection() const {
    const glm::vec3 centre = _camera.Focus();
    const glm::mat4 view = glm::lookAt(centre + SunDirection * (ShadowDepth * 0.5f), centre, glm::vec3(0, 1, 0));
    glm::mat4 projection =
        glm::ortho(-ShadowHalfExtent, ShadowHalfExtent, -ShadowHalfExtent, ShadowHalfExtent, 0.0f, ShadowDepth);
    // Snap to whole texels so shadow edges do not crawl while the camera glides.
    glm::vec4 origin = projection * view * glm::vec4(0, 0, 0, 1);
    const float half = static_cast<float>(_shadowMapSize) * 0.5f;
    const glm::vec2 texel = glm::vec2(origin) * half;
    const glm::vec2 snapped = glm::round(texel);
    projection[3][0] += (snapped.x - texel.x) / half;
    projection[3][1] += (snapped.y - texel.y) / half;
    return projection * view;
}

void SceneRenderer::DrawShadowMap(ShadowMap& map, const glm::mat4& lightViewProjection) {
    map.lightViewProjection = lightViewProjection;
    map.drawn = true;
    glBindFramebuffer(GL_FRAMEBUFFER, map.framebuffer);
    glViewport(0, 0, _shadowMapSize, _shadowMapSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);  // coins and planes are thin; both faces cast
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    _shadow->Use();
    _shadow->Set("uLightViewProjection", lightViewProjection);
    for (const Batch& batch : _shadowBatches) {
        _meshes->DrawInstanced(_meshes->CoarseOf(batch.mesh), batch.first, batch.count);
        ++_stats.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneRenderer::DrawLit(const Batch& batch) {
    // Shadow casters in full; the small items after them, which nobody sees up close, coarse.
    if (batch.casters > 0) {
        _meshes->DrawInstanced(batch.mesh, batch.first, batch.casters);
        ++_stats.drawCalls;
    }
    if (batch.count > batch.casters) {
        _meshes->DrawInstanced(_meshes->CoarseOf(batch.mesh), batch.first + batch.casters, batch.count - batch.casters);
        ++_stats.drawCalls;
    }
}

void SceneRenderer::SetLighting(const ShaderProgram& program, const glm::mat4& lightViewProjection) const {
    program.Use();
    program.Set("uViewProjection", _viewProjection);
    program.Set("uLightViewProjection", lightViewProjection);
    program.Set("uSunDirection", SunDirection);
    program.Set("uSunColor", SunColor);
    program.Set("uSkyColor", SkyColor);
    program.Set("uGroundColor", GroundColor);
    program.Set("uCameraPosition", _cameraPosition);
    program.Set("uFogColor", FogColor);
    program.Set("uFog", glm::vec2(FogStart, FogEnd));
    program.Set("uShadowMap", 1);
    program.Set("uShadowBias", ShadowBias);
}

void SceneRenderer::ReleaseSceneTarget() {
    if (_sceneFramebuffer) glDeleteFramebuffers(1, &_sceneFramebuffer);
    if (_sceneColor) glDeleteTextures(1, &_sceneColor);
    if (_sceneDepth) glDeleteRenderbuffers(1, &_sceneDepth);
    _sceneFramebuffer = _sceneColor = _sceneDepth = 0;
    _sceneSize = {0, 0};
    _sceneToStretch = false;
}

void SceneRenderer::BindSceneTarget(glm::ivec2 size, bool offscreen) {
    if (!offscreen) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    if (size != _sceneSize) {
        ReleaseSceneTarget();
        glGenFramebuffers(1, &_sceneFramebuffer);
        glGenTextures(1, &_sceneColor);
        glGenRenderbuffers(1, &_sceneDepth);
        // Unsized and given as BGRA, so that software GL keeps the texels in the window's own
        // order, the only one its fast stretch reads.
        glBindTexture(GL_TEXTURE_2D, _sceneColor);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size.x, size.y, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glBindRenderbuffer(GL_RENDERBUFFER, _sceneDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.x, size.y);
        glBindFramebuffer(GL_FRAMEBUFFER, _sceneFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _sceneColor, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _sceneDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            // Full scale it is, then: a picture at the wrong size beats none.
            ReleaseSceneTarget();
            renderScale = 1.0f;
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return;
        }
        _sceneSize = size;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, _sceneFramebuffer);
}

void SceneRenderer::StretchToWindow(glm::ivec2 drawableSize) {
    if (!_sceneToStretch) return;
    _sceneToStretch = false;
    // Drawn rather than blitted: software GL blits a scaled picture through its general pixel
    // path, but fills a plain textured rectangle on its fast one, at a fraction of the cost.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableSize.x, drawableSize.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    _stretch->Use();
    _stretch->Set("uScene", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _sceneColor);
    glBindVertexArray(_stretchVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++_stats.drawCalls;
    glBindVertexArray(0);
    // Software GL starts filling the stretch while what goes over it is sent, rather than at the swap.
    if (_software) glFlush();
}

void SceneRenderer::BeginFrame(const Scene& scene, float deltaSeconds, glm::ivec2 drawableSize) {
    _stats = {};
    _cover.reset();
    _drawableSize = drawableSize;
    _time += deltaSeconds;

    // 1. Gather this frame's renderers (the camera's last position orders see-through ones).
    Gather(scene);

    // 2. The camera frames a virtual camera's shot, else follows the game's rig, else the origin.
    const CameraView rig = _rig ? *_rig : CameraView();
    _camera.eyeOffset = rig.eyeOffset;
    _camera.focusLift = rig.focusLift;
    _camera.followSharpness = rig.followSharpness;
    const glm::vec3 target = _shot ? _shot->focus : rig.target;
    if (_shot) {
        _camera.SetShot(_shot->offset, _shot->blendSeconds);
    } else {
        _camera.SetShot(std::nullopt, _lastShotBlend);
    }
    if (_shot) _lastShotBlend = _shot->blendSeconds;
    _camera.Follow(target, deltaSeconds);
    const float aspect = drawableSize.y > 0 ? static_cast<float>(drawableSize.x) / static_cast<float>(drawableSize.y) : 1.0f;
    _camera.KeepInView(_shot ? std::vector<glm::vec3>() : rig.keepInView, aspect);
    _cameraPosition = _camera.Position();
    _viewProjection = _camera.ViewProjection(aspect);
    const glm::mat4 lightViewProjection = LightViewProjection();
    // Each pass's batches, of what can reach its target from this frame's camera and sun.
    BuildBatches(lightViewProjection);
    _stats.instances = _upload.size();

    // 3. The sun's depth map.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    // This frame's map is drawn into one; the lit scene reads the other if it has been drawn.
    ShadowMap& drawn = _shadowMaps[_nextShadowMap];
    _nextShadowMap = (_nextShadowMap + 1) % _shadowMapCount;
    _litShadowMap = _shadowMaps[_nextShadowMap].drawn ? &_shadowMaps[_nextShadowMap] : &drawn;
    DrawShadowMap(drawn, lightViewProjection);
}

bool SceneRenderer::DrawLitScene() {
    const glm::ivec2 drawableSize = _drawableSize;
    const glm::mat4& lightViewProjection = _litShadowMap->lightViewProjection;
    // Whatever ran since the depth map may have left its own state.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);

    // 4. Lit opaque batches, into the scene's target. The mirrored view turns front faces clockwise.
    const glm::ivec2 sceneSize = SceneSize(drawableSize, renderScale, _software);
    const bool offscreen = sceneSize != drawableSize || !_windowHasDepth;
    BindSceneTarget(sceneSize, offscreen);
    const bool scaled = offscreen && _sceneFramebuffer != 0;
    const glm::ivec2 viewport = scaled ? sceneSize : drawableSize;
    glViewport(0, 0, viewport.x, viewport.y);
    glClearColor(FogColor.x, FogColor.y, FogColor.z, 1.0f);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // What the UI covers is pushed to the near plane, so every pass's depth test turns it down
    // before it is shaded. Kept two texels inside, so the stretch's filtering at its edge reads
    // only what was drawn; the stretch itself stays one rectangle, llvmpipe's fast path.
    const std::optional<glm::ivec4> covered =
        _cover ? InnerBox(*_cover, drawableSize, static_cast<float>(viewport.x) / static_cast<float>(std::max(drawableSize.x, 1)),
                          scaled ? 2 : 0)
               : std::nullopt;
    if (covered) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(covered->x, covered->y, covered->z, covered->w);
        glClearDepth(0.0);
        glClear(GL_DEPTH_BUFFER_BIT);
        glClearDepth(1.0);
        glDisable(GL_SCISSOR_TEST);
    }
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, _litShadowMap->texture);
    SetLighting(*_lit, lightViewProjection);
    for (const Batch& batch : _opaqueBatches) DrawLit(batch);
    // People and what they carry mark the stencil where they are the nearest thing, so their
    // silhouettes show only behind something that is not their own.
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    for (const Batch& batch : _ownedBatches) DrawLit(batch);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glDisable(GL_STENCIL_TEST);

    // 5. The sea, each patch with its own scrolled noise, unshadowed.
    if (!_seaPatches.empty()) {
        _noise->Bind(0);
        _sea->Use();
        _sea->Set("uViewProjection", _viewProjection);
        _sea->Set("uCameraPosition", _cameraPosition);
        _sea->Set("uSunDirection", SunDirection);
        _sea->Set("uSunColor", SunColor);
        _sea->Set("uSkyColor", SkyColor);
        _sea->Set("uFogColor", FogColor);
        _sea->Set("uFog", glm::vec2(FogStart, FogEnd));
        _sea->Set("uNoise", 0);
        _sea->Set("uTime", _time);
        for (size_t i = 0; i < _seaPatches.size(); ++i) {
            _sea->Set("uNoiseOffset", _seaPatches[i].noiseOffset);
            const float* color = _seaPatches[i].instance.color;
            _sea->Set("uWaterColor", glm::vec3(color[0], color[1], color[2]));
            _meshes->DrawInstanced(_seaPatches[i].mesh, _seaFirst + i, 1);
            ++_stats.drawCalls;
        }
    }

    // 6. See-through surfaces, far to near, without writing depth.
    if (!_seeThrough.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        SetLighting(*_lit, lightViewProjection);
        for (size_t i = 0; i < _seeThrough.size(); ++i) {
            _meshes->DrawInstanced(_seeThrough[i].mesh, _seeThroughFirst + i, 1);
            ++_stats.drawCalls;
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // 7. People hidden behind stations: only where something nearer stands in front of them.
    if (!_silhouetteBatches.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glDepthFunc(GL_GREATER);
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
        _lit->Use();
        for (const Batch& batch : _silhouetteBatches) {
            _meshes->DrawInstanced(_meshes->CoarseOf(batch.mesh), batch.first, batch.count);
            ++_stats.drawCalls;
        }
        glDisable(GL_STENCIL_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // 8. Particle puffs, blended over everything, in one instanced draw.
    if (_puffCount > 0) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        SetLighting(*_lit, lightViewProjection);
        _meshes->DrawInstanced(_meshes->CoarseOf(_meshes->MeshFor(MeshShape::Sphere, 1.0f)), _puffFirst, _puffCount);
        ++_stats.drawCalls;
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    glBindVertexArray(0);
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    // 9. Stretched to the window's pixels, now or later; the UI then draws over it at full sharpness.
    _sceneToStretch = scaled;
    return scaled;
}

}  // namespace dw::gl
