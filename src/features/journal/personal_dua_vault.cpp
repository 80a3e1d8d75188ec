#include "features/journal/personal_dua_vault.h"

#include "utils/crypto.h"

#include <QCoroFuture>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace zorva {

namespace {

std::optional<QByteArray> vaultBytesOf(const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    const QByteArray text = QByteArray::fromStdString(found->get<std::string>());
    auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

std::string vaultBase64(const QByteArray& bytes)
{
    return bytes.toBase64().toStdString();
}

} // namespace

QCoro::Task<VaultKey> PersonalDuaVault::newKey(QString code, int iterations)
{
    // Kept inside what headerOf accepts, so a sealed object can always be opened again.
    return derive(std::move(code), crypto::randomBytes(kSaltBytes), std::clamp(iterations, 1, kMaxIterations));
}

QCoro::Task<std::optional<VaultKey>> PersonalDuaVault::keyFor(QString code, Json vault)
{
    const auto header = headerOf(vault);
    if (!header)
        co_return std::nullopt;
    co_return co_await derive(std::move(code), header->second, header->first);
}

QCoro::Task<VaultKey> PersonalDuaVault::derive(QString code, QByteArray salt, int iterations)
{
    // A hundred thousand rounds take long enough to stall the window, so they run on
    // a worker over copies of their input.
    // The work and its future are named locals: a lambda made inside the co_await
    // expression itself is destroyed twice by this compiler.
    const QByteArray password = code.toUtf8();
    const auto work = [password, salt, iterations] { return crypto::pbkdf2Sha256(password, salt, iterations, 32); };
    QFuture<QByteArray> future = QtConcurrent::run(work);
    const QByteArray key = co_await future;
    co_return VaultKey{key, salt, iterations};
}

std::optional<std::pair<int, QByteArray>> PersonalDuaVault::headerOf(const Json& vault)
{
    if (!vault.is_object())
        return std::nullopt;
    const auto v = vault.find("v");
    if (v == vault.end() || !v->is_number_integer() || v->get<qint64>() != 1)
        return std::nullopt;
    const auto kdf = vault.find("kdf");
    if (kdf == vault.end() || !kdf->is_string() || kdf->get<std::string>() != kKdf)
        return std::nullopt;
    const auto it = vault.find("it");
    if (it == vault.end() || !it->is_number_integer())
        return std::nullopt;
    // A stored count bounds how long one derivation may run.
    const qint64 iterations = it->get<qint64>();
    if (iterations < 1 || iterations > kMaxIterations)
        return std::nullopt;
    const auto salt = vaultBytesOf(vault, "salt");
    if (!salt || salt->isEmpty())
        return std::nullopt;
    return std::make_pair(int(iterations), *salt);
}

Json PersonalDuaVault::seal(const QString& text, const VaultKey& key)
{
    const QByteArray nonce = crypto::randomBytes(kNonceBytes);
    const QByteArray sealed = crypto::aesGcmEncrypt(key.key, nonce, text.toUtf8(), QByteArray());
    Json object = Json::object();
    object["v"] = 1;
    object["kdf"] = kKdf;
    object["it"] = key.iterations;
    object["salt"] = vaultBase64(key.salt);
    object["nonce"] = vaultBase64(nonce);
    object["ct"] = vaultBase64(sealed.left(sealed.size() - kTagBytes));
    object["tag"] = vaultBase64(sealed.right(kTagBytes));
    return object;
}

std::optional<QString> PersonalDuaVault::open(const Json& vault, const VaultKey& key)
{
    if (!vault.is_object())
        return std::nullopt;
    const auto nonce = vaultBytesOf(vault, "nonce");
    const auto ct = vaultBytesOf(vault, "ct");
    const auto tag = vaultBytesOf(vault, "tag");
    if (!nonce || nonce->isEmpty() || !ct || !tag || tag->size() != kTagBytes)
        return std::nullopt;
    // OpenSSL's GCM takes other nonce lengths, but ours are always 12 bytes; a
    // different one is a damaged object.
    if (nonce->size() != kNonceBytes)
        return std::nullopt;
    QByteArray plain;
    try {
        plain = crypto::aesGcmDecrypt(key.key, *nonce, *ct + *tag, QByteArray());
    } catch (const crypto::AuthenticationFailed&) {
        return std::nullopt;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(plain);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace zorva
