#pragma once

// A Pascal-style text file: bound to a name, opened for reading or created
// anew for writing, read and written with the run-time library's text
// routines. Like the library, a routine that fails does not raise: it leaves
// an input/output result pending, and IOCheck, called after a group of
// routines, raises it as EInOutError. Routines that follow a failure in the
// same group still run; only the first failure is kept.
//
// Reading takes the file byte by byte. Writing collects the text beside the
// old file and puts it in place in one step at Close, only once all of it is
// written and synced to disk, so an old file is never lost before the new
// one is safely written.

#include <cstdint>
#include <memory>
#include <string>

class TTextFile {
public:
    // The run-time library's result codes.
    enum : int {
        ioFileNotFound = 2,
        ioPathNotFound = 3,
        ioAccessDenied = 5,
        ioDiskReadError = 100,
        ioDiskWriteError = 101,
        ioFileNotAssigned = 102,
        ioFileNotOpen = 103,
        ioNotOpenForInput = 104,
        ioNotOpenForOutput = 105,
        ioInvalidNumericInput = 106,
    };

    TTextFile();
    ~TTextFile();
    TTextFile(const TTextFile&) = delete;
    TTextFile& operator=(const TTextFile&) = delete;

    // Binds the file to a name; the file must be closed.
    void AssignFile(const std::string& fileName);
    const std::string& FileName() const { return fileName; }

    // Opens the named file for reading from its start (closing it first
    // when it is open). Only a regular file is opened: anything else of
    // that name (a folder, a named pipe, a device) is "File access denied"
    // at once.
    void Reset();
    // Creates the named file anew for writing (closing it first when it is
    // open). The old file stays as it is until Close puts the new one in
    // its place.
    void Rewrite();
    // Closes the file; a file being written replaces the old one now.
    void CloseFile();

    // Skips white space (every byte up to 32, line ends included). At the
    // end of the file gives 0 without error; otherwise reads a token of at
    // most 32 bytes ending before the next byte up to 32, converts it as a
    // signed 32-bit integer (decimal with optional sign, hexadecimal after
    // "$" or "0x") and leaves "Invalid numeric input" pending, giving 0,
    // when it does not convert.
    std::int32_t ReadInteger();
    // The next byte; at the end of the file Ctrl-Z (26), without error.
    char ReadChar();
    // At most maxLength bytes up to the line end (carriage return or line
    // feed), which stays unread; so does everything past maxLength.
    std::string ReadString(std::size_t maxLength);
    // Skips the rest of the line and its line end (line feed, or carriage
    // return and line feed).
    void ReadLn();
    // How many line breaks ReadLn skipped inside the rest of a line since
    // the file was opened: carriage returns not followed by a line feed
    // (old Macintosh line ends), each ending a line that was not read.
    std::size_t LineBreaksSkipped() const { return lineBreaksSkipped; }
    bool Eof();

    void WriteInteger(std::int64_t value);
    void WriteChar(char c);
    void WriteString(const std::string& text);
    // Carriage return and line feed.
    void WriteLn();

    // Returns the pending result and clears it (0 when none).
    int IOResult();
    // Raises the pending result as EInOutError and clears it.
    void IOCheck();

private:
    enum class Mode { Closed, Input, Output };

    bool Failed() const { return inOutRes != 0; }
    void Fail(int code, const std::string& message);
    // Reading: the byte at the current position without taking it, or -1
    // at the end of the file.
    int Peek();
    void Skip() { ++bufferPos; }
    bool Fill();
    bool CheckInput();
    bool CheckOutput();
    // Raises the library's error unless the file is open in the wanted mode.
    bool CheckMode(Mode wanted, int wrongModeCode);
    void Write(const std::string& bytes);
    // Checks the file is bound to a name and closes what was open.
    bool StartOpening();
    void CloseInput();
    void CommitOutput();

    std::string fileName;
    Mode mode = Mode::Closed;
    int inOutRes = 0;
    std::string inOutMessage;

    int fd = -1;
    std::string buffer;
    std::size_t bufferPos = 0;
    bool atEnd = false;
    std::size_t lineBreaksSkipped = 0;

    struct Output;
    std::unique_ptr<Output> output;
};
