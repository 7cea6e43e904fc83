/*
 * Holds one program-wide table of blend modes, filled with the built-in ones and open to additions
 * and replacements by name.
 */
#include "platform/gfx/BlendMode.h"

#include <map>
#include <stdexcept>

namespace vx {

namespace {

// The table is built on first use, so it is ready even for calls made during static
// initialisation. std::less<> lets a string_view be looked up without building a string.
std::map<std::string, BlendMode, std::less<>>& registry()
{
    static std::map<std::string, BlendMode, std::less<>> modes {
        { "normal", { "normal", BlendFactor::One, BlendFactor::OneMinusSrcAlpha } },
        { "add", { "add", BlendFactor::One, BlendFactor::One } },
        { "multiply", { "multiply", BlendFactor::DstColor, BlendFactor::OneMinusSrcAlpha } },
        { "screen", { "screen", BlendFactor::One, BlendFactor::OneMinusSrcColor } },
        { "erase", { "erase", BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha } },
        { "none", { "none", BlendFactor::One, BlendFactor::Zero } },
    };
    return modes;
}

}

BlendMode::BlendMode(std::string name, BlendFactor source, BlendFactor destination)
    : m_name(std::move(name))
    , m_source(source)
    , m_destination(destination)
{
}

void BlendMode::register_mode(std::string_view name, BlendFactor source, BlendFactor destination)
{
    // "auto" never enters the table, so get() throws for it and exists() is false; callers must
    // resolve it to a real mode first.
    if (name.empty() || name == AUTO)
        throw std::invalid_argument("BlendMode::register_mode: the name \"" + std::string(name) + "\" is reserved");
    // Replacing assigns into the existing map node, so references handed out by get() stay valid
    // and show the new factors.
    registry().insert_or_assign(std::string(name), BlendMode(std::string(name), source, destination));
}

BlendMode const& BlendMode::get(std::string_view name)
{
    auto it = registry().find(name);
    if (it == registry().end())
        throw std::invalid_argument("BlendMode: no mode named \"" + std::string(name) + "\" is registered");
    return it->second;
}

bool BlendMode::exists(std::string_view name)
{
    return registry().contains(name);
}

}
