/*
 * Holds two lists of emoji ids in memory and mirrors them in the store as JSON arrays. The public
 * methods, reset aside, begin with load, which reads the store once, and a change writes the whole
 * list back at once. The returned references point into s_state, so later changes show through
 * them.
 */
#include "app/menu/EmojiPicks.h"

#include "app/util/Services.h"

#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

constexpr std::string_view AREA = "data";
constexpr std::string_view RECENT_KEY = "emoji_recent";
constexpr std::string_view FAVOURITES_KEY = "emoji_favourites";
// Far more than the catalogue holds; a longer stored list is not ours.
constexpr std::size_t MAX_KEPT = 1000;

// The ids of a stored JSON array of texts; anything else reads as none.
std::vector<std::string> read_ids(std::string_view key)
{
    std::vector<std::string> ids;
    auto stored = Services::store().get(AREA, key);
    if (!stored)
        return ids;
    // Parsing without exceptions turns broken text into a discarded value, which fails the
    // is_array test like any other non-list.
    auto list = nlohmann::json::parse(*stored, nullptr, false);
    if (!list.is_array() || list.size() > MAX_KEPT) {
        vx::Log::warning("EmojiPicks: the stored \"" + std::string(key) + "\" is not a list of ids; ignored");
        return ids;
    }
    for (auto const& id : list)
        if (id.is_string() && std::ranges::find(ids, id.get<std::string>()) == ids.end())
            ids.push_back(id.get<std::string>());
    return ids;
}

}

EmojiPicks::State EmojiPicks::s_state;

void EmojiPicks::load()
{
    if (s_state.loaded)
        return;
    s_state.recent = read_ids(RECENT_KEY);
    if (s_state.recent.size() > RECENT_COUNT)
        s_state.recent.resize(RECENT_COUNT);
    s_state.favourites = read_ids(FAVOURITES_KEY);
    // Set even when nothing usable was stored, so a bad entry is not read and reported again on
    // each use; the next save of that list replaces it.
    s_state.loaded = true;
}

void EmojiPicks::save(std::string_view key, std::vector<std::string> const& ids)
{
    Services::store().set(AREA, key, nlohmann::json(ids).dump());
}

std::vector<std::string> const& EmojiPicks::recent()
{
    load();
    return s_state.recent;
}

std::vector<std::string> const& EmojiPicks::favourites()
{
    load();
    return s_state.favourites;
}

bool EmojiPicks::is_favourite(std::string_view id)
{
    load();
    return std::ranges::find(s_state.favourites, id) != s_state.favourites.end();
}

void EmojiPicks::applied(std::string const& id)
{
    load();
    auto& recent = s_state.recent;
    // Removing first keeps an id from appearing twice: applying c to a, b, c gives c, a, b. A
    // thirteenth id pushes out the oldest.
    std::erase(recent, id);
    recent.insert(recent.begin(), id);
    if (recent.size() > RECENT_COUNT)
        recent.resize(RECENT_COUNT);
    save(RECENT_KEY, recent);
}

bool EmojiPicks::toggle_favourite(std::string const& id)
{
    load();
    auto& favourites = s_state.favourites;
    // Nothing erased means the id was not marked yet, so it is appended; otherwise the erase
    // itself was the unmarking.
    bool const marked = std::erase(favourites, id) == 0;
    if (marked)
        favourites.push_back(id);
    save(FAVOURITES_KEY, favourites);
    return marked;
}

void EmojiPicks::reset()
{
    s_state = {};
}
