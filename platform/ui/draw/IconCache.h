#pragma once

#include "platform/render/gl/GlApi.h"

#include <imgui.h>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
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
    IconCache(const IconCache&) = delete;
    IconCache& operator=(const IconCache&) = delete;

    // Draws `sprite` as DrawSprite would, into `drawList`, from its picture when it has one or
    // can paint one (a known icon, opaque, not too big); true when it did.
    bool Draw(ImDrawList& drawList, std::string_view sprite, glm::vec2 min, glm::vec2 max, glm::vec4 tint);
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
    using Key = std::tuple<std::string, int, ImU32>;  // sprite, side in quarter px, tint
    struct Cell {
        int x, y, size;  // atlas px, top-left, square
    };
    bool Allocate(int size, Cell& cell);
    void BeginPending();

    GLuint _texture = 0;
    GLuint _framebuffer = 0;
    std::map<Key, Cell> _cells;
    int _shelfX = 0, _shelfY = 0, _shelfHeight = 0;  // atlas px: where the next cell goes
    bool _full = false;
    ImDrawList _pending;
    bool _pendingStarted = false;  // `_pending` is set up for this batch of pictures
};

}  // namespace dw::ui
