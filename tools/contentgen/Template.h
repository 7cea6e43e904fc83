#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace vx {

// A text source with "{key}" placeholders (key: small letters, digits and "_").
class Template {
public:
    // Throws ContentError when the file cannot be read.
    static Template load(std::filesystem::path const& file);
    Template(std::string name, std::string text);

    // Every placeholder replaced; a key without value is an error naming the template and the key.
    std::string expand(std::map<std::string, std::string> const& values) const;
    std::string const& name() const { return m_name; }

private:
    std::string m_name;
    std::string m_text;
};

}
