#pragma once

namespace vx {

// Something that lives in the GL context and must be made again when the context is lost.
// Resources register with the current GraphicsContext while they hold GL objects.
class GpuResource {
public:
    virtual ~GpuResource() = default;

    // The GL context is gone: forget the GL names without deleting them.
    virtual void lose() = 0;
    // A new GL context is current: make the GL objects again.
    virtual void restore() = 0;
    // Every resource is back: redraw what depends on other resources (render textures).
    virtual void after_restore() { }
    // The context is going away for good; the resource must not use it again.
    virtual void detach() = 0;
};

}
