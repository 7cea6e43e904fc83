/*
 * Holds one static map from name to drawing or picture, which registering fills and lookups read.
 * Lookups hand out shared pointers, so a definition or picture in use outlives its replacement or
 * reset().
 */
#include "platform/vector/PackRegistry.h"

namespace vx {

// std::less<> lets find() and contains() take a string_view without building a string.
std::map<std::string, PackRegistry::Registered, std::less<>> PackRegistry::s_entries;

void PackRegistry::register_pack(std::string const& pack_name, std::vector<std::uint8_t> bytes)
{
    register_pack(Pack::read(pack_name, std::move(bytes)));
}

void PackRegistry::register_pack(Pack const& pack)
{
    for (auto const& [name, drawing] : pack.drawings())
        s_entries[name] = { drawing, nullptr };
    // Pictures go in last, so within one pack a picture would win over a drawing of the same name.
    for (auto const& [name, picture] : pack.pictures())
        s_entries[name] = { nullptr, picture };
}

std::shared_ptr<DrawingDefinition const> PackRegistry::drawing(std::string_view name)
{
    auto found = s_entries.find(name);
    return found == s_entries.end() ? nullptr : found->second.drawing;
}

std::shared_ptr<Picture const> PackRegistry::picture(std::string_view name)
{
    auto found = s_entries.find(name);
    return found == s_entries.end() ? nullptr : found->second.picture;
}

std::optional<Bitmap> PackRegistry::picture_bitmap(std::string_view name)
{
    auto found = picture(name);
    if (!found)
        return std::nullopt;
    return found->decode();
}

bool PackRegistry::contains(std::string_view name)
{
    return s_entries.contains(name);
}

std::vector<std::string> PackRegistry::names()
{
    std::vector<std::string> out;
    out.reserve(s_entries.size());
    for (auto const& [name, entry] : s_entries)
        out.push_back(name);
    return out;
}

void PackRegistry::reset()
{
    s_entries.clear();
}

}
