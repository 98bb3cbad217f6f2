#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace dw {

class GameObject;

// Assembles a template's object: adds its components and children and sets its local
// placement. The scene creates the root object and wakes everything once the builder returns.
using TemplateBuilder = std::function<void(GameObject& root)>;

// Templates by resource path: the game registers each under its name.
class TemplateRegistry {
public:
    void Register(const std::string& path, TemplateBuilder builder) { _builders[path] = std::move(builder); }
    bool Has(const std::string& path) const { return _builders.count(path) != 0; }
    const TemplateBuilder* Find(const std::string& path) const {
        auto it = _builders.find(path);
        return it == _builders.end() ? nullptr : &it->second;
    }
    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (const auto& [path, builder] : _builders) paths.push_back(path);
        return paths;
    }

private:
    std::map<std::string, TemplateBuilder> _builders;
};

}  // namespace dw
