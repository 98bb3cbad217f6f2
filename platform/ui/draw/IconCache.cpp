#include "platform/ui/draw/IconCache.h"

#include "platform/ui/draw/SpriteIcons.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace dw::ui {

IconCache::IconCache() : _pending(ImGui::GetDrawListSharedData()), _opaquePending(ImGui::GetDrawListSharedData()) {
    GLint boundTexture = 0, boundFramebuffer = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &boundFramebuffer);
    glGenTextures(1, &_texture);
    glBindTexture(GL_TEXTURE_2D, _texture);
    // Drawn pixel for pixel: nearest is exact and the cheapest to sample.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, AtlasSize, AtlasSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(boundFramebuffer));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
    _full = !complete;  // without a target to paint into, every icon keeps its shapes
}

IconCache::~IconCache() {
    glDeleteFramebuffers(1, &_framebuffer);
    glDeleteTextures(1, &_texture);
    if (_opaque.framebuffer) glDeleteFramebuffers(1, &_opaque.framebuffer);
    if (_opaque.texture) glDeleteTextures(1, &_opaque.texture);
}

// The shapes draw as the frame's own lists do: the same smoothing, the font's texture.
void IconCache::BeginPending() {
    _pending._ResetForNewFrame();
    _pending.Flags = ImGui::GetBackgroundDrawList()->Flags;
    _pending.PushClipRect({0, 0}, {static_cast<float>(AtlasSize), static_cast<float>(AtlasSize)});
    _pending.PushTextureID(ImGui::GetIO().Fonts->TexID);
    _pendingStarted = true;
}

void IconCache::ClearPending() {
    _pending._ResetForNewFrame();
    _pendingStarted = false;
}

void IconCache::ClearOpaquePending() {
    _opaquePending._ResetForNewFrame();
    _opaquePendingStarted = false;
}

bool IconCache::MakeOpaqueTarget(glm::ivec2 size) {
    if (_opaque.texture && _opaque.size == size) return _opaque.framebuffer != 0;
    GLint boundTexture = 0, boundFramebuffer = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &boundFramebuffer);
    if (!_opaque.texture) glGenTextures(1, &_opaque.texture);
    if (!_opaque.framebuffer) glGenFramebuffers(1, &_opaque.framebuffer);
    glBindTexture(GL_TEXTURE_2D, _opaque.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // Unsized and given as BGRA, the window's own order: software GL copies it on its fast path.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size.x, size.y, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, _opaque.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _opaque.texture, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(boundFramebuffer));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
    if (!complete) {
        glDeleteFramebuffers(1, &_opaque.framebuffer);
        _opaque.framebuffer = 0;
    }
    _opaque.size = size;
    _opaque.name.clear();
    _opaque.painted = false;
    return complete;
}

bool IconCache::DrawOpaquePicture(ImDrawList& drawList, std::string_view name, glm::vec2 min, glm::vec2 max,
                                  const Painter& paint) {
    // Whole pixels only: every pixel of the picture is one the shapes would have filled.
    if (min != glm::floor(min) || max != glm::floor(max) || !CanPaint()) return false;
    // Painted where it is drawn, into a target of the display's size, so that its shapes fall on
    // the very pixels they would on the screen.
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const glm::ivec2 size(static_cast<int>(display.x), static_cast<int>(display.y));
    if (min.x < 0.0f || min.y < 0.0f || max.x > static_cast<float>(size.x) || max.y > static_cast<float>(size.y) ||
        min.x >= max.x || min.y >= max.y) {
        return false;
    }
    if (!MakeOpaqueTarget(size)) return false;
    const std::string key = std::string(name) + "@" + std::to_string(static_cast<int>(min.x)) + "," +
                            std::to_string(static_cast<int>(min.y)) + "," + std::to_string(static_cast<int>(max.x)) + "," +
                            std::to_string(static_cast<int>(max.y));
    if (_opaque.name != key || !_opaque.painted) {
        ClearOpaquePending();
        _opaquePending.Flags = ImGui::GetBackgroundDrawList()->Flags;
        _opaquePending.PushClipRect({0, 0}, display);
        _opaquePending.PushTextureID(ImGui::GetIO().Fonts->TexID);
        _opaquePendingStarted = true;
        paint(_opaquePending, min, max);
        _opaque.name = key;
        _opaque.painted = true;
    }
    // Painted with y down into a target whose first row is the texture's last.
    const glm::vec2 texture(size);
    drawList.AddImage(OpaqueTexture(), {min.x, min.y}, {max.x, max.y}, {min.x / texture.x, 1.0f - min.y / texture.y},
                      {max.x / texture.x, 1.0f - max.y / texture.y});
    return true;
}

namespace {

bool SameCommands(const ImVector<ImDrawCmd>& a, const ImVector<ImDrawCmd>& b) {
    if (a.Size != b.Size) return false;
    for (int i = 0; i < a.Size; ++i) {
        const ImDrawCmd &x = a[i], &y = b[i];
        if (x.ClipRect.x != y.ClipRect.x || x.ClipRect.y != y.ClipRect.y || x.ClipRect.z != y.ClipRect.z ||
            x.ClipRect.w != y.ClipRect.w || x.TextureId != y.TextureId || x.VtxOffset != y.VtxOffset ||
            x.IdxOffset != y.IdxOffset || x.ElemCount != y.ElemCount || x.UserCallback != y.UserCallback) {
            return false;
        }
    }
    return true;
}

template <typename T>
bool SameItems(const ImVector<T>& a, const ImVector<T>& b) {
    return a.Size == b.Size && (a.Size == 0 || std::memcmp(a.Data, b.Data, static_cast<size_t>(a.Size) * sizeof(T)) == 0);
}

}  // namespace

bool IconCache::DrawOpaqueShapes(ImDrawList& drawList, glm::vec2 min, glm::vec2 max, const ImDrawList& shapes) {
    for (const ImDrawCmd& command : shapes.CmdBuffer) {
        if (command.UserCallback) return false;  // nothing to paint it with
    }
    const bool same = _shapesPainted > 0 && SameCommands(shapes.CmdBuffer, _shapeCommands) &&
                      SameItems(shapes.IdxBuffer, _shapeIndices) && SameItems(shapes.VtxBuffer, _shapeVertices);
    if (!same) {
        _shapeCommands = shapes.CmdBuffer;
        _shapeIndices = shapes.IdxBuffer;
        _shapeVertices = shapes.VtxBuffer;
        ++_shapesPainted;
    }
    // Shapes that change frame after frame (a fill running round) are drawn as they are until
    // they hold still: a picture painted for one frame only costs more than the shapes.
    const bool moving = !same && _shapesChanged;
    _shapesChanged = !same;
    if (moving) return false;
    return DrawOpaquePicture(drawList, "Shapes/" + std::to_string(_shapesPainted), min, max,
                             [this](ImDrawList& list, glm::vec2, glm::vec2) {
                                 // The list is fresh: the shapes become its whole content.
                                 list.CmdBuffer = _shapeCommands;
                                 list.IdxBuffer = _shapeIndices;
                                 list.VtxBuffer = _shapeVertices;
                             });
}

void IconCache::PrepareFrame() {
    if (!_full || _framebuffer == 0) return;
    GLint boundFramebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &boundFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(boundFramebuffer));
    if (!complete) return;
    _cells.clear();
    _shelfX = _shelfY = _shelfHeight = 0;
    _full = false;
    ClearPending();
}

bool IconCache::Allocate(int width, int height, Cell& cell) {
    if (width > AtlasSize || height > AtlasSize) return false;
    if (_shelfX + width > AtlasSize) {  // the next shelf down
        _shelfX = 0;
        _shelfY += _shelfHeight;
        _shelfHeight = 0;
    }
    if (_shelfY + height > AtlasSize) return false;
    cell = {_shelfX, _shelfY, width, height};
    _shelfX += width;
    _shelfHeight = std::max(_shelfHeight, height);
    return true;
}

bool IconCache::CanPaint() const {
    // Pictures are painted in UI px: on a high-density display they would be stretched.
    const ImVec2 density = ImGui::GetIO().DisplayFramebufferScale;
    return density.x == 1.0f && density.y == 1.0f;
}

const IconCache::Cell* IconCache::Find(Key key, int width, int height, const std::function<void(glm::vec2 cellMin)>& paint) {
    auto found = _cells.find(key);
    if (found != _cells.end()) return &found->second;
    Cell cell{};
    if (_full || !Allocate(width, height, cell)) {
        _full = true;
        return nullptr;
    }
    if (!_pendingStarted) BeginPending();
    paint({static_cast<float>(cell.x), static_cast<float>(cell.y)});
    return &_cells.emplace(std::move(key), cell).first->second;
}

void IconCache::AddQuad(ImDrawList& drawList, const Cell& cell, ImVec2 at) const {
    const float atlas = static_cast<float>(AtlasSize);
    // Painted with y down into a target whose first row is the texture's last.
    const ImVec2 uvMin{static_cast<float>(cell.x) / atlas, 1.0f - static_cast<float>(cell.y) / atlas};
    const ImVec2 uvMax{static_cast<float>(cell.x + cell.width) / atlas, 1.0f - static_cast<float>(cell.y + cell.height) / atlas};
    drawList.AddImage(Texture(), at, {at.x + static_cast<float>(cell.width), at.y + static_cast<float>(cell.height)}, uvMin,
                      uvMax);
}

bool IconCache::Draw(ImDrawList& drawList, std::string_view sprite, glm::vec2 min, glm::vec2 max, glm::vec4 tint) {
    const float side = std::min(max.x - min.x, max.y - min.y);
    if (side <= 0.0f || side > LargestSide || tint.w < 1.0f || !IsPictured(sprite) || !CanPaint()) return false;
    // A size to a quarter pixel and a place to a whole one: no player tells the difference, and
    // the picture is drawn texel for pixel.
    const int quarters = static_cast<int>(std::lround(side * 4.0f));
    const float paintedSide = static_cast<float>(quarters) * 0.25f;
    const int size = static_cast<int>(std::ceil(paintedSide)) + Padding * 2;
    const ImU32 tintKey = ImGui::ColorConvertFloat4ToU32(ImVec4(tint.x, tint.y, tint.z, tint.w));
    const Cell* cell = Find({std::string(sprite), quarters, quarters, tintKey}, size, size, [&](glm::vec2 cellMin) {
        const glm::vec2 centre = cellMin + static_cast<float>(size) * 0.5f;
        DrawSprite(_pending, sprite, centre - paintedSide * 0.5f, centre + paintedSide * 0.5f, tint);
    });
    if (!cell) return false;
    const glm::vec2 centre = (min + max) * 0.5f;
    const float half = static_cast<float>(size) * 0.5f;
    AddQuad(drawList, *cell, {std::round(centre.x - half), std::round(centre.y - half)});
    return true;
}

bool IconCache::DrawPicture(ImDrawList& drawList, std::string_view name, glm::vec2 min, glm::vec2 max, const Painter& paint) {
    const glm::vec2 extent = max - min;
    if (extent.x <= 0.0f || extent.y <= 0.0f || extent.x > AtlasSize / 2 || extent.y > AtlasSize / 4 || !CanPaint()) {
        return false;
    }
    // Sized to a 256th of a pixel, as finely as software GL places a vertex: the picture holds
    // the very pixels the shapes would have drawn at a whole-pixel `min`.
    constexpr float Steps = 256.0f;
    const int width = static_cast<int>(std::lround(extent.x * Steps));
    const int height = static_cast<int>(std::lround(extent.y * Steps));
    const glm::vec2 painted{static_cast<float>(width) / Steps, static_cast<float>(height) / Steps};
    const int cellWidth = static_cast<int>(std::ceil(painted.x)) + Padding * 2;
    const int cellHeight = static_cast<int>(std::ceil(painted.y)) + Padding * 2;
    const Cell* cell = Find({std::string(name), width, height, 0}, cellWidth, cellHeight, [&](glm::vec2 cellMin) {
        const glm::vec2 at = cellMin + static_cast<float>(Padding);
        paint(_pending, at, at + painted);
    });
    if (!cell) return false;
    const float padding = static_cast<float>(Padding);
    AddQuad(drawList, *cell, {std::round(min.x) - padding, std::round(min.y) - padding});
    return true;
}

bool IconCache::DrawRoundedBox(ImDrawList& drawList, glm::vec2 min, glm::vec2 max, ImU32 colour, float rounding) {
    if (rounding < 0.5f || rounding > 16.0f || (colour & IM_COL32_A_MASK) != IM_COL32_A_MASK || !CanPaint()) return false;
    const float left = std::round(min.x), right = std::round(max.x), top = std::round(min.y);
    const float height = max.y - min.y;
    const float end = std::ceil(rounding) + 1.0f;  // px of each end taken from the picture
    if (height <= 0.0f || height > 64.0f || right - left < end * 2.0f + 1.0f) return false;
    // The picture: the box at its shortest with a straight middle column, which stretches.
    const float shortest = end * 2.0f + 1.0f;
    const glm::vec2 from{left, top};
    const Painter box = [&](ImDrawList& list, glm::vec2 a, glm::vec2 b) {
        list.AddRectFilled({a.x, a.y}, {b.x, b.y}, colour, rounding);
    };
    // The same picture as DrawPicture's, keyed by colour and rounding as well.
    constexpr float Steps = 256.0f;
    const int heightSteps = static_cast<int>(std::lround(height * Steps));
    const float painted = static_cast<float>(heightSteps) / Steps;
    const int cellWidth = static_cast<int>(shortest) + Padding * 2;
    const int cellHeight = static_cast<int>(std::ceil(painted)) + Padding * 2;
    const Cell* cell = Find({"RoundedBox/" + std::to_string(std::lround(rounding * Steps)), heightSteps,
                             static_cast<int>(shortest), colour},
                            cellWidth, cellHeight, [&](glm::vec2 cellMin) {
                                const glm::vec2 at = cellMin + static_cast<float>(Padding);
                                box(_pending, at, at + glm::vec2(shortest, painted));
                            });
    if (!cell) return false;
    const float atlas = static_cast<float>(AtlasSize);
    const float padding = static_cast<float>(Padding);
    const float y0 = top - padding, y1 = y0 + static_cast<float>(cell->height);
    const float v0 = 1.0f - static_cast<float>(cell->y) / atlas, v1 = 1.0f - static_cast<float>(cell->y + cell->height) / atlas;
    const auto u = [&](float x) { return (static_cast<float>(cell->x) + x) / atlas; };
    const float middle = padding + end;  // the cell's straight column
    drawList.AddImage(Texture(), {from.x - padding, y0}, {from.x + end, y1}, {u(0.0f), v0}, {u(middle), v1});
    drawList.AddImage(Texture(), {from.x + end, y0}, {right - end, y1}, {u(middle), v0}, {u(middle + 1.0f), v1});
    drawList.AddImage(Texture(), {right - end, y0}, {right + padding, y1}, {u(middle + 1.0f), v0},
                      {u(static_cast<float>(cell->width)), v1});
    return true;
}

IconCache* IconCache::Current() { return static_cast<IconCache*>(ImGui::GetIO().BackendRendererUserData); }

void DrawSpriteIcon(ImDrawList& drawList, std::string_view sprite, glm::vec2 min, glm::vec2 max, glm::vec4 tint) {
    // The renderer hands its icon pictures to ImGui's backend slot; without a renderer, shapes.
    IconCache* icons = IconCache::Current();
    if (icons && icons->Draw(drawList, sprite, min, max, tint)) return;
    DrawSprite(drawList, sprite, min, max, tint);
}

}  // namespace dw::ui
