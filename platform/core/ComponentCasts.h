#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dw {

class Component;

// Every component class, and every type components are looked up by, gets a number, the same
// in every scene.
size_t NextComponentTypeNumber();
template <class T>
size_t ComponentTypeNumber() {
    static const size_t number = NextComponentTypeNumber();
    return number;
}

// One scene's answers to "is a component of this class a T, and where is the T in it?". Each is
// worked out with a dynamic_cast the first time it is asked and kept, since where a base lies
// in an object is the same for every object of its class: a lookup by type then reads a table
// instead of walking type information that compares type names.
class ComponentCasts {
public:
    // The component as a T, or nullptr; componentClass is the number of its own class.
    template <class T>
    T* Cast(Component* component, size_t componentClass) {
        Answer& answer = Find(componentClass, ComponentTypeNumber<T>());
        if (answer.kind == Answer::Unknown) {
            T* cast = dynamic_cast<T*>(component);
            answer.kind = cast ? Answer::Is : Answer::IsNot;
            if (cast) answer.offset = reinterpret_cast<const char*>(cast) - reinterpret_cast<const char*>(component);
            return cast;
        }
        if (answer.kind == Answer::IsNot) return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<char*>(component) + answer.offset);
    }

private:
    struct Answer {
        enum Kind : uint8_t { Unknown, Is, IsNot };
        std::ptrdiff_t offset = 0;  // bytes from the component to its T
        Kind kind = Unknown;
    };
    Answer& Find(size_t componentClass, size_t type) {
        if (componentClass >= _answers.size()) _answers.resize(componentClass + 1);
        std::vector<Answer>& row = _answers[componentClass];
        if (type >= row.size()) row.resize(type + 1);
        return row[type];
    }

    std::vector<std::vector<Answer>> _answers;  // by component class, then by type asked about
};

}  // namespace dw
