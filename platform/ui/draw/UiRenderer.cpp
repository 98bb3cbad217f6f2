#include "platform/ui/draw/UiRenderer.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace dw::ui {
namespace {

// The three locations must match the attribute pointers set up in the constructor.
const char* const VertexSource = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColour;
void main() {
    vUv = aUv;
    vColour = aColour;
    gl_Position = uProjection * vec4(aPosition.xy, 0.0, 1.0);
}
)";

// One shader serves text, plain shapes and icon pictures alike: ImGui gives untextured shapes the
// UV of a white texel, so the product is just their vertex colour.
const char* const FragmentSource = R"(#version 330 core
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() { fragColour = vColour * texture(uTexture, vUv.st); }
)";

// A filled shape: its vertex colour, the texture's white pixel being 1 in every channel.
const char* const PlainFragmentSource = R"(#version 330 core
in vec4 vColour;
out vec4 fragColour;
void main() { fragColour = vColour; }
)";

// An opaque picture, copied as it is: software GL's fast path for a whole tile (which the
// tinted UI shader does not take correctly there) and the same pixels, its tint being white.
const char* const OpaqueFragmentSource = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() { fragColour = texture(uTexture, vUv.st); }
)";

std::uintptr_t TextureOf(const ImDrawCmd& command) { return reinterpret_cast<std::uintptr_t>(command.TextureId); }

// Whether the next two triangles are one upright rectangle, as ImGui lays out glyphs and plain
// boxes: corners a b c and a c d.
bool IsUprightQuad(const ImDrawVert* vertices, const ImDrawIdx* index, std::uint32_t remaining) {
    // The count is tested first so that nothing is read past the command's end. Indices 0 1 2 0 2
    // 3 pass: the second triangle starts again at a, shares c and adds d.
    if (remaining < 6 || index[3] != index[0] || index[4] != index[2]) return false;
    const ImVec2 a = vertices[index[0]].pos, b = vertices[index[1]].pos, c = vertices[index[2]].pos,
                 d = vertices[index[5]].pos;
    // The first edge may run across or down, so both windings count. The comparison is exact on
    // purpose: a box turned even slightly is no upright quad.
    const bool across = a.y == b.y && b.x == c.x && c.y == d.y && d.x == a.x;
    const bool down = a.x == b.x && b.y == c.y && c.x == d.x && d.y == a.y;
    return across || down;
}

// Boxes that do not meet give an inverted result, not a zero one: 0..10 with 20..30 yields x0 = 20
// and x1 = 10.
PixelBox Intersect(const PixelBox& a, const PixelBox& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

}  // namespace

UiRenderer::UiRenderer()
    : _program("ui", VertexSource, FragmentSource),
      _opaqueProgram("ui opaque", VertexSource, OpaqueFragmentSource),
      _plainProgram("ui plain", VertexSource, PlainFragmentSource) {
    glGenVertexArrays(1, &_vertexArray);
    glGenBuffers(1, &_vertexBuffer);
    glGenBuffers(1, &_indexBuffer);
    glBindVertexArray(_vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    const auto stride = static_cast<GLsizei>(sizeof(ImDrawVert));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    ImGuiIO& io = ImGui::GetIO();
    io.BackendRendererName = APP_NAME "_ui";
    io.BackendRendererUserData = &_icons;  // for DrawSpriteIcon
    // Lists past 64k vertices go on with an offset rather than wrapping their 16-bit indices.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
}

// Needs the ImGui and GL contexts still alive. ImGui's references to the texture, the name and the
// icon cache are cleared here because its context may live on after this object.
UiRenderer::~UiRenderer() {
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->SetTexID(nullptr);
    io.BackendRendererName = nullptr;
    io.BackendRendererUserData = nullptr;
    io.BackendFlags &= ~ImGuiBackendFlags_RendererHasVtxOffset;
    if (_fontTexture) glDeleteTextures(1, &_fontTexture);
    glDeleteBuffers(1, &_indexBuffer);
    glDeleteBuffers(1, &_vertexBuffer);
    glDeleteVertexArrays(1, &_vertexArray);
}

void UiRenderer::PrepareFrame() {
    ImFontAtlas& fonts = *ImGui::GetIO().Fonts;
    // Uploads on the first frame, and again whenever the atlas no longer carries our texture's id,
    // as when it has been reset.
    if (!_fontTexture || fonts.TexID != reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(_fontTexture))) {
        UploadFonts();
    }
    _icons.PrepareFrame();
}

void UiRenderer::UploadFonts() {
    ImFontAtlas& fonts = *ImGui::GetIO().Fonts;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // The pixels belong to the atlas, which builds itself here if it has not been built yet.
    fonts.GetTexDataAsRGBA32(&pixels, &width, &height);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    if (!_fontTexture) glGenTextures(1, &_fontTexture);
    glBindTexture(GL_TEXTURE_2D, _fontTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Unpack state is global in GL; a row length left by another upload would skew the glyphs.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    fonts.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(_fontTexture)));
}

void UiRenderer::Gather(const ImDrawData& data, int framebufferHeight, PixelBox framebuffer, Stats& stats) {
    const ImVec2 offset = data.DisplayPos;
    const ImVec2 scale = data.FramebufferScale;
    const auto height = static_cast<float>(framebufferHeight);
    _indices.clear();
    _draws.clear();
    _indices.reserve(static_cast<size_t>(data.TotalIdxCount));
    std::uint32_t listBase = 0;  // the list's first vertex in the frame's vertex buffer
    const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    const auto fonts = reinterpret_cast<std::uintptr_t>(atlas.TexID);
    const ImVec2 white = atlas.TexUvWhitePixel;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        const ImDrawVert* vertices = list.VtxBuffer.Data;
        for (const ImDrawCmd& command : list.CmdBuffer) {
            if (command.UserCallback) continue;  // none of ours are drawn by callback
            ++stats.commands;
            // The scissor as ImGui's own OpenGL backend sets it, so clipped edges fall on the same pixels.
            const ImVec2 clipMin{(command.ClipRect.x - offset.x) * scale.x, (command.ClipRect.y - offset.y) * scale.y};
            const ImVec2 clipMax{(command.ClipRect.z - offset.x) * scale.x, (command.ClipRect.w - offset.y) * scale.y};
            if (clipMax.x <= clipMin.x || clipMax.y <= clipMin.y) continue;
            PixelBox scissor;
            scissor.x0 = static_cast<int>(clipMin.x);
            scissor.y0 = static_cast<int>(height - clipMax.y);
            scissor.x1 = scissor.x0 + static_cast<int>(clipMax.x - clipMin.x);
            scissor.y1 = scissor.y0 + static_cast<int>(clipMax.y - clipMin.y);
            // The command goes on as runs of upright quads and runs of other shapes.
            const ImDrawVert* own = vertices + command.VtxOffset;
            const ImDrawIdx* index = list.IdxBuffer.Data + command.IdxOffset;
            const std::uint32_t count = command.ElemCount;
            const std::uint32_t base = listBase + command.VtxOffset;
            for (std::uint32_t start = 0; start < count;) {
                const bool quads = IsUprightQuad(own, index + start, count - start);
                std::uint32_t end = start;
                while (end + 3 <= count && IsUprightQuad(own, index + end, count - end) == quads) end += quads ? 6 : 3;
                if (end == start) end = count;  // a stray index or two past the last whole triangle
                UiDraw draw{TextureOf(command), scissor, {}, static_cast<std::uint32_t>(_indices.size()), end - start, quads};
                draw.plain = draw.texture == fonts;
                // The bounds of its triangles, widened to whole pixels: a pixel is lit only when
                // its centre lies inside a triangle.
                float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
                for (std::uint32_t i = start; i < end; ++i) {
                    const ImVec2 p = own[index[i]].pos;
                    const ImVec2 uv = own[index[i]].uv;
                    draw.plain = draw.plain && uv.x == white.x && uv.y == white.y;
                    minX = std::min(minX, p.x);
                    maxX = std::max(maxX, p.x);
                    minY = std::min(minY, p.y);
                    maxY = std::max(maxY, p.y);
                    _indices.push_back(base + index[i]);
                }
                const PixelBox covers{static_cast<int>(std::floor((minX - offset.x) * scale.x)),
                                      static_cast<int>(std::floor(height - (maxY - offset.y) * scale.y)),
                                      static_cast<int>(std::ceil((maxX - offset.x) * scale.x)),
                                      static_cast<int>(std::ceil(height - (minY - offset.y) * scale.y))};
                // Nothing is drawn outside the framebuffer, scissor or not.
                draw.covers = Intersect(covers, framebuffer);
                _draws.push_back(draw);
                start = end;
            }
        }
        listBase += static_cast<std::uint32_t>(list.VtxBuffer.Size);
    }
}

// Changes GL state only where it differs from what was last set. No box means the test is off; the
// last box stays remembered, since GL keeps it too, and the same box later needs only the enable.
void UiRenderer::SetScissor(const std::optional<PixelBox>& scissor) {
    if (scissor.has_value() != _scissorOn) {
        _scissorOn = scissor.has_value();
        if (_scissorOn) {
            glEnable(GL_SCISSOR_TEST);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
    }
    if (scissor && scissor != _scissor) {
        glScissor(scissor->x0, scissor->y0, scissor->x1 - scissor->x0, scissor->y1 - scissor->y0);
        _scissor = scissor;
    }
}

void UiRenderer::Draw(const ImDrawData& data) {
    if (!_warmedUp) {
        _warmedUp = true;
        WarmUp({static_cast<int>(data.DisplaySize.x * data.FramebufferScale.x),
                static_cast<int>(data.DisplaySize.y * data.FramebufferScale.y)});
    }
    if (_icons.HasPending()) PaintIcons();
    if (_icons.HasOpaquePending()) PaintOpaquePicture();
    _stats = {};
    DrawLists(data, _stats);
}

void UiRenderer::WarmUp(glm::ivec2 displaySize) {
    // Software GL builds its code for each new mix of shader, texture, blending and target the
    // first time it draws one: tens of ms each on a cold shader cache, which would land on the
    // frame a picture is first painted or a screen first shows one (the battle map's chart, a
    // third of a second). Shapes with no area, drawn here at the first frame, build them all.
    if (displaySize.x <= 0 || displaySize.y <= 0) return;
    const bool opaque = _icons.PrepareOpaqueTarget(displaySize);
    ImDrawList shapes(ImGui::GetDrawListSharedData());
    shapes._ResetForNewFrame();
    shapes.PushClipRect({0, 0}, {static_cast<float>(displaySize.x), static_cast<float>(displaySize.y)});
    shapes.PushTextureID(ImGui::GetIO().Fonts->TexID);
    const ImVec2 nowhere{0, 0};
    // Each target gets what is drawn into it: icons are painted of shapes and glyphs, opaque
    // pictures of those and icons too, and the window shows all of them.
    shapes.AddTriangleFilled(nowhere, nowhere, nowhere, IM_COL32_WHITE);  // a plain shape
    shapes.AddImage(ImGui::GetIO().Fonts->TexID, nowhere, nowhere);       // glyphs
    PaintInto(shapes, _icons.Framebuffer(), glm::ivec2(IconCache::AtlasSize));
    shapes.AddImage(_icons.Texture(), nowhere, nowhere);
    if (opaque) {
        PaintInto(shapes, _icons.OpaqueFramebuffer(), displaySize);
        shapes.AddImage(_icons.OpaqueTexture(), nowhere, nowhere);
    }
    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    PaintInto(shapes, static_cast<GLuint>(bound), displaySize);
}

void UiRenderer::PaintIcons() {
    PaintInto(_icons.Pending(), _icons.Framebuffer(), glm::ivec2(IconCache::AtlasSize));
    _icons.ClearPending();
}

void UiRenderer::PaintOpaquePicture() {
    PaintInto(_icons.OpaquePending(), _icons.OpaqueFramebuffer(), _icons.OpaqueSize());
    _icons.ClearOpaquePending();
}

void UiRenderer::PaintInto(ImDrawList& list, GLuint framebuffer, glm::ivec2 size) {
    ImDrawList* lists = &list;
    ImDrawData paint;
    paint.Valid = true;
    paint.CmdLists = &lists;
    paint.CmdListsCount = 1;
    paint.TotalVtxCount = list.VtxBuffer.Size;
    paint.TotalIdxCount = list.IdxBuffer.Size;
    paint.DisplayPos = {0.0f, 0.0f};
    paint.DisplaySize = {static_cast<float>(size.x), static_cast<float>(size.y)};
    paint.FramebufferScale = {1.0f, 1.0f};
    GLint boundFramebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &boundFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    Stats ignored;
    DrawLists(paint, ignored);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(boundFramebuffer));
}

void UiRenderer::DrawLists(const ImDrawData& data, Stats& stats) {
    const int width = static_cast<int>(data.DisplaySize.x * data.FramebufferScale.x);
    const int height = static_cast<int>(data.DisplaySize.y * data.FramebufferScale.y);
    if (width <= 0 || height <= 0 || data.CmdListsCount == 0) return;

    Gather(data, height, PixelBox{0, 0, width, height}, stats);
    const std::vector<UiBatch> batches = PlanUiBatches(_draws);
    stats.vertices = data.TotalVtxCount;
    stats.indices = static_cast<int>(_indices.size());
    if (batches.empty()) return;

    GLint boundTexture = 0;  // the scene's, kept for it
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    glBindVertexArray(_vertexArray);
    // One upload each: the vertex lists laid end to end, the indices already rebased onto them.
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.TotalVtxCount) * static_cast<GLsizeiptr>(sizeof(ImDrawVert)),
                 nullptr, GL_STREAM_DRAW);
    GLintptr at = 0;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        const auto bytes = static_cast<GLsizeiptr>(list.VtxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawVert));
        if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, at, bytes, list.VtxBuffer.Data);
        at += bytes;
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_indices.size() * sizeof(std::uint32_t)), _indices.data(),
                 GL_STREAM_DRAW);

    glViewport(0, 0, width, height);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    bool premultiplied = false;  // the icon pictures hold their colour already multiplied by coverage
    bool blending = true;        // off for an opaque picture: software GL then drops what lies under it
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_PRIMITIVE_RESTART);
    const float left = data.DisplayPos.x, right = data.DisplayPos.x + data.DisplaySize.x;
    const float top = data.DisplayPos.y, bottom = data.DisplayPos.y + data.DisplaySize.y;
    const glm::mat4 projection{{2.0f / (right - left), 0.0f, 0.0f, 0.0f},
                               {0.0f, 2.0f / (top - bottom), 0.0f, 0.0f},
                               {0.0f, 0.0f, -1.0f, 0.0f},
                               {(right + left) / (left - right), (top + bottom) / (bottom - top), 0.0f, 1.0f}};
    for (const gl::ShaderProgram* program : {&_opaqueProgram, &_plainProgram, &_program}) {
        program->Use();
        program->Set("uProjection", projection);
        program->Set("uTexture", 0);
    }
    glActiveTexture(GL_TEXTURE0);

    _scissorOn = false;
    _scissor.reset();
    glDisable(GL_SCISSOR_TEST);
    std::uintptr_t texture = 0;
    bool textureBound = false;
    const gl::ShaderProgram* used = &_program;  // the last set up above
    for (const UiBatch& batch : batches) {
        if (!textureBound || batch.texture != texture) {
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(batch.texture));
            texture = batch.texture;
            textureBound = true;
            const bool opaque = batch.texture == reinterpret_cast<std::uintptr_t>(_icons.OpaqueTexture());
            if (opaque == blending) {
                blending = !opaque;
                if (blending) {
                    glEnable(GL_BLEND);
                } else {
                    glDisable(GL_BLEND);
                }
            }
            const bool picture = batch.texture == reinterpret_cast<std::uintptr_t>(_icons.Texture());
            if (picture != premultiplied) {
                premultiplied = picture;
                glBlendFuncSeparate(picture ? GL_ONE : GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            }
        }
        const gl::ShaderProgram* program = !blending ? &_opaqueProgram : batch.plain ? &_plainProgram : &_program;
        if (program != used) {
            program->Use();
            used = program;
        }
        SetScissor(batch.scissor);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::uintptr_t>(batch.firstIndex) * sizeof(std::uint32_t)));
        ++stats.calls;
    }

    // What the scene's next frame expects: no blending, no scissor, its texture on unit 0.
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace dw::ui
