#include "features/classroom/device_identity.h"

#include "base/private_files.h"
#include "content/pack_signature.h"
#include "services/safe_json_file.h"
#include "utils/clock.h"
#include "utils/crypto.h"
#include "utils/json.h"

#include <QDir>
#include <QStandardPaths>

namespace zorva {

namespace {

constexpr int kDevicePrivateHexLength = 64;
constexpr int kDevicePublicHexLength = 130;

} // namespace

DeviceIdentity DeviceIdentity::generate()
{
    const QByteArray& order = crypto::p256Order();
    for (;;) {
        // Uniform bytes read as a big-endian number; 0 and values not below the
        // order are drawn again, so the key is uniform over 1..n-1.
        const QByteArray d = crypto::randomBytes(32);
        if (d == QByteArray(32, '\0') || !(d < order))
            continue;
        DeviceIdentity identity;
        identity.privateKey = QString::fromLatin1(d.toHex());
        identity.publicKey = PackSignature::publicKeyHexFor(identity.privateKey);
        return identity;
    }
}

QString DeviceIdentity::fingerprintOf(const QString& publicKeyHex)
{
    const QString digest = QString::fromLatin1(crypto::sha256(publicKeyHex.toUtf8()).toHex().toUpper());
    return digest.left(4) + u'-' + digest.mid(4, 4);
}

QCoro::Task<DeviceIdentity> DeviceIdentity::open()
{
    QCoro::Task<DeviceIdentity> opening = DeviceIdentityKeeper::instance().open();
    DeviceIdentity identity = co_await std::move(opening);
    co_return identity;
}

std::optional<DeviceIdentity> DeviceIdentity::kept() { return DeviceIdentityKeeper::instance().held(); }

DeviceIdentityKeeper::DeviceIdentityKeeper(QString folder, Clock& clock) : m_folder(std::move(folder)), m_clock(clock) {}

DeviceIdentityKeeper& DeviceIdentityKeeper::instance()
{
    static DeviceIdentityKeeper keeper(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), Clock::system());
    return keeper;
}

QString DeviceIdentityKeeper::filePath() const { return QDir(m_folder).filePath(DeviceIdentity::kFileName); }

std::optional<DeviceIdentity> DeviceIdentityKeeper::held() const { return m_held; }

QCoro::Task<DeviceIdentity> DeviceIdentityKeeper::open()
{
    if (m_held) {
        const DeviceIdentity held = *m_held;
        co_return held;
    }
    std::function<QCoro::Task<DeviceIdentity>()> start = [this] { return loadOrCreate(); };
    QCoro::Task<DeviceIdentity> loading = m_load.run(std::move(start));
    DeviceIdentity identity = co_await std::move(loading);
    co_return identity;
}

QCoro::Task<DeviceIdentity> DeviceIdentityKeeper::loadOrCreate()
{
    // The file writer makes files 0600, so the key and its backup copies are
    // readable by this user only.
    SafeJsonFile file(filePath(), m_clock);
    const std::optional<Json> stored = co_await file.read();
    if (stored && stored->is_object()) {
        const std::optional<QString> privateKey = jsonString(*stored, "privateKey");
        const std::optional<QString> publicKey = jsonString(*stored, "publicKey");
        if (privateKey && publicKey && privateKey->size() == kDevicePrivateHexLength &&
            publicKey->size() == kDevicePublicHexLength) {
            m_held = DeviceIdentity{*privateKey, *publicKey};
            const DeviceIdentity loaded = *m_held;
            co_return loaded;
        }
    }
    const DeviceIdentity made = DeviceIdentity::generate();
    makePrivateFolders(m_folder);
    const Json document{{"formatVersion", 1}, {"privateKey", made.privateKey}, {"publicKey", made.publicKey}};
    QCoro::Task<> writing = file.write(document);
    co_await std::move(writing);
    m_held = made;
    co_return made;
}

} // namespace zorva
