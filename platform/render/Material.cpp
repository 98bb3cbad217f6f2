/*
 * Numbers property names from 1 in order of first request; a repeated name gets its earlier
 * number.
 */
#include "platform/render/Material.h"

#include <unordered_map>

namespace dw {

int Material::PropertyToID(const std::string& propertyName) {
    static std::unordered_map<std::string, int> ids;
    auto [it, inserted] = ids.try_emplace(propertyName, static_cast<int>(ids.size()) + 1);
    return it->second;
}

}  // namespace dw
