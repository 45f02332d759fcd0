/*
 * Keeps the services in force in one file-scope value and sends each free function the game calls
 * to the matching installed service, with a fallback when its pointer is null. ScopedPlatform
 * saves the whole set when built and puts it back when destroyed, so nested installs unwind in
 * reverse order. ApplicationTitle and ExceptionBoxText make the text the fallbacks write to
 * standard error.
 */
#include "platform/services.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace {

PlatformServices installed;

}  // namespace

PlatformServices& Platform() { return installed; }

ScopedPlatform::ScopedPlatform(const PlatformServices& services) : previous(installed)
{
    installed = services;
}

ScopedPlatform::~ScopedPlatform() { installed = previous; }

std::int16_t GetAsyncKeyState(int vk)
{
    // Only the top bit is set, so read as a signed 16-bit value it is negative while the key is
    // down and 0 otherwise.
    const bool down = installed.keyboard && installed.keyboard->IsKeyDown(vk);
    return down ? static_cast<std::int16_t>(0x8000) : 0;
}

bool ApplicationActive() { return !installed.keyboard || installed.keyboard->IsApplicationActive(); }

std::uint32_t GetTickCount() { return installed.clock ? installed.clock->Milliseconds() : 0; }

bool sndPlaySound(const std::string& fileName, unsigned flags)
{
    return installed.sound && installed.sound->Play(fileName, flags);
}

void ShowMessage(const std::string& text)
{
    if (installed.boxes)
        installed.boxes->ShowMessage(text);
    else
        std::fprintf(stderr, "%s: %s\n", ApplicationTitle().c_str(), text.c_str());
}

void ShowErrorBox(const std::string& caption, const std::string& text)
{
    if (installed.boxes)
        installed.boxes->ShowError(caption, text);
    else
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

void ShowException(const std::string& message)
{
    if (installed.boxes)
        installed.boxes->ShowException(message);
    else
        std::fprintf(stderr, "%s: %s\n", ApplicationTitle().c_str(), ExceptionBoxText(message).c_str());
}

std::string ApplicationTitle()
{
    QString name = QStringLiteral("vexolan");
    // Without a running application the fixed name is used instead of the program file's.
    if (QCoreApplication::instance())
        name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // Keeps the name up to its first full stop, lower case: "GAME.x86" becomes "game", then "Game"
    // below.
    name = name.section(QLatin1Char('.'), 0, 0).toLower();
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name.toStdString();
}

std::string ExceptionBoxText(const std::string& message)
{
    // An empty message stays empty rather than becoming a lone full stop.
    if (message.empty() || message.back() == '.')
        return message;
    return message + '.';
}
