#include "platform/ui/draw/IconCache.h"

#include "platform/ui/draw/SpriteIcons.h"

#include <algorithm>
#include <cmath>

namespace dw::ui {
namespace {

constexpr int Padding = 2;  // px around an icon's square, for the soft edges of its shapes

// The icons the world shows many of; overlays, medals and unknown sprites keep their shapes.
bool IsPictured(std::string_view sprite) {
    const size_t slash = sprite.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? sprite : sprite.substr(slash + 1);
    return name == "Fish" || name == "Wood" || name == "Metal" || name == "Gold" || name == "CrewHR" ||
           name == "CrewHRItem" || name == "Happy" || name == "Done" || name == "WeaponBox";
}

}  // namespace

IconCache::IconCache() : _pending(ImGui::GetDrawListSharedData()) {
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

bool IconCache::Allocate(int size, Cell& cell) {
    if (size > AtlasSize) return false;
    if (_shelfX + size > AtlasSize) {  // the next shelf down
        _shelfX = 0;
        _shelfY += _shelfHeight;
        _shelfHeight = 0;
    }
    if (_shelfY + size > AtlasSize) return false;
    cell = {_shelfX, _shelfY, size};
    _shelfX += size;
    _shelfHeight = std::max(_shelfHeight, size);
    return true;
}

bool IconCache::Draw(ImDrawList& drawList, std::string_view sprite, glm::vec2 min, glm::vec2 max, glm::vec4 tint) {
    const float side = std::min(max.x - min.x, max.y - min.y);
    if (side <= 0.0f || side > LargestSide || tint.w < 1.0f || !IsPictured(sprite)) return false;
    // Pictures are painted in UI px: on a high-density display they would be stretched.
    const ImVec2 density = ImGui::GetIO().DisplayFramebufferScale;
    if (density.x != 1.0f || density.y != 1.0f) return false;
    // A size to a quarter pixel and a place to a whole one: no player tells the difference, and
    // the picture is drawn texel for pixel.
    const int quarters = static_cast<int>(std::lround(side * 4.0f));
    const float paintedSide = static_cast<float>(quarters) * 0.25f;
    const int size = static_cast<int>(std::ceil(paintedSide)) + Padding * 2;
    const ImU32 tintKey = ImGui::ColorConvertFloat4ToU32(ImVec4(tint.x, tint.y, tint.z, tint.w));
    Key key{std::string(sprite), quarters, tintKey};
    auto found = _cells.find(key);
    if (found == _cells.end()) {
        Cell cell{};
        if (_full || !Allocate(size, cell)) {
            _full = true;
            return false;
        }
        const glm::vec2 centre{static_cast<float>(cell.x) + static_cast<float>(size) * 0.5f,
                               static_cast<float>(cell.y) + static_cast<float>(size) * 0.5f};
        if (!_pendingStarted) BeginPending();
        DrawSprite(_pending, sprite, centre - paintedSide * 0.5f, centre + paintedSide * 0.5f, tint);
        found = _cells.emplace(std::move(key), cell).first;
    }
    const Cell& cell = found->second;
    const glm::vec2 centre = (min + max) * 0.5f;
    const auto cellSide = static_cast<float>(cell.size);
    const ImVec2 at{std::round(centre.x - cellSide * 0.5f), std::round(centre.y - cellSide * 0.5f)};
    const float atlas = static_cast<float>(AtlasSize);
    // Painted with y down into a target whose first row is the texture's last.
    const ImVec2 uvMin{static_cast<float>(cell.x) / atlas, 1.0f - static_cast<float>(cell.y) / atlas};
    const ImVec2 uvMax{static_cast<float>(cell.x + cell.size) / atlas, 1.0f - static_cast<float>(cell.y + cell.size) / atlas};
    drawList.AddImage(Texture(), at, {at.x + cellSide, at.y + cellSide}, uvMin, uvMax);
    return true;
}

void DrawSpriteIcon(ImDrawList& drawList, std::string_view sprite, glm::vec2 min, glm::vec2 max, glm::vec4 tint) {
    // The renderer hands its icon pictures to ImGui's backend slot; without a renderer, shapes.
    auto* icons = static_cast<IconCache*>(ImGui::GetIO().BackendRendererUserData);
    if (icons && icons->Draw(drawList, sprite, min, max, tint)) return;
    DrawSprite(drawList, sprite, min, max, tint);
}

}  // namespace dw::ui
