#include "content/pack_signature.h"

#include "utils/crypto.h"

#include <cstring>
#include <stdexcept>

namespace zorva {

namespace {
constexpr int kHalf = 32;

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Compares two big-endian numbers of equal length.
int compareBigEndian(const QByteArray& a, const QByteArray& b)
{
    return std::memcmp(a.constData(), b.constData(), size_t(a.size()));
}

bool inOpenRange(const QByteArray& value)
{
    return value != QByteArray(kHalf, '\0') && compareBigEndian(value, crypto::p256Order()) < 0;
}
} // namespace

QString PackSignature::hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

QByteArray PackSignature::unhex(const QString& text)
{
    if (text.size() % 2 != 0)
        throw std::invalid_argument("hex string has odd length");
    QByteArray out(text.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < out.size(); ++i) {
        const int high = hexValue(text[2 * i]);
        const int low = hexValue(text[2 * i + 1]);
        if (high < 0 || low < 0)
            throw std::invalid_argument("invalid hexadecimal digits in a key");
        out[i] = char(high * 16 + low);
    }
    return out;
}

QByteArray PackSignature::decodePublicKey(const QString& text)
{
    const QByteArray point = unhex(text);
    if (point.size() != 65 || quint8(point[0]) != 4)
        throw std::invalid_argument("public key must be an uncompressed P-256 point");
    if (!crypto::p256IsValidPublicKey(point))
        throw std::invalid_argument("public key point is not on the curve");
    return point;
}

QByteArray PackSignature::privateScalar(const QString& privateKeyHex)
{
    if (privateKeyHex.isEmpty())
        throw std::invalid_argument("a private key needs hexadecimal digits");
    // Any number of digits reads as one unsigned integer; an odd count gets its leading zero.
    QByteArray value = unhex(privateKeyHex.size() % 2 ? u'0' + privateKeyHex : privateKeyHex);
    qsizetype leadingZeros = 0;
    while (leadingZeros < value.size() && value[leadingZeros] == '\0')
        ++leadingZeros;
    value.remove(0, leadingZeros);
    if (value.size() > kHalf)
        throw std::invalid_argument("private key is outside the curve order");
    value.prepend(QByteArray(kHalf - value.size(), '\0'));
    if (!inOpenRange(value))
        throw std::invalid_argument("private key is outside the curve order");
    return value;
}

bool PackSignature::verify(const QByteArray& message, const QByteArray& signature, const QString& publicKeyHex) noexcept
{
    try {
        if (signature.size() != 2 * kHalf)
            return false;
        const QByteArray point = decodePublicKey(publicKeyHex);
        if (!inOpenRange(signature.left(kHalf)) || !inOpenRange(signature.mid(kHalf)))
            return false;
        return crypto::p256Verify(message, signature, point);
    } catch (...) {
        return false;
    }
}

QByteArray PackSignature::sign(const QByteArray& message, const QString& privateKeyHex)
{
    return crypto::p256Sign(message, privateScalar(privateKeyHex));
}

QString PackSignature::publicKeyHexFor(const QString& privateKeyHex)
{
    return hex(crypto::p256PublicKey(privateScalar(privateKeyHex)));
}

} // namespace zorva
