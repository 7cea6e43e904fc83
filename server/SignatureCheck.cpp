/*
 * Proves that a form was signed by the player it names. The session gives the secret, the secret
 * proves hashstr, and hashstr, decoded into names and values, must match the form's own variables.
 * Only then is player_id read and held against the session. Every refusal leaves as a
 * SignatureError, errors of the form and of AMF3 included.
 */
#include "server/SignatureCheck.h"

#include "platform/codec/Amf3.h"
#include "platform/codec/Base64.h"
#include "platform/codec/Hmac.h"

#include <cmath>
#include <cstdio>
#include <map>

namespace vx {

using Variables = std::map<std::string, std::vector<std::string>>;

// Reads one form text under the size limit and turns a FormError into a SignatureError, so callers
// of verify meet a single error type.
static std::string const& single(FormBody const& form, std::string const& name)
{
    try {
        return form.text(name, SignatureCheck::MAX_SIGNED_TEXT);
    } catch (FormError const& error) {
        throw SignatureError(error.what());
    }
}

// The text a form pair carries for one signed scalar, as the caller's form encoding writes it.
static std::string scalar_text(Amf3Value const& value, std::string const& name)
{
    if (value.is<std::string>())
        return value.as<std::string>();
    if (value.is<std::int32_t>())
        return std::to_string(value.as<std::int32_t>());
    if (value.is<double>()) {
        double number = value.as<double>();
        // AMF3 may carry a whole number as a double, which must read like the form's text: 3.0
        // becomes "3". The bound stays below 2^53, up to which a double holds every whole number
        // exactly.
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 9.0e15)
            return std::to_string(static_cast<std::int64_t>(number));
        char buffer[32];
        // 17 significant digits tell any two doubles apart, so 0.5 gives "0.5" but 0.1 gives
        // "0.10000000000000001". The longest such text, sign and exponent included, fits the 32
        // bytes.
        std::snprintf(buffer, sizeof buffer, "%.17g", number);
        return buffer;
    }
    throw SignatureError("signed variable \"" + name + "\" is neither text, number nor list");
}

static std::vector<std::string> signed_values(Amf3Value const& value, std::string const& name)
{
    // A scalar counts as a list of one, so both shapes compare with the form's list of values.
    if (!value.is<Amf3Value::Array>())
        return { scalar_text(value, name) };
    auto const& array = value.as<Amf3Value::Array>();
    if (!array.associative.empty())
        throw SignatureError("signed list \"" + name + "\" has named members");
    std::vector<std::string> values;
    for (auto const& element : array.dense)
        values.push_back(scalar_text(element, name));
    return values;
}

static Variables decode_signed(std::string const& hashstr)
{
    auto bytes = Base64::decode(hashstr);
    if (!bytes)
        throw SignatureError("hashstr is not Base64");
    Amf3Value value;
    try {
        value = Amf3::decode(*bytes);
    } catch (Amf3Error const& error) {
        throw SignatureError(std::string("hashstr is not AMF3: ") + error.what());
    }
    if (!value.is<Amf3Value::Object>())
        throw SignatureError("hashstr does not hold an object");
    Variables variables;
    for (auto const& [name, member] : value.as<Amf3Value::Object>().members) {
        auto values = signed_values(member, name);
        // An empty list sends no pair, so it stands for an absent form variable.
        if (values.empty())
            continue;
        // emplace keeps the first entry and reports false for a second one of that name, which is
        // refused rather than merged.
        if (!variables.emplace(name, std::move(values)).second)
            throw SignatureError("hashstr names \"" + name + "\" twice");
    }
    return variables;
}

static void compare(Variables const& signed_variables, Variables const& sent)
{
    for (auto const& [name, values] : sent) {
        auto it = signed_variables.find(name);
        if (it == signed_variables.end())
            throw SignatureError("form variable \"" + name + "\" is not signed");
        // Lists are compared in order: "1", "2" does not match "2", "1".
        if (it->second != values)
            throw SignatureError("form variable \"" + name + "\" differs from its signed value");
    }
    // The first loop cannot notice a signed name that was never sent, so the names are checked the
    // other way round too.
    for (auto const& [name, values] : signed_variables) {
        if (!sent.contains(name))
            throw SignatureError("signed variable \"" + name + "\" is missing from the form");
    }
}

std::int64_t SignatureCheck::verify(FormBody const& form) const
{
    auto const& session_id = single(form, "session_id");
    auto const& hashstr = single(form, "hashstr");
    auto const& hash = single(form, "hash");
    auto session = m_sessions.find(session_id);
    if (!session)
        throw SignatureError("unknown session");
    // The signature is checked before hashstr is decoded, so unsigned bytes are never parsed.
    if (!Hmac::equal_constant_time(Hmac::sha1_hex(session->secret, hashstr), hash))
        throw SignatureError("wrong signature");

    Variables sent = form.variables();
    // The two fields that carry the signature cannot be covered by it. Everything else stays,
    // session_id and player_id included, and so must be in hashstr.
    sent.erase("hashstr");
    sent.erase("hash");
    compare(decode_signed(hashstr), sent);

    auto player_id = FormBody::parse_integer(single(form, "player_id"));
    if (!player_id)
        throw SignatureError("player_id is not a decimal integer");
    if (*player_id != session->player_id)
        throw SignatureError("the session belongs to another player");
    return *player_id;
}

}
