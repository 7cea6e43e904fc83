/*
 * Hashes a byte string in one OpenSSL call and passes the raw digest to Hex::encode, throwing if
 * OpenSSL reports failure.
 */
#include "platform/codec/Digest.h"

#include "platform/codec/Hex.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace vx {

std::string Digest::sha256_hex(std::string_view bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("Digest: SHA-256 failed");
    // length is set by OpenSSL, so only the bytes written are encoded.
    return Hex::encode({ digest, length });
}

}
