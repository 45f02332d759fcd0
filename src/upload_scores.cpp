#include "upload_scores.h"

#include "platform/client_socket.h"
#include "platform/exceptions.h"
#include "platform/rtl.h"
#include "platform/services.h"

#include <QHostAddress>
#include <QSettings>
#include <QStandardPaths>
#include <QVariant>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

// The unit's one socket; between uploads it is not connected.
TClientSocket scoreSocket;

constexpr char settingsGroup[] = "upload";
constexpr char hostKey[] = "scoreHost";
constexpr char suffixKey[] = "hashSuffix";

// A setting's text, or nothing when it is missing or not one plain text
// (an unquoted value with a comma reads as a list).
std::optional<QString> Setting(const QSettings& settings, const char* key)
{
    const QVariant value = settings.value(QString::fromLatin1(settingsGroup) + '/' + QString::fromLatin1(key));
    if (!value.isValid() || value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

// Printable ASCII: space to tilde.
bool IsPrintable(char16_t c)
{
    return c >= 32 && c <= 126;
}

bool IsIpv4Address(const std::string& host)
{
    // Only the dotted form of four decimal numbers, as the address prints;
    // the old shorthands ("127.1", "0x7f.1") are no address here.
    QHostAddress address;
    return address.setAddress(QString::fromStdString(host)) && address.protocol() == QHostAddress::IPv4Protocol
        && address.toString().toStdString() == host;
}

bool IsIpv6Address(const std::string& host)
{
    // Hexadecimal groups, colons and an IPv4 tail; no zone ("%eth0"), which
    // the Host header cannot carry.
    if (host.find(':') == std::string::npos
        || !std::all_of(host.begin(), host.end(),
                        [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.'; }))
        return false;
    QHostAddress address;
    return address.setAddress(QString::fromStdString(host)) && address.protocol() == QHostAddress::IPv6Protocol;
}

bool IsLabelCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
}

// Labels of letters, digits, hyphens and underscores, 1 to 63 long, no
// hyphen at either end, joined by dots (one may end the name); the last
// label is not all digits, or the name would read as an address.
bool IsHostName(std::string_view host)
{
    if (!host.empty() && host.back() == '.')
        host.remove_suffix(1);
    if (host.empty() || host.size() > 253)
        return false;
    std::string_view label;
    while (!host.empty()) {
        const std::size_t end = host.find('.');
        label = host.substr(0, end);
        host = end == std::string_view::npos ? std::string_view{} : host.substr(end + 1);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-'
            || !std::all_of(label.begin(), label.end(), IsLabelCharacter))
            return false;
        if (end != std::string_view::npos && host.empty())
            return false;  // an empty label between dots
    }
    return !std::all_of(label.begin(), label.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

}  // namespace

std::string HashInput(const std::string& gameId, const std::string& name, std::int32_t score,
                      const std::string& hashSuffix)
{
    return gameId + name + IntToStr(score) + hashSuffix;
}

namespace upload_detail {

std::string SettingsFileName()
{
    return (QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/vexolan/vexolan.conf")
        .toStdString();
}

std::optional<std::string> CheckScoreHost(const std::string& written)
{
    if (written.size() >= 2 && written.front() == '[' && written.back() == ']') {
        std::string inside = written.substr(1, written.size() - 2);
        if (IsIpv6Address(inside))
            return inside;
        return std::nullopt;
    }
    if (IsIpv4Address(written) || IsIpv6Address(written) || IsHostName(written))
        return written;
    return std::nullopt;
}

std::string HostHeaderValue(const std::string& host)
{
    // An IPv6 address goes into the header in brackets, as in a URL.
    return host.find(':') == std::string::npos ? host : "[" + host + "]";
}

std::optional<UploadSettings> ReadUploadSettings()
{
    const QSettings settings(QString::fromStdString(SettingsFileName()), QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return std::nullopt;
    const std::optional<QString> host = Setting(settings, hostKey);
    const std::optional<QString> suffix = Setting(settings, suffixKey);
    if (!host || !suffix)
        return std::nullopt;
    // Both are read exactly or refused: a suffix that the file's quoting
    // turned into something else (a line break, a character dropped) must
    // not sign with a different hash, and no control character, space or
    // other stray text may reach the connection or the Host header.
    if (suffix->size() != static_cast<qsizetype>(hashSuffixLength)
        || !std::all_of(suffix->begin(), suffix->end(), [](QChar c) { return IsPrintable(c.unicode()); }))
        return std::nullopt;
    if (!std::all_of(host->begin(), host->end(), [](QChar c) { return IsPrintable(c.unicode()); }))
        return std::nullopt;
    const std::optional<std::string> checkedHost = CheckScoreHost(host->toStdString());
    if (!checkedHost)
        return std::nullopt;
    return UploadSettings{*checkedHost, suffix->toStdString()};
}

std::string SubmitRequest(const std::string& gameId, const std::string& name, std::int32_t score,
                          const UploadSettings& settings)
{
    // The hash is taken over the texts as typed, never the encoded ones.
    const std::string hash = Md5Hex(HashInput(gameId, name, score, settings.hashSuffix));
    std::string request = "GET /rorevodivur/games/submit_score.php?hra=";
    request += PercentEncode(gameId);
    request += "&meno=";
    request += PercentEncode(name);
    request += "&score=";
    request += IntToStr(score);
    request += "&hash=";
    request += hash;
    request += " HTTP/1.0\r\nHost: ";
    request += HostHeaderValue(settings.scoreHost);
    request += "\r\n\r\n";
    return request;
}

void UploadScoreTo(std::uint16_t port, const std::string& gameId, const std::string& name, std::int32_t score)
{
    try {
        const std::optional<UploadSettings> settings = ReadUploadSettings();
        if (!settings)
            throw Exception("The score server is not configured");
        scoreSocket.Host = settings->scoreHost;
        scoreSocket.Port = port;
        scoreSocket.Open();
        scoreSocket.SendText(SubmitRequest(gameId, name, score, *settings));
        scoreSocket.Close();  // the answer is not awaited
    } catch (const std::exception&) {
        // The player learns only that it failed; the cause is the
        // platform's business, and the secret must not show.
        scoreSocket.Close();
        ShowErrorBox("Error", "Error uploading score");
    }
}

}  // namespace upload_detail

void UploadScore(const std::string& gameId, const std::string& name, std::int32_t score)
{
    upload_detail::UploadScoreTo(scorePort, gameId, name, score);
}
