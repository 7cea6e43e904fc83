#pragma once

#include "platform/geometry/Matrix.h"
#include "platform/gfx/Painter.h"
#include "platform/gfx/Texture.h"

#include <functional>
#include <memory>

namespace vx {

class DisplayObject;

// A texture that display objects are drawn into. Not persistent: each draw (or each bundle of
// draws) starts from a cleared texture; persistent: drawings add up until clear(). Its pixels are
// lost with the context: after a new context it is made again cleared and its restore callback,
// if set, runs so that the owner can draw it again.
class RenderTexture : public Texture {
public:
    // Size in stage units; scale is pixels per unit (0 or less: the context's content scale).
    // Throws std::invalid_argument for a size that gives no pixel or is too large.
    static std::shared_ptr<RenderTexture> create(float width, float height, bool persistent = true, float scale = -1);

    ~RenderTexture() override;

    bool persistent() const { return m_persistent; }
    // The GL framebuffer drawn into; it changes when the context is made again.
    unsigned framebuffer() const { return m_framebuffer; }

    // Draws the object with its own transform (or the one given) at the alpha given (the object
    // multiplies in its own alpha), with its blend mode and filter.
    void draw(DisplayObject& object, float alpha = 1);
    void draw(DisplayObject& object, Matrix const& transform, float alpha = 1);
    // Runs `draws` as one pass: the texture is cleared once (when not persistent) and the draws
    // inside are batched together.
    void draw_bundled(std::function<void()> const& draws);
    // To transparent black.
    void clear();

    // The pixels, top row first (tests and captures).
    Bitmap read_pixels() const;

    void set_restore_callback(std::function<void()> callback) { m_restore_callback = std::move(callback); }

    void release() override;
    void lose() override;
    void restore() override;
    void after_restore() override;

private:
    RenderTexture(int pixel_width, int pixel_height, float scale, bool persistent);
    void make_framebuffer();
    Painter::Target target() const;
    void begin_pass(bool clear_first);
    void end_pass();

    bool m_persistent;
    unsigned m_framebuffer { 0 };
    bool m_in_bundle { false };
    std::function<void()> m_restore_callback;
};

}
