#pragma once
// Seals small blobs (the account session, cached tadabbur cards) with AES-256-GCM
// under a 32-byte key that the host keeps in the desktop's secret store. The key
// only ever lives in memory; each blob is bound to a purpose text.
//
// Blob layout: version byte 1, 12-byte nonce, ciphertext, 16-byte tag.

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace zorva {

class AppShell;
class Clock;

class DataProtectionException : public std::runtime_error {
public:
    explicit DataProtectionException(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The key is not loaded: what was sealed stays as it is, to open once it is.
class DataProtectionUnavailable : public DataProtectionException {
public:
    DataProtectionUnavailable();
};

namespace KeySealing {
// The fixed label in front of the purpose in the associated data.
inline constexpr std::string_view kSealLabel = "zorva-data-protection1:";
inline constexpr std::string_view kAccountPurpose = "account-session-sealed-file";
inline constexpr std::string_view kTadabburPurpose = "tadabbur.cache.v01";
static_assert(kSealLabel.size() == 23 && kAccountPurpose.size() == 27 && kTadabburPurpose.size() == 18);
// The personal journal's wrong-code count.
inline constexpr std::string_view kJournalCountPurpose = "personal-journal-wrong-codes";
// The classroom device key's private scalar.
inline constexpr std::string_view kDeviceKeyPurpose = "device-identity-private-key";

inline constexpr int kVersion = 1;
inline constexpr int kNonceLength = 12;
inline constexpr int kTagLength = 16;
inline constexpr int kOverhead = 1 + kNonceLength + kTagLength;

QByteArray seal(const QByteArray& key, const QByteArray& plain, std::string_view purpose);
QByteArray open(const QByteArray& key, const QByteArray& blob, std::string_view purpose);
} // namespace KeySealing

class DataProtection {
public:
    // `clock` times the wait for the host's answer.
    DataProtection(AppShell& shell, Clock& clock);
    explicit DataProtection(AppShell& shell);

    static DataProtection& instance();

    // The name start-up gives the step that runs prepare(); the home screen tells
    // the user in plain words what its failure leaves unsealed.
    static constexpr const char* kStartupStep = "data protection";
    // How long start-up waits for the key: the desktop's key store may ask the
    // user for a password first, in a prompt that may never show.
    static constexpr std::chrono::seconds kKeyWait{15};
    // The failure's message when the host did not answer within kKeyWait.
    static constexpr const char* kKeyWaitExpired = "the Keychain gave no sealing key within 15 s";

    // Start-up step "data protection": fetches the sealing key from the host once,
    // waiting at most kKeyWait. A later answer is not taken: sealing stays off
    // for the rest of the run, as the failed step says.
    QCoro::Task<> prepare();
    bool hasKey() const { return m_key.has_value(); }

    QByteArray protect(const QByteArray& plain, std::string_view purpose) const;
    QByteArray unprotect(const QByteArray& blob, std::string_view purpose) const;

private:
    const QByteArray& key() const;

    AppShell& m_shell;
    Clock& m_clock;
    std::optional<QByteArray> m_key;
};

} // namespace zorva
