#include "platform/render/gl/MeshLibrary.h"

#include "platform/render/gl/MeshGeometry.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace dw::gl {
namespace {

// Few facets: at the camera's distance a 12-sided cylinder reads as round, and flat shading
// of small props hides the rest.
constexpr int RoundSegments = 12;  // around a cylinder, cone, sphere or capsule
constexpr int SphereRings = 8;
constexpr int CapsuleCapRings = 3;
// The coarse twins: small items, the sun's depth map and silhouettes, where nobody counts facets.
constexpr int CoarseSegments = 6;
constexpr int CoarseSphereRings = 4;
constexpr int CoarseCapsuleCapRings = 2;
constexpr int SeaGridCells = 24;  // on a side; the sea's slow terms (haze, fresnel, glint direction) are worked out per vertex

// Vertex attributes: 0 position, 1 normal; instance attributes: 2-5 model, 6 colour, 7 params.
constexpr GLuint InstanceAttribute = 2;

void PointInstanceAttributes(size_t first) {
    const auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
    const size_t base = first * sizeof(MeshInstance);
    for (GLuint column = 0; column < 4; ++column) {
        glVertexAttribPointer(InstanceAttribute + column, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offsetof(MeshInstance, model) + column * 4 * sizeof(float)));
    }
    glVertexAttribPointer(InstanceAttribute + 4, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(MeshInstance, color)));
    glVertexAttribPointer(InstanceAttribute + 5, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(MeshInstance, params)));
}

}  // namespace

MeshLibrary::MeshLibrary() {
    glGenBuffers(1, &_instanceBuffer);
    // Fixed shapes first so their index is their MeshShape value.
    Add(MeshGeometry::Box());
    Add(MeshGeometry::Cylinder(RoundSegments));
    Add(MeshGeometry::Sphere(RoundSegments, SphereRings));
    Add(MeshGeometry::Cone(RoundSegments));
    Add(MeshGeometry::Plane());
    _seaGrid = Add(MeshGeometry::Grid(SeaGridCells));
    Pair(static_cast<int>(MeshShape::Cylinder), MeshGeometry::Cylinder(CoarseSegments));
    Pair(static_cast<int>(MeshShape::Sphere), MeshGeometry::Sphere(CoarseSegments, CoarseSphereRings));
    Pair(static_cast<int>(MeshShape::Cone), MeshGeometry::Cone(CoarseSegments));
}

void MeshLibrary::Pair(int mesh, const std::vector<MeshVertex>& coarse) {
    const int twin = Add(coarse);
    Mesh& fine = _meshes[static_cast<size_t>(mesh)];
    fine.coarse = twin;
    // Passes cull by the mesh they batch under and may draw its twin.
    const MeshBounds& twinBounds = _meshes[static_cast<size_t>(twin)].bounds;
    fine.bounds = {glm::min(fine.bounds.min, twinBounds.min), glm::max(fine.bounds.max, twinBounds.max)};
}

MeshLibrary::~MeshLibrary() {
    for (const Mesh& mesh : _meshes) {
        glDeleteVertexArrays(1, &mesh.vertexArray);
        glDeleteBuffers(1, &mesh.vertexBuffer);
        glDeleteBuffers(1, &mesh.indexBuffer);
    }
    glDeleteBuffers(1, &_instanceBuffer);
}

int MeshLibrary::MeshFor(MeshShape shape, float capsuleAspect) {
    if (shape != MeshShape::Capsule) return static_cast<int>(shape);
    const int steps = static_cast<int>(std::lround(std::max(capsuleAspect, 1.0f) / CapsuleAspectStep));
    auto it = _capsules.find(steps);
    if (it != _capsules.end()) return it->second;
    const float aspect = static_cast<float>(steps) * CapsuleAspectStep;
    const int index = Add(MeshGeometry::Capsule(aspect, RoundSegments, CapsuleCapRings));
    Pair(index, MeshGeometry::Capsule(aspect, CoarseSegments, CoarseCapsuleCapRings));
    _capsules.emplace(steps, index);
    return index;
}

int MeshLibrary::Add(const std::vector<MeshVertex>& triangles) {
    const MeshGeometry::IndexedMesh indexed = MeshGeometry::Indexed(triangles);
    const std::vector<MeshVertex>& vertices = indexed.vertices;
    Mesh mesh;
    mesh.coarse = static_cast<int>(_meshes.size());  // its own twin until it is given one
    mesh.indexCount = static_cast<GLsizei>(indexed.indices.size());
    if (!vertices.empty()) mesh.bounds = {vertices.front().position, vertices.front().position};
    for (const MeshVertex& vertex : vertices) {
        mesh.bounds.min = glm::min(mesh.bounds.min, vertex.position);
        mesh.bounds.max = glm::max(mesh.bounds.max, vertex.position);
    }
    glGenVertexArrays(1, &mesh.vertexArray);
    glGenBuffers(1, &mesh.vertexBuffer);
    glGenBuffers(1, &mesh.indexBuffer);
    glBindVertexArray(mesh.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(),
                 GL_STATIC_DRAW);
    // The element buffer binding belongs to the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexed.indices.size() * sizeof(uint32_t)),
                 indexed.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));

    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    for (GLuint a = InstanceAttribute; a < InstanceAttribute + 6; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    PointInstanceAttributes(0);
    glBindVertexArray(0);
    _meshes.push_back(mesh);
    return static_cast<int>(_meshes.size()) - 1;
}

void MeshLibrary::UploadInstances(const std::vector<MeshInstance>& instances) {
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    const size_t needed = std::max<size_t>(instances.size(), 1);
    if (needed > _instanceCapacity) {
        _instanceCapacity = std::max(needed, _instanceCapacity * 2);
    }
    // Orphan last frame's storage so the driver never waits for the GPU to finish with it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instanceCapacity * sizeof(MeshInstance)), nullptr, GL_STREAM_DRAW);
    if (!instances.empty()) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances.size() * sizeof(MeshInstance)), instances.data());
    }
}

void MeshLibrary::DrawInstanced(int mesh, size_t first, size_t count) const {
    if (count == 0) return;
    const Mesh& m = Get(mesh);
    glBindVertexArray(m.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    PointInstanceAttributes(first);
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
}

}  // namespace dw::gl
