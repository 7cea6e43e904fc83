#pragma once

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vx {

class GraphFieldsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A graph request's field list, such as "name,picture.type(large).width(150).height(150){url}":
// each field with its modifiers ("type" -> "large") and its chosen subfields.
class GraphFields {
public:
    struct Field {
        std::map<std::string, std::string> modifiers;
        std::set<std::string> subfields;
    };

    static constexpr std::size_t MAX_LENGTH = 1024;

    static GraphFields parse(std::string_view text);

    std::map<std::string, Field> const& fields() const { return m_fields; }
    bool has(std::string const& name) const { return m_fields.contains(name); }
    Field const* find(std::string const& name) const;

private:
    std::map<std::string, Field> m_fields;
};

}
