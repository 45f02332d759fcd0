#include "platform/text_file.h"

#include "platform/exceptions.h"
#include "platform/file_test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace {

class TextFileTest : public ::testing::Test {
protected:
    // Binds `file` to a file holding `bytes` and opens it for reading.
    void OpenWith(const std::string& bytes)
    {
        WriteFileBytes(folder.Path("t.txt"), bytes);
        file.AssignFile("t.txt");
        file.Reset();
        file.IOCheck();
    }

    // The pending result's message, or nothing.
    std::optional<std::string> CheckMessage()
    {
        try {
            file.IOCheck();
        } catch (const EInOutError& error) {
            return error.Message();
        }
        return std::nullopt;
    }

    ScopedWorkingFolder folder;
    TTextFile file;
};

struct IntegerCase {
    const char* text;
    std::int32_t value;
    bool valid;
};

class ReadIntegerTest : public TextFileTest, public ::testing::WithParamInterface<IntegerCase> {};

TEST_P(ReadIntegerTest, ConvertsLikeTheRunTimeLibrary)
{
    // Decimal with a sign, hexadecimal after "$" or "0x", 32 bits at most;
    // anything else is "Invalid numeric input" and reads as 0.
    const IntegerCase& c = GetParam();
    OpenWith(std::string(c.text) + " rest");
    EXPECT_EQ(file.ReadInteger(), c.value);
    EXPECT_EQ(CheckMessage(), c.valid ? std::nullopt : std::optional<std::string>("Invalid numeric input"));
}

INSTANTIATE_TEST_SUITE_P(Tokens, ReadIntegerTest,
                         ::testing::Values(IntegerCase{"12", 12, true}, IntegerCase{"-7", -7, true},
                                           IntegerCase{"+5", 5, true}, IntegerCase{"007", 7, true},
                                           IntegerCase{"$10", 16, true}, IntegerCase{"0x10", 16, true},
                                           IntegerCase{"0X1f", 31, true}, IntegerCase{"$FFFFFFFF", -1, true},
                                           IntegerCase{"-$10", -16, true},
                                           IntegerCase{"2147483647", 2147483647, true},
                                           IntegerCase{"-2147483648", INT32_MIN, true},
                                           IntegerCase{"2147483648", 0, false},
                                           IntegerCase{"-2147483649", 0, false},
                                           IntegerCase{"99999999999999", 0, false},
                                           IntegerCase{"$100000000", 0, false}, IntegerCase{"12a", 0, false},
                                           IntegerCase{"abc", 0, false}, IntegerCase{"$", 0, false},
                                           IntegerCase{"0x", 0, false}, IntegerCase{"-", 0, false},
                                           IntegerCase{"1.5", 0, false}, IntegerCase{"\xE9", 0, false}));

TEST_F(TextFileTest, ReadInteger_SkipsWhiteSpaceAndLineEndsAndGivesZeroAtTheEnd)
{
    // Every byte up to 32 is skipped before a number; at the end of the
    // file the number is 0 and nothing is wrong.
    OpenWith(" \t\r\n\x01\x1f 42\r\n \n");
    EXPECT_EQ(file.ReadInteger(), 42);
    EXPECT_EQ(file.ReadInteger(), 0);
    EXPECT_EQ(file.ReadInteger(), 0);
    EXPECT_EQ(CheckMessage(), std::nullopt);
    EXPECT_TRUE(file.Eof());
}

TEST_F(TextFileTest, ReadInteger_TakesAtMost32BytesAndLeavesTheRest)
{
    // A token longer than 32 bytes is cut; the rest is read next.
    OpenWith(std::string(32, '0') + "17 x");
    EXPECT_EQ(file.ReadInteger(), 0);
    EXPECT_EQ(file.ReadInteger(), 17);
    EXPECT_EQ(CheckMessage(), std::nullopt);
}

TEST_F(TextFileTest, ReadInteger_StopsBeforeTheByteThatEndsTheToken)
{
    // The byte after the number stays unread: it is the separator the
    // table drops.
    OpenWith("5\tname");
    EXPECT_EQ(file.ReadInteger(), 5);
    EXPECT_EQ(file.ReadChar(), '\t');
    EXPECT_EQ(file.ReadString(15), "name");
}

TEST_F(TextFileTest, ReadChar_TakesAnyByteAndGivesCtrlZAtTheEnd)
{
    // A line end is read like any byte; past the end comes Ctrl-Z without
    // an error.
    OpenWith("a\n");
    EXPECT_EQ(file.ReadChar(), 'a');
    EXPECT_EQ(file.ReadChar(), '\n');
    EXPECT_EQ(file.ReadChar(), '\x1a');
    EXPECT_EQ(CheckMessage(), std::nullopt);
}

TEST_F(TextFileTest, ReadString_StopsAtTheLineEndOrTheLengthAndLeavesTheRest)
{
    // A short string ends before a carriage return or line feed, or after
    // its maximum length; what is left stays for the next read.
    OpenWith("first line\r\n0123456789abcdefXYZ\nlast");
    EXPECT_EQ(file.ReadString(15), "first line");
    EXPECT_EQ(file.ReadChar(), '\r');
    file.ReadLn();
    EXPECT_EQ(file.ReadString(15), "0123456789abcde");
    EXPECT_EQ(file.ReadString(15), "fXYZ");
    file.ReadLn();
    EXPECT_EQ(file.ReadString(15), "last");
    EXPECT_EQ(file.ReadString(15), "");
    EXPECT_EQ(CheckMessage(), std::nullopt);
}

TEST_F(TextFileTest, ReadLn_SkipsToTheNextLineAfterCrLfOrLf)
{
    // Both line ends end a line.
    OpenWith("one two\r\nthree\nfour");
    file.ReadLn();
    EXPECT_EQ(file.ReadString(15), "three");
    file.ReadLn();
    EXPECT_EQ(file.ReadString(15), "four");
    file.ReadLn();
    EXPECT_TRUE(file.Eof());
}

TEST_F(TextFileTest, PendingError_IsRaisedOnceAtTheCheckAndLaterReadsOfTheGroupStillRun)
{
    // A bad number does not raise by itself: the reads after it go on, and
    // the check after the group raises it once.
    OpenWith("x1 bob\r\n2 ann");
    EXPECT_EQ(file.ReadInteger(), 0);
    EXPECT_EQ(file.ReadChar(), ' ');
    EXPECT_EQ(file.ReadString(15), "bob");
    file.ReadLn();
    try {
        file.IOCheck();
        FAIL() << "no error raised";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.errorCode, TTextFile::ioInvalidNumericInput);
        EXPECT_EQ(error.Message(), "Invalid numeric input");
    }
    EXPECT_EQ(CheckMessage(), std::nullopt);
    EXPECT_EQ(file.ReadInteger(), 2);
}

TEST_F(TextFileTest, Reset_MissingFileIsFileNotFound)
{
    // The run-time library's text for a missing file.
    file.AssignFile("missing.txt");
    file.Reset();
    try {
        file.IOCheck();
        FAIL() << "no error raised";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.errorCode, TTextFile::ioFileNotFound);
        EXPECT_EQ(error.Message(), "File not found");
    }
}

TEST_F(TextFileTest, Reset_UnreadableFileOrFolderIsFileAccessDenied)
{
    // A file the user may not read, and a folder in the file's place, are
    // both "File access denied".
    QDir(folder.folder.path()).mkdir("folder.txt");
    file.AssignFile("folder.txt");
    file.Reset();
    EXPECT_EQ(CheckMessage(), "File access denied");

    WriteFileBytes(folder.Path("locked.txt"), "1 a\r\n");
    ASSERT_EQ(::chmod(folder.Path("locked.txt").c_str(), 0), 0);
    ScopedFilePermissionsEnforced enforced;
    if (!enforced.Works())
        GTEST_SKIP() << "file permissions cannot be enforced here";
    file.AssignFile("locked.txt");
    file.Reset();
    EXPECT_EQ(CheckMessage(), "File access denied");
}

struct NotAFileCase {
    const char* title;
    std::function<void(const std::string& path)> make;
};

class NotAFileTest : public TextFileTest, public ::testing::WithParamInterface<NotAFileCase> {};

TEST_P(NotAFileTest, ResetRefusesAtOnceWhatIsNotARegularFile)
{
    // A named pipe would block the open until a writer comes, a device
    // could be read for ever: only a regular file is read, anything else is
    // "File access denied" at once.
    GetParam().make(folder.Path("t.txt"));
    file.AssignFile("t.txt");
    file.Reset();
    EXPECT_EQ(CheckMessage(), "File access denied");
    EXPECT_EQ(file.ReadInteger(), 0);
    EXPECT_EQ(CheckMessage(), "File not open");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NotAFileTest,
    ::testing::Values(
        NotAFileCase{"NamedPipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
        NotAFileCase{"LinkToDevZero",
                     [](const std::string& path) { ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0); }},
        NotAFileCase{"LinkToDevNull",
                     [](const std::string& path) { ASSERT_EQ(::symlink("/dev/null", path.c_str()), 0); }},
        NotAFileCase{"Folder", [](const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0755), 0); }}),
    [](const ::testing::TestParamInfo<NotAFileCase>& info) { return std::string(info.param.title); });

TEST_F(TextFileTest, Reset_LinkToARegularFileIsRead)
{
    // A symbolic link to a table elsewhere is read like the table.
    WriteFileBytes(folder.Path("real.txt"), "7 x\r\n");
    ASSERT_EQ(::symlink("real.txt", folder.Path("t.txt").c_str()), 0);
    file.AssignFile("t.txt");
    file.Reset();
    EXPECT_EQ(CheckMessage(), std::nullopt);
    EXPECT_EQ(file.ReadInteger(), 7);
}

struct SkippedCase {
    const char* text;
    std::string name;
    std::size_t skipped;
};

class LineBreaksSkippedTest : public TextFileTest, public ::testing::WithParamInterface<SkippedCase> {};

TEST_P(LineBreaksSkippedTest, ReadLnCountsTheLoneCarriageReturnsItSkips)
{
    // A carriage return that no line feed follows ended a line of an old
    // Macintosh file; ReadLn skips such lines unread and counts them.
    const SkippedCase& c = GetParam();
    OpenWith(c.text);
    EXPECT_EQ(file.ReadString(15), c.name);
    file.ReadLn();
    EXPECT_EQ(file.LineBreaksSkipped(), c.skipped);
}

INSTANTIATE_TEST_SUITE_P(Lines, LineBreaksSkippedTest,
                         ::testing::Values(SkippedCase{"a\r\nb\r\n", "a", 0}, SkippedCase{"a\nb\n", "a", 0},
                                           SkippedCase{"a\r", "a", 0}, SkippedCase{"a", "a", 0},
                                           SkippedCase{"abcdefghijklmnopq\r\n", "abcdefghijklmno", 0},
                                           SkippedCase{"a\rb\rc\r\n", "a", 2}, SkippedCase{"a\rb\rc\r", "a", 2},
                                           SkippedCase{"a\r\r\n", "a", 1}));

TEST_F(TextFileTest, Write_OnAFullDiskFailsAndKeepsTheOldFile)
{
    // The text is written when the file is closed; when the disk is full
    // then, the old file stays as it was and the error names the file and
    // the cause (a buffered write that failed must not be reported as a
    // success, nor replace the old file with an empty one).
    QDir(folder.folder.path()).mkdir("tiny");
    const auto result = OnTinyTmpfs(folder.Path("tiny"), [] {
        WriteFileBytes("t.txt", "old content\r\n");
        FillTheDisk();
        TTextFile full;
        full.AssignFile("t.txt");
        full.Rewrite();
        full.WriteString("new content that needs a block of its own");
        full.WriteLn();
        std::string opened = std::to_string(full.IOResult());
        full.CloseFile();
        std::string closed;
        try {
            full.IOCheck();
        } catch (const EInOutError& error) {
            closed = error.Message();
        }
        const QStringList files = QDir::current().entryList(QDir::Files | QDir::Hidden | QDir::System);
        return std::vector<std::string>{opened, closed, ReadFileBytes("t.txt"), files.join(' ').toStdString(),
                                        QDir::currentPath().toStdString()};
    });
    if (!result)
        GTEST_SKIP() << "no private tmpfs can be mounted here";
    const std::vector<std::string>& fields = *result;
    ASSERT_EQ(fields.size(), 5u);
    EXPECT_EQ(fields[0], "0") << "writing into the buffer succeeds";
    EXPECT_EQ(fields[1], "Cannot save " + fields[4] + "/t.txt: No space left on device");
    EXPECT_EQ(fields[2], "old content\r\n");
    EXPECT_EQ(fields[3], "filler t.txt") << "no stray files";
}

TEST_F(TextFileTest, Write_ProducesTheBytesAndReplacesTheOldFileOnlyAtClose)
{
    // Until Close the old file is whole; afterwards it holds exactly what
    // was written, line ends as carriage return and line feed.
    WriteFileBytes(folder.Path("t.txt"), "old content\r\n");
    file.AssignFile("t.txt");
    file.Rewrite();
    file.IOCheck();
    file.WriteInteger(-12);
    file.WriteChar(' ');
    file.WriteString("name \xE9");
    file.WriteLn();
    file.IOCheck();
    EXPECT_EQ(ReadFileBytes(folder.Path("t.txt")), "old content\r\n");
    file.CloseFile();
    file.IOCheck();
    EXPECT_EQ(ReadFileBytes(folder.Path("t.txt")), "-12 name \xE9\r\n");
    EXPECT_EQ(QDir(folder.folder.path()).entryList(QDir::Files), QStringList{"t.txt"}) << "no stray files";
}

TEST_F(TextFileTest, Write_AbandonedFileLeavesTheOldOneAlone)
{
    // A file dropped before Close (an error on the way) never replaces the
    // old one.
    WriteFileBytes(folder.Path("t.txt"), "old\r\n");
    {
        TTextFile abandoned;
        abandoned.AssignFile("t.txt");
        abandoned.Rewrite();
        abandoned.WriteString("half");
    }
    EXPECT_EQ(ReadFileBytes(folder.Path("t.txt")), "old\r\n");
    EXPECT_EQ(QDir(folder.folder.path()).entryList(QDir::Files), QStringList{"t.txt"});
}

TEST_F(TextFileTest, Rewrite_InReadOnlyFolderRaisesNamingTheFileAndCause)
{
    // A file that cannot be created is reported with its name and the
    // reason, and the old file is kept.
    WriteFileBytes(folder.Path("t.txt"), "old\r\n");
    ASSERT_EQ(::chmod(folder.folder.path().toLocal8Bit().constData(), 0555), 0);
    {
        ScopedFilePermissionsEnforced enforced;
        if (!enforced.Works()) {
            ::chmod(folder.folder.path().toLocal8Bit().constData(), 0755);
            GTEST_SKIP() << "file permissions cannot be enforced here";
        }
        file.AssignFile("t.txt");
        file.Rewrite();
        const std::optional<std::string> message = CheckMessage();
        ASSERT_TRUE(message.has_value());
        EXPECT_NE(message->find("t.txt"), std::string::npos) << *message;
        EXPECT_NE(message->find("ermission denied"), std::string::npos) << *message;
        file.WriteString("new");
        file.CloseFile();
        EXPECT_EQ(CheckMessage(), "File not open") << "a file that was not created is not written";
    }
    ::chmod(folder.folder.path().toLocal8Bit().constData(), 0755);
    EXPECT_EQ(ReadFileBytes(folder.Path("t.txt")), "old\r\n");
}

TEST_F(TextFileTest, WrongModeIsReportedNotIgnored)
{
    // Reading a file open for writing, or closing a closed one, leaves the
    // library's error pending.
    file.AssignFile("t.txt");
    file.CloseFile();
    EXPECT_EQ(CheckMessage(), "File not open");
    file.Rewrite();
    file.ReadInteger();
    EXPECT_EQ(CheckMessage(), "File not open for input");
}

}  // namespace
