#pragma once

#include <memory>
#include <typeinfo>

namespace vx {

// One entry of a list: any object, held (`of`) or only pointed at (`ref`, for records that live
// as long as the list shows them). Two entries are equal when they are the same object.
class ListItem {
public:
    ListItem() = default;

    template<typename T> static ListItem of(std::shared_ptr<T const> value)
    {
        return ListItem(std::shared_ptr<void const>(std::move(value)), &typeid(T));
    }
    template<typename T> static ListItem ref(T const& value)
    {
        // An aliasing pointer that owns nothing.
        return ListItem(std::shared_ptr<void const>(std::shared_ptr<void const>(), &value), &typeid(T));
    }

    bool empty() const { return m_value == nullptr; }
    // The object when it is a T, else null.
    template<typename T> T const* get() const
    {
        return m_type && *m_type == typeid(T) ? static_cast<T const*>(m_value.get()) : nullptr;
    }

    bool operator==(ListItem const& other) const { return m_value.get() == other.m_value.get(); }

private:
    ListItem(std::shared_ptr<void const> value, std::type_info const* type)
        : m_value(std::move(value))
        , m_type(type)
    {
    }

    std::shared_ptr<void const> m_value;
    std::type_info const* m_type { nullptr };
};

}
