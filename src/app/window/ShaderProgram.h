// Shader programs for the window host's passes: GLSL 3.30 core bodies compiled and linked, with
// the driver's message logged when one does not build.
#pragma once

#include "app/window/GlApi.h"

// The program from a vertex and a fragment body (the "#version" line is added); 0 on failure.
GLuint LinkProgram(const char* vertexBody, const char* fragmentBody);
