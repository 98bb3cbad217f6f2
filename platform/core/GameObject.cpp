#include "platform/core/GameObject.h"

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dw {

GameObject::GameObject(Scene& scene, std::string objectName, uint64_t id)
    : name(std::move(objectName)), _scene(scene), _casts(scene._casts), _id(id) {}

GameObject::~GameObject() {
    // Handles to this object read none while its subtree goes, so nothing reaches a half-deleted
    // parent. Children first, then our components, so no component outlives an object it may
    // point at.
    EndLife();
    _children.clear();
    _components.clear();
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    const bool wasActive = ActiveInHierarchy();
    _activeSelf = active;
    RefreshActiveInHierarchy();
    PropagateActive(wasActive);
}

void GameObject::RefreshActiveInHierarchy() {
    const bool active = _activeSelf && (!_parent || _parent->_activeInHierarchy);
    if (active == _activeInHierarchy) return;  // and nothing under it changes either
    _activeInHierarchy = active;
    for (const auto& child : _children) child->RefreshActiveInHierarchy();
}

void GameObject::PropagateActive(bool wasActive) {
    const bool isActive = ActiveInHierarchy();
    if (wasActive == isActive) return;
    if (isActive) {
        _scene.WakeObject(*this);
    } else {
        _scene.DeactivateObject(*this);
    }
}

GameObject* GameObject::FindChild(const std::string& childName) const {
    for (const auto& child : _children) {
        if (child->name == childName) return child.get();
    }
    return nullptr;
}

std::unique_ptr<GameObject> GameObject::DetachChild(GameObject* child) {
    // From the back: the child leaving is most often the last one added (a flying item).
    auto it = std::find_if(_children.rbegin(), _children.rend(), [&](const auto& c) { return c.get() == child; });
    if (it == _children.rend()) return nullptr;
    auto owned = std::move(*it);
    _children.erase(std::next(it).base());
    return owned;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    for (GameObject* p = parent; p; p = p->_parent) {
        if (p == this) {
            Log::Error("\"{}\" cannot become a child of \"{}\", which is itself or inside it; the parent is kept",
                       name, parent->name);
            return;
        }
    }
    if (parent && &parent->_scene != &_scene) {
        Log::Error("\"{}\" cannot become a child of \"{}\" in another scene; the parent is kept", name, parent->name);
        return;
    }
    const glm::vec3 worldPosition = Position();
    const glm::quat worldRotation = Rotation();
    const glm::vec3 worldScale = LossyScale();
    const bool wasActive = ActiveInHierarchy();

    std::unique_ptr<GameObject> self = _parent ? _parent->DetachChild(this) : _scene.DetachRoot(this);
    _parent = parent;
    if (parent) {
        parent->_children.push_back(std::move(self));
    } else {
        _scene.AddRoot(std::move(self));
    }

    if (worldPositionStays) {
        // Placement from the world pose kept above, the way LossyScale reads it; a matrix
        // decomposition would fold an uneven parent scale into the rotation.
        if (parent) {
            _localPosition = parent->InverseTransformPoint(worldPosition);
            _localRotation = glm::normalize(glm::inverse(parent->Rotation()) * worldRotation);
            const glm::vec3 parentScale = parent->LossyScale();
            for (int i = 0; i < 3; ++i) {
                _localScale[i] = parentScale[i] != 0.0f ? worldScale[i] / parentScale[i] : worldScale[i];
            }
        } else {
            _localPosition = worldPosition;
            _localRotation = worldRotation;
            _localScale = worldScale;
        }
    }
    MarkWorldDirty();
    RefreshActiveInHierarchy();
    // Moved under an object that is going: it goes with it.
    if (parent && parent->_pendingDestroy) _scene.Destroy(this);
    PropagateActive(wasActive);
}

size_t GameObject::SiblingIndex() const {
    if (!_parent) {
        _scene.CompactRoots();
        const auto& roots = _scene._roots;
        return _rootSlot < roots.size() && roots[_rootSlot].get() == this ? _rootSlot : 0;
    }
    const auto& siblings = _parent->_children;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) return i;
    }
    return 0;
}

void GameObject::SetSiblingIndex(size_t index) {
    if (!_parent) _scene.CompactRoots();
    auto& siblings = _parent ? _parent->_children : _scene._roots;
    const size_t from = SiblingIndex();
    index = std::min(index, siblings.size() - 1);
    if (from == index) return;
    auto self = std::move(siblings[from]);
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(from));
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
    if (!_parent) {
        for (size_t i = std::min(from, index); i <= std::max(from, index); ++i) siblings[i]->_rootSlot = i;
    }
}

namespace {

#if defined(__SSE2__) && !defined(__FMA__)
// glm's placement products four lanes at a time. Each lane does the very operations glm's scalar
// code does, in its order and with no fused multiply-add, so the bits are the same (the sign of
// a zero included); the compiler leaves glm's version as one float at a time.
struct Columns {
    __m128 c[4];
};

__m128 Lane(__m128 v, int lane) {
    switch (lane) {
        case 0: return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 0, 0, 0));
        case 1: return _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1));
        case 2: return _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2));
        default: return _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3));
    }
}

// Column b of a product a * B, as glm sums it: ((a0 b0 + a1 b1) + a2 b2) + a3 b3.
__m128 Times(const Columns& a, __m128 b) {
    __m128 sum = _mm_mul_ps(a.c[0], Lane(b, 0));
    sum = _mm_add_ps(sum, _mm_mul_ps(a.c[1], Lane(b, 1)));
    sum = _mm_add_ps(sum, _mm_mul_ps(a.c[2], Lane(b, 2)));
    return _mm_add_ps(sum, _mm_mul_ps(a.c[3], Lane(b, 3)));
}

Columns Times(const Columns& a, const Columns& b) {
    return {{Times(a, b.c[0]), Times(a, b.c[1]), Times(a, b.c[2]), Times(a, b.c[3])}};
}

Columns Load(const glm::mat4& m) {
    return {{_mm_loadu_ps(&m[0][0]), _mm_loadu_ps(&m[1][0]), _mm_loadu_ps(&m[2][0]), _mm_loadu_ps(&m[3][0])}};
}

void Store(const Columns& m, glm::mat4& out) {
    for (int i = 0; i < 4; ++i) _mm_storeu_ps(&out[i][0], m.c[i]);
}

// translate(I, p)'s last column as glm builds it: the identity's last column plus its others
// times p, in that order.
__m128 TranslationColumn(const glm::vec3& p) {
    const __m128 e0 = _mm_setr_ps(1.0f, 0.0f, 0.0f, 0.0f);
    const __m128 e1 = _mm_setr_ps(0.0f, 1.0f, 0.0f, 0.0f);
    const __m128 e2 = _mm_setr_ps(0.0f, 0.0f, 1.0f, 0.0f);
    const __m128 e3 = _mm_setr_ps(0.0f, 0.0f, 0.0f, 1.0f);
    const __m128 t = _mm_add_ps(_mm_mul_ps(e0, _mm_set1_ps(p.x)), _mm_mul_ps(e1, _mm_set1_ps(p.y)));
    return _mm_add_ps(_mm_add_ps(t, _mm_mul_ps(e2, _mm_set1_ps(p.z))), e3);
}

// translate(I, p) * mat4_cast(q) * scale(I, s), then parent * that when there is a parent.
void WorldMatrix(const glm::mat4* parent, const glm::vec3& p, const glm::quat& q, const glm::vec3& s,
                 glm::mat4& out) {
    const __m128 e0 = _mm_setr_ps(1.0f, 0.0f, 0.0f, 0.0f);
    const __m128 e1 = _mm_setr_ps(0.0f, 1.0f, 0.0f, 0.0f);
    const __m128 e2 = _mm_setr_ps(0.0f, 0.0f, 1.0f, 0.0f);
    const __m128 e3 = _mm_setr_ps(0.0f, 0.0f, 0.0f, 1.0f);
    const Columns translation{{e0, e1, e2, TranslationColumn(p)}};
    const glm::mat3 r = glm::mat3_cast(q);
    const Columns rotation{{_mm_setr_ps(r[0][0], r[0][1], r[0][2], 0.0f), _mm_setr_ps(r[1][0], r[1][1], r[1][2], 0.0f),
                            _mm_setr_ps(r[2][0], r[2][1], r[2][2], 0.0f), e3}};
    const Columns scale{{_mm_mul_ps(e0, _mm_set1_ps(s.x)), _mm_mul_ps(e1, _mm_set1_ps(s.y)),
                         _mm_mul_ps(e2, _mm_set1_ps(s.z)), e3}};
    const Columns local = Times(Times(translation, rotation), scale);
    Store(parent ? Times(Load(*parent), local) : local, out);
}

// The last column of WorldMatrix alone. With a finite position and a rotation whose matrix is
// finite, the rotation and scale columns add only zeros of either sign to the translation
// column, and a sum ending in +0 reads -0 as +0 just as that column already has it: so the
// local placement's last column is the translation column, to the bit, whatever the scale.
// False, with nothing written, when that does not hold.
bool WorldPosition(const glm::mat4* parent, const glm::vec3& p, const glm::quat& q, glm::mat4& out) {
    constexpr float Largest = std::numeric_limits<float>::max();
    constexpr float Turn = 1e18f;  // below it every product in mat3_cast stays finite
    if (!(std::abs(p.x) <= Largest && std::abs(p.y) <= Largest && std::abs(p.z) <= Largest)) return false;
    if (!(std::abs(q.x) < Turn && std::abs(q.y) < Turn && std::abs(q.z) < Turn && std::abs(q.w) < Turn)) return false;
    const __m128 t = TranslationColumn(p);
    _mm_storeu_ps(&out[3][0], parent ? Times(Load(*parent), t) : t);
    return true;
}
#else
void WorldMatrix(const glm::mat4* parent, const glm::vec3& p, const glm::quat& q, const glm::vec3& s,
                 glm::mat4& out) {
    const glm::mat4 local =
        glm::translate(glm::mat4(1.0f), p) * glm::mat4_cast(q) * glm::scale(glm::mat4(1.0f), s);
    out = parent ? *parent * local : local;
}

// Elsewhere the compiler may fuse the products, so the whole matrix is always worked out.
bool WorldPosition(const glm::mat4*, const glm::vec3&, const glm::quat&, glm::mat4&) { return false; }
#endif

}  // namespace

// The placement math is flattened: glm's vector and matrix products, left as calls, hand their
// vectors over through the stack in two halves and read them back whole, a stalled load each
// time. Inlined they are the same operations in the same order, so the same bits.
[[gnu::flatten]] const GameObject::WorldPlacement& GameObject::BuildPlacement() const {
    // The parent's whole: a child's position is the parent's matrix times its own.
    const WorldPlacement* parent = _parent ? &_parent->World() : nullptr;
    WorldPlacement& w = _world;
    w.dirty = false;
    w.hasInverse = false;
    w.hasInverseRotation = false;
    ++w.builds;
    // The same products in the same order as walking the chain each time, so the result is the
    // same to the bit.
    const glm::mat4* above = parent ? &parent->localToWorld : nullptr;
    w.hasMatrix = !WorldPosition(above, _localPosition, _localRotation, w.localToWorld);
    if (w.hasMatrix) WorldMatrix(above, _localPosition, _localRotation, _localScale, w.localToWorld);
    w.rotation = parent ? parent->rotation * _localRotation : _localRotation;
    w.lossyScale = parent ? parent->lossyScale * _localScale : _localScale;
    return w;
}

[[gnu::flatten]] const GameObject::WorldPlacement& GameObject::BuildWorld() const {
    if (_world.dirty) BuildPlacement();
    if (!_world.hasMatrix) {
        // The same placement, so the same build: the parent has not changed since (that would
        // have marked this one), and the last column comes out as it already is.
        const WorldPlacement* parent = _parent ? &_parent->World() : nullptr;
        WorldMatrix(parent ? &parent->localToWorld : nullptr, _localPosition, _localRotation, _localScale,
                    _world.localToWorld);
        _world.hasMatrix = true;
    }
    return _world;
}

void GameObject::MarkWorldDirty() {
    if (_world.dirty) return;  // and so is everything under it
    _world.dirty = true;
    _world.hasMatrix = false;
    for (const auto& child : _children) child->MarkWorldDirty();
}

[[gnu::flatten]] const glm::mat4& GameObject::WorldToLocal() const {
    const WorldPlacement& w = World();
    if (!w.hasInverse) {
        _world.worldToLocal = glm::inverse(w.localToWorld);
        _world.hasInverse = true;
    }
    return _world.worldToLocal;
}

[[gnu::flatten]] void GameObject::SetPosition(const glm::vec3& world) {
    SetLocalPosition(_parent ? glm::vec3(_parent->WorldToLocal() * glm::vec4(world, 1.0f)) : world);
}

[[gnu::flatten]] const glm::quat& GameObject::InverseRotation() const {
    const WorldPlacement& w = Placement();
    if (!w.hasInverseRotation) {
        _world.inverseRotation = glm::inverse(w.rotation);
        _world.hasInverseRotation = true;
    }
    return _world.inverseRotation;
}

[[gnu::flatten]] void GameObject::SetRotation(const glm::quat& world) {
    SetLocalRotation(_parent ? _parent->InverseRotation() * world : world);
}

[[gnu::flatten]] glm::vec3 GameObject::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}

[[gnu::flatten]] glm::vec3 GameObject::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(WorldToLocal() * glm::vec4(world, 1.0f));
}

[[gnu::flatten]] glm::vec3 GameObject::Forward() const { return Rotation() * glm::vec3(0.0f, 0.0f, 1.0f); }

void GameObject::Attach(std::unique_ptr<Component> component) {
    component->_gameObject = this;
    Component* raw = component.get();
    _components.push_back(std::move(component));
    _scene.OnComponentAdded(raw);
}

}  // namespace dw
