#pragma once

#include "platform/codec/Bitmap.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xutil.h>

#include <stdexcept>

namespace vx::test {

// What the X server shows in the window, top row first, opaque: the pixels a person sees.
inline Bitmap window_pixels(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        throw std::runtime_error("window_pixels: not an X11 window");
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    Display* display = info.info.x11.display;
    XSync(display, False);
    XImage* image = XGetImage(display, info.info.x11.window, 0, 0, static_cast<unsigned>(width),
        static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image)
        throw std::runtime_error("window_pixels: the server gave no image");
    Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned long pixel = XGetPixel(image, x, y);
            auto channel = [&](unsigned long mask) {
                int shift = __builtin_ctzl(mask);
                return static_cast<std::uint32_t>((pixel & mask) >> shift) & 0xFF;
            };
            bitmap.set_pixel(x, y,
                channel(image->red_mask) << 24 | channel(image->green_mask) << 16 | channel(image->blue_mask) << 8
                    | 0xFF);
        }
    XDestroyImage(image);
    return bitmap;
}

// How many pixels of two pictures of one size differ in colour (the window has no alpha).
inline int differing_colours(Bitmap const& a, Bitmap const& b)
{
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += (a.pixel(x, y) | 0xFF) != (b.pixel(x, y) | 0xFF);
    return differing;
}

}
