/*
 * Checks whether a window's current GL context can copy parts of its back buffer to the screen,
 * and makes those copies. The lookup has to run while that context is current, because the
 * drawable and the context test are both read from it. The result keeps the display, drawable and
 * function pointer as plain values and frees none of them.
 */
#include "platform/gfx/SubBufferCopy.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <dlfcn.h>

#include <cmath>
#include <sstream>
#include <string>

namespace vx {

namespace {

constexpr char const* EXTENSION = "GLX_MESA_copy_sub_buffer";

// Compares whole words, since one extension name can be the beginning of a longer one. A null list
// has no tokens.
bool has_token(char const* list, std::string const& token)
{
    if (!list)
        return false;
    std::istringstream words(list);
    std::string word;
    while (words >> word)
        if (word == token)
            return true;
    return false;
}

// SDL on X11 makes its contexts with GLX unless told to use EGL. Asking GLX through SDL's lookup
// would give a dispatch stub under EGL, so GLX's own library is asked, and only if SDL loaded it.
bool current_context_is_glx()
{
    // RTLD_NOLOAD yields a handle only if the library is already in the process. That handle still
    // counts as a reference, which dlclose gives back.
    void* library = dlopen("libGL.so.1", RTLD_NOW | RTLD_NOLOAD);
    if (!library)
        return false;
    auto current = reinterpret_cast<void* (*)()>(dlsym(library, "glXGetCurrentContext"));
    bool glx = current && current() && current() == SDL_GL_GetCurrentContext();
    dlclose(library);
    return glx;
}

}

SubBufferCopy::SubBufferCopy(void* display, unsigned long drawable, CopyFunction function)
    : m_display(display)
    , m_drawable(drawable)
    , m_copy(function)
{
}

std::optional<SubBufferCopy> SubBufferCopy::find(SDL_Window* window)
{
    SDL_SysWMinfo info;
    // SDL reads this version to learn the layout of the struct, so it must be set before the
    // query.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !current_context_is_glx())
        return std::nullopt;
    auto* display = info.info.x11.display;
    auto query = reinterpret_cast<char const* (*)(void*, int)>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    auto drawable = reinterpret_cast<unsigned long (*)()>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
    auto copy = reinterpret_cast<CopyFunction>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    // GLX may return an address for a function the server does not support, so the extension list
    // has the last word.
    if (!query || !drawable || !copy || !has_token(query(display, DefaultScreen(display)), EXTENSION))
        return std::nullopt;
    return SubBufferCopy(display, drawable(), copy);
}

void SubBufferCopy::copy(Rect const& area, int height) const
{
    // Rounds outward so that partly covered pixels are copied too: x from 10.4 to 20.2 becomes 10
    // to 21, a width of 11.
    int left = static_cast<int>(std::floor(area.x));
    int top = static_cast<int>(std::floor(area.y));
    int right = static_cast<int>(std::ceil(area.right()));
    int bottom = static_cast<int>(std::ceil(area.bottom()));
    // GLX counts rows from the bottom.
    m_copy(m_display, m_drawable, left, height - bottom, right - left, bottom - top);
}

}
