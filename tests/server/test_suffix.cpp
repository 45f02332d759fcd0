/*
 * Tests ReadSuffix, which takes the suffix from a file when given a path and from the environment
 * variable scores::suffixVariable otherwise. A suffix must be 22 printable ASCII characters. A
 * file may end in one line break and must not be readable by others. Each refusal is a SuffixError
 * whose text names the problem without quoting the suffix.
 */
#include "suffix.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Mixes letters, a digit, a space, quotes and punctuation, all of which must be accepted.
const std::string goodSuffix = "Ab3 ~!\"#$%&'()*+,-./:;";  // 22 printable characters

class SuffixFileTest : public ::testing::Test {
protected:
    std::filesystem::path folder;

    void SetUp() override
    {
        char pattern[] = "/tmp/vexolan-suffix.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        // Clears the variable so a value from outside or from another test cannot satisfy a read
        // with no file.
        unsetenv(scores::suffixVariable);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Writes the text unchanged, with mode 0600 by default, the mode the reader accepts.
    std::string Write(const std::string& text, mode_t mode = 0600)
    {
        const std::string path = (folder / "suffix").string();
        std::ofstream(path, std::ios::binary) << text;
        chmod(path.c_str(), mode);
        return path;
    }

    // The error text, which must never hold the suffix.
    std::string Refusal(const std::optional<std::string>& file)
    {
        try {
            scores::ReadSuffix(file);
        } catch (const scores::SuffixError& error) {
            return error.what();
        }
        // Reaching here means ReadSuffix returned normally, which counts as a failure.
        ADD_FAILURE() << "no error";
        return {};
    }
};

TEST_F(SuffixFileTest, TheFileMayEndInOneLineBreak)
{
    for (const std::string ending : {"", "\n", "\r\n"})
        EXPECT_EQ(scores::ReadSuffix(Write(goodSuffix + ending)), goodSuffix);
}

TEST_F(SuffixFileTest, WrongLengthOrCharactersAreRefusedWithoutShowingTheText)
{
    const std::string secretish = "secret-text-0123456789";
    std::string refusal = Refusal(Write(secretish + "X"));
    EXPECT_NE(refusal.find("22 characters long, not 23"), std::string::npos) << refusal;
    EXPECT_EQ(refusal.find("secret-text"), std::string::npos);
    // A tab is not printable, though the length is right.
    refusal = Refusal(Write(secretish.substr(0, 21) + "\t"));
    EXPECT_NE(refusal.find("printable ASCII"), std::string::npos) << refusal;
    refusal = Refusal(Write(secretish.substr(0, 20) + "\xC3\xA9"));
    EXPECT_NE(refusal.find("printable ASCII"), std::string::npos) << refusal;
    // Only one line break is dropped, so the second one counts and makes 23.
    EXPECT_NE(Refusal(Write(goodSuffix + "\n\n")).find("not 23"), std::string::npos);
}

TEST_F(SuffixFileTest, AFileOthersMayReadIsRefused)
{
    const std::string refusal = Refusal(Write(goodSuffix, 0644));
    EXPECT_NE(refusal.find("chmod 600"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find((folder / "suffix").string()), std::string::npos) << "names the file";
}

TEST_F(SuffixFileTest, AMissingFileIsNamed)
{
    const std::string refusal = Refusal((folder / "nothing").string());
    EXPECT_NE(refusal.find("nothing"), std::string::npos);
    EXPECT_NE(refusal.find("No such file"), std::string::npos);
}

TEST_F(SuffixFileTest, WithoutAFileTheEnvironmentHoldsIt)
{
    EXPECT_NE(Refusal(std::nullopt).find(scores::suffixVariable), std::string::npos);
    setenv(scores::suffixVariable, goodSuffix.c_str(), 1);
    EXPECT_EQ(scores::ReadSuffix(std::nullopt), goodSuffix);
    setenv(scores::suffixVariable, "short", 1);
    // The length is reported for the environment value too: "short" has 5.
    EXPECT_NE(Refusal(std::nullopt).find("not 5"), std::string::npos);
    unsetenv(scores::suffixVariable);
}

}  // namespace
