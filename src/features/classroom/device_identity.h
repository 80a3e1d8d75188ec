#pragma once
// This computer's ECDSA P-256 key pair, one per user account and shared by every
// profile, kept in device_identity.json in the application's data folder (a
// file only its user can read). The private key signs courier files and never
// leaves the computer: it is never sent, shown or logged.
//
// Where the desktop's key store gave the sealing key (platform/data_protection.h)
// the private key is kept sealed under it ("sealedPrivateKey"); a file from
// before, or one made while no key store ran, holds it in hex ("privateKey") and
// is sealed at the next open that has the key. A sealed key cannot be read while
// the key store is closed: open() then fails and leaves the file as it is.
//
// A file that is not such an identity (another shape, a key that is not 64 hex
// digits in 1..n-1, a public key that is not the private key's, a sealed key that
// does not open, a folder, a link, a huge file) is set aside and its backup used;
// only when no good copy is left is a new key pair made, and the keeper then
// reports the renewal (renewed()), so that the user hears of it: those who knew
// the old key refuse this computer's files.

#include "utils/json.h"
#include "utils/shared_attempt.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace zorva {

class Clock;
class DataProtection;

// The private key is sealed and the key store is not open, or what the seal
// holds is not this computer's key.
class DeviceIdentityUnavailable : public std::runtime_error {
public:
    explicit DeviceIdentityUnavailable(const QString& message);
};

struct DeviceIdentity {
    static inline const QString kFileName = QStringLiteral("device_identity.json");

    // 64 lowercase hex digits.
    QString privateKey;
    // 130 lowercase hex digits of the uncompressed point.
    QString publicKey;

    QString fingerprint() const { return fingerprintOf(publicKey); }

    // A fresh key pair from the secure random source.
    static DeviceIdentity generate();
    // The first eight upper-case hex digits of SHA-256 over the key's hex text,
    // as "ABCD-EF01": what teachers and students read to each other.
    static QString fingerprintOf(const QString& publicKeyHex);

    // The process's identity: loaded or made once, then kept.
    static QCoro::Task<DeviceIdentity> open();
    // The kept identity without waiting; none before a first open succeeded.
    static std::optional<DeviceIdentity> kept();

    bool operator==(const DeviceIdentity&) const = default;
};

// A new key pair made because no copy of the old one could be read.
struct DeviceIdentityRenewal {
    // The unreadable copies, under the names they were set aside as.
    QStringList setAside;
    bool operator==(const DeviceIdentityRenewal&) const = default;
};

// The identity's file in one folder, opened once: concurrent opens share the one
// load, so only one key pair is ever made and written.
class DeviceIdentityKeeper : public QObject {
    Q_OBJECT
public:
    // Seals the private key under `protection` whenever it holds the key; none
    // keeps it in hex.
    DeviceIdentityKeeper(QString folder, Clock& clock, const DataProtection* protection = nullptr);
    DeviceIdentityKeeper(const DeviceIdentityKeeper&) = delete;
    DeviceIdentityKeeper& operator=(const DeviceIdentityKeeper&) = delete;

    // The application data folder's keeper.
    static DeviceIdentityKeeper& instance();

    QString filePath() const;
    QCoro::Task<DeviceIdentity> open();
    std::optional<DeviceIdentity> held() const;
    // Set once the held identity replaced one that could not be read.
    std::optional<DeviceIdentityRenewal> renewal() const { return m_renewal; }

signals:
    // The held identity replaced one that could not be read.
    void renewed();

private:
    // The private key of a stored identity whose key is sealed; none when the seal does not open.
    std::optional<DeviceIdentity> unsealed(const Json& stored) const;
    QCoro::Task<DeviceIdentity> loadOrCreate();
    QCoro::Task<> save(DeviceIdentity identity);
    bool canSeal() const;

    QString m_folder;
    Clock& m_clock;
    const DataProtection* m_protection;
    std::optional<DeviceIdentity> m_held;
    std::optional<DeviceIdentityRenewal> m_renewal;
    SharedAttempt<DeviceIdentity> m_load;
};

} // namespace zorva
