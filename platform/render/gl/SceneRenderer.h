#pragma once

#include "platform/core/Ref.h"
#include "platform/render/CameraRig.h"
#include "platform/render/FollowCamera.h"
#include "platform/render/gl/MeshLibrary.h"
#include "platform/render/ParticlePuffs.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dw {
class GameObject;
class Material;
class MeshRenderer;
class Scene;
}  // namespace dw

namespace dw::gl {

class NoiseTexture;
class ShaderProgram;

// Draws a scene: gathers every visible MeshRenderer each frame into one batch per mesh kind, and
// draws each batch instanced — first into the sun's shadow map (items smaller than a hand and
// floors are left out), then lit, then the sea (any renderer whose material has noiseTexture),
// then see-through surfaces, then the silhouettes of people behind something, then particle
// puffs. Each pass leaves out what lies wholly outside its target (the camera's view, the sun's
// box). Small items, shadows and silhouettes use coarse twins of the round meshes. Needs a
// current OpenGL 3.3 core context for its whole life.
class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // One frame into the default framebuffer of `drawableSize` px. The camera follows the first
    // active CameraRig's target, else the origin; while a VirtualCamera is active the one of
    // highest priority frames the shot instead.
    void Render(const Scene& scene, float deltaSeconds, glm::ivec2 drawableSize) {
        BeginFrame(scene, deltaSeconds, drawableSize);
        FinishFrame();
    }
    // The same frame in two halves, so that the caller's own work can run while the sun's depth
    // map is filled: Begin gathers the renderers, moves the camera (ViewProjection is this
    // frame's from then on) and sends the depth map; Finish draws the lit scene. The scene must
    // not change in between.
    void BeginFrame(const Scene& scene, float deltaSeconds, glm::ivec2 drawableSize);
    void FinishFrame() {
        if (DrawLitScene()) StretchToWindow(_drawableSize);
    }
    // Finish in two steps. Software GL stretching a scene it is still filling waits for its raster
    // threads to finish it; drawn into its own target and stretched once filled (at the start of
    // the next frame, say), the scene costs the main thread nothing while they work.
    // DrawLitScene draws it and says whether it went into the scene's own target, and so still
    // has to be stretched over the window; StretchToWindow does that, once, for the scene drawn
    // last. Nothing may draw into the window between them: the scene's target stays bound.
    bool DrawLitScene();
    void StretchToWindow(glm::ivec2 drawableSize);
    // A rectangle of the window (drawable px, from its top left: x0, y0, x1, y1) that this
    // frame's UI covers with something opaque. The lit scene leaves it unshaded: nobody would see
    // it, and software GL pays for every pixel. Cleared by BeginFrame.
    void CoverWithUi(glm::vec4 rect) { _cover = rect; }
    // Software GL builds its code for each new mix of shader and state the first time it draws
    // one, tens of ms on a cold shader cache: a puff burst or the first frame that reads the
    // frame before's depth map would stall mid-game. This draws the scene as frames do, every
    // pass with one more instance that covers no pixel, so it is all built now. Call it before
    // the first frame's BeginFrame, with the scene as that frame will draw it.
    void WarmUp(const Scene& scene, glm::ivec2 drawableSize);

    // The scene is drawn at this fraction of the drawable's pixels and stretched to fill it (the
    // UI drawn after it stays sharp). Software GL shades every pixel on the CPU, so there it
    // starts below 1.
    float renderScale = 1.0f;
    static constexpr float SoftwareRenderScale = 0.6f;
    bool IsSoftware() const { return _software; }

    // The tags the game gives the people who show through what stands in front of them and the
    // things they carry (which show no silhouette and never make their carrier's show). Empty:
    // no silhouettes.
    std::string silhouetteTag;
    std::string carriedTag;

    FollowCamera& Camera() { return _camera; }
    // World to clip space of the last frame, mirror included (for projecting world canvases).
    const glm::mat4& ViewProjection() const { return _viewProjection; }

    struct Stats {
        size_t instances = 0;
        size_t drawCalls = 0;
    };
    const Stats& LastFrameStats() const { return _stats; }

private:
    struct SeaPatch {
        int mesh;
        MeshInstance instance;
        glm::vec2 noiseOffset;
    };
    struct SeeThrough {
        int mesh;
        MeshInstance instance;
        float distance;  // m from the camera, for back-to-front order
    };
    struct Batch {
        int mesh;
        size_t first;
        size_t count;
        size_t casters;  // the first this many cast shadows, drawn in full; the rest (small items, floors) do not
    };
    struct MeshDraws {
        std::vector<MeshInstance> casters;
        std::vector<MeshInstance> small;
    };

    void Collect(const MeshRenderer& renderer);
    void Gather(const Scene& scene);
    // Once the camera has moved: each pass's batches and the frame's one upload.
    void BuildBatches(const glm::mat4& lightViewProjection);
    static MeshInstance WarmUpInstance();
    void AddWarmUpDraws();
    struct ShadowMap {
        GLuint texture = 0;
        GLuint framebuffer = 0;
        glm::mat4 lightViewProjection{1.0f};  // world to this map, as it was drawn
        bool drawn = false;
    };
    glm::mat4 LightViewProjection() const;
    void DrawShadowMap(ShadowMap& map, const glm::mat4& lightViewProjection);
    void DrawLit(const Batch& batch);
    void SetLighting(const ShaderProgram& program, const glm::mat4& lightViewProjection) const;
    // The framebuffer the scene is drawn into at `size` px: the default one at full scale, else
    // an offscreen one kept until the size changes.
    void BindSceneTarget(glm::ivec2 size, bool offscreen);
    void ReleaseSceneTarget();

    std::unique_ptr<MeshLibrary> _meshes;
    std::unique_ptr<NoiseTexture> _noise;
    std::unique_ptr<ShaderProgram> _lit;
    std::unique_ptr<ShaderProgram> _sea;
    std::unique_ptr<ShaderProgram> _shadow;
    std::unique_ptr<ShaderProgram> _stretch;
    GLuint _stretchVertexArray = 0;  // empty: the stretch makes its corners from the vertex number
    ShadowMap _shadowMaps[2];
    int _shadowMapCount = 1;
    int _nextShadowMap = 0;                 // the map this frame's depth goes into
    const ShadowMap* _litShadowMap = nullptr;  // the map this frame's lit scene reads
    bool _software = false;  // the driver shades on the CPU
    int _shadowMapSize = 0;  // texels on a side; smaller on software GL
    // The window's framebuffer has no depth buffer (software GL opens it bare): the scene is
    // then always drawn offscreen, at full scale too.
    bool _windowHasDepth = true;
    bool _sceneToStretch = false;  // the last scene drawn is in its target, not stretched yet
    std::optional<glm::vec4> _cover;  // this frame's, from CoverWithUi
    GLuint _sceneFramebuffer = 0;  // offscreen target below full scale
    GLuint _sceneColor = 0;        // texture, read by the stretch
    GLuint _sceneDepth = 0;
    glm::ivec2 _sceneSize{0};  // px of the offscreen target

    FollowCamera _camera;
    glm::mat4 _viewProjection{1.0f};
    glm::ivec2 _drawableSize{0};           // px of this frame's default framebuffer
    glm::vec3 _cameraPosition{0.0f};
    float _time = 0;  // s the renderer has run, for the sea's ripple drift

    // This frame's gathered draws; the vectors keep their storage between frames.
    std::vector<MeshDraws> _opaqueByMesh;
    std::vector<MeshDraws> _ownedByMesh;  // people and what they carry, drawn after the rest
    std::vector<Batch> _ownedBatches;
    std::vector<Batch> _shadowBatches;  // the casters in the sun's box, opaque then owned
    std::vector<SeaPatch> _seaPatches;
    std::vector<SeeThrough> _seeThrough;
    std::vector<MeshInstance> _upload;
    std::vector<Batch> _opaqueBatches;
    std::vector<std::pair<int, MeshInstance>> _silhouettes;  // mesh and look of each part of a person
    std::vector<Batch> _silhouetteBatches;
    size_t _seaFirst = 0;
    size_t _seeThroughFirst = 0;
    std::optional<CameraView> _rig;  // this frame's, as the game set it
    struct Shot {
        int priority;
        glm::vec3 focus;   // m, the virtual camera's object
        glm::vec3 offset;  // m, its eye from there
        float blendSeconds;
    };
    std::optional<Shot> _shot;  // this frame's winning virtual camera
    ParticlePuffs _puffs;
    size_t _puffFirst = 0;
    size_t _puffCount = 0;
    std::vector<std::pair<float, size_t>> _puffOrder;  // (m from the camera, puff) this frame
    float _lastShotBlend = 0.5f;  // s, the last shot's blend, also the way back from it
    Stats _stats;
    bool _warming = false;  // inside WarmUp: every pass draws one more instance
};

}  // namespace dw::gl
