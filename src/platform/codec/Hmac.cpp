/*
 * Computes keyed digests with OpenSSL and returns them as hexadecimal text, and compares two such
 * texts. Both digest methods go through one helper and differ in the hash and in the name used for
 * the error.
 */
#include "platform/codec/Hmac.h"

#include "platform/codec/Hex.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <stdexcept>

namespace vx {

// OpenSSL wants non-null pointers even for empty input.
static unsigned char const* bytes_of(std::string_view text)
{
    static unsigned char const empty = 0;
    return text.empty() ? &empty : reinterpret_cast<unsigned char const*>(text.data());
}

static std::string hmac_hex(EVP_MD const* hash, char const* name, std::string_view key, std::string_view message)
{
    // Sized for the largest digest OpenSSL has; length then tells how many bytes were written, 20
    // for SHA-1 and 32 for SHA-256.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(hash, bytes_of(key), static_cast<int>(key.size()), bytes_of(message), message.size(), digest, &length))
        throw std::runtime_error(std::string("Hmac: ") + name + " failed");
    return Hex::encode({ digest, length });
}

std::string Hmac::sha1_hex(std::string_view key, std::string_view message)
{
    return hmac_hex(EVP_sha1(), "HMAC-SHA1", key, message);
}

std::string Hmac::sha256_hex(std::string_view key, std::string_view message)
{
    return hmac_hex(EVP_sha256(), "HMAC-SHA256", key, message);
}

// The sizes are compared first because CRYPTO_memcmp reads a.size() bytes from both texts.
bool Hmac::equal_constant_time(std::string_view a, std::string_view b)
{
    // The length is not secret: a signature's length is fixed.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}
