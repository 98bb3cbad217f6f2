/*
 * Builds the match screens' UI in layers on top of one another. Element makes a child object with
 * a position and a rectangle, Panel adds a coloured image to it, and Button puts a clickable
 * component and a Text child on a Panel. ScreenCanvas makes the root that a screen's other
 * elements hang from. The builders return references to what they made, so the caller can go on
 * setting fields or connect listeners.
 */
#include "game/content/MatchUi.h"

#include "game/content/MatchScenes.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"

namespace dw::MatchUi {

namespace {
constexpr float BackdropSide = 20000.0f;  // canvas units: covers any window shape
}

GameObject& Element(Scene& scene, GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size) {
    GameObject& object = scene.CreateObject(name, &parent);
    // The position goes into the object's local transform and only the size into the
    // RectTransform, so moving the parent carries the element along.
    object.SetLocalPosition({position.x, position.y, 0.0f});
    object.AddComponent<RectTransform>().size = size;
    return object;
}

GameObject& Panel(Scene& scene, GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                  glm::vec4 colour) {
    GameObject& object = Element(scene, parent, name, position, size);
    object.AddComponent<UIImage>().color = colour;
    return object;
}

UIText& Text(Scene& scene, GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
             const std::string& text, float fontSize, glm::vec4 colour, bool bold, UIText::Align align) {
    GameObject& object = Element(scene, parent, name, position, size);
    auto& label = object.AddComponent<UIText>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = colour;
    label.bold = bold;
    label.alignment = align;
    return label;
}

UIButton& Button(Scene& scene, GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                 const std::string& label, glm::vec4 colour) {
    GameObject& object = Panel(scene, parent, name, position, size, colour);
    auto& button = object.AddComponent<UIButton>();
    // The label shares the plate's position and size, and its font follows the plate's height: a
    // plate 100 units high gets 42-unit text.
    Text(scene, object, "Label", {0.0f, 0.0f}, size, label, size.y * 0.42f, {0.16f, 0.10f, 0.04f, 1.0f}, true);
    return button;
}

UIImage& Icon(Scene& scene, GameObject& parent, const std::string& name, glm::vec2 position, float side,
              const std::string& sprite) {
    // A single side length keeps the icon square; its colour stays at the component's default.
    GameObject& object = Element(scene, parent, name, position, {side, side});
    auto& image = object.AddComponent<UIImage>();
    image.sprite = sprite;
    return image;
}

GameObject& ScreenCanvas(Scene& scene, const std::string& name, glm::vec4 backdrop) {
    GameObject& root = scene.CreateObject(name);
    auto& canvas = root.AddComponent<dw::Canvas>();
    canvas.space = dw::Canvas::Space::Screen;
    canvas.referenceResolution = {MatchScenes::ReferenceWidth, MatchScenes::ReferenceHeight};
    // The backdrop is added before the root is returned, which makes it the first child, ahead of
    // anything the caller adds.
    Panel(scene, root, "Backdrop", {0.0f, 0.0f}, {BackdropSide, BackdropSide}, backdrop);
    return root;
}

}  // namespace dw::MatchUi
