#pragma once

#include "platform/codec/Bitmap.h"
#include "platform/gfx/Texture.h"

#include <functional>
#include <memory>

namespace vx {

// A texture whose pixels come from a function instead of a kept bitmap: the function runs once
// now and again after a lost context, so no copy of the pixels stays in main memory. Worth it
// for large pictures that are cheap to make again (a vector drawing rasterised).
class GeneratedTexture : public Texture {
public:
    using Generator = std::function<Bitmap()>;

    // Throws what Texture::from_bitmap throws for the first bitmap. Every later bitmap must have
    // the same size; one that has not (or a generator that throws) leaves it empty, and logged.
    static std::shared_ptr<GeneratedTexture> create(Generator generator, float scale = 1);
    // The same for a caller that has the first pixels already; `first` is not kept.
    static std::shared_ptr<GeneratedTexture> create(Bitmap const& first, Generator generator, float scale = 1);

    void release() override;
    void restore() override;

private:
    GeneratedTexture(Bitmap const& first, Generator generator, float scale);

    Generator m_generator;
};

}
