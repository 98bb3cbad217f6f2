#pragma once

// The one place the renderer takes OpenGL from: the 3.3 core entry points, which libGL exports
// directly on the desktops we run on, so no loader is needed.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
