/*
 * Runs the same storage tests against each database kind returned by backends::Kinds(), each test
 * on a freshly made database. They check that scores survive reconnecting, how ReadBoard ranks
 * each name by its best score and caps the board, and that names are stored byte for byte. They
 * also check that two connections writing at once lose nothing, and that failed writes and
 * unusable locations raise DatabaseError. Checks for one kind reach the database directly, through
 * sqlite3 or a server control program named in the environment.
 */
#include "database.h"

#include "database_backends.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

using backends::FreshDatabase;
using backends::Kind;
using scores::Board;
using scores::DatabaseError;
using scores::DatabaseOptions;
using scores::OpenDatabase;
using scores::StoredSubmission;

const std::string game = "vexolan_v2.0";

// Appends the decimal number to the stem, so "g" and 100 give "g100". The game ids g100 to g120
// all have three digits, so their byte order matches their numeric order.
std::string Numbered(const char* stem, int number)
{
    std::string text = stem;
    text += std::to_string(number);
    return text;
}

// Each test gets its own FreshDatabase of the parameter's kind. options is a member so a test can
// change it before a later Open.
class StorageTest : public ::testing::TestWithParam<Kind> {
protected:
    FreshDatabase fresh{GetParam()};
    DatabaseOptions options{std::chrono::milliseconds(5000)};

    // Every call opens a new connection to the same location.
    std::unique_ptr<scores::Database> Open() { return OpenDatabase(fresh.location, options); }
};

TEST_P(StorageTest, SchemaIsMadeOnFirstOpenAndStoredScoresOutliveTheConnection)
{
    {
        // This connection is closed at the end of the block, before the reopen below.
        auto database = Open();
        database->Store({game, "first", 5, 1000, "192.0.2.1"});
    }
    auto reopened = Open();  // the schema is there: nothing is made twice
    reopened->Store({game, "second", 7, 2000, "2001:db8::1"});
    // Rows come back for one game in the order they were stored.
    const std::vector<StoredSubmission> rows = reopened->Submissions(game);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "first");
    EXPECT_EQ(rows[0].score, 5);
    EXPECT_EQ(rows[0].receivedMs, 1000);
    EXPECT_EQ(rows[0].client, "192.0.2.1");
    EXPECT_EQ(rows[1].client, "2001:db8::1");
    if (GetParam() == Kind::sqlite) {
        // WAL mode is a property of the file: a plain connection sees it.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(fresh.location.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr);
        ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }
}

// Trace: bob reaches 30 at 2000 ms and ann only at 3000 ms, so bob leads; both share rank 1, and
// cy's 20 gets rank 3, skipping 2. latest holds all seven stores newest first, so the 7000 ms one
// for "other" comes first and ann's 10 at 1000 ms comes last.
TEST_P(StorageTest, EachNameIsRankedByItsBestWithTheDateItFirstReachedIt)
{
    auto database = Open();
    database->Store({game, "ann", 10, 1000, "a"});
    database->Store({game, "bob", 30, 2000, "b"});
    database->Store({game, "ann", 30, 3000, "a"});   // ann reaches 30 after bob: ranked after him
    database->Store({game, "ann", 30, 4000, "a"});   // the same best again keeps the first date
    database->Store({game, "bob", 5, 5000, "b"});    // a worse score changes nothing
    database->Store({game, "cy", 20, 6000, "c"});
    database->Store({"other", "dee", 99, 7000, "d"});

    const Board board = database->ReadBoard();
    ASSERT_EQ(board.games.size(), 2u);
    EXPECT_EQ(board.games[0].gameId, "other");  // game ids in byte order
    const auto& top = board.games[1].top;
    EXPECT_EQ(board.games[1].gameId, game);
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0].name, "bob");
    EXPECT_EQ(top[0].rank, 1);
    EXPECT_EQ(top[0].score, 30);
    EXPECT_EQ(top[0].reachedMs, 2000);
    EXPECT_EQ(top[1].name, "ann");
    EXPECT_EQ(top[1].rank, 1);  // the same score shares the rank
    EXPECT_EQ(top[1].reachedMs, 3000);
    EXPECT_EQ(top[2].name, "cy");
    EXPECT_EQ(top[2].rank, 3);
    EXPECT_FALSE(board.moreGames);

    ASSERT_EQ(board.latest.size(), 7u);
    EXPECT_EQ(board.latest[0].name, "dee");
    EXPECT_EQ(board.latest[6].name, "ann");
    EXPECT_EQ(board.latest[6].score, 10);
    // Six, not seven: the submission to "other" belongs to another game.
    EXPECT_EQ(database->Submissions(game).size(), 6u) << "every submission is kept, not just the bests";
}

TEST_P(StorageTest, NamesAreKeptAsBytes)
{
    // Latin-1 and UTF-8 spellings, a zero byte and markup are all different names, stored exactly.
    auto database = Open();
    const std::vector<std::string> names = {"J\xFCrgen", "J\xC3\xBCrgen", std::string("a\0b", 3), "<b>x</b>", "",
                                            "\xFF\xFE"};
    for (std::size_t i = 0; i < names.size(); ++i)
        database->Store({game, names[i], static_cast<int>(i), 1000, "a"});
    const auto rows = database->Submissions(game);
    ASSERT_EQ(rows.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(rows[i].name, names[i]);
    // Six different names give six board entries, so none were merged with another.
    EXPECT_EQ(database->ReadBoard().games.at(0).top.size(), names.size());
}

TEST_P(StorageTest, TheBoardShowsAtMostItsLimits)
{
    // 100 names per game, 20 game ids (saying there are more), 20 latest submissions.
    auto database = Open();
    for (int i = 0; i < 105; ++i)
        database->Store({game, Numbered("p", i), i, 1000 + i, "a"});
    for (int g = 0; g < 21; ++g)
        database->Store({Numbered("g", 100 + g), "x", 1, 5000, "a"});
    const Board board = database->ReadBoard();
    // The 21 ids g100 to g120 plus this game make 22, so the cap cuts some and moreGames is set.
    // "g" sorts before "v", so g100 comes first.
    EXPECT_EQ(board.games.size(), scores::boardGames);
    EXPECT_TRUE(board.moreGames);
    EXPECT_EQ(board.games[0].gameId, "g100");
    EXPECT_EQ(board.latest.size(), scores::boardLatest);
    // All 21 game stores share the time 5000, and the last one stored, g120, is expected first.
    EXPECT_EQ(board.latest[0].gameId, "g120");

    // A game alone on its board: its first 100 names, best first.
    FreshDatabase second(GetParam());
    auto single = OpenDatabase(second.location, options);
    for (int i = 0; i < 105; ++i)
        single->Store({game, Numbered("p", i), i, 1000 + i, "a"});
    const auto top = single->ReadBoard().games.at(0).top;
    ASSERT_EQ(top.size(), scores::boardNamesPerGame);
    // Scores run from 0 to 104, so the top 100 go from p104 with 104 down to p5 with 5, whose rank
    // is 100.
    EXPECT_EQ(top.front().name, "p104");
    EXPECT_EQ(top.back().name, "p5");
    EXPECT_EQ(top.back().rank, 100);
}

// Each thread has its own connection and stores 150 scores under its own name. All 300 rows must
// arrive, and each name's best is 149.
TEST_P(StorageTest, TwoConnectionsWritingAtOnceLoseNothing)
{
    auto first = Open();
    auto second = Open();
    constexpr int perWriter = 150;
    const auto write = [&](scores::Database* database, const std::string& who) {
        for (int i = 0; i < perWriter; ++i)
            database->Store({game, who, i, i, who});
    };
    std::thread one(write, first.get(), "one");
    std::thread two(write, second.get(), "two");
    one.join();
    two.join();
    const auto rows = first->Submissions(game);
    EXPECT_EQ(rows.size(), 2u * perWriter);
    const auto top = first->ReadBoard().games.at(0).top;
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].score, perWriter - 1);
    EXPECT_EQ(top[1].score, perWriter - 1);
}

TEST_P(StorageTest, AWriteThatCannotGoThroughFailsAndStoresNothing)
{
    auto database = Open();
    database->Store({game, "before", 1, 1, "a"});
    // hurried is opened with a 300 ms wait limit, while database was opened with 5000 ms.
    options.waitLimit = std::chrono::milliseconds(300);
    auto hurried = Open();
    if (GetParam() == Kind::sqlite) {
        // Another writer holds the file past the wait limit.
        sqlite3* holder = nullptr;
        ASSERT_EQ(sqlite3_open(fresh.location.c_str(), &holder), SQLITE_OK);
        // An exclusive transaction on another connection keeps the file locked for longer than 300
        // ms, so Store must give up and throw.
        ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_THROW(hurried->Store({game, "blocked", 2, 2, "a"}), DatabaseError);
        sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(holder);
    } else {
        // The database server stops, and comes back.
        const char* control = std::getenv("VEXOLAN_TEST_POSTGRES_CTL");
        // Without the control program the test fails here rather than skipping.
        ASSERT_NE(control, nullptr);
        ASSERT_EQ(std::system((std::string(control) + " stop -m fast >/dev/null").c_str()), 0);
        EXPECT_THROW(hurried->Store({game, "blocked", 2, 2, "a"}), DatabaseError);
        EXPECT_THROW(hurried->ReadBoard(), DatabaseError);
        ASSERT_EQ(std::system((std::string(control) + " start >/dev/null").c_str()), 0);
    }
    // The same connection works again once the database does.
    hurried->Store({game, "after", 3, 3, "a"});
    const auto rows = hurried->Submissions(game);
    // Exactly two rows: the blocked store left nothing behind.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "before");
    EXPECT_EQ(rows[1].name, "after");
}

TEST_P(StorageTest, AnUnusableLocationIsANamedErrorWithoutItsPassword)
{
    if (GetParam() == Kind::sqlite) {
        // A plain text file in the test's folder is not a database, and the error must name its
        // path.
        const std::string notADatabase = (fresh.folder / "notes.txt").string();
        std::ofstream(notADatabase) << "these are not the scores you are looking for, not at all, no\n";
        try {
            OpenDatabase(notADatabase, options);
            FAIL() << "opened";
        } catch (const DatabaseError& error) {
            EXPECT_NE(std::string(error.what()).find(notADatabase), std::string::npos) << error.what();
        }
    } else {
        std::string url = backends::PostgresUrl("no_such_database");
        // Nine is the length of "postgres@". The replacement puts a password into the URL, and the
        // error must name the database without showing that password.
        url.replace(url.find("postgres@"), 9, "postgres:hunter2@");
        try {
            OpenDatabase(url, options);
            FAIL() << "opened";
        } catch (const DatabaseError& error) {
            EXPECT_NE(std::string(error.what()).find("no_such_database"), std::string::npos) << error.what();
            EXPECT_EQ(std::string(error.what()).find("hunter2"), std::string::npos) << error.what();
        }
    }
}

// The suite runs once per kind, with KindName naming each instance.
INSTANTIATE_TEST_SUITE_P(Databases, StorageTest, ::testing::ValuesIn(backends::Kinds()), backends::KindName);

}  // namespace
