#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace dw::ui {

// A rectangle of whole framebuffer pixels, [x0, x1) by [y0, y1), y up as OpenGL counts rows.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool IsEmpty() const { return x1 <= x0 || y1 <= y0; }
    bool Contains(const PixelBox& other) const {
        return other.IsEmpty() || (other.x0 >= x0 && other.y0 >= y0 && other.x1 <= x1 && other.y1 <= y1);
    }
    PixelBox Union(const PixelBox& other) const;
    bool operator==(const PixelBox&) const = default;
};

// One command of the UI's draw lists, its indices already in the frame's single index buffer.
struct UiDraw {
    std::uintptr_t texture = 0;
    PixelBox scissor;  // the pixels the command may touch
    PixelBox covers;   // the pixels its triangles can reach (their bounds, rounded outwards)
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    // Nothing but upright quads (glyphs, plain boxes): software GL fills a call made only of
    // these on its fast path, and a tile touched only by such calls stays on it, scene and all.
    bool quads = false;
    // Every vertex takes the font atlas's white pixel (a filled shape, not a glyph or picture):
    // drawn by the vertex colour alone, software GL skips a texture fetch for each pixel.
    bool plain = false;
};

// Consecutive commands drawn as one call.
struct UiBatch {
    std::uintptr_t texture = 0;
    std::optional<PixelBox> scissor;  // none: nothing of the batch falls outside what it may touch
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    bool quads = false;  // upright quads only
    bool plain = false;  // the vertex colour alone
    bool operator==(const UiBatch&) const = default;
};

// Joins consecutive commands into as few draw calls as give the same pixels. A scissor only
// matters where a command's triangles reach past it; one that cuts nothing is dropped, so the
// icons and labels that each push a clip of their own run on in one call. Quads and other
// shapes never share a call (the quads would lose the fast path), nor plain shapes and textured
// ones (each has its own shader). Commands whose scissor is
// empty draw nothing and are left out. `draws` lie in the index buffer in order.
std::vector<UiBatch> PlanUiBatches(const std::vector<UiDraw>& draws);

}  // namespace dw::ui
