#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace vx {

// One AMF3 value of the kinds the app and the back end exchange. Member order of arrays'
// associative parts and of objects is kept as inserted.
class Amf3Value {
public:
    struct Undefined {
        bool operator==(Undefined const&) const = default;
    };
    struct Array {
        std::vector<std::pair<std::string, Amf3Value>> associative;
        std::vector<Amf3Value> dense;
        // Out of line: Amf3Value is still incomplete here, and clang needs it complete to default these.
        bool operator==(Array const&) const;
    };
    // An anonymous dynamic object: no class name, no sealed members.
    struct Object {
        std::vector<std::pair<std::string, Amf3Value>> members;
        bool operator==(Object const&) const;
    };
    using Variant = std::variant<Undefined, std::nullptr_t, bool, std::int32_t, double, std::string, Array, Object>;

    Amf3Value() = default;
    Amf3Value(std::nullptr_t)
        : m_value(nullptr)
    {
    }
    Amf3Value(bool value)
        : m_value(value)
    {
    }
    // Whole numbers inside the 29-bit signed range become integers, others doubles.
    Amf3Value(std::int64_t value);
    Amf3Value(int value)
        : Amf3Value(static_cast<std::int64_t>(value))
    {
    }
    Amf3Value(double value)
        : m_value(value)
    {
    }
    Amf3Value(std::string value)
        : m_value(std::move(value))
    {
    }
    Amf3Value(char const* value)
        : m_value(std::string(value))
    {
    }
    Amf3Value(Array value)
        : m_value(std::move(value))
    {
    }
    Amf3Value(Object value)
        : m_value(std::move(value))
    {
    }

    Variant const& variant() const { return m_value; }
    template<typename T> bool is() const { return std::holds_alternative<T>(m_value); }
    template<typename T> T const& as() const { return std::get<T>(m_value); }

    bool operator==(Amf3Value const&) const = default;

    static constexpr std::int32_t INTEGER_MIN = -(1 << 28);
    static constexpr std::int32_t INTEGER_MAX = (1 << 28) - 1;

private:
    Variant m_value;
};

}
