#pragma once

#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/ShaderProgram.h"
#include "platform/ui/draw/IconCache.h"
#include "platform/ui/UiBatches.h"

#include <cstdint>
#include <vector>

struct ImDrawData;

namespace dw::ui {

// Draws ImGui's finished frame over what is in the bound framebuffer, for software GL's sake in
// as few calls as give the same pixels: every draw list goes up in one vertex and one index
// upload, commands that can share a call share it, and the scissor is set only where it cuts.
// Needs the ImGui context and the GL context current for its whole life.
class UiRenderer {
public:
    struct Stats {
        int commands = 0;  // ImGui's, this frame
        int calls = 0;     // draw calls they became
        int vertices = 0;
        int indices = 0;
    };

    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Before a frame's layout: the font atlas goes up once it is built (and again if rebuilt).
    void PrepareFrame();
    void Draw(const ImDrawData& data);
    const Stats& LastFrame() const { return _stats; }

private:
    void UploadFonts();
    // Draws nothing with every shader, texture and target the UI uses (see Draw).
    void WarmUp(glm::ivec2 displaySize);
    void PaintIcons();
    void PaintOpaquePicture();
    // Paints `list` (its own px, y down) into `framebuffer` of `size` px.
    void PaintInto(ImDrawList& list, GLuint framebuffer, glm::ivec2 size);
    // Draws `data` into the bound framebuffer; `stats` counts what it took.
    void DrawLists(const ImDrawData& data, Stats& stats);
    void Gather(const ImDrawData& data, int framebufferHeight, PixelBox framebuffer, Stats& stats);
    void SetScissor(const std::optional<PixelBox>& scissor);

    gl::ShaderProgram _program;
    gl::ShaderProgram _opaqueProgram;  // for the opaque picture, drawn without blending
    gl::ShaderProgram _plainProgram;   // for filled shapes: the vertex colour alone
    GLuint _vertexArray = 0;
    GLuint _vertexBuffer = 0;
    GLuint _indexBuffer = 0;
    GLuint _fontTexture = 0;
    IconCache _icons;
    std::vector<std::uint32_t> _indices;  // this frame's, rebased onto the one vertex buffer
    std::vector<UiDraw> _draws;           // this frame's commands
    std::optional<PixelBox> _scissor;     // as last set in GL while drawing
    bool _scissorOn = false;
    bool _warmedUp = false;
    Stats _stats;
};

}  // namespace dw::ui
