#pragma once

#include "platform/core/ComponentCasts.h"
#include "platform/core/Ref.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace dw {

class Component;
class Scene;

// A scene object: a name, a tag, an active flag, a transform in its parent's space, and the
// components that give it behaviour. Objects own their children; the scene owns the roots.
class GameObject final : public Object {
public:
    GameObject(Scene& scene, std::string name, uint64_t id);
    ~GameObject() override;

    std::string name;
    std::string tag;

    uint64_t Id() const { return _id; }
    Scene& GetScene() const { return _scene; }

    // Active state. An inactive object's components neither start nor tick; deactivating one
    // calls OnDisable and ends its components' sequences (activating does not bring them back).
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    // True from Destroy until the end of the frame, when the object is deleted.
    bool IsPendingDestroy() const { return _pendingDestroy; }

    // Transform, in the parent's space. Setting one to other bits marks the world placement of
    // this object and everything under it to be worked out again when next read; setting the
    // bits it has (an object put each frame where it already is) keeps it.
    const glm::vec3& LocalPosition() const { return _localPosition; }
    const glm::quat& LocalRotation() const { return _localRotation; }
    const glm::vec3& LocalScale() const { return _localScale; }
    void SetLocalPosition(const glm::vec3& position) { SetLocal(_localPosition, position); }
    void SetLocalRotation(const glm::quat& rotation) { SetLocal(_localRotation, rotation); }
    void SetLocalScale(const glm::vec3& scale) { SetLocal(_localScale, scale); }

    GameObject* Parent() const { return _parent; }
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return _children; }
    GameObject* FindChild(const std::string& childName) const;
    // Reparents; with worldPositionStays the object keeps its world position, rotation and
    // (lossy) scale. A parent inside this object is refused with an error.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    // Place among the parent's children (or the scene's roots): layouts follow this order.
    size_t SiblingIndex() const;
    // Moves the object to that place, clamped to the last one.
    void SetSiblingIndex(size_t index);

    // The world placement is worked out once and kept until the local placement or any parent's
    // changes; reading it again costs one flag.
    const glm::mat4& LocalToWorld() const { return World().localToWorld; }
    const glm::mat4& WorldToLocal() const;
    glm::vec3 Position() const { return glm::vec3(Placement().localToWorld[3]); }
    void SetPosition(const glm::vec3& world);
    glm::quat Rotation() const { return Placement().rotation; }
    // Both at once, for a caller that needs both: one look up the chain instead of two.
    void GetPositionAndRotation(glm::vec3& position, glm::quat& rotation) const {
        const WorldPlacement& w = Placement();
        position = glm::vec3(w.localToWorld[3]);
        rotation = w.rotation;
    }
    void SetRotation(const glm::quat& world);
    // Goes up each time the world placement is built again: a caller that saw the same number
    // before has seen this very placement.
    uint64_t WorldPlacementBuilds() const { return Placement().builds; }
    glm::vec3 LossyScale() const { return Placement().lossyScale; }
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 Forward() const;  // world +z of the object

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        component->_class = ComponentTypeNumber<T>();
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components) {
            if (auto* t = _casts.Cast<T>(c.get(), ClassOf(c.get()))) return t;
        }
        return nullptr;
    }

    template <class T>
    T* GetComponentInChildren() const {
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& child : _children) {
            if (auto* t = child->GetComponentInChildren<T>()) return t;
        }
        return nullptr;
    }

    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out) const {
        for (const auto& c : _components) {
            if (auto* t = _casts.Cast<T>(c.get(), ClassOf(c.get()))) out.push_back(t);
        }
        for (const auto& child : _children) child->GetComponentsInChildren(out);
    }

    // The first T here or below, in the order GetComponentsInChildren lists them, that accept
    // takes; the walk stops there.
    template <class T, class Accept>
    T* FindComponentInChildren(const Accept& accept) const {
        for (const auto& c : _components) {
            if (auto* t = _casts.Cast<T>(c.get(), ClassOf(c.get())); t && accept(*t)) return t;
        }
        for (const auto& child : _children) {
            if (auto* t = child->FindComponentInChildren<T>(accept)) return t;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

private:
    friend class Scene;
    void Attach(std::unique_ptr<Component> component);
    // A template, so that it is compiled where Component is complete.
    template <class C>
    static size_t ClassOf(const C* component) {
        return component->_class;
    }
    std::unique_ptr<GameObject> DetachChild(GameObject* child);
    void PropagateActive(bool wasActive);
    // Works out ActiveInHierarchy again from the parent's, and under it where it changed.
    void RefreshActiveInHierarchy();

    // The world placement, built from the local one and the parent's when first read after a
    // change. Everything under a dirty object is dirty too, so marking stops at an object that
    // already is; building one builds its parents first. Most reads want the position and
    // rotation only (a fighter followed, a body synced), so the rest of the matrix waits until
    // something reads it.
    struct WorldPlacement {
        glm::mat4 localToWorld{1.0f};  // its last column (the position) is kept whenever clean
        glm::mat4 worldToLocal{1.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 lossyScale{1.0f};
        uint64_t builds = 0;      // how many times it was built
        bool dirty = true;        // the local placement or a parent's changed since it was built
        bool hasMatrix = false;   // localToWorld is whole for this build
        bool hasInverse = false;  // worldToLocal is for this build
        glm::quat inverseRotation{1.0f, 0.0f, 0.0f, 0.0f};
        bool hasInverseRotation = false;  // inverseRotation is for this build
    };
    // Position, rotation and scale.
    const WorldPlacement& Placement() const { return _world.dirty ? BuildPlacement() : _world; }
    // All of it, the matrix too.
    const WorldPlacement& World() const { return _world.hasMatrix ? _world : BuildWorld(); }
    const WorldPlacement& BuildPlacement() const;
    const WorldPlacement& BuildWorld() const;
    // inverse(Rotation()), kept with the placement: a child set in world terms each step under
    // a parent at rest does not work it out again.
    const glm::quat& InverseRotation() const;
    void MarkWorldDirty();
    template <class T>
    void SetLocal(T& field, const T& value) {
        // Exact bits, which tell +0 from -0 and keep a NaN that has not changed.
        if (std::memcmp(&field, &value, sizeof(T)) == 0) return;
        field = value;
        MarkWorldDirty();
    }

    Scene& _scene;
    ComponentCasts& _casts;  // the scene's
    uint64_t _id;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;  // _activeSelf here and in every parent, kept as they change
    bool _pendingDestroy = false;
    GameObject* _parent = nullptr;
    size_t _rootSlot = 0;  // its index in the scene's root list, while it is a root
    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
    std::vector<std::unique_ptr<GameObject>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    mutable WorldPlacement _world;
};

}  // namespace dw
