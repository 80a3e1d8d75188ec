// The journal's sealed objects: what a wrong code, a damaged or tampered object
// and a header out of bounds give, and a cross-check with Python's cryptography
// package both ways, so the format is exactly PBKDF2-HMAC-SHA256 and AES-256-GCM.

#include "features/journal/personal_dua_vault.h"

#include "support/wait.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace zorva {
namespace {

// Derives with 2000 rounds instead of going through newKey, which keeps the tests quick. The salt
// is fixed by default, so the same code gives the same key on each call, and a test varies just
// the code or just the salt.
VaultKey vaultTestKey(const char* code, QByteArray salt = QByteArray("0123456789abcdef"))
{
    return test::wait(PersonalDuaVault::derive(QString::fromLatin1(code), std::move(salt), 2000));
}

TEST(PersonalDuaVault, SealsFreshlyAndOpensOnlyWithTheRightKey)
{
    const VaultKey key = vaultTestKey("2468");
    const QString text = QStringLiteral("نص للاختبار — placeholder");
    const Json first = PersonalDuaVault::seal(text, key);
    const Json second = PersonalDuaVault::seal(text, key);
    // These four come from the key and from constants, so two seals under one key agree on them.
    for (const char* same : {"v", "kdf", "it", "salt"})
        EXPECT_EQ(first[same], second[same]) << same;
    // The nonce is drawn anew inside each seal. That changes the ciphertext and the tag although
    // text and key are the same, and GCM relies on a nonce not being reused under one key.
    for (const char* differs : {"nonce", "ct", "tag"})
        EXPECT_NE(first[differs], second[differs]) << differs;
    // GCM ciphertext is as long as its UTF-8 input. A tag left attached to "ct" would show here as
    // 16 extra bytes.
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(first["ct"].get<std::string>())).size(),
              text.toUtf8().size());
    EXPECT_EQ(PersonalDuaVault::open(first, key), text);
    EXPECT_EQ(PersonalDuaVault::open(first, vaultTestKey("2469")), std::nullopt);
    // The right code under another salt is still a wrong key. open uses the key it is handed and
    // does not compare that key's salt with the one in the object.
    EXPECT_EQ(PersonalDuaVault::open(first, vaultTestKey("2468", QByteArray("another salt 16b"))), std::nullopt);

    // An empty text seals to an empty "ct" with a full tag. open must therefore refuse a missing
    // "ct" but accept an empty one; the last check tells an opened empty text from none.
    const Json empty = PersonalDuaVault::seal(QString(), key);
    EXPECT_EQ(empty["ct"], "");
    EXPECT_EQ(PersonalDuaVault::open(empty, key), QString());
}

TEST(PersonalDuaVault, DamagedObjectsGiveNothing)
{
    const VaultKey key = vaultTestKey("1357");
    const Json good = PersonalDuaVault::seal(u"some text"_qs, key);
    // Each case starts from a copy of the good object, so exactly one field is at fault.
    const auto with = [&](const char* field, Json value) {
        Json changed = good;
        changed[field] = std::move(value);
        return changed;
    };
    std::string ct = good["ct"].get<std::string>();
    // Swapping one base64 letter for another keeps the field decodable and its length unchanged,
    // so this case gets past the format checks and fails at authentication.
    ct[0] = ct[0] == 'A' ? 'B' : 'A';
    const QByteArray tag = QByteArray::fromBase64(QByteArray::fromStdString(good["tag"].get<std::string>()));
    struct Case {
        const char* name;
        Json vault;
    };
    // The other cases stop at different checks in open: the tag's size, base64 decoding, the empty
    // nonce, the field's type, and the object test.
    const Case cases[] = {
        {"changed ciphertext", with("ct", ct)},
        {"15-byte tag", with("tag", tag.left(15).toBase64().toStdString())},
        {"tag not base64", with("tag", "***")},
        {"no nonce", with("nonce", "")},
        {"ct not a text", with("ct", 5)},
        {"not an object", Json::array()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PersonalDuaVault::open(c.vault, key), std::nullopt) << c.name;
}

TEST(PersonalDuaVault, HeadersOutOfBoundsGiveNoKey)
{
    const Json good = PersonalDuaVault::seal(u"x"_qs, vaultTestKey("1111"));
    ASSERT_TRUE(PersonalDuaVault::headerOf(good));
    EXPECT_EQ(PersonalDuaVault::headerOf(good)->first, 2000);
    const auto with = [&](const char* field, Json value) {
        Json changed = good;
        changed[field] = std::move(value);
        return changed;
    };
    struct Case {
        const char* name;
        Json vault;
    };
    // 0 and 10000001 lie just outside the accepted range of 1 to 10000000. "100000" would be in
    // range as a number and is refused for its type.
    const Case cases[] = {
        {"no iterations", with("it", 0)},
        {"too many iterations", with("it", 10000001)},
        {"iterations as text", with("it", "100000")},
        {"empty salt", with("salt", "")},
        {"other version", with("v", 2)},
        {"other kdf", with("kdf", "scrypt")},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(PersonalDuaVault::headerOf(c.vault).has_value()) << c.name;
        // keyFor gives up on the header before deriving, so the case with too many iterations
        // costs no rounds.
        EXPECT_FALSE(test::wait(PersonalDuaVault::keyFor(u"1111"_qs, c.vault)).has_value()) << c.name;
    }
    // The upper bound itself is accepted. This asks headerOf alone, because keyFor would run all
    // ten million rounds.
    EXPECT_TRUE(PersonalDuaVault::headerOf(with("it", 10000000)).has_value());
}

TEST(PersonalDuaVault, NewKeysUseAFreshSaltAndTheFullCount)
{
    const VaultKey a = test::wait(PersonalDuaVault::newKey(u"0000"_qs));
    const VaultKey b = test::wait(PersonalDuaVault::newKey(u"0000"_qs));
    EXPECT_EQ(a.iterations, PersonalDuaVault::kIterations);
    EXPECT_GE(PersonalDuaVault::kIterations, 100000);
    EXPECT_EQ(a.salt.size(), 16);
    EXPECT_NE(a.salt, b.salt);
    // The same code gives unrelated keys because the salts differ.
    EXPECT_NE(a.key, b.key);
    // Sealing writes the salt and count into the object, and keyFor must reach the same key from
    // those and the code, without seeing the first key.
    const Json sealed = PersonalDuaVault::seal(u"x"_qs, a);
    const auto again = test::wait(PersonalDuaVault::keyFor(u"0000"_qs, sealed));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->key, a.key);
}

// Gives the interpreter's path, or an empty text when python3 is not found, the probe does not
// finish within 30 seconds, or the import fails. The caller skips its test on an empty text.
QString pythonForVault()
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return QString();
    QProcess probe;
    probe.start(python, {u"-c"_qs, u"import cryptography.hazmat.primitives.ciphers.aead"_qs});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        return QString();
    return python;
}

TEST(PersonalDuaVault, AgreesWithPythonCryptographyBothWays)
{
    const QString python = pythonForVault();
    if (python.isEmpty())
        GTEST_SKIP() << "python3 with the cryptography package (Debian python3-cryptography) is needed for this check";
    const QString text = QStringLiteral(R"([{"id":"p_1","text":"دعاء تجريبي"}])");

    // Ours opened there, from the stored form alone and the code.
    const VaultKey key = test::wait(PersonalDuaVault::newKey(u"4821"_qs));
    const Json vault = PersonalDuaVault::seal(text, key);
    // The script joins "ct" and "tag" because AESGCM expects the tag at the end of the ciphertext.
    // It prints hex so that the Arabic text does not depend on the encoding of Python's standard
    // output.
    const QString openScript = QStringLiteral(
        "import sys, json, base64\n"
        "from cryptography.hazmat.primitives import hashes\n"
        "from cryptography.hazmat.primitives.kdf.pbkdf2 import PBKDF2HMAC\n"
        "from cryptography.hazmat.primitives.ciphers.aead import AESGCM\n"
        "v = json.loads(sys.argv[2])\n"
        "assert v['v'] == 1 and v['kdf'] == 'pbkdf2-sha256'\n"
        "b = lambda k: base64.b64decode(v[k], validate=True)\n"
        "key = PBKDF2HMAC(hashes.SHA256(), 32, b('salt'), v['it']).derive(sys.argv[1].encode())\n"
        "sys.stdout.write(AESGCM(key).decrypt(b('nonce'), b('ct') + b('tag'), None).hex())\n");
    QProcess process;
    // Script, code and JSON are separate arguments with no shell between, so their quotes need no
    // escaping.
    process.start(python, {u"-c"_qs, openScript, u"4821"_qs, jsonText(vault)});
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromHex(process.readAllStandardOutput())), text);

    // Python's opened here.
    const QString sealScript = QStringLiteral(
        "import sys, os, json, base64\n"
        "from cryptography.hazmat.primitives import hashes\n"
        "from cryptography.hazmat.primitives.kdf.pbkdf2 import PBKDF2HMAC\n"
        "from cryptography.hazmat.primitives.ciphers.aead import AESGCM\n"
        "salt, nonce = os.urandom(16), os.urandom(12)\n"
        "key = PBKDF2HMAC(hashes.SHA256(), 32, salt, 100000).derive(sys.argv[1].encode())\n"
        "out = AESGCM(key).encrypt(nonce, sys.argv[2].encode(), None)\n"
        "e = lambda x: base64.b64encode(x).decode()\n"
        "print(json.dumps({'v': 1, 'kdf': 'pbkdf2-sha256', 'it': 100000, 'salt': e(salt), 'nonce': e(nonce),\n"
        "                  'ct': e(out[:-16]), 'tag': e(out[-16:])}))\n");
    // The leading zero checks that the code is treated as text on both sides; read as a number it
    // would become 915.
    process.start(python, {u"-c"_qs, sealScript, u"0915"_qs, text});
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const Json fromPython = parseJson(process.readAllStandardOutput().trimmed());
    // The object carries 100000 rounds, not kIterations, so this also shows that the count is
    // taken from the header.
    const auto derived = test::wait(PersonalDuaVault::keyFor(u"0915"_qs, fromPython));
    ASSERT_TRUE(derived);
    EXPECT_EQ(PersonalDuaVault::open(fromPython, *derived), text);
    // A wrong code still yields a key, since the header is valid. It is open, through the tag,
    // that finds the mismatch.
    const auto wrong = test::wait(PersonalDuaVault::keyFor(u"0916"_qs, fromPython));
    ASSERT_TRUE(wrong);
    EXPECT_EQ(PersonalDuaVault::open(fromPython, *wrong), std::nullopt);
}

} // namespace
} // namespace zorva
