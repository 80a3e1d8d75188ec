#include "platform/data_protection.h"

#include "platform/app_shell.h"
#include "utils/crypto.h"

namespace zorva {

DataProtectionException::DataProtectionException(const QString& message)
    : std::runtime_error(("DataProtectionException: " + message).toStdString()), m_message(message)
{
}

namespace KeySealing {

namespace {
QByteArray associatedData(std::string_view purpose)
{
    QByteArray data(kSealLabel.data(), qsizetype(kSealLabel.size()));
    data.append(purpose.data(), qsizetype(purpose.size()));
    return data;
}

void checkKey(const QByteArray& key)
{
    if (key.size() != 32)
        throw DataProtectionException(QStringLiteral("a sealing key is 32 bytes"));
}
} // namespace

QByteArray seal(const QByteArray& key, const QByteArray& plain, std::string_view purpose)
{
    checkKey(key);
    const QByteArray nonce = crypto::randomBytes(kNonceLength);
    QByteArray blob;
    blob.reserve(plain.size() + kOverhead);
    blob.append(char(kVersion));
    blob.append(nonce);
    blob.append(crypto::aesGcmEncrypt(key, nonce, plain, associatedData(purpose)));
    return blob;
}

QByteArray open(const QByteArray& key, const QByteArray& blob, std::string_view purpose)
{
    if (blob.size() < kOverhead || quint8(blob.at(0)) != kVersion)
        throw DataProtectionException(QStringLiteral("not a sealed blob"));
    checkKey(key);
    const QByteArray nonce = blob.mid(1, kNonceLength);
    try {
        return crypto::aesGcmDecrypt(key, nonce, blob.mid(1 + kNonceLength), associatedData(purpose));
    } catch (const crypto::AuthenticationFailed&) {
        throw DataProtectionException(QStringLiteral("the sealed blob does not open"));
    }
}

} // namespace KeySealing

DataProtection& DataProtection::instance()
{
    static DataProtection protection(AppShell::instance());
    return protection;
}

QCoro::Task<> DataProtection::prepare()
{
    if (m_key)
        co_return;
    const QVariant result = co_await m_shell.invokeMac(QStringLiteral("protectionKey"));
    if (result.typeId() != QMetaType::QByteArray || result.toByteArray().size() != 32)
        throw DataProtectionException(QStringLiteral("the Keychain gave no sealing key"));
    m_key = result.toByteArray();
}

const QByteArray& DataProtection::key() const
{
    if (!m_key)
        throw DataProtectionException(QStringLiteral("the Keychain key is not loaded"));
    return *m_key;
}

QByteArray DataProtection::protect(const QByteArray& plain, std::string_view purpose) const
{
    return KeySealing::seal(key(), plain, purpose);
}

QByteArray DataProtection::unprotect(const QByteArray& blob, std::string_view purpose) const
{
    return KeySealing::open(key(), blob, purpose);
}

} // namespace zorva
