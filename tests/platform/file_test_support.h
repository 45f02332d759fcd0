#pragma once

// Helpers for tests that work on real files in a temporary folder: a
// working folder of their own, reading and writing whole files, and
// running as an ordinary user even when the tests run as root (who may
// otherwise write into a read-only folder).

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <linux/capability.h>
#include <sys/syscall.h>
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
