#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vx {

// Bad form input; the message names the variable (or the byte) at fault.
class FormError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An application/x-www-form-urlencoded body, read strictly: a list is the pairs that share a
// name, in body order. Typed readers refuse anything that is not exactly what they expect.
class FormBody {
public:
    static constexpr std::size_t MAX_BYTES = 64 * 1024;
    static constexpr std::size_t MAX_PAIRS = 512;

    static FormBody parse(std::string_view body);

    // Every variable with its values in body order.
    std::map<std::string, std::vector<std::string>> const& variables() const { return m_variables; }
    bool has(std::string const& name) const { return m_variables.contains(name); }

    // The one value of name; refused when missing, repeated, not UTF-8 or longer than max_length bytes.
    std::string const& text(std::string const& name, std::size_t max_length = 256) const;
    // A decimal integer in [min, max]: optional "-", digits only.
    std::int64_t integer(std::string const& name, std::int64_t min, std::int64_t max) const;
    // Zero or more decimal integers in [min, max], at most max_count of them.
    std::vector<std::int64_t> integer_list(
        std::string const& name, std::int64_t min, std::int64_t max, std::size_t max_count) const;

    static std::optional<std::int64_t> parse_integer(std::string_view text);
    static bool is_utf8(std::string_view text);

private:
    std::map<std::string, std::vector<std::string>> m_variables;
};

}
