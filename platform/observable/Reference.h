#pragma once

#include "platform/observable/Variable.h"

#include <memory>

namespace dw {

// Either a constant or a link to a shared variable; reads the variable's current value.
template <class T>
class Reference {
public:
    Reference() = default;
    Reference(T constant) : _constant(constant) {}
    Reference(VariablePtr<T> variable) : _variable(std::move(variable)) {}

    T Value() const { return _variable ? _variable->Value() : _constant; }
    operator T() const { return Value(); }

    bool IsLinked() const { return static_cast<bool>(_variable); }
    const VariablePtr<T>& Linked() const { return _variable; }

private:
    T _constant{};
    VariablePtr<T> _variable;
};

using IntReference = Reference<int>;
using FloatReference = Reference<float>;

}  // namespace dw
