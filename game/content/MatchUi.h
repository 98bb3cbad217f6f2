#pragma once

#include "platform/core/GameObject.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <string>

namespace dw {

class BackController;
class Scene;

// Small builders for the match screens' UI: elements placed by position (canvas units from the
// parent, y up) with a size.
namespace MatchUi {

inline const glm::vec4 Ink{0.97f, 0.95f, 0.90f, 1.0f};
inline const glm::vec4 MutedInk{0.72f, 0.80f, 0.88f, 1.0f};
inline const glm::vec4 Gold{1.0f, 0.84f, 0.35f, 1.0f};
inline const glm::vec4 Card{0.13f, 0.20f, 0.28f, 0.96f};
inline const glm::vec4 Accent{0.95f, 0.66f, 0.18f, 1.0f};
inline const glm::vec4 Blue{0.25f, 0.55f, 0.95f, 1.0f};
inline const glm::vec4 Red{0.90f, 0.30f, 0.28f, 1.0f};

GameObject& Element(Scene& scene, GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size);
GameObject& Panel(Scene& scene, GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                  glm::vec4 colour);
UIText& Text(Scene& scene, GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
             const std::string& text, float fontSize, glm::vec4 colour = Ink, bool bold = false,
             UIText::Align align = UIText::Align::Center);
// A plate with a bold label; the caller connects its onClick.
UIButton& Button(Scene& scene, GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                 const std::string& label, glm::vec4 colour = Accent);
UIImage& Icon(Scene& scene, GameObject& parent, const std::string& name, glm::vec2 position, float side,
              const std::string& sprite);
// "Leave?" over the whole window, with Stay and Quit wired to `back`; hidden until asked. Built
// last on its canvas, so it covers every other screen.
GameObject& QuitPanel(Scene& scene, GameObject& canvas, BackController& back);
// A screen canvas of the match screens' reference size, with a backdrop over the whole window.
GameObject& ScreenCanvas(Scene& scene, const std::string& name, glm::vec4 backdrop);

}  // namespace MatchUi
}  // namespace dw
