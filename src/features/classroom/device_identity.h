#pragma once
// This computer's ECDSA P-256 key pair, one per user account and shared by every
// profile, kept in device_identity.json in the application's data folder (a
// file only its user can read). The private key signs courier files and never
// leaves the computer: it is never sent, shown or logged.

#include "utils/shared_attempt.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace zorva {

class Clock;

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

// The identity's file in one folder, opened once: concurrent opens share the one
// load, so only one key pair is ever made and written.
class DeviceIdentityKeeper {
public:
    DeviceIdentityKeeper(QString folder, Clock& clock);
    DeviceIdentityKeeper(const DeviceIdentityKeeper&) = delete;
    DeviceIdentityKeeper& operator=(const DeviceIdentityKeeper&) = delete;

    // The application data folder's keeper.
    static DeviceIdentityKeeper& instance();

    QString filePath() const;
    QCoro::Task<DeviceIdentity> open();
    std::optional<DeviceIdentity> held() const;

private:
    QCoro::Task<DeviceIdentity> loadOrCreate();

    QString m_folder;
    Clock& m_clock;
    std::optional<DeviceIdentity> m_held;
    SharedAttempt<DeviceIdentity> m_load;
};

} // namespace zorva
