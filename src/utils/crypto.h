#pragma once
// The application's only door to OpenSSL: small, exception-safe helpers.

#include <QByteArray>
#include <stdexcept>

namespace zorva::crypto {

class CryptoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Thrown by aesGcmDecrypt when the tag does not match or the cipher rejects the input.
class AuthenticationFailed : public CryptoError {
public:
    AuthenticationFailed() : CryptoError("authentication failed") {}
};

QByteArray randomBytes(int count);
QByteArray sha256(const QByteArray& data);
QByteArray hmacSha256(const QByteArray& key, const QByteArray& data);
// Equal bytes, compared in time that depends only on the lengths.
bool constantTimeEqual(const QByteArray& a, const QByteArray& b) noexcept;
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length);

// AES-256-GCM with a 128-bit tag. encrypt yields ciphertext followed by the tag;
// decrypt takes the same layout. The key must be 32 bytes, the nonce 12.
QByteArray aesGcmEncrypt(const QByteArray& key, const QByteArray& nonce, const QByteArray& plain,
                         const QByteArray& associatedData);
QByteArray aesGcmDecrypt(const QByteArray& key, const QByteArray& nonce, const QByteArray& sealed,
                         const QByteArray& associatedData);

} // namespace zorva::crypto

namespace zorva::crypto {

// ECDSA over NIST P-256 with SHA-256. Keys and signatures are raw big-endian
// bytes: a private scalar of 32 bytes, a public point of 65 bytes (0x04, X, Y)
// and a signature of 64 bytes (r, then s).

// The order n of the P-256 group, 32 bytes big-endian.
const QByteArray& p256Order();

// The uncompressed public point d·G. Throws CryptoError when d is not in 1..n-1.
QByteArray p256PublicKey(const QByteArray& privateScalar);

// True when the 65 bytes are an uncompressed point that lies on the curve.
bool p256IsValidPublicKey(const QByteArray& publicPoint);

// Signs SHA-256(message) with a nonce derived from the key and the digest
// (RFC 6979, HMAC-SHA-256), so equal input always gives an equal signature; s is
// always in its low form (s <= n/2). Throws CryptoError when d is not in 1..n-1.
QByteArray p256Sign(const QByteArray& message, const QByteArray& privateScalar);

// Standard ECDSA verification of r||s over SHA-256(message). Accepts either form
// of s. Never throws: any malformed input is simply not a valid signature.
bool p256Verify(const QByteArray& message, const QByteArray& signature, const QByteArray& publicPoint) noexcept;

} // namespace zorva::crypto
