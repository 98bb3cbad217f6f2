#include "platform/core/Scene.h"

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/resources/TemplateRegistry.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <utility>

namespace dw {

namespace {
// Rounds of Unload before it gives up on OnDestroy hooks that keep creating objects.
constexpr int MaxUnloadRounds = 16;

void CollectComponents(GameObject& object, std::vector<Component*>& out) {
    for (const auto& c : object.Components()) out.push_back(c.get());
    for (const auto& child : object.Children()) CollectComponents(*child, out);
}

size_t CountObjects(const GameObject& object) {
    size_t count = 1;
    for (const auto& child : object.Children()) count += CountObjects(*child);
    return count;
}

// Restores a flag or counter when the scope ends, also when a hook throws.
template <class T>
class ScopedValue {
public:
    ScopedValue(T& target, T value) : _target(target), _previous(target) { _target = value; }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;
    ~ScopedValue() { _target = _previous; }

private:
    T& _target;
    T _previous;
};
}  // namespace

Scene::Scene(const TemplateRegistry* templates) : _templates(templates) {}

Scene::~Scene() { Unload(); }

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
    auto object = std::make_unique<GameObject>(*this, std::move(name), _nextObjectId++);
    GameObject& ref = *object;
    ++_objectCount;
    if (parent) {
        ref._parent = parent;
        ref._activeInHierarchy = parent->ActiveInHierarchy();
        parent->_children.push_back(std::move(object));
        // Made under an object that is going: it goes with it.
        if (parent->_pendingDestroy) Destroy(&ref);
    } else {
        AddRoot(std::move(object));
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
    // One captured pointer: the builder fits in std::function's own buffer, so a coin paid or
    // an item made allocates no closure.
    struct Making {
        Scene& scene;
        const std::string& path;
        size_t slash;
        GameObject* parent;
        const TemplateBuilder& builder;
        GameObject*& root;
    } making{*this, path, slash, parent, *builder, root};
    try {
        Build([m = &making] {
            m->root = &m->scene.CreateObject(m->slash == std::string::npos ? m->path : m->path.substr(m->slash + 1),
                                             m->parent);
            m->builder(*m->root);
        });
    } catch (...) {
        // A half-built template never wakes; take it out again and let the caller see the error.
        Log::Error("The template \"{}\" failed while it was being built", path);
        if (root) Destroy(root);
        throw;
    }
    return root;
}

void Scene::Build(const std::function<void()>& f) {
    // The outermost Build wakes what was added from `first` on. One started from an Awake in
    // another Build's waking wakes only its own components, before it returns, as a plain
    // Instantiate would; the outer waking then goes on where it was.
    const bool outermost = _buildDepth == 0;
    const size_t first = _pendingAwake.size();
    {
        ScopedValue<int> depth(_buildDepth, _buildDepth + 1);
        try {
            f();
        } catch (...) {
            if (outermost) _pendingAwake.resize(first);
            throw;
        }
    }
    if (!outermost) return;
    ScopedValue<int> waking(_wakeDepth, _wakeDepth + 1);
    // In creation order; an Awake that adds components directly wakes them at once.
    for (size_t i = first; i < _pendingAwake.size(); ++i) {
        Component* c = _pendingAwake[i];
        if (!c->_destroyed && c->gameObject().ActiveInHierarchy()) Awaken(c);
    }
    _pendingAwake.resize(first);
}

void Scene::AddRoot(std::unique_ptr<GameObject> object) {
    object->_rootSlot = _roots.size();
    _roots.push_back(std::move(object));
}

std::unique_ptr<GameObject> Scene::DetachRoot(GameObject* object) {
    const size_t slot = object->_rootSlot;
    if (slot >= _roots.size() || _roots[slot].get() != object) return nullptr;
    _firstRootGap = std::min(_firstRootGap, slot);
    return std::move(_roots[slot]);
}

void Scene::CompactRoots() const {
    if (_firstRootGap >= _roots.size()) {
        _firstRootGap = NoRootGap;
        return;
    }
    // From the first gap only: a root made lately and gone costs what erasing it did.
    size_t kept = _firstRootGap;
    for (size_t i = _firstRootGap; i < _roots.size(); ++i) {
        if (!_roots[i]) continue;
        _roots[i]->_rootSlot = kept;
        if (i != kept) _roots[kept] = std::move(_roots[i]);
        ++kept;
    }
    _roots.resize(kept);
    _firstRootGap = NoRootGap;
}

void Scene::OnComponentAdded(Component* component) {
    component->_serial = _nextComponentSerial++;
    _components.push_back(component);
    for (size_t slot : IndexesOfClass(component)) {
        TypeIndex& index = *_typeIndex[slot];
        index.entries.push_back({component, index.cast(_casts, component)});
    }
    if (component->_ticks) JoinTickLists(component);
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

Scene::ComponentList::ComponentList(Scene& scene, GameObject& object) : _scene(scene) {
    if (!scene._spareLists.empty()) {
        _list = std::move(scene._spareLists.back());
        scene._spareLists.pop_back();
    }
    CollectComponents(object, _list);
}

Scene::ComponentList::~ComponentList() {
    _list.clear();
    _scene._spareLists.push_back(std::move(_list));
}

void Scene::WakeObject(GameObject& object) {
    ComponentList components(*this, object);
    for (Component* c : *components) {
        if (c->_destroyed || !c->gameObject().ActiveInHierarchy()) continue;
        if (c->_awoken) {
            if (c->_enabled) NotifyEnabled(*c, true);
        } else if (_buildDepth > 0) {
            // Activated inside a builder: it wakes with the rest of the template.
            if (std::find(_pendingAwake.begin(), _pendingAwake.end(), c) == _pendingAwake.end()) {
                _pendingAwake.push_back(c);
            }
        } else {
            Awaken(c);
        }
    }
}

void Scene::DeactivateObject(GameObject& object) {
    // As an engine does it: a deactivated object's sequences end; a disabled component's go on.
    ComponentList components(*this, object);
    for (Component* c : *components) {
        if (c->_destroyed || !c->_awoken) continue;
        NotifyEnabled(*c, false);
        _sequences.StopAll(c);
    }
}

void Scene::Destroy(GameObject* object) {
    if (!object || object->_pendingDestroy) return;
    // Every marked object is queued, so a child moved out of a marked parent before the end of
    // the frame still goes. Parents first, each one's children from the last.
    object->_pendingDestroy = true;
    _destroyQueue.emplace_back(object);
    for (auto child = object->_children.rbegin(); child != object->_children.rend(); ++child) Destroy(child->get());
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

bool Scene::IsBusy() const {
    return _inFrame || _flushing || _buildDepth > 0 || _wakeDepth > 0 || _sequences.IsStepping();
}

size_t Scene::NextTypeSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

const std::vector<size_t>& Scene::IndexesOfClass(Component* component) {
    const size_t componentClass = component->_class;
    if (componentClass >= _indexesOfClass.size()) _indexesOfClass.resize(componentClass + 1);
    ClassIndexes& of = _indexesOfClass[componentClass];
    if (!of.known) {
        of.known = true;
        for (size_t slot = 0; slot < _typeIndex.size(); ++slot) {
            if (_typeIndex[slot] && _typeIndex[slot]->cast(_casts, component)) of.slots.push_back(slot);
        }
    }
    return of.slots;
}

void Scene::FillIndex(TypeIndex& index) const {
    for (Component* c : _components) {
        if (void* cast = index.cast(_casts, c)) index.entries.push_back({c, cast});
    }
}

std::vector<Component*>& Scene::TickList(Tick tick) {
    switch (tick) {
        case TickFixedUpdate: return _fixedUpdateList;
        case TickLateUpdate: return _lateUpdateList;
        default: return _updateList;
    }
}

void Scene::JoinTickLists(Component* component) {
    for (Tick tick : {TickUpdate, TickFixedUpdate, TickLateUpdate}) {
        if (!(component->_ticks & tick) || (component->_tickLists & tick)) continue;
        component->_tickLists |= tick;
        // In creation order, wherever it comes: a list only ever grows in the middle by one.
        std::vector<Component*>& list = TickList(tick);
        auto at = std::upper_bound(list.begin(), list.end(), component->_serial,
                                   [](uint64_t serial, const Component* c) { return serial < c->_serial; });
        list.insert(at, component);
    }
}

void Scene::RunStarts() {
    // A component starts once it is awake, enabled and its object is active; one that is not
    // yet waits for a later frame. One made by a Start starts in the next frame.
    _startsDue.clear();
    _startsDue.swap(_pendingStart);
    for (Component* c : _startsDue) {
        if (c->_destroyed || c->_started) continue;
        if (!c->IsActiveAndEnabled()) {
            _pendingStart.push_back(c);
            continue;
        }
        c->_started = true;
        c->Start();
    }
    _startsDue.clear();
}

void Scene::RunTick(Tick tick) {
    // Components added during the pass first tick in the next frame. Nothing is deleted before
    // the end of the frame; a component that asks for this hook during the pass joins the list
    // at its place in creation order, and ticks in this pass if that place is still ahead.
    std::vector<Component*>& list = TickList(tick);
    const uint64_t end = _nextComponentSerial;
    uint64_t last = 0;     // serial of the last component looked at
    bool quit = false;     // one in the list no longer asks for this hook
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (c->_serial <= last) continue;  // moved up by one that joined behind us
        if (c->_serial >= end) break;
        last = c->_serial;
        if (!(c->_ticks & tick)) {
            quit = true;
            continue;
        }
        if (c->_destroyed || !c->_started || !c->_enabled || !c->_gameObject->ActiveInHierarchy()) continue;
        switch (tick) {
            case TickUpdate: c->Update(); break;
            case TickFixedUpdate: c->FixedUpdate(); break;
            case TickLateUpdate: c->LateUpdate(); break;
            default: break;
        }
    }
    // Those that stopped asking leave the list after the pass, so an idle pile costs no look each
    // frame; asking again puts one back at its place in creation order, and the calls keep their
    // order. A component that asked again during the pass stays.
    if (quit) {
        std::erase_if(list, [tick](Component* c) {
            if (c->_ticks & tick) return false;
            c->_tickLists = static_cast<uint8_t>(c->_tickLists & ~tick);
            return true;
        });
    }
}

// The frame, in order. Every step finishes before the next begins; destroys come last.
void Scene::Frame(float deltaSeconds) {
    if (_inFrame) {
        Log::Error("Scene::Frame was called from inside a frame; step the scene from the loop only");
        return;
    }
    {
        ScopedValue<bool> inFrame(_inFrame, true);

        // 1. The clock: game time moves by the scaled frame time, unscaled time by all of it.
        // A long hitch (a debugger, a dragged window) counts as one slow frame, not as
        // hundreds of physics steps in a row.
        deltaSeconds = std::clamp(deltaSeconds, 0.0f, Time::MaximumDeltaTime);
        ++_time.frameCount;
        _time.unscaledDeltaTime = deltaSeconds;
        _time.deltaTime = deltaSeconds * _time.timeScale;
        _time.unscaledTime += deltaSeconds;
        _time.time += _time.deltaTime;

        // 2. Components made since the last frame start before anything else runs for them.
        RunStarts();

        // 3. Fixed steps, as many as game time needs (none while it is paused): fixed updates,
        //    then physics and triggers. Inside them deltaTime reads the step.
        {
            ScopedValue<bool> inFixedStep(_time.inFixedStep, true);
            ScopedValue<float> stepDelta(_time.deltaTime, static_cast<float>(Time::FixedDeltaTime));
            while (_time.fixedTime + Time::FixedDeltaTime <= _time.time + Time::Epsilon) {
                _time.fixedTime += Time::FixedDeltaTime;
                RunTick(TickFixedUpdate);
                if (_fixedStepHook) _fixedStepHook();
            }
        }

        // 4. Updates.
        RunTick(TickUpdate);

        // 5. Sequences whose wait is over on this frame's clock.
        _sequences.Resume();

        // 6. Tweens.
        _tweens.Update();

        // 7. Late updates see everything that moved this frame.
        RunTick(TickLateUpdate);

        // 8. Destroys, last: delayed ones that are due join the marked ones, and all are deleted.
        QueueDueDestroys();
        FlushDestroys();
    }
    if (_unloadRequested) Unload();
}

void Scene::QueueDueDestroys() {
    // In place and in order: marking an object runs no hook, so nothing adds to the list
    // while it is walked.
    size_t kept = 0;
    for (size_t i = 0; i < _delayedDestroys.size(); ++i) {
        DelayedDestroy& d = _delayedDestroys[i];
        if (!d.object) continue;
        if (_time.time + Time::Epsilon >= d.at) {
            Destroy(d.object.Get());
        } else {
            if (i != kept) _delayedDestroys[kept] = std::move(d);
            ++kept;
        }
    }
    _delayedDestroys.resize(kept);
}

void Scene::SendApplicationPause(bool paused) {
    // Through handles: a handler may end the scene.
    std::vector<Ref<Component>> components(_components.begin(), _components.end());
    for (const auto& ref : components) {
        Component* c = ref.Get();
        if (c && !c->_destroyed && c->_awoken) c->OnApplicationPause(paused);
    }
}

void Scene::Retire(Component* component) {
    component->_destroyed = true;
    component->_connections.clear();
    _sequences.StopAll(component);
    _componentsDied = true;
    _firstDeadSerial = std::min(_firstDeadSerial, component->_serial);
}

void Scene::DestroyNow(GameObject& object) {
    // The whole subtree is disabled first, then destroyed, so no OnDestroy finds a neighbour
    // still enabled.
    ComponentList components(*this, object);
    for (Component* c : *components) {
        if (!c->_destroyed && c->_awoken) NotifyEnabled(*c, false);
    }
    for (Component* c : *components) {
        if (c->_destroyed) continue;
        if (c->_awoken) c->OnDestroy();
        Retire(c);
    }
}

void Scene::EraseDeadComponents() {
    if (!_componentsDied) return;
    _componentsDied = false;
    // Every list is in creation order, so what died lately sits at the end: each list is
    // searched for the oldest dead one and only the part from there is walked. The other
    // lists are walked only where a dead one can be: a crate's end then costs no walk of every
    // tick list and type index.
    const uint64_t oldestDead = _firstDeadSerial;
    _firstDeadSerial = NoDeadSerial;
    auto fromOldestDead = [oldestDead](auto& list, auto serialOf) {
        return std::lower_bound(list.begin(), list.end(), oldestDead,
                                [&serialOf](const auto& e, uint64_t serial) { return serialOf(e) < serial; });
    };
    auto serialOfComponent = [](const Component* c) { return c->_serial; };
    constexpr size_t MaxClasses = 8;
    std::array<Component*, MaxClasses> classes{};  // one dead component of each class seen
    size_t classCount = 0;
    bool manyClasses = false;
    uint8_t ticks = TickNone;
    size_t kept = static_cast<size_t>(fromOldestDead(_components, serialOfComponent) - _components.begin());
    for (size_t i = kept; i < _components.size(); ++i) {
        Component* c = _components[i];
        if (!c->_destroyed) {
            _components[kept++] = c;
            continue;
        }
        ticks |= c->_tickLists;
        const auto seenEnd = classes.begin() + static_cast<std::ptrdiff_t>(classCount);
        if (std::find_if(classes.begin(), seenEnd, [c](const Component* o) { return o->_class == c->_class; }) !=
            seenEnd) {
            continue;
        }
        if (classCount < MaxClasses) {
            classes[classCount++] = c;
        } else {
            manyClasses = true;
        }
    }
    _components.resize(kept);
    auto dead = [](Component* c) { return c->_destroyed; };
    auto eraseDeadTicks = [&](std::vector<Component*>& list) {
        list.erase(std::remove_if(fromOldestDead(list, serialOfComponent), list.end(), dead), list.end());
    };
    if (ticks & TickUpdate) eraseDeadTicks(_updateList);
    if (ticks & TickFixedUpdate) eraseDeadTicks(_fixedUpdateList);
    if (ticks & TickLateUpdate) eraseDeadTicks(_lateUpdateList);
    auto deadEntry = [](const TypeIndex::Entry& e) { return e.component->_destroyed; };
    auto eraseDeadEntries = [&](std::vector<TypeIndex::Entry>& entries) {
        const auto from = fromOldestDead(entries, [](const TypeIndex::Entry& e) { return e.component->_serial; });
        entries.erase(std::remove_if(from, entries.end(), deadEntry), entries.end());
    };
    if (manyClasses) {
        for (const auto& index : _typeIndex) {
            if (index) eraseDeadEntries(index->entries);
        }
    } else {
        std::array<size_t, 4 * MaxClasses> cleaned{};
        size_t cleanedCount = 0;
        for (size_t k = 0; k < classCount; ++k) {
            for (size_t slot : IndexesOfClass(classes[k])) {
                const auto end = cleaned.begin() + static_cast<std::ptrdiff_t>(cleanedCount);
                if (std::find(cleaned.begin(), end, slot) != end) continue;
                if (cleanedCount < cleaned.size()) cleaned[cleanedCount++] = slot;
                eraseDeadEntries(_typeIndex[slot]->entries);
            }
        }
    }
    std::erase_if(_pendingStart, dead);
    std::erase_if(_pendingAwake, dead);
}

void Scene::DeleteDoomed() {
    if (_doomed.empty()) return;
    // No list may point into an object once it is deleted.
    EraseDeadComponents();
    for (const Ref<GameObject>& ref : _doomed) {
        GameObject* o = ref.Get();
        if (!o) continue;  // went with its parent
        _objectCount -= CountObjects(*o);
        // Deleting the owner deletes the subtree.
        auto owned = o->_parent ? o->_parent->DetachChild(o) : DetachRoot(o);
        owned.reset();
    }
    _doomed.clear();
}

void Scene::FlushDestroys() {
    if (_flushing) return;  // asked from an OnDestroy: the flush under way takes it
    ScopedValue<bool> flushing(_flushing, true);
    // OnDestroy may destroy more; keep going until nothing is marked.
    while (!_destroyQueue.empty()) {
        std::vector<Ref<GameObject>> queue;
        queue.swap(_destroyQueue);
        for (auto& ref : queue) {
            if (GameObject* o = ref.Get()) DestroyNow(*o);
        }
        // The objects are deleted in queue order, as many at a time as no hook runs between
        // them, so the lists are cleaned once for the lot and not once per object.
        std::vector<Component*> late;
        for (auto& ref : queue) {
            GameObject* o = ref.Get();
            if (!o) continue;  // went with its parent
            // What joined the object since its hooks ran (a component added, a child moved in
            // by another OnDestroy) goes through them now; anything added even later is retired
            // without hooks, so no live component is left pointing into a deleted object.
            late.clear();
            CollectComponents(*o, late);
            if (std::any_of(late.begin(), late.end(), [](const Component* c) { return !c->_destroyed; })) {
                // Hooks run: they see every object before this one deleted, and the roots whole.
                DeleteDoomed();
                o = ref.Get();
                if (!o) continue;
                CompactRoots();
                DestroyNow(*o);
                late.clear();
                CollectComponents(*o, late);
            }
            for (Component* c : late) {
                if (!c->_destroyed) Retire(c);
            }
            _doomed.push_back(std::move(ref));
        }
        DeleteDoomed();
        CompactRoots();
        // The list goes back for the next frame's marks, so they need no new allocation.
        queue.clear();
        if (_destroyQueue.empty()) _destroyQueue.swap(queue);
    }
    CompactRoots();  // roots that moved under a parent this frame
}

void Scene::DeleteEverythingQuietly() {
    CompactRoots();
    for (const auto& root : _roots) {
        std::vector<Component*> components;
        CollectComponents(*root, components);
        for (Component* c : components) {
            if (!c->_destroyed) Retire(c);
        }
    }
    EraseDeadComponents();
    _destroyQueue.clear();
    _roots.clear();
    _objectCount = 0;
}

void Scene::Unload() {
    CompactRoots();
    for (const auto& root : _roots) Destroy(root.get());
    if (IsBusy()) {
        // Deleting now would pull objects from under the pass that asked; the frame's end does it.
        _unloadRequested = true;
        return;
    }
    for (int round = 0; !_roots.empty() || !_destroyQueue.empty(); ++round) {
        if (round == MaxUnloadRounds) {
            Log::Error("The scene still had {} objects after {} rounds of ending: OnDestroy keeps creating "
                       "objects; they are deleted without their hooks",
                       _objectCount, MaxUnloadRounds);
            DeleteEverythingQuietly();
            break;
        }
        for (size_t i = 0; i < _roots.size(); ++i) Destroy(_roots[i].get());
        FlushDestroys();
    }
    _delayedDestroys.clear();
    _tweens.KillAll();
    _unloadRequested = false;
}

std::vector<std::string> Scene::Validate() const {
    std::vector<std::string> errors;
    for (const Component* c : _components) {
        if (!c->_destroyed) c->OnValidate(errors);
    }
    return errors;
}

}  // namespace dw
