#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Time.h"
#include "platform/observable/Event.h"
#include "platform/sequence/Sequence.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dw {

class GameObject;
class Scene;

// Which per-frame hooks a component takes part in. A component that needs none costs nothing
// per frame.
enum Tick : uint8_t {
    TickNone = 0,
    TickUpdate = 1 << 0,
    TickFixedUpdate = 1 << 1,
    TickLateUpdate = 1 << 2,
};

// Behaviour on a scene object. Hooks are empty by default; see Scene::Frame for their order.
class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *_gameObject; }
    Scene& scene() const;
    const Time& time() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    // Lifecycle, in the order they can happen to one component.
    virtual void Awake() {}        // at creation, once the object is first active
    virtual void OnEnable() {}
    virtual void Start() {}        // before the first update
    virtual void FixedUpdate() {}  // each physics step, needs TickFixedUpdate
    virtual void Update() {}       // each frame, needs TickUpdate
    virtual void LateUpdate() {}   // each frame after the updates and tweens, needs TickLateUpdate
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    virtual void OnTriggerEnter(GameObject& /*other*/) {}
    virtual void OnTriggerExit(GameObject& /*other*/) {}
    // The application went to the background (true) or came back (false).
    virtual void OnApplicationPause(bool /*paused*/) {}
    // Design-time check of the component's settings; adds one message per problem.
    virtual void OnValidate(std::vector<std::string>& /*errors*/) const {}

    uint8_t Ticks() const { return _ticks; }

    // Sequences belong to this component and end with it; deactivating the object ends them too
    // (disabling only this component does not). Starting one on an object that is inactive or
    // being destroyed logs an error and returns an empty handle.
    SequenceHandle StartSequence(Sequence sequence);
    void StopSequence(SequenceHandle& handle);
    void StopAllSequences();
    bool IsSequenceRunning(SequenceHandle handle) const;

    // Listens to an event for as long as this component lives.
    template <class... Args, class F>
    void Listen(Event<Args...>& event, F&& handler) {
        _connections.push_back(event.Connect(std::forward<F>(handler)));
    }

protected:
    Component() = default;
    // The per-frame hooks this component needs; may change at any time.
    void SetTicks(uint8_t ticks);

private:
    friend class GameObject;
    friend class Scene;
    friend class SequenceRunner;

    GameObject* _gameObject = nullptr;
    uint32_t _sequenceCount = 0;  // the scene's sequence list holds this many tasks it owns
    uint64_t _serial = 0;        // creation order in the scene, from 1
    size_t _class = 0;           // ComponentTypeNumber of its own class
    uint8_t _ticks = TickNone;
    uint8_t _tickLists = TickNone;  // the scene's tick lists this component is in
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledCalled = false;  // OnEnable ran without a matching OnDisable
    bool _destroyed = false;      // OnDestroy ran; deleted at the end of the frame
    std::vector<Connection> _connections;
};

}  // namespace dw
