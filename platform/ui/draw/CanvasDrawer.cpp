/*
 * Draws a scene's canvases through ImGui and turns mouse and keys into presses and text edits.
 * Draw sorts the canvases, measures the world ones and moves their labels apart, then walks each
 * canvas's object tree. The walk fills lists of blocking areas, press targets and text fields in
 * drawing order, so a later entry lies on top of an earlier one. Draw acts on these lists only
 * after the walk, since handlers may change the scene. BlocksPointer and FindRoom answer from what
 * the last Draw left behind.
 */
#include "platform/ui/draw/CanvasDrawer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UIText.h"
#include "platform/ui/UITextInput.h"
#include "platform/ui/draw/IconCache.h"
#include "platform/ui/draw/SpriteIcons.h"
#include "platform/ui/fonts/FontSet.h"
#include "platform/core/Utf8.h"

#include <glm/geometric.hpp>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace dw::ui {
namespace {

// Folds the opacity inherited from the canvas groups into the colour's own.
ImU32 ToColour(glm::vec4 c, float alpha) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.x, c.y, c.z, std::clamp(c.w * alpha, 0.0f, 1.0f)));
}

ImVec2 Im(glm::vec2 v) { return {v.x, v.y}; }

// A pie from twelve o'clock, clockwise, in convex slices of at most a quarter turn.
void RadialFill(ImDrawList& d, glm::vec2 centre, float radius, float amount, ImU32 colour) {
    // One full turn in radians. Screen y points down, so growing angles run clockwise and minus a
    // quarter turn is twelve o'clock.
    constexpr float Turn = 6.2831853f;
    const float start = -Turn / 4;
    const float end = start + Turn * std::clamp(amount, 0.0f, 1.0f);
    // A pie of more than half a turn is not convex, which PathFillConvex needs, hence the
    // quarters: 0.6 of a turn is drawn as 90, 90 and 36 degrees. The small tolerance keeps
    // rounding from adding a sliver at the end.
    for (float a = start; a < end - 1e-4f; a += Turn / 4) {
        const float b = std::min(a + Turn / 4, end);
        d.PathLineTo(Im(centre));
        d.PathArcTo(Im(centre), radius, a, b, 10);
        d.PathFillConvex(colour);
    }
}

// Where a world canvas's element sits: its object's projection, if in front of the camera.
bool ProjectToScreen(const glm::mat4& viewProjection, glm::vec3 world, glm::vec2 display, glm::vec2& out) {
    const glm::vec4 clip = viewProjection * glm::vec4(world, 1.0f);
    // A point at or behind the camera has no usable projection: dividing by a tiny or negative w
    // would throw it far off or mirror it. `out` is left untouched then, so callers must check the
    // result before reading it.
    if (clip.w <= 0.05f) return false;
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // Normalized y points up and screen y down, so y is flipped: (0, 0.5) on a 1280 by 720 display
    // becomes (640, 180).
    out = {(ndc.x * 0.5f + 0.5f) * display.x, (0.5f - ndc.y * 0.5f) * display.y};
    return true;
}

// How much bigger an object is drawn than it was laid out (a pop or pulse tween scales it).
// Whether an element puts anything on the screen: empty rows only lay out their children.
bool ShowsSomething(const GameObject& object) {
    // Asked while measuring, so that a bare layout row does not widen the bounds of its label.
    const auto* image = object.GetComponent<UIImage>();
    const auto* text = object.GetComponent<UIText>();
    const auto* button = object.GetComponent<UIButton>();
    const auto* slider = object.GetComponent<UISlider>();
    return (image && image->IsActiveAndEnabled()) || (text && text->IsActiveAndEnabled() && !text->text.empty()) ||
           (button && button->IsActiveAndEnabled() && !button->label.empty()) || (slider && slider->IsActiveAndEnabled());
}

// Whether a canvas reads as a label: some text or a button's caption, not only bars and icons.
bool HasWords(const GameObject& canvas) {
    std::vector<UIText*> texts;
    canvas.GetComponentsInChildren(texts);
    std::vector<UIButton*> buttons;
    canvas.GetComponentsInChildren(buttons);
    return std::any_of(texts.begin(), texts.end(), [](const UIText* t) { return t->IsActiveAndEnabled() && !t->text.empty(); }) ||
           std::any_of(buttons.begin(), buttons.end(), [](const UIButton* b) { return b->IsActiveAndEnabled() && !b->label.empty(); });
}

// The mean of the x and y world scales, signs dropped so a mirrored object keeps its size: (1.2,
// 1.0) gives 1.1. DrawNode divides it by the canvas object's own scale.
float ObjectScale(const GameObject& object) {
    const glm::vec3 s = object.LossyScale();
    return std::max(0.0f, (std::abs(s.x) + std::abs(s.y)) * 0.5f);
}

}  // namespace

void CanvasDrawer::Draw(Scene& scene, const glm::mat4& viewProjection) {
    const ImGuiIO& io = ImGui::GetIO();
    const glm::vec2 display{io.DisplaySize.x, io.DisplaySize.y};
    // The walk fills these afresh. _blocking stays filled after the call, because BlocksPointer
    // reads it until the next Draw.
    _blocking.clear();
    _hits.clear();
    _edits.clear();
    _inputs.clear();

    std::vector<const Canvas*> canvases;
    for (const Canvas* canvas : scene.FindComponents<Canvas>()) {
        if (canvas->IsActiveAndEnabled() && !canvas->drawnApart) canvases.push_back(canvas);
    }
    // World canvases first (far ones under near ones), then screen canvases; sortOrder within each.
    auto depth = [&](const Canvas* c) {
        // Under a perspective projection clip w grows with the distance in front of the camera, so
        // it serves as the depth.
        const glm::vec4 clip = viewProjection * glm::vec4(c->gameObject().Position(), 1.0f);
        return clip.w;
    };
    // PlaceWorldLabels and the loop below rely on the world canvases forming an unbroken run at
    // the front. Depth only decides between world canvases of equal sortOrder; remaining ties keep
    // the order in which the scene returned them.
    std::stable_sort(canvases.begin(), canvases.end(), [&](const Canvas* a, const Canvas* b) {
        if (a->space != b->space) return a->space == Canvas::Space::World;
        if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
        return a->space == Canvas::Space::World && depth(a) > depth(b);
    });
    // Holds one shift for each world canvas, in the same order; the indices past its end are the
    // screen canvases, which are not shifted.
    const std::vector<glm::vec2> shifts = PlaceWorldLabels(canvases, viewProjection, display);
    for (size_t i = 0; i < canvases.size(); ++i) {
        const glm::vec2 shift = i < shifts.size() ? shifts[i] : glm::vec2(0.0f);
        // The line goes first so that the label covers its end.
        if (canvases[i]->space == Canvas::Space::World) DrawLeader(*canvases[i], viewProjection, display, shift);
        DrawCanvas(*canvases[i], viewProjection, display, shift);
    }

    // Handlers run now that no tree walk is in progress. A press goes to the topmost element
    // under it, so a button covered by a panel drawn later cannot be pressed through it.
    for (auto& edit : _edits) {
        if (edit.input) edit.input->SetText(edit.text);
    }
    _edits.clear();
    // Reads _hits and _inputs, so it has to come after the walk and before _hits is cleared.
    if (_keyboardFocus) FollowKeys();
    if (ImGui::IsMouseReleased(ImGuiMouseButton_Left) && !io.WantCaptureMouse) {
        const glm::vec2 mouse{io.MousePos.x, io.MousePos.y};
        const glm::vec2 pressedAt{io.MouseClickedPos[0].x, io.MouseClickedPos[0].y};
        // Backwards is topmost first. The first rectangle under the mouse ends the search even if
        // it holds no button, which is how a plain panel swallows a press. The button must also
        // contain the point where the mouse went down, so sliding off before the release cancels
        // the press, and sliding on from elsewhere does not start one.
        for (auto it = _hits.rbegin(); it != _hits.rend(); ++it) {
            if (!it->rect.Contains(mouse)) continue;
            if (it->button && it->rect.Contains(pressedAt)) it->button->Press();
            break;
        }
    }
    _hits.clear();
}

namespace {

// Relative luminance of an sRGB colour.
float Luminance(glm::vec3 c) {
    // Undoes the sRGB curve first, because the weights below apply to linear light. They add up to
    // 1, so white gives 1 and black 0.
    const auto linear = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * linear(c.x) + 0.7152f * linear(c.y) + 0.0722f * linear(c.z);
}

}  // namespace

float CanvasDrawer::Contrast(glm::vec3 a, glm::vec3 b) {
    const float la = Luminance(a), lb = Luminance(b);
    // Runs from 1 for equal colours to 1.05 / 0.05 = 21 for black against white, whichever order
    // they are given in.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

glm::vec4 CanvasDrawer::InkFor(glm::vec4 plate) {
    const glm::vec4 dark{0.2f, 0.12f, 0.05f, 1.0f};
    const glm::vec4 light{1.0f};
    // The plate's opacity plays no part. A red of (0.8, 0.1, 0.1) gives about 2.8 against the dark
    // ink and 5.6 against the light, so it gets the light one; a tie goes to the dark.
    return Contrast(dark, plate) >= Contrast(light, plate) ? dark : light;
}

float CanvasDrawer::FitScale(glm::vec2 reference, glm::vec2 display) {
    if (reference.x <= 0 || reference.y <= 0) return 1.0f;
    // The smaller ratio keeps the whole layout on the screen: 1280 by 720 on a 1920 by 1200
    // display gives min(1.5, 1.67) = 1.5, with bars left over above and below.
    return std::clamp(std::min(display.x / reference.x, display.y / reference.y), 0.05f, 8.0f);
}

bool CanvasDrawer::BlocksPointer(glm::vec2 pointer) const {
    // The areas are those of the last Draw, in screen pixels; before the first one nothing blocks.
    return std::any_of(_blocking.begin(), _blocking.end(), [&](const Rect& r) { return r.Contains(pointer); });
}

namespace {

// The shift that brings a label wholly on the screen, or as much of it as fits from its start.
float IntoRange(float min, float max, float low, float high) {
    // For a range of 8 to 100, a label at -5 to 20 moves by 13 and one at 90 to 120 by -20. One
    // longer than the range is lined up with its start, leaving the end to hang over.
    if (max - min > high - low || min < low) return low - min;
    if (max > high) return high - max;
    return 0.0f;
}

}  // namespace

std::vector<glm::vec2> CanvasDrawer::PlaceApart(const std::vector<Rect>& labels, const std::vector<Rect>& reserved,
                                                glm::vec2 display) {
    std::vector<glm::vec2> shifts(labels.size(), glm::vec2(0.0f));
    // Labels are settled one by one in the order given, and each settled one becomes an obstacle
    // for those after it. Earlier labels therefore have the first choice and are not moved again.
    std::vector<Rect> taken = reserved;
    const float left = ScreenMargin, right = display.x - ScreenMargin;
    const float top = ScreenMargin, bottom = display.y - ScreenMargin;
    for (size_t i = 0; i < labels.size(); ++i) {
        const Rect& own = labels[i];
        // An empty rectangle keeps a zero shift and takes no room, so the result still matches
        // `labels` index for index.
        if (own.Empty()) continue;
        // The sideways move needed just to be on the screen; the first round of tries changes only
        // the height.
        const float dx = IntoRange(own.min.x, own.max.x, left, right);
        const auto fits = [&](glm::vec2 by) {
            const Rect at{own.min + by, own.max + by};
            // The candidates are computed to land exactly on an edge or a gap, so the small
            // tolerance keeps float rounding from rejecting them.
            if (at.min.y < top - 0.01f || at.max.y > bottom + 0.01f) return false;
            // The side edges are not checked for dx itself: a label wider than the screen hangs
            // over even at its best place and would otherwise fit nowhere.
            if (by.x != dx && (at.min.x < left - 0.01f || at.max.x > right + 0.01f)) return false;
            return std::none_of(taken.begin(), taken.end(), [&](const Rect& t) { return at.Overlaps(t, LabelGap - 0.01f); });
        };
        // Heights to try: where it is, on the screen, and just above or below each thing in the way.
        std::vector<float> tries{0.0f, IntoRange(own.min.y, own.max.y, top, bottom)};
        for (const Rect& t : taken) {
            // An obstacle that shares no column with the label, gap included, cannot touch it at
            // any height.
            if (own.min.x + dx >= t.max.x + LabelGap || t.min.x >= own.max.x + dx + LabelGap) continue;
            // Screen y points down, so the first puts the label above the obstacle and the second
            // below. With a gap of 4, an obstacle at 100 to 120 and a label at 110 to 130, the
            // moves are -34 (to 76..96) and +14 (to 124..144).
            tries.push_back(t.min.y - LabelGap - own.max.y);
            tries.push_back(t.max.y + LabelGap - own.min.y);
        }
        // Shortest move first, so a label that is free where it stands stays at its height.
        std::stable_sort(tries.begin(), tries.end(), [](float a, float b) { return std::abs(a) < std::abs(b); });
        const auto found = std::find_if(tries.begin(), tries.end(), [&](float dy) { return fits({dx, dy}); });
        // When no height is free the label is only brought onto the screen, overlapping others,
        // unless a step aside turns up below.
        glm::vec2 by{dx, found != tries.end() ? *found : IntoRange(own.min.y, own.max.y, top, bottom)};
        // A crowded column: a step aside beats a long way up or down (or no room at all), so the
        // label stays by what it names. Each height above is tried beside everything in the way.
        const float farUpOrDown = own.max.y - own.min.y + 2.0f * LabelGap;
        if (found == tries.end() || std::abs(by.y) > farUpOrDown) {
            std::vector<float> sides{dx};
            for (const Rect& t : taken) {
                sides.push_back(t.min.x - LabelGap - own.max.x);
                sides.push_back(t.max.x + LabelGap - own.min.x);
            }
            // A step aside can bring the label into columns that were skipped above, so the
            // heights beside every obstacle are needed here, not just those in its own column.
            std::vector<float> heights = tries;
            for (const Rect& t : taken) {
                heights.push_back(t.min.y - LabelGap - own.max.y);
                heights.push_back(t.max.y + LabelGap - own.min.y);
            }
            // Only a move shorter than the one already found may replace it; with none found, the
            // shortest that fits wins. If nothing fits at all, the overlapping place stands.
            float best = found != tries.end() ? glm::length(by - glm::vec2(0.0f, 0.0f)) : std::numeric_limits<float>::max();
            for (const float sx : sides) {
                for (const float sy : heights) {
                    const glm::vec2 candidate{sx, sy};
                    const float distance = glm::length(candidate);
                    if (distance < best && fits(candidate)) {
                        best = distance;
                        by = candidate;
                    }
                }
            }
        }
        shifts[i] = by;
        taken.push_back({own.min + shifts[i], own.max + shifts[i]});
    }
    return shifts;
}

CanvasDrawer::Rect CanvasDrawer::FindRoom(const Rect& wanted) const {
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    std::vector<Rect> labels{wanted};
    // Works around the labels as the last Draw placed them, so its answer is as old as that Draw.
    // If there is no free place, the result may still overlap something.
    std::vector<Rect> taken = _reserved;
    for (const Placed& label : _placed) taken.push_back(label.rect);
    const glm::vec2 shift = PlaceApart(labels, taken, {size.x, size.y}).front();
    return {wanted.min + shift, wanted.max + shift};
}

std::vector<glm::vec2> CanvasDrawer::PlaceWorldLabels(const std::vector<const Canvas*>& canvases,
                                                       const glm::mat4& viewProjection, glm::vec2 display) {
    std::vector<Rect> bounds;
    // Stops at the first screen canvas, which is right only while the caller sorts the world
    // canvases to the front.
    for (size_t i = 0; i < canvases.size() && canvases[i]->space == Canvas::Space::World; ++i) {
        // Starts inside out, which counts as empty: the first visible element sets both corners,
        // and a canvas that shows nothing stays empty.
        Rect measured{glm::vec2(std::numeric_limits<float>::max()), glm::vec2(std::numeric_limits<float>::lowest())};
        // With `measured` given, the walk only gathers bounds; it draws nothing and records no
        // press targets.
        DrawCanvas(*canvases[i], viewProjection, display, glm::vec2(0.0f), &measured);
        // Bars and icons alone keep to their owners; labels with words make room for each other.
        // A label whose object is off the screen stays with it: it is not pulled into view.
        glm::vec2 anchor;
        // The projection has to be tested first, as the anchor is set only when it succeeds.
        const bool onScreen = ProjectToScreen(viewProjection, canvases[i]->gameObject().Position(), display, anchor) &&
                              anchor.x >= 0.0f && anchor.y >= 0.0f && anchor.x <= display.x && anchor.y <= display.y;
        if (!measured.Empty() && (!HasWords(canvases[i]->gameObject()) || !onScreen)) {
            // Marks the canvas as one to leave alone. It is still pushed, because the indices of
            // `bounds` must follow those of `canvases`.
            measured = {glm::vec2(1.0f), glm::vec2(0.0f)};
        }
        bounds.push_back(measured);
    }
    // Drawn far to near; placed near to far.
    std::vector<Rect> nearestFirst(bounds.rbegin(), bounds.rend());
    const size_t count = bounds.size();
    std::vector<glm::vec2> placed = PlaceApart(nearestFirst, _reserved, display);
    // Turned back, so that shifts[i] belongs to canvases[i] again.
    std::vector<glm::vec2> shifts(placed.rbegin(), placed.rend());
    _placed.clear();
    for (size_t i = 0; i < nearestFirst.size(); ++i) {
        if (!nearestFirst[i].Empty()) {
            // nearestFirst runs backwards through the canvases: of three, its entry 0 is
            // canvases[2].
            _placed.push_back({canvases[count - 1 - i], {nearestFirst[i].min + placed[i], nearestFirst[i].max + placed[i]}});
        }
    }
    return shifts;
}

void CanvasDrawer::DrawLeader(const Canvas& canvas, const glm::mat4& viewProjection, glm::vec2 display, glm::vec2 shift) {
    // A label moved a step or more from what it names keeps a line back to it.
    if (glm::length(shift) < LeaderAfter * _uiScale) return;
    // Only canvases that took part in the placing are listed, so bars and off-screen labels get no
    // line.
    const auto placed = std::find_if(_placed.begin(), _placed.end(), [&](const Placed& p) { return p.canvas == &canvas; });
    glm::vec2 anchor;
    if (placed == _placed.end() || !ProjectToScreen(viewProjection, canvas.gameObject().Position(), display, anchor)) return;
    // The point of the label nearest to the anchor. If the label still covers the anchor, both are
    // the same point and the check below drops the line.
    const glm::vec2 end = glm::clamp(anchor, placed->rect.min, placed->rect.max);
    if (glm::length(end - anchor) < 1.0f) return;
    ImDrawList& d = *ImGui::GetBackgroundDrawList();
    d.AddLine(Im(anchor), Im(end), ToColour({0.08f, 0.12f, 0.16f, 0.7f}, 1.0f), 2.0f * _uiScale);
    d.AddCircleFilled(Im(anchor), 3.0f * _uiScale, ToColour({0.08f, 0.12f, 0.16f, 0.8f}, 1.0f));
}

void CanvasDrawer::DrawCanvas(const Canvas& canvas, const glm::mat4& viewProjection, glm::vec2 display, glm::vec2 shift,
                              Rect* measured) {
    const bool fitted = canvas.space == Canvas::Space::Screen && canvas.referenceResolution.x > 0 &&
                        canvas.referenceResolution.y > 0;
    // A fitted canvas follows the display alone; _uiScale enlarges only the others. The height
    // ratio is clamped before it is applied, so the clamp does not limit _uiScale.
    const float screenScale = fitted ? FitScale(canvas.referenceResolution, display)
                                     : std::clamp(display.y / ReferenceHeight, 0.5f, 4.0f) * _uiScale;
    // Divided out again in DrawNode, so the scale given to a canvas's object does not change the
    // drawn size. At zero it is replaced by 1 to avoid dividing by zero.
    const float canvasObjectScale = ObjectScale(canvas.gameObject());
    const Context context{&canvas, canvas.scale * screenScale, display, canvasObjectScale > 0 ? canvasObjectScale : 1.0f,
                          fitted, shift, measured};
    DrawNode(canvas.gameObject(), context, Group{}, viewProjection, Rect{{0.0f, 0.0f}, display});
}

void CanvasDrawer::DrawNode(const GameObject& object, const Context& context, Group group, const glm::mat4& viewProjection,
                            const Rect& clip) {
    if (!object.ActiveSelf()) return;
    if (const auto* nested = object.GetComponent<Canvas>(); nested && nested != context.canvas) return;  // drawn on its own
    // `group` is a copy: what is changed here reaches the children but not the siblings. Opacities
    // multiply, 0.5 inside 0.5 giving 0.25, and input switched off above cannot be switched on
    // again below.
    if (const auto* g = object.GetComponent<CanvasGroup>(); g && g->IsActiveAndEnabled()) {
        group.alpha *= g->alpha;
        group.interactable = group.interactable && g->interactable;
        group.blocksRaycasts = group.blocksRaycasts && g->blocksRaycasts;
    }
    Rect childClip = clip;
    bool clipped = false;
    // An element faded out this far is neither drawn nor recorded, so a hidden panel blocks no
    // presses.
    if (group.alpha > 0.002f) {
        const auto* rect = object.GetComponent<RectTransform>();
        // Only the scale relative to the canvas object counts: a canvas at 0.01 with a child at
        // 0.012 overall draws the child at 1.2 times its size.
        const float scale = context.scale * ObjectScale(object) / context.canvasObjectScale;
        const glm::vec2 size = (rect ? rect->size : glm::vec2(100.0f, 30.0f)) * scale;
        // Leaves out the object's own scale, so a pulsing element grows around its centre without
        // wandering off.
        const glm::vec2 offset = (rect ? rect->offset : glm::vec2(0.0f)) * context.scale;
        glm::vec2 centre;
        bool placed = true;
        if (context.canvas->space == Canvas::Space::World) {
            // A world canvas's rows are laid out by their offsets from their parents, so an
            // element's offset adds to every offset above it.
            placed = ProjectToScreen(viewProjection, object.Position(), context.display, centre);
            centre += group.offset + offset + context.shift;
            // Added to this call's copy, so only the elements below inherit it.
            group.offset += offset;
        } else {
            centre = (rect ? rect->anchor : glm::vec2(0.5f)) * context.display + offset;
            if (context.placedByTransform) {
                // Canvas units from the screen centre, y up.
                const glm::vec3 local = context.canvas->gameObject().InverseTransformPoint(object.Position());
                centre += glm::vec2(local.x, -local.y) * context.scale;
            }
        }
        Rect bounds{centre - size * 0.5f, centre + size * 0.5f};
        // Stretching overrides size, anchor and offset alike.
        if (rect && rect->stretch && context.canvas->space == Canvas::Space::Screen) bounds = {glm::vec2(0.0f), context.display};
        if (context.measured) {
            if (placed && scale > 0.0f && ShowsSomething(object)) {
                context.measured->min = glm::min(context.measured->min, bounds.min);
                context.measured->max = glm::max(context.measured->max, bounds.max);
            }
        } else if (placed && scale > 0.0f) {
            DrawElements(object, bounds, scale, context, group, clip);
        }
        // The mask narrows the clip twice over, and both must agree: childClip limits where
        // presses land, the ImGui clip limits the pixels. Neither is needed while measuring, so a
        // masked list counts there at its full extent.
        if (placed && !context.measured && object.GetComponent<RectMask>()) {
            childClip = {glm::max(clip.min, bounds.min), glm::min(clip.max, bounds.max)};
            ImGui::GetBackgroundDrawList()->PushClipRect(Im(childClip.min), Im(childClip.max), true);
            clipped = true;
        }
    }
    // Children come after their parent, so they are drawn over it and their press targets are
    // found before its own.
    for (const auto& child : object.Children()) DrawNode(*child, context, group, viewProjection, childClip);
    // Popped only after the children are drawn, and only if pushed here, so the clip stack stays
    // balanced.
    if (clipped) ImGui::GetBackgroundDrawList()->PopClipRect();
}

void CanvasDrawer::DrawElements(const GameObject& object, const Rect& rect, float scale, const Context& context,
                                const Group& group, const Rect& clip) {
    // The part of the element a press can land on.
    const Rect reachable{glm::max(rect.min, clip.min), glm::min(rect.max, clip.max)};
    // The background list lies beneath ImGui's own windows, among them the text fields opened by
    // DrawTextInput.
    ImDrawList& d = *ImGui::GetBackgroundDrawList();
    const float rounding = 4.0f * scale;
    const bool screen = context.canvas->space == Canvas::Space::Screen;

    const auto* image = object.GetComponent<UIImage>();
    if (image && image->IsActiveAndEnabled()) {
        const ImU32 colour = ToColour(image->color, group.alpha);
        const float fill = std::clamp(image->fillAmount, 0.0f, 1.0f);
        if (image->fillMethod == UIImage::Fill::Radial) {
            const glm::vec2 centre = (rect.min + rect.max) * 0.5f;
            const float radius = std::min(rect.max.x - rect.min.x, rect.max.y - rect.min.y) * 0.5f;
            RadialFill(d, centre, radius, fill, colour);
        } else {
            glm::vec2 max = rect.max;
            // Filling partway moves only the right edge; at zero nothing is left to draw.
            if (image->fillMethod == UIImage::Fill::Horizontal) max.x = rect.min.x + (rect.max.x - rect.min.x) * fill;
            if (max.x > rect.min.x) {
                if (image->sprite.empty()) {
                    IconCache* pictures = IconCache::Current();
                    // The picture cache may be absent or decline the box; ImGui then draws the
                    // shape itself.
                    if (!pictures || !pictures->DrawRoundedBox(d, rect.min, max, colour, rounding)) {
                        d.AddRectFilled(Im(rect.min), Im(max), colour, rounding);
                    }
                } else {
                    // The sprite keeps its full size and is cut by the clip, so a partial fill
                    // uncovers the picture instead of squeezing it.
                    d.PushClipRect(Im(rect.min), Im(max), true);
                    DrawSpriteIcon(d, image->sprite, rect.min, rect.max,
                                   glm::vec4(glm::vec3(image->color), image->color.w * group.alpha));
                    d.PopClipRect();
                }
            }
        }
        // The whole rectangle blocks, however little of the image is filled. The entry without a
        // button makes the image swallow presses meant for what lies beneath; an all but
        // transparent image lets them through.
        if (screen && group.blocksRaycasts && image->color.w * group.alpha > 0.01f) {
            _blocking.push_back(reachable);
            _hits.push_back({reachable, nullptr});
        }
    }

    const auto* slider = object.GetComponent<UISlider>();
    if (slider && slider->IsActiveAndEnabled()) {
        // Half the height, which gives the bar round ends.
        const float radius = (rect.max.y - rect.min.y) * 0.5f;
        IconCache* pictures = IconCache::Current();
        const auto bar = [&](glm::vec2 max, ImU32 colour) {
            if (!pictures || !pictures->DrawRoundedBox(d, rect.min, max, colour, radius)) {
                d.AddRectFilled(Im(rect.min), Im(max), colour, radius);
            }
        };
        bar(rect.max, ToColour(slider->backgroundColor, group.alpha));
        // Normalized does not clamp: a value of 150 between 0 and 100 gives 1.5, which would run
        // past the bar's end.
        const float t = std::clamp(slider->Normalized(), 0.0f, 1.0f);
        if (t > 0) bar({rect.min.x + (rect.max.x - rect.min.x) * t, rect.max.y}, ToColour(slider->fillColor, group.alpha));
    }

    auto* button = object.GetComponent<UIButton>();
    if (button && button->IsActiveAndEnabled()) {
        const ImGuiIO& io = ImGui::GetIO();
        const glm::vec2 mouse{io.MousePos.x, io.MousePos.y};
        // WantCaptureMouse is set while ImGui's own windows use the mouse, so buttons beneath them
        // neither light up nor take presses.
        const bool usable = button->interactable && group.interactable && !io.WantCaptureMouse;
        const bool hovered = usable && reachable.Contains(mouse);
        // A button without an image is an invisible hit area (the log console's hidden button).
        if (hovered && image) d.AddRectFilled(Im(rect.min), Im(rect.max), ToColour({1, 1, 1, 0.18f}, group.alpha), rounding);
        if (!button->label.empty()) {
            if (_glyphs) _glyphs->Need(button->label);
            const float size = 20.0f * scale;
            const char* begin = button->label.c_str();
            const char* end = begin + button->label.size();
            // A width limit this large and a wrap width of 0 measure the label as one unbroken
            // line.
            const ImVec2 extent = _bold->CalcTextSizeA(size, 1e6f, 0.0f, begin, end);
            const glm::vec2 at = (rect.min + rect.max) * 0.5f - glm::vec2(extent.x, extent.y) * 0.5f;
            // Dark ink on a light plate, white on a dark one (the red BATTLE plate among them).
            const glm::vec4 ink = image ? InkFor(image->color) : glm::vec4(1.0f);
            // The red channel tells the two inks apart, 0.2 for the dark and 1 for the light. Only
            // light ink gets a shadow.
            if (ink.x > 0.5f) {
                d.AddText(_bold, size, Im(at + glm::vec2(0.0f, std::max(1.0f, size * 0.06f))),
                          ToColour({0.0f, 0.0f, 0.0f, 0.5f}, group.alpha), begin, end);
            }
            d.AddText(_bold, size, Im(at), ToColour(ink, group.alpha), begin, end);
        }
        // Unlike images, buttons block the pointer on world canvases too.
        if (usable && group.blocksRaycasts) _blocking.push_back(reachable);
        if (usable) {
            // The image above has just recorded this same rectangle, so the button is put into
            // that entry. A button that is not usable leaves it empty, and its plate goes on
            // swallowing presses.
            if (!_hits.empty() && _hits.back().rect.min == reachable.min && _hits.back().rect.max == reachable.max) {
                _hits.back().button = button;  // the button's own plate
            } else {
                _hits.push_back({reachable, button});
            }
        }
    }

    if (auto* input = object.GetComponent<UITextInput>(); input && input->IsActiveAndEnabled() && group.interactable) {
        DrawTextInput(*input, rect, group);
    }

    DrawText(d, object, rect, scale, group);
}

namespace {

// Keeps what is typed within the field's limit in characters (a paste included).
int KeepToLimit(ImGuiInputTextCallbackData* data) {
    // UserData points at a local of DrawTextInput, which is alive because ImGui calls back from
    // within InputTextWithHint.
    const size_t limit = *static_cast<const size_t*>(data->UserData);
    const std::string_view typed(data->Buf, static_cast<size_t>(data->BufTextLen));
    if (limit == 0 || CountCharacters(typed) <= limit) return 0;
    // Buffer positions are bytes, while the limit counts characters: with a limit of 2, "éab" is 4
    // bytes long, of which 3 are kept and 1 deleted.
    const auto keep = static_cast<int>(FirstCharacters(typed, limit).size());
    data->DeleteChars(keep, data->BufTextLen - keep);
    return 0;
}

}  // namespace

void CanvasDrawer::DrawTextInput(UITextInput& input, const Rect& rect, const Group& group) {
    // An ImGui text field over the element: it shows what is typed as plain text.
    constexpr size_t Capacity = 256;  // bytes the field holds
    const glm::vec2 size = rect.max - rect.min;
    const float fontSize = size.y * 0.42f;
    if (_glyphs) _glyphs->Need(input.text);
    ImGui::SetNextWindowPos(Im(rect.min));
    ImGui::SetNextWindowSize(Im(size));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    // The padding centres the line in the field: at 50 px height the text is 21 px high, with 14.5
    // px above and below.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {fontSize * 0.5f, (size.y - fontSize) * 0.5f});
    ImGui::PushStyleColor(ImGuiCol_FrameBg, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.97f, 0.95f, 0.90f, group.alpha));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing;
    const uint64_t objectId = input.gameObject().Id();
    // Lets FollowKeys reach the field with the arrows and Tab.
    _inputs.push_back({rect, objectId, Ref<UIButton>(), Ref<UITextInput>(&input)});
    // Built from the object's id, so each field keeps its own cursor and editing state in ImGui
    // from frame to frame.
    const std::string id = "##textInput" + std::to_string(objectId);
    // FollowKeys runs after the walk, so its request is met by the next Draw. The window's focus
    // has to be asked for before Begin, and the keyboard's just before the input item.
    if (_typeInto == objectId) ImGui::SetNextWindowFocus();
    if (ImGui::Begin(id.c_str(), nullptr, flags)) {
        // Against the font's own size, not the window's scaled one, so the scale is the same every frame.
        const float unscaled = ImGui::GetFont()->FontSize * ImGui::GetIO().FontGlobalScale;
        ImGui::SetWindowFontScale(fontSize / std::max(1.0f, unscaled));
        char buffer[Capacity] = {};
        // The buffer starts zeroed and at most 255 bytes are copied, so the text is always
        // terminated.
        input.text.copy(buffer, std::min(input.text.size(), Capacity - 1));
        ImGui::SetNextItemWidth(size.x);
        if (_typeInto == objectId) {
            ImGui::SetKeyboardFocusHere();
            _typeInto = 0;
        }
        size_t limit = input.characterLimit;
        if (ImGui::InputTextWithHint("##text", input.placeholder.c_str(), buffer, Capacity,
                                     ImGuiInputTextFlags_CallbackEdit, KeepToLimit, &limit)) {
            // Only queued here: SetText raises onValueChanged, and Draw calls it once the walk is
            // over.
            _edits.push_back({&input, buffer});
        }
    }
    // ImGui wants End even when Begin returned false, and the pops must match the two colours and
    // two style values pushed above.
    ImGui::End();
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar(2);
}

void CanvasDrawer::DrawText(ImDrawList& d, const GameObject& object, const Rect& rect, float scale, const Group& group) {
    const auto* text = object.GetComponent<UIText>();
    if (!text || !text->IsActiveAndEnabled() || text->text.empty() || text->drawnApart) return;
    ImFont* font = text->bold ? _bold : _regular;
    const float size = text->fontSize * scale;
    if (_glyphs) _glyphs->Need(text->text);
    const std::string shown = text->ellipsis ? EllipsizeToWidth(*font, size, text->text, rect.max.x - rect.min.x) : text->text;
    // Player-made text is drawn as it is: AddText takes no format string.
    const char* begin = shown.c_str();
    const char* end = begin + shown.size();
    const ImVec2 extent = font->CalcTextSizeA(size, 1e6f, 0.0f, begin, end);
    // Whole pixels keep the glyphs sharp. Left and right alignment replace only x; the line stays
    // centred in height.
    glm::vec2 at = glm::round((rect.min + rect.max) * 0.5f - glm::vec2(extent.x, extent.y) * 0.5f);
    if (text->alignment == UIText::Align::Left) at.x = std::round(rect.min.x);
    if (text->alignment == UIText::Align::Right) at.x = std::round(rect.max.x - extent.x);
    // Six hundredths of the text size, but at least a pixel so small text keeps its shadow: size
    // 20 gives 1.2.
    const float shadow = std::max(1.0f, size * 0.06f);
    d.AddText(font, size, Im(at + glm::vec2(0, shadow)), ToColour({0, 0, 0, 0.45f * text->color.w}, group.alpha), begin, end);
    d.AddText(font, size, Im(at), ToColour(text->color, group.alpha), begin, end);
}

void CanvasDrawer::FollowKeys() {
    const ImGuiIO& io = ImGui::GetIO();
    // What a press could reach: buttons on top at their centre (not under a panel drawn later).
    std::vector<Focusable> focusables;
    for (size_t i = 0; i < _hits.size(); ++i) {
        if (!_hits[i].button) continue;
        const glm::vec2 centre = (_hits[i].rect.min + _hits[i].rect.max) * 0.5f;
        bool covered = false;
        // Later hits lie on top, and panels without a button cover just as buttons do.
        for (size_t j = i + 1; j < _hits.size() && !covered; ++j) covered = _hits[j].rect.Contains(centre);
        if (!covered) focusables.push_back({_hits[i].rect, _hits[i].button->gameObject().Id(), _hits[i].button, {}});
    }
    focusables.insert(focusables.end(), _inputs.begin(), _inputs.end());
    // Using the mouse hides the frame but keeps _focusId, so the next key brings it back where it
    // was.
    if (io.MouseDelta.x != 0 || io.MouseDelta.y != 0 || ImGui::IsMouseClicked(ImGuiMouseButton_Left)) _focusShown = false;
    if (focusables.empty()) return;

    auto centreOf = [](const Focusable& f) { return (f.rect.min + f.rect.max) * 0.5f; };
    // The focus is remembered by object id, since the list is rebuilt on each call and positions
    // in it mean nothing afterwards.
    auto current = std::find_if(focusables.begin(), focusables.end(), [&](const Focusable& f) { return f.id == _focusId; });
    // Typing goes to the field, not to the focus.
    const bool typing = io.WantTextInput;
    // Held arrows repeat; a held Enter presses once.
    const auto pressed = [&](ImGuiKey key, bool repeat = true) {
        return !typing && ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), repeat);
    };
    glm::vec2 way{0.0f};
    if (!_leaveUpAndDown && pressed(ImGuiKey_UpArrow)) way = {0, -1};
    if (!_leaveUpAndDown && pressed(ImGuiKey_DownArrow)) way = {0, 1};
    // Checked after up and down, so a sideways arrow wins when both are pressed.
    if (pressed(ImGuiKey_LeftArrow)) way = {-1, 0};
    if (pressed(ImGuiKey_RightArrow)) way = {1, 0};
    const bool tab = pressed(ImGuiKey_Tab);
    const bool press = pressed(ImGuiKey_Enter, false) || pressed(ImGuiKey_KeyPadEnter, false) || pressed(ImGuiKey_Space, false);
    const bool anyKey = way != glm::vec2(0.0f) || tab || press;

    // A shown focus whose element went (the screen changed) moves to the new screen's first one.
    const bool lost = current == focusables.end() && _focusShown;
    // The key that brings the frame up does nothing else: a first Enter shows the focus without
    // pressing the button.
    if (lost || (anyKey && (!_focusShown || current == focusables.end()))) {
        // The first key shows the focus: where it was, or the first element in reading order.
        if (current == focusables.end()) {
            current = std::min_element(focusables.begin(), focusables.end(), [&](const Focusable& a, const Focusable& b) {
                const glm::vec2 ca = centreOf(a), cb = centreOf(b);
                // Centres are grouped into bands 24 px high, so slightly uneven buttons still read
                // as one row: 30 and 40 share a band and go left to right, while 49 falls into the
                // next.
                const float rowA = std::floor(ca.y / 24.0f), rowB = std::floor(cb.y / 24.0f);
                return rowA != rowB ? rowA < rowB : ca.x < cb.x;
            });
        }
        _focusShown = true;
    } else if (way != glm::vec2(0.0f) && current != focusables.end()) {
        // The nearest one that way, counting a step aside twice a step ahead.
        const glm::vec2 from = centreOf(*current);
        float best = std::numeric_limits<float>::max();
        auto next = current;
        for (auto it = focusables.begin(); it != focusables.end(); ++it) {
            const glm::vec2 d = centreOf(*it) - from;
            const float ahead = glm::dot(d, way);
            // Anything beside or behind the current element is out; if nothing is left, the focus
            // stays where it is.
            if (it == current || ahead < 1.0f) continue;
            // The cross product is the distance aside. Going right, an element 100 px straight
            // ahead scores 100 and one 40 ahead but 35 aside scores 110, so the first is chosen.
            const float score = ahead + 2.0f * std::abs(d.x * way.y - d.y * way.x);
            if (score < best) {
                best = score;
                next = it;
            }
        }
        current = next;
    } else if (tab && current != focusables.end()) {
        // Tab follows the list, buttons in drawing order and then text fields, and wraps from the
        // last to the first.
        current = std::next(current) == focusables.end() ? focusables.begin() : std::next(current);
    } else if (press && current != focusables.end()) {
        if (current->button) current->button->Press();
        // Takes effect in the next Draw, when DrawTextInput meets this id and gives the field the
        // keyboard.
        if (current->input) _typeInto = current->id;
    }
    if (current == focusables.end()) return;
    _focusId = current->id;
    if (!_focusShown) return;
    const float grow = 4.0f;
    // Drawn on the foreground list so that no canvas or text field covers the frame.
    ImGui::GetForegroundDrawList()->AddRect(Im(current->rect.min - grow), Im(current->rect.max + grow),
                                            IM_COL32(255, 255, 255, 240), 6.0f, 0, 3.0f);
}

}  // namespace dw::ui
