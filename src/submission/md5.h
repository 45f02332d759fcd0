#pragma once

// The MD5 digest (RFC 1321) that signs a score submission. The game and the
// score server both link this, so that both ends hash the same way.

#include <string>

namespace submission {

// The digest of the bytes, raw (16 bytes). Throws std::runtime_error when
// the digest is not available.
std::string Md5(const std::string& bytes);
// The digest as 32 upper-case hexadecimal digits.
std::string Md5Hex(const std::string& bytes);

}  // namespace submission
