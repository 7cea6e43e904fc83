#pragma once

#include "platform/codec/ZipArchive.h"
#include "platform/vector/DrawingDefinition.h"
#include "platform/vector/PackManifest.h"
#include "platform/vector/Picture.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vx {

// The contents of one picture pack: every drawing parsed, every picture checked and kept encoded.
class Pack {
public:
    // Gives an entry's bytes, or nothing when there is no such entry; may throw for damage.
    using EntryReader = std::function<std::optional<std::vector<std::uint8_t>>(std::string const& entry)>;

    // Throws PackError (pack and entry named) on the first problem; nothing is half read.
    static Pack read(std::string const& name, std::vector<std::uint8_t> bytes, ZipLimits const& limits = {});
    static Pack read(std::string const& name, EntryReader const& entries);

    // Everything a careful author would fix, one line each, "ENTRY: line N: problem": what
    // read() refuses and what the drawing subset skips. Empty for a clean pack.
    static std::vector<std::string> check(std::string const& name, std::vector<std::uint8_t> bytes);
    static std::vector<std::string> check(std::string const& name, EntryReader const& entries);

    std::string const& name() const { return m_name; }
    PackManifest const& manifest() const { return m_manifest; }
    std::map<std::string, std::shared_ptr<DrawingDefinition const>> const& drawings() const { return m_drawings; }
    std::map<std::string, std::shared_ptr<Picture const>> const& pictures() const { return m_pictures; }

private:
    static Pack load(std::string const& name, EntryReader const& entries, std::vector<std::string>* report);

    std::string m_name;
    PackManifest m_manifest;
    std::map<std::string, std::shared_ptr<DrawingDefinition const>> m_drawings;
    std::map<std::string, std::shared_ptr<Picture const>> m_pictures;
};

}
