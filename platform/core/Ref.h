#pragma once

#include <memory>
#include <type_traits>

namespace dw {

// Every engine object owns a life token; a Ref watches it. Once the object is deleted the
// token is gone and every Ref to it reads as none, so a stale handle can never dangle.
struct LifeToken {};

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    std::weak_ptr<LifeToken> Life() const { return _life; }

protected:
    // Ends the life early, at the start of a destructor that tears down things which may look
    // back at this object: from here on every Ref to it reads as none.
    void EndLife() { _life.reset(); }

private:
    std::shared_ptr<LifeToken> _life = std::make_shared<LifeToken>();
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) { Reset(object); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : _ptr(other._ptr), _life(other._life) {}

    // The object, or nullptr once it has been deleted.
    T* Get() const { return _life.expired() ? nullptr : _ptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

    void Reset(T* object = nullptr) {
        _ptr = object;
        _life = object ? static_cast<const Object*>(object)->Life() : std::weak_ptr<LifeToken>{};
    }

private:
    template <class U> friend class Ref;
    T* _ptr = nullptr;
    std::weak_ptr<LifeToken> _life;
};

}  // namespace dw
