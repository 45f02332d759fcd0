#pragma once

// Helpers for tests that work on real files in a temporary folder: a
// working folder of their own, reading and writing whole files, and
// running as an ordinary user even when the tests run as root (who may
// otherwise write into a read-only folder).

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <cerrno>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// Makes a fresh temporary folder the working folder for its lifetime.
class ScopedWorkingFolder {
public:
    ScopedWorkingFolder() : previous(QDir::currentPath()) { QDir::setCurrent(folder.path()); }
    ~ScopedWorkingFolder() { QDir::setCurrent(previous); }
    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

    std::string Path(const std::string& name) const { return (folder.path() + "/").toStdString() + name; }

    QTemporaryDir folder;

private:
    QString previous;
};

// Points the per-user configuration folder ($XDG_CONFIG_HOME) at a fresh
// temporary folder for the object's lifetime.
class ScopedConfigHome {
public:
    ScopedConfigHome() : previous(qgetenv("XDG_CONFIG_HOME")), hadPrevious(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit());
    }
    ~ScopedConfigHome()
    {
        if (hadPrevious)
            qputenv("XDG_CONFIG_HOME", previous);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    ScopedConfigHome(const ScopedConfigHome&) = delete;
    ScopedConfigHome& operator=(const ScopedConfigHome&) = delete;

    QTemporaryDir folder;

private:
    QByteArray previous;
    bool hadPrevious;
};

inline void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Drops the capabilities that let root ignore file permissions, for this
// thread and the object's lifetime. Works() is false when they could not
// be dropped; an ordinary user has none to drop.
class ScopedFilePermissionsEnforced {
public:
    ScopedFilePermissionsEnforced()
    {
        if (::geteuid() != 0) {
            works = true;
            return;
        }
        header.version = _LINUX_CAPABILITY_VERSION_3;
        header.pid = 0;
        if (::syscall(SYS_capget, &header, saved) != 0)
            return;
        __user_cap_data_struct dropped[2] = {saved[0], saved[1]};
        dropped[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        changed = works = ::syscall(SYS_capset, &header, dropped) == 0;
    }
    ~ScopedFilePermissionsEnforced()
    {
        if (changed)
            ::syscall(SYS_capset, &header, saved);
    }
    ScopedFilePermissionsEnforced(const ScopedFilePermissionsEnforced&) = delete;
    ScopedFilePermissionsEnforced& operator=(const ScopedFilePermissionsEnforced&) = delete;

    bool Works() const { return works; }

private:
    __user_cap_header_struct header{};
    __user_cap_data_struct saved[2]{};
    bool changed = false;
    bool works = false;
};

// Runs `body` in a child process whose working folder is `mountPoint` (a
// folder that exists) with a tiny tmpfs (64 KiB) mounted on it, in a
// private mount namespace so that nothing needs cleaning up: the mount goes
// away with the child. The body returns what the test wants to check, as a
// list of texts. Nothing when the namespace or the mount cannot be made
// here (not root).
inline std::optional<std::vector<std::string>> OnTinyTmpfs(const std::string& mountPoint,
                                                           const std::function<std::vector<std::string>()>& body)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        ::close(channel[0]);
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0 || ::chdir(mountPoint.c_str()) != 0)
            ::_exit(3);
        std::string report;
        for (const std::string& field : body()) {
            report += std::to_string(field.size()) + ':';
            report += field;
        }
        const char* at = report.data();
        std::size_t left = report.size();
        while (left > 0) {
            const ssize_t written = ::write(channel[1], at, left);
            if (written <= 0)
                ::_exit(4);
            at += written;
            left -= static_cast<std::size_t>(written);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string report;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(channel[0], buffer, sizeof buffer)) > 0)
        report.append(buffer, static_cast<std::size_t>(got));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    std::vector<std::string> fields;
    std::size_t at = 0;
    while (at < report.size()) {
        const std::size_t colon = report.find(':', at);
        const std::size_t length = std::stoul(report.substr(at, colon - at));
        fields.push_back(report.substr(colon + 1, length));
        at = colon + 1 + length;
    }
    return fields;
}

// Fills the file system of the working folder with a file "filler" until
// no block is left.
inline void FillTheDisk()
{
    const int fd = ::open("filler", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // The last partial block.
    while (::write(fd, "x", 1) > 0) {
    }
    ::close(fd);
}
