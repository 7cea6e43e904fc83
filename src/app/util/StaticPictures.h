#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vx {
class Texture;
}

// Picture name to texture, the shape of the boot's static texture table.
using StaticPictures = std::map<std::string, std::shared_ptr<vx::Texture>, std::less<>>;

// The picture `name` of `pictures`; a missing one is an error that names the screen asking.
inline std::shared_ptr<vx::Texture> static_picture(
    StaticPictures const& pictures, std::string_view name, std::string_view who)
{
    auto it = pictures.find(name);
    if (it == pictures.end() || !it->second)
        throw std::invalid_argument(std::string(who) + ": the static picture \"" + std::string(name) + "\" is missing");
    return it->second;
}
