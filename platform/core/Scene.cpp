#include "platform/core/Scene.h"

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/resources/TemplateRegistry.h"

#include <algorithm>

namespace dw {

namespace {
constexpr double FixedStepEpsilon = 1e-7;  // s, so 50 steps fit in exactly one second

void CollectComponents(GameObject& object, std::vector<Component*>& out) {
    for (const auto& c : object.Components()) out.push_back(c.get());
    for (const auto& child : object.Children()) CollectComponents(*child, out);
}
}  // namespace

Scene::Scene(const TemplateRegistry* templates) : _templates(templates) {}

Scene::~Scene() { Unload(); }

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
    auto object = std::make_unique<GameObject>(*this, std::move(name), _nextObjectId++);
    GameObject& ref = *object;
    ++_objectCount;
    if (parent) {
        ref._parent = parent;
        parent->_children.push_back(std::move(object));
    } else {
        _roots.push_back(std::move(object));
    }
    return ref;
}

GameObject* Scene::Instantiate(const std::string& path, GameObject* parent) {
    const TemplateBuilder* builder = _templates ? _templates->Find(path) : nullptr;
    if (!builder) {
        Log::Error("No template at resource path \"{}\": register one in the content templates", path);
        return nullptr;
    }
    const auto slash = path.find_last_of('/');
    GameObject* root = nullptr;
    Build([&] {
        root = &CreateObject(slash == std::string::npos ? path : path.substr(slash + 1), parent);
        (*builder)(*root);
    });
    return root;
}

void Scene::Build(const std::function<void()>& f) {
    ++_buildDepth;
    f();
    if (--_buildDepth > 0) return;
    // Wake in creation order. An Awake may build more objects (a nested Build wakes its own
    // batch), so take the batch out of the pending list before walking it.
    while (!_pendingAwake.empty()) {
        std::vector<Component*> batch;
        batch.swap(_pendingAwake);
        for (Component* c : batch) {
            if (!c->_destroyed && c->gameObject().ActiveInHierarchy()) Awaken(c);
        }
    }
}

std::unique_ptr<GameObject> Scene::DetachRoot(GameObject* object) {
    auto it = std::find_if(_roots.begin(), _roots.end(), [&](const auto& r) { return r.get() == object; });
    if (it == _roots.end()) return nullptr;
    auto owned = std::move(*it);
    _roots.erase(it);
    return owned;
}

void Scene::OnComponentAdded(Component* component) {
    _components.push_back(component);
    if (_buildDepth > 0) {
        _pendingAwake.push_back(component);
    } else if (component->gameObject().ActiveInHierarchy()) {
        Awaken(component);
    }
}

void Scene::Awaken(Component* component) {
    if (component->_awoken) return;
    component->_awoken = true;
    component->Awake();
    if (component->_destroyed) return;
    if (component->_enabled && component->gameObject().ActiveInHierarchy()) NotifyEnabled(*component, true);
    _pendingStart.push_back(component);
}

void Scene::NotifyEnabled(Component& component, bool enabled) {
    if (enabled == component._enabledCalled) return;
    component._enabledCalled = enabled;
    if (enabled) {
        component.OnEnable();
    } else {
        component.OnDisable();
    }
}

void Scene::WakeObject(GameObject& object) {
    std::vector<Component*> components;
    CollectComponents(object, components);
    for (Component* c : components) {
        if (c->_destroyed || !c->gameObject().ActiveInHierarchy()) continue;
        if (!c->_awoken) {
            Awaken(c);
        } else if (c->_enabled) {
            NotifyEnabled(*c, true);
        }
    }
}

void Scene::DeactivateObject(GameObject& object) {
    std::vector<Component*> components;
    CollectComponents(object, components);
    for (Component* c : components) {
        if (c->_destroyed || !c->_awoken) continue;
        NotifyEnabled(*c, false);
        _sequences.StopAll(c);
    }
}

void Scene::Destroy(GameObject* object) {
    if (!object || object->_pendingDestroy) return;
    std::vector<GameObject*> stack{object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->_pendingDestroy = true;
        for (const auto& child : o->_children) stack.push_back(child.get());
    }
    _destroyQueue.emplace_back(object);
}

void Scene::Destroy(GameObject* object, double delaySeconds) {
    if (!object) return;
    if (delaySeconds <= 0) {
        Destroy(object);
        return;
    }
    _delayedDestroys.push_back({object, _time.time + delaySeconds});
}

bool Scene::IsDead(const Component* component) { return component->_destroyed; }

void Scene::RunStarts() {
    // A component starts once it is awake, enabled and its object is active; one that is not
    // yet waits for a later frame.
    std::vector<Component*> due;
    due.swap(_pendingStart);
    for (Component* c : due) {
        if (c->_destroyed || c->_started) continue;
        if (!c->IsActiveAndEnabled()) {
            _pendingStart.push_back(c);
            continue;
        }
        c->_started = true;
        c->Start();
    }
}

void Scene::RunTick(Tick tick) {
    // Components added during the pass first tick in the next frame.
    const size_t count = _components.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = _components[i];
        if (!(c->_ticks & tick) || c->_destroyed || !c->_started || !c->IsActiveAndEnabled()) continue;
        switch (tick) {
            case TickUpdate: c->Update(); break;
            case TickFixedUpdate: c->FixedUpdate(); break;
            case TickLateUpdate: c->LateUpdate(); break;
            default: break;
        }
    }
}

// The frame, in order. Every step finishes before the next begins; destroys come last.
void Scene::Frame(float deltaSeconds) {
    // 1. The clock.
    ++_time.frameCount;
    _time.unscaledDeltaTime = deltaSeconds;
    _time.deltaTime = deltaSeconds * _time.timeScale;
    _time.unscaledTime += deltaSeconds;
    _time.time += _time.deltaTime;

    // 2. Components created since the last frame start before anything else runs for them.
    RunStarts();

    // 3. Fixed steps, as many as game time needs: fixed updates, then physics and triggers.
    _time.inFixedStep = true;
    while (_time.fixedTime + Time::FixedDeltaTime <= _time.time + FixedStepEpsilon) {
        _time.fixedTime += Time::FixedDeltaTime;
        RunTick(TickFixedUpdate);
        if (_fixedStepHook) _fixedStepHook();
    }
    _time.inFixedStep = false;

    // 4. Updates, then the sequences waiting on this frame's clock, then tweens.
    RunTick(TickUpdate);
    _sequences.Resume();
    _tweens.Update();

    // 5. Late updates see everything that moved this frame.
    RunTick(TickLateUpdate);

    // 6. Destroys: delayed ones that are due, then everything marked this frame.
    if (!_delayedDestroys.empty()) {
        std::vector<DelayedDestroy> pending;
        pending.swap(_delayedDestroys);
        for (auto& d : pending) {
            if (!d.object) continue;
            if (_time.time + FixedStepEpsilon >= d.at) {
                Destroy(d.object.Get());
            } else {
                _delayedDestroys.push_back(d);
            }
        }
    }
    FlushDestroys();
}

void Scene::SendApplicationPause(bool paused) {
    for (Component* c : std::vector(_components)) {
        if (!c->_destroyed && c->_awoken) c->OnApplicationPause(paused);
    }
}

void Scene::DestroyNow(GameObject& object) {
    std::vector<Component*> components;
    CollectComponents(object, components);
    for (Component* c : components) {
        if (c->_destroyed) continue;
        if (c->_awoken) {
            NotifyEnabled(*c, false);
            c->OnDestroy();
        }
        c->_destroyed = true;
        c->_connections.clear();
        _sequences.StopAll(c);
        _componentsDied = true;
    }
}

void Scene::FlushDestroys() {
    // OnDestroy may destroy more; keep going until nothing is marked.
    while (!_destroyQueue.empty()) {
        std::vector<Ref<GameObject>> queue;
        queue.swap(_destroyQueue);
        for (auto& ref : queue) {
            if (GameObject* o = ref.Get()) DestroyNow(*o);
        }
        if (_componentsDied) {
            _componentsDied = false;
            auto dead = [](Component* c) { return c->_destroyed; };
            std::erase_if(_components, dead);
            std::erase_if(_pendingStart, dead);
            std::erase_if(_pendingAwake, dead);
        }
        for (auto& ref : queue) {
            GameObject* o = ref.Get();
            if (!o) continue;
            size_t count = 0;
            std::vector<GameObject*> stack{o};
            while (!stack.empty()) {
                GameObject* g = stack.back();
                stack.pop_back();
                ++count;
                for (const auto& child : g->_children) stack.push_back(child.get());
            }
            _objectCount -= count;
            // Deleting the owner deletes the subtree.
            auto owned = o->_parent ? o->_parent->DetachChild(o) : DetachRoot(o);
            owned.reset();
        }
    }
}

void Scene::Unload() {
    for (const auto& root : _roots) Destroy(root.get());
    FlushDestroys();
    _delayedDestroys.clear();
    _tweens.KillAll();
}

std::vector<std::string> Scene::Validate() const {
    std::vector<std::string> errors;
    for (const Component* c : _components) {
        if (!c->_destroyed) c->OnValidate(errors);
    }
    return errors;
}

}  // namespace dw
