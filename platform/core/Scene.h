#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/InputState.h"
#include "platform/core/Time.h"
#include "platform/sequence/SequenceRunner.h"
#include "platform/tween/TweenManager.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace dw {

class Component;
class TemplateRegistry;

// The live scene: its objects, its clock, its sequences and tweens, and the frame loop.
class Scene {
public:
    explicit Scene(const TemplateRegistry* templates = nullptr);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    // A new empty object. Its components wake as they are added, unless inside Build().
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // The template at a resource path, created under parent with the template's own local
    // placement; nullptr (and an error naming the path) when there is no such template.
    GameObject* Instantiate(const std::string& path, GameObject* parent = nullptr);
    // Runs f with waking deferred: components added inside wake together when f returns,
    // so a template's wiring is complete before any Awake runs.
    void Build(const std::function<void()>& f);

    // Marks the object and its children; they are deleted at the end of the frame. Until then
    // they go on as usual and every Ref to them is valid.
    void Destroy(GameObject* object);
    // Destroys after a delay in game time.
    void Destroy(GameObject* object, double delaySeconds);

    // Scene end: every object is destroyed now (OnDisable, OnDestroy), roots in order, and so is
    // anything their OnDestroy creates. Asked while the loop is busy (in a frame, a builder or a
    // sequence), everything is marked now and the scene ends at the end of that frame.
    void Unload();

    // One frame of the loop; see Scene.cpp for the order of its steps.
    void Frame(float deltaSeconds);
    // True while Frame runs.
    bool IsInFrame() const { return _inFrame; }
    // The application went to the background or came back.
    void SendApplicationPause(bool paused);

    // The first live component of type T (or derived from it) in creation order.
    template <class T>
    T* FindComponent() const {
        for (const TypeIndex::Entry& e : IndexOf<T>().entries) {
            if (!IsDead(e.component)) return static_cast<T*>(e.cast);
        }
        return nullptr;
    }
    // Every live component of type T (or derived from it), in creation order.
    template <class T>
    std::vector<T*> FindComponents() const {
        const TypeIndex& index = IndexOf<T>();
        std::vector<T*> found;
        found.reserve(index.entries.size());
        for (const TypeIndex::Entry& e : index.entries) {
            if (!IsDead(e.component)) found.push_back(static_cast<T*>(e.cast));
        }
        return found;
    }

    // Calls visit(T&) for every live component of type T (or derived from it), in creation order.
    // The visit must not add or remove components.
    template <class T, class Visit>
    void ForEachComponent(Visit&& visit) const {
        for (const TypeIndex::Entry& e : IndexOf<T>().entries) {
            if (!IsDead(e.component)) visit(*static_cast<T*>(e.cast));
        }
    }

    // Design-time checks of every component in the scene.
    std::vector<std::string> Validate() const;

    const std::vector<std::unique_ptr<GameObject>>& Roots() const {
        CompactRoots();
        return _roots;
    }
    size_t ObjectCount() const { return _objectCount; }

    Time& GetTime() { return _time; }
    const Time& GetTime() const { return _time; }
    SequenceRunner& Sequences() { return _sequences; }
    TweenManager& Tweens() { return _tweens; }
    ApplicationSettings& Application() { return _application; }
    // The player's hands this frame; the front end or a script writes it before Frame().
    InputState& Input() { return _input; }
    const InputState& Input() const { return _input; }
    const TemplateRegistry* Templates() const { return _templates; }

    // The physics seam: called once per fixed step, after the fixed updates.
    void SetFixedStepHook(std::function<void()> hook) { _fixedStepHook = std::move(hook); }

    // State of one kind that belongs to this scene (a cache, say), made on first ask and gone
    // with the scene: two games in one process must not share it.
    template <class T>
    T& Local() {
        std::shared_ptr<void>& slot = _locals[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

private:
    friend class GameObject;
    friend class Component;

    // The components of one type that FindComponent(s) asked for, kept up to date as components
    // come and go, so a lookup does not test every component in the scene.
    struct TypeIndex {
        struct Entry {
            Component* component;
            void* cast;  // the component as the indexed type
        };
        void* (*cast)(ComponentCasts&, Component*) = nullptr;  // the component as that type, or nullptr
        std::vector<Entry> entries;           // in creation order
    };
    // Every type that is looked up gets a number, the same in every scene.
    static size_t NextTypeSlot();
    template <class T>
    static size_t TypeSlot() {
        static const size_t slot = NextTypeSlot();
        return slot;
    }
    template <class T>
    const TypeIndex& IndexOf() const {
        const size_t slot = TypeSlot<T>();
        if (slot >= _typeIndex.size()) _typeIndex.resize(slot + 1);
        std::unique_ptr<TypeIndex>& index = _typeIndex[slot];
        if (!index) {
            index = std::make_unique<TypeIndex>();
            index->cast = [](ComponentCasts& casts, Component* c) -> void* { return casts.Cast<T>(c, c->_class); };
            FillIndex(*index);
            _indexesOfClass.clear();  // a class may join the new index too
        }
        return *index;
    }
    void FillIndex(TypeIndex& index) const;
    // The slots of the type indexes a component of this one's class belongs to.
    const std::vector<size_t>& IndexesOfClass(Component* component);
    void JoinTickLists(Component* component);
    std::vector<Component*>& TickList(Tick tick);

    void AddRoot(std::unique_ptr<GameObject> object);
    // Takes a root out of its slot and leaves the slot empty, so a frame in which many roots
    // leave (coins landing on a pile, a flush deleting crates) does not shift the list once per
    // root; CompactRoots closes the gaps in one pass, keeping the order.
    std::unique_ptr<GameObject> DetachRoot(GameObject* object);
    void CompactRoots() const;
    void OnComponentAdded(Component* component);
    void Awaken(Component* component);
    void WakeObject(GameObject& object);
    void DeactivateObject(GameObject& object);
    void RunStarts();
    void RunTick(Tick tick);
    void QueueDueDestroys();
    void FlushDestroys();
    void DestroyNow(GameObject& object);
    // A list of a subtree's components for one pass over it. A hook in the pass may start
    // another (a disable that hides another object), so each pass takes its own list; the
    // lists are kept for the next passes, so a coin's end allocates none.
    class ComponentList {
    public:
        ComponentList(Scene& scene, GameObject& object);
        ComponentList(const ComponentList&) = delete;
        ComponentList& operator=(const ComponentList&) = delete;
        ~ComponentList();
        std::vector<Component*>& operator*() { return _list; }
        std::vector<Component*>* operator->() { return &_list; }

    private:
        Scene& _scene;
        std::vector<Component*> _list;
    };
    std::vector<std::vector<Component*>> _spareLists;
    void Retire(Component* component);
    void EraseDeadComponents();
    // Deletes the objects FlushDestroys has finished with, in the order they were queued.
    void DeleteDoomed();
    void DeleteEverythingQuietly();
    bool IsBusy() const;
    static bool IsDead(const Component* component);
    void NotifyEnabled(Component& component, bool enabled);

    const TemplateRegistry* _templates;
    mutable ComponentCasts _casts;  // first in, last out: every object uses it to its end
    Time _time;
    ApplicationSettings _application;
    InputState _input;
    SequenceRunner _sequences{_time};
    TweenManager _tweens{_time};
    std::function<void()> _fixedStepHook;

    // Empty slots only until the next CompactRoots: every reader of the list compacts it first.
    mutable std::vector<std::unique_ptr<GameObject>> _roots;
    static constexpr size_t NoRootGap = static_cast<size_t>(-1);
    mutable size_t _firstRootGap = NoRootGap;
    std::vector<Component*> _components;    // every live component, in creation order
    // Components that ask for each per-frame hook, in creation order; one that stops asking
    // leaves at the end of the next pass over its list.
    std::vector<Component*> _updateList;
    std::vector<Component*> _fixedUpdateList;
    std::vector<Component*> _lateUpdateList;
    mutable std::vector<std::unique_ptr<TypeIndex>> _typeIndex;  // by TypeSlot; null: not asked for yet
    // By component class, worked out for its first component: every component of a class is of
    // the same types, so a coin made need not be tried against every index.
    struct ClassIndexes {
        bool known = false;
        std::vector<size_t> slots;
    };
    mutable std::vector<ClassIndexes> _indexesOfClass;
    std::vector<Component*> _pendingAwake;  // added inside Build()
    std::vector<Component*> _pendingStart;
    std::vector<Component*> _startsDue;     // RunStarts' working list, kept to spare an allocation
    std::vector<Ref<GameObject>> _destroyQueue;  // every marked object, children included
    std::vector<Ref<GameObject>> _doomed;        // FlushDestroys' objects whose hooks have run
    struct DelayedDestroy {
        Ref<GameObject> object;
        double at;  // s, game time
    };
    std::vector<DelayedDestroy> _delayedDestroys;
    uint64_t _nextObjectId = 1;
    uint64_t _nextComponentSerial = 1;
    size_t _objectCount = 0;
    int _buildDepth = 0;
    int _wakeDepth = 0;            // > 0 while a Build wakes what it made
    bool _componentsDied = false;  // the scene's lists hold components that must be dropped
    static constexpr uint64_t NoDeadSerial = static_cast<uint64_t>(-1);
    uint64_t _firstDeadSerial = NoDeadSerial;  // the oldest of them
    bool _inFrame = false;
    bool _flushing = false;
    bool _unloadRequested = false;  // Unload asked while busy; done at the end of the frame
    std::unordered_map<std::type_index, std::shared_ptr<void>> _locals;
};

}  // namespace dw
