/*
 * Checks the sealing format and the loading of its key. The KeySealing tests call seal() and
 * open() directly with a fixed key, and compare the format with Python's cryptography package in
 * both directions. The DataProtection tests put a host on the other end of an AppShell and follow
 * prepare() through a good key, a bad one, no host and an answer that comes too late. Failures are
 * compared by message through messageOf().
 */
#include "platform/data_protection.h"

#include "platform/app_shell.h"
#include "support/fake_clock.h"
#include "support/fake_host.h"
#include "support/wait.h"
#include "support/temp_dir.h"

#include <QProcess>
#include <QTest>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace zorva {
namespace {

const QByteArray kKey = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");

// Gives the message of the exception thrown, or "<no error>" so that a missing throw shows up as a
// failed comparison. It also catches DataProtectionUnavailable, a subclass; other exception types
// pass through and fail the test.
QString messageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const DataProtectionException& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

TEST(KeySealingTest, RoundTripsWithFreshNoncesAndExactLayout)
{
    const QByteArray plain = "assalamu alaikum";
    const QByteArray a = KeySealing::seal(kKey, plain, KeySealing::kAccountPurpose);
    const QByteArray b = KeySealing::seal(kKey, plain, KeySealing::kAccountPurpose);
    // 29 is 1 version byte + 12 nonce bytes + 16 tag bytes, so these 16 bytes of text give a blob
    // of 45.
    EXPECT_EQ(a.size(), plain.size() + 29);
    EXPECT_EQ(quint8(a[0]), 1);
    // The same text, key and purpose sealed twice must still differ in the nonce.
    EXPECT_NE(a.mid(1, 12), b.mid(1, 12));
    EXPECT_EQ(KeySealing::open(kKey, a, KeySealing::kAccountPurpose), plain);
    EXPECT_EQ(KeySealing::open(kKey, b, KeySealing::kAccountPurpose), plain);

    const QByteArray empty = KeySealing::seal(kKey, {}, KeySealing::kTadabburPurpose);
    EXPECT_EQ(empty.size(), 29);
    EXPECT_TRUE(KeySealing::open(kKey, empty, KeySealing::kTadabburPurpose).isEmpty());
}

TEST(KeySealingTest, RefusesEveryChangedByteWrongPurposeAndBadInput)
{
    const QByteArray blob = KeySealing::seal(kKey, "abc", KeySealing::kTadabburPurpose);
    // Starts at 1 because a changed version byte gives another message, checked below. The blob
    // has 3 + 29 = 32 bytes, so 31 positions are tried, across nonce, ciphertext and tag, each
    // with its lowest and highest bit flipped.
    for (int i = 1; i < blob.size(); ++i) {
        for (int bit : {0, 7}) {
            QByteArray changed = blob;
            changed[i] = char(changed[i] ^ (1 << bit));
            EXPECT_EQ(messageOf([&] { KeySealing::open(kKey, changed, KeySealing::kTadabburPurpose); }),
                      QStringLiteral("the sealed blob does not open"))
                << "byte " << i;
        }
    }
    QByteArray version = blob;
    version[0] = 2;
    EXPECT_EQ(messageOf([&] { KeySealing::open(kKey, version, KeySealing::kTadabburPurpose); }),
              QStringLiteral("not a sealed blob"));
    // One byte short of the 29-byte minimum. Its first byte is a valid version 1, so only the
    // length can refuse it.
    EXPECT_EQ(messageOf([&] { KeySealing::open(kKey, QByteArray(28, '\1'), KeySealing::kTadabburPurpose); }),
              QStringLiteral("not a sealed blob"));
    EXPECT_EQ(messageOf([&] { KeySealing::open(kKey, blob, KeySealing::kAccountPurpose); }),
              QStringLiteral("the sealed blob does not open"));
    // A copy: writing to it detaches it and leaves kKey as it was.
    QByteArray otherKey = kKey;
    otherKey[0] = 'x';
    EXPECT_EQ(messageOf([&] { KeySealing::open(otherKey, blob, KeySealing::kTadabburPurpose); }),
              QStringLiteral("the sealed blob does not open"));
    // 16 bytes would be a valid AES-128 key, yet only 32 are accepted.
    EXPECT_EQ(messageOf([&] { KeySealing::seal(kKey.left(16), "x", KeySealing::kAccountPurpose); }),
              QStringLiteral("a sealing key is 32 bytes"));
    // The blob is a good one here, since open() checks the blob's form before the key's length.
    EXPECT_EQ(messageOf([&] { KeySealing::open(kKey.left(16), blob, KeySealing::kTadabburPurpose); }),
              QStringLiteral("a sealing key is 32 bytes"));
}

// The blob must open with an independent AES-GCM implementation given the same
// key and associated data, so the format is exactly what it claims to be.
TEST(KeySealingTest, OpensWithPythonCryptography)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    // Without python3 the test fails; it is not skipped.
    ASSERT_FALSE(python.isEmpty()) << "python3 is needed for this check";
    const QByteArray plain = QStringLiteral("سلام — peace").toUtf8();
    const QByteArray blob = KeySealing::seal(kKey, plain, KeySealing::kAccountPurpose);
    // Put together here from the two constants, as associatedData() is private to its source file.
    // Reading them through data() works because both are whole string literals, which end in a
    // null byte.
    const QByteArray aad = QByteArray(KeySealing::kSealLabel.data()) + QByteArray(KeySealing::kAccountPurpose.data());

    // Takes blob[1:13] as the nonce and the rest as ciphertext with its tag. Arguments and output
    // travel as hex, so no byte is altered by text encoding.
    const QString script = QStringLiteral(
        "import sys\n"
        "from cryptography.hazmat.primitives.ciphers.aead import AESGCM\n"
        "key, blob, aad = (bytes.fromhex(a) for a in sys.argv[1:4])\n"
        "assert blob[0] == 1\n"
        "sys.stdout.write(AESGCM(key).decrypt(blob[1:13], blob[13:], aad).hex())\n");
    QProcess process;
    process.start(python, {QStringLiteral("-c"), script, QString::fromLatin1(kKey.toHex()),
                           QString::fromLatin1(blob.toHex()), QString::fromLatin1(aad.toHex())});
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_EQ(QByteArray::fromHex(process.readAllStandardOutput()), plain);

    // And a blob sealed by Python opens here.
    const QString sealScript = QStringLiteral(
        "import sys, os\n"
        "from cryptography.hazmat.primitives.ciphers.aead import AESGCM\n"
        "key, aad = bytes.fromhex(sys.argv[1]), bytes.fromhex(sys.argv[2])\n"
        "nonce = os.urandom(12)\n"
        "sys.stdout.write((b'\\x01' + nonce + AESGCM(key).encrypt(nonce, b'from python', aad)).hex())\n");
    // The same QProcess can be started again because its first run has finished.
    process.start(python, {QStringLiteral("-c"), sealScript, QString::fromLatin1(kKey.toHex()), QString::fromLatin1(aad.toHex())});
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_EQ(KeySealing::open(kKey, QByteArray::fromHex(process.readAllStandardOutput()), KeySealing::kAccountPurpose),
              QByteArray("from python"));
}

TEST(DataProtectionTest, PrepareNeedsExactly32BytesFromTheHost)
{
    test::FakeHost host;
    host.reply(QStringLiteral("protectionKey"), QByteArray(16, 'k'));
    AppShell shell(host.appEnd());
    DataProtection protection(shell);
    // 16 bytes have the right type but the wrong length, so prepare() refuses them and stores
    // nothing.
    EXPECT_EQ(messageOf([&] { test::wait(protection.prepare()); }), QStringLiteral("the Keychain gave no sealing key"));
    EXPECT_EQ(messageOf([&] { protection.protect("x", KeySealing::kAccountPurpose); }),
              QStringLiteral("the Keychain key is not loaded"));
    // 40 bytes that begin with version 1 would pass the form check, but the missing key is
    // reported first.
    EXPECT_EQ(messageOf([&] { protection.unprotect(QByteArray(40, '\1'), KeySealing::kAccountPurpose); }),
              QStringLiteral("the Keychain key is not loaded"));

    host.disconnectHost();
    // The earlier failure left no key, so prepare() asks again. With no host the answer is an
    // empty value, which ends in the same message.
    EXPECT_EQ(messageOf([&] { test::wait(protection.prepare()); }), QStringLiteral("the Keychain gave no sealing key"));

    test::FakeHost good;
    good.reply(QStringLiteral("protectionKey"), kKey);
    AppShell goodShell(good.appEnd());
    DataProtection ready(goodShell);
    test::wait(ready.prepare());
    // The second call finds the key already there and returns without asking, hence a count of 1.
    test::wait(ready.prepare());
    EXPECT_EQ(good.count(QStringLiteral("protectionKey")), 1);
    EXPECT_EQ(ready.unprotect(ready.protect("secret", KeySealing::kAccountPurpose), KeySealing::kAccountPurpose),
              QByteArray("secret"));
    // Opening with kKey directly shows that protect() uses the host's key as it came.
    EXPECT_EQ(KeySealing::open(kKey, ready.protect("k", KeySealing::kTadabburPurpose), KeySealing::kTadabburPurpose),
              QByteArray("k"));
}

// A key store whose prompt never shows never answers: start-up waits no longer
// than its bound, goes on without sealing, and a late answer changes nothing.
TEST(DataProtectionTest, PrepareWaitsForTheHostOnlySoLong)
{
    HostChannel channel;
    std::vector<MethodChannelEnd::Responder> waiting;
    // Keeps each responder instead of calling it, so the question stays open until the test
    // answers it.
    channel.host().setHandler([&waiting](const QString&, const QVariant&, MethodChannelEnd::Responder reply) {
        waiting.push_back(std::move(reply));
    });
    AppShell shell(channel.app());
    test::FakeClock clock;
    DataProtection protection(shell, clock);
    QCoro::Task<> preparing = protection.prepare();
    // The question has to reach the host before the clock is moved.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !waiting.empty(); }));
    // At 14.999 s prepare() still waits; one more millisecond reaches the 15 s limit.
    clock.advanceAndSettle(DataProtection::kKeyWait - std::chrono::milliseconds(1));
    EXPECT_FALSE(preparing.isReady());
    clock.advanceAndSettle(std::chrono::milliseconds(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return preparing.isReady(); }));
    EXPECT_EQ(messageOf([&] { test::wait(std::move(preparing)); }), QString::fromLatin1(DataProtection::kKeyWaitExpired));
    EXPECT_FALSE(protection.hasKey());

    // The late answer is a valid key, so only the expired wait can explain that hasKey() stays
    // false.
    waiting.front()(QVariant(kKey));
    test::settle();
    EXPECT_FALSE(protection.hasKey());
    EXPECT_EQ(messageOf([&] { protection.protect("x", KeySealing::kAccountPurpose); }),
              QStringLiteral("the Keychain key is not loaded"));
}

} // namespace
} // namespace zorva
