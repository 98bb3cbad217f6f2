#pragma once

#include "platform/observable/Event.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <utility>

namespace dw {

// A named shared value. Setting it raises `changed` with the new value and
// `changedWithHistory` with (new, old). Components share one instance through a shared_ptr.
template <class T>
class Variable {
public:
    explicit Variable(std::string name = {}, T initial = T{})
        : _name(std::move(name)), _value(initial), _resetValue(initial) {}

    const T& Value() const { return _value; }
    operator const T&() const { return _value; }

    // Raises the changed events even when the value is the same, as a designer's variable does.
    // Both events carry this change's values, even if a listener sets the variable again.
    void SetValue(T value) {
        T old = std::exchange(_value, std::move(value));
        const T now = _value;
        changed.Raise(now);
        changedWithHistory.Raise(now, old);
    }
    Variable& operator=(T value) {
        SetValue(std::move(value));
        return *this;
    }

    // The value the variable returns to when reset (a new game).
    const T& ResetValue() const { return _resetValue; }
    void SetResetValue(T value) { _resetValue = std::move(value); }
    void Reset() { SetValue(_resetValue); }

    const std::string& Name() const { return _name; }

    Event<T> changed;
    Event<T, T> changedWithHistory;  // (new, old)

private:
    std::string _name;
    T _value;
    T _resetValue;
};

using IntVariable = Variable<int>;
using FloatVariable = Variable<float>;
using BoolVariable = Variable<bool>;
using Vector2Variable = Variable<glm::vec2>;
using Vector3Variable = Variable<glm::vec3>;

template <class T>
using VariablePtr = std::shared_ptr<Variable<T>>;

template <class T>
VariablePtr<T> MakeVariable(std::string name, T initial = T{}) {
    return std::make_shared<Variable<T>>(std::move(name), initial);
}

}  // namespace dw
