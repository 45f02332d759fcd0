#pragma once

// What a score submission's request carries, read from the request target
// exactly as the client sent it:
//
//     /rorevodivur/games/submit_score.php?hra=<id>&meno=<name>&score=<n>&hash=<32 hex>
//
// The game id and the name are percent-decoded to bytes; the score is kept
// as sent too, because the hash covers its digits as sent. Nothing here
// knows the hash's secret suffix: SignatureMatches takes it as an argument.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace scores {

inline constexpr std::string_view submitPath = "/rorevodivur/games/submit_score.php";
// Longer ids and names are refused: every stored value must fit a database
// index entry on either database.
inline constexpr std::size_t maxGameIdBytes = 64;
inline constexpr std::size_t maxNameBytes = 1024;

struct Submission {
    std::string gameId;     // bytes
    std::string name;       // bytes
    std::string scoreText;  // the digits as sent
    std::int32_t score = 0;
    std::string hash;       // 32 hex digits as sent, either case
};

// Why a query is not a submission, one line for the answer's body.
struct Malformed {
    std::string reason;
};

// A request target cut at its first '?'.
struct Target {
    std::string_view path;
    std::string_view query;
};
Target SplitTarget(std::string_view target);

// The four fields of a submission's query, each exactly once; other fields
// are ignored. Malformed when a field is missing or repeated, when a value
// is not validly percent-encoded, when the score is not a 32-bit decimal
// integer, when the hash is not 32 hex digits, or an id or name is too long.
std::variant<Submission, Malformed> DecodeSubmission(std::string_view query);

// Whether the hash is the MD5 of id + name + score digits + suffix,
// compared without regard to case.
bool SignatureMatches(const Submission& submission, const std::string& suffix);

}  // namespace scores
