#include "content/pack_signature.h"

#include "content/content_key.h"
#include "support/pack_builder.h"
#include "support/temp_dir.h"
#include "utils/crypto.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace zorva {
namespace {

const QByteArray kOrder = QByteArray::fromHex("ffffffff00000000ffffffffffffffffbce6faada7179e84f3b9cac2fc632551");

// a - b for 32-byte big-endian numbers with a >= b.
QByteArray minus(const QByteArray& a, const QByteArray& b)
{
    QByteArray out(32, '\0');
    int borrow = 0;
    for (int i = 31; i >= 0; --i) {
        int digit = quint8(a[i]) - quint8(b[i]) - borrow;
        borrow = digit < 0 ? 1 : 0;
        out[i] = char(digit + (borrow ? 256 : 0));
    }
    return out;
}

QByteArray withLowS(const QByteArray& r, const QByteArray& s)
{
    const QByteArray half = QByteArray::fromHex("7fffffff800000007fffffffffffffffde737d56d38bcf4279dce5617e3192a8");
    return r + (s > half ? minus(kOrder, s) : s);
}

// RFC 6979, appendix A.2.5: the P-256 key and its SHA-256 signatures.
const QString kRfcPrivate = QStringLiteral("c9afa9d845ba75166b5c215767b1d6934e50c3db36e89b127b8a622b120f6721");
const QString kRfcPublic = QStringLiteral("0460fed4ba255a9d31c961eb74c6356d68c049b8923b61fa6ce669622e60f29fb6"
                                          "7903fe1008b8bc99a41ae9e95628bc64f2f1b20c2d7e9f5177a3c294d4462299");

TEST(PackSignatureTest, ReproducesTheRfc6979VectorsInLowForm)
{
    EXPECT_EQ(PackSignature::publicKeyHexFor(kRfcPrivate), kRfcPublic);
    EXPECT_EQ(PackSignature::publicKeyHexFor(kRfcPrivate.toUpper()), kRfcPublic);

    const struct {
        QByteArray message;
        QByteArray r;
        QByteArray s;
    } vectors[] = {
        {"sample", QByteArray::fromHex("efd48b2aacb6a8fd1140dd9cd45e81d69d2c877b56aaf991c34d0ea84eaf3716"),
         QByteArray::fromHex("f7cb1c942d657c41d436c7a1b6e29f65f3e900dbb9aff4064dc4ab2f843acda8")},
        {"test", QByteArray::fromHex("f1abb023518351cd71d881567b1ea663ed3efcf6c5132b354f28d3b0b7d38367"),
         QByteArray::fromHex("019f4113742a2b14bd25926b49c649155f267e60d3814b4c0cc84250e46f0083")},
    };
    for (const auto& v : vectors) {
        const QByteArray signature = PackSignature::sign(v.message, kRfcPrivate);
        EXPECT_EQ(signature.toHex(), withLowS(v.r, v.s).toHex()) << v.message.constData();
        // The published high-S form verifies too.
        EXPECT_TRUE(PackSignature::verify(v.message, v.r + v.s, kRfcPublic));
        EXPECT_TRUE(PackSignature::verify(v.message, signature, kRfcPublic));
    }
    // "sample" has a high s in the published vector, so normalising really changed it.
    EXPECT_NE(PackSignature::sign("sample", kRfcPrivate).mid(32), vectors[0].s);
}

TEST(PackSignatureTest, SignIsDeterministicLowAndBoundToTheMessage)
{
    const test::TestKeyPair key = test::TestKeyPair::generate();
    const QByteArray half = QByteArray::fromHex("7fffffff800000007fffffffffffffffde737d56d38bcf4279dce5617e3192a8");
    for (int i = 0; i < 20; ++i) {
        const QByteArray message = "message " + QByteArray::number(i);
        const QByteArray signature = PackSignature::sign(message, key.privateHex);
        ASSERT_EQ(signature.size(), 64);
        EXPECT_EQ(PackSignature::sign(message, key.privateHex), signature);
        EXPECT_LE(signature.mid(32), half);
        EXPECT_TRUE(PackSignature::verify(message, signature, key.publicHex));
        // The twin with s replaced by n - s verifies as well.
        EXPECT_TRUE(PackSignature::verify(message, signature.left(32) + minus(kOrder, signature.mid(32)), key.publicHex));
        for (int byte = 0; byte < message.size(); ++byte) {
            QByteArray changed = message;
            changed[byte] = char(changed[byte] ^ 0x01);
            EXPECT_FALSE(PackSignature::verify(changed, signature, key.publicHex));
        }
    }
    EXPECT_FALSE(PackSignature::verify("message 0", PackSignature::sign("message 0", key.privateHex),
                                       test::TestKeyPair::generate().publicHex));
}

TEST(PackSignatureTest, VerifyRefusesMalformedInputWithoutThrowing)
{
    const test::TestKeyPair key = test::TestKeyPair::generate();
    const QByteArray message = "catalog bytes";
    const QByteArray good = PackSignature::sign(message, key.privateHex);
    const QByteArray zero(32, '\0');
    const QByteArray compressed = QByteArray::fromHex(key.publicHex.toLatin1()).mid(0, 33);
    QByteArray offCurve = QByteArray::fromHex(key.publicHex.toLatin1());
    offCurve[64] = char(offCurve[64] ^ 1);

    const struct {
        const char* what;
        QByteArray signature;
        QString key;
    } cases[] = {
        {"63 bytes", good.left(63), key.publicHex},
        {"65 bytes", good + 'x', key.publicHex},
        {"empty", QByteArray(), key.publicHex},
        {"r = 0", zero + good.mid(32), key.publicHex},
        {"s = 0", good.left(32) + zero, key.publicHex},
        {"r = n", kOrder + good.mid(32), key.publicHex},
        {"s = n", good.left(32) + kOrder, key.publicHex},
        {"r above n", QByteArray(32, '\xff') + good.mid(32), key.publicHex},
        {"compressed key", good, QString::fromLatin1(compressed.toHex())},
        {"odd hex", good, key.publicHex.left(129)},
        {"not hex", good, QString(130, u'z')},
        {"empty key", good, QString()},
        {"point off the curve", good, QString::fromLatin1(offCurve.toHex())},
        {"wrong prefix", good, QStringLiteral("05") + key.publicHex.mid(2)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(PackSignature::verify(message, c.signature, c.key)) << c.what;
    EXPECT_TRUE(PackSignature::verify(message, good, key.publicHex.toUpper()));
}

TEST(PackSignatureTest, PrivateKeyRangeAndHex)
{
    const auto messageOf = [](const QString& privateHex) -> std::string {
        try {
            PackSignature::sign("x", privateHex);
        } catch (const std::invalid_argument& error) {
            return error.what();
        }
        return "<no error>";
    };
    EXPECT_EQ(messageOf(QStringLiteral("0")), "private key is outside the curve order");
    EXPECT_EQ(messageOf(QString::fromLatin1(kOrder.toHex())), "private key is outside the curve order");
    EXPECT_EQ(messageOf(QString(66, u'f')), "private key is outside the curve order");
    EXPECT_EQ(messageOf(QStringLiteral("xy")), "invalid hexadecimal digits in a key");
    // Short and zero-padded forms of the same scalar are the same key.
    EXPECT_EQ(PackSignature::publicKeyHexFor(QStringLiteral("1")),
              PackSignature::publicKeyHexFor(QStringLiteral("0000000000000000000000000000000000000000000000000000000000000001")));
    EXPECT_EQ(PackSignature::publicKeyHexFor(QStringLiteral("1")).left(66),
              QStringLiteral("046b17d1f2e12c4247f8bce6e563a440f277037d812deb33a0f4a13945d898c296"));
}

TEST(PackSignatureTest, BuiltInVerificationKeyIsAValidPoint)
{
    const QString key = contentVerificationKey();
    EXPECT_EQ(key.size(), 130);
    EXPECT_TRUE(crypto::p256IsValidPublicKey(QByteArray::fromHex(key.toLatin1())));
}

// ---- interoperability with the openssl command line ----

QByteArray runOpenssl(const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments);
    EXPECT_TRUE(process.waitForFinished(30000));
    if (exitCode)
        *exitCode = process.exitCode();
    else
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

// The colon-separated hex block that follows a label in "openssl ec -text".
QString hexBlock(const QString& text, const QString& label)
{
    const qsizetype start = text.indexOf(label);
    if (start < 0)
        return {};
    QString hex;
    const QStringList lines = text.mid(start + label.size()).split(u'\n');
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        if (!line.startsWith(u' '))
            break;
        hex += QString(trimmed).remove(u':');
    }
    return hex;
}

QByteArray derInteger(QByteArray value)
{
    while (value.size() > 1 && value[0] == '\0' && !(quint8(value[1]) & 0x80))
        value.remove(0, 1);
    if (quint8(value[0]) & 0x80)
        value.prepend('\0');
    return QByteArray("\x02", 1) + char(value.size()) + value;
}

QByteArray rawToDer(const QByteArray& raw)
{
    const QByteArray body = derInteger(raw.left(32)) + derInteger(raw.mid(32));
    return QByteArray("\x30", 1) + char(body.size()) + body;
}

QByteArray derToRaw(const QByteArray& der)
{
    // SEQUENCE { INTEGER r, INTEGER s }, all lengths below 128.
    EXPECT_EQ(quint8(der[0]), 0x30);
    int at = 2;
    QByteArray raw;
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(quint8(der[at]), 0x02);
        const int length = quint8(der[at + 1]);
        QByteArray value = der.mid(at + 2, length);
        while (value.size() > 32 && value[0] == '\0')
            value.remove(0, 1);
        raw += QByteArray(32 - value.size(), '\0') + value;
        at += 2 + length;
    }
    return raw;
}

TEST(PackSignatureTest, InteroperatesWithTheOpensslCommandLine)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty()) << "openssl is needed";
    test::TempDir dir;
    const QString keyFile = dir.path(QStringLiteral("key.pem"));
    const QString publicFile = dir.path(QStringLiteral("public.pem"));
    runOpenssl({QStringLiteral("ecparam"), QStringLiteral("-name"), QStringLiteral("prime256v1"), QStringLiteral("-genkey"),
                QStringLiteral("-noout"), QStringLiteral("-out"), keyFile});
    runOpenssl({QStringLiteral("ec"), QStringLiteral("-in"), keyFile, QStringLiteral("-pubout"), QStringLiteral("-out"), publicFile});
    const QString text = QString::fromLatin1(
        runOpenssl({QStringLiteral("ec"), QStringLiteral("-in"), keyFile, QStringLiteral("-text"), QStringLiteral("-noout")}));
    const QString privateHex = hexBlock(text, QStringLiteral("priv:"));
    const QString publicHex = hexBlock(text, QStringLiteral("pub:"));
    ASSERT_FALSE(privateHex.isEmpty()) << text.toStdString();
    EXPECT_EQ(PackSignature::publicKeyHexFor(privateHex), publicHex);

    const QByteArray message = "{\"formatVersion\":1,\"packs\":[]}";
    const QString messageFile = dir.write(QStringLiteral("catalog.json"), message);

    // A signature made outside the code verifies in the code.
    const QString outsideSignature = dir.path(QStringLiteral("outside.der"));
    runOpenssl({QStringLiteral("dgst"), QStringLiteral("-sha256"), QStringLiteral("-sign"), keyFile, QStringLiteral("-out"),
                outsideSignature, messageFile});
    const QByteArray outsideRaw = derToRaw(dir.read(QStringLiteral("outside.der")));
    EXPECT_TRUE(PackSignature::verify(message, outsideRaw, publicHex));
    EXPECT_FALSE(PackSignature::verify(message + ' ', outsideRaw, publicHex));

    // A signature made by the code verifies with openssl, and a changed one does not.
    const QByteArray ours = PackSignature::sign(message, privateHex);
    dir.write(QStringLiteral("ours.der"), rawToDer(ours));
    int exitCode = -1;
    const QByteArray verdict = runOpenssl({QStringLiteral("dgst"), QStringLiteral("-sha256"), QStringLiteral("-verify"),
                                           publicFile, QStringLiteral("-signature"), dir.path(QStringLiteral("ours.der")),
                                           messageFile},
                                          &exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(verdict.contains("Verified OK")) << verdict.toStdString();

    QByteArray broken = ours;
    broken[40] = char(broken[40] ^ 0x10);
    dir.write(QStringLiteral("broken.der"), rawToDer(broken));
    runOpenssl({QStringLiteral("dgst"), QStringLiteral("-sha256"), QStringLiteral("-verify"), publicFile,
                QStringLiteral("-signature"), dir.path(QStringLiteral("broken.der")), messageFile},
               &exitCode);
    EXPECT_NE(exitCode, 0);
}

} // namespace
} // namespace zorva
