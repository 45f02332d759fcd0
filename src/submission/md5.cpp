/*
 * Computes MD5 digests through OpenSSL's EVP interface: Md5 returns the raw 16 bytes, and Md5Hex
 * turns that result into 32 upper-case hex digits, two per byte.
 */
#include "submission/md5.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace submission {

std::string Md5(const std::string& bytes)
{
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A null context, any failed EVP step, or a digest length other than 16 throws; the context's
    // deleter frees it on every path.
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1
        || EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1
        || EVP_DigestFinal_ex(context.get(), digest, &length) != 1 || length != 16)
        throw std::runtime_error("The MD5 digest is not available");
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string Md5Hex(const std::string& bytes)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (const char c : Md5(bytes)) {
        const auto byte = static_cast<unsigned char>(c);
        hex += digits[byte >> 4];
        hex += digits[byte & 0xF];
    }
    return hex;
}

}  // namespace submission
