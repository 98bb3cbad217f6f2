/*
 * Builds unit-sized shapes as triangle lists and merges their repeated vertices into indexed
 * meshes. Flat shapes are laid out with Quad(); round ones describe an outline as Profile rings,
 * which Revolve() sweeps around the y axis, with Cap() closing flat ends. Indexed() merges only
 * vertices that match bit for bit in position and normal, so the builders take care to reach a
 * shared point by the same arithmetic.
 */
#include "platform/render/gl/MeshGeometry.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace dw::gl::MeshGeometry {
namespace {

// Corners go counter-clockwise seen from the side the normal points to; the quad is split along
// a-c into a, b, c and a, c, d.
void Quad(std::vector<MeshVertex>& out, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal) {
    // One vertex at a time: GCC 12 at -O3 misreads a list insert into an empty vector as an overflow.
    for (const glm::vec3& corner : {a, b, c, a, c, d}) out.push_back({corner, normal});
}

glm::vec3 Ring(float angle, float radius, float y) {
    return {std::cos(angle) * radius, y, std::sin(angle) * radius};
}

// The last step comes back to exactly angle 0, so the seam's vertices merge when indexed.
float Angle(int i, int segments) {
    return glm::two_pi<float>() * static_cast<float>(i % segments) / static_cast<float>(segments);
}

// A disc at height y, facing up or down.
void Cap(std::vector<MeshVertex>& out, int segments, float y, bool up) {
    const glm::vec3 normal{0.0f, up ? 1.0f : -1.0f, 0.0f};
    for (int i = 0; i < segments; ++i) {
        const glm::vec3 a = Ring(Angle(i, segments), 0.5f, y);
        const glm::vec3 b = Ring(Angle(i + 1, segments), 0.5f, y);
        const glm::vec3 centre{0.0f, y, 0.0f};
        // Growing angles run from +x to +z, which is clockwise seen from above, so the upward disc
        // takes b before a to keep its front outside.
        if (up) {
            out.insert(out.end(), {{centre, normal}, {b, normal}, {a, normal}});
        } else {
            out.insert(out.end(), {{centre, normal}, {a, normal}, {b, normal}});
        }
    }
}

// A surface of revolution from rings of (radius, y, normal radius, normal y), bottom to top.
struct Profile {
    // The normal pair need not have unit length, since Revolve() normalises it, but it must not be
    // zero.
    float radius, y, normalRadius, normalY;
};

void Revolve(std::vector<MeshVertex>& out, const std::vector<Profile>& rings, int segments) {
    // Each neighbouring pair of rings makes one band, so fewer than two rings make nothing. Rings
    // must run bottom to top, or the triangles would face inwards.
    for (size_t r = 0; r + 1 < rings.size(); ++r) {
        const Profile& lo = rings[r];
        const Profile& hi = rings[r + 1];
        for (int i = 0; i < segments; ++i) {
            const float a0 = Angle(i, segments);
            const float a1 = Angle(i + 1, segments);
            auto vertex = [](const Profile& p, float angle) {
                const glm::vec3 normal = glm::normalize(glm::vec3(std::cos(angle) * p.normalRadius, p.normalY,
                                                                  std::sin(angle) * p.normalRadius));
                return MeshVertex{Ring(angle, p.radius, p.y), normal};
            };
            // The first digit picks the ring (0 lower, 1 upper), the second the angle.
            const MeshVertex v00 = vertex(lo, a0), v01 = vertex(lo, a1), v10 = vertex(hi, a0), v11 = vertex(hi, a1);
            // Counter-clockwise from outside: angle grows from +x towards +z.
            if (lo.radius > 0.0f) out.insert(out.end(), {v00, v10, v01});
            // A ring of radius 0 is a single point, so the triangle with two corners on it would
            // have no area and is skipped. The test is against exactly 0, so poles must be given
            // that value.
            if (hi.radius > 0.0f) out.insert(out.end(), {v01, v10, v11});
        }
    }
}

}  // namespace

std::vector<MeshVertex> Box() {
    std::vector<MeshVertex> out;
    const float h = 0.5f;
    Quad(out, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});        // top
    Quad(out, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});   // bottom
    Quad(out, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});        // +x
    Quad(out, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});   // -x
    Quad(out, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});        // +z
    Quad(out, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});   // -z
    return out;
}

std::vector<MeshVertex> Plane() {
    std::vector<MeshVertex> out;
    Quad(out, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {0, 1, 0});
    return out;
}

std::vector<MeshVertex> Grid(int cells) {
    std::vector<MeshVertex> out;
    const float step = 1.0f / static_cast<float>(cells);
    for (int z = 0; z < cells; ++z) {
        for (int x = 0; x < cells; ++x) {
            const float x0 = -0.5f + step * static_cast<float>(x), z0 = -0.5f + step * static_cast<float>(z);
            Quad(out, {x0, 0, z0}, {x0, 0, z0 + step}, {x0 + step, 0, z0 + step}, {x0 + step, 0, z0}, {0, 1, 0});
        }
    }
    return out;
}

std::vector<MeshVertex> Cylinder(int segments) {
    std::vector<MeshVertex> out;
    // Both rings have a level normal while the caps bring their own, so the rim vertices stay
    // separate when indexed and the edge shades sharp.
    Revolve(out, {{0.5f, -0.5f, 1.0f, 0.0f}, {0.5f, 0.5f, 1.0f, 0.0f}}, segments);
    Cap(out, segments, 0.5f, true);
    Cap(out, segments, -0.5f, false);
    return out;
}

std::vector<MeshVertex> Cone(int segments) {
    std::vector<MeshVertex> out;
    // Slant normal of a cone of radius 0.5 and height 1: (1, 0.5) in (radial, y), normalised later.
    Revolve(out, {{0.5f, -0.5f, 1.0f, 0.5f}, {0.0f, 0.5f, 1.0f, 0.5f}}, segments);
    // The tip above has radius 0 but keeps a normal for each segment, so it stays as several
    // vertices when indexed.
    Cap(out, segments, -0.5f, false);
    return out;
}

std::vector<MeshVertex> Sphere(int segments, int rings) {
    std::vector<Profile> profile;
    for (int r = 0; r <= rings; ++r) {
        // Runs from -90 to +90 degrees, the bottom-to-top order Revolve() needs. With 8 rings, r =
        // 4 gives 0, the equator at radius 0.5.
        const float polar = glm::pi<float>() * (static_cast<float>(r) / static_cast<float>(rings) - 0.5f);
        const float c = std::cos(polar), s = std::sin(polar);
        // The cosine of a rounded quarter turn is not exactly 0, so the poles are set by hand;
        // otherwise Revolve() would emit slivers there.
        profile.push_back({r == 0 || r == rings ? 0.0f : 0.5f * c, 0.5f * s, c, s});
    }
    std::vector<MeshVertex> out;
    Revolve(out, profile, segments);
    return out;
}

std::vector<MeshVertex> Capsule(float aspect, int segments, int capRings) {
    // Below 1 the straight part would be negative and the two domes would overlap.
    aspect = std::max(aspect, 1.0f);
    const float half = aspect * 0.5f;  // half height before squashing, in widths
    // For aspect 2 this is 0.5: the domes are centred at y = -0.5 and 0.5, their poles lie at -1
    // and 1, and the squash brings those to -0.5 and 0.5.
    const float straight = half - 0.5f;
    std::vector<Profile> profile;
    auto capRing = [&](int r, float centreY, bool top) {
        const float polar = glm::half_pi<float>() * static_cast<float>(r) / static_cast<float>(capRings);
        const float c = std::cos(polar), s = std::sin(polar);
        const float y = top ? centreY + 0.5f * s : centreY - 0.5f * s;
        const bool pole = r == capRings;
        profile.push_back({pole ? 0.0f : 0.5f * c, y, c, top ? s : -s});
    };
    // The lower dome goes from pole to rim and the upper from rim to pole, so the band between the
    // two rims becomes the straight side.
    for (int r = capRings; r >= 0; --r) capRing(r, -straight, false);
    for (int r = 0; r <= capRings; ++r) capRing(r, straight, true);
    std::vector<MeshVertex> out;
    Revolve(out, profile, segments);
    // Squash to height 1; the normals follow the inverse so the instance's stretch restores them.
    for (MeshVertex& v : out) {
        v.position.y /= aspect;
        // At aspect 2 a normal (0.6, 0.8, 0) becomes (0.6, 1.6, 0) before normalising; undoing the
        // stretch halves y again and gives back the first direction.
        v.normal = glm::normalize(glm::vec3(v.normal.x, v.normal.y * aspect, v.normal.z));
    }
    return out;
}

IndexedMesh Indexed(const std::vector<MeshVertex>& triangles) {
    // Vertices are made by the same arithmetic wherever they repeat, so equal bits are the test.
    struct Key {
        float v[6];
        // Comparing bits keeps 0.0 and -0.0 apart, in step with the hash, which also reads bits.
        // Such a pair costs an extra vertex but draws the same.
        bool operator==(const Key& other) const { return std::memcmp(v, other.v, sizeof(v)) == 0; }
    };
    struct KeyHash {
        size_t operator()(const Key& key) const {
            uint32_t bits[6];
            std::memcpy(bits, key.v, sizeof(bits));
            size_t h = 1469598103934665603ull;
            for (uint32_t b : bits) h = (h ^ b) * 1099511628211ull;
            return h;
        }
    };
    IndexedMesh mesh;
    std::unordered_map<Key, uint32_t, KeyHash> seen;
    mesh.indices.reserve(triangles.size());
    for (const MeshVertex& vertex : triangles) {
        Key key{{vertex.position.x, vertex.position.y, vertex.position.z, vertex.normal.x, vertex.normal.y, vertex.normal.z}};
        // The size is read before the push, so a new key gets the index its vertex is about to
        // take. A box goes from 36 vertices to 24: each corner stays three times, once for each
        // face normal.
        auto [it, added] = seen.try_emplace(key, static_cast<uint32_t>(mesh.vertices.size()));
        if (added) mesh.vertices.push_back(vertex);
        mesh.indices.push_back(it->second);
    }
    return mesh;
}

}  // namespace dw::gl::MeshGeometry
