#pragma once

#include <string>

namespace vx {

// A linked GL program with the painter's vertex layout: a_position (0), a_uv (1), a_color (2).
class ShaderProgram {
public:
    // Throws GfxError with the compiler's log when a stage does not build.
    ShaderProgram(char const* vertex_source, char const* fragment_source);
    ~ShaderProgram();
    ShaderProgram(ShaderProgram const&) = delete;
    ShaderProgram& operator=(ShaderProgram const&) = delete;

    unsigned name() const { return m_program; }
    int uniform(char const* name) const;
    // The GL context is gone: do not delete the program.
    void forget() { m_program = 0; }

private:
    unsigned m_program { 0 };
};

}
