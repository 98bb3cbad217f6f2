/*
 * Builds the match screens' UI out of a few layers: every widget starts as a positioned element,
 * and panels, texts, buttons and icons add their components to it. A screen canvas supplies the
 * root and its backdrop, and the quit panel combines the widgets with a controller that answers
 * its buttons. Creation order matters, since what is built later on a canvas covers what came
 * before.
 */
#include "game/content/MatchUi.h"

#include "game/content/MatchScenes.h"
#include "game/match/BackController.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

namespace dw::MatchUi {

namespace {
// The reference area is fitted whole, so a wide window is 1440 units high. This side then covers
// windows up to about 13.9 times as wide as high, and tall ones up to about 7.8 times as high as
// wide.
constexpr float BackdropSide = 20000.0f;  // canvas units: covers any window shape
}

GameObject& Element(Scene& scene, GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size) {
    GameObject& object = scene.CreateObject(name, &parent);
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
    // The label is a child with the button's full size, so it stays centred, and its font follows
    // the height: a button 140 units high gets 58.8.
    Text(scene, object, "Label", {0.0f, 0.0f}, size, label, size.y * 0.42f, {0.16f, 0.10f, 0.04f, 1.0f}, true);
    return button;
}

UIImage& Icon(Scene& scene, GameObject& parent, const std::string& name, glm::vec2 position, float side,
              const std::string& sprite) {
    GameObject& object = Element(scene, parent, name, position, {side, side});
    auto& image = object.AddComponent<UIImage>();
    image.sprite = sprite;
    return image;
}

GameObject& QuitPanel(Scene& scene, GameObject& canvas, BackController& back) {
    constexpr float DimSide = 20000.0f;  // canvas units: over the whole window
    GameObject& root = Element(scene, canvas, "QuitPanel", {0.0f, 0.0f}, {0.0f, 0.0f});
    // Made before the card so that it lies under it; at 0.70 opacity the screen behind still shows
    // through.
    Panel(scene, root, "Dim", {0.0f, 0.0f}, {DimSide, DimSide}, {0.0f, 0.02f, 0.05f, 0.70f});
    GameObject& card = Panel(scene, root, "Card", {0.0f, 0.0f}, {1300.0f, 620.0f}, Card);
    Text(scene, card, "Heading", {0.0f, 170.0f}, {1200.0f, 110.0f}, "Leave Driftwood Duel?", 76.0f, Gold, true);
    Text(scene, card, "Body", {0.0f, 40.0f}, {1200.0f, 70.0f}, "Your name, cups and level stay on this computer.",
         42.0f, MutedInk);
    // The buttons span -540 to -40 and 40 to 540, which leaves a gap of 80 and stays inside the
    // card's edges at -650 and 650.
    UIButton& stay = Button(scene, card, "StayButton", {-290.0f, -170.0f}, {500.0f, 140.0f}, "Stay");
    UIButton& quit = Button(scene, card, "QuitButton", {290.0f, -170.0f}, {500.0f, 140.0f}, "Quit",
                            {0.55f, 0.70f, 0.85f, 1.0f});
    // The click handlers hold a Ref and test it before each call, so a click does nothing once it
    // no longer refers to a controller.
    Ref<BackController> self = &back;
    back.Listen(stay.onClick, [self] {
        if (self) self->ButtonStay();
    });
    back.Listen(quit.onClick, [self] {
        if (self) self->ButtonQuit();
    });
    back.quitPanel = &root;
    // Hidden only after everything is built and wired; the controller got the root just above, so
    // it has the whole panel, dimming included, in one object.
    root.SetActive(false);
    return root;
}

GameObject& ScreenCanvas(Scene& scene, const std::string& name, glm::vec4 backdrop) {
    GameObject& root = scene.CreateObject(name);
    auto& canvas = root.AddComponent<dw::Canvas>();
    canvas.space = dw::Canvas::Space::Screen;
    canvas.referenceResolution = {MatchScenes::ReferenceWidth, MatchScenes::ReferenceHeight};
    // Comes first on the canvas so that everything added later is drawn over it.
    Panel(scene, root, "Backdrop", {0.0f, 0.0f}, {BackdropSide, BackdropSide}, backdrop);
    return root;
}

}  // namespace dw::MatchUi
