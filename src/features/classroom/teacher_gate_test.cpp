/*
 * Tests the teacher lock against a fake tool-data store. One test recomputes the stored hash with
 * the openssl program, so the format is checked by a second implementation. The other walks a lock
 * through setting, checking, damage, reset and removal, writing damaged records straight into the
 * fake's sections and then asking the gate about them. It runs as one sequence, with later steps
 * building on the record left by earlier ones.
 */
#include "features/classroom/teacher_gate.h"

#include "utils/crypto.h"

#include "support/fake_tool_data.h"
#include "support/wait.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace zorva {
namespace {

class TeacherGateTest : public ::testing::Test {
protected:
    void SetUp() override { data.active = u"t"_qs; }
    void TearDown() override { test::drain(); }
    Json section() const { return data.stored(u"t"_qs, TeacherGate::kSection); }

    // Declared before gate, which keeps a reference to it: data is then built first and destroyed
    // last.
    test::FakeToolData data;
    TeacherGate gate{data};
};

TEST_F(TeacherGateTest, TheStoredHashIsPbkdf2AsOpensslComputesIt)
{
    // The password mixes Arabic and Latin letters, so the match also depends on it being hashed as
    // UTF-8.
    ASSERT_TRUE(test::wait(gate.setPassword(u"t"_qs, u"كلمة-pass"_qs)));
    const Json stored = section();
    EXPECT_EQ(stored.size(), 3u);
    // The keys keep the order they were written in; sorted by name, "hash" would come first.
    EXPECT_EQ(stored.begin().key(), "salt");
    // Base64 turns each started group of 3 bytes into 4 characters: 16 salt bytes give 6 groups
    // and 24 characters, 32 hash bytes give 11 groups and 44.
    EXPECT_EQ(stored["salt"].get<std::string>().size(), 24u);
    EXPECT_EQ(stored["hash"].get<std::string>().size(), 44u);
    EXPECT_EQ(stored["iterations"], 120000);

    // A missing openssl program fails the test instead of skipping it.
    ASSERT_FALSE(QStandardPaths::findExecutable(u"openssl"_qs).isEmpty()) << "openssl is needed";
    const QByteArray salt = QByteArray::fromBase64(QByteArray::fromStdString(stored["salt"].get<std::string>()));
    QProcess openssl;
    // The same inputs as the gate used, with the salt read back from the record and passed as hex
    // because it is raw bytes.
    openssl.start(u"openssl"_qs, {u"kdf"_qs, u"-keylen"_qs, u"32"_qs, u"-kdfopt"_qs, u"digest:SHA256"_qs, u"-kdfopt"_qs,
                                  u"pass:كلمة-pass"_qs, u"-kdfopt"_qs, u"hexsalt:"_qs + QString::fromLatin1(salt.toHex()),
                                  u"-kdfopt"_qs, u"iter:120000"_qs, u"PBKDF2"_qs});
    ASSERT_TRUE(openssl.waitForFinished(30000));
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
    // The program prints the key as hex pairs joined by colons, so AB:CD becomes ABCD before
    // decoding.
    const QByteArray derived = QByteArray::fromHex(openssl.readAllStandardOutput().trimmed().replace(':', ""));
    EXPECT_EQ(derived.toBase64(), QByteArray::fromStdString(stored["hash"].get<std::string>()));
}

TEST_F(TeacherGateTest, LocksChecksAndRefusesDamage)
{
    // No lock: anything opens it.
    EXPECT_FALSE(test::wait(gate.isProtected(u"t"_qs)));
    // An unlocked profile accepts even an empty password.
    EXPECT_TRUE(test::wait(gate.verify(u"t"_qs, QString())));
    EXPECT_FALSE(test::wait(gate.setPassword(u"t"_qs, u"abc"_qs)));
    // The refused three-letter password must not have reached the store.
    EXPECT_EQ(data.updates, 0);

    // Four characters is the shortest length accepted.
    ASSERT_TRUE(test::wait(gate.setPassword(u"t"_qs, u"abcd"_qs)));
    // Kept to compare with the second record below, which must differ in both salt and hash.
    const Json first = section();
    EXPECT_TRUE(test::wait(gate.isProtected(u"t"_qs)));
    EXPECT_TRUE(test::wait(gate.verify(u"t"_qs, u"abcd"_qs)));
    EXPECT_FALSE(test::wait(gate.verify(u"t"_qs, u"abce"_qs)));
    EXPECT_FALSE(test::wait(gate.verify(u"t"_qs, QString())));
    // The same password again: a new salt and a new hash, both good.
    ASSERT_TRUE(test::wait(gate.setPassword(u"t"_qs, u"abcd"_qs)));
    EXPECT_NE(section()["salt"], first["salt"]);
    EXPECT_NE(section()["hash"], first["hash"]);
    EXPECT_TRUE(test::wait(gate.verify(u"t"_qs, u"abcd"_qs)));

    // Every damaged form stays locked, even for the right password, and says it is damaged.
    struct Case {
        const char* what;
        // Takes the record by reference, so a case can change one field or replace the whole value
        // with a list, text, number or null.
        std::function<void(Json&)> damage;
        // Whether the right password is still expected to open the lock after the change.
        bool opens;
    };
    const Case cases[] = {
        {"intact", [](Json&) {}, true},
        {"no iterations: the usual count", [](Json& s) { s.erase("iterations"); }, true},
        {"salt missing", [](Json& s) { s.erase("salt"); }, false},
        {"salt empty", [](Json& s) { s["salt"] = ""; }, false},
        // A hash made with fewer rounds, as someone with the file could plant it.
        {"iterations lowered", [](Json& s) {
             const QByteArray salt = QByteArray::fromBase64(QByteArray::fromStdString(s["salt"].get<std::string>()));
             // This hash really fits the password at 1000 rounds, so a plain recomputation would
             // accept it. The minimum count is what has to refuse it.
             s["hash"] = crypto::pbkdf2Sha256("abcd", salt, 1000, 32).toBase64().toStdString();
             s["iterations"] = 1000;
         }, false},
        {"iterations of 1", [](Json& s) { s["iterations"] = 1; }, false},
        {"iterations of 1e19", [](Json& s) { s["iterations"] = 1e19; }, false},
        {"iterations as text", [](Json& s) { s["iterations"] = "120000"; }, false},
        {"hash not Base64", [](Json& s) { s["hash"] = "***"; }, false},
        {"hash a number", [](Json& s) { s["hash"] = 5; }, false},
        {"hash cut short", [](Json& s) { s["hash"] = s["hash"].get<std::string>().substr(0, 24); }, false},
        // A record of another type in place of the lock: never an open door.
        {"a list", [](Json& s) { s = Json::array({s}); }, false},
        {"a text", [](Json& s) { s = "locked"; }, false},
        {"a number", [](Json& s) { s = 0; }, false},
        {"null", [](Json& s) { s = nullptr; }, false},
    };
    const Json good = section();
    for (const Case& c : cases) {
        // Each case starts from a fresh copy of the intact record, so the changes do not add up.
        Json damaged = good;
        c.damage(damaged);
        data.sections[{u"t"_qs, TeacherGate::kSection}] = damaged;
        EXPECT_EQ(test::wait(gate.verify(u"t"_qs, u"abcd"_qs)), c.opens) << c.what;
        // Expected for all cases, including the two that open: a lock is there either way.
        EXPECT_TRUE(test::wait(gate.isProtected(u"t"_qs))) << c.what;
        EXPECT_EQ(test::wait(gate.state(u"t"_qs)), c.opens ? TeacherLockState::locked : TeacherLockState::damaged)
            << c.what;
    }

    // A damaged lock is reset with a new password, never opened without one; a sound lock is not reset.
    data.sections[{u"t"_qs, TeacherGate::kSection}] = Json::array();
    // A reset follows the same length rule as a new password, and the refused attempt leaves the
    // lock damaged.
    EXPECT_FALSE(test::wait(gate.resetDamaged(u"t"_qs, u"abc"_qs))) << "too short";
    EXPECT_EQ(test::wait(gate.state(u"t"_qs)), TeacherLockState::damaged);
    EXPECT_TRUE(test::wait(gate.resetDamaged(u"t"_qs, u"wxyz"_qs)));
    EXPECT_EQ(test::wait(gate.state(u"t"_qs)), TeacherLockState::locked);
    EXPECT_TRUE(test::wait(gate.verify(u"t"_qs, u"wxyz"_qs)));
    EXPECT_FALSE(test::wait(gate.resetDamaged(u"t"_qs, u"abcd"_qs))) << "a sound lock needs its password";
    // The refused reset must not have replaced the password set just before.
    EXPECT_TRUE(test::wait(gate.verify(u"t"_qs, u"wxyz"_qs)));

    // Puts a sound lock back, so that the removal below starts from a locked profile.
    data.sections[{u"t"_qs, TeacherGate::kSection}] = good;
    test::wait(gate.clearPassword(u"t"_qs));
    // Removal leaves an empty object in the section instead of deleting it, and that has to read
    // as unlocked.
    EXPECT_EQ(section(), Json::object());
    EXPECT_FALSE(test::wait(gate.isProtected(u"t"_qs)));
}

} // namespace
} // namespace zorva
