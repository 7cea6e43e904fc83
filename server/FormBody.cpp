/*
 * Splits a URL-encoded body into named lists of decoded values and hands them out through checking
 * readers. parse() enforces the size and pair limits and the escapes; whether a value is single,
 * numeric or in range is judged only when a reader asks for it. Both integer readers share
 * checked_integer(), so they refuse the same inputs. Failures surface as FormError, whose text
 * names the place or the variable.
 */
#include "server/FormBody.h"

#include "platform/codec/Hex.h"

#include <charconv>

namespace vx {

// offset is where text starts in the whole body, so the error gives a position the sender can
// find.
static std::string decode_component(std::string_view text, std::size_t offset)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            // Both digits must lie inside the text: "%41" has size 3 and passes with 2 < 3, giving
            // 4 * 16 + 1 = 65, "A", while "%4" is refused.
            int high = i + 2 < text.size() ? Hex::digit_value(text[i + 1]) : -1;
            int low = i + 2 < text.size() ? Hex::digit_value(text[i + 2]) : -1;
            if (high < 0 || low < 0)
                throw FormError("form body: broken percent escape at byte " + std::to_string(offset + i));
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

FormBody FormBody::parse(std::string_view body)
{
    if (body.size() > MAX_BYTES)
        throw FormError("form body: larger than " + std::to_string(MAX_BYTES) + " bytes");
    FormBody form;
    std::size_t pairs = 0;
    std::size_t start = 0;
    // The last pair ends at body.size(), which sets start one past it and ends the loop. For
    // "a=1&a=2&b" the result is a with "1" and "2", and b with one empty value.
    while (start <= body.size()) {
        auto end = body.find('&', start);
        if (end == std::string_view::npos)
            end = body.size();
        auto pair = body.substr(start, end - start);
        // Empty pairs, as in "a=1&&b=2", are skipped and do not count towards the limit.
        if (!pair.empty()) {
            if (++pairs > MAX_PAIRS)
                throw FormError("form body: more than " + std::to_string(MAX_PAIRS) + " variables");
            auto equals = pair.find('=');
            // Without "=", equals is npos and the whole pair is the name. Splitting comes before
            // decoding, so an escaped "&" or "=" stays part of its text.
            auto name = decode_component(pair.substr(0, equals), start);
            if (name.empty())
                throw FormError("form body: a pair without a name at byte " + std::to_string(start));
            std::string value;
            if (equals != std::string_view::npos)
                value = decode_component(pair.substr(equals + 1), start + equals + 1);
            form.m_variables[name].push_back(std::move(value));
        }
        start = end + 1;
    }
    return form;
}

// The reference points into this form and is valid only as long as the form is.
std::string const& FormBody::text(std::string const& name, std::size_t max_length) const
{
    auto it = m_variables.find(name);
    if (it == m_variables.end())
        throw FormError("form variable \"" + name + "\" is missing");
    if (it->second.size() != 1)
        throw FormError("form variable \"" + name + "\" is given more than once");
    if (it->second.front().size() > max_length)
        throw FormError("form variable \"" + name + "\" is longer than " + std::to_string(max_length) + " bytes");
    if (!is_utf8(it->second.front()))
        throw FormError("form variable \"" + name + "\" is not UTF-8 text");
    return it->second.front();
}

bool FormBody::is_utf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80 ? 1
            : (lead >> 5) == 0x6         ? 2
            : (lead >> 4) == 0xe         ? 3
            : (lead >> 3) == 0x1e        ? 4
                                         : 0;
        if (length == 0 || i + length > text.size())
            return false;
        // Keeps the payload bits of the lead byte: for length 2 the mask is 0x1f. The bytes C3 A9
        // give 3, then (3 << 6) | 0x29 = 0xE9.
        std::uint32_t code = length == 1 ? lead : lead & (0x7f >> length);
        for (std::size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next >> 6) != 0x2)
                return false;
            code = (code << 6) | (next & 0x3f);
        }
        // A code point must use its shortest form: C0 80 decodes to 0, which is below 0x80, and is
        // refused.
        bool overlong
            = (length == 2 && code < 0x80) || (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
        if (overlong || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        i += length;
    }
    return true;
}

std::optional<std::int64_t> FormBody::parse_integer(std::string_view text)
{
    std::int64_t value = 0;
    auto digits = text.starts_with('-') ? text.substr(1) : text;
    // The largest 64-bit value has 19 digits. Leading zeros count too, so a longer zero-padded
    // number is refused.
    if (digits.empty() || digits.size() > 19)
        return std::nullopt;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so "12a" is caught by the end
    // check; a value out of range sets the error.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

static std::int64_t checked_integer(
    std::string const& name, std::string const& text, std::int64_t min, std::int64_t max)
{
    auto value = FormBody::parse_integer(text);
    if (!value)
        throw FormError("form variable \"" + name + "\" is not a decimal integer");
    if (*value < min || *value > max)
        throw FormError(
            "form variable \"" + name + "\" is outside " + std::to_string(min) + " to " + std::to_string(max));
    return *value;
}

std::int64_t FormBody::integer(std::string const& name, std::int64_t min, std::int64_t max) const
{
    // 32 bytes leave room for the longest accepted number, a sign and 19 digits.
    return checked_integer(name, text(name, 32), min, max);
}

std::vector<std::int64_t> FormBody::integer_list(
    std::string const& name, std::int64_t min, std::int64_t max, std::size_t max_count) const
{
    std::vector<std::int64_t> values;
    auto it = m_variables.find(name);
    // A missing variable is an empty list here, unlike in text(), because a form has no other way
    // to send an empty list.
    if (it == m_variables.end())
        return values;
    if (it->second.size() > max_count)
        throw FormError("form variable \"" + name + "\" has more than " + std::to_string(max_count) + " values");
    for (auto const& text : it->second)
        values.push_back(checked_integer(name, text, min, max));
    return values;
}

}
