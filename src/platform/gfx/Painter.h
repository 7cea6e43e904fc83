#pragma once

#include "platform/geometry/Matrix.h"
#include "platform/geometry/Rect.h"
#include "platform/gfx/ColorMatrixFilter.h"
#include "platform/gfx/GpuResource.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vx {

class BlendMode;
class DisplayObject;
class ShaderProgram;
class Texture;

// Draws display objects as batches of textured quads. It holds the state of the object being
// drawn (transform to the target, blend mode, colour filter, scissor) and starts a new batch only
// when the texture or that state changes. Display objects draw through it in render(); a custom
// object calls draw_texture / draw_texture_region / fill_rect with rectangles in its own space.
class Painter : public GpuResource {
public:
    // Where drawing lands. The back buffer has its origin at the bottom in GL terms; a render
    // texture keeps its top row first, like a bitmap.
    struct Target {
        unsigned framebuffer { 0 };
        int pixel_width { 0 };
        int pixel_height { 0 };
        // Pixels per stage unit.
        float scale { 1 };
        bool is_back_buffer { true };
    };

    struct Vertex {
        float x, y, u, v;
        // Premultiplied tint times alpha.
        std::uint8_t color[4];
        bool operator==(Vertex const&) const = default;
    };
    // One quad as it was drawn, with everything that decides its pixels: what a frame's record
    // holds, so that two frames can be compared and a part of one drawn again.
    struct DrawnQuad {
        Vertex corners[4];
        unsigned texture { 0 };
        std::uint64_t texture_version { 0 };
        BlendMode const* blend_mode { nullptr };
        std::optional<ColorMatrixFilter::Values> color_matrix;
        // In target pixels, top-left origin.
        std::optional<Rect> scissor;
        // An upright rectangle that replaces what lies under it.
        bool covers { false };

        // The whole pixels it can touch, cut to its scissor.
        Rect pixel_box() const;
        // The whole pixels it sets alone, whatever lay there: empty unless it covers.
        Rect covered_box() const;
        bool operator==(DrawnQuad const&) const = default;
    };

    Painter();
    ~Painter() override;
    Painter(Painter const&) = delete;
    Painter& operator=(Painter const&) = delete;

    // From the current object's space to the target, in stage units.
    Matrix const& transform() const { return m_state.back().transform; }

    // Draws a child (or any object) with its transform, blend mode, filter and clip pushed; it
    // multiplies its own alpha into parent_alpha. The second form replaces the object's own
    // transform with `transform`.
    void draw_object(DisplayObject& object, float parent_alpha);
    void draw_object(DisplayObject& object, float parent_alpha, Matrix const& transform);

    // The whole texture over (0, 0, width, height) of the texture, mapped by `local` from there to
    // the current object's space; tint 0xRRGGBB multiplies its colour.
    void draw_texture(Texture const& texture, Matrix const& local, float alpha, std::uint32_t tint = 0xFFFFFF);
    // The part `uv` (0..1 of the texture) over `area` of the current object's space mapped by `local`.
    void draw_texture_region(Texture const& texture, Rect const& area, Rect const& uv, Matrix const& local, float alpha,
        std::uint32_t tint = 0xFFFFFF);
    // A solid rectangle of colour 0xRRGGBB.
    void fill_rect(Rect const& area, Matrix const& local, std::uint32_t color, float alpha);

    // Manual state for custom objects; every push needs its pop before render() returns.
    void push_transform(Matrix const& local);
    void pop_transform();
    // A rectangle of the current space; what lies outside is not drawn (its box on the target).
    void push_clip(Rect const& local);
    void pop_clip();

    // Sends the pending batch to GL.
    void flush();

    // Starts drawing into a target, saving the current one (render textures are drawn in the
    // middle of a frame). `clear_rgba` is 0xRRGGBBAA, premultiplied; nullopt keeps the pixels.
    void begin_target(Target const& target, std::optional<std::uint32_t> clear_rgba);
    // Flushes and goes back to the previous target and state.
    void end_target();
    bool drawing() const { return m_target.has_value(); }

    // Like begin_target, but the quads drawn into this target are kept instead of sent to GL;
    // render textures drawn meanwhile are drawn at once as usual.
    void begin_recording(Target const& target);
    // Ends the recording target and hands over what was drawn into it, in order.
    std::vector<DrawnQuad> end_recording();
    // Into the current target: clears `area` (target pixels) to `clear_rgba` and draws there the
    // recorded quads that meet it, so that the area's pixels are those of drawing them all.
    void replay(std::vector<DrawnQuad> const& quads, Rect const& area, std::uint32_t clear_rgba);

    // GL draw calls since the counter was last reset (batching is seen here).
    int draw_calls() const { return m_draw_calls; }
    void reset_draw_calls() { m_draw_calls = 0; }

    void lose() override;
    void restore() override;
    void detach() override { }

private:
    struct State {
        Matrix transform;
        BlendMode const* blend_mode { nullptr };
        std::optional<ColorMatrixFilter::Values> color_matrix;
        // In target pixels, top-left origin; nullopt for none.
        std::optional<Rect> scissor;
    };
    struct Batch {
        unsigned texture { 0 };
        BlendMode const* blend_mode { nullptr };
        std::optional<ColorMatrixFilter::Values> color_matrix;
        std::optional<Rect> scissor;
        int quads { 0 };
    };
    struct Saved {
        std::optional<Target> target;
        std::size_t state_base { 0 };
        bool recording { false };
    };

    struct Uniforms {
        int to_clip { -1 };
        int texture { -1 };
        int matrix { -1 };
        int offset { -1 };
    };

    // What the painter last set in GL, so that a batch sets only what differs. Only the painter
    // touches these, so the record holds until the context is made again.
    struct Applied {
        unsigned program { 0 };
        std::optional<std::array<unsigned, 2>> blend;
        bool scissor_known { false };
        // x, y, width, height in GL's window coordinates; nullopt while the test is off.
        std::optional<std::array<int, 4>> scissor;
    };
    // The uniforms a program was last given.
    struct ProgramState {
        std::optional<std::array<float, 4>> to_clip;
        std::optional<ColorMatrixFilter::Values> color_matrix;
    };

    static long vertex_buffer_bytes();
    State fresh_state() const;
    void add_quad(unsigned texture, std::uint64_t version, bool opaque, Point const (&corners)[4], Rect const& uv,
        std::uint32_t tint, float alpha);
    // Into the pending batch, which is flushed first when its texture or state differ.
    void batch_quad(unsigned texture, BlendMode const* blend_mode,
        std::optional<ColorMatrixFilter::Values> const& color_matrix, std::optional<Rect> const& scissor,
        Vertex const (&corners)[4]);
    void clear_area(std::optional<Rect> const& area, std::uint32_t clear_rgba);
    void apply_blend(BlendMode const& mode);
    void apply_scissor(std::optional<Rect> const& scissor);
    void apply_program();
    void upload_vertices();
    void bind_target() const;
    void make_gl_objects();
    void delete_gl_objects();

    std::optional<Target> m_target;
    bool m_recording { false };
    std::vector<DrawnQuad> m_record;
    // The states of every target begun, each target's above its predecessor's, so that a pass
    // reuses the storage of the ones before; the current target's start at m_state_base.
    std::vector<State> m_state;
    std::size_t m_state_base { 0 };
    std::vector<Saved> m_saved;
    Batch m_batch;
    std::vector<Vertex> m_vertices;
    std::unique_ptr<ShaderProgram> m_plain;
    std::unique_ptr<ShaderProgram> m_filtered;
    Uniforms m_plain_uniforms;
    Uniforms m_filtered_uniforms;
    ProgramState m_plain_state;
    ProgramState m_filtered_state;
    Applied m_applied;
    // Quads of the vertex buffer's store already given to draws; the next batch goes after them.
    int m_buffer_quads { 0 };
    unsigned m_vertex_buffer { 0 };
    unsigned m_index_buffer { 0 };
    unsigned m_white_texture { 0 };
    int m_draw_calls { 0 };
};

}
