// The OpenGL 3.3 core entry points, straight from the system's libGL (glvnd exports them all),
// so no loader is needed.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
