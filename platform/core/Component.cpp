/*
 * Passes a component's state changes and sequence calls on to its object's scene.
 * GameObject::Attach sets that object only after construction, so a constructor may call SetTicks
 * but not StartSequence, scene or time.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace dw {

Component::~Component() {
    // Its tasks outlive it until the runner collects them; the runner lets go of it now.
    if (_sequenceCount > 0 && _gameObject) _gameObject->GetScene().Sequences().Orphan(this);
}

Scene& Component::scene() const { return _gameObject->GetScene(); }

const Time& Component::time() const { return _gameObject->GetScene().GetTime(); }

bool Component::IsActiveAndEnabled() const { return _enabled && _gameObject->ActiveInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // Before Awake, under an inactive parent or once destroyed, only the flag changes and the
    // scene is not told.
    if (_awoken && _gameObject->ActiveInHierarchy() && !_destroyed) scene().NotifyEnabled(*this, enabled);
}

void Component::SetTicks(uint8_t ticks) {
    _ticks = ticks;
    // Joins only for a bit not yet listed: with _tickLists 1, ticks 3 leaves 2 and joins; ticks 0
    // leaves 0, so no list is touched here.
    if (_gameObject && !_destroyed && (ticks & ~_tickLists)) scene().JoinTickLists(this);
}

SequenceHandle Component::StartSequence(Sequence sequence) {
    return scene().Sequences().Start(this, std::move(sequence));
}

void Component::StopSequence(SequenceHandle& handle) {
    if (handle) scene().Sequences().Stop(handle);
    // Empties the caller's handle, so stopping it twice is harmless; copies of it keep their
    // value.
    handle = {};
}

void Component::StopAllSequences() { scene().Sequences().StopAll(this); }

bool Component::IsSequenceRunning(SequenceHandle handle) const {
    return handle && scene().Sequences().IsRunning(handle);
}

}  // namespace dw
