#include "upload_scores.h"

#include "platform/client_socket.h"
#include "platform/exceptions.h"
#include "platform/rtl.h"
#include "platform/services.h"

#include <QSettings>
#include <QStandardPaths>
#include <QVariant>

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
