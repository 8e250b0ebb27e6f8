/*
 * Compiles both shader bodies and links them, logging the driver's message and releasing what was
 * created when a step fails.
 */
#include "app/window/ShaderProgram.h"

#include <string>

#include "platform/log/Log.h"

namespace {

GLuint Compile(GLenum type, const char* body) {
    // GLSL wants the version directive before any other code, so it goes in as a separate first
    // string and the bodies must not carry their own.
    const char* sources[2] = {"#version 330 core\n", body};
    GLuint s = glCreateShader(type);
    glShaderSource(s, 2, sources, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        ks::Log::Error(std::string("shader does not compile: ") + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GLuint LinkProgram(const char* vertexBody, const char* fragmentBody) {
    GLuint v = Compile(GL_VERTEX_SHADER, vertexBody), f = Compile(GL_FRAGMENT_SHADER, fragmentBody);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Deleting an attached shader only marks it; GL frees it together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        ks::Log::Error(std::string("shader program does not link: ") + log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}
