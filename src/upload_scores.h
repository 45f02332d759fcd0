#pragma once

// The submission of a finished game's score to the score server: one
// HTTP/1.0 GET to port 80 carrying the game id, the name, the score and an
// MD5 hash that binds them to a text only the program and the server know.
// The answer is never read. Any failure shows one error box, "Error
// uploading score", and the call returns normally.
//
// The server's host name and the hash's secret text are the user's
// settings, read at each upload from the INI file vexolan/vexolan.conf in
// the per-user configuration folder ($XDG_CONFIG_HOME, normally ~/.config):
//
//     [upload]
//     scoreHost=scores.example.org
//     hashSuffix="<the 22 printable ASCII characters agreed with the server>"
//
// In the quotes a backslash is written \\ and a double quote \"; a suffix
// that begins with @ gets one more @ in front (the INI reader would take
// "@Rect(...)" and the like for other types, and "@@" for an escaped "@").
// The secret is never built into the program, logged or shown. Texts are
// taken byte for byte; the name is the UTF-8 of what the player typed.

#include "submission/md5.h"
#include "submission/percent_coding.h"

#include <cstdint>
#include <optional>
#include <string>

inline constexpr std::uint16_t scorePort = 80;
inline constexpr std::size_t hashSuffixLength = 22;

// Blocks the caller for the lookup, the connect and the send.
void UploadScore(const std::string& gameId, const std::string& name, std::int32_t score);

// gameId, name, the score in decimal and hashSuffix, with nothing between.
std::string HashInput(const std::string& gameId, const std::string& name, std::int32_t score,
                      const std::string& hashSuffix);

// The pieces of the upload, open to tests.
namespace upload_detail {

struct UploadSettings {
    std::string scoreHost;   // a host name or an address; an IPv6 address without brackets
    std::string hashSuffix;  // 22 printable ASCII characters
};

// The settings file's path.
std::string SettingsFileName();
// Both settings, or nothing when either is missing, the file cannot be read,
// the suffix is not exactly 22 printable ASCII characters (space to tilde)
// or the host is not a host name or an address.
std::optional<UploadSettings> ReadUploadSettings();
// The host to connect to, or nothing when `written` is neither a host name
// (labels of letters, digits, '-' and '_' joined by dots, the last not all
// digits), an IPv4 address in its dotted form, nor an IPv6 address, which
// may stand in brackets (they are removed).
std::optional<std::string> CheckScoreHost(const std::string& written);
// The host as the Host header writes it: an IPv6 address in brackets.
std::string HostHeaderValue(const std::string& host);

// The encoding and the digest, shared with the score server.
using submission::Md5;
using submission::Md5Hex;
using submission::PercentEncode;
// The whole request: the GET line, the Host header and the empty line.
std::string SubmitRequest(const std::string& gameId, const std::string& name, std::int32_t score,
                          const UploadSettings& settings);

// UploadScore with another port, for tests: the same steps, the same box.
void UploadScoreTo(std::uint16_t port, const std::string& gameId, const std::string& name, std::int32_t score);

}  // namespace upload_detail
