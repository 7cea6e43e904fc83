/*
 * Builds a GL program from two GLSL sources: each is compiled into a shader, both are attached,
 * the attribute slots are fixed and the program is linked. A failed step throws with GL's log once
 * its own GL object is deleted. Building, uniform lookup and deletion all need the GL context to
 * be current.
 */
#include "platform/gfx/ShaderProgram.h"

#include "platform/core/ScopeGuard.h"
#include "platform/gfx/GfxError.h"

#include <GLES2/gl2.h>

#include <vector>

namespace vx {

namespace {

std::string info_log(GLuint object, bool is_program)
{
    GLint length = 0;
    if (is_program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The extra byte keeps the text terminated and the buffer non-empty, so a log length of 0
    // gives an empty string.
    std::vector<char> text(static_cast<std::size_t>(length) + 1, '\0');
    if (is_program)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    return text.data();
}

GLuint compile(GLenum kind, char const* source)
{
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Read before the delete, which would take the log with it.
        std::string log = info_log(shader, false);
        glDeleteShader(shader);
        throw GfxError(std::string("ShaderProgram: the ") + (kind == GL_VERTEX_SHADER ? "vertex" : "fragment")
            + " shader does not compile: " + log);
    }
    return shader;
}

}

ShaderProgram::ShaderProgram(char const* vertex_source, char const* fragment_source)
{
    // The linked program keeps what it needs of its shaders; they go in every case.
    GLuint vertex = compile(GL_VERTEX_SHADER, vertex_source);
    // Frees the vertex shader even when the fragment shader below fails to compile.
    ScopeGuard delete_vertex([vertex] { glDeleteShader(vertex); });
    GLuint fragment = compile(GL_FRAGMENT_SHADER, fragment_source);
    ScopeGuard delete_fragment([fragment] { glDeleteShader(fragment); });
    m_program = glCreateProgram();
    glAttachShader(m_program, vertex);
    glAttachShader(m_program, fragment);
    // Bindings take effect only at a link, so they must come before glLinkProgram.
    glBindAttribLocation(m_program, 0, "a_position");
    glBindAttribLocation(m_program, 1, "a_uv");
    glBindAttribLocation(m_program, 2, "a_color");
    glLinkProgram(m_program);
    GLint ok = GL_FALSE;
    glGetProgramiv(m_program, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::string log = info_log(m_program, true);
        // A constructor that throws gets no destructor call, so the program is deleted here.
        glDeleteProgram(m_program);
        m_program = 0;
        throw GfxError("ShaderProgram: the program does not link: " + log);
    }
}

ShaderProgram::~ShaderProgram()
{
    if (m_program)
        glDeleteProgram(m_program);
}

int ShaderProgram::uniform(char const* name) const
{
    // Gives -1 for a name that is not an active uniform.
    return glGetUniformLocation(m_program, name);
}

}
