#pragma once

#include "platform/core/Ref.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

struct ImFont;
struct ImDrawList;

namespace dw {
class Canvas;
class Component;
class GameObject;
class Scene;
class UIButton;
class UITextInput;
}  // namespace dw

#include <string>

namespace dw::ui {

class FontSet;

// Draws the UI state of a scene with ImGui's draw lists: every active Canvas, world-space ones
// where their objects project on the screen, screen ones laid out by their RectTransforms.
// Presses on buttons raise their onClick (after drawing, so a handler may change the tree).
// Call between ImGui::NewFrame and ImGui::Render.
class CanvasDrawer {
public:
    static constexpr float ReferenceHeight = 720.0f;  // px of screen height at which canvas units are pixels

    // `glyphs`, when given, hears every text drawn, so the fonts gain the characters they lack.
    CanvasDrawer(ImFont* regular, ImFont* bold, FontSet* glyphs = nullptr)
        : _regular(regular), _bold(bold), _glyphs(glyphs) {}


    // viewProjection maps world to clip space (the renderer's, mirror included). Canvases and
    // texts `drawnApart` are left to the screen that draws them.
    void Draw(Scene& scene, const glm::mat4& viewProjection);

    // True when a press at `pointer` (px) lands on an element that keeps it from the game
    // (a button, or a screen panel whose group blocks raycasts), as of the last Draw.
    bool BlocksPointer(glm::vec2 pointer) const;

    // Keys move a focus between the screen's buttons and text fields: an arrow (or Tab) to the
    // nearest one its way, Enter or Space presses it (a field takes the typing). The first key
    // only shows where the focus is; the mouse hides it again. Off, keys are left alone.
    void SetKeyboardFocus(bool on) { _keyboardFocus = on; }
    // Up and Down belong to something else on the screen for now (a list that scrolls).
    void LeaveUpAndDown(bool leave) { _leaveUpAndDown = leave; }

    // Screen scale of a canvas laid out for `reference` canvas units, fitted whole in `display` px.
    static float FitScale(glm::vec2 reference, glm::vec2 display);

    // The contrast ratio of two colours (1 to 21), and the ink a button's caption takes on its
    // plate: dark or white, whichever reads better.
    static float Contrast(glm::vec3 a, glm::vec3 b);
    static glm::vec4 InkFor(glm::vec4 plate);

    struct Rect {
        glm::vec2 min, max;
        bool Contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
        bool Overlaps(const Rect& o, float gap = 0.0f) const {
            return min.x < o.max.x + gap && o.min.x < max.x + gap && min.y < o.max.y + gap && o.min.y < max.y + gap;
        }
        bool Empty() const { return min.x > max.x || min.y > max.y; }
    };
    static constexpr float LabelGap = 2.0f;     // px kept between two labels
    static constexpr float ScreenMargin = 4.0f;  // px kept from the window's edges
    static constexpr float LeaderAfter = 24.0f;  // px a label moves before a line leads back to its object

    // The UI size setting: world labels and screen canvases not fitted to the window grow with
    // it (a fitted canvas already fills the window).
    void SetUiScale(float scale) { _uiScale = scale > 0.0f ? scale : 1.0f; }
    // Screen rectangles world labels keep out of (the HUD's), from the next Draw on.
    void SetReserved(std::vector<Rect> reserved) { _reserved = std::move(reserved); }
    // Shifts that keep every label on the screen, out of the reserved rectangles and clear of
    // each other. `labels` are nearest first: a near label keeps its place, far ones make room;
    // an empty rectangle takes no room and gets no shift.
    static std::vector<glm::vec2> PlaceApart(const std::vector<Rect>& labels, const std::vector<Rect>& reserved,
                                             glm::vec2 display);
    // Where a label drawn by someone else (a pop over the player) finds room among this frame's
    // world labels and the reserved rectangles: the rectangle moved as little as it can.
    Rect FindRoom(const Rect& wanted) const;
    // This frame's world labels as placed, nearest first.
    struct Placed {
        const Canvas* canvas;
        Rect rect;
    };
    const std::vector<Placed>& PlacedLabels() const { return _placed; }

private:
    struct Group {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
        glm::vec2 offset{0.0f};  // px, world canvases: the offsets of the elements above this one
    };
    struct Context {
        const Canvas* canvas;
        float scale;  // canvas units to px
        glm::vec2 display;
        float canvasObjectScale;  // the canvas object's own scale; elements scale relative to it
        bool placedByTransform;  // a fitted screen canvas: objects' positions place its elements
        glm::vec2 shift{0.0f};   // px, a world canvas moved clear of the labels nearer the camera
        Rect* measured = nullptr;  // when set, the walk only grows this to the elements' bounds
    };
    // What a press could land on, in drawing order: the last one under the pointer takes it.
    struct Hit {
        Rect rect;
        Ref<UIButton> button;  // none: a panel that stops presses
    };
    struct Edit {
        Ref<UITextInput> input;
        std::string text;
    };
    // What the keys' focus can rest on this frame.
    struct Focusable {
        Rect rect;
        uint64_t id;                 // its object's, kept from frame to frame
        Ref<UIButton> button;        // or
        Ref<UITextInput> input;
    };

    void DrawLeader(const Canvas& canvas, const glm::mat4& viewProjection, glm::vec2 display, glm::vec2 shift);
    void DrawCanvas(const Canvas& canvas, const glm::mat4& viewProjection, glm::vec2 display,
                    glm::vec2 shift = glm::vec2(0.0f), Rect* measured = nullptr);
    // Screen shifts for the world canvases, in their drawing order, so that no two overlap.
    std::vector<glm::vec2> PlaceWorldLabels(const std::vector<const Canvas*>& canvases, const glm::mat4& viewProjection,
                                            glm::vec2 display);
    void DrawNode(const GameObject& object, const Context& context, Group group, const glm::mat4& viewProjection,
                  const Rect& clip);
    void DrawElements(const GameObject& object, const Rect& rect, float scale, const Context& context, const Group& group,
                      const Rect& clip);
    void DrawTextInput(UITextInput& input, const Rect& rect, const Group& group);
    // After the canvases are drawn: the keys move or use the focus, and it is drawn.
    void FollowKeys();
    void DrawText(ImDrawList& drawList, const GameObject& object, const Rect& rect, float scale, const Group& group);

    ImFont* _regular;
    ImFont* _bold;
    FontSet* _glyphs;
    float _uiScale = 1.0f;
    std::vector<Rect> _reserved;           // the HUD's, kept clear of world labels
    std::vector<Placed> _placed;           // this frame's world labels, as placed
    std::vector<Rect> _blocking;           // this frame's, then the last frame's
    std::vector<Hit> _hits;                // this frame's, in drawing order
    std::vector<Edit> _edits;              // typed this frame, applied once the whole UI is drawn
    std::vector<Focusable> _inputs;        // this frame's text fields
    bool _keyboardFocus = false;
    bool _leaveUpAndDown = false;
    uint64_t _focusId = 0;                 // the focused element's object, 0 for none
    bool _focusShown = false;
    uint64_t _typeInto = 0;                // a field Enter chose: it takes the typing next frame
};

}  // namespace dw::ui
