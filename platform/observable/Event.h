#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dw {

// A listener's link to an event. Disconnects when destroyed (or on Disconnect), so a
// component that keeps its connections stops hearing events the moment it dies.
class Connection {
public:
    Connection() = default;
    Connection(std::function<void()> disconnect) : _disconnect(std::move(disconnect)) {}
    Connection(Connection&& other) noexcept : _disconnect(std::exchange(other._disconnect, {})) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            _disconnect = std::exchange(other._disconnect, {});
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Disconnect(); }

    void Disconnect() {
        if (_disconnect) std::exchange(_disconnect, {})();
    }
    bool IsConnected() const { return static_cast<bool>(_disconnect); }

private:
    std::function<void()> _disconnect;
};

// An event with zero or more payload values. Raising iterates over a snapshot: listeners
// added during a raise hear the next one, listeners removed during a raise are skipped.
// Listeners belong to the event object: a copy starts with none, a move takes them along.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) : Event() {}
    Event& operator=(const Event&) { return *this; }
    Event(Event&& other) noexcept : _slots(std::exchange(other._slots, std::make_shared<Slots>())) {}
    Event& operator=(Event&& other) noexcept {
        if (this != &other) _slots = std::exchange(other._slots, std::make_shared<Slots>());
        return *this;
    }
    ~Event() = default;

    [[nodiscard]] Connection Connect(Handler handler) {
        auto slot = std::make_shared<Slot>(Slot{std::move(handler), true});
        _slots->push_back(slot);
        std::weak_ptr<Slots> slots = _slots;
        std::weak_ptr<Slot> weakSlot = slot;
        return Connection([slots, weakSlot] {
            auto list = slots.lock();
            auto s = weakSlot.lock();
            if (!s) return;
            s->connected = false;
            if (list) std::erase(*list, s);
        });
    }

    void Raise(Args... args) const {
        const size_t count = _slots->size();
        if (count == 0) return;
        if (count <= SmallSnapshot::Capacity) {
            // Most events have a listener or two: their snapshot needs no allocation.
            SmallSnapshot snapshot;
            for (const auto& slot : *_slots) snapshot.slots[snapshot.count++] = slot;
            for (size_t i = 0; i < count; ++i) {
                if (snapshot.slots[i]->connected) snapshot.slots[i]->handler(args...);
            }
            return;
        }
        const Slots snapshot = *_slots;
        for (const auto& slot : snapshot) {
            if (slot->connected) slot->handler(args...);
        }
    }

    size_t ListenerCount() const { return _slots->size(); }

private:
    struct Slot {
        Handler handler;
        bool connected;
    };
    using Slots = std::vector<std::shared_ptr<Slot>>;
    // Lets go of its slots first to last, as the list copy does.
    struct SmallSnapshot {
        static constexpr size_t Capacity = 4;
        std::array<std::shared_ptr<Slot>, Capacity> slots;
        size_t count = 0;
        SmallSnapshot() = default;
        SmallSnapshot(const SmallSnapshot&) = delete;
        SmallSnapshot& operator=(const SmallSnapshot&) = delete;
        ~SmallSnapshot() {
            for (size_t i = 0; i < count; ++i) slots[i].reset();
        }
    };
    std::shared_ptr<Slots> _slots = std::make_shared<Slots>();
};

// A named shared event asset (a game event): components hold the same instance through a
// shared_ptr, raise it and listen to it.
template <class... Args>
class GameEvent : public Event<Args...> {
public:
    explicit GameEvent(std::string name = {}) : _name(std::move(name)) {}
    const std::string& Name() const { return _name; }

private:
    std::string _name;
};

}  // namespace dw
