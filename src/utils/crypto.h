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
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length);

// AES-256-GCM with a 128-bit tag. encrypt yields ciphertext followed by the tag;
// decrypt takes the same layout. The key must be 32 bytes, the nonce 12.
QByteArray aesGcmEncrypt(const QByteArray& key, const QByteArray& nonce, const QByteArray& plain,
                         const QByteArray& associatedData);
QByteArray aesGcmDecrypt(const QByteArray& key, const QByteArray& nonce, const QByteArray& sealed,
                         const QByteArray& associatedData);

} // namespace zorva::crypto
