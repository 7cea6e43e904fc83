/*
 * Draws textured and solid quads with OpenGL ES 2, joining neighbours with equal settings into one
 * draw call. Between begin_target() and end_target(), which nest, a stack of states carries
 * transform, blend mode, colour matrix and clip down the display tree. add_quad() either records a
 * quad for a later replay() or hands it to batch_quad(), and flush() sends the batch to the GPU.
 * Blending, scissor, program and uniforms already applied are remembered to skip repeated calls,
 * so they must not be changed elsewhere. lose() and restore() carry the painter over to a new
 * context.
 */
#include "platform/gfx/Painter.h"

#include "platform/core/ScopeGuard.h"
#include "platform/gfx/BlendMode.h"
#include "platform/gfx/DisplayObject.h"
#include "platform/gfx/ShaderProgram.h"
#include "platform/gfx/Texture.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace vx {

namespace {

// Bounded by the 16-bit indices: 8192 quads have 32768 vertices, so the highest index is 32767.
// Above 16384 quads the indices would wrap around.
constexpr int MAX_QUADS = 8192;

// u_to_clip holds a scale in xy and an offset in zw, which is all that is needed here because
// add_quad() gets corners already transformed on the CPU. That is what lets quads with different
// transforms share a batch.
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

// Texel and vertex colour are both premultiplied, so their plain product is premultiplied too.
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
    case BlendFactor::Zero:
        return GL_ZERO;
    case BlendFactor::One:
        return GL_ONE;
    case BlendFactor::SrcColor:
        return GL_SRC_COLOR;
    case BlendFactor::OneMinusSrcColor:
        return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::SrcAlpha:
        return GL_SRC_ALPHA;
    case BlendFactor::OneMinusSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DstColor:
        return GL_DST_COLOR;
    case BlendFactor::OneMinusDstColor:
        return GL_ONE_MINUS_DST_COLOR;
    case BlendFactor::DstAlpha:
        return GL_DST_ALPHA;
    case BlendFactor::OneMinusDstAlpha:
        return GL_ONE_MINUS_DST_ALPHA;
    }
    return GL_ONE;
}

// Takes one byte of a packed colour as 0 to 1: for 0xFF8000, shift 16 gives 1.0 and shift 8 gives
// 128 / 255, about 0.502.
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
    // glUniform1i sets the program in use, so each one is made current first. The sampler stays on
    // texture unit 0 from here on. The plain shader has no u_matrix or u_offset; apply_program()
    // sets those for filtered batches only.
    for (auto [program, uniforms] :
        { std::pair { m_plain.get(), &m_plain_uniforms }, std::pair { m_filtered.get(), &m_filtered_uniforms } }) {
        *uniforms = { program->uniform("u_to_clip"), program->uniform("u_texture"), program->uniform("u_matrix"),
            program->uniform("u_offset") };
        glUseProgram(program->name());
        glUniform1i(uniforms->texture, 0);
    }
    // The loop above left the filtered program in use. Blending and scissor count as unknown, so
    // the first flush sets them whatever they are.
    m_applied = Applied { m_filtered->name(), std::nullopt, false, std::nullopt };
    m_plain_state = m_filtered_state = ProgramState {};

    std::vector<GLushort> indices;
    indices.reserve(static_cast<std::size_t>(MAX_QUADS) * 6);
    for (int quad = 0; quad < MAX_QUADS; ++quad) {
        auto first = static_cast<GLushort>(quad * 4);
        // Corners run top-left, top-right, bottom-left, bottom-right, and the two triangles share
        // the edge from 1 to 2. Quad 1 starts at vertex 4 and gets 4, 5, 6, 5, 7, 6. Every array
        // of four corners in this painter must keep that order.
        for (int corner : { 0, 1, 2, 1, 3, 2 })
            indices.push_back(static_cast<GLushort>(first + corner));
    }
    // Both buffers stay bound for the context's life: nothing else in the program binds buffers.
    glGenBuffers(1, &m_index_buffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_index_buffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
        GL_STATIC_DRAW);
    glGenBuffers(1, &m_vertex_buffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertex_buffer);
    glBufferData(GL_ARRAY_BUFFER, vertex_buffer_bytes(), nullptr, GL_STREAM_DRAW);
    m_buffer_quads = 0;
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glEnable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);

    // Solid quads sample this, so they share the textured path.
    std::uint8_t const white[4] = { 255, 255, 255, 255 };
    glGenTextures(1, &m_white_texture);
    glBindTexture(GL_TEXTURE_2D, m_white_texture);
    // The default minifying filter expects mipmaps; with only level 0 uploaded the texture would
    // be incomplete and would not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
}

long Painter::vertex_buffer_bytes()
{
    return static_cast<long>(MAX_QUADS * 4 * sizeof(Vertex));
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

// For a context that is already gone: its names mean nothing any more, so none of the buffers or
// the white texture is deleted, unlike in delete_gl_objects(). Zeroing them also keeps the
// destructor from deleting them later. The waiting batch is dropped because it names a texture of
// the old context. The state stack and the target stay for restore().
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

// make_gl_objects() also resets what is remembered as applied, so the next flush sends blending,
// scissor and uniforms afresh. A target still under way is bound again, since a new context starts
// with its own framebuffer binding and viewport.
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
    // A copy, since the push below may move the stack's storage. Blend mode AUTO keeps the
    // parent's mode, and an identity filter keeps the parent's colour matrix, so such objects can
    // still join the batch of their neighbours.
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
    // Pops even when render() throws, so the parent's state is on top again.
    ScopeGuard pop_state([this] { m_state.pop_back(); });
    object.render(*this, parent_alpha);
}

void Painter::push_transform(Matrix const& local)
{
    State state = m_state.back();
    state.transform = state.transform * local;
    m_state.push_back(std::move(state));
}

void Painter::pop_transform()
{
    // The state at m_state_base is the one begin_target() pushed and belongs to the target; only
    // end_target() may take it away. This also stops a nested target from popping states of the
    // outer one.
    if (m_state.size() <= m_state_base + 1)
        throw std::logic_error("Painter::pop_transform: nothing was pushed");
    m_state.pop_back();
}

// The clip is kept in whole pixels of the target, as the bounding box of the transformed
// rectangle, so a rotated clip grows to its box. The edges are rounded, not the size, so clips
// that touch still meet: 10.4 to 20.6 at scale 1 becomes left 10, width 11. An inner clip can only
// narrow the outer one.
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
    // A clip and a transform are each one entry on the same stack, so pops must come in the
    // reverse order of the pushes.
    pop_transform();
}

void Painter::draw_texture(Texture const& texture, Matrix const& local, float alpha, std::uint32_t tint)
{
    draw_texture_region(texture, { 0, 0, texture.width(), texture.height() }, { 0, 0, 1, 1 }, local, alpha, tint);
}

void Painter::draw_texture_region(
    Texture const& texture, Rect const& area, Rect const& uv, Matrix const& local, float alpha, std::uint32_t tint)
{
    // A released texture has no GL name and draws nothing.
    if (texture.gl_name() == 0)
        return;
    Matrix m = m_state.back().transform * local;
    Point const corners[4] = { m.apply(Point { area.x, area.y }), m.apply(Point { area.right(), area.y }),
        m.apply(Point { area.x, area.bottom() }), m.apply(Point { area.right(), area.bottom() }) };
    add_quad(texture.gl_name(), texture.content_version(), texture.opaque(), corners, uv, tint, alpha);
}

void Painter::fill_rect(Rect const& area, Matrix const& local, std::uint32_t color, float alpha)
{
    Matrix m = m_state.back().transform * local;
    Point const corners[4] = { m.apply(Point { area.x, area.y }), m.apply(Point { area.right(), area.y }),
        m.apply(Point { area.x, area.bottom() }), m.apply(Point { area.right(), area.bottom() }) };
    // The white texture never changes.
    add_quad(m_white_texture, 0, true, corners, { 0, 0, 1, 1 }, color, alpha);
}

// Turns a quad into four vertices and either records it or batches it. Outside a target, at zero
// alpha or under an empty clip there is nothing to draw. Only the texture's GL name is kept, so
// the texture has to outlive the flush or replay that uses it.
void Painter::add_quad(unsigned texture, std::uint64_t version, bool opaque, Point const (&corners)[4], Rect const& uv,
    std::uint32_t tint, float alpha)
{
    if (!m_target || alpha <= 0)
        return;
    State const& state = m_state.back();
    if (state.scissor && state.scissor->empty())
        return;
    // Colours are premultiplied here: tint 0xFF8000 at alpha 0.5 becomes 128, 64, 0 with alpha
    // 128.
    auto level = [alpha](float value) { return static_cast<std::uint8_t>(std::lround(value * alpha * 255)); };
    std::uint8_t const color[4]
        = { level(channel(tint, 16)), level(channel(tint, 8)), level(channel(tint, 0)), level(1) };
    Point const uvs[4] = { { uv.x, uv.y }, { uv.right(), uv.y }, { uv.x, uv.bottom() }, { uv.right(), uv.bottom() } };
    Vertex vertices[4];
    // Geometry is worked out in double; the GPU takes single precision.
    for (int i = 0; i < 4; ++i)
        vertices[i] = { static_cast<float>(corners[i].x), static_cast<float>(corners[i].y),
            static_cast<float>(uvs[i].x), static_cast<float>(uvs[i].y), { color[0], color[1], color[2], color[3] } };
    if (m_recording) {
        auto& quad = m_record.emplace_back(
            DrawnQuad { {}, texture, version, state.blend_mode, state.color_matrix, state.scissor, false });
        std::copy(std::begin(vertices), std::end(vertices), std::begin(quad.corners));
        // The source replaces the target where the blend takes all of an opaque source.
        bool replaces = state.blend_mode->source() == BlendFactor::One
            && (state.blend_mode->destination() == BlendFactor::OneMinusSrcAlpha
                || state.blend_mode->destination() == BlendFactor::Zero);
        // Mirrored quads pass, but a quarter turn does not: covered_box() reads the width from
        // corners 0 and 1 and the height from corners 0 and 2.
        bool upright = vertices[0].y == vertices[1].y && vertices[2].y == vertices[3].y
            && vertices[0].x == vertices[2].x && vertices[1].x == vertices[3].x;
        // The rounded byte is tested because that is what the GPU receives: alpha 0.999 gives 255
        // and counts as solid. With source alpha 1, OneMinusSrcAlpha leaves nothing of the target.
        quad.covers = opaque && color[3] == 255 && replaces && !state.color_matrix && upright;
        return;
    }
    batch_quad(texture, state.blend_mode, state.color_matrix, state.scissor, vertices);
}

void Painter::batch_quad(unsigned texture, BlendMode const* blend_mode,
    std::optional<ColorMatrixFilter::Values> const& color_matrix, std::optional<Rect> const& scissor,
    Vertex const (&corners)[4])
{
    // Blend modes are compared by address, the other settings by value. Only the latest batch is
    // considered, so the drawing order is kept.
    bool same = m_batch.quads > 0 && m_batch.texture == texture && m_batch.blend_mode == blend_mode
        && m_batch.color_matrix == color_matrix && m_batch.scissor == scissor;
    if (!same) {
        // Must come before the settings change, since flush() draws the waiting quads with what
        // m_batch holds.
        flush();
        m_batch.texture = texture;
        m_batch.blend_mode = blend_mode;
        m_batch.color_matrix = color_matrix;
        m_batch.scissor = scissor;
    }
    m_vertices.insert(m_vertices.end(), std::begin(corners), std::end(corners));
    if (++m_batch.quads == MAX_QUADS)
        flush();
}

// Rounds outward to take in each pixel the quad may touch: 10.3 to 20.6 becomes 10 to 21.
Rect Painter::DrawnQuad::pixel_box() const
{
    float left = corners[0].x, right = left, top = corners[0].y, bottom = top;
    for (auto const& corner : corners) {
        left = std::min(left, corner.x);
        right = std::max(right, corner.x);
        top = std::min(top, corner.y);
        bottom = std::max(bottom, corner.y);
    }
    Rect box { std::floor(left), std::floor(top), std::ceil(right) - std::floor(left),
        std::ceil(bottom) - std::floor(top) };
    return scissor ? box.intersected(*scissor) : box;
}

// Rounds inward to pixels the quad hides entirely: 10.3 to 20.6 becomes 11 to 20. Empty for a quad
// that lets something show through.
Rect Painter::DrawnQuad::covered_box() const
{
    if (!covers)
        return {};
    double left = std::ceil(std::min(corners[0].x, corners[1].x));
    double right = std::floor(std::max(corners[0].x, corners[1].x));
    double top = std::ceil(std::min(corners[0].y, corners[2].y));
    double bottom = std::floor(std::max(corners[0].y, corners[2].y));
    Rect box { left, top, right - left, bottom - top };
    return scissor ? box.intersected(*scissor) : box;
}

void Painter::begin_recording(Target const& target)
{
    if (m_recording)
        throw std::logic_error("Painter::begin_recording: a recording is under way");
    // begin_target() saves the recording flag and turns it off, so it is turned on afterwards. For
    // the same reason a target begun during a recording is drawn at once, and its end_target()
    // resumes the recording.
    begin_target(target, std::nullopt);
    m_recording = true;
    m_record.clear();
}

std::vector<Painter::DrawnQuad> Painter::end_recording()
{
    if (!m_recording)
        throw std::logic_error("Painter::end_recording: nothing is being recorded");
    m_recording = false;
    end_target();
    return std::exchange(m_record, {});
}

// Repaints one area from a recording: clears it, then draws the quads that reach it in their
// recorded order, each clipped to the area. The corners are already in the target's units, so the
// current transform, clip and blend mode play no part.
void Painter::replay(std::vector<DrawnQuad> const& quads, Rect const& area, std::uint32_t clear_rgba)
{
    if (!m_target || area.empty())
        return;
    // Quads batched earlier must reach the target before the clear, or they would be drawn on top
    // of the fresh area.
    flush();
    clear_area(area, clear_rgba);
    for (auto const& quad : quads) {
        Rect cut = quad.scissor ? quad.scissor->intersected(area) : area;
        if (cut.empty() || quad.pixel_box().intersected(cut).empty())
            continue;
        batch_quad(quad.texture, quad.blend_mode, quad.color_matrix, cut, quad.corners);
    }
    flush();
}

void Painter::flush()
{
    if (m_batch.quads == 0 || !m_target)
        return;
    apply_blend(*m_batch.blend_mode);
    apply_scissor(m_batch.scissor);
    apply_program();
    // Not skipped when unchanged: textures bind themselves to upload, and a deleted name is reused.
    glBindTexture(GL_TEXTURE_2D, m_batch.texture);
    upload_vertices();
    glDrawElements(GL_TRIANGLES, m_batch.quads * 6, GL_UNSIGNED_SHORT, nullptr);
    ++m_draw_calls;

    m_vertices.clear();
    m_batch.quads = 0;
}

void Painter::apply_blend(BlendMode const& mode)
{
    // Compares factors, not modes, so two modes with equal factors cost no call.
    std::array<unsigned, 2> factors { gl_factor(mode.source()), gl_factor(mode.destination()) };
    if (m_applied.blend == factors)
        return;
    glBlendFunc(factors[0], factors[1]);
    m_applied.blend = factors;
}

void Painter::apply_scissor(std::optional<Rect> const& scissor)
{
    std::optional<std::array<int, 4>> box;
    if (scissor) {
        // The back buffer's rows count from the bottom in GL.
        int y = m_target->is_back_buffer ? m_target->pixel_height - static_cast<int>(scissor->bottom())
                                         : static_cast<int>(scissor->y);
        box = { static_cast<int>(scissor->x), y, static_cast<int>(scissor->width), static_cast<int>(scissor->height) };
    }
    if (m_applied.scissor_known && m_applied.scissor == box)
        return;
    if (!box) {
        glDisable(GL_SCISSOR_TEST);
    } else {
        if (!m_applied.scissor_known || !m_applied.scissor)
            glEnable(GL_SCISSOR_TEST);
        glScissor((*box)[0], (*box)[1], (*box)[2], (*box)[3]);
    }
    m_applied.scissor_known = true;
    m_applied.scissor = box;
}

void Painter::apply_program()
{
    bool filtered = m_batch.color_matrix.has_value();
    ShaderProgram const& program = filtered ? *m_filtered : *m_plain;
    Uniforms const& uniforms = filtered ? m_filtered_uniforms : m_plain_uniforms;
    // Uniform values belong to a program and survive a switch to the other one, so each program
    // has its own record.
    ProgramState& known = filtered ? m_filtered_state : m_plain_state;
    if (m_applied.program != program.name()) {
        // Has to precede the uniform calls below, which act on the program in use.
        glUseProgram(program.name());
        m_applied.program = program.name();
    }

    float width = static_cast<float>(m_target->pixel_width) / m_target->scale;
    float height = static_cast<float>(m_target->pixel_height) / m_target->scale;
    // The back buffer's first row is the bottom one; a render texture's is its top.
    std::array<float, 4> to_clip = m_target->is_back_buffer ? std::array { 2 / width, -2 / height, -1.0f, 1.0f }
                                                            : std::array { 2 / width, 2 / height, -1.0f, -1.0f };
    if (known.to_clip != to_clip) {
        glUniform4f(uniforms.to_clip, to_clip[0], to_clip[1], to_clip[2], to_clip[3]);
        known.to_clip = to_clip;
    }
    if (filtered && known.color_matrix != m_batch.color_matrix) {
        auto const& v = *m_batch.color_matrix;
        float columns[16];
        // The values are four rows of five, the fifth being the offset. ES 2 takes matrices by
        // columns and cannot transpose them, so v[1], row 0 and column 1, lands in columns[4];
        // v[4], v[9], v[14] and v[19] go to u_offset.
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col)
                columns[col * 4 + row] = v[row * 5 + col];
        glUniformMatrix4fv(uniforms.matrix, 1, GL_FALSE, columns);
        glUniform4f(uniforms.offset, v[4], v[9], v[14], v[19]);
        known.color_matrix = m_batch.color_matrix;
    }
}

// Each batch goes after the previous ones in the same store, so no draw still reading the
// buffer is overwritten and the driver need not wait; a full store is orphaned for a fresh one.
void Painter::upload_vertices()
{
    // With 8000 quads in the store, a batch of 192 still fits, while one of 193 starts a new store
    // at offset 0. batch_quad() flushes at MAX_QUADS, so a batch fits an empty store.
    if (m_buffer_quads + m_batch.quads > MAX_QUADS) {
        glBufferData(GL_ARRAY_BUFFER, vertex_buffer_bytes(), nullptr, GL_STREAM_DRAW);
        m_buffer_quads = 0;
    }
    auto offset = static_cast<std::size_t>(m_buffer_quads) * 4 * sizeof(Vertex);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset),
        static_cast<GLsizeiptr>(m_vertices.size() * sizeof(Vertex)), m_vertices.data());
    // The static indices count from the batch's first vertex.
    auto at = [offset](std::size_t field) { return reinterpret_cast<void const*>(offset + field); };
    GLsizei stride = sizeof(Vertex);
    // ES 2 has no base vertex for glDrawElements, so the attributes are pointed at the batch
    // instead and must be set again for each one. GL_TRUE turns colour bytes 0 to 255 into 0 to 1.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, u)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(Vertex, color)));
    m_buffer_quads += m_batch.quads;
}

void Painter::bind_target() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_target->framebuffer);
    glViewport(0, 0, m_target->pixel_width, m_target->pixel_height);
}

void Painter::begin_target(Target const& target, std::optional<std::uint32_t> clear_rgba)
{
    // Waiting quads belong to the old target and must be drawn while m_target still describes it.
    flush();
    m_saved.push_back({ m_target, m_state_base, m_recording });
    m_target = target;
    m_recording = false;
    m_state_base = m_state.size();
    // The new target starts with the identity transform, normal blending and no clip, inheriting
    // nothing from the state around it.
    m_state.push_back(fresh_state());
    bind_target();
    if (clear_rgba)
        clear_area(std::nullopt, *clear_rgba);
}

// glClear keeps to the scissor box, so that limits the clear; without an area the scissor is
// turned off and the whole target is cleared. The colour is 0xRRGGBBAA and is written as given,
// without multiplying by alpha.
void Painter::clear_area(std::optional<Rect> const& area, std::uint32_t clear_rgba)
{
    apply_scissor(area);
    glClearColor(channel(clear_rgba, 24), channel(clear_rgba, 16), channel(clear_rgba, 8), channel(clear_rgba, 0));
    glClear(GL_COLOR_BUFFER_BIT);
}

void Painter::end_target()
{
    if (m_saved.empty())
        throw std::logic_error("Painter::end_target: no target was begun");
    // Flushed first, while the target of these quads is still bound.
    flush();
    // Drops the target's own state and anything still pushed above it, so the outer target finds
    // its stack as it left it.
    m_state.erase(m_state.begin() + static_cast<std::ptrdiff_t>(m_state_base), m_state.end());
    m_target = m_saved.back().target;
    m_state_base = m_saved.back().state_base;
    m_recording = m_saved.back().recording;
    m_saved.pop_back();
    if (m_target)
        bind_target();
}

}
