#include "features/classroom/device_identity.h"

#include "features/classroom/device_identity_notice.h"
#include "platform/app_shell.h"
#include "platform/data_protection.h"

#include "support/dialogs.h"
#include "support/fake_clock.h"
#include "support/fake_host.h"
#include "support/screen_test.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "utils/json.h"
#include "widgets/zorva_notice.h"
#include "widgets/zorva_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <functional>

namespace zorva {
namespace {

// P-256's group order n, from the curve's definition.
const QString kOrder = u"ffffffff00000000ffffffffffffffffbce6faada7179e84f3b9cac2fc632551"_qs;
const QByteArray kSealingKey = QByteArray::fromHex("2f1e3d4c5b6a79880f1e2d3c4b5a69788796a5b4c3d2e1f00112233445566778");

// Runs a Python script with the cryptography package, an implementation of its own.
QByteArray python(const QString& script, const QStringList& arguments = {})
{
    const QString program = QStandardPaths::findExecutable(u"python3"_qs);
    EXPECT_FALSE(program.isEmpty()) << "python3 is needed for this check";
    QProcess process;
    process.start(program, QStringList{u"-c"_qs, script} + arguments);
    EXPECT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput().trimmed();
}

// A key pair made by the cryptography package: d in 64 hex digits, then the point.
DeviceIdentity pythonKeyPair()
{
    const QList<QByteArray> parts = python(u"from cryptography.hazmat.primitives.asymmetric import ec\n"
                                           "from cryptography.hazmat.primitives import serialization as s\n"
                                           "k = ec.generate_private_key(ec.SECP256R1())\n"
                                           "p = k.public_key().public_bytes(s.Encoding.X962, s.PublicFormat.UncompressedPoint)\n"
                                           "print(format(k.private_numbers().private_value, '064x'), p.hex())\n"_qs)
                                        .split(' ');
    EXPECT_EQ(parts.size(), 2);
    return parts.size() == 2 ? DeviceIdentity{QString::fromLatin1(parts[0]), QString::fromLatin1(parts[1])}
                             : DeviceIdentity{};
}

// The private scalar a sealed key holds, opened by the cryptography package's AES-GCM.
QString pythonOpenedKey(const QByteArray& key, const QByteArray& sealed)
{
    const QByteArray aad = QByteArray(KeySealing::kSealLabel.data(), qsizetype(KeySealing::kSealLabel.size())) +
                           QByteArray(KeySealing::kDeviceKeyPurpose.data(), qsizetype(KeySealing::kDeviceKeyPurpose.size()));
    return QString::fromLatin1(python(u"import sys\n"
                                      "from cryptography.hazmat.primitives.ciphers.aead import AESGCM\n"
                                      "key, blob, aad = (bytes.fromhex(a) for a in sys.argv[1:4])\n"
                                      "assert blob[0] == 1\n"
                                      "print(AESGCM(key).decrypt(blob[1:13], blob[13:], aad).hex())\n"_qs,
                                      {QString::fromLatin1(key.toHex()), QString::fromLatin1(sealed.toHex()),
                                       QString::fromLatin1(aad.toHex())}));
}

QByteArray identityFile(const QString& privateKey, const QString& publicKey)
{
    return (uR"({"formatVersion":1,"privateKey":")"_qs + privateKey + uR"(","publicKey":")"_qs + publicKey + u"\"}"_qs)
        .toUtf8();
}

// Data protection over a host whose key store answers "protectionKey" with
// `answer`, prepared as start-up prepares it.
struct KeyStore {
    KeyStore(const QByteArray& answer, Clock& clock) : protection(shell, clock)
    {
        host.reply(u"protectionKey"_qs, answer);
        try {
            test::wait(protection.prepare());
        } catch (const DataProtectionException&) {
            // A key of another size: the store is closed, as the test wants.
        }
    }
    test::FakeHost host;
    AppShell shell{host.appEnd()};
    DataProtection protection;
};

class DeviceIdentityFileTest : public ::testing::Test {
protected:
    QString path(const QString& suffix = {}) const { return dir.path(DeviceIdentity::kFileName + suffix); }
    QByteArray read(const QString& suffix = {}) const { return dir.read(DeviceIdentity::kFileName + suffix); }

    test::TempDir dir;
    test::FakeClock clock;
    DeviceIdentity good = pythonKeyPair();
    DeviceIdentity other = pythonKeyPair();
};

// What is not this computer's identity never replaces it: the file is set aside
// and its backup, the identity, is used and kept.
TEST_F(DeviceIdentityFileTest, AFileThatIsNotTheIdentityGivesWayToItsBackup)
{
    const QString upper = good.privateKey.toUpper();
    struct Case {
        const char* name;
        std::function<void(const QString&)> plant;
    };
    const auto text = [](QByteArray bytes) {
        return [bytes](const QString& file) {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        };
    };
    const Case cases[] = {
        {"another program's settings", text(R"({"junk":"x"})")},
        {"a list", text("[1,2]")},
        {"no public key", text((uR"({"privateKey":")"_qs + good.privateKey + u"\"}"_qs).toUtf8())},
        {"keys that are numbers", text(R"({"privateKey":1,"publicKey":2})")},
        {"a clear and a sealed key", text((uR"({"privateKey":")"_qs + good.privateKey + uR"(","sealedPrivateKey":"AQ==","publicKey":")"_qs + good.publicKey + u"\"}"_qs).toUtf8())},
        {"63 digits", text(identityFile(good.privateKey.mid(1), good.publicKey))},
        {"65 digits", text(identityFile(u"0"_qs + good.privateKey, good.publicKey))},
        {"not hex", text(identityFile(good.privateKey.left(63) + u"g"_qs, good.publicKey))},
        {"upper-case hex", text(identityFile(upper, good.publicKey))},
        {"zero", text(identityFile(QString(64, u'0'), good.publicKey))},
        {"the group order", text(identityFile(kOrder, good.publicKey))},
        {"above the group order", text(identityFile(QString(64, u'f'), good.publicKey))},
        {"another key's public half", text(identityFile(good.privateKey, other.publicKey))},
        {"a sealed key that is no seal", text((uR"({"sealedPrivateKey":"bm90IGEgc2VhbA==","publicKey":")"_qs + good.publicKey + u"\"}"_qs).toUtf8())},
        {"a folder", [](const QString& file) { ASSERT_TRUE(QDir().mkpath(file + u"/inside"_qs)); }},
        {"a huge file",
         [](const QString& file) {
             QFile out(file);
             ASSERT_TRUE(out.open(QIODevice::WriteOnly));
             ASSERT_TRUE(out.resize(qint64(1200) * 1000 * 1000));
         }},
    };
    const QByteArray backup = identityFile(good.privateKey, good.publicKey);
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = QString::number(row++);
        const QString file = folder + u"/"_qs + DeviceIdentity::kFileName;
        ASSERT_TRUE(QDir().mkpath(dir.path(folder)));
        c.plant(dir.path(file));
        dir.write(file + u".bak"_qs, backup);
        DeviceIdentityKeeper keeper(dir.path(folder), clock);
        EXPECT_EQ(test::wait(keeper.open()), good);
        EXPECT_TRUE(QFileInfo::exists(dir.path(file + u".unreadable-20260301T120000000Z"_qs)));
        EXPECT_EQ(dir.read(file + u".bak"_qs), backup);
        EXPECT_EQ(dir.read(file), backup);
    }

    // With no good copy left, a new identity is made, and the wrong file stays aside.
    dir.write(DeviceIdentity::kFileName, identityFile(kOrder, good.publicKey));
    const DeviceIdentity made = test::wait(DeviceIdentityKeeper(dir.path(), clock).open());
    EXPECT_NE(made, good);
    EXPECT_EQ(read(u".unreadable-20260301T120000000Z"_qs), identityFile(kOrder, good.publicKey));
}

// Where the key store gave the sealing key, the private key is kept sealed under
// it in the file and in its backup; a file from before is sealed at its next
// open. The seal opens with an independent AES-GCM.
TEST_F(DeviceIdentityFileTest, TheKeyStoreSealsThePrivateKeyAndOldFilesAreSealedOnOpen)
{
    KeyStore keys(kSealingKey, clock);
    const DataProtection& protection = keys.protection;
    ASSERT_TRUE(protection.hasKey());

    const DeviceIdentity made = test::wait(DeviceIdentityKeeper(dir.path(), clock, &protection).open());
    const Json stored = parseJson(read());
    EXPECT_FALSE(stored.contains("privateKey"));
    EXPECT_EQ(fromStd(stored.at("publicKey").get<std::string>()), made.publicKey);
    const QByteArray sealed =
        QByteArray::fromBase64(QByteArray::fromStdString(stored.at("sealedPrivateKey").get<std::string>()));
    EXPECT_EQ(pythonOpenedKey(kSealingKey, sealed), made.privateKey);
    EXPECT_FALSE(read().contains(made.privateKey.toLatin1()));
    EXPECT_EQ(QFile::permissions(path()) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFileDevice::Permissions());
    EXPECT_EQ(test::wait(DeviceIdentityKeeper(dir.path(), clock, &protection).open()), made);

    // A file from before: read as it was, then sealed, backup and all.
    test::TempDir old;
    old.write(DeviceIdentity::kFileName, identityFile(good.privateKey, good.publicKey));
    EXPECT_EQ(test::wait(DeviceIdentityKeeper(old.path(), clock, &protection).open()), good);
    for (const QString& copy : {DeviceIdentity::kFileName, DeviceIdentity::kFileName + u".bak"_qs}) {
        SCOPED_TRACE(copy.toStdString());
        const QByteArray bytes = old.read(copy);
        EXPECT_FALSE(bytes.contains(good.privateKey.toLatin1()));
        EXPECT_TRUE(bytes.contains("sealedPrivateKey"));
    }
    EXPECT_EQ(test::wait(DeviceIdentityKeeper(old.path(), clock, &protection).open()), good);
}

// With the key store closed a sealed key cannot be read: the open fails and the
// file stays as it is for a run that has the key. Without any key store the key
// is kept in hex, as before. A seal made under a key the store no longer has
// never opens: it is set aside and a new identity made.
TEST_F(DeviceIdentityFileTest, WithoutTheKeyStoreASealedKeyIsLeftAsItIs)
{
    KeyStore keys(kSealingKey, clock);
    const DeviceIdentity made = test::wait(DeviceIdentityKeeper(dir.path(), clock, &keys.protection).open());
    const QByteArray sealedFile = read();

    KeyStore closed(QByteArray(16, 'k'), clock);
    const DataProtection& locked = closed.protection;
    ASSERT_FALSE(locked.hasKey());
    EXPECT_THROW(test::wait(DeviceIdentityKeeper(dir.path(), clock, &locked).open()), DeviceIdentityUnavailable);
    EXPECT_THROW(test::wait(DeviceIdentityKeeper(dir.path(), clock).open()), DeviceIdentityUnavailable);
    EXPECT_EQ(read(), sealedFile);

    test::TempDir bare;
    const DeviceIdentity clear = test::wait(DeviceIdentityKeeper(bare.path(), clock, &locked).open());
    EXPECT_EQ(bare.read(DeviceIdentity::kFileName), identityFile(clear.privateKey, clear.publicKey));

    KeyStore renewed(QByteArray(32, 'n'), clock);
    const DataProtection& replaced = renewed.protection;
    const DeviceIdentity fresh = test::wait(DeviceIdentityKeeper(dir.path(), clock, &replaced).open());
    EXPECT_NE(fresh, made);
    EXPECT_EQ(read(u".unreadable-20260301T120000000Z"_qs), sealedFile);
    EXPECT_EQ(test::wait(DeviceIdentityKeeper(dir.path(), clock, &replaced).open()), fresh);
}

// A sealed identity file whose sealed key has byte `at` of its seal flipped: still
// valid base64 of the right length, a seal that no longer opens.
QByteArray flippedSeal(const QByteArray& file, int at)
{
    Json stored = parseJson(file);
    QByteArray sealed =
        QByteArray::fromBase64(QByteArray::fromStdString(stored.at("sealedPrivateKey").get<std::string>()));
    const int index = at < 0 ? int(sealed.size()) + at : at;
    sealed[index] = char(sealed.at(index) ^ 0x01);
    stored["sealedPrivateKey"] = sealed.toBase64().toStdString();
    return jsonBytes(stored);
}

// One flipped byte in the sealed key is damage like any other: the file is set
// aside and the backup's key, the same identity, is used. Only when the backup's
// seal does not open either is a new identity made, and the keeper says so.
TEST_F(DeviceIdentityFileTest, ASealedKeyThatDoesNotOpenGivesWayToItsBackup)
{
    KeyStore keys(kSealingKey, clock);
    const DataProtection* protection = &keys.protection;
    const DeviceIdentity made = test::wait(DeviceIdentityKeeper(dir.path(), clock, protection).open());
    // A later start reads it, which leaves a backup when there was none.
    EXPECT_EQ(test::wait(DeviceIdentityKeeper(dir.path(), clock, protection).open()), made);
    const QByteArray good = read();
    // The same key in both copies, each sealed under a nonce of its own.
    const QByteArray backup = read(u".bak"_qs);
    ASSERT_FALSE(backup.isEmpty());

    // The seal: a version byte, a 12-byte nonce, the sealed scalar, a 16-byte tag.
    const std::pair<const char*, int> places[] = {
        {"the version", 0}, {"the nonce", 5}, {"the sealed scalar", 20}, {"the tag", -1}};
    int round = 0;
    for (const auto& [place, at] : places) {
        SCOPED_TRACE(place);
        const QByteArray damaged = flippedSeal(good, at);
        dir.write(DeviceIdentity::kFileName, damaged);
        DeviceIdentityKeeper keeper(dir.path(), clock, protection);
        EXPECT_EQ(test::wait(keeper.open()), made);
        EXPECT_EQ(keeper.renewal(), std::nullopt);
        const QString aside = u".unreadable-20260301T120000000Z"_qs + (round ? u"-"_qs + QString::number(round) : QString());
        EXPECT_EQ(read(aside), damaged);
        EXPECT_EQ(read(), backup);
        EXPECT_EQ(read(u".bak"_qs), backup);
        ++round;
    }

    // Both copies damaged: a new identity, kept in both, and the keeper tells of it.
    test::TempDir both;
    both.write(DeviceIdentity::kFileName, flippedSeal(good, 20));
    both.write(DeviceIdentity::kFileName + u".bak"_qs, flippedSeal(good, -1));
    DeviceIdentityKeeper keeper(both.path(), clock, protection);
    int renewals = 0;
    QObject::connect(&keeper, &DeviceIdentityKeeper::renewed, [&renewals] { ++renewals; });
    const DeviceIdentity fresh = test::wait(keeper.open());
    EXPECT_NE(fresh.publicKey, made.publicKey);
    EXPECT_EQ(renewals, 1);
    ASSERT_TRUE(keeper.renewal().has_value());
    const QStringList aside = keeper.renewal()->setAside;
    ASSERT_FALSE(aside.isEmpty());
    for (const QString& file : aside)
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_TRUE(aside.contains(both.path(DeviceIdentity::kFileName + u".unreadable-20260301T120000000Z"_qs)));
    EXPECT_TRUE(aside.contains(both.path(DeviceIdentity::kFileName + u".bak.unreadable-20260301T120000000Z"_qs)));
    EXPECT_EQ(both.read(DeviceIdentity::kFileName + u".unreadable-20260301T120000000Z"_qs), flippedSeal(good, 20));
    EXPECT_EQ(both.read(DeviceIdentity::kFileName + u".bak.unreadable-20260301T120000000Z"_qs), flippedSeal(good, -1));
    // The new key is in the file and its backup, and opens again.
    both.write(DeviceIdentity::kFileName, flippedSeal(both.read(DeviceIdentity::kFileName), 20));
    DeviceIdentityKeeper again(both.path(), clock, protection);
    EXPECT_EQ(test::wait(again.open()), fresh);
    EXPECT_EQ(again.renewal(), std::nullopt);
}

class DeviceIdentityNoticeTest : public test::ScreenTest {
protected:
    QString text(const char* english, const char* arabic) const
    {
        return rtl() ? QString::fromUtf8(arabic) : QString::fromUtf8(english);
    }

    test::TempDir dir;
    test::FakeClock clock;
};

// The user hears of a new identity: its fingerprint, who will refuse its files,
// and where the unreadable copies went; a start that found the key says nothing.
TEST_P(DeviceIdentityNoticeTest, ANewIdentityMadeForAnUnreadableOneIsTold)
{
    KeyStore keys(kSealingKey, clock);
    const DataProtection* protection = &keys.protection;
    test::TempDir first;
    test::wait(DeviceIdentityKeeper(first.path(), clock, protection).open());
    const QByteArray sealed = first.read(DeviceIdentity::kFileName);
    std::unique_ptr<QWidget> window = showWindow(QSize(900, 700));

    // A good backup: the same key, and no word.
    dir.write(DeviceIdentity::kFileName, flippedSeal(sealed, 20));
    dir.write(DeviceIdentity::kFileName + u".bak"_qs, sealed);
    {
        DeviceIdentityKeeper keeper(dir.path(), clock, protection);
        DeviceIdentityNotice notice(keeper, window.get());
        notice.start();
        test::wait(keeper.open());
        test::settle();
        EXPECT_EQ(test::topDialog(window.get()), nullptr);
    }

    // No good copy: made anew at start-up, before the window, and told once it is.
    test::TempDir lost;
    lost.write(DeviceIdentity::kFileName, flippedSeal(sealed, 20));
    lost.write(DeviceIdentity::kFileName + u".bak"_qs, flippedSeal(sealed, -1));
    DeviceIdentityKeeper keeper(lost.path(), clock, protection);
    const DeviceIdentity fresh = test::wait(keeper.open());
    DeviceIdentityNotice notice(keeper, window.get());
    notice.start();
    ZorvaNotice* shown = test::waitForNotice(window.get());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->titleText()->text(), text("This computer has a new classroom key", "لهذا الجهاز مفتاح جديد للفصل"));
    const QStringList lines = shown->messageText()->text().split(QChar::LineSeparator);
    ASSERT_GE(lines.size(), 4);
    const QString fingerprint = QChar(0x2066) + fresh.fingerprint() + QChar(0x2069);
    EXPECT_TRUE(lines[0].startsWith(text("This computer's classroom key and its backup copy could not be read",
                                         "تعذّرت قراءة مفتاح هذا الجهاز للفصل ونسخته الاحتياطية")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(fingerprint)) << lines[0].toStdString();
    EXPECT_EQ(lines[1], text("The unreadable copies were set aside unchanged. They are now:",
                             "نُقلت النسخ التي تعذّرت قراءتها جانبًا دون تغيير، وهي الآن في:"));
    EXPECT_TRUE(lines.contains(QChar(0x2066) + lost.path(DeviceIdentity::kFileName + u".unreadable-20260301T120000000Z"_qs) +
                               QChar(0x2069)));
    EXPECT_TRUE(lines.contains(QChar(0x2066) +
                               lost.path(DeviceIdentity::kFileName + u".bak.unreadable-20260301T120000000Z"_qs) +
                               QChar(0x2069)));
    const QString shots = qEnvironmentVariable("ZORVA_SHOTS_DIR");
    if (!shots.isEmpty())
        window->grab().save(QDir(shots).filePath(rtl() ? u"device_identity_renewed_ar.png"_qs
                                                       : u"device_identity_renewed_en.png"_qs));
    shown->closeButton()->click();
    test::settle();
    EXPECT_EQ(test::topDialog(window.get()), nullptr);
}

ZORVA_IN_BOTH_DIRECTIONS(DeviceIdentityNoticeTest);

} // namespace
} // namespace zorva
