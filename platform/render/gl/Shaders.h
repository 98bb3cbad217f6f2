#pragma once

namespace dw::gl::Shaders {

// GLSL 3.30 sources. The lit and sea programs share the instance layout of MeshLibrary.
extern const char* const LitVertex;
extern const char* const LitFragment;
extern const char* const SeaFragment;
extern const char* const ShadowVertex;
extern const char* const ShadowFragment;

}  // namespace dw::gl::Shaders
