#pragma once

#include "platform/codec/Bitmap.h"
#include "platform/gfx/GpuResource.h"

#include <cstdint>
#include <memory>

namespace vx {

class GraphicsContext;

// A picture in GPU memory, without mip-maps, smoothed (linear) when scaled. Its size in stage
// units is its pixel size divided by its scale. A texture from a bitmap keeps the bitmap so that
// it can make itself again after a lost context. Textures are made and used on the main thread
// while a GraphicsContext exists.
class Texture : public GpuResource {
public:
    // Throws GfxError when there is no GraphicsContext, std::invalid_argument for an empty bitmap
    // or a scale that is not positive.
    static std::shared_ptr<Texture> from_bitmap(Bitmap bitmap, float scale = 1);

    ~Texture() override;
    Texture(Texture const&) = delete;
    Texture& operator=(Texture const&) = delete;

    float width() const { return static_cast<float>(m_pixel_width) / m_scale; }
    float height() const { return static_cast<float>(m_pixel_height) / m_scale; }
    int pixel_width() const { return m_pixel_width; }
    int pixel_height() const { return m_pixel_height; }
    float scale() const { return m_scale; }
    // The pixels kept in main memory to make the texture again after a lost context.
    std::size_t kept_bytes() const
    {
        return static_cast<std::size_t>(m_source.stride()) * static_cast<std::size_t>(m_source.height());
    }

    // Frees the GPU memory and the kept source now; the texture then draws nothing.
    virtual void release();
    bool released() const { return m_released; }
    // The GL texture name; 0 once released or while no context holds it.
    unsigned gl_name() const { return m_name; }
    // Changes whenever the pixels may have: each upload and each pass drawn into it. Unique
    // across textures, so that a reused GL name never looks like the picture it replaced.
    std::uint64_t content_version() const { return m_content_version; }
    // Every pixel fully opaque, as far as the texture knows (a render texture never claims it).
    bool opaque() const { return m_opaque; }

    void lose() override;
    void restore() override;
    void detach() override;

protected:
    Texture(int pixel_width, int pixel_height, float scale);
    // Makes a GL texture of the texture's size from the pixels (null: undefined content).
    unsigned make_gl_texture(void const* pixels);
    void mark_content_changed() { m_content_version = ++s_content_versions; }
    void set_opaque(Bitmap const& pixels);

    GraphicsContext* m_context;
    unsigned m_name { 0 };

private:
    explicit Texture(Bitmap bitmap, float scale);

    int m_pixel_width;
    int m_pixel_height;
    float m_scale;
    bool m_released { false };
    Bitmap m_source;
    std::uint64_t m_content_version { 0 };
    bool m_opaque { false };
    static std::uint64_t s_content_versions;
};

}
