/*
 * Wraps a vector so that each mutator finishes its change before raising one event without
 * payload; listeners therefore read the new contents back from the list.
 */
#pragma once

#include "platform/observable/Event.h"

#include <cstddef>
#include <string>
#include <vector>

namespace dw {

// A designer-made shared list; changing it raises `changed`.
template <class T>
class ObservableList {
public:
    ObservableList() = default;
    explicit ObservableList(std::vector<T> items) : _items(std::move(items)) {}

    size_t Count() const { return _items.size(); }
    bool Empty() const { return _items.empty(); }
    const T& operator[](size_t index) const { return _items.at(index); }
    const std::vector<T>& Items() const { return _items; }
    auto begin() const { return _items.begin(); }
    auto end() const { return _items.end(); }

    void Add(T item) {
        _items.push_back(std::move(item));
        changed.Raise();
    }
    void Set(size_t index, T item) {
        // at() throws on a bad index before anything is assigned, so no event is raised.
        _items.at(index) = std::move(item);
        changed.Raise();
    }
    void Assign(std::vector<T> items) {
        _items = std::move(items);
        changed.Raise();
    }
    void Clear() {
        _items.clear();
        changed.Raise();
    }

    // Copying a list copies its items but not these listeners; assigning over one raises nothing.
    Event<> changed;

private:
    std::vector<T> _items;
};

}  // namespace dw
