/*
 * Converts between Amf3Value trees and AMF3 bytes. Writer walks a tree recursively, dispatching on
 * the held type, and appends to one buffer. Reader consumes the input through a single cursor,
 * choosing by marker byte, and ends with an Amf3Error at the first problem. Both number strings in
 * order of first appearance, so a later repeat is only an index; Reader keeps similar tables for
 * traits and for arrays and objects. Those tables hold for one document, which is why each call of
 * encode or decode builds a new Writer or Reader.
 */
#include "platform/codec/Amf3.h"

#include <bit>
#include <cstring>
#include <string>
#include <unordered_map>

namespace vx {

namespace {

enum Marker : std::uint8_t {
    UNDEFINED = 0x00,
    NULL_VALUE = 0x01,
    FALSE_VALUE = 0x02,
    TRUE_VALUE = 0x03,
    INTEGER = 0x04,
    DOUBLE = 0x05,
    STRING = 0x06,
    ARRAY = 0x09,
    OBJECT = 0x0A,
};

// Largest value of the variable-length integer, and also the mask that cuts a negative number to
// its 29-bit two's complement form.
constexpr std::uint32_t U29_MAX = (1u << 29) - 1;
// Lengths and counts share the U29 with a one-bit flag.
constexpr std::size_t LENGTH_MAX = U29_MAX >> 1;
// Object headers: bit 0 inline object, bit 1 inline traits, bit 2 externalizable, bit 3 dynamic.
constexpr std::uint32_t INLINE_DYNAMIC_TRAITS = 0x0B;

// Encodes a single value: `take` moves the buffer out, so it comes last.
class Writer {
public:
    std::vector<std::uint8_t> take() { return std::move(m_out); }

    void value(Amf3Value const& value, int depth)
    {
        std::visit([&](auto const& v) { write(v, depth); }, value.variant());
    }

private:
    void write(Amf3Value::Undefined, int) { byte(UNDEFINED); }
    void write(std::nullptr_t, int) { byte(NULL_VALUE); }
    void write(bool v, int) { byte(v ? TRUE_VALUE : FALSE_VALUE); }

    void write(std::int32_t v, int depth)
    {
        // The mask below would drop the high bits of a number outside the 29-bit range and so
        // change it; a double holds any int32 exactly.
        if (v < Amf3Value::INTEGER_MIN || v > Amf3Value::INTEGER_MAX)
            return write(static_cast<double>(v), depth);
        byte(INTEGER);
        // -1 becomes 0x1FFFFFFF here and goes out as FF FF FF FF; Reader::integer restores the
        // sign.
        u29(static_cast<std::uint32_t>(v) & U29_MAX);
    }

    void write(double v, int)
    {
        byte(DOUBLE);
        auto bits = std::bit_cast<std::uint64_t>(v);
        // Most significant byte first, whatever the byte order of the machine.
        for (int shift = 56; shift >= 0; shift -= 8)
            byte(static_cast<std::uint8_t>(bits >> shift));
    }

    void write(std::string const& v, int)
    {
        byte(STRING);
        text(v);
    }

    void write(Amf3Value::Array const& v, int depth)
    {
        check_depth(depth);
        byte(ARRAY);
        // The dense count comes before the named members, but the dense elements follow them. An
        // empty name separates the two parts, so a member with an empty name would end the first
        // part early.
        length(v.dense.size(), "array");
        for (auto const& [name, member] : v.associative) {
            if (name.empty())
                throw Amf3Error("AMF3: an associative array member has an empty name");
            text(name);
            value(member, depth + 1);
        }
        text({});
        for (auto const& element : v.dense)
            value(element, depth + 1);
    }

    void write(Amf3Value::Object const& v, int depth)
    {
        check_depth(depth);
        byte(OBJECT);
        // The bits above the four flags count sealed members and are zero here, so each member
        // goes out as a dynamic name and value, closed by an empty name. The empty text that
        // follows this header is the class name.
        u29(INLINE_DYNAMIC_TRAITS);
        text({});
        for (auto const& [name, member] : v.members) {
            if (name.empty())
                throw Amf3Error("AMF3: an object member has an empty name");
            text(name);
            value(member, depth + 1);
        }
        text({});
    }

    // The decoder refuses what is nested deeper, so refuse to write it.
    static void check_depth(int depth)
    {
        // The outermost array or object has depth 0, so 64 levels pass and the 65th is refused.
        // Plain values inside the deepest level are still allowed.
        if (depth >= Amf3::MAX_DEPTH)
            throw Amf3Error("AMF3: more than " + std::to_string(Amf3::MAX_DEPTH) + " nested arrays or objects");
    }

    // A string body: a reference when the same non-empty text was sent before.
    void text(std::string const& v)
    {
        if (!v.empty()) {
            // The table's size before insertion is the new string's index. The first "hello" is
            // written as 0B (5 << 1 | 1) and its five bytes, the next as 00, index 0 with the low
            // bit clear. Member names and string values share this table.
            auto [it, added] = m_strings.try_emplace(v, m_strings.size());
            if (!added)
                return u29(static_cast<std::uint32_t>(it->second << 1));
        }
        length(v.size(), "string");
        m_out.insert(m_out.end(), v.begin(), v.end());
    }

    void length(std::size_t count, char const* what)
    {
        if (count > LENGTH_MAX)
            throw Amf3Error(std::string("AMF3: ") + what + " too long to encode");
        u29(static_cast<std::uint32_t>(count << 1 | 1));
    }

    // Writes 7 bits per byte, high bits first, with 0x80 meaning that more follow; a fourth byte
    // carries a full 8 bits. 300 becomes 82 2C. The value must not exceed U29_MAX, or its top bits
    // are lost.
    void u29(std::uint32_t v)
    {
        if (v < 0x80) {
            byte(v);
        } else if (v < 0x4000) {
            byte(v >> 7 | 0x80);
            byte(v & 0x7F);
        } else if (v < 0x200000) {
            byte(v >> 14 | 0x80);
            byte((v >> 7 & 0x7F) | 0x80);
            byte(v & 0x7F);
        } else {
            byte(v >> 22 | 0x80);
            byte((v >> 15 & 0x7F) | 0x80);
            byte((v >> 8 & 0x7F) | 0x80);
            byte(v & 0xFF);
        }
    }

    void byte(std::uint32_t v) { m_out.push_back(static_cast<std::uint8_t>(v)); }

    std::vector<std::uint8_t> m_out;
    std::unordered_map<std::string, std::size_t> m_strings;
};

// Decodes one document. `m_at` is the next unread byte and also the offset that `fail` reports, so
// several checks set it back to the start of the offending item before failing.
class Reader {
public:
    explicit Reader(std::span<std::uint8_t const> bytes)
        : m_bytes(bytes)
    {
    }

    Amf3Value document()
    {
        auto result = value(0);
        if (m_at != m_bytes.size())
            fail("trailing bytes after the value");
        return result;
    }

private:
    struct Traits {
        std::vector<std::string> sealed;
        bool dynamic { false };
    };
    // A finished array or object, with what it cost to build, so that references cannot
    // multiply a small input into a huge value.
    struct Complex {
        Amf3Value value;
        std::size_t cost { 0 };
        // False while the body is still being read, which is how a reference from inside an array
        // or object to itself is recognised.
        bool done { false };
    };

    Amf3Value value(int depth)
    {
        std::size_t start = m_at;
        auto marker = byte();
        spend(1, start);
        switch (marker) {
        case UNDEFINED:
            return {};
        case NULL_VALUE:
            return nullptr;
        case FALSE_VALUE:
            return false;
        case TRUE_VALUE:
            return true;
        case INTEGER:
            return integer();
        case DOUBLE:
            return number();
        case STRING:
            return text();
        case ARRAY:
            return complex(depth, start, [&](std::uint32_t header) { return array(header, depth); });
        case OBJECT:
            return complex(depth, start, [&](std::uint32_t header) { return object(header, depth); });
        default:
            m_at = start;
            fail("unsupported marker 0x" + hex(marker));
        }
    }

    Amf3Value integer()
    {
        auto v = u29();
        // Sign-extend the 29-bit two's complement value.
        auto extended = static_cast<std::int32_t>(v << 3) >> 3;
        return Amf3Value(static_cast<std::int64_t>(extended));
    }

    Amf3Value number()
    {
        need(8);
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits = bits << 8 | m_bytes[m_at++];
        return Amf3Value(std::bit_cast<double>(bits));
    }

    // Reads a string without its marker, as used for values, member names and class names. The low
    // header bit tells inline text from an index into `m_strings`.
    std::string text()
    {
        std::size_t start = m_at;
        auto header = u29();
        if (!(header & 1)) {
            auto index = header >> 1;
            if (index >= m_strings.size()) {
                m_at = start;
                fail("string reference " + std::to_string(index) + " out of range");
            }
            spend(m_strings[index].size(), start);
            return m_strings[index];
        }
        std::size_t size = header >> 1;
        need(size);
        std::string result(reinterpret_cast<char const*>(m_bytes.data() + m_at), size);
        m_at += size;
        spend(size, start);
        // Empty strings take no index, as in Writer::text; storing them would shift all later
        // references.
        if (!result.empty())
            m_strings.push_back(result);
        return result;
    }

    // Shared by arrays and objects, which are numbered in one table. `read_body` gets the header
    // only for an inline body; a reference returns a copy of the finished value.
    template<typename ReadBody> Amf3Value complex(int depth, std::size_t start, ReadBody read_body)
    {
        std::size_t header_at = m_at;
        auto header = u29();
        if (!(header & 1)) {
            auto index = header >> 1;
            if (index >= m_complex.size()) {
                m_at = header_at;
                fail("object reference " + std::to_string(index) + " out of range");
            }
            if (!m_complex[index].done) {
                m_at = header_at;
                fail("object reference " + std::to_string(index) + " points into itself");
            }
            // A reference is charged as if its body were read again. For an array of two integers
            // the cost is 2, and with the marker's own unit both the original and each reference
            // come to 3.
            spend(m_complex[index].cost, start);
            return m_complex[index].value;
        }
        if (depth >= Amf3::MAX_DEPTH) {
            m_at = start;
            fail("more than " + std::to_string(Amf3::MAX_DEPTH) + " nested arrays or objects");
        }
        // The index is claimed before the body is read because numbering follows the order in
        // which values start, so an outer array comes before those inside it. Keep the index, not
        // a reference to the entry: nested values can make the vector reallocate.
        auto slot = m_complex.size();
        m_complex.emplace_back();
        auto spent_before = m_spent;
        auto result = read_body(header);
        m_complex[slot] = { result, m_spent - spent_before, true };
        return result;
    }

    Amf3Value array(std::uint32_t header, int depth)
    {
        std::size_t count = header >> 1;
        Amf3Value::Array result;
        for (auto name = text(); !name.empty(); name = text())
            result.associative.emplace_back(std::move(name), value(depth + 1));
        // Each element takes at least one byte, so a count beyond the input is a truncation.
        need(count);
        result.dense.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            result.dense.push_back(value(depth + 1));
        return result;
    }

    Amf3Value object(std::uint32_t header, int depth)
    {
        auto traits = object_traits(header);
        Amf3Value::Object result;
        // Sealed values come first, in the order of the names in the traits, and carry no names of
        // their own. They land in the same list as dynamic members, so the distinction is gone
        // after decoding.
        for (auto const& name : traits.sealed)
            result.members.emplace_back(name, value(depth + 1));
        if (traits.dynamic) {
            for (auto name = text(); !name.empty(); name = text())
                result.members.emplace_back(std::move(name), value(depth + 1));
        }
        return result;
    }

    // Gets the member layout from the header, either by index or inline. Header 0x01 means traits
    // 0, while 0x13 means inline traits with one sealed name and no dynamic members.
    Traits object_traits(std::uint32_t header)
    {
        std::size_t at = m_at;
        if (!(header & 2)) {
            auto index = header >> 2;
            if (index >= m_traits.size())
                fail("traits reference " + std::to_string(index) + " out of range");
            return m_traits[index];
        }
        if (header & 4)
            fail("externalizable objects are not supported");
        Traits traits;
        traits.dynamic = header & 8;
        std::size_t sealed_count = header >> 4;
        auto class_name = text();
        if (!class_name.empty()) {
            m_at = at;
            fail("typed object of class \"" + class_name + "\" is not supported");
        }
        // A name takes at least one byte, so this bounds the loop by the input's size.
        need(sealed_count);
        for (std::size_t i = 0; i < sealed_count; ++i) {
            std::size_t name_at = m_at;
            traits.sealed.push_back(text());
            // An empty name would end the members when the object is written again.
            if (traits.sealed.back().empty()) {
                m_at = name_at;
                fail("empty sealed member name");
            }
        }
        // Stored before the object's members are read, so that objects nested in it can already
        // refer to these traits.
        m_traits.push_back(traits);
        return traits;
    }

    // Undoes Writer::u29: 82 2C gives 2, then 2 << 7 | 0x2C = 300. The fourth byte is taken whole,
    // with no continuation bit, so reading stops there.
    std::uint32_t u29()
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 3; ++i) {
            auto b = byte();
            if (!(b & 0x80))
                return v << 7 | b;
            v = v << 7 | (b & 0x7F);
        }
        return v << 8 | byte();
    }

    std::uint8_t byte()
    {
        need(1);
        return m_bytes[m_at++];
    }

    void need(std::size_t count)
    {
        // Compares with what is left instead of adding to `m_at`, which cannot overflow because
        // the cursor never passes the end.
        if (count > m_bytes.size() - m_at)
            fail("truncated input");
    }

    // Charges the budget for the whole document; `at` is the offset to report when it runs out.
    void spend(std::size_t cost, std::size_t at)
    {
        m_spent += cost;
        if (m_spent > Amf3::MAX_DECODED_SIZE) {
            m_at = at;
            fail("decoded value larger than " + std::to_string(Amf3::MAX_DECODED_SIZE) + " units");
        }
    }

    [[noreturn]] void fail(std::string const& problem) const
    {
        throw Amf3Error("AMF3: " + problem + " at byte " + std::to_string(m_at));
    }

    static std::string hex(std::uint8_t v)
    {
        static char const digits[] = "0123456789abcdef";
        return { digits[v >> 4], digits[v & 15] };
    }

    std::span<std::uint8_t const> m_bytes;
    std::size_t m_at { 0 };
    std::size_t m_spent { 0 };
    std::vector<std::string> m_strings;
    std::vector<Traits> m_traits;
    std::vector<Complex> m_complex;
};

}

std::vector<std::uint8_t> Amf3::encode(Amf3Value const& value)
{
    Writer writer;
    writer.value(value, 0);
    return writer.take();
}

Amf3Value Amf3::decode(std::span<std::uint8_t const> bytes)
{
    return Reader(bytes).document();
}

}
