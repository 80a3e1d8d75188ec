#pragma once
// The application's one signature scheme: ECDSA on P-256 over SHA-256, the
// signature carried as 64 raw bytes (r then s, each 32 bytes big-endian). It
// verifies packs, the catalog and release notes with the content verification
// key, and signs the classroom courier files with the device key.
//
// Public keys are 130 hex digits of the uncompressed point; private keys are
// the scalar in hex.

#include <QByteArray>
#include <QString>

namespace zorva {

class PackSignature {
public:
    PackSignature() = delete;

    // False for every malformed input (bad length, r or s out of range, bad key
    // hex, a point off the curve); never throws.
    static bool verify(const QByteArray& message, const QByteArray& signature, const QString& publicKeyHex) noexcept;

    // Deterministic (the same message and key give the same bytes) with s in its
    // low form. Throws std::invalid_argument "private key is outside the curve
    // order" when d is not in 1..n-1, and on malformed hex.
    static QByteArray sign(const QByteArray& message, const QString& privateKeyHex);

    // 130 lowercase hex digits of d·G.
    static QString publicKeyHexFor(const QString& privateKeyHex);

private:
    static QString hex(const QByteArray& bytes);
    static QByteArray unhex(const QString& text);
    static QByteArray decodePublicKey(const QString& text);
    static QByteArray privateScalar(const QString& privateKeyHex);
};

} // namespace zorva
