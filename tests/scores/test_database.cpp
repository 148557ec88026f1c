// Both backends: the boards' order, weeks, ranks, duplicates, names and migrations.
#include <gtest/gtest.h>

#include "scores/identity.h"
#include "scores_fixture.h"

namespace sk::scores {
namespace {

// Runs the same board tests on each backend that testing::backends() lists, with a fresh database
// for each test. Tests make players with account(), feed runs through run() and then read the
// boards back by week start, where week 0 spans all weeks. The setting is kept beside the open
// database so that a test can close it and open the same data again.
class ScoresDatabase : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        setting = testing::freshDatabase(GetParam());
        db = openDatabase(setting);
    }
    // The counter goes into the token hash and the creation time, so two accounts of the same name
    // still get different tokens.
    int64_t account(const std::string& name) {
        ++next;
        return db->createAccount(sha256Hex(name + std::to_string(next)), name, 1000 + next).id;
    }
    // The key alone sets the recording hash, the run key and the digest, so repeating a key
    // submits the same run again. The week is passed apart from the time: `at` only breaks ties
    // here and need not fall inside `week`.
    RecordOutcome run(int64_t accountId, int64_t tiles, int64_t at, const std::string& key,
                      int64_t week = 7 * 86400) {
        RunRecord r;
        r.accountId = accountId;
        r.recordingHash = sha256Hex(key);
        r.runKey = "v/" + key;
        r.tiles = tiles;
        r.digest = key;
        r.simulationVersion = "v";
        r.submittedAt = at;
        // The explicit length keeps the leading zero byte; without it the string would end there
        // and be empty.
        r.recording = std::string("\0\1bytes", 7);
        return db->recordRun(r, week);
    }
    std::string setting;
    std::unique_ptr<Database> db;
    int next = 0;
};

TEST_P(ScoresDatabase, TheBoardOrdersByTilesThenByWhoGotThereFirst) {
    const int64_t a = account("Ada"), b = account("Bo"), c = account("Cy"), d = account("Di");
    ASSERT_EQ(run(a, 50, 10, "a1"), RecordOutcome::Recorded);
    ASSERT_EQ(run(b, 70, 20, "b1"), RecordOutcome::Recorded);
    ASSERT_EQ(run(c, 50, 5, "c1"), RecordOutcome::Recorded);   // ties Ada, earlier
    ASSERT_EQ(run(a, 40, 30, "a2"), RecordOutcome::Recorded);  // lower: Ada's best stays 50
    ASSERT_EQ(run(d, 90, 40, "d1", 14 * 86400), RecordOutcome::Recorded);  // another week

    const auto top = db->top(0, 100);
    ASSERT_EQ(top.size(), 4u);
    // Di has 90 and Bo 70; Cy and Ada tie at 50, and Cy's run at 5 came before Ada's at 10.
    const int64_t order[] = {d, b, c, a};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(top[i].accountId, order[i]) << i;
        EXPECT_EQ(top[i].rank, int64_t(i + 1));
    }
    EXPECT_EQ(top[3].tiles, 50);
    EXPECT_EQ(db->rowOf(0, a)->rank, 4);
    EXPECT_EQ(db->rowOf(0, c)->rank, 3);
    EXPECT_EQ(db->rowOf(7 * 86400, a)->rank, 3);  // Di's run is of the next week
    EXPECT_EQ(db->boardSize(7 * 86400), 3);
    EXPECT_EQ(db->boardSize(14 * 86400), 1);
    EXPECT_FALSE(db->rowOf(14 * 86400, a));
    // The third argument skips rows: past Di, the two rows are Bo and Cy.
    ASSERT_EQ(db->top(0, 2, 1).size(), 2u);
    EXPECT_EQ(db->top(0, 2, 1)[0].accountId, b);
}

TEST_P(ScoresDatabase, TheRowsAroundAPlayerFollowTheBoardsOrderAndRanks) {
    // 30 players; ties of three at each tile count, broken by who got there first.
    std::vector<int64_t> ids;
    for (int i = 0; i < 30; ++i) {
        ids.push_back(account("Player " + std::to_string(i)));
        // Later players get earlier times, so each tie runs against the order of creation: players
        // 0, 1 and 2 all have 100 tiles, and the board opens with 2, 1, 0. Ordering ties by
        // account id would fail here.
        ASSERT_EQ(run(ids.back(), 100 - i / 3, 1000 - i, "p" + std::to_string(i)),
                  RecordOutcome::Recorded);
    }
    const auto board = db->top(0, 100);
    ASSERT_EQ(board.size(), 30u);
    struct Case {
        size_t index;  // of the player on the board
        size_t first, count;
    };
    // Up to four rows above and five below, cut at the board's ends: index 14 gives rows 10 to 19,
    // index 2 has only two above (2 + 1 + 5 = 8), and index 27 only two below (4 + 1 + 2 = 7).
    const Case cases[] = {{0, 0, 6}, {2, 0, 8}, {14, 10, 10}, {27, 23, 7}, {29, 25, 5}};
    for (const Case& c : cases) {
        const auto rows = db->around(0, board[c.index].accountId, 4, 5);
        ASSERT_EQ(rows.size(), c.count) << c.index;
        for (size_t k = 0; k < rows.size(); ++k) {
            EXPECT_EQ(rows[k].accountId, board[c.first + k].accountId) << c.index << "/" << k;
            // Ranks count from the top of the whole board, not of the slice: the slice around
            // index 14 starts at rank 11.
            EXPECT_EQ(rows[k].rank, int64_t(c.first + k + 1)) << c.index << "/" << k;
        }
        EXPECT_EQ(db->rowOf(0, board[c.index].accountId)->rank, int64_t(c.index + 1));
    }
    EXPECT_TRUE(db->around(0, 999999, 4, 5).empty());
}

TEST_P(ScoresDatabase, ARunIsRecordedOnceAndKeepsItsOwner) {
    const int64_t a = account("Ada"), b = account("Bo");
    ASSERT_EQ(run(a, 50, 10, "r"), RecordOutcome::Recorded);
    // A different submission time does not make it a new run.
    EXPECT_EQ(run(a, 50, 11, "r"), RecordOutcome::Duplicate);
    EXPECT_EQ(run(b, 50, 12, "r"), RecordOutcome::OtherAccounts);
    EXPECT_EQ(db->runOwner(sha256Hex("r"), ""), a);
    EXPECT_EQ(db->runOwner("nothing", "v/r"), a);  // the same run in another encoding
    EXPECT_FALSE(db->runOwner("nothing", "nothing"));
    // The refused submission left Bo without a row.
    EXPECT_FALSE(db->rowOf(0, b));
}

TEST_P(ScoresDatabase, NamesAreKeptAsTheyCameAndCollisionsSeen) {
    // The quote would end a string literal if the name were pasted into the SQL text, so reading
    // it back unchanged shows it was stored as data.
    const std::string odd = "x'); DROP TABLE accounts; --";
    const int64_t a = db->createAccount(sha256Hex("t1"), odd, 1).id;
    const int64_t b = account("Ada");
    EXPECT_EQ(db->accountByTokenHash(sha256Hex("t1"))->name, odd);
    EXPECT_FALSE(db->accountByTokenHash(sha256Hex("t2")));
    // The account asked about does not count against itself: Ada is the only Ada until the rename
    // below, and case is ignored after it.
    EXPECT_FALSE(db->nameShared(b, "Ada"));
    db->renameAccount(a, "ADA");
    EXPECT_TRUE(db->nameShared(b, "Ada"));
    EXPECT_TRUE(db->nameShared(a, "ada"));
    ASSERT_EQ(run(a, 5, 1, "a"), RecordOutcome::Recorded);
    EXPECT_TRUE(db->top(0, 10)[0].nameShared);
    EXPECT_EQ(db->top(0, 10)[0].name, "ADA");
}

TEST_P(ScoresDatabase, ReopeningFindsTheSchemaCurrentAndTheDataThere) {
    const int64_t a = account("Ada");
    ASSERT_EQ(run(a, 50, 10, "r"), RecordOutcome::Recorded);
    // Closes the first connection before the second opens; assignment alone would open the new one
    // while the old still lives.
    db.reset();
    db = openDatabase(setting);  // migrations run again: nothing to do
    EXPECT_EQ(db->rowOf(0, a)->tiles, 50);
    EXPECT_NE(db->describe().find("schema 3"), std::string::npos) << db->describe();
}

// The backend's name becomes the test's suffix, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Backends, ScoresDatabase, ::testing::ValuesIn(testing::backends()),
                         [](const auto& info) { return info.param; });

TEST(ScoresDatabaseOpen, AnUnreachableDatabaseIsOneLineNamingTheSetting) {
    try {
        openDatabase("sqlite:/nonexistent/folder/scores.db");
        // Reached only if opening did not throw; FAIL also returns, so the second half is then not
        // run.
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("database"), std::string::npos) << e.what();
    }
    try {
        // The timeout bounds the wait where the connection is not refused at once.
        openDatabase("postgresql://nobody@127.0.0.1:1/none?connect_timeout=2");
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("`database` setting"), std::string::npos);
    }
}

}  // namespace
}  // namespace sk::scores
