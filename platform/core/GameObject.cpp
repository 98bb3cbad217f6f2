#include "platform/core/GameObject.h"

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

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

// The placement math is flattened: glm's vector and matrix products, left as calls, hand their
// vectors over through the stack in two halves and read them back whole, a stalled load each
// time. Inlined they are the same operations in the same order, so the same bits.
[[gnu::flatten]] const GameObject::WorldPlacement& GameObject::BuildWorld() const {
    const WorldPlacement* parent = _parent ? &_parent->World() : nullptr;
    WorldPlacement& w = _world;
    w.dirty = false;
    w.hasInverse = false;
    ++w.builds;
    // The same products in the same order as walking the chain each time, so the result is the
    // same to the bit.
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                            glm::scale(glm::mat4(1.0f), _localScale);
    w.localToWorld = parent ? parent->localToWorld * local : local;
    w.rotation = parent ? parent->rotation * _localRotation : _localRotation;
    w.lossyScale = parent ? parent->lossyScale * _localScale : _localScale;
    return w;
}

void GameObject::MarkWorldDirty() {
    if (_world.dirty) return;  // and so is everything under it
    _world.dirty = true;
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

[[gnu::flatten]] void GameObject::SetRotation(const glm::quat& world) {
    SetLocalRotation(_parent ? glm::inverse(_parent->Rotation()) * world : world);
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
