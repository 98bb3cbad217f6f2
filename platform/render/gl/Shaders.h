#pragma once

namespace dw::gl::Shaders {

// GLSL 3.30 sources. Every mesh program reads the instance layout of MeshLibrary.
const char* LitVertex();
const char* LitFragment();
// The lit look with its light worked out per vertex, for software GL.
const char* SoftwareLitVertex();
const char* SoftwareLitFragment();
const char* SeaVertex();
const char* SeaFragment();
const char* ShadowVertex();
const char* ShadowFragment();
// The offscreen scene stretched over the whole window: no vertex input, six vertices.
const char* StretchVertex();
const char* StretchFragment();

}  // namespace dw::gl::Shaders
