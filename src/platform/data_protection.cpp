/*
 * Seals and opens byte blobs with AES-GCM, and keeps the key that DataProtection uses for it.
 * prepare() has to succeed first: it asks the host for the key through AppShell, within a time
 * limit, and stores it in m_key. After that protect() and unprotect() pass the key to KeySealing,
 * whose functions hold no state. Failures found here are thrown as DataProtectionException, with a
 * subclass for a key that is not loaded.
 */
#include "platform/data_protection.h"

#include "platform/app_shell.h"
#include "utils/clock.h"
#include "utils/clock_timer.h"
#include "utils/crypto.h"

#include <memory>

namespace zorva {

DataProtectionException::DataProtectionException(const QString& message)
    : std::runtime_error(("DataProtectionException: " + message).toStdString()), m_message(message)
{
}

DataProtectionUnavailable::DataProtectionUnavailable()
    : DataProtectionException(QStringLiteral("the Keychain key is not loaded"))
{
}

namespace KeySealing {

namespace {
// Label, then purpose, by explicit length. For the account purpose that is 23 + 27 = 50 bytes.
// seal() and open() have to build the same bytes or decryption fails.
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
    // A new nonce for every blob: GCM loses its protection if one key uses a nonce twice.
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
    // The length is tested first so that at(0) is valid. A blob of exactly 29 bytes passes: it is
    // a sealed empty text.
    if (blob.size() < kOverhead || quint8(blob.at(0)) != kVersion)
        throw DataProtectionException(QStringLiteral("not a sealed blob"));
    checkKey(key);
    const QByteArray nonce = blob.mid(1, kNonceLength);
    try {
        return crypto::aesGcmDecrypt(key, nonce, blob.mid(1 + kNonceLength), associatedData(purpose));
    } catch (const crypto::AuthenticationFailed&) {
        // A wrong key, a wrong purpose and changed bytes all end here and cannot be told apart.
        throw DataProtectionException(QStringLiteral("the sealed blob does not open"));
    }
}

} // namespace KeySealing

DataProtection::DataProtection(AppShell& shell, Clock& clock) : m_shell(shell), m_clock(clock) {}

DataProtection::DataProtection(AppShell& shell) : DataProtection(shell, Clock::system()) {}

DataProtection& DataProtection::instance()
{
    static DataProtection protection(AppShell::instance());
    return protection;
}

namespace {
// A named function rather than a coroutine lambda: the wait may end before the
// answer comes, and nothing of a lambda would outlive it.
QCoro::Task<> askForKey(AppShell* shell, std::shared_ptr<QVariant> answer)
{
    QCoro::Task<QVariant> asking = shell->invokeMac(QStringLiteral("protectionKey"));
    *answer = co_await std::move(asking);
}
} // namespace

QCoro::Task<> DataProtection::prepare()
{
    if (m_key)
        co_return;
    // Shared with askForKey, so an answer that comes after the time limit is written to memory
    // that still exists, and m_key stays unset.
    auto answer = std::make_shared<QVariant>();
    AppShell* shell = &m_shell;
    std::function<QCoro::Task<>()> asking = [shell, answer] { return askForKey(shell, answer); };
    QCoro::Task<LimitResult> waiting = runWithinLimit(m_clock, kKeyWait, std::move(asking));
    const LimitResult waited = co_await std::move(waiting);
    if (waited.outcome == LimitOutcome::TimedOut)
        throw DataProtectionException(QString::fromLatin1(kKeyWaitExpired));
    if (waited.error)
        std::rethrow_exception(waited.error);
    const QVariant result = *answer;
    // The type is tested before the size because toByteArray() would also convert a string. On a
    // throw m_key stays empty, so a later prepare() asks again.
    if (result.typeId() != QMetaType::QByteArray || result.toByteArray().size() != 32)
        throw DataProtectionException(QStringLiteral("the Keychain gave no sealing key"));
    m_key = result.toByteArray();
}

const QByteArray& DataProtection::key() const
{
    if (!m_key)
        throw DataProtectionUnavailable();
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
