// The game record: the values of a fresh install, the two reset sequences and
// their order, and that a kill in the middle of a sequence never leaves a
// half-written record in the file.
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "app/AppDelegate.h"
#include "tests/ShellFixture.h"

namespace {

using eng::StoreType;

// One double carries all three types, with a Bool held as 0 or 1. The type is kept beside it
// because an Int 0 and a Float 0 would otherwise look alike.
struct KeyValue {
    const char* key;
    StoreType type;
    double value;
};

// The scalar keys of a fresh install, in the order they are first written.
const std::vector<KeyValue> kFirstLaunchScalars = {
    {"FirstTimeLaunch", StoreType::Bool, 1},   {"FirstTimeLaunchHand", StoreType::Bool, 0},
    {"flgInfo", StoreType::Bool, 0},           {"globleScore", StoreType::Float, 0},
    {"globleHighScore", StoreType::Float, 0},  {"globleHammer", StoreType::Int, 2},
    {"globleflgAdsCnt", StoreType::Int, 0},    {"globleLvl", StoreType::Int, 1},
    {"globleProgrssScore", StoreType::Int, 1}, {"globle2048Count", StoreType::Int, 0},
    {"globleExtraCard", StoreType::Int, 0},    {"globleBg", StoreType::Int, 1},
    {"flgExtra1", StoreType::Bool, 0},         {"flgExtra2", StoreType::Bool, 0},
    {"flgExtra3", StoreType::Bool, 1},
};

// Goes column by column and puts each cell's card key directly before its rocket key. The order
// matters, because RecordSequence compares it with the order of the writes. Eight rows give 4 * 8
// * 2 = 64 keys and ten rows give 80.
std::vector<std::string> boardKeys(int rows) {
    std::vector<std::string> keys;
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < rows; ++r) {
            keys.push_back(GameRecord::cardKey(c, r));
            keys.push_back(GameRecord::rocketKey(c, r));
        }
    }
    return keys;
}

// Keeps the order of the parts and of the keys within each part, and does not drop duplicates.
std::vector<std::string> concat(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The 15 scalars come first and the 80 board keys after them, which makes the 95 writes expected
// of a first launch.
std::vector<std::string> firstLaunchOrder() {
    std::vector<std::string> keys;
    for (const KeyValue& kv : kFirstLaunchScalars) keys.push_back(kv.key);
    return concat({keys, boardKeys(10)});
}

// Notes what reaches the back end: group brackets and each write's keys.
class RecordingBackend : public eng::StoreBackend {
public:
    // Gives the store nothing to start from, so a test that needs a record has to write one
    // through the store first.
    std::map<std::string, eng::StoreValue> load() override { return {}; }
    // The keys of one write are joined by commas. If two changes reached the back end together,
    // the event would read "write a,b" and would not match the single-key lines that
    // RecordSequence expects.
    void write(const std::vector<std::pair<std::string, eng::StoreValue>>& changed) override {
        std::string keys;
        for (const auto& [k, v] : changed) keys += (keys.empty() ? "" : ",") + k;
        events.push_back("write " + keys);
    }
    void beginGroup() override { events.push_back("begin"); }
    void commitGroup() override { events.push_back("commit"); }
    // Noted so that a group that is given up shows as an extra event instead of passing unseen.
    void rollbackGroup() override { events.push_back("rollback"); }
    std::vector<std::string> events;
};

class GameRecordTest : public ShellTest {
protected:
    // The pointer is taken before ownership moves into the store. It stays valid only as long as
    // that store lives, so it must not be used after another store has been installed in its
    // place.
    RecordingBackend* installRecordingStore() {
        auto backend = std::make_unique<RecordingBackend>();
        RecordingBackend* raw = backend.get();
        eng::SettingsStore::install(std::make_unique<eng::SettingsStore>(std::move(backend)));
        return raw;
    }
    void expectValue(const std::string& key, StoreType type, double value) {
        // Stops here when the key is missing, since at() would throw on the next line. Only this
        // helper returns, and the calling test goes on to its next check.
        ASSERT_TRUE(store()->has(key)) << key;
        const eng::StoreValue& v = store()->entries().at(key);
        EXPECT_EQ(v.type, type) << key;
        EXPECT_EQ(v.value, value) << key;
    }
};

TEST_F(GameRecordTest, FirstLaunchWritesEveryKeyWithItsStartingValue) {
    GameRecord::initFirstLaunch();
    for (const KeyValue& kv : kFirstLaunchScalars) expectValue(kv.key, kv.type, kv.value);
    // Ten rows per column, although the board only ever uses eight.
    for (const std::string& key : boardKeys(10)) expectValue(key, StoreType::Int, 0);
    // Spells one key out by hand. The checks above build their keys with cardKey and rocketKey, so
    // they would not notice a change in the form of the names.
    EXPECT_TRUE(store()->has("globleCard_2_9"));
    // 15 scalars and 80 board keys make 95 entries. The count catches an extra key that the checks
    // by name would miss.
    EXPECT_EQ(store()->entries().size(), kFirstLaunchScalars.size() + 80);
}

// A game in progress: level, best score, theme, flags and a board.
void writeGameInProgress(eng::SettingsStore* s) {
    // Expects initFirstLaunch to have run, because it sets neither the rocket keys nor flags such
    // as flgInfo. The values differ from both the fresh and the reset ones where a reset should
    // change them: 4 hammers, against 2 on a fresh install and 1 after a reset.
    s->setIntegerForKey("globleLvl", 7);
    s->setFloatForKey("globleHighScore", 9000);
    s->setFloatForKey("globleScore", 1234);
    s->setIntegerForKey("globleHammer", 4);
    s->setIntegerForKey("globleflgAdsCnt", 2);
    s->setIntegerForKey("globleProgrssScore", 5);
    s->setIntegerForKey("globle2048Count", 3);
    s->setIntegerForKey("globleExtraCard", 1);
    s->setIntegerForKey("globleBg", 3);
    s->setBoolForKey("flgExtra1", true);
    s->setBoolForKey("flgExtra3", false);
    s->setBoolForKey("FirstTimeLaunchHand", true);
    for (int c = 0; c < 4; ++c) {
        // Cards run from 1 to 11 and are never 0, in rows 8 and 9 too. Column 1, row 8 holds 9 %
        // 11 + 1 = 10 and column 3, row 9 holds 12 % 11 + 1 = 2, the two values RecordReset looks
        // for afterwards.
        for (int r = 0; r < 10; ++r) s->setIntegerForKey(GameRecord::cardKey(c, r), (c + r) % 11 + 1);
    }
    s->flush();
}

// The record a sequence starts from.
enum class Before {
    // The store is left empty, without even the first launch values, since the sequence under test
    // is the one that writes them.
    FreshInstall,
    // A game in progress whose record was edited by hand: even the keys
    // nothing reads hold something, so every write of a reset changes a value.
    EditedGameInProgress,
    // A record the reset has just cleared: a second reset changes nothing.
    JustReset,
};

// Each sequence is one transaction whose writes are each flushed, and reach
// the file one key per flush in the sequence's order; a write of the value a
// key already holds has nothing to reach the file with, and a sequence that
// changes nothing opens no transaction on the file at all.
struct SequenceRow {
    const char* name;
    std::function<void()> run;
    std::vector<std::string> order;  // keys that reach the file, in order
    size_t flushes;                  // writes made, each flushed
    // RecordReset borrows this struct but reads only the name and run. The order, flushes and
    // starting record matter to RecordSequence alone.
    Before before = Before::EditedGameInProgress;
};

void PrintTo(const SequenceRow& r, std::ostream* os) { *os << r.name; }

class RecordSequence : public GameRecordTest, public ::testing::WithParamInterface<SequenceRow> {};

TEST_P(RecordSequence, IsOneTransactionOfFlushedWritesInOrder) {
    AppDelegate::setDeviceProfile();
    RecordingBackend* backend = installRecordingStore();
    if (GetParam().before != Before::FreshInstall) {
        GameRecord::initFirstLaunch();
        writeGameInProgress(store());
        // The first launch left the rocket keys at 0, and writing 0 over 0 would not reach the
        // back end. Setting them to 1 makes each of the reset's board writes show in the events.
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 10; ++r) store()->setIntegerForKey(GameRecord::rocketKey(c, r), 1);
        store()->flush();
    }
    if (GetParam().before == Before::JustReset) GameRecord::resetForNewGame();
    // Has to come after all the setup, including the extra reset above, whose writes would
    // otherwise be counted as those of the sequence under test.
    backend->events.clear();
    const uint64_t flushesBefore = store()->flushCount();
    SCORE = 512;

    GetParam().run();

    std::vector<std::string> expected;
    for (const std::string& key : GetParam().order) expected.push_back("write " + key);
    // The brackets are expected only around real changes. For a row with an empty order the back
    // end must see nothing at all, not an empty begin and commit.
    if (!expected.empty()) {
        expected.insert(expected.begin(), "begin");
        expected.push_back("commit");
    }
    EXPECT_EQ(backend->events, expected);
    // Counts flushes asked for, not writes that got through: resetting a record that is already
    // reset still makes 70 flushes while the event list stays empty.
    EXPECT_EQ(store()->flushCount() - flushesBefore, GetParam().flushes);
    // Only the resets have to clear the live score. For a first launch nothing is claimed about
    // it, so the 512 set above is not checked.
    if (GetParam().before != Before::FreshInstall) {
        EXPECT_EQ(SCORE, 0);
    }
}

// 2 keys, then 64 for the board, then 4 more give the 70 writes of this reset. Only 8 rows are
// listed, so a write to row 8 or 9 would fail the comparison.
const std::vector<std::string> kGameOverResetOrder =
    concat({{"globleScore", "globleflgAdsCnt"}, boardKeys(8),
            {"globle2048Count", "globleProgrssScore", "globleHammer", "globleExtraCard"}});

// Both resets make 70 writes but in different orders: the pause restart has 4 keys before the
// board and 2 after it. The last two rows both start from a record cleared by resetForNewGame, so
// the pause row also shows that the two resets end in the same values.
INSTANTIATE_TEST_SUITE_P(
    GameRecord, RecordSequence,
    ::testing::Values(
        SequenceRow{"FirstLaunch", GameRecord::initFirstLaunch, firstLaunchOrder(), 95, Before::FreshInstall},
        SequenceRow{"GameOverReset", GameRecord::resetForNewGame, kGameOverResetOrder, 70},
        SequenceRow{"PauseRestart", GameRecord::resetFromPause,
                    concat({{"globleExtraCard", "globleScore", "globleflgAdsCnt", "globle2048Count"}, boardKeys(8),
                            {"globleProgrssScore", "globleHammer"}}),
                    70},
        // Replay pressed after the game over screen's own reset: the second
        // reset is all writes of what the record holds.
        SequenceRow{"GameOverResetOfAResetRecord", GameRecord::resetForNewGame, {}, 70, Before::JustReset},
        SequenceRow{"PauseRestartOfAResetRecord", GameRecord::resetFromPause, {}, 70, Before::JustReset}),
    [](const auto& info) { return std::string(info.param.name); });

class RecordReset : public GameRecordTest, public ::testing::WithParamInterface<SequenceRow> {};

// Checks the values left behind, where RecordSequence checks the order of the writes. The rockets
// were already 0 after the first launch, so on the board it is the cards that show the clearing
// here.
TEST_P(RecordReset, ClearsTheGameAndKeepsLevelBestThemeAndFlags) {
    AppDelegate::setDeviceProfile();
    GameRecord::initFirstLaunch();
    writeGameInProgress(store());
    SCORE = 1234;

    GetParam().run();

    EXPECT_EQ(SCORE, 0);
    expectValue("globleScore", StoreType::Float, 0);
    expectValue("globleHammer", StoreType::Int, 1);
    expectValue("globleflgAdsCnt", StoreType::Int, 0);
    expectValue("globleProgrssScore", StoreType::Int, 1);
    expectValue("globle2048Count", StoreType::Int, 0);
    expectValue("globleExtraCard", StoreType::Int, 0);
    for (const std::string& key : boardKeys(8)) expectValue(key, StoreType::Int, 0);
    // Kept: the level counts on across games, and rows 8 and 9 are never touched again.
    expectValue("globleLvl", StoreType::Int, 7);
    expectValue("globleHighScore", StoreType::Float, 9000);
    expectValue("globleBg", StoreType::Int, 3);
    expectValue("flgExtra1", StoreType::Bool, 1);
    expectValue("flgExtra2", StoreType::Bool, 0);
    expectValue("flgExtra3", StoreType::Bool, 0);
    expectValue("FirstTimeLaunchHand", StoreType::Bool, 1);
    expectValue("FirstTimeLaunch", StoreType::Bool, 1);
    expectValue("flgInfo", StoreType::Bool, 0);
    expectValue(GameRecord::cardKey(1, 8), StoreType::Int, 10);
    expectValue(GameRecord::cardKey(3, 9), StoreType::Int, 2);
}

INSTANTIATE_TEST_SUITE_P(GameRecord, RecordReset,
                         ::testing::Values(SequenceRow{"GameOverReset", GameRecord::resetForNewGame, {}, 70},
                                           SequenceRow{"PauseRestart", GameRecord::resetFromPause, {}, 70}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- a kill in the middle --------------------------------------------------------

using Snapshot = std::map<std::string, std::pair<StoreType, double>>;

// Copies type and value into a plain map, so that two records can be compared whole with ==. A
// missing key, an extra key or a changed type then counts as a difference.
Snapshot snapshot(const eng::SettingsStore& s) {
    Snapshot out;
    for (const auto& [k, v] : s.entries()) out[k] = {v.type, v.value};
    return out;
}

// Opens the file anew, so the result is what the disk holds and not what an earlier store kept in
// memory. The store is closed again once the copy is made.
Snapshot readFile(const std::string& path) { return snapshot(*eng::SettingsStore::openFile(path)); }

struct KillRow {
    const char* name;
    bool gameInProgress;        // else a fresh install
    std::function<void()> run;
    int killAfterWrite;         // 0 = once the sequence has returned
};

void PrintTo(const KillRow& r, std::ostream* os) { *os << r.name; }

class RecordKill : public ShellTest, public ::testing::WithParamInterface<KillRow> {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Must be a writable array, because mkdtemp puts the final name into it in place.
        char pattern[] = "/tmp/mergefall-kill-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        path_ = folder_ + "/record.sqlite";
    }
    void TearDown() override {
        // Replaces any store still open on the file before its folder is deleted. The base class
        // is torn down last, the reverse of the order in SetUp.
        eng::SettingsStore::install(eng::SettingsStore::inMemory());
        std::filesystem::remove_all(folder_);
        ShellTest::TearDown();
    }
    std::string folder_, path_;
};

// Works out the old record from the file and the new one from a run in memory, then lets a child
// process run the sequence on the file and die at the chosen write. The file must equal one of the
// two exactly, so a mix of old and new values fails.
TEST_P(RecordKill, LeavesTheRecordWhollyOldOrWhollyNew) {
    const KillRow& row = GetParam();
    AppDelegate::setDeviceProfile();
    {
        // For a fresh install nothing is written through this store, and it is closed at the end
        // of the block. The old record is then whatever an unused file gives.
        auto file = eng::SettingsStore::openFile(path_);
        if (row.gameInProgress) {
            eng::SettingsStore::install(std::move(file));
            GameRecord::initFirstLaunch();
            writeGameInProgress(store());
            // Lets go of the file store so that the file is closed before it is read below. It
            // must also be closed before the fork, as an SQLite connection may not be carried into
            // a child process.
            eng::SettingsStore::install(eng::SettingsStore::inMemory());
        }
    }
    const Snapshot before = readFile(path_);

    // What the record holds when the sequence runs to its end.
    eng::SettingsStore::install(eng::SettingsStore::inMemory());
    if (row.gameInProgress) {
        GameRecord::initFirstLaunch();
        writeGameInProgress(store());
    }
    // Runs to its end with no write observer set in this process, so the snapshot below is the
    // complete new record.
    row.run();
    const Snapshot after = snapshot(*store());
    eng::SettingsStore::install(eng::SettingsStore::inMemory());

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child opens its own connection after the fork and shares none with the parent.
        eng::SettingsStore::install(eng::SettingsStore::openFile(path_));
        int written = 0;
        GameRecord::setWriteObserver([&](const std::string&) {
            // SIGKILL cannot be caught, so no destructor, rollback or exit handler gets to tidy
            // up. With killAfterWrite at 0 the count, which starts at 1, never matches, and the
            // kill comes after run() returns.
            if (++written == row.killAfterWrite) raise(SIGKILL);
        });
        row.run();
        if (row.killAfterWrite == 0) raise(SIGKILL);
        // Leaves without running the exit handlers inherited from the parent. A normal exit also
        // makes the WIFSIGNALED check fail, so a sequence with fewer writes than planned cannot
        // pass unnoticed.
        _exit(3);  // the kill point was never reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child did not die where planned";

    const Snapshot found = readFile(path_);
    // The new record is expected only once the sequence has returned. Even after the last of its
    // writes the old one must still be there, because the transaction has not been committed.
    EXPECT_EQ(found, row.killAfterWrite == 0 ? after : before);
}

// Write 40 of a first launch is the 25th board key after 15 scalars. Write 20 of the game over
// reset is the 18th board key after 2 scalars, and write 7 of the pause restart is the 3rd after
// 4. Write 95 is the last of a first launch and falls just before the commit.
INSTANTIATE_TEST_SUITE_P(
    GameRecord, RecordKill,
    ::testing::Values(KillRow{"FirstLaunchAfterItsFirstWrite", false, GameRecord::initFirstLaunch, 1},
                      KillRow{"FirstLaunchAmidTheBoard", false, GameRecord::initFirstLaunch, 40},
                      KillRow{"FirstLaunchAfterItsLastWrite", false, GameRecord::initFirstLaunch, 95},
                      KillRow{"FirstLaunchOnceDone", false, GameRecord::initFirstLaunch, 0},
                      KillRow{"GameOverResetAmidTheBoard", true, GameRecord::resetForNewGame, 20},
                      KillRow{"GameOverResetOnceDone", true, GameRecord::resetForNewGame, 0},
                      KillRow{"PauseRestartAmidTheBoard", true, GameRecord::resetFromPause, 7},
                      KillRow{"PauseRestartOnceDone", true, GameRecord::resetFromPause, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Each named accessor reads and writes its own key with its own type, and
// every set is flushed by itself.
TEST(GameRecordAccessors, EachSetWritesItsKeyWithItsTypeAndFlushesAtOnce) {
    // Starts without running initFirstLaunch, so that the loop can see each key absent first. With
    // it, flgExtra3 would already read 1 and the hammers 2.
    eng::SettingsStore::install(eng::SettingsStore::inMemory());
    auto* store = eng::SettingsStore::get();
    EXPECT_FALSE(GameRecord::firstTimeLaunch());
    struct Case {
        const char* key;
        StoreType type;
        double value;
        // Each pair goes through the named accessor and turns the result into a double, so one
        // loop can serve all three types. The fractions used, 1234.5 and 99.25, are exact in a
        // float, so they can be compared without a tolerance.
        std::function<void()> set;
        std::function<double()> get;
    } cases[] = {
        {"FirstTimeLaunchHand", StoreType::Bool, 1, [] { GameRecord::tutorialDone.set(true); },
         [] { return GameRecord::tutorialDone() ? 1.0 : 0.0; }},
        {"globleScore", StoreType::Float, 1234.5, [] { GameRecord::score.set(1234.5f); },
         [] { return static_cast<double>(GameRecord::score()); }},
        {"globleHighScore", StoreType::Float, 99.25, [] { GameRecord::bestScore.set(99.25f); },
         [] { return static_cast<double>(GameRecord::bestScore()); }},
        {"globleHammer", StoreType::Int, 3, [] { GameRecord::hammers.set(3); },
         [] { return static_cast<double>(GameRecord::hammers()); }},
        {"globleflgAdsCnt", StoreType::Int, 2, [] { GameRecord::discardsUsed.set(2); },
         [] { return static_cast<double>(GameRecord::discardsUsed()); }},
        {"globleLvl", StoreType::Int, 7, [] { GameRecord::level.set(7); },
         [] { return static_cast<double>(GameRecord::level()); }},
        {"globleProgrssScore", StoreType::Int, 4, [] { GameRecord::progressStage.set(4); },
         [] { return static_cast<double>(GameRecord::progressStage()); }},
        {"globle2048Count", StoreType::Int, 5, [] { GameRecord::made2048.set(5); },
         [] { return static_cast<double>(GameRecord::made2048()); }},
        {"globleExtraCard", StoreType::Int, 1, [] { GameRecord::specialsDealt.set(1); },
         [] { return static_cast<double>(GameRecord::specialsDealt()); }},
        {"globleBg", StoreType::Int, 3, [] { GameRecord::theme.set(3); },
         [] { return static_cast<double>(GameRecord::theme()); }},
        {"flgExtra1", StoreType::Bool, 1, [] { GameRecord::setSpecialBlocked(1, true); },
         [] { return GameRecord::specialBlocked(1) ? 1.0 : 0.0; }},
        {"flgExtra2", StoreType::Bool, 1, [] { GameRecord::setSpecialBlocked(2, true); },
         [] { return GameRecord::specialBlocked(2) ? 1.0 : 0.0; }},
        {"flgExtra3", StoreType::Bool, 1, [] { GameRecord::setSpecialBlocked(3, true); },
         [] { return GameRecord::specialBlocked(3) ? 1.0 : 0.0; }},
        {"globleCard_2_5", StoreType::Int, 9, [] { GameRecord::setCard(2, 5, 9); },
         [] { return static_cast<double>(GameRecord::card(2, 5)); }},
        {"globleCard_3_11", StoreType::Int, 4, [] { GameRecord::setCard(3, 11, 4); },
         [] { return static_cast<double>(GameRecord::card(3, 11)); }},
    };
    // All cases share one store, so the counts are taken afresh in each round. The check for one
    // more entry also relies on no two cases using the same key.
    for (const Case& c : cases) {
        EXPECT_EQ(c.get(), 0) << c.key << ": a key never written reads as zero";
        const uint64_t before = store->flushCount();
        const size_t keys = store->entries().size();
        c.set();
        EXPECT_EQ(store->flushCount(), before + 1) << c.key;
        EXPECT_EQ(store->entries().size(), keys + 1) << c.key << ": one key, no other";
        // Looks the key up by its literal name, because a get and set that agreed on a wrong key
        // would still pass the round trip below.
        const auto it = store->entries().find(c.key);
        ASSERT_NE(it, store->entries().end()) << c.key;
        EXPECT_EQ(it->second.type, c.type) << c.key;
        EXPECT_EQ(it->second.value, c.value) << c.key;
        EXPECT_EQ(c.get(), c.value) << c.key;
    }
}

}  // namespace
