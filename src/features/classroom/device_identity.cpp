#include "features/classroom/device_identity.h"

#include "base/bounded_read.h"
#include "base/file_system_error.h"
#include "base/log.h"
#include "base/private_files.h"
#include "content/pack_signature.h"
#include "platform/app_shell.h"
#include "platform/data_protection.h"
#include "services/safe_json_file.h"
#include "utils/clock.h"
#include "utils/crypto.h"
#include "utils/json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace zorva {

namespace {

constexpr int kDevicePrivateHexLength = 64;
constexpr int kDevicePublicHexLength = 130;
constexpr int kDeviceScalarLength = 32;

bool isLowerHex(const Json& value, std::size_t length)
{
    if (!value.is_string())
        return false;
    const std::string& text = value.get_ref<const std::string&>();
    return text.size() == length &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::optional<QByteArray> sealedKeyOf(const Json& value)
{
    if (!value.is_string())
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(value.get<std::string>()),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != KeySealing::kOverhead + kDeviceScalarLength ||
        quint8(decoded.decoded.at(0)) != KeySealing::kVersion)
        return std::nullopt;
    return decoded.decoded;
}

// What an identity file must be; anything else is some other file, or damage,
// and its backup is the identity. Runs on the file's worker thread.
std::optional<QString> identityShape(const Json& value)
{
    if (!value.is_object())
        return QStringLiteral("not a JSON object");
    const auto publicKey = value.find("publicKey");
    if (publicKey == value.end() || !isLowerHex(*publicKey, kDevicePublicHexLength))
        return QStringLiteral("\"publicKey\" is not %1 hex digits").arg(kDevicePublicHexLength);
    const auto clear = value.find("privateKey");
    const auto sealed = value.find("sealedPrivateKey");
    if ((clear == value.end()) == (sealed == value.end()))
        return QStringLiteral("not one of \"privateKey\" and \"sealedPrivateKey\"");
    if (sealed != value.end()) {
        // Whether the key inside is the public key's is known once it is opened.
        if (!sealedKeyOf(*sealed))
            return QStringLiteral("\"sealedPrivateKey\" is not a sealed key");
        return std::nullopt;
    }
    if (!isLowerHex(*clear, kDevicePrivateHexLength))
        return QStringLiteral("\"privateKey\" is not %1 hex digits").arg(kDevicePrivateHexLength);
    try {
        if (PackSignature::publicKeyHexFor(fromStd(clear->get<std::string>())) != fromStd(publicKey->get<std::string>()))
            return QStringLiteral("\"publicKey\" is not the private key's");
    } catch (const std::invalid_argument&) {
        return QStringLiteral("\"privateKey\" is zero or not below the curve order");
    }
    return std::nullopt;
}

// Both files hold the same bytes (a restored copy and its backup). A link, a pipe
// or anything else that is no plain file within a document's size is never read,
// and is not the same: the copy is then kept rather than taken for the backup's.
bool deviceIdentitySameBytes(const QString& one, const QString& other)
{
    try {
        const StoredRead first = readStoredFile(one, safe_json::kMaxDocumentBytes);
        if (first.kind != StoredRead::Kind::Bytes)
            return false;
        const StoredRead second = readStoredFile(other, safe_json::kMaxDocumentBytes);
        return second.kind == StoredRead::Kind::Bytes && first.bytes == second.bytes;
    } catch (const FileSystemError&) {
        return false;
    }
}

} // namespace

DeviceIdentityUnavailable::DeviceIdentityUnavailable(const QString& message) : std::runtime_error(message.toStdString())
{
}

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

DeviceIdentityKeeper::DeviceIdentityKeeper(QString folder, Clock& clock, const DataProtection* protection)
    : m_folder(std::move(folder)), m_clock(clock), m_protection(protection)
{
}

DeviceIdentityKeeper& DeviceIdentityKeeper::instance()
{
    // The entry point installs the shell before any step opens the identity;
    // without one (a test's process) nothing can be sealed.
    static DeviceIdentityKeeper keeper(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), Clock::system(),
                                       AppShell::hasInstance() ? &DataProtection::instance() : nullptr);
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

bool DeviceIdentityKeeper::canSeal() const
{
    return m_protection && m_protection->hasKey();
}

QCoro::Task<> DeviceIdentityKeeper::save(DeviceIdentity identity)
{
    Json document = Json::object();
    document["formatVersion"] = 1;
    if (canSeal()) {
        const QByteArray scalar = QByteArray::fromHex(identity.privateKey.toLatin1());
        document["sealedPrivateKey"] =
            m_protection->protect(scalar, KeySealing::kDeviceKeyPurpose).toBase64().toStdString();
    } else {
        document["privateKey"] = toStd(identity.privateKey);
    }
    document["publicKey"] = toStd(identity.publicKey);
    makePrivateFolders(m_folder);
    // The file writer makes files 0600, so the key and its backup copies are
    // readable by this user only.
    SafeJsonFile file(filePath(), m_clock, identityShape);
    QCoro::Task<> writing = file.write(document);
    co_await std::move(writing);
}

std::optional<DeviceIdentity> DeviceIdentityKeeper::unsealed(const Json& stored) const
{
    const QString publicKey = fromStd(stored.at("publicKey").get<std::string>());
    try {
        const QByteArray scalar =
            m_protection->unprotect(*sealedKeyOf(stored.at("sealedPrivateKey")), KeySealing::kDeviceKeyPurpose);
        const QString privateKey = QString::fromLatin1(scalar.toHex());
        if (scalar.size() == kDeviceScalarLength && PackSignature::publicKeyHexFor(privateKey) == publicKey)
            return DeviceIdentity{privateKey, publicKey};
    } catch (const DataProtectionException&) {
    } catch (const std::invalid_argument&) {
    }
    return std::nullopt;
}

QCoro::Task<DeviceIdentity> DeviceIdentityKeeper::loadOrCreate()
{
    SafeJsonFile file(filePath(), m_clock, identityShape);
    QStringList setAside;
    // The file, then its backup: a seal that does not open is damage like any other,
    // and the backup, one write older, holds the same key.
    for (int copy = 0; copy < 2; ++copy) {
        const safe_json::ReadResult read = co_await file.readReporting();
        setAside << read.setAside;
        if (!read.value)
            break;
        const Json& stored = *read.value;
        if (const auto clear = stored.find("privateKey"); clear != stored.end()) {
            const DeviceIdentity found{fromStd(clear->get<std::string>()), fromStd(stored.at("publicKey").get<std::string>())};
            if (canSeal()) {
                // Twice, so that the backup no longer holds the key in hex either.
                for (int write = 0; write < 2; ++write) {
                    QCoro::Task<> sealing = save(found);
                    co_await std::move(sealing);
                }
                logLine(QStringLiteral("device identity: the private key is sealed now"));
            }
            m_held = found;
            co_return found;
        }
        if (!canSeal())
            throw DeviceIdentityUnavailable(QStringLiteral(
                "the key store is not open, so this computer's sealed classroom key cannot be read"));
        if (const std::optional<DeviceIdentity> opened = unsealed(stored)) {
            m_held = opened;
            const DeviceIdentity found = *opened;
            co_return found;
        }
        // Damaged, or sealed under a key the key store no longer has: kept aside, as
        // any file that is not this computer's identity.
        const bool fromBackup = copy > 0 || read.rolledBack;
        if (fromBackup && QFileInfo::exists(file.backup())) {
            // What failed was the backup's, restored as the file: the backup goes
            // aside, and the file, its copy, with nothing more to keep, goes.
            logLine(file.backup() + QStringLiteral(": unreadable, set aside: the sealed key does not open"));
            const bool copied = deviceIdentitySameBytes(filePath(), file.backup());
            setAside << safe_json::setAside(file.backup(), m_clock.now());
            if (copied && QFile::remove(filePath()))
                break;
        }
        logLine(filePath() + QStringLiteral(": unreadable, set aside: the sealed key does not open"));
        setAside << safe_json::setAside(filePath(), m_clock.now());
        if (fromBackup)
            break;
    }
    const DeviceIdentity made = DeviceIdentity::generate();
    // Twice, so that the backup holds the new key too.
    for (int write = 0; write < 2; ++write) {
        QCoro::Task<> writing = save(made);
        co_await std::move(writing);
    }
    m_held = made;
    if (!setAside.isEmpty()) {
        logLine(QStringLiteral("device identity: no copy of the old key could be read; a new one was made"));
        m_renewal = DeviceIdentityRenewal{setAside};
        emit renewed();
    }
    co_return made;
}

} // namespace zorva
