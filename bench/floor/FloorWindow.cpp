// The floor of this machine's GL under the game's frames: a window like the game's that each
// frame only clears and shows (clear), or also draws one textured rectangle over all of it
// (quad), paced to 60 frames a second as the game is. It prints the work of a frame, start to
// shown, mean and worst, the way the last line of `play` does, so the two compare directly:
//
//   LP_NUM_THREADS=2 taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24" build/driftwood_floor quad
//
// `quad` is the cheapest way software GL (llvmpipe) fills the window from a picture, found by
// measuring each choice: a window without depth or stencil (with them, nothing in it takes the
// driver's linear path, whatever the draw), the picture's texels kept in the window's own BGRA
// order, one texel a pixel read without filtering, no blending, and the rectangle drawn as two
// triangles (a strip of four is not seen as a rectangle). The other modes keep the costlier
// forms for comparison:
//   stretch     the same rectangle from a picture at 0.6 of the window, filtered: what the game
//               pays to stretch its scene over the window on software GL
//   clear-depth, quad-depth  the first floor programs: a window with depth and stencil, all
//               three cleared; the quad an RGBA picture, filtered, drawn as a strip
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Mode {
    const char* name;
    bool quad;        // draws the rectangle; else only clears
    bool depth;       // the window has depth and stencil, cleared each frame
    bool windowOrder; // the picture's texels in BGRA order; else RGBA8
    bool filtered;    // read with linear filtering; else the nearest texel
    bool triangles;   // two triangles; else a strip of four
    float scale;      // the picture's size against the window's
};

constexpr std::array<Mode, 5> Modes{{
    {"clear", false, false, true, false, true, 1.0f},
    {"quad", true, false, true, false, true, 1.0f},
    {"stretch", true, false, true, true, true, 0.6f},
    {"clear-depth", false, true, false, true, false, 1.0f},
    {"quad-depth", true, true, false, true, false, 1.0f},
}};

GLuint Compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "driftwood_floor: shader: %s\n", log);
        std::exit(1);
    }
    return shader;
}

// One rectangle over the whole window, textured from a picture of `scale` times the window's size.
struct Quad {
    GLuint program = 0, vao = 0, texture = 0;
    bool triangles = true;

    Quad(const Mode& mode, int windowWidth, int windowHeight) : triangles(mode.triangles) {
        const char* strip = R"(#version 330 core
            out vec2 uv;
            void main() {
                vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
                uv = corner;
                gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
            })";
        const char* pair = R"(#version 330 core
            out vec2 uv;
            void main() {
                const vec2 corners[6] = vec2[6](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(1.0, 1.0),
                                                vec2(0.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 1.0));
                uv = corners[gl_VertexID];
                gl_Position = vec4(uv * 2.0 - 1.0, 0.0, 1.0);
            })";
        const char* fragment = R"(#version 330 core
            in vec2 uv;
            uniform sampler2D picture;
            out vec4 colour;
            void main() { colour = texture(picture, uv); })";
        program = glCreateProgram();
        glAttachShader(program, Compile(GL_VERTEX_SHADER, mode.triangles ? pair : strip));
        glAttachShader(program, Compile(GL_FRAGMENT_SHADER, fragment));
        glLinkProgram(program);
        glGenVertexArrays(1, &vao);
        const int width = std::max(1, static_cast<int>(static_cast<float>(windowWidth) * mode.scale));
        const int height = std::max(1, static_cast<int>(static_cast<float>(windowHeight) * mode.scale));
        std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                unsigned char* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
                p[0] = static_cast<unsigned char>(x * 255 / std::max(1, width - 1));
                p[1] = static_cast<unsigned char>(y * 255 / std::max(1, height - 1));
                p[2] = static_cast<unsigned char>(((x / 32 + y / 32) % 2) * 120 + 60);
                p[3] = 255;
            }
        }
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        if (mode.windowOrder) {
            // Unsized and given as BGRA: software GL keeps the texels so, the order of its linear path.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        }
        const GLint filter = mode.filtered ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    }
    void Draw() const {
        glUseProgram(program);
        glBindVertexArray(vao);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        if (triangles) {
            glDrawArrays(GL_TRIANGLES, 0, 6);
        } else {
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
    }
};

int Usage() {
    std::fprintf(stderr,
                 "usage: driftwood_floor clear|quad|stretch|clear-depth|quad-depth [--frames N] [--size WIDTHxHEIGHT]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const auto found = std::find_if(Modes.begin(), Modes.end(),
                                    [&](const Mode& mode) { return std::strcmp(argv[1], mode.name) == 0; });
    if (found == Modes.end()) return Usage();
    const Mode& mode = *found;
    long frames = 600;
    int width = 1280, height = 720;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frames = std::strtol(argv[++i], nullptr, 10);
        } else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2) return Usage();
        } else {
            return Usage();
        }
    }
    if (frames < 2 || width < 16 || height < 16 || width > 8192 || height > 8192) return Usage();

    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "driftwood_floor: no window: %s\n", SDL_GetError());
        return 1;
    }
    // The game's context: 3.3 core, double-buffered, no vertical sync; on software GL its window
    // has no depth or stencil (the scene has its own).
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, mode.depth ? 24 : 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, mode.depth ? 8 : 0);
    SDL_Window* window = SDL_CreateWindow("Driftwood floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "driftwood_floor: no GL context: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    int drawableWidth = width, drawableHeight = height;
    SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
    const Quad quad(mode, drawableWidth, drawableHeight);
    const GLbitfield clear = GL_COLOR_BUFFER_BIT | (mode.depth ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0);

    const auto budget = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60.0));
    double sum = 0, worst = 0, first = 0;
    auto deadline = Clock::now();
    for (long frame = 0; frame < frames; ++frame) {
        const auto start = Clock::now();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        glViewport(0, 0, drawableWidth, drawableHeight);
        glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
        glClear(clear);
        if (mode.quad) quad.Draw();
        SDL_GL_SwapWindow(window);
        const double work = std::chrono::duration<double>(Clock::now() - start).count();
        if (frame == 0) {
            first = work;  // the first frame compiles the shaders
        } else {
            sum += work;
            worst = std::max(worst, work);
        }
        deadline += budget;
        if (deadline < Clock::now()) deadline = Clock::now();
        std::this_thread::sleep_until(deadline);
    }
    std::printf("floor %s %dx%d: %ld frames; work mean %.2f ms, worst %.2f ms; first frame %.0f ms\n", mode.name,
                drawableWidth, drawableHeight, frames, sum / static_cast<double>(frames - 1) * 1e3, worst * 1e3,
                first * 1e3);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
