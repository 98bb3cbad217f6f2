#pragma once

#include "platform/render/MeshRenderer.h"

#include <glm/vec3.hpp>

#include <string>

namespace dw {

class GameObject;

// The tags of the people (the player and the crew), who show through what stands in front of
// them, and of the things they carry.
constexpr const char* PersonTag = "Player";
constexpr const char* CarriedTag = "Item";

// Gives an object a procedural mesh in a flat colour; the shared materials are made once per
// colour name and scene, so every coin of a game shares one.
MeshRenderer& AddLook(GameObject& object, MeshShape shape, glm::vec3 size, const std::string& materialName,
                      glm::vec3 color, glm::vec3 offset = glm::vec3(0.0f));

}  // namespace dw
