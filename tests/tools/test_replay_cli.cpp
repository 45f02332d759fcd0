// The vexolan-replay program as a user runs it: exit statuses, messages,
// where the trace goes, and what stays in the trace after a failure.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program from `workingDir` (the game's assets folder unless given);
// `program` runs another program that runs it.
Outcome RunReplayProgram(const QStringList& args, const QString& workingDir = QDir::currentPath(),
                         const QString& program = VEXOLAN_REPLAY_EXE)
{
    QProcess process;
    process.setWorkingDirectory(workingDir);
    process.start(program, args);
    EXPECT_TRUE(process.waitForFinished(300000)) << "the runner did not finish";
    Outcome outcome;
    outcome.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    outcome.out = process.readAllStandardOutput().toStdString();
    outcome.err = process.readAllStandardError().toStdString();
    return outcome;
}

std::string ReadAll(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll().toStdString();
}

void WriteText(const QString& path, const std::string& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(text.data(), static_cast<qint64>(text.size()));
}

// A copy of the game's sprites and sounds without the one named file.
void CopyAssetsExcept(const QString& target, const QString& leftOut)
{
    QDir assets = QDir::current();
    const QStringList files = assets.entryList({"*.bmp", "*.wav", "*.waw"}, QDir::Files);
    ASSERT_TRUE(files.contains(leftOut)) << "no " << leftOut.toStdString() << " among the assets";
    for (const QString& name : files) {
        if (name == leftOut)
            continue;
        ASSERT_TRUE(QFile::copy(assets.filePath(name), QDir(target).filePath(name))) << name.toStdString();
    }
}

struct Refused {
    const char* name;
    QStringList args;
    std::string message;  // the start of standard error
};

class ReplayProgramRefuses : public testing::TestWithParam<Refused> {};

// A bad command line or an unusable file ends the program with status 2 and a
// message naming the fault, before any game runs or any trace is written.
TEST_P(ReplayProgramRefuses, ExitsWithStatusTwo)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    WriteText(folder.filePath("bad.txt"), "# keys\n10 left down\n5 left up\n");
    WriteText(folder.filePath("typo.txt"), "1 ctrl down\n\n3 ctlr up\n");

    Outcome outcome = RunReplayProgram(GetParam().args, folder.path());
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err.rfind(GetParam().message, 0), 0u) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_FALSE(QFile::exists(folder.filePath("trace.txt")));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReplayProgramRefuses,
    testing::Values(
        Refused{"UnknownOption", {"--fast"}, "vexolan-replay: unknown option \"--fast\"\nusage: vexolan-replay"},
        Refused{"BadNumber", {"--ticks", "1e3"}, "vexolan-replay: --ticks needs a whole number"},
        Refused{"MissingValue", {"--trace"}, "vexolan-replay: --trace needs a value"},
        Refused{"DecreasingTick",
                {"--input", "bad.txt", "--trace", "trace.txt"},
                "vexolan-replay: bad.txt:3: tick 5 comes after tick 10 (line 2); ticks must not decrease\n"},
        Refused{"MisspeltKey",
                {"--input", "typo.txt", "--trace", "trace.txt"},
                "vexolan-replay: typo.txt:3: unknown key \"ctlr\""},
        Refused{"EndlessLine",
                {"--input", "/dev/zero", "--trace", "trace.txt"},
                "vexolan-replay: /dev/zero:1: the line is longer than 4096 bytes\n"},
        Refused{"StartScoreAboveTheScoresRange",
                {"--start-score", "230679", "--trace", "trace.txt"},
                "vexolan-replay: --start-score needs a whole number from 0 to 230678, not \"230679\"\nusage: "},
        Refused{"MissingScript",
                {"--input", "none.txt", "--trace", "trace.txt"},
                "vexolan-replay: cannot read key script \"none.txt\": No such file or directory\n"},
        Refused{"MissingAssetsFolder",
                {"--assets", "nowhere", "--trace", "-"},
                "vexolan-replay: cannot enter the assets folder \"nowhere\": No such file or directory\n"},
        Refused{"TraceInMissingFolder",
                {"--trace", "no/such/trace.txt"},
                "vexolan-replay: cannot write the trace file \"no/such/trace.txt\": No such file or directory\n"}),
    [](const testing::TestParamInfo<Refused>& info) { return info.param.name; });

// A sprite that cannot be loaded while the game is created fails the run with
// status 1 and the platform's message; the trace file stays empty.
TEST(ReplayProgram, MissingSpriteAtCreationExitsWithStatusOne)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    CopyAssetsExcept(folder.path(), "background.bmp");
    QString trace = folder.filePath("trace.txt");

    Outcome outcome = RunReplayProgram({"--assets", folder.path(), "--trace", trace, "--ticks", "5"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "vexolan-replay: cannot create the game: Cannot open file background.bmp\n");
    EXPECT_EQ(ReadAll(trace), "");
}

// A failure inside a tick (the player's shot sprite missing on the first volley)
// stops the run with status 1 naming the tick; the trace keeps the whole record
// of tick 0 and nothing of tick 1.
TEST(ReplayProgram, FailureInTickKeepsEarlierRecordsWhole)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    CopyAssetsExcept(folder.path(), "simple2.bmp");
    QString trace = folder.filePath("trace.txt");

    Outcome outcome = RunReplayProgram({"--assets", folder.path(), "--trace", trace, "--ticks", "5"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "vexolan-replay: tick 1: Cannot open file simple2.bmp\n");
    EXPECT_EQ(ReadAll(trace),
              "tick 0 result 0 frame 0 score 0 seed 47 paused 0 mute 0 gauge 0 1 ships 1 shots 0 shotslen 50\n"
              "ship 0 1 234 614 200 0 1 4 - - 1 1 25 0\n");
}

// "--trace -" writes to standard output exactly what a trace file receives;
// --seed and --mute reach the game (the tick line's seed and mute fields).
TEST(ReplayProgram, TraceToStandardOutputEqualsTraceFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString trace = folder.filePath("trace.txt");
    Outcome toFile = RunReplayProgram({"--ticks", "300", "--seed", "12345", "--mute", "--trace", trace});
    Outcome toOut = RunReplayProgram({"--ticks", "300", "--seed", "12345", "--mute", "--trace", "-"});
    EXPECT_EQ(toFile.status, 0);
    EXPECT_EQ(toOut.status, 0);
    EXPECT_EQ(toOut.err, "");
    EXPECT_EQ(toOut.out, ReadAll(trace));
    EXPECT_EQ(toOut.out.rfind("tick 0 result 0 frame 0 score 0 seed 12345 paused 0 mute 1 ", 0), 0u);
}

// --start-score sets the score before the record of tick 0; a start score of
// 0 is the game as it always starts, byte for byte.
TEST(ReplayProgram, StartScoreShowsFromTickZero)
{
    Outcome high = RunReplayProgram({"--start-score", "2549", "--ticks", "1", "--trace", "-"});
    ASSERT_EQ(high.status, 0) << high.err;
    EXPECT_EQ(high.out.rfind("tick 0 result 0 frame 0 score 2549 seed 47 ", 0), 0u) << high.out;
    EXPECT_NE(high.out.find("\ntick 1 result 0 frame 1 score 2549 "), std::string::npos) << high.out;

    Outcome zero = RunReplayProgram({"--start-score", "0", "--ticks", "2000", "--trace", "-"});
    Outcome plain = RunReplayProgram({"--ticks", "2000", "--trace", "-"});
    EXPECT_EQ(zero.status, 0);
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(zero.out, plain.out);
}

// Paths on the command line count from where the program was started, not
// from the assets folder it moves into; without --assets it plays from the
// game's own folder.
TEST(ReplayProgram, RelativePathsFromTheStartingFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QDir(folder.path()).mkpath("keys");
    WriteText(folder.filePath("keys/left.txt"), "1 left down\n");

    Outcome outcome = RunReplayProgram(
        {"--input", "keys/left.txt", "--trace", "trace.txt", "--ticks", "2", "--frames", "pics"}, folder.path());
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(ReadAll(folder.filePath("trace.txt")).find("ship 0 1 226 614 "), std::string::npos);
    EXPECT_TRUE(QFile::exists(folder.filePath("pics/frame-000002.png")));
}

// Every file of a folder, hidden ones included, by name.
std::vector<std::string> FilesIn(const QString& folder)
{
    std::vector<std::string> names;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        names.push_back(name.toStdString());
    return names;
}

// Pictures on a disk that fills up: each is written whole or not at all. The
// run writes frames onto a tmpfs with room for two of them, mounted in a
// private mount namespace (so nothing is left mounted, whatever happens), and
// copies what the tmpfs holds out before the namespace ends. The run stops at
// the third picture naming the file and the cause; the two pictures before it
// equal those of a run with room to spare, byte for byte, and nothing else
// (no part of the third, no temporary file) is left.
TEST(ReplayProgram, FramesOnAFullDiskAreWholeOrAbsent)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString tiny = folder.filePath("tiny");
    const QString kept = folder.filePath("kept");
    const QString roomy = folder.filePath("roomy");
    ASSERT_TRUE(QDir().mkpath(tiny));
    ASSERT_TRUE(QDir().mkpath(kept));

    // A picture of the playfield takes about 230 kB.
    const char* script = "mount -t tmpfs -o size=600k vexolan-frames \"$1\" || exit 90\n"
                         "\"$2\" --ticks 10 --frames \"$1\"\n"
                         "status=$?\n"
                         "cp -a \"$1\"/. \"$3\" || exit 91\n"
                         "exit $status\n";
    Outcome full = RunReplayProgram(
        {"-m", "sh", "-c", script, "sh", tiny, VEXOLAN_REPLAY_EXE, kept}, QDir::currentPath(), "unshare");
    ASSERT_NE(full.status, 90) << "cannot mount a tmpfs in a private mount namespace (run as root): " << full.err;
    ASSERT_NE(full.status, 91) << full.err;
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "vexolan-replay: cannot write the picture " + tiny.toStdString() +
                            "/frame-000003.png: No space left on device\n");
    EXPECT_EQ(FilesIn(tiny), std::vector<std::string>()) << "the tmpfs stayed mounted outside the namespace";

    Outcome spare = RunReplayProgram({"--ticks", "2", "--frames", roomy});
    ASSERT_EQ(spare.status, 0) << spare.err;
    EXPECT_EQ(FilesIn(kept), (std::vector<std::string>{"frame-000001.png", "frame-000002.png"}));
    for (const std::string& name : FilesIn(roomy)) {
        const QString file = QString::fromStdString("/" + name);
        EXPECT_EQ(ReadAll(kept + file), ReadAll(roomy + file)) << name;
    }
}

// --bench reports the speed on standard error and leaves the trace alone.
TEST(ReplayProgram, BenchReportsOnStandardError)
{
    Outcome outcome = RunReplayProgram({"--ticks", "50", "--bench"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err.rfind("vexolan-replay: 50 ticks in ", 0), 0u) << outcome.err;
    EXPECT_NE(outcome.err.find(" ticks/s; one tick: median "), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find(" us, 99th percentile "), std::string::npos) << outcome.err;
}

}  // namespace
