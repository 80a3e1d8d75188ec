/*
 * Checks the tasmee log at two levels. The plain tests feed JSON and hand-made sessions to the
 * parsing, scoring and pruning code, with take sizes supplied by a lambda, so they need neither a
 * profile nor a disk. The fixture tests run the store over profiles loaded from a temporary
 * folder, with real take files, and wait on its tasks to see what ends up in the list and on disk.
 */
#include "features/tasmee/tasmee_session_store.h"

#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"

#include "support/fake_clock.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace zorva {
namespace {

TEST(TasmeeSessionTest, StoredEntriesReadLenientlyAndInvalidOnesAreLeftOut)
{
    // The first two entries are refused, one for its empty id and one for its negative word count.
    // The third mixes numbers, numeric strings and junk to show what is converted and what is
    // skipped, and the last has only an id and a start, which is enough.
    const Json stored = Json::parse(R"({"sessions": [
        {"id": "", "from": 9},
        {"id": "neg", "words": -1},
        {"id": 77, "from": "0x10", "to": 12.9, "pages": [3, "4", 0, "x", 5.9], "words": " 150 ",
         "marks": [{"s": 2, "a": 255, "w": 3, "t": "word"}, {"s": 2, "a": 1, "w": 0}, {"s": "x", "a": 1, "w": 1}, 5],
         "takes": [{"f": "", "at": 1}, {"f": "ts1_0.m4a", "at": "7", "ms": 65400.7}, "no"],
         "note": 5},
        {"id": "old", "from": 1}
    ]})");
    const std::vector<TasmeeSession> sessions = TasmeeSessionStore::sessionsIn(stored);
    ASSERT_EQ(sessions.size(), 2u);
    const TasmeeSession& read = sessions[0];
    EXPECT_EQ(read.id, u"77");
    // The hexadecimal string reads as 16, which is later than the 1 of "old" and puts this session
    // first.
    EXPECT_EQ(read.from, 16);
    EXPECT_EQ(read.to, 12);
    // The string "4" is converted and 5.9 is cut to 5, while 0 and "x" are skipped without losing
    // the session.
    EXPECT_EQ(read.pages, (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(read.words, 150);
    // A word number of 0, a surah that is no number and a bare 5 each cost only that mark.
    ASSERT_EQ(read.marks.size(), 1u);
    EXPECT_EQ(read.marks[0], (TasmeeMarkedWord{2, 255, 3, u"word"_qs}));
    ASSERT_EQ(read.takes.size(), 1u);
    EXPECT_EQ(read.takes[0], (TasmeeTake{u"ts1_0.m4a"_qs, 7, 65400}));
    EXPECT_EQ(read.note, u"5");
    EXPECT_EQ(sessions[1].id, u"old");

    // Written back with the keys in their order.
    EXPECT_EQ(jsonText(read.toJson()),
              uR"({"id":"77","from":16,"to":12,"pages":[3,4,5],"words":150,"marks":[{"s":2,"a":255,"w":3,"t":"word"}],"takes":[{"f":"ts1_0.m4a","at":7,"ms":65400}],"note":"5"})"_qs);
}

TEST(TasmeeSessionTest, ScoresAndGradesFollowTheirBands)
{
    struct Case {
        int words;
        int marks;
        int score;
        TasmeeGrade grade;
    };
    // The rows sit on the edges. 31 marks in 200 words is 84.5 and rounds up to 85, and 1 in 8 is
    // 87.5 and gives 88. More marks than words stops at 0, and so does a session without words.
    // The grades change between 95 and 88, 85 and 84, and 70 and 69.
    const Case cases[] = {
        {0, 0, 0, TasmeeGrade::needsReview},    {150, 5, 97, TasmeeGrade::excellent},
        {20, 1, 95, TasmeeGrade::excellent},    {200, 31, 85, TasmeeGrade::veryGood},
        {10, 12, 0, TasmeeGrade::needsReview},  {100, 16, 84, TasmeeGrade::good},
        {100, 30, 70, TasmeeGrade::good},       {100, 31, 69, TasmeeGrade::needsReview},
        {100, 0, 100, TasmeeGrade::excellent},  {8, 1, 88, TasmeeGrade::veryGood},
    };
    for (const Case& c : cases) {
        TasmeeSession session;
        session.words = c.words;
        // The marks are all the same word, and each still counts towards the score.
        session.marks.resize(size_t(c.marks), TasmeeMarkedWord{1, 1, 1, {}});
        EXPECT_EQ(session.score(), c.score) << c.words << " words, " << c.marks << " marks";
        EXPECT_EQ(session.grade(), c.grade) << c.words << " words, " << c.marks << " marks";
    }
    // "ts" and the microseconds in base 36: 36^3 + 10 is "100a".
    EXPECT_EQ(makeTasmeeSessionId(46656 + 10), u"ts100a");
}

TEST(TasmeeSessionTest, PruningKeepsEverySessionButLimitsTheirTakes)
{
    // Each take's file name carries its session's start and its own index, so the dropped list
    // below shows exactly which takes went and in what order.
    const auto session = [](int from, int takes) {
        TasmeeSession s;
        s.id = u"s"_qs + QString::number(from);
        s.from = from;
        s.words = 10;
        s.marks = {{1, 1, 1, {}}};
        for (int i = 0; i < takes; ++i)
            s.takes.push_back({s.id + u'_' + QString::number(i) + u".m4a"_qs, 0, 0});
        return s;
    };
    const auto mib = [](qint64 n) { return n * 1024 * 1024; };

    // The 21st newest loses its takes; only the five latest takes of a session stay.
    std::vector<TasmeeSession> many;
    // Session 21 is the newest and alone has seven takes; session 1 is the oldest and lands in
    // position 21, just past the limit.
    for (int i = 1; i <= 21; ++i)
        many.push_back(session(i, i == 21 ? 7 : 1));
    // One byte per take keeps the byte limit out of play, so only the limits by count act here.
    TasmeeSessionStore::Pruned pruned = TasmeeSessionStore::prune(many, [](const TasmeeTake&) { return qint64(1); });
    ASSERT_EQ(pruned.sessions.size(), 21u);
    EXPECT_EQ(pruned.sessions.front().from, 21);
    EXPECT_EQ(pruned.sessions.front().takes.size(), 5u);
    EXPECT_EQ(pruned.sessions.front().takes.front().file, u"s21_2.m4a");
    EXPECT_TRUE(pruned.sessions.back().takes.empty());
    // Losing the audio leaves words and marks alone: 1 mark in 10 words still scores 90.
    EXPECT_EQ(pruned.sessions.back().score(), 90);
    std::vector<QString> dropped;
    for (const TasmeeTake& take : pruned.dropped)
        dropped.push_back(take.file);
    // Dropped takes are listed session by session from the newest, and within a session from its
    // earliest take.
    EXPECT_EQ(dropped, (std::vector<QString>{u"s21_0.m4a"_qs, u"s21_1.m4a"_qs, u"s1_0.m4a"_qs}));

    // 600 MiB over twenty sessions of 30 MiB: the four oldest go, which leaves 480 MiB.
    std::vector<TasmeeSession> heavy;
    for (int i = 1; i <= 20; ++i)
        heavy.push_back(session(i, 1));
    pruned = TasmeeSessionStore::prune(heavy, [&mib](const TasmeeTake&) { return mib(30); });
    int stripped = 0;
    for (const TasmeeSession& s : pruned.sessions)
        stripped += s.takes.empty() ? 1 : 0;
    EXPECT_EQ(stripped, 4);
    // Index 16 is the fourth session from the end. After three are stripped 510 MiB remain, still
    // over the limit, so it goes too; index 15 is the oldest that keeps its take.
    EXPECT_TRUE(pruned.sessions[16].takes.empty());
    EXPECT_FALSE(pruned.sessions[15].takes.empty());
    // Exactly at the limit nothing is cut.
    pruned = TasmeeSessionStore::prune(heavy, [&mib](const TasmeeTake&) { return mib(25); });
    EXPECT_TRUE(pruned.dropped.empty());
}

// The store over real profiles in a temporary folder.
class TasmeeSessionStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The profiles have to be loaded first: ensureAudioDir gives nothing without an active
        // profile, and its result is dereferenced unchecked.
        test::wait(profiles.load(&profileStore));
        folder = *store.ensureAudioDir();
    }
    void TearDown() override { test::drain(); }

    // Writes a small real file for each take, so that a test can tell from the disk whether the
    // store deleted it. It needs the folder that SetUp fills in.
    TasmeeSession session(qint64 from, int takes = 0)
    {
        TasmeeSession s;
        s.id = makeTasmeeSessionId(from * 1000);
        s.from = from;
        s.to = from + 60'000;
        s.pages = {int(from % 600) + 1};
        s.words = 100;
        for (int i = 0; i < takes; ++i) {
            const QString name = s.id + u'_' + QString::number(i) + u".m4a"_qs;
            QFile file(QDir(folder).filePath(name));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("audio");
            s.takes.push_back({name, from, 1000});
        }
        return s;
    }
    bool onDisk(const QString& name) const { return QFile::exists(QDir(folder).filePath(name)); }

    // The order matters: the later members are built from the earlier ones and are destroyed
    // before them, so the store's pointer to the profiles stays valid for the store's whole life.
    test::TempDir dir;
    test::FakeClock clock{QDateTime(QDate(2026, 3, 10), QTime(12, 0))};
    ProfileStore profileStore{dir.path(), clock};
    ProfileManager profiles{clock};
    TasmeeSessionStore store{profiles};
    QString folder;
};

TEST_F(TasmeeSessionStoreTest, SavesAndRemovalsStartedTogetherAllLand)
{
    test::wait(store.save(session(1000)));
    test::wait(store.save(session(2000)));
    // None of these waits for another: each reads, changes and writes the list.
    QCoro::Task<> a = store.save(session(3000));
    QCoro::Task<> b = store.save(session(4000));
    // Builds the same id as session(1000), so this removes the first session saved above while the
    // saves around it are still pending.
    QCoro::Task<> c = store.remove(makeTasmeeSessionId(1000 * 1000));
    QCoro::Task<> d = store.save(session(5000));
    test::wait(std::move(a));
    test::wait(std::move(b));
    test::wait(std::move(c));
    test::wait(std::move(d));
    std::vector<qint64> froms;
    for (const TasmeeSession& s : test::wait(store.list()))
        froms.push_back(s.from);
    // A change written from an outdated list would show here, as a missing session or as 1000
    // coming back.
    EXPECT_EQ(froms, (std::vector<qint64>{5000, 4000, 3000, 2000}));
}

TEST_F(TasmeeSessionStoreTest, ASaveReplacesItsIdAndKeepsFiveTakesAtMost)
{
    TasmeeSession first = session(1000, 7);
    test::wait(store.save(first));
    std::vector<TasmeeSession> listed = test::wait(store.list());
    ASSERT_EQ(listed.size(), 1u);
    ASSERT_EQ(listed[0].takes.size(), 5u);
    // Of seven takes the first two are cut, from the list and from the disk alike, so the third
    // now leads.
    EXPECT_EQ(listed[0].takes.front().file, first.takes[2].file);
    EXPECT_FALSE(onDisk(first.takes[0].file));
    EXPECT_FALSE(onDisk(first.takes[1].file));
    EXPECT_TRUE(onDisk(first.takes[2].file));

    first.note = u"again"_qs;
    // Takes over the shortened list, since the files of the first two takes are already gone.
    first.takes = listed[0].takes;
    test::wait(store.save(first));
    listed = test::wait(store.list());
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].note, u"again");
}

TEST_F(TasmeeSessionStoreTest, RemovalDeletesTakesAndTheSweepOnlyOrphans)
{
    const TasmeeSession kept = session(1000, 1);
    const TasmeeSession gone = session(2000, 2);
    test::wait(store.save(kept));
    test::wait(store.save(gone));
    test::wait(store.remove(gone.id));
    EXPECT_FALSE(onDisk(gone.takes[0].file));
    EXPECT_FALSE(onDisk(gone.takes[1].file));
    ASSERT_EQ(test::wait(store.list()).size(), 1u);

    // The helper gets a path relative to the temporary folder, so the absolute one is converted
    // first.
    dir.write(QDir(dir.path()).relativeFilePath(QDir(folder).filePath(u"stray.m4a"_qs)), "x");
    QDir(folder).mkdir(u"sub"_qs);
    test::wait(store.sweepOrphans());
    EXPECT_FALSE(onDisk(u"stray.m4a"_qs));
    EXPECT_TRUE(onDisk(kept.takes[0].file));
    EXPECT_TRUE(QDir(QDir(folder).filePath(u"sub"_qs)).exists());

    // A name that climbs out of the folder resolves to nothing.
    EXPECT_FALSE(store.takeFile(u"../escape.m4a"_qs).has_value());
    EXPECT_FALSE(store.takeFile(u".."_qs).has_value());
    // Only the name is judged; no file called this was ever written.
    EXPECT_TRUE(store.takeFile(u"ts1_0.m4a"_qs).has_value());
}

} // namespace
} // namespace zorva
