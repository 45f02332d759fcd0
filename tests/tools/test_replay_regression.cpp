// The long replay regressions: whole games of 20 000 ticks from seed 47 and
// a fixed key script, pinned by the SHA-256 digests of their traces; one from
// a score of 0, one started at score 2549 (--start-score), where the enemies
// are fastest, the cap is above the 20 entries of the ship list and the level
// wraps to 0 at the first kill.
//
// The trace holds every field of every ship and shot after every tick, each
// Double to the last bit, and every sound in call order. The digest therefore
// moves with any change to the order of the random draws, to the arithmetic
// (extended precision, rounding, the 2000/2001 factors, the bounce and clamp
// order), to the order of the steps of a tick, of the lists or of the sounds,
// and to the trace format itself. When it moves on purpose, regenerate it and
// the checkpoints with
//     vexolan-replay --ticks 20000 --input regression-keys.txt --trace -
//     vexolan-replay --ticks 20000 --input regression-keys.txt --start-score 2549 --trace -
// and say in the commit why the game changed.

#include "options.h"
#include "runner.h"
#include "script.h"
#include "trace.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

namespace {

// SHA-256 of the whole traces of the runs below, made from the game as released.
constexpr char pinnedDigest[] = "c817a08363e239c949f0cbd36f9262d2725ea3f2048da2aaf795f7e064a27baa";
constexpr char pinnedHighDigest[] = "c270adfe57ded0fd53f8ca7c7e97deea01347224726c8febed537cf20eeb4d17";

const std::string dataFolder = VEXOLAN_REPLAY_DATA;

// The pinned tick lines of a checkpoints file, by tick.
std::map<std::int64_t, std::string> Checkpoints(const std::string& fileName)
{
    std::map<std::int64_t, std::string> lines;
    std::ifstream file(dataFolder + "/" + fileName);
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind("tick ", 0) == 0)
            lines[std::stoll(line.substr(5))] = line;
    }
    return lines;
}

// Seed 47 and the regression keys over 20 000 ticks from the start score give
// the pinned trace: the tick lines at the checkpoints first (they tell where a
// change began), then the digest of the whole trace.
void ExpectPinnedTrace(std::int32_t startScore, const std::string& checkpointsFile, std::size_t checkpointCount,
                       const char* digestExpected)
{
    std::map<std::int64_t, std::string> checkpoints = Checkpoints(checkpointsFile);
    ASSERT_EQ(checkpoints.size(), checkpointCount) << checkpointsFile << " is incomplete";

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::string path = folder.filePath("trace.txt").toStdString();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ReplayOptions options;
    options.ticks = 20000;
    options.seed = 47;
    options.startScore = startScore;
    {
        TraceWriter writer(file, path);
        RunReplay(options, LoadScript(dataFolder + "/regression-keys.txt"), &writer, nullptr);
    }
    std::fclose(file);

    std::ifstream trace(path);
    std::string line;
    std::int64_t firstDifference = -1;
    while (std::getline(trace, line)) {
        if (line.rfind("tick ", 0) != 0)
            continue;
        auto pinned = checkpoints.find(std::stoll(line.substr(5)));
        if (pinned == checkpoints.end())
            continue;
        EXPECT_EQ(line, pinned->second);
        if (line != pinned->second && firstDifference < 0)
            firstDifference = pinned->first;
        checkpoints.erase(pinned);
    }
    EXPECT_TRUE(checkpoints.empty()) << "the trace ended before tick " << checkpoints.begin()->first;

    QFile whole(QString::fromStdString(path));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    QCryptographicHash digest(QCryptographicHash::Sha256);
    ASSERT_TRUE(digest.addData(&whole));
    EXPECT_EQ(digest.result().toHex().toStdString(), digestExpected)
        << (firstDifference >= 0 ? "first differing checkpoint: tick " + std::to_string(firstDifference)
                                 : std::string("every checkpoint matches: the change lies between them"));
}

TEST(ReplayRegression, TwentyThousandTicksGiveThePinnedTrace)
{
    ExpectPinnedTrace(0, "regression-checkpoints.txt", 22, pinnedDigest);
}

// The same keys in a game started at score 2549: level 255 (enemies at speed
// 13.2, the cap of 22 held to the list's 20 entries) until the first kill
// wraps the level to 0.
TEST(ReplayRegression, TwentyThousandTicksFromScore2549GiveThePinnedTrace)
{
    ExpectPinnedTrace(2549, "regression-high-checkpoints.txt", 25, pinnedHighDigest);
}

}  // namespace
