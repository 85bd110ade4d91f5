/*
 * Hashes content with SHA-256 and returns the base64 digest wrapped in single quotes after a
 * sha256- prefix.
 */
#include "digest.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

std::string hash_source(std::string_view content) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(content.data()), content.size(), digest);
    // For 32 digest bytes this is 4*((32+2)/3) = 44 base64 characters plus one for the terminating
    // NUL that EVP_EncodeBlock writes.
    unsigned char encoded[4 * ((SHA256_DIGEST_LENGTH + 2) / 3) + 1];
    int length = EVP_EncodeBlock(encoded, digest, SHA256_DIGEST_LENGTH);
    return "'sha256-" + std::string(reinterpret_cast<const char*>(encoded), static_cast<std::size_t>(length)) + "'";
}
