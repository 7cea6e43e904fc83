#pragma once

#include "app/util/GameConfig/IdKey.h"

#include <cstdint>
#include <map>
#include <string_view>
#include <utility>

// A map keyed by equipment id that answers both the integer and its decimal text (see IdKey):
// 10057 and "10057" reach the same entry. Entries run in ascending id order.
template<typename Value> class IdMap {
public:
    Value* find(std::int64_t id)
    {
        auto it = m_entries.find(id);
        return it == m_entries.end() ? nullptr : &it->second;
    }
    Value const* find(std::int64_t id) const
    {
        auto it = m_entries.find(id);
        return it == m_entries.end() ? nullptr : &it->second;
    }
    Value* find(std::string_view id)
    {
        auto parsed = IdKey::parse(id);
        return parsed ? find(*parsed) : nullptr;
    }
    Value const* find(std::string_view id) const
    {
        auto parsed = IdKey::parse(id);
        return parsed ? find(*parsed) : nullptr;
    }

    bool contains(std::int64_t id) const { return find(id) != nullptr; }
    bool contains(std::string_view id) const { return find(id) != nullptr; }

    // Stores value under id, replacing what was there.
    void set(std::int64_t id, Value value) { m_entries.insert_or_assign(id, std::move(value)); }

    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

private:
    std::map<std::int64_t, Value> m_entries;
};
