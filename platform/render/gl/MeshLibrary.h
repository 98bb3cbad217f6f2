#pragma once

#include "platform/render/MeshRenderer.h"
#include "platform/render/ViewVolume.h"
#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/MeshGeometry.h"

#include <map>
#include <vector>

namespace dw::gl {

// Per-instance data the lit shaders read, laid out as the instance buffer holds it.
struct MeshInstance {
    float model[16];   // object to world, with the mesh's size and offset folded in
    float color[4];    // RGBA
    float params[4];   // x: unlit, y: surface pattern, z, w: unused
};

// The procedural meshes, built once on first use and kept on the GPU for the renderer's life,
// indexed and low in polygons: software GL pays for every vertex of every instance. Every mesh
// shares one instance buffer so a batch of one kind is one instanced draw.
class MeshLibrary {
public:
    struct Mesh {
        GLuint vertexArray = 0;
        GLuint vertexBuffer = 0;
        GLuint indexBuffer = 0;
        GLsizei indexCount = 0;
        int coarse = -1;  // the same shape with fewer facets (itself for flat shapes)
        MeshBounds bounds;  // around its vertices and its coarse twin's, before the model matrix
    };

    MeshLibrary();
    ~MeshLibrary();
    MeshLibrary(const MeshLibrary&) = delete;
    MeshLibrary& operator=(const MeshLibrary&) = delete;

    // The mesh index for a shape; capsules come in a few fixed height-to-width ratios.
    int MeshFor(MeshShape shape, float capsuleAspect);
    // A plane of extent 1 cut into a fine grid, for surfaces shaded per vertex.
    int SeaGrid() const { return _seaGrid; }
    const Mesh& Get(int index) const { return _meshes[static_cast<size_t>(index)]; }
    // The low-poly twin of a mesh, for what is small on screen or only seen as a shadow.
    int CoarseOf(int index) const { return Get(index).coarse; }
    // The box that holds a mesh and its coarse twin, in the mesh's own space.
    const MeshBounds& BoundsOf(int index) const { return Get(index).bounds; }
    int Count() const { return static_cast<int>(_meshes.size()); }

    // Uploads this frame's instances (replacing the last frame's).
    void UploadInstances(const std::vector<MeshInstance>& instances);
    // Draws `count` instances of a mesh starting at `first` in the uploaded buffer.
    void DrawInstanced(int mesh, size_t first, size_t count) const;

    static constexpr float CapsuleAspectStep = 0.125f;  // ratio between cached capsule shapes

private:
    int Add(const std::vector<MeshVertex>& triangles);
    void Pair(int mesh, const std::vector<MeshVertex>& coarse);  // adds mesh's coarse twin

    std::vector<Mesh> _meshes;
    std::map<int, int> _capsules;  // aspect in steps -> mesh index
    int _seaGrid = -1;
    GLuint _instanceBuffer = 0;
    size_t _instanceCapacity = 0;  // instances the buffer holds
};

}  // namespace dw::gl
