#include "platform/gfx/Painter.h"

#include "platform/gfx/BlendMode.h"
#include "platform/gfx/DisplayObject.h"
#include "platform/gfx/ShaderProgram.h"
#include "platform/gfx/Texture.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <cstddef>
#include <stdexcept>

namespace vx {

namespace {

constexpr int MAX_QUADS = 8192;

char const* const VERTEX_SHADER = R"(
attribute vec2 a_position;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform vec4 u_to_clip;
varying vec2 v_uv;
varying vec4 v_color;
void main()
{
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position * u_to_clip.xy + u_to_clip.zw, 0.0, 1.0);
}
)";

char const* const PLAIN_FRAGMENT_SHADER = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_uv;
varying vec4 v_color;
void main()
{
    gl_FragColor = texture2D(u_texture, v_uv) * v_color;
}
)";

// The matrix works on straight colour, so the premultiplied texel is divided out and back in.
char const* const FILTERED_FRAGMENT_SHADER = R"(
precision mediump float;
uniform sampler2D u_texture;
uniform mat4 u_matrix;
uniform vec4 u_offset;
varying vec2 v_uv;
varying vec4 v_color;
void main()
{
    vec4 color = texture2D(u_texture, v_uv) * v_color;
    if (color.a > 0.0)
        color.rgb /= color.a;
    color = clamp(u_matrix * color + u_offset, 0.0, 1.0);
    gl_FragColor = vec4(color.rgb * color.a, color.a);
}
)";

GLenum gl_factor(BlendFactor factor)
{
    switch (factor) {
    case BlendFactor::Zero: return GL_ZERO;
    case BlendFactor::One: return GL_ONE;
    case BlendFactor::SrcColor: return GL_SRC_COLOR;
    case BlendFactor::OneMinusSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
    case BlendFactor::OneMinusSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DstColor: return GL_DST_COLOR;
    case BlendFactor::OneMinusDstColor: return GL_ONE_MINUS_DST_COLOR;
    case BlendFactor::DstAlpha: return GL_DST_ALPHA;
    case BlendFactor::OneMinusDstAlpha: return GL_ONE_MINUS_DST_ALPHA;
    }
    return GL_ONE;
}

float channel(std::uint32_t rgb, int shift)
{
    return static_cast<float>((rgb >> shift) & 0xFF) / 255.0f;
}

}

Painter::Painter()
    : m_state { fresh_state() }
{
    m_vertices.reserve(static_cast<std::size_t>(MAX_QUADS) * 4);
    make_gl_objects();
}

Painter::State Painter::fresh_state() const
{
    return State { Matrix {}, &BlendMode::get(BlendMode::NORMAL), std::nullopt, std::nullopt };
}

Painter::~Painter()
{
    delete_gl_objects();
}

void Painter::make_gl_objects()
{
    m_plain = std::make_unique<ShaderProgram>(VERTEX_SHADER, PLAIN_FRAGMENT_SHADER);
    m_filtered = std::make_unique<ShaderProgram>(VERTEX_SHADER, FILTERED_FRAGMENT_SHADER);
    for (auto [program, uniforms] : { std::pair { m_plain.get(), &m_plain_uniforms }, std::pair { m_filtered.get(), &m_filtered_uniforms } })
        *uniforms = { program->uniform("u_to_clip"), program->uniform("u_texture"), program->uniform("u_matrix"),
            program->uniform("u_offset") };

    std::vector<GLushort> indices;
    indices.reserve(static_cast<std::size_t>(MAX_QUADS) * 6);
    for (int quad = 0; quad < MAX_QUADS; ++quad) {
        auto first = static_cast<GLushort>(quad * 4);
        for (int corner : { 0, 1, 2, 1, 3, 2 })
            indices.push_back(static_cast<GLushort>(first + corner));
    }
    glGenBuffers(1, &m_index_buffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_index_buffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
        GL_STATIC_DRAW);
    glGenBuffers(1, &m_vertex_buffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertex_buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.capacity() * sizeof(Vertex)), nullptr,
        GL_STREAM_DRAW);

    // Solid quads sample this, so they share the textured path.
    std::uint8_t const white[4] = { 255, 255, 255, 255 };
    glGenTextures(1, &m_white_texture);
    glBindTexture(GL_TEXTURE_2D, m_white_texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
}

void Painter::delete_gl_objects()
{
    m_plain.reset();
    m_filtered.reset();
    if (m_vertex_buffer)
        glDeleteBuffers(1, &m_vertex_buffer);
    if (m_index_buffer)
        glDeleteBuffers(1, &m_index_buffer);
    if (m_white_texture)
        glDeleteTextures(1, &m_white_texture);
    m_vertex_buffer = m_index_buffer = m_white_texture = 0;
}

void Painter::lose()
{
    m_vertices.clear();
    m_batch.quads = 0;
    if (m_plain)
        m_plain->forget();
    if (m_filtered)
        m_filtered->forget();
    m_plain.reset();
    m_filtered.reset();
    m_vertex_buffer = m_index_buffer = m_white_texture = 0;
}

void Painter::restore()
{
    make_gl_objects();
    if (m_target)
        bind_target();
}

void Painter::draw_object(DisplayObject& object, float parent_alpha)
{
    draw_object(object, parent_alpha, object.transformation_matrix());
}

void Painter::draw_object(DisplayObject& object, float parent_alpha, Matrix const& transform)
{
    State state = m_state.back();
    state.transform = state.transform * transform;
    if (object.blend_mode() != BlendMode::AUTO)
        state.blend_mode = &BlendMode::get(object.blend_mode());
    if (auto const& filter = object.filter(); filter && !filter->is_identity()) {
        ColorMatrixFilter combined;
        combined.set_values(filter->values());
        if (state.color_matrix)
            combined.concat(*state.color_matrix);
        state.color_matrix = combined.values();
    }
    m_state.push_back(std::move(state));
    try {
        object.render(*this, parent_alpha);
    } catch (...) {
        m_state.pop_back();
        throw;
    }
    m_state.pop_back();
}

void Painter::push_transform(Matrix const& local)
{
    State state = m_state.back();
    state.transform = state.transform * local;
    m_state.push_back(std::move(state));
}

void Painter::pop_transform()
{
    if (m_state.size() <= 1)
        throw std::logic_error("Painter::pop_transform: nothing was pushed");
    m_state.pop_back();
}

void Painter::push_clip(Rect const& local)
{
    State state = m_state.back();
    float scale = m_target ? m_target->scale : 1;
    Rect box = state.transform.apply(local);
    float left = std::round(box.x * scale);
    float top = std::round(box.y * scale);
    Rect pixels { left, top, std::round(box.right() * scale) - left, std::round(box.bottom() * scale) - top };
    state.scissor = state.scissor ? state.scissor->intersected(pixels) : pixels;
    m_state.push_back(std::move(state));
}

void Painter::pop_clip()
{
    pop_transform();
}

void Painter::draw_texture(Texture const& texture, Matrix const& local, float alpha, std::uint32_t tint)
{
    draw_texture_region(texture, { 0, 0, texture.width(), texture.height() }, { 0, 0, 1, 1 }, local, alpha, tint);
}

void Painter::draw_texture_region(Texture const& texture, Rect const& area, Rect const& uv, Matrix const& local,
    float alpha, std::uint32_t tint)
{
    if (texture.gl_name() == 0)
        return;
    Matrix m = m_state.back().transform * local;
    Point const corners[4] = { m.apply(Point { area.x, area.y }), m.apply(Point { area.right(), area.y }),
        m.apply(Point { area.x, area.bottom() }), m.apply(Point { area.right(), area.bottom() }) };
    add_quad(texture.gl_name(), corners, uv, tint, alpha);
}

void Painter::fill_rect(Rect const& area, Matrix const& local, std::uint32_t color, float alpha)
{
    Matrix m = m_state.back().transform * local;
    Point const corners[4] = { m.apply(Point { area.x, area.y }), m.apply(Point { area.right(), area.y }),
        m.apply(Point { area.x, area.bottom() }), m.apply(Point { area.right(), area.bottom() }) };
    add_quad(m_white_texture, corners, { 0, 0, 1, 1 }, color, alpha);
}

void Painter::add_quad(unsigned texture, Point const (&corners)[4], Rect const& uv, std::uint32_t tint, float alpha)
{
    if (!m_target || alpha <= 0)
        return;
    State const& state = m_state.back();
    if (state.scissor && state.scissor->empty())
        return;
    bool same = m_batch.quads > 0 && m_batch.texture == texture && m_batch.blend_mode == state.blend_mode
        && m_batch.color_matrix == state.color_matrix && m_batch.scissor == state.scissor;
    if (!same) {
        flush();
        m_batch.texture = texture;
        m_batch.blend_mode = state.blend_mode;
        m_batch.color_matrix = state.color_matrix;
        m_batch.scissor = state.scissor;
    }
    auto level = [alpha](float value) { return static_cast<std::uint8_t>(std::lround(value * alpha * 255)); };
    std::uint8_t const color[4] = { level(channel(tint, 16)), level(channel(tint, 8)), level(channel(tint, 0)), level(1) };
    Point const uvs[4] = { { uv.x, uv.y }, { uv.right(), uv.y }, { uv.x, uv.bottom() }, { uv.right(), uv.bottom() } };
    for (int i = 0; i < 4; ++i)
        m_vertices.push_back({ corners[i].x, corners[i].y, uvs[i].x, uvs[i].y, { color[0], color[1], color[2], color[3] } });
    if (++m_batch.quads == MAX_QUADS)
        flush();
}

void Painter::flush()
{
    if (m_batch.quads == 0 || !m_target)
        return;
    Target const& target = *m_target;

    BlendMode const& mode = *m_batch.blend_mode;
    glEnable(GL_BLEND);
    glBlendFunc(gl_factor(mode.source()), gl_factor(mode.destination()));

    if (m_batch.scissor) {
        auto const& s = *m_batch.scissor;
        int y = target.is_back_buffer ? target.pixel_height - static_cast<int>(s.bottom()) : static_cast<int>(s.y);
        glEnable(GL_SCISSOR_TEST);
        glScissor(static_cast<int>(s.x), y, static_cast<int>(s.width), static_cast<int>(s.height));
    } else {
        glDisable(GL_SCISSOR_TEST);
    }

    ShaderProgram const& program = m_batch.color_matrix ? *m_filtered : *m_plain;
    Uniforms const& uniforms = m_batch.color_matrix ? m_filtered_uniforms : m_plain_uniforms;
    glUseProgram(program.name());
    float width = static_cast<float>(target.pixel_width) / target.scale;
    float height = static_cast<float>(target.pixel_height) / target.scale;
    // The back buffer's first row is the bottom one; a render texture's is its top.
    if (target.is_back_buffer)
        glUniform4f(uniforms.to_clip, 2 / width, -2 / height, -1, 1);
    else
        glUniform4f(uniforms.to_clip, 2 / width, 2 / height, -1, -1);
    glUniform1i(uniforms.texture, 0);
    if (m_batch.color_matrix) {
        auto const& v = *m_batch.color_matrix;
        float columns[16];
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col)
                columns[col * 4 + row] = v[row * 5 + col];
        glUniformMatrix4fv(uniforms.matrix, 1, GL_FALSE, columns);
        glUniform4f(uniforms.offset, v[4], v[9], v[14], v[19]);
    }

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_batch.texture);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertex_buffer);
    // A fresh store each batch, so the driver need not wait for draws still reading the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(Vertex)), m_vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_index_buffer);
    GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void const*>(offsetof(Vertex, u)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void const*>(offsetof(Vertex, color)));
    glDrawElements(GL_TRIANGLES, m_batch.quads * 6, GL_UNSIGNED_SHORT, nullptr);
    ++m_draw_calls;

    m_vertices.clear();
    m_batch.quads = 0;
}

void Painter::bind_target() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_target->framebuffer);
    glViewport(0, 0, m_target->pixel_width, m_target->pixel_height);
}

void Painter::begin_target(Target const& target, std::optional<std::uint32_t> clear_rgba)
{
    flush();
    m_saved.push_back({ m_target, std::move(m_state) });
    m_target = target;
    m_state = { fresh_state() };
    bind_target();
    if (clear_rgba) {
        glDisable(GL_SCISSOR_TEST);
        glClearColor(channel(*clear_rgba, 24), channel(*clear_rgba, 16), channel(*clear_rgba, 8),
            channel(*clear_rgba, 0));
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

void Painter::end_target()
{
    if (m_saved.empty())
        throw std::logic_error("Painter::end_target: no target was begun");
    flush();
    m_target = m_saved.back().target;
    m_state = std::move(m_saved.back().state);
    m_saved.pop_back();
    if (m_target)
        bind_target();
}

}
