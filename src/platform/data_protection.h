#pragma once
// Seals small blobs (the account session, cached tadabbur cards) with AES-256-GCM
// under a 32-byte key that the host keeps in the desktop's secret store. The key
// only ever lives in memory; each blob is bound to a purpose text.
//
// Blob layout: version byte 1, 12-byte nonce, ciphertext, 16-byte tag.

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>
#include <string_view>

namespace zorva {

class AppShell;

class DataProtectionException : public std::runtime_error {
public:
    explicit DataProtectionException(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

namespace KeySealing {
// The fixed label in front of the purpose in the associated data.
inline constexpr std::string_view kSealLabel = "zorva-data-protection1:";
inline constexpr std::string_view kAccountPurpose = "account-session-sealed-file";
inline constexpr std::string_view kTadabburPurpose = "tadabbur.cache.v01";
static_assert(kSealLabel.size() == 23 && kAccountPurpose.size() == 27 && kTadabburPurpose.size() == 18);
// The personal journal's wrong-code count.
inline constexpr std::string_view kJournalCountPurpose = "personal-journal-wrong-codes";

inline constexpr int kVersion = 1;
inline constexpr int kNonceLength = 12;
inline constexpr int kTagLength = 16;
inline constexpr int kOverhead = 1 + kNonceLength + kTagLength;

QByteArray seal(const QByteArray& key, const QByteArray& plain, std::string_view purpose);
QByteArray open(const QByteArray& key, const QByteArray& blob, std::string_view purpose);
} // namespace KeySealing

class DataProtection {
public:
    explicit DataProtection(AppShell& shell) : m_shell(shell) {}

    static DataProtection& instance();

    // The name start-up gives the step that runs prepare(); the home screen tells
    // the user in plain words what its failure leaves unsealed.
    static constexpr const char* kStartupStep = "data protection";

    // Start-up step "data protection": fetches the sealing key from the host once.
    QCoro::Task<> prepare();
    bool hasKey() const { return m_key.has_value(); }

    QByteArray protect(const QByteArray& plain, std::string_view purpose) const;
    QByteArray unprotect(const QByteArray& blob, std::string_view purpose) const;

private:
    const QByteArray& key() const;

    AppShell& m_shell;
    std::optional<QByteArray> m_key;
};

} // namespace zorva
