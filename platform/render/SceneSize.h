#pragma once

#include <glm/vec2.hpp>

namespace dw {

// Software GL pays for every pixel of the scene and again for every pixel it stretches to the
// window, so on it the scene keeps, at any window size, at most the pixels it has in the usual
// 1280x720 window (0.6 of each side there): a larger window gets the same picture stretched
// further rather than one that costs twice as much to shade.
constexpr int SoftwareSceneMostPixels = 768 * 432;

// Px of the scene drawn for a drawable of `drawable` px at `renderScale` (held to 0.25..1) of
// each side, at least 1 by 1; on software GL a quarter of each side at the least, and no more
// than SoftwareSceneMostPixels where that allows.
glm::ivec2 SceneSize(glm::ivec2 drawable, float renderScale, bool software);

}  // namespace dw
