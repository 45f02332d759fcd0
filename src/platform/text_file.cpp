#include "platform/text_file.h"

#include "platform/exceptions.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int endOfFileChar = 26;  // what the library reads past the end
constexpr std::size_t maxTokenLength = 32;
constexpr std::size_t readChunk = 4096;

const char* LibraryText(int code)
{
    switch (code) {
    case TTextFile::ioFileNotFound: return "File not found";
    case TTextFile::ioPathNotFound: return "Path not found";
    case TTextFile::ioAccessDenied: return "File access denied";
    case TTextFile::ioDiskReadError: return "Disk read error";
    case TTextFile::ioDiskWriteError: return "Disk write error";
    case TTextFile::ioFileNotAssigned: return "File not assigned";
    case TTextFile::ioFileNotOpen: return "File not open";
    case TTextFile::ioNotOpenForInput: return "File not open for input";
    case TTextFile::ioNotOpenForOutput: return "File not open for output";
    case TTextFile::ioInvalidNumericInput: return "Invalid numeric input";
    default: return "I/O error";
    }
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The library's conversion of a token to a 32-bit integer: an optional sign,
// then decimal digits, or hexadecimal ones after "$" or "0x". Decimal must
// fit a signed 32-bit value; hexadecimal may use all 32 bits ("$FFFFFFFF" is
// -1), the sign then negating the bit pattern.
std::optional<std::int32_t> ValLong(const std::string& token)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
        negative = token[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < token.size() && token[i] == '$') {
        hex = true;
        ++i;
    } else if (i + 1 < token.size() && token[i] == '0' && (token[i + 1] == 'x' || token[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i == token.size())
        return std::nullopt;

    std::uint64_t magnitude = 0;
    for (; i < token.size(); ++i) {
        const int digit = hex ? HexDigit(token[i]) : (token[i] >= '0' && token[i] <= '9' ? token[i] - '0' : -1);
        if (digit < 0)
            return std::nullopt;
        magnitude = magnitude * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
        if (magnitude > 0xFFFFFFFFull)
            return std::nullopt;
    }
    if (!hex && magnitude > (negative ? 0x80000000ull : 0x7FFFFFFFull))
        return std::nullopt;
    std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
    if (negative)
        bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
}

// "<what> <file with its folder>: <cause>", so that the player learns
// where and why.
std::string Because(const char* what, const QSaveFile& file, const QString& cause = QString())
{
    std::string message = what;
    message += ' ';
    message += QFileInfo(file.fileName()).absoluteFilePath().toLocal8Bit().toStdString();
    message += ": ";
    message += (cause.isEmpty() ? file.errorString() : cause).toLocal8Bit().toStdString();
    return message;
}

}  // namespace

// The file being written: a QSaveFile writes beside the old file and renames
// over it only at commit. `failed` keeps a failed session from committing.
struct TTextFile::Output {
    explicit Output(const QString& name) : file(name) {}
    QSaveFile file;
    bool failed = false;
};

TTextFile::TTextFile() = default;

TTextFile::~TTextFile()
{
    // A file still being written is dropped, never put in place half done.
    CloseInput();
}

void TTextFile::AssignFile(const std::string& name)
{
    CloseInput();
    output.reset();
    mode = Mode::Closed;
    fileName = name;
}

void TTextFile::Fail(int code, const std::string& message)
{
    if (output)
        output->failed = true;
    if (inOutRes != 0)
        return;
    inOutRes = code;
    inOutMessage = message;
}

int TTextFile::IOResult()
{
    const int result = inOutRes;
    inOutRes = 0;
    inOutMessage.clear();
    return result;
}

void TTextFile::IOCheck()
{
    if (inOutRes == 0)
        return;
    const int code = inOutRes;
    const std::string message = inOutMessage;
    IOResult();
    throw EInOutError(code, message);
}

void TTextFile::CloseInput()
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
    buffer.clear();
    bufferPos = 0;
    atEnd = false;
}

bool TTextFile::StartOpening()
{
    if (fileName.empty()) {
        Fail(ioFileNotAssigned, LibraryText(ioFileNotAssigned));
        return false;
    }
    // Opening again closes what was open, as the library did.
    CloseInput();
    output.reset();
    mode = Mode::Closed;
    return true;
}

void TTextFile::Reset()
{
    if (!StartOpening())
        return;
    lineBreaksSkipped = 0;

    // Only a regular file is read. Anything else of that name (a folder, a
    // named pipe, a device) could block the open or never end, so it is
    // refused before it is opened, and again after, in case it was swapped.
    struct stat info {};
    if (::stat(fileName.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        Fail(ioAccessDenied, LibraryText(ioAccessDenied));
        return;
    }
    const int opened = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (opened < 0) {
        const int error = errno;
        switch (error) {
        case ENOENT: Fail(ioFileNotFound, LibraryText(ioFileNotFound)); break;
        case ENOTDIR: Fail(ioPathNotFound, LibraryText(ioPathNotFound)); break;
        case EACCES:
        case EPERM: Fail(ioAccessDenied, LibraryText(ioAccessDenied)); break;
        default: Fail(error, std::strerror(error)); break;
        }
        return;
    }
    if (::fstat(opened, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(opened);
        Fail(ioAccessDenied, LibraryText(ioAccessDenied));
        return;
    }
    ::fcntl(opened, F_SETFL, ::fcntl(opened, F_GETFL) & ~O_NONBLOCK);
    fd = opened;
    mode = Mode::Input;
}

void TTextFile::Rewrite()
{
    if (!StartOpening())
        return;

    auto created = std::make_unique<Output>(QString::fromLocal8Bit(fileName.c_str()));
    if (!created->file.open(QIODevice::WriteOnly)) {
        const bool denied = created->file.error() == QFileDevice::PermissionsError
            || !QFileInfo(QFileInfo(created->file.fileName()).absolutePath()).isWritable();
        Fail(denied ? ioAccessDenied : ioDiskWriteError, Because("Cannot create", created->file));
        return;
    }
    output = std::move(created);
    mode = Mode::Output;
}

void TTextFile::CloseFile()
{
    switch (mode) {
    case Mode::Closed:
        Fail(ioFileNotOpen, LibraryText(ioFileNotOpen));
        return;
    case Mode::Input:
        CloseInput();
        break;
    case Mode::Output:
        CommitOutput();
        break;
    }
    mode = Mode::Closed;
}

void TTextFile::CommitOutput()
{
    std::unique_ptr<Output> closing = std::move(output);
    if (closing->failed) {
        closing->file.cancelWriting();
        return;
    }
    // QSaveFile buffers what is written and flushes it only inside
    // commit(), where a failed flush (a full disk) does not stop the
    // rename: the old file would be replaced by a short or empty one and
    // commit() would still succeed. Its sync to disk is not checked either.
    // So the text is flushed and synced here, and any failure cancels the
    // save before the old file is touched.
    if (!closing->file.flush()) {
        Fail(ioDiskWriteError, Because("Cannot save", closing->file));
        closing->file.cancelWriting();
        return;
    }
    if (::fsync(closing->file.handle()) != 0 && errno != EINVAL && errno != EROFS) {
        const int error = errno;
        Fail(ioDiskWriteError, Because("Cannot save", closing->file, QString::fromLocal8Bit(std::strerror(error))));
        closing->file.cancelWriting();
        return;
    }
    if (closing->file.error() != QFileDevice::NoError) {
        Fail(ioDiskWriteError, Because("Cannot save", closing->file));
        closing->file.cancelWriting();
        return;
    }
    if (!closing->file.commit())
        Fail(ioDiskWriteError, Because("Cannot save", closing->file));
}

bool TTextFile::CheckInput() { return CheckMode(Mode::Input, ioNotOpenForInput); }

bool TTextFile::CheckOutput() { return CheckMode(Mode::Output, ioNotOpenForOutput); }

bool TTextFile::CheckMode(Mode wanted, int wrongModeCode)
{
    if (mode == wanted)
        return true;
    const int code = mode == Mode::Closed ? ioFileNotOpen : wrongModeCode;
    Fail(code, LibraryText(code));
    return false;
}

bool TTextFile::Fill()
{
    if (atEnd || fd < 0)
        return false;
    buffer.resize(readChunk);
    bufferPos = 0;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got > 0) {
            buffer.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (got < 0 && errno == EINTR)
            continue;
        buffer.clear();
        atEnd = true;
        if (got < 0)
            Fail(ioDiskReadError, LibraryText(ioDiskReadError));
        return false;
    }
}

int TTextFile::Peek()
{
    if (bufferPos >= buffer.size() && !Fill())
        return -1;
    return static_cast<unsigned char>(buffer[bufferPos]);
}

bool TTextFile::Eof()
{
    if (!CheckInput())
        return true;
    return Peek() < 0;
}

std::int32_t TTextFile::ReadInteger()
{
    if (!CheckInput())
        return 0;
    int c = Peek();
    while (c >= 0 && c <= 32) {
        Skip();
        c = Peek();
    }
    if (c < 0)
        return 0;  // reading past the end is no error

    std::string token;
    while (token.size() < maxTokenLength && (c = Peek()) > 32) {
        token += static_cast<char>(c);
        Skip();
    }
    const std::optional<std::int32_t> value = ValLong(token);
    if (!value) {
        Fail(ioInvalidNumericInput, LibraryText(ioInvalidNumericInput));
        return 0;
    }
    return *value;
}

char TTextFile::ReadChar()
{
    if (!CheckInput())
        return static_cast<char>(endOfFileChar);
    const int c = Peek();
    if (c < 0)
        return static_cast<char>(endOfFileChar);
    Skip();
    return static_cast<char>(c);
}

std::string TTextFile::ReadString(std::size_t maxLength)
{
    std::string text;
    if (!CheckInput())
        return text;
    int c;
    while (text.size() < maxLength && (c = Peek()) >= 0 && c != '\r' && c != '\n') {
        text += static_cast<char>(c);
        Skip();
    }
    return text;
}

void TTextFile::ReadLn()
{
    if (!CheckInput())
        return;
    // Everything up to and including the next line feed: that covers both
    // line ends, carriage return and line feed as well as a bare line feed.
    // A carriage return followed by anything but a line feed ends a line
    // too (old Macintosh line ends), so the lines it ends are skipped
    // unread: they are counted for the caller.
    int c;
    bool afterCarriageReturn = false;
    while ((c = Peek()) >= 0) {
        if (afterCarriageReturn && c != '\n')
            ++lineBreaksSkipped;
        Skip();
        if (c == '\n')
            break;
        afterCarriageReturn = c == '\r';
    }
}

void TTextFile::Write(const std::string& bytes)
{
    if (!CheckOutput())
        return;
    if (output->failed)
        return;
    if (output->file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
        Fail(ioDiskWriteError, Because("Cannot write", output->file));
}

void TTextFile::WriteInteger(std::int64_t value) { Write(std::to_string(value)); }

void TTextFile::WriteChar(char c) { Write(std::string(1, c)); }

void TTextFile::WriteString(const std::string& text) { Write(text); }

void TTextFile::WriteLn() { Write("\r\n"); }
