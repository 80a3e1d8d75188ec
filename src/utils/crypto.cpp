/*
 * Wraps OpenSSL so that callers pass and receive QByteArray, with failures raised as CryptoError
 * or, in the yes-or-no checks, returned as false. The first half covers random bytes, hashing, key
 * derivation and AES-GCM, where both directions get their context from one setup helper. The
 * second half does ECDSA over P-256: signing works out r and s itself from an HMAC-driven nonce,
 * while verifying range-checks them, re-encodes them as DER and leaves the final check to EVP.
 * OpenSSL objects sit in unique_ptr, so a throw halfway through frees them. Apart from one
 * constant, nothing is kept between calls.
 */
#include "utils/crypto.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/obj_mac.h>
#include <openssl/param_build.h>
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
// Non-const data() detaches a shared QByteArray first, so writing through this pointer cannot
// change another copy of the same bytes.
unsigned char* bytes(QByteArray& data)
{
    return reinterpret_cast<unsigned char*>(data.data());
}

// Returns a context with key and nonce loaded, ready for associated data. OpenSSL gets bare
// pointers without lengths here, so a short key or nonce would be read past its end; the two size
// checks prevent that.
CipherCtx gcmContext(const QByteArray& key, const QByteArray& nonce, bool encrypt)
{
    if (key.size() != 32)
        throw CryptoError("AES-256 needs a 32-byte key");
    if (nonce.size() != 12)
        throw CryptoError("AES-GCM needs a 12-byte nonce");
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        throw CryptoError("cannot allocate a cipher context");
    // Both init functions have the same signature, so one pointer serves either direction.
    auto init = encrypt ? EVP_EncryptInit_ex : EVP_DecryptInit_ex;
    // Three steps in a fixed order: choose the cipher, set the nonce length, then load key and
    // nonce. The length has to be known before the nonce is read.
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
    // A count of 0 skips the generator and returns an empty array.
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
    // HMAC fills all 32 bytes of out; length only receives that size and is not needed afterwards.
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

// The nonce is not part of the result, so the caller has to keep it for decryption. It must not
// repeat under the same key, because GCM loses both secrecy and authenticity when it does.
QByteArray aesGcmEncrypt(const QByteArray& key, const QByteArray& nonce, const QByteArray& plain,
                         const QByteArray& associatedData)
{
    CipherCtx ctx = gcmContext(key, nonce, true);
    int length = 0;
    // A null output pointer tells OpenSSL that these bytes are authenticated but not encrypted.
    // They have to go in before the first plaintext byte.
    if (!associatedData.isEmpty()
        && EVP_EncryptUpdate(ctx.get(), nullptr, &length, bytes(associatedData), int(associatedData.size())) != 1)
        throw CryptoError("AES-GCM rejected the associated data");
    // GCM does not pad, so the ciphertext is as long as the plaintext: 5 bytes in give 5 + 16 = 21
    // bytes out.
    QByteArray out(plain.size() + kTagLength, Qt::Uninitialized);
    int written = 0;
    if (!plain.isEmpty() && EVP_EncryptUpdate(ctx.get(), bytes(out), &written, bytes(plain), int(plain.size())) != 1)
        throw CryptoError("AES-GCM encryption failed");
    int tail = 0;
    // Finishing adds no bytes in GCM, but it completes the tag, so it must come before the tag is
    // fetched.
    if (EVP_EncryptFinal_ex(ctx.get(), bytes(out) + written, &tail) != 1)
        throw CryptoError("AES-GCM encryption failed");
    written += tail;
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagLength, bytes(out) + written) != 1)
        throw CryptoError("AES-GCM gave no tag");
    out.resize(written + kTagLength);
    return out;
}

// A key or nonce of the wrong size surfaces as a plain CryptoError from gcmContext, whereas
// rejected data gives AuthenticationFailed. The associated data must equal what was passed when
// encrypting, or the tag will not match.
QByteArray aesGcmDecrypt(const QByteArray& key, const QByteArray& nonce, const QByteArray& sealed,
                         const QByteArray& associatedData)
{
    // Exactly 16 bytes is acceptable: that is the tag of an empty plaintext, and cipherLength
    // becomes 0. Anything shorter would make cipherLength negative.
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
    // The control call takes a non-const pointer, hence the separate copy of the tag. It has to be
    // set before the final step, which compares it.
    QByteArray tag = sealed.right(kTagLength);
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagLength, bytes(tag)) != 1)
        throw AuthenticationFailed();
    int tail = 0;
    // This is where the tag is checked. Until it succeeds, out holds unverified plaintext, which
    // the throw discards.
    if (EVP_DecryptFinal_ex(ctx.get(), bytes(out) + written, &tail) != 1)
        throw AuthenticationFailed();
    out.resize(written + tail);
    return out;
}

// ---------------------------------------------------------------------------
// ECDSA P-256

namespace {
constexpr int kScalarLength = 32;
constexpr int kPointLength = 65;

// Turns a free function into a deleter type without state, so each alias below stays as small as a
// raw pointer. Big numbers use BN_clear_free, which wipes the value before releasing it, since
// private scalars and nonces pass through Bn.
template <typename T, void (*Free)(T*)>
struct Freer {
    void operator()(T* p) const { Free(p); }
};
using BnCtx = std::unique_ptr<BN_CTX, Freer<BN_CTX, BN_CTX_free>>;
using Bn = std::unique_ptr<BIGNUM, Freer<BIGNUM, BN_clear_free>>;
using EcGroup = std::unique_ptr<EC_GROUP, Freer<EC_GROUP, EC_GROUP_free>>;
using EcPoint = std::unique_ptr<EC_POINT, Freer<EC_POINT, EC_POINT_free>>;
using EcdsaSig = std::unique_ptr<ECDSA_SIG, Freer<ECDSA_SIG, ECDSA_SIG_free>>;
using PKey = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY, EVP_PKEY_free>>;
using PKeyCtx = std::unique_ptr<EVP_PKEY_CTX, Freer<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, Freer<EVP_MD_CTX, EVP_MD_CTX_free>>;
using ParamBuild = std::unique_ptr<OSSL_PARAM_BLD, Freer<OSSL_PARAM_BLD, OSSL_PARAM_BLD_free>>;
using Params = std::unique_ptr<OSSL_PARAM, Freer<OSSL_PARAM, OSSL_PARAM_free>>;

Bn newBn()
{
    Bn bn(BN_new());
    if (!bn)
        throw CryptoError("cannot allocate a big number");
    return bn;
}

// Reads the bytes as an unsigned number; an empty array gives zero.
Bn bnFrom(const QByteArray& bigEndian)
{
    Bn bn(BN_bin2bn(bytes(bigEndian), int(bigEndian.size()), nullptr));
    if (!bn)
        throw CryptoError("cannot allocate a big number");
    return bn;
}

// Pads with leading zeros to a fixed 32 bytes, so 5 becomes 31 zero bytes followed by 05. A larger
// number is refused rather than cut.
QByteArray bnBytes(const BIGNUM* bn)
{
    QByteArray out(kScalarLength, Qt::Uninitialized);
    if (BN_bn2binpad(bn, bytes(out), kScalarLength) != kScalarLength)
        throw CryptoError("a number does not fit in 32 bytes");
    return out;
}

// The group is created per use: it is cheap, and no shared mutable state means
// the helpers are safe to call from worker threads.
EcGroup p256Group()
{
    EcGroup group(EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1));
    if (!group)
        throw CryptoError("P-256 is not available");
    return group;
}

BnCtx newBnCtx()
{
    BnCtx ctx(BN_CTX_new());
    if (!ctx)
        throw CryptoError("cannot allocate a big-number context");
    return ctx;
}

// d as a big number, checked to be a valid private scalar (1 <= d < n).
Bn privateScalar(const QByteArray& scalar, const BIGNUM* order)
{
    if (scalar.size() != kScalarLength)
        throw CryptoError("a P-256 private key is 32 bytes");
    Bn d = bnFrom(scalar);
    if (BN_is_zero(d.get()) || BN_cmp(d.get(), order) >= 0)
        throw CryptoError("private key is outside the curve order");
    // Asks OpenSSL for its constant-time routines where it has them, so that timing reveals less
    // about the secret.
    BN_set_flags(d.get(), BN_FLG_CONSTTIME);
    return d;
}

// The result belongs to the group and must not be freed or used after the group is gone.
const BIGNUM* orderOf(const EC_GROUP* group)
{
    const BIGNUM* order = EC_GROUP_get0_order(group);
    if (!order)
        throw CryptoError("P-256 has no order");
    return order;
}

// Derives the next candidate nonce of RFC 6979 section 3.2 for qlen = hlen = 256.
class DeterministicNonce {
public:
    // digestModOrder has to be the digest already reduced modulo n and padded to 32 bytes. K
    // starts as 32 zero bytes and V as 32 bytes of 1; two rounds then mix in key and digest, told
    // apart by the separator bytes 0 and 1. Each step uses the values left by the one before, so
    // the order is part of the result.
    DeterministicNonce(const QByteArray& privateScalar, const QByteArray& digestModOrder)
        : m_k(kScalarLength, '\0'), m_v(kScalarLength, '\1')
    {
        const QByteArray seed = privateScalar + digestModOrder;
        m_k = hmacSha256(m_k, m_v + '\0' + seed);
        m_v = hmacSha256(m_k, m_v);
        m_k = hmacSha256(m_k, m_v + '\1' + seed);
        m_v = hmacSha256(m_k, m_v);
    }

    // The next candidate in 1..n-1.
    Bn next(const BIGNUM* order)
    {
        // The first draw uses the state as constructed. Every later pass, whether the candidate
        // failed the range test here or the caller asked again, first moves K and V on, so the
        // sequence does not get stuck on one value.
        for (;;) {
            if (m_started) {
                m_k = hmacSha256(m_k, m_v + '\0');
                m_v = hmacSha256(m_k, m_v);
            }
            m_started = true;
            m_v = hmacSha256(m_k, m_v);
            Bn k = bnFrom(m_v);
            if (!BN_is_zero(k.get()) && BN_cmp(k.get(), order) < 0) {
                BN_set_flags(k.get(), BN_FLG_CONSTTIME);
                return k;
            }
        }
    }

private:
    QByteArray m_k;
    QByteArray m_v;
    bool m_started = false;
};

// Returns null for a bad point instead of throwing, so callers can answer false. The size test
// comes first because it makes point[0] readable. Requiring a leading 4 also refuses the hybrid
// encodings, which are 65 bytes long too but start with 6 or 7.
EcPoint decodePoint(const EC_GROUP* group, const QByteArray& point, BN_CTX* ctx)
{
    if (point.size() != kPointLength || quint8(point[0]) != 4)
        return nullptr;
    EcPoint decoded(EC_POINT_new(group));
    if (!decoded || EC_POINT_oct2point(group, decoded.get(), bytes(point), size_t(point.size()), ctx) != 1
        || EC_POINT_is_on_curve(group, decoded.get(), ctx) != 1 || EC_POINT_is_at_infinity(group, decoded.get()))
        return nullptr;
    return decoded;
}

// Malformed input returns false, but a failed allocation in the helpers still throws; p256Verify
// turns that into false.
bool verifyOrThrow(const QByteArray& message, const QByteArray& signature, const QByteArray& publicPoint)
{
    if (signature.size() != 2 * kScalarLength)
        return false;
    EcGroup group = p256Group();
    BnCtx ctx = newBnCtx();
    if (!decodePoint(group.get(), publicPoint, ctx.get()))
        return false;
    const BIGNUM* order = orderOf(group.get());
    Bn r = bnFrom(signature.left(kScalarLength));
    Bn s = bnFrom(signature.mid(kScalarLength));
    // Both numbers must lie in 1..n-1, as ECDSA requires.
    if (BN_is_zero(r.get()) || BN_is_zero(s.get()) || BN_cmp(r.get(), order) >= 0 || BN_cmp(s.get(), order) >= 0)
        return false;

    // EVP expects the signature as a DER structure, not as 64 raw bytes, so r and s are repacked.
    EcdsaSig sig(ECDSA_SIG_new());
    // On success sig takes over r and s, which is why both are released right after; otherwise
    // they would be freed twice. On failure they still belong to the Bn pointers.
    if (!sig || ECDSA_SIG_set0(sig.get(), r.get(), s.get()) != 1)
        return false;
    (void)r.release();
    (void)s.release();
    unsigned char* der = nullptr;
    // With der null, OpenSSL allocates the buffer itself, and derOwner returns it through
    // OPENSSL_free.
    const int derLength = i2d_ECDSA_SIG(sig.get(), &der);
    if (derLength <= 0)
        return false;
    std::unique_ptr<unsigned char, void (*)(unsigned char*)> derOwner(der, [](unsigned char* p) { OPENSSL_free(p); });

    // The builder stores only a pointer to the point's bytes until the parameters are made, so
    // publicPoint has to stay alive and unchanged until then.
    ParamBuild build(OSSL_PARAM_BLD_new());
    if (!build
        || OSSL_PARAM_BLD_push_utf8_string(build.get(), OSSL_PKEY_PARAM_GROUP_NAME, "prime256v1", 0) != 1
        || OSSL_PARAM_BLD_push_octet_string(build.get(), OSSL_PKEY_PARAM_PUB_KEY, publicPoint.constData(),
                                            size_t(publicPoint.size())) != 1)
        return false;
    Params params(OSSL_PARAM_BLD_to_param(build.get()));
    PKeyCtx keyCtx(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
    EVP_PKEY* rawKey = nullptr;
    if (!params || !keyCtx || EVP_PKEY_fromdata_init(keyCtx.get()) != 1
        || EVP_PKEY_fromdata(keyCtx.get(), &rawKey, EVP_PKEY_PUBLIC_KEY, params.get()) != 1)
        return false;
    PKey key(rawKey);
    MdCtx md(EVP_MD_CTX_new());
    if (!md || EVP_DigestVerifyInit(md.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1)
        return false;
    // EVP hashes the message itself, so it is passed whole. A mismatch gives 0 and an error may
    // give a negative number, so only an exact 1 counts as valid.
    return EVP_DigestVerify(md.get(), der, size_t(derLength), bytes(message), size_t(message.size())) == 1;
}
} // namespace

const QByteArray& p256Order()
{
    // Built once on first use, which C++ makes thread-safe, so the returned reference stays good
    // for later calls.
    static const QByteArray order =
        QByteArray::fromHex("ffffffff00000000ffffffffffffffffbce6faada7179e84f3b9cac2fc632551");
    return order;
}

QByteArray p256PublicKey(const QByteArray& scalar)
{
    EcGroup group = p256Group();
    BnCtx ctx = newBnCtx();
    Bn d = privateScalar(scalar, orderOf(group.get()));
    EcPoint q(EC_POINT_new(group.get()));
    // The scalar goes in the generator slot and the other point and factor are null, which yields
    // d·G.
    if (!q || EC_POINT_mul(group.get(), q.get(), d.get(), nullptr, nullptr, ctx.get()) != 1)
        throw CryptoError("cannot compute the public key");
    QByteArray out(kPointLength, Qt::Uninitialized);
    if (EC_POINT_point2oct(group.get(), q.get(), POINT_CONVERSION_UNCOMPRESSED, bytes(out), size_t(out.size()),
                           ctx.get())
        != size_t(kPointLength))
        throw CryptoError("cannot encode the public key");
    return out;
}

// False can also mean that OpenSSL could not set up the group or a context, since exceptions are
// swallowed here.
bool p256IsValidPublicKey(const QByteArray& publicPoint)
{
    try {
        EcGroup group = p256Group();
        BnCtx ctx = newBnCtx();
        return decodePoint(group.get(), publicPoint, ctx.get()) != nullptr;
    } catch (...) {
        return false;
    }
}

QByteArray p256Sign(const QByteArray& message, const QByteArray& scalar)
{
    EcGroup group = p256Group();
    BnCtx ctx = newBnCtx();
    const BIGNUM* order = orderOf(group.get());
    Bn d = privateScalar(scalar, order);

    // e = SHA-256(message) as an integer; qlen equals hlen, so no bits are dropped.
    Bn e = bnFrom(sha256(message));
    Bn z = newBn();
    // A digest can be as large as 2^256 - 1, slightly above n, so it is reduced before it enters
    // both the nonce and the equation for s.
    if (BN_nnmod(z.get(), e.get(), order, ctx.get()) != 1)
        throw CryptoError("ECDSA: reduction failed");

    Bn halfOrder = newBn();
    // n is odd, so the shift gives (n - 1) / 2. With n = 13 the half is 6: s = 6 stays, while s =
    // 9 becomes 13 - 9 = 4.
    if (BN_rshift1(halfOrder.get(), order) != 1)
        throw CryptoError("ECDSA: shift failed");

    DeterministicNonce nonces(scalar, bnBytes(z.get()));
    EcPoint point(EC_POINT_new(group.get()));
    Bn x = newBn(), r = newBn(), s = newBn(), kInverse = newBn(), rd = newBn();
    if (!point)
        throw CryptoError("cannot allocate a point");
    for (;;) {
        // Each pass needs a fresh nonce. If r or s comes out as zero, the loop returns here, and
        // reusing the same k would give zero forever.
        Bn k = nonces.next(order);
        // r = (k·G).x mod n
        if (EC_POINT_mul(group.get(), point.get(), k.get(), nullptr, nullptr, ctx.get()) != 1
            || EC_POINT_get_affine_coordinates(group.get(), point.get(), x.get(), nullptr, ctx.get()) != 1
            || BN_nnmod(r.get(), x.get(), order, ctx.get()) != 1)
            throw CryptoError("ECDSA: point multiplication failed");
        if (BN_is_zero(r.get()))
            continue;
        // s = k^-1 (z + r·d) mod n
        if (!BN_mod_inverse(kInverse.get(), k.get(), order, ctx.get())
            || BN_mod_mul(rd.get(), r.get(), d.get(), order, ctx.get()) != 1
            || BN_mod_add(s.get(), z.get(), rd.get(), order, ctx.get()) != 1
            || BN_mod_mul(s.get(), s.get(), kInverse.get(), order, ctx.get()) != 1)
            throw CryptoError("ECDSA: scalar arithmetic failed");
        if (BN_is_zero(s.get()))
            continue;
        break;
    }
    // The low form keeps signatures unique: (r, s) and (r, n - s) both verify.
    if (BN_cmp(s.get(), halfOrder.get()) > 0 && BN_sub(s.get(), order, s.get()) != 1)
        throw CryptoError("ECDSA: subtraction failed");
    // Both halves are padded to 32 bytes, so verification can split the signature at byte 32 even
    // when r is small.
    return bnBytes(r.get()) + bnBytes(s.get());
}

// An exception leaving a noexcept function would end the program, so all of them are caught and
// count as not valid.
bool p256Verify(const QByteArray& message, const QByteArray& signature, const QByteArray& publicPoint) noexcept
{
    try {
        return verifyOrThrow(message, signature, publicPoint);
    } catch (...) {
        return false;
    }
}


bool constantTimeEqual(const QByteArray& a, const QByteArray& b) noexcept
{
    if (a.size() != b.size())
        return false;
    // Unlike memcmp, CRYPTO_memcmp does not stop at the first difference, so timing does not show
    // how many leading bytes match.
    return a.isEmpty() || CRYPTO_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size())) == 0;
}

} // namespace zorva::crypto
