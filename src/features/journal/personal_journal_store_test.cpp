// The journal store over profiles held in memory: the lock life cycle with its
// wrong-code counts and waits, adhkar saved while locked, changes made again on
// the section as stored when they are written and put back when that fails,
// following profile switches, and the reminders of due tasks.

#include "features/journal/personal_journal_store.h"

#include "support/fake_clock.h"
#include "support/fake_tool_data.h"
#include "support/gate.h"
#include "support/log_capture.h"
#include "support/wait.h"
#include "platform/data_protection.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

const QDateTime kStoreNow(QDate(2026, 3, 1), QTime(12, 0));
const QString kJournalProfile = QStringLiteral("p1");
// Passcodes set in these tests derive their keys at this count: the standard one costs
// about a second a derivation under the sanitizers, and the tests derive dozens.
constexpr int kStoreKeyIterations = 1000;

class JournalStoreTest : public ::testing::Test {
protected:
    void SetUp() override { store = fresh(); }
    std::unique_ptr<PersonalJournalStore> fresh()
    {
        auto made = std::make_unique<PersonalJournalStore>(data, clock, kStoreKeyIterations);
        test::settle();
        return made;
    }
    Json section() const { return data.stored(kJournalProfile, PersonalJournalStore::kSection); }
    JournalFile onDisk() const { return JournalFile::fromJson(section()); }
    void sealWith(const char* code)
    {
        test::wait(store->enable(QString::fromLatin1(code)));
        ASSERT_TRUE(store->hasCode());
    }

    test::FakeClock clock{kStoreNow};
    test::FakeToolData data;
    std::unique_ptr<PersonalJournalStore> store;
};

// Closing the journal while its new passcode is still being derived: the lock comes
// before there is a seal to lock, and the journal must still end up locked.
TEST_F(JournalStoreTest, ALockDuringPasscodeSettingLeavesItLocked)
{
    test::wait(store->addDua(u"kept"_qs, QString()));
    QCoro::Task<> setting = store->enable(u"1357"_qs);
    store->lock();
    test::wait(std::move(setting));
    EXPECT_TRUE(store->hasCode());
    EXPECT_TRUE(onDisk().isSealed());
    EXPECT_FALSE(store->isOpen()) << "the lock asked for while sealing holds";
    EXPECT_EQ(test::wait(store->unlock(u"1357"_qs)), PersonalDuaUnlock::opened);
    ASSERT_EQ(store->duas().size(), 1);
    EXPECT_EQ(store->duas().first().text, u"kept"_qs);
}

// Any store opens a journal with the count the journal stores, whatever count it gives
// new passcodes; the application's store seals new passcodes at the standard count.
TEST_F(JournalStoreTest, UnlockingTakesTheStoredCountAndNewPasscodesTheStandardOne)
{
    test::wait(store->addDua(u"kept"_qs, QString()));
    sealWith("1357");
    EXPECT_EQ(section()["vault"]["it"], kStoreKeyIterations);
    EXPECT_EQ(section()["tasksVault"]["it"], kStoreKeyIterations);

    store = std::make_unique<PersonalJournalStore>(data, clock);
    test::settle();
    ASSERT_FALSE(store->isOpen());
    EXPECT_EQ(test::wait(store->unlock(u"1358"_qs)), PersonalDuaUnlock::wrong);
    EXPECT_EQ(test::wait(store->unlock(u"1357"_qs)), PersonalDuaUnlock::opened);
    ASSERT_EQ(store->duas().size(), 1);
    EXPECT_EQ(store->duas().first().text, u"kept"_qs);
    EXPECT_EQ(section()["vault"]["it"], kStoreKeyIterations) << "rewritten under the key it was opened with";

    EXPECT_EQ(test::wait(store->disable(u"1357"_qs)), PersonalDuaUnlock::opened);
    sealWith("2468");
    EXPECT_EQ(section()["vault"]["it"], 600000);
    EXPECT_EQ(section()["tasksVault"]["it"], 600000);
}

TEST_F(JournalStoreTest, LockLifeCycle)
{
    ASSERT_TRUE(store->isOpen());
    EXPECT_FALSE(store->hasCode());
    EXPECT_EQ(test::wait(store->unlock(u"1234"_qs)), PersonalDuaUnlock::wrong) << "no passcode: nothing to unlock";
    EXPECT_EQ(data.updates, 0) << "and nothing counted";

    test::wait(store->addDua(u"  first  "_qs, QString()));
    test::wait(store->addTask(u"a task"_qs, kStoreNow.addSecs(3600)));
    sealWith("1234");
    EXPECT_TRUE(store->isOpen()) << "setting a passcode leaves the journal open";
    EXPECT_TRUE(onDisk().isSealed());
    EXPECT_FALSE(section().contains("duas"));

    store->lock();
    EXPECT_FALSE(store->isOpen());
    EXPECT_TRUE(store->duas().isEmpty());
    EXPECT_EQ(test::wait(store->unlock(u"4321"_qs)), PersonalDuaUnlock::wrong);
    EXPECT_EQ(onDisk().fails, 1);
    EXPECT_EQ(test::wait(store->unlock(u"1234"_qs)), PersonalDuaUnlock::opened);
    ASSERT_TRUE(store->isOpen());
    ASSERT_EQ(store->duas().size(), 1);
    EXPECT_EQ(store->duas().first().text, u"first") << "trimmed";
    EXPECT_EQ(onDisk().fails, 0) << "a right code clears the count";

    // A fresh store (a restart) starts locked and opens with the same code.
    store = fresh();
    EXPECT_TRUE(store->isLoaded());
    EXPECT_FALSE(store->isOpen());
    EXPECT_EQ(test::wait(store->unlock(u"1234"_qs)), PersonalDuaUnlock::opened);
    EXPECT_EQ(store->tasks().size(), 1);

    // Removing the passcode with a wrong code leaves it; with the right one the journal is plain again.
    EXPECT_EQ(test::wait(store->disable(u"0000"_qs)), PersonalDuaUnlock::wrong);
    EXPECT_TRUE(onDisk().isSealed());
    EXPECT_EQ(test::wait(store->disable(u"1234"_qs)), PersonalDuaUnlock::opened);
    EXPECT_FALSE(onDisk().isSealed());
    EXPECT_EQ(onDisk().plain.duas.size(), 1);
}

TEST_F(JournalStoreTest, WrongCodesWaitLongerAndTheWaitOutlivesARestart)
{
    sealWith("2580");
    store->lock();
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(test::wait(store->unlock(u"0000"_qs)), PersonalDuaUnlock::wrong) << i;
    EXPECT_FALSE(section().contains("lockUntil"));
    EXPECT_EQ(test::wait(store->unlock(u"0000"_qs)), PersonalDuaUnlock::wait);
    EXPECT_EQ(section()["lockFails"], 5);
    EXPECT_EQ(section()["lockUntil"], journalMillis(kStoreNow.addSecs(30)));
    // The right code is not even tried during the wait.
    EXPECT_EQ(test::wait(store->unlock(u"2580"_qs)), PersonalDuaUnlock::wait);
    EXPECT_EQ(test::wait(store->check(u"2580"_qs)), PersonalDuaUnlock::wait);
    EXPECT_FALSE(store->isOpen());

    clock.advance(std::chrono::seconds(31));
    EXPECT_EQ(test::wait(store->unlock(u"0000"_qs)), PersonalDuaUnlock::wait);
    EXPECT_EQ(section()["lockUntil"], journalMillis(clock.now().addSecs(60))) << "the sixth waits a minute";
    for (int i = 0; i < 4; ++i) {
        clock.advance(std::chrono::seconds(901));
        test::wait(store->unlock(u"0000"_qs));
    }
    EXPECT_EQ(section()["lockFails"], 10);
    EXPECT_EQ(store->waitRemaining(), std::chrono::seconds(900));

    clock.advance(std::chrono::seconds(100));
    store = fresh();
    EXPECT_EQ(store->waitRemaining(), std::chrono::seconds(800)) << "a restart does not end the wait";
    clock.advance(std::chrono::seconds(800));
    EXPECT_EQ(test::wait(store->unlock(u"2580"_qs)), PersonalDuaUnlock::opened);
    EXPECT_FALSE(section().contains("lockFails"));
    EXPECT_FALSE(section().contains("lockUntil"));
}

// The wrong-code count sealed with a computer's data-protection key, as the
// application wires it; `key` stands for that computer's key.
JournalCountSealing journalTestSealing(QByteArray key)
{
    return JournalCountSealing{
        [] { return true; },
        [key](const QByteArray& plain) { return KeySealing::seal(key, plain, KeySealing::kJournalCountPurpose); },
        [key](const QByteArray& blob) -> std::optional<QByteArray> {
            try {
                return KeySealing::open(key, blob, KeySealing::kJournalCountPurpose);
            } catch (const DataProtectionException&) {
                return std::nullopt;
            }
        }};
}

// Editing the profile file does not reset the wait: the plain count is only a
// copy, and a sealed count that is gone, altered or from another computer counts
// as five wrong codes with their wait.
TEST_F(JournalStoreTest, AnEditedWrongCodeCountDoesNotResetTheWait)
{
    const QByteArray key(32, 'k');
    const auto sealedStore = [this](const QByteArray& with) {
        auto made = std::make_unique<PersonalJournalStore>(data, clock, kStoreKeyIterations, journalTestSealing(with));
        test::settle();
        return made;
    };
    store = sealedStore(key);
    sealWith("2580");
    store->lock();
    for (int i = 1; i <= 5; ++i)
        test::wait(store->unlock(u"0000"_qs));
    clock.advance(std::chrono::seconds(31));
    EXPECT_EQ(test::wait(store->unlock(u"0000"_qs)), PersonalDuaUnlock::wait);
    ASSERT_EQ(store->waitRemaining(), std::chrono::seconds(60));
    ASSERT_TRUE(section().contains("lockSeal"));
    const Json counted = section();

    struct Edit {
        const char* name;
        std::function<void(Json&)> apply;
        QByteArray readWith;
        std::chrono::seconds wait;
    };
    const QByteArray otherComputer(32, 'o');
    const Edit edits[] = {
        {"the plain count and wait removed", [](Json& s) { s.erase("lockFails"), s.erase("lockUntil"); }, key,
         std::chrono::seconds(60)},
        {"the plain count set to nought", [](Json& s) { s["lockFails"] = 0, s["lockUntil"] = 0; }, key,
         std::chrono::seconds(60)},
        {"everything about the count removed",
         [](Json& s) { s.erase("lockFails"), s.erase("lockUntil"), s.erase("lockSeal"); }, key,
         std::chrono::seconds(30)},
        // The plain count, left as it was, can still raise an unproven one.
        {"the seal altered", [](Json& s) { s["lockSeal"] = "AQID" + s["lockSeal"].get<std::string>().substr(4); },
         key, std::chrono::seconds(60)},
        {"read on another computer, the plain count removed",
         [](Json& s) { s.erase("lockFails"), s.erase("lockUntil"); }, otherComputer, std::chrono::seconds(30)},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        Json edited = counted;
        edit.apply(edited);
        data.sections[{kJournalProfile, PersonalJournalStore::kSection}] = edited;
        store = sealedStore(edit.readWith);
        EXPECT_EQ(store->waitRemaining(), edit.wait);
        EXPECT_EQ(test::wait(store->unlock(u"2580"_qs)), PersonalDuaUnlock::wait);
        EXPECT_FALSE(store->isOpen());
    }

    // Once the wait is over, the right code opens and clears the sealed count too.
    clock.advance(std::chrono::seconds(31));
    EXPECT_EQ(test::wait(store->unlock(u"2580"_qs)), PersonalDuaUnlock::opened);
    store->lock();
    store = sealedStore(otherComputer);
    EXPECT_EQ(store->waitRemaining(), std::chrono::seconds(0));
}

TEST_F(JournalStoreTest, AWrongCodeNeverTouchesTheSealedContent)
{
    test::wait(store->addDua(u"kept"_qs, QString()));
    sealWith("1111");
    store->lock();
    const Json vault = section()["vault"];
    const Json tasksVault = section()["tasksVault"];
    for (int i = 0; i < 12; ++i) {
        clock.advance(std::chrono::seconds(901));
        test::wait(store->unlock(u"9999"_qs));
    }
    EXPECT_EQ(section()["vault"], vault);
    EXPECT_EQ(section()["tasksVault"], tasksVault);
    clock.advance(std::chrono::seconds(901));
    EXPECT_EQ(test::wait(store->unlock(u"1111"_qs)), PersonalDuaUnlock::opened);
    EXPECT_EQ(store->duas().size(), 1);
    // Only the erase, asked for by the user, removes it.
    store->lock();
    test::wait(store->wipe());
    EXPECT_TRUE(store->isOpen());
    EXPECT_FALSE(store->hasCode());
    EXPECT_TRUE(store->duas().isEmpty());
}

TEST_F(JournalStoreTest, AdhkarSavedWhileLockedAreQueuedAndAbsorbed)
{
    test::wait(store->saveDhikr(u"morning/1"_qs, u"text one"_qs, u"title"_qs, u"source"_qs, QString()));
    test::wait(store->saveDhikr(u"morning/1"_qs, u"text one"_qs, u"title"_qs, u"source"_qs, QString()));
    EXPECT_EQ(store->duas().size(), 1) << "saved once while open";
    sealWith("1212");
    store->lock();
    EXPECT_TRUE(store->isSaved(u"morning/1"_qs)) << "the clear index answers while locked";

    test::wait(store->saveDhikr(u"evening/2"_qs, u"text two"_qs, QString(), QString(), QString()));
    EXPECT_TRUE(store->isSaved(u"evening/2"_qs));
    EXPECT_EQ(section()["index"], parseJson(R"(["morning/1","evening/2"])"));
    ASSERT_EQ(section()["pending"].size(), 1);
    EXPECT_EQ(section()["pending"][0]["op"], "add");
    test::wait(store->unsaveDhikr(u"evening/2"_qs));
    test::wait(store->unsaveDhikr(u"morning/1"_qs));
    EXPECT_FALSE(store->isSaved(u"evening/2"_qs));
    EXPECT_EQ(section()["pending"].size(), 3);

    EXPECT_EQ(test::wait(store->unlock(u"1212"_qs)), PersonalDuaUnlock::opened);
    EXPECT_TRUE(store->duas().isEmpty());
    EXPECT_FALSE(section().contains("pending"));
    EXPECT_FALSE(section().contains("index"));
}

TEST_F(JournalStoreTest, AChangeIsMadeAgainOnTheSectionAsStored)
{
    test::wait(store->addDua(u"ours"_qs, QString()));
    // Another writer (account sync) adds a dua behind the store's back while
    // the store's next write waits its turn.
    test::Gate gate;
    data.hold = &gate;
    QCoro::Task<> pending = store->addTask(u"a task"_qs, std::nullopt);
    test::settle();
    Json theirs = section();
    theirs["duas"].push_back(parseJson(R"({"id":"p_9","text":"theirs","createdAt":"2026-01-01T00:00:00.000"})"));
    data.sections[{kJournalProfile, PersonalJournalStore::kSection}] = theirs;
    data.hold = nullptr;
    gate.open();
    test::wait(std::move(pending));
    const JournalFile disk = onDisk();
    EXPECT_EQ(disk.plain.duas.size(), 2) << "their dua survives our write";
    EXPECT_EQ(disk.plain.tasks.size(), 1);
}

TEST_F(JournalStoreTest, AFailedWriteRollsBackAndFailsTheCaller)
{
    test::wait(store->addDua(u"one"_qs, QString()));
    const Json before = section();
    test::LogCapture log;
    data.failUpdates = 1;
    EXPECT_THROW(test::wait(store->addDua(u"two"_qs, QString())), std::runtime_error);
    EXPECT_EQ(store->duas().size(), 1) << "memory is put back";
    EXPECT_EQ(section(), before);

    // Locked in between: after the rollback the journal stays locked.
    sealWith("3333");
    test::Gate gate;
    data.hold = &gate;
    data.failUpdates = 1;
    QCoro::Task<> write = store->addDua(u"three"_qs, QString());
    test::settle();
    store->lock();
    data.hold = nullptr;
    gate.open();
    EXPECT_THROW(test::wait(std::move(write)), std::runtime_error);
    EXPECT_FALSE(store->isOpen());
    EXPECT_EQ(test::wait(store->unlock(u"3333"_qs)), PersonalDuaUnlock::opened);
    EXPECT_EQ(store->duas().size(), 1);

    // A wrong code whose count cannot be stored still answers, and says so in the log.
    store->lock();
    data.failUpdates = 1;
    EXPECT_EQ(test::wait(store->unlock(u"0000"_qs)), PersonalDuaUnlock::wrong);
    EXPECT_EQ(log.linesStartingWith(u"[journal] wrong code not recorded: "_qs).size(), 1);
}

TEST_F(JournalStoreTest, AWriteWhoseLockStateNoLongerMatchesTheDiskFails)
{
    sealWith("4444");
    // Another computer removed the passcode, and sync wrote the plain section.
    data.sections[{kJournalProfile, PersonalJournalStore::kSection}] = parseJson(R"({"duas":[],"tasks":[]})");
    try {
        test::wait(store->addDua(u"x"_qs, QString()));
        ADD_FAILURE() << "the write should fail";
    } catch (const JournalStateError& error) {
        EXPECT_STREQ(error.what(), "the journal no longer has a code");
    }
    EXPECT_TRUE(store->duas().isEmpty());
}

TEST_F(JournalStoreTest, FollowsProfilesAndAccountData)
{
    test::wait(store->addDua(u"in p1"_qs, QString()));
    sealWith("5555");
    ASSERT_TRUE(store->isOpen());
    data.switchTo(u"p2"_qs);
    test::settle();
    EXPECT_EQ(store->reminderProfileId(), u"p2");
    EXPECT_TRUE(store->isOpen());
    EXPECT_TRUE(store->duas().isEmpty());
    data.switchTo(kJournalProfile);
    test::settle();
    EXPECT_FALSE(store->isOpen()) << "back on p1 the journal is locked again";
    EXPECT_EQ(test::wait(store->unlock(u"5555"_qs)), PersonalDuaUnlock::opened);
    data.applyAccount(PersonalJournalStore::kSection, section());
    test::settle();
    EXPECT_FALSE(store->isOpen()) << "account data locks and re-reads";
}

TEST_F(JournalStoreTest, IdsNeverRepeat)
{
    test::wait(store->addDua(u"a"_qs, QString()));
    test::wait(store->addDua(u"b"_qs, QString()));
    const QList<PersonalDuaEntry> duas = store->duas();
    ASSERT_EQ(duas.size(), 2);
    const qint64 first = duas[1].id.mid(2).toLongLong();
    EXPECT_EQ(duas[0].id, u"p_"_qs + QString::number(first + 1)) << "same microsecond: one more";
    EXPECT_GE(first, kStoreNow.toMSecsSinceEpoch() * 1000);
}

TEST_F(JournalStoreTest, DueTaskRemindersAndTheirIdentities)
{
    const QDateTime due = kStoreNow.addSecs(600);
    test::wait(store->addTask(u"call"_qs, due));
    test::wait(store->addTask(u"no time"_qs, std::nullopt));
    const QString id = store->tasks().first().id;

    struct Case {
        const char* name;
        QDateTime from;
        QDateTime to;
        QList<bool> repeats;
    };
    const Case cases[] = {
        {"due equal to from: repeat only", due, due.addSecs(3600), {true}},
        {"due equal to to", kStoreNow, due, {false}},
        {"both in one window", kStoreNow, due.addSecs(7200), {false, true}},
        {"before", kStoreNow, due.addSecs(-1), {}},
    };
    for (const Case& c : cases) {
        QList<bool> repeats;
        for (const JournalTaskReminder& r : store->remindersBetween(c.from, c.to)) {
            repeats << r.isRepeat;
            EXPECT_EQ(r.identity(), u"journal:"_qs + id) << c.name;
            EXPECT_EQ(r.due.text, u"call") << c.name;
        }
        EXPECT_EQ(repeats, c.repeats) << c.name;
    }
    EXPECT_EQ(store->nextReminderAfter(kStoreNow), due);
    EXPECT_EQ(store->nextReminderAfter(due.addSecs(1)), due.addSecs(3600));
    EXPECT_EQ(store->nextReminderAfter(due.addSecs(3600)), std::nullopt);

    // Locked: the clear due times, without id or text.
    sealWith("6666");
    store->lock();
    const QList<JournalTaskReminder> locked = store->remindersBetween(kStoreNow, due);
    ASSERT_EQ(locked.size(), 1);
    EXPECT_EQ(locked.first().identity(), u"journal:due:"_qs + QString::number(due.toMSecsSinceEpoch()));
    EXPECT_FALSE(locked.first().due.text.has_value());

    // Marked reminded, never backwards, and kept across a restart.
    test::wait(store->markReminded(due));
    test::wait(store->markReminded(kStoreNow));
    EXPECT_EQ(store->remindedUntil(), due);
    store = fresh();
    EXPECT_EQ(store->remindedUntil(), due);

    // A done task is not reminded.
    EXPECT_EQ(test::wait(store->unlock(u"6666"_qs)), PersonalDuaUnlock::opened);
    test::wait(store->setTaskDone(id, true));
    EXPECT_TRUE(store->reminderDues().isEmpty());
    store->lock();
    EXPECT_TRUE(store->reminderDues().isEmpty()) << "the clear list follows the last write";
}

} // namespace
} // namespace zorva
