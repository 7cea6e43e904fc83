#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace vx {

// A list of callbacks run in the order they were connected. Callbacks may connect and disconnect
// while the signal is being sent; the change applies to the next send.
template<typename... Args> class Signal {
public:
    using Id = std::uint64_t;

    Id connect(std::function<void(Args...)> callback)
    {
        m_slots.push_back({ ++m_last_id, std::move(callback) });
        return m_last_id;
    }
    void disconnect(Id id)
    {
        std::erase_if(m_slots, [id](Slot const& slot) { return slot.id == id; });
    }
    void disconnect_all() { m_slots.clear(); }
    bool empty() const { return m_slots.empty(); }

    void emit(Args... args) const
    {
        auto slots = m_slots;
        for (auto const& slot : slots)
            slot.callback(args...);
    }

private:
    struct Slot {
        Id id;
        std::function<void(Args...)> callback;
    };
    std::vector<Slot> m_slots;
    Id m_last_id { 0 };
};

}
