#pragma once

// Names are kept as the bytes of their UTF-8 encoding, the platform's own
// text encoding, so a name in any language goes byte for byte into the
// table, its file, the hash and the request. Tables written before hold
// single-byte (Latin-1) names; their bytes are kept as they are, and shown
// as Latin-1 wherever they are not UTF-8.

#include <cstddef>
#include <string>

// The length of the well-formed UTF-8 sequence that starts at `at` (1 to
// 4), or 0 when none starts there.
std::size_t Utf8SequenceLength(const std::string& bytes, std::size_t at);

// Whether all of `bytes` is well-formed UTF-8.
bool IsUtf8(const std::string& bytes);

// Where to cut `bytes` to keep at most `maxLength` of them without ending
// inside a character: `maxLength`, or less when a well-formed UTF-8
// sequence crosses it (the whole sequence then goes). Bytes that are not
// UTF-8 are each a character of their own.
std::size_t Utf8CutLength(const std::string& bytes, std::size_t maxLength);
