#include "upload_scores.h"

#include "platform/client_socket.h"
#include "platform/exceptions.h"
#include "platform/rtl.h"
#include "platform/services.h"

#include <QSettings>
#include <QStandardPaths>
#include <QVariant>

#include <openssl/evp.h>

#include <memory>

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

bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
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

std::optional<UploadSettings> ReadUploadSettings()
{
    const QSettings settings(QString::fromStdString(SettingsFileName()), QSettings::IniFormat);
    const std::optional<QString> host = Setting(settings, hostKey);
    const std::optional<QString> suffix = Setting(settings, suffixKey);
    if (!host || host->isEmpty() || !suffix || suffix->size() != static_cast<qsizetype>(hashSuffixLength))
        return std::nullopt;
    for (const QChar c : *suffix) {
        if (c.unicode() > 127)
            return std::nullopt;
    }
    return UploadSettings{host->toStdString(), suffix->toStdString()};
}

std::string PercentEncode(const std::string& text)
{
    std::string encoded;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsUnreserved(byte)) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += IntToHex(byte, 2);
        }
    }
    return encoded;
}

std::string Md5(const std::string& bytes)
{
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1
        || EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1
        || EVP_DigestFinal_ex(context.get(), digest, &length) != 1 || length != 16)
        throw Exception("The MD5 digest is not available");
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string Md5Hex(const std::string& bytes)
{
    std::string hex;
    for (const char c : Md5(bytes))
        hex += IntToHex(static_cast<unsigned char>(c), 2);
    return hex;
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
    request += settings.scoreHost;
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
