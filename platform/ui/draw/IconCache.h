#pragma once

#include "platform/render/gl/GlApi.h"

#include <imgui.h>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

namespace dw::ui {

// The world's small icons as pictures: each sprite, at each size and tint it is asked for, is
// painted once into a texture with its own vector shapes and from then on drawn as one quad.
// On software GL a resource icon is a hundred and more thin triangles a frame, every one set up
// on the main thread, and the tiles it touches lose the fast path the stretched scene takes.
// Needs the ImGui and GL contexts for its whole life.
class IconCache {
public:
    static constexpr int AtlasSize = 512;  // px, square
    static constexpr float LargestSide = 96.0f;  // px; bigger icons are drawn as shapes

    IconCache();
    ~IconCache();
    // The UI renderer's, kept in ImGui's slot for its backend; null without one.
    static IconCache* Current();
    IconCache(const IconCache&) = delete;
    IconCache& operator=(const IconCache&) = delete;

    // Draws `sprite` as DrawSprite would, into `drawList`, from its picture when it has one or
    // can paint one (a known icon, opaque, not too big); true when it did.
    bool Draw(ImDrawList& drawList, std::string_view sprite, glm::vec2 min, glm::vec2 max, glm::vec4 tint);
    // Draws what `paint` draws between the two corners it is given (and up to Padding px
    // around them) as one quad from a picture painted once per `name` and size; `min` falls on
    // the nearest whole pixel. For what keeps its size: every new size is a new picture. True
    // when it did; else nothing was drawn.
    using Painter = std::function<void(ImDrawList& drawList, glm::vec2 min, glm::vec2 max)>;
    bool DrawPicture(ImDrawList& drawList, std::string_view name, glm::vec2 min, glm::vec2 max, const Painter& paint);
    // A filled box with rounded corners, as ImDrawList::AddRectFilled draws it, in three quads
    // from one picture of its ends: the bars of the world (health, progress) each frame. Its
    // edges fall on whole pixels. True when it did; else nothing was drawn.
    bool DrawRoundedBox(ImDrawList& drawList, glm::vec2 min, glm::vec2 max, ImU32 colour, float rounding);
    static constexpr int Padding = 2;  // px around a picture, for the soft edges of its shapes
    // Draws what `paint` draws over [min, max) as one rectangle from a picture of its own, painted
    // once per `name` and place (where it is drawn, so its pixels are the shapes' own) and drawn
    // without blending, so that software GL drops whatever lies under it: for a large surface,
    // such as a chart's water, that `paint` covers opaquely to its edges, within the display.
    // The corners must be whole pixels. True when it did; else nothing was drawn.
    bool DrawOpaquePicture(ImDrawList& drawList, std::string_view name, glm::vec2 min, glm::vec2 max, const Painter& paint);
    // The same for shapes already laid out in display px: `shapes` (a list of the frame's own
    // kind, clipped to the display, with the font's texture) covers [min, max) opaquely; the
    // picture of it is painted again only when the shapes differ from those it was painted from,
    // so a surface that stands still costs one rectangle a frame; shapes that changed at the
    // call before too are left to be drawn as they are. True when it did; else nothing was drawn.
    bool DrawOpaqueShapes(ImDrawList& drawList, glm::vec2 min, glm::vec2 max, const ImDrawList& shapes);
    // The opaque picture's shapes, when it is to be painted (in its own px, y down), as Pending's.
    ImDrawList& OpaquePending() { return _opaquePending; }
    bool HasOpaquePending() const { return _opaquePendingStarted && _opaquePending.VtxBuffer.Size > 0; }
    void ClearOpaquePending();
    GLuint OpaqueFramebuffer() const { return _opaque.framebuffer; }
    // Makes the opaque picture's target for a display of `size` px before it is first needed;
    // false when it cannot be drawn into.
    bool PrepareOpaqueTarget(glm::ivec2 size) { return CanPaint() && size.x > 0 && size.y > 0 && MakeOpaqueTarget(size); }
    glm::ivec2 OpaqueSize() const { return _opaque.size; }
    ImTextureID OpaqueTexture() const { return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(_opaque.texture)); }
    // The shapes of the pictures asked for since the last call, in atlas px (y down); empty when
    // none. Painting them is the renderer's, before the frame that uses them is drawn.
    ImDrawList& Pending() { return _pending; }
    bool HasPending() const { return _pendingStarted && _pending.VtxBuffer.Size > 0; }
    void ClearPending();
    // Before a frame's layout: a full atlas is emptied so this frame paints what it shows.
    void PrepareFrame();
    GLuint Framebuffer() const { return _framebuffer; }
    ImTextureID Texture() const { return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(_texture)); }

private:
    using Key = std::tuple<std::string, int, int, ImU32>;  // name, width and height in steps of a px, tint
    struct Cell {
        int x, y, width, height;  // atlas px, top-left
    };
    bool Allocate(int width, int height, Cell& cell);
    bool CanPaint() const;
    // The cell of `key`, painting it first if it is new; null when the atlas has no room.
    const Cell* Find(Key key, int width, int height, const std::function<void(glm::vec2 cellMin)>& paint);
    void AddQuad(ImDrawList& drawList, const Cell& cell, ImVec2 at) const;
    void BeginPending();
    // Makes the opaque picture's texture `size` px; false when it cannot be drawn into.
    bool MakeOpaqueTarget(glm::ivec2 size);

    GLuint _texture = 0;
    GLuint _framebuffer = 0;
    std::map<Key, Cell> _cells;
    int _shelfX = 0, _shelfY = 0, _shelfHeight = 0;  // atlas px: where the next cell goes
    bool _full = false;
    ImDrawList _pending;
    bool _pendingStarted = false;  // `_pending` is set up for this batch of pictures
    // One opaque picture at a time: the one shown now, remade when it changes.
    struct OpaquePicture {
        GLuint texture = 0;
        GLuint framebuffer = 0;
        glm::ivec2 size{0};
        std::string name;      // and place
        bool painted = false;  // its shapes have been handed to the renderer
    };
    OpaquePicture _opaque;
    // The shapes DrawOpaqueShapes painted last, and how many times they changed.
    ImVector<ImDrawCmd> _shapeCommands;
    ImVector<ImDrawIdx> _shapeIndices;
    ImVector<ImDrawVert> _shapeVertices;
    unsigned long long _shapesPainted = 0;
    bool _shapesChanged = false;  // at the last call
    ImDrawList _opaquePending;
    bool _opaquePendingStarted = false;
};

}  // namespace dw::ui
