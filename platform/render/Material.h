#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <map>
#include <string>

namespace dw {

// A surface's look, shared by every renderer that uses it. Texture properties are addressed by
// the numeric id of their name, looked up once.
// A pattern the lit shader draws over the colour.
enum class SurfacePattern { None = 0, Boards = 1 };

class Material {
public:
    explicit Material(std::string materialName = {}, glm::vec4 materialColor = glm::vec4(1.0f))
        : name(std::move(materialName)), color(materialColor) {}

    static int PropertyToID(const std::string& propertyName);

    void SetTextureOffset(int propertyId, glm::vec2 offset) { _offsets[propertyId] = offset; }
    glm::vec2 GetTextureOffset(int propertyId) const {
        auto it = _offsets.find(propertyId);
        return it == _offsets.end() ? glm::vec2(0.0f) : it->second;
    }

    std::string name;
    glm::vec4 color;          // linear RGBA
    bool unlit = false;       // drawn at full colour, without the sun
    bool noiseTexture = false;  // a procedural surface noise scrolled by the "_SurfaceNoise" offset
    SurfacePattern pattern = SurfacePattern::None;

private:
    std::map<int, glm::vec2> _offsets;
};

}  // namespace dw
