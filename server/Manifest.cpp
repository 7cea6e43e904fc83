/*
 * Turns the content folder's packs and streams into two lists inside one success envelope.
 */
#include "server/Manifest.h"

namespace vx {

nlohmann::json Manifest::build(ContentFolder const& content)
{
    // Starting from array() makes an empty list come out as [] rather than null.
    auto packs = nlohmann::json::array();
    for (auto const& pack : content.packs())
        packs.push_back({ { "id", pack.id }, { "path", pack.tag } });
    auto streams = nlohmann::json::array();
    for (auto const& stream : content.streams())
        streams.push_back({ { "id", stream.id }, { "version", stream.tag } });
    return { { "status", true }, { "data", { { "swf", packs }, { "stream", streams } } } };
}

}
