#pragma once

#include "tools/contentgen/PackSource.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace vx {

// The pack sources one run writes, each made on first use under one root folder.
class PackSet {
public:
    explicit PackSet(std::filesystem::path root)
        : m_root(std::move(root))
    {
    }

    PackSource& pack(std::string const& name);
    // Writes every pack's "pack.json".
    void finish() const;
    std::map<std::string, std::unique_ptr<PackSource>> const& packs() const { return m_packs; }

private:
    std::filesystem::path m_root;
    std::map<std::string, std::unique_ptr<PackSource>> m_packs;
};

}
