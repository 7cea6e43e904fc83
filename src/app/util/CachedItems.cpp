/*
 * Checks cached bytes against a stored size and digest, and remembers which items came from disk
 * so that a bad one can be dropped.
 */
#include "app/util/CachedItems.h"

#include "platform/codec/Digest.h"
#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"

#include <system_error>

namespace {

std::string record_of(std::string_view bytes)
{
    return std::to_string(bytes.size()) + " " + vx::Digest::sha256_hex(bytes);
}

}

void CachedItems::record(vx::KeyValueStore& store, std::string const& key, std::string_view bytes)
{
    store.set(AREA, key, record_of(bytes));
}

bool CachedItems::intact(vx::KeyValueStore const& store, std::string const& key, std::string_view bytes)
{
    auto recorded = store.get(AREA, key);
    if (!recorded)
        return false;
    // The size first: a truncated file costs no digest.
    auto size = std::to_string(bytes.size()) + " ";
    // The trailing space keeps a size of 5 from matching a record that begins with 52.
    return recorded->starts_with(size) && *recorded == record_of(bytes);
}

void CachedItems::read_from_cache(std::string const& item, std::string const& key, std::filesystem::path const& file)
{
    m_from_cache[item] = Source { key, file };
}

bool CachedItems::drop(std::string const& item, vx::KeyValueStore& store)
{
    auto it = m_from_cache.find(item);
    if (it == m_from_cache.end())
        return false;
    std::error_code error;
    std::filesystem::remove(it->second.file, error);
    // A failed delete is only logged: with the record gone, intact() refuses the leftover file.
    if (error)
        vx::Log::warning("CachedItems: cannot delete " + it->second.file.string() + ": " + error.message());
    store.remove("version", it->second.key);
    store.remove(AREA, it->second.key);
    // Erased last, as `it` supplies the keys above; a second drop() then returns false.
    m_from_cache.erase(it);
    return true;
}
