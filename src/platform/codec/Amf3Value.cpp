/*
 * Picks the stored form of whole numbers and compares containers.
 */
#include "platform/codec/Amf3Value.h"

namespace vx {

Amf3Value::Amf3Value(std::int64_t value)
{
    if (value >= INTEGER_MIN && value <= INTEGER_MAX)
        m_value = static_cast<std::int32_t>(value);
    else
        m_value = static_cast<double>(value);
}

bool Amf3Value::Array::operator==(Array const& other) const
{
    return associative == other.associative && dense == other.dense;
}

// Order counts: the same members inserted in another order are not equal.
bool Amf3Value::Object::operator==(Object const& other) const
{
    return members == other.members;
}

}
