/*
 * Maps a resource path to bytes and a content type: the prefix picks the kind of lookup, the
 * content folder's listing names the file, and the file is read afresh on each call.
 */
#include "server/ResourceServer.h"

namespace vx {

static constexpr std::string_view STREAM_FOLDER = "config_stream/";

std::optional<ResourceServer::Resource> ResourceServer::find(std::string_view path) const
{
    std::optional<ContentFolder::Entry> entry;
    std::string type = "application/octet-stream";
    if (path.starts_with(STREAM_FOLDER)) {
        entry = m_content.stream(path.substr(STREAM_FOLDER.size()));
        type = "application/json; charset=utf-8";
    } else {
        entry = m_content.pack_by_served_name(path);
    }
    if (!entry)
        return std::nullopt;
    // An entry whose file can't be read ends as not found, the same as an unlisted path.
    auto bytes = ContentFolder::read_file(entry->file);
    if (!bytes)
        return std::nullopt;
    return Resource { std::move(*bytes), type };
}

}
