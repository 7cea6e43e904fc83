/*
 * Checks a source's colours one by one and turns each into four hex texts for Template::expand,
 * with a null list giving no values.
 */
#include "tools/contentgen/Palette.h"

#include "tools/contentgen/Colour.h"
#include "tools/contentgen/ContentError.h"

namespace vx {

std::map<std::string, std::string> Palette::values(nlohmann::json const& colours, std::string const& where)
{
    std::map<std::string, std::string> out;
    if (colours.is_null())
        return out;
    if (!colours.is_object())
        throw ContentError(where + ": \"colours\" must be an object of names to #RRGGBB");
    for (auto const& [key, value] : colours.items()) {
        if (!value.is_string())
            throw ContentError(where + ": colour \"" + key + "\" must be a text");
        Colour colour = Colour::parse(value.get<std::string>(), where + ": colour \"" + key + "\"");
        // items() goes in key order, so a source with both "skin" and "skin_dark" keeps its own
        // "skin_dark": that later key overwrites the derived shade.
        out[key] = colour.hex();
        out[key + "_dark"] = colour.darker(0.22).hex();
        out[key + "_line"] = colour.darker(0.55).hex();
        out[key + "_light"] = colour.lighter(0.4).hex();
    }
    return out;
}

}
