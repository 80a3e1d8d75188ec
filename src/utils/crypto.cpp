#include "utils/crypto.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <memory>

namespace zorva::crypto {

namespace {
constexpr int kTagLength = 16;

struct CipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

const unsigned char* bytes(const QByteArray& data)
{
    return reinterpret_cast<const unsigned char*>(data.constData());
}
unsigned char* bytes(QByteArray& data)
{
    return reinterpret_cast<unsigned char*>(data.data());
}

CipherCtx gcmContext(const QByteArray& key, const QByteArray& nonce, bool encrypt)
{
    if (key.size() != 32)
        throw CryptoError("AES-256 needs a 32-byte key");
    if (nonce.size() != 12)
        throw CryptoError("AES-GCM needs a 12-byte nonce");
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        throw CryptoError("cannot allocate a cipher context");
    auto init = encrypt ? EVP_EncryptInit_ex : EVP_DecryptInit_ex;
    if (init(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, int(nonce.size()), nullptr) != 1
        || init(ctx.get(), nullptr, nullptr, bytes(key), bytes(nonce)) != 1)
        throw CryptoError("cannot set up AES-256-GCM");
    return ctx;
}
} // namespace

QByteArray randomBytes(int count)
{
    QByteArray out(count, Qt::Uninitialized);
    if (count > 0 && RAND_bytes(bytes(out), count) != 1)
        throw CryptoError("the secure random source failed");
    return out;
}

QByteArray sha256(const QByteArray& data)
{
    QByteArray out(SHA256_DIGEST_LENGTH, Qt::Uninitialized);
    if (!EVP_Digest(data.constData(), size_t(data.size()), bytes(out), nullptr, EVP_sha256(), nullptr))
        throw CryptoError("SHA-256 failed");
    return out;
}

QByteArray hmacSha256(const QByteArray& key, const QByteArray& data)
{
    QByteArray out(SHA256_DIGEST_LENGTH, Qt::Uninitialized);
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.constData(), int(key.size()), bytes(data), size_t(data.size()), bytes(out), &length))
        throw CryptoError("HMAC-SHA256 failed");
    return out;
}

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length)
{
    QByteArray out(length, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()), bytes(salt), int(salt.size()), iterations,
                          EVP_sha256(), length, bytes(out)) != 1)
        throw CryptoError("PBKDF2 failed");
    return out;
}

QByteArray aesGcmEncrypt(const QByteArray& key, const QByteArray& nonce, const QByteArray& plain,
                         const QByteArray& associatedData)
{
    CipherCtx ctx = gcmContext(key, nonce, true);
    int length = 0;
    if (!associatedData.isEmpty()
        && EVP_EncryptUpdate(ctx.get(), nullptr, &length, bytes(associatedData), int(associatedData.size())) != 1)
        throw CryptoError("AES-GCM rejected the associated data");
    QByteArray out(plain.size() + kTagLength, Qt::Uninitialized);
    int written = 0;
    if (!plain.isEmpty() && EVP_EncryptUpdate(ctx.get(), bytes(out), &written, bytes(plain), int(plain.size())) != 1)
        throw CryptoError("AES-GCM encryption failed");
    int tail = 0;
    if (EVP_EncryptFinal_ex(ctx.get(), bytes(out) + written, &tail) != 1)
        throw CryptoError("AES-GCM encryption failed");
    written += tail;
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagLength, bytes(out) + written) != 1)
        throw CryptoError("AES-GCM gave no tag");
    out.resize(written + kTagLength);
    return out;
}

QByteArray aesGcmDecrypt(const QByteArray& key, const QByteArray& nonce, const QByteArray& sealed,
                         const QByteArray& associatedData)
{
    if (sealed.size() < kTagLength)
        throw AuthenticationFailed();
    CipherCtx ctx = gcmContext(key, nonce, false);
    int length = 0;
    if (!associatedData.isEmpty()
        && EVP_DecryptUpdate(ctx.get(), nullptr, &length, bytes(associatedData), int(associatedData.size())) != 1)
        throw AuthenticationFailed();
    const qsizetype cipherLength = sealed.size() - kTagLength;
    QByteArray out(cipherLength, Qt::Uninitialized);
    int written = 0;
    if (cipherLength > 0
        && EVP_DecryptUpdate(ctx.get(), bytes(out), &written, bytes(sealed), int(cipherLength)) != 1)
        throw AuthenticationFailed();
    QByteArray tag = sealed.right(kTagLength);
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagLength, bytes(tag)) != 1)
        throw AuthenticationFailed();
    int tail = 0;
    if (EVP_DecryptFinal_ex(ctx.get(), bytes(out) + written, &tail) != 1)
        throw AuthenticationFailed();
    out.resize(written + tail);
    return out;
}

} // namespace zorva::crypto
