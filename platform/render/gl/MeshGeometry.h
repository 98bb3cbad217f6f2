#pragma once

#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace dw::gl {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
};

// Procedural meshes of extent 1 centred on the origin, as plain triangle lists (three vertices a
// triangle, counter-clockwise seen from outside). Flat faces carry their face normal; round
// sides carry smooth normals.
namespace MeshGeometry {

std::vector<MeshVertex> Box();
std::vector<MeshVertex> Plane();  // y = 0, facing +y
std::vector<MeshVertex> Grid(int cells);  // the plane cut into cells x cells squares
std::vector<MeshVertex> Cylinder(int segments);
std::vector<MeshVertex> Cone(int segments);
std::vector<MeshVertex> Sphere(int segments, int rings);
// A capsule `aspect` times as tall as it is wide (aspect >= 1), squashed to extent 1 so that
// scaling it by (width, height, width) gives round caps again.
std::vector<MeshVertex> Capsule(float aspect, int segments, int capRings);

// A triangle list with shared vertices merged: each distinct vertex once, and three indices a
// triangle in the list's order.
struct IndexedMesh {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
};
IndexedMesh Indexed(const std::vector<MeshVertex>& triangles);

}  // namespace MeshGeometry
}  // namespace dw::gl
