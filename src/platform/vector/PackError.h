#pragma once

#include <stdexcept>
#include <string>

namespace vx {

// A pack that cannot be used; names the pack and, when one is at fault, the entry.
class PackError : public std::runtime_error {
public:
    PackError(std::string pack, std::string entry, std::string const& problem)
        : std::runtime_error(
            "pack '" + pack + "'" + (entry.empty() ? std::string() : ", entry '" + entry + "'") + ": " + problem)
        , m_pack(std::move(pack))
        , m_entry(std::move(entry))
    {
    }

    std::string const& pack() const { return m_pack; }
    std::string const& entry() const { return m_entry; }

private:
    std::string m_pack;
    std::string m_entry;
};

}
