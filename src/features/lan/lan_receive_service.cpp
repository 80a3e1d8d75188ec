#include "features/lan/lan_receive_service.h"

#include "base/bounded_read.h"
#include "base/file_system_error.h"
#include "content/content_root.h"
#include "content/download/http_exchange.h"
#include "content/update/app_release.h"
#include "features/lan/lan_update_release.h"
#include "features/lan/pairing_code.h"
#include "l10n/app_localizations.h"
#include "platform/disk_space.h"
#include "utils/app_version.h"
#include "utils/build_info.h"
#include "utils/format_size.h"
#include "utils/off_thread.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QCoroSignal>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QUrlQuery>

#include <memory>

namespace zorva {

namespace {

QUrl lanReceiveUrl(const QString& host, int port, const QString& path, const QString& code,
                   const QList<QPair<QString, QString>>& extra = {})
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host);
    url.setPort(port);
    url.setPath(path);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("code"), code);
    for (const auto& [key, value] : extra)
        query.addQueryItem(key, value);
    url.setQuery(query);
    return url;
}

// One request on a client of its own that never follows a redirect and gives up
// after the silence limit.
std::unique_ptr<QNetworkAccessManager> lanReceiveClient(std::chrono::milliseconds silence)
{
    auto client = std::make_unique<QNetworkAccessManager>();
    client->setTransferTimeout(static_cast<int>(silence.count()));
    return client;
}

QNetworkRequest lanReceiveRequest(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return request;
}

QString lanNumber(qint64 value)
{
    return QString::number(value);
}

// Answers that every request shares: a wrong code, and a computer that waits
// before it takes more codes.
void lanRefuseCommonStatus(QNetworkReply* reply, int status)
{
    if (status == 403)
        throw LanReceiveException(AppLocalizations::of().lanWrongCode());
    if (status == 429)
        throw LanReceiveException(pairingLockoutMessage(reply->rawHeader("retry-after")));
}

// Thrown from a body callback to stop reading.
struct LanTooMuch {};

constexpr qint64 kReadAhead = 1024 * 1024;

// The partial files this program's transfers are writing (or installing from), each
// with how many transfers hold it.
QHash<QString, int>& lanPartsInUse()
{
    static QHash<QString, int> parts;
    return parts;
}

// A size as the interface writes it: its units and its digits.
QString lanSizeText(qint64 bytes)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    return formatFileSize(l10n, !l10n.isEnglish(), bytes);
}

QString lanUpdateDigest(const QString& path)
{
    // Throws FileSystemError, a runtime_error, when no plain file is there.
    const std::unique_ptr<QFile> file = openStoredFile(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(file.get()))
        throw std::runtime_error("cannot read " + path.toStdString());
    return QString::fromLatin1(hash.result().toHex());
}

void lanCopyInto(const QString& from, const QString& to)
{
    const std::unique_ptr<QFile> source = openStoredFile(from);
    // A link left where the update goes is replaced, never followed.
    if (QFileInfo(to).isSymLink())
        QFile::remove(to);
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + to.toStdString());
    while (!source->atEnd()) {
        const QByteArray chunk = source->read(1 << 20);
        if (chunk.isEmpty() || target.write(chunk) != chunk.size())
            throw std::runtime_error("cannot copy to " + to.toStdString());
    }
    if (!target.commit())
        throw std::runtime_error("cannot write " + to.toStdString());
}

} // namespace

LanPaths::LanPaths(QString supportDir) : m_supportDir(std::move(supportDir))
{
    if (m_supportDir.isEmpty())
        m_supportDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString LanPaths::folder(const QString& name) const
{
    const QString path = QDir(m_supportDir).filePath(name);
    QDir().mkpath(path);
    return path;
}

QString LanPaths::downloadsDir() const
{
    return folder(QStringLiteral("lan-downloads"));
}

QString LanPaths::downloadsDirIfAny() const
{
    const QString path = QDir(m_supportDir).filePath(QStringLiteral("lan-downloads"));
    return QFileInfo(path).isDir() ? path : QString();
}

QString LanPaths::updatesDir() const
{
    return folder(QStringLiteral("lan-updates"));
}

QString LanPaths::downloadFile(const QString& id) const
{
    return QDir(downloadsDir()).filePath(LanItem::slugFor(id) + QStringLiteral(".part"));
}

QString LanPaths::updateFile(const QString& name, const QString& id) const
{
    QString bare = name;
    const qsizetype cut = std::max(bare.lastIndexOf(u'/'), bare.lastIndexOf(u'\\'));
    if (cut >= 0)
        bare = bare.mid(cut + 1);
    if (bare.isEmpty() || bare == u"." || bare == u"..")
        bare = LanItem::slugFor(id);
    return QDir(updatesDir()).filePath(bare);
}

LanReceiveService::LanReceiveService(LanReceiveOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_paths(m_options.supportDir)
{
    if (m_options.verificationKey.isEmpty())
        m_options.verificationKey = QString::fromLatin1(buildinfo::contentVerificationKey());
    m_clientName = m_options.hostName.isEmpty() ? QHostInfo::localHostName() : m_options.hostName;
    m_clientId = m_clientName + u'-' + QString::number(QRandomGenerator::global()->generate());
}

QString LanReceiveService::runningVersion() const
{
    return m_options.appVersion.isEmpty() ? AppVersion::resolve() : m_options.appVersion;
}

QCoro::Task<QList<LanItem>> LanReceiveService::fetchManifest(QString code, QString host, int port)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    QByteArray body;
    // A teacher's program that knows only Windows and macOS answers 400 to "linux":
    // it is asked again for its plain list, and what is not for this system is left out below.
    for (bool named = true;; named = false) {
        http::OwnedExchange exchange;
        exchange.client = lanReceiveClient(m_options.silenceLimit);
        QList<QPair<QString, QString>> query;
        if (named)
            query.append({u"system"_qs, toName(m_options.system)});
        exchange.reply =
            exchange.client->get(lanReceiveRequest(lanReceiveUrl(host, port, QStringLiteral("/manifest"), code, query)));
        QNetworkReply* reply = exchange.reply;
        // The client takes in no more than this ahead of what is read.
        reply->setReadBufferSize(kReadAhead);
        body.clear();
        bool tooLong = false;
        try {
            http::ReplyWait wait(reply);
            co_await http::waitForHead(reply, wait, m_options.silenceLimit, m_options.silenceLimit);
            co_await http::readBody(
                reply, wait,
                [&body](const QByteArray& chunk) {
                    // The list is read only up to its cap; past it, the rest is not taken in.
                    if (body.size() + chunk.size() > kManifestBytesLimit)
                        throw LanTooMuch{};
                    body += chunk;
                },
                m_options.silenceLimit);
        } catch (const http::NetworkFailure&) {
            if (!http::hasHead(reply))
                throw LanReceiveException(l10n.lanUnreachable());
        } catch (const LanTooMuch&) {
            tooLong = true;
            reply->abort();
        }
        const int status = http::statusOf(reply);
        lanRefuseCommonStatus(reply, status);
        if (status == 400 && named && m_options.system == LanSystem::linuxOs)
            continue;
        if (status != 200)
            throw LanReceiveException(fillIn(l10n.lanConnectStatus(), {{u"status", lanNumber(status)}}));
        if (tooLong)
            throw LanReceiveException(l10n.lanInvalidReply());
        if (reply->error() != QNetworkReply::NoError)
            throw LanReceiveException(l10n.lanUnreachable());
        break;
    }
    const std::optional<Json> list = tryParseJson(body);
    if (!list || !list->is_array() || qsizetype(list->size()) > kManifestItemsLimit)
        throw LanReceiveException(l10n.lanInvalidReply());
    QList<LanItem> offered;
    for (const Json& element : *list) {
        std::optional<LanItem> item;
        try {
            item = LanItem::fromJson(element);
        } catch (const LanFormatError& error) {
            qDebug().noquote() << "lan receive: the list was refused:" << error.what();
            throw LanReceiveException(l10n.lanInvalidReply());
        }
        if (!item->system || *item->system == m_options.system)
            offered.append(std::move(*item));
    }
    co_return offered;
}

std::optional<QString> LanReceiveService::refusalOf(const LanItem& item) const
{
    if (item.kind != LanItemKind::appUpdate)
        return std::nullopt;
    // No signed note can name a build this large, whatever this one says.
    if (item.bytes > AppReleaseFile::kMaxBytes)
        return fillIn(AppLocalizations::of().lanUpdateTooLarge(), {{u"size", lanSizeText(item.bytes)}});
    try {
        lanVerifyUpdate(item, m_options.system, m_options.verificationKey, runningVersion());
    } catch (const LanUpdateRefused& refused) {
        return refused.message();
    }
    return std::nullopt;
}

QCoro::Task<std::optional<LanKeptUpdate>> LanReceiveService::downloadAndInstall(
    QString code, ContentRoot& contentRoot, QString host, LanItem item,
    std::function<void(const LanTransferProgress&)> onProgress, int port)
{
    const QString partial = m_paths.downloadFile(item.id);
    ++m_running;
    ++lanPartsInUse()[partial];
    std::optional<LanKeptUpdate> kept;
    try {
        QCoro::Task<std::optional<LanKeptUpdate>> receiving =
            receive(std::move(code), contentRoot, std::move(host), std::move(item), std::move(onProgress), port);
        kept = co_await std::move(receiving);
    } catch (...) {
        ended(partial, false);
        throw;
    }
    ended(partial, true);
    co_return kept;
}

void LanReceiveService::ended(const QString& partial, bool whole)
{
    QHash<QString, int>& inUse = lanPartsInUse();
    if (--inUse[partial] <= 0)
        inUse.remove(partial);
    --m_running;
    if (!m_abandoned)
        return;
    // Nobody is left to resume it.
    if (!whole && !inUse.contains(partial))
        QFile::remove(partial);
    if (m_running == 0)
        deleteLater();
}

void LanReceiveService::abandon()
{
    m_abandoned = true;
    if (m_running == 0)
        deleteLater();
}

void LanReceiveService::removeAbandonedParts(const LanPaths& paths)
{
    const QString folder = paths.downloadsDirIfAny();
    if (folder.isEmpty())
        return;
    const QHash<QString, int>& inUse = lanPartsInUse();
    const QFileInfoList parts =
        QDir(folder).entryInfoList({QStringLiteral("*.part")}, QDir::Files | QDir::System | QDir::Hidden);
    for (const QFileInfo& part : parts) {
        if (!inUse.contains(part.filePath()))
            QFile::remove(part.filePath());
    }
}

QCoro::Task<std::optional<qint64>> lanDiskFreeBytes(QString folder)
{
    static const DiskSpace disk;
    QCoro::Task<std::optional<qint64>> asking = disk.freeBytes(std::move(folder));
    co_return co_await std::move(asking);
}

QCoro::Task<> LanReceiveService::checkSpace(LanItem item, QString partial, qint64 held)
{
    if (!m_options.freeBytes)
        co_return;
    QCoro::Task<std::optional<qint64>> asking = m_options.freeBytes(m_paths.downloadsDir());
    const std::optional<qint64> free = co_await std::move(asking);
    if (!free)
        co_return;
    // The partial file and what it becomes side by side, and a margin left over.
    const qint64 need = 2 * item.bytes - held + kSpaceMargin;
    if (*free >= need)
        co_return;
    QFile::remove(partial);
    throw LanReceiveException(
        fillIn(AppLocalizations::of().lanNoSpace(), {{u"need", lanSizeText(need)}, {u"free", lanSizeText(*free)}}));
}

QCoro::Task<std::optional<LanKeptUpdate>> LanReceiveService::receive(
    QString code, ContentRoot& contentRoot, QString host, LanItem item,
    std::function<void(const LanTransferProgress&)> onProgress, int port)
{
    // An update that its note does not vouch for is not even fetched.
    if (const std::optional<QString> refused = refusalOf(item))
        throw LanReceiveException(*refused);
    const QString partial = m_paths.downloadFile(item.id);
    QFileInfo held(partial);
    if (held.isSymLink() || (held.exists() && !held.isFile()) || held.size() > item.bytes)
        QFile::remove(partial);
    held.refresh();
    const qint64 offset = held.exists() ? held.size() : 0;
    QCoro::Task<> checking = checkSpace(item, partial, offset);
    co_await std::move(checking);
    if (offset < item.bytes || item.bytes == 0) {
        QCoro::Task<> transfer = downloadRange(code, host, port, item, offset, onProgress);
        co_await std::move(transfer);
    }

    if (onProgress)
        onProgress({item.bytes, item.bytes, QStringLiteral("installing")});
    // The transfer is over: the teacher's tile says so now rather than at the end of the
    // install. Counts still on their way carry older numbers, which the teacher passes over.
    reportHeartbeat(code, host, port, item, item.bytes, QStringLiteral("installing"), false);
    std::optional<LanKeptUpdate> kept;
    std::exception_ptr refusal;
    try {
        if (item.kind == LanItemKind::appUpdate) {
            QCoro::Task<LanKeptUpdate> keeping = keepUpdate(item, partial);
            kept = co_await std::move(keeping);
        } else {
            QCoro::Task<PackInstallResult> installing = contentRoot.installPack(partial, runningVersion());
            const PackInstallResult result = co_await std::move(installing);
            if (const auto* failed = std::get_if<PackInstallFailed>(&result)) {
                // A refused pack is gone, so the next attempt fetches it afresh rather than resume onto it.
                QFile::remove(partial);
                throw LanReceiveException(failed->message);
            }
        }
    } catch (...) {
        refusal = std::current_exception();
    }
    if (refusal) {
        // The teacher's tile would say "Installing" for good: it says the file was not taken.
        reportHeartbeat(code, host, port, item, item.bytes, QStringLiteral("failed"), false);
        std::rethrow_exception(refusal);
    }
    // Installed or kept: the partial file has served its purpose.
    QFile::remove(partial);
    if (onProgress)
        onProgress({item.bytes, item.bytes, QStringLiteral("done")});
    // One last report, so the teacher's tile says "Done" rather than keep the last
    // count of the transfer. It goes after the heartbeats still on their way, which
    // would otherwise land after it and turn the tile back to "Downloading".
    QCoro::Task<> settling = heartbeatsSettled(item.id);
    co_await std::move(settling);
    reportHeartbeat(code, host, port, item, item.bytes, QStringLiteral("done"));
    co_return kept;
}

QCoro::Task<LanKeptUpdate> LanReceiveService::keepUpdate(LanItem item, QString partial)
{
    // The note was verified before the transfer; the file must be the one it names.
    const LanVouchedUpdate vouched =
        lanVerifyUpdate(item, m_options.system, m_options.verificationKey, runningVersion());
    auto digestWork = [partial] { return lanUpdateDigest(partial); };
    const QString digest = offThreadValue(co_await offThread(std::move(digestWork)));
    if (digest != vouched.file.sha256) {
        QFile::remove(partial);
        throw LanReceiveException(AppLocalizations::of().lanUpdateDamaged());
    }
    const QString target = m_paths.updateFile(vouched.file.file, item.id);
    auto copyWork = [partial, target] {
        lanCopyInto(partial, target);
        return true;
    };
    offThreadValue(co_await offThread(std::move(copyWork)));
    co_return LanKeptUpdate{target, vouched.version};
}

QCoro::Task<> LanReceiveService::downloadRange(QString code, QString host, int port, LanItem item, qint64 offset,
                                               std::function<void(const LanTransferProgress&)> onProgress)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const QString partial = m_paths.downloadFile(item.id);
    http::OwnedExchange exchange;
    exchange.client = lanReceiveClient(m_options.silenceLimit);
    QNetworkRequest request =
        lanReceiveRequest(lanReceiveUrl(host, port, QStringLiteral("/files/") + item.id, code));
    if (offset > 0)
        request.setRawHeader("range", "bytes=" + QByteArray::number(offset) + '-');
    exchange.reply = exchange.client->get(request);
    QNetworkReply* reply = exchange.reply;
    reply->setReadBufferSize(kReadAhead);
    http::ReplyWait wait(reply);
    try {
        co_await http::waitForHead(reply, wait, m_options.silenceLimit, m_options.silenceLimit);
    } catch (const http::NetworkFailure&) {
        throw LanReceiveException(l10n.lanDropped());
    }
    const int status = http::statusOf(reply);
    lanRefuseCommonStatus(reply, status);
    if (status != 200 && status != 206)
        throw LanReceiveException(fillIn(l10n.lanDownloadStatus(), {{u"status", lanNumber(status)}}));

    QFile file(partial);
    qint64 count = status == 206 ? offset : 0;
    // An answer that says at once it is longer than the item is not taken at all.
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    if (announced.isValid() && announced.toLongLong() > item.bytes - count) {
        reply->abort();
        QFile::remove(partial);
        throw LanReceiveException(fillIn(l10n.lanTooLong(), {{u"bytes", lanNumber(item.bytes)}}));
    }
    if (!file.open(status == 206 ? QIODevice::Append : (QIODevice::WriteOnly | QIODevice::Truncate)))
        throw std::runtime_error("cannot write " + partial.toStdString());
    if (onProgress)
        onProgress({count, item.bytes, QStringLiteral("downloading")});
    QTimer heartbeat;
    heartbeat.setInterval(m_options.heartbeat);
    connect(&heartbeat, &QTimer::timeout, this,
            [this, &count, code, host, port, item] { reportHeartbeat(code, host, port, item, count); });
    heartbeat.start();
    bool dropped = false;
    bool tooLong = false;
    try {
        co_await http::readBody(
            reply, wait,
            [&](const QByteArray& chunk) {
                // Never past the announced length: what goes beyond is not written.
                if (chunk.size() > item.bytes - count)
                    throw LanTooMuch{};
                if (file.write(chunk) != chunk.size())
                    throw std::runtime_error("cannot write " + partial.toStdString());
                count += chunk.size();
                if (onProgress)
                    onProgress({count, item.bytes, QStringLiteral("downloading")});
            },
            m_options.silenceLimit);
    } catch (const http::NetworkFailure&) {
        dropped = true;
    } catch (const LanTooMuch&) {
        tooLong = true;
        reply->abort();
    }
    heartbeat.stop();
    file.flush();
    file.close();
    if (tooLong) {
        // What came so far is from a sender that does not keep to its word: none of it is kept.
        QFile::remove(partial);
        throw LanReceiveException(fillIn(l10n.lanTooLong(), {{u"bytes", lanNumber(item.bytes)}}));
    }
    if (dropped)
        throw LanReceiveException(l10n.lanDropped());
    const qint64 length = QFileInfo(partial).size();
    if (length != item.bytes)
        throw LanReceiveException(
            fillIn(l10n.lanSizeMismatch(), {{u"length", lanNumber(length)}, {u"bytes", lanNumber(item.bytes)}}));
}

void LanReceiveService::reportHeartbeat(const QString& code, const QString& host, int port, const LanItem& item,
                                        qint64 done, const QString& status, bool awaited)
{
    Json body = Json::object();
    body["clientId"] = toStd(m_clientId);
    body["clientName"] = toStd(m_clientName);
    body["itemId"] = toStd(item.id);
    body["bytesDone"] = done;
    body["bytesTotal"] = item.bytes;
    body["status"] = toStd(status);
    // Reports can overtake one another on the network; the number says which came last.
    body["seq"] = ++m_reportSeq;
    auto* client = new QNetworkAccessManager(this);
    client->setTransferTimeout(static_cast<int>(m_options.silenceLimit.count()));
    QNetworkRequest request = lanReceiveRequest(lanReceiveUrl(host, port, QStringLiteral("/progress"), code));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json; charset=utf-8"));
    QNetworkReply* reply = client->post(request, jsonBytes(body));
    // Not awaited: a slow report never holds the transfer up, and a failed one is dropped.
    connect(reply, &QNetworkReply::finished, client, &QObject::deleteLater);
    // The answer is never read: one that goes on and on is cut.
    connect(reply, &QNetworkReply::readyRead, reply, [reply] {
        if (reply->bytesAvailable() > kReplyBytesLimit)
            reply->abort();
    });
    if (!awaited)
        return;
    QList<QPointer<QNetworkReply>>& beats = m_heartbeats[item.id];
    beats.removeIf([](const QPointer<QNetworkReply>& beat) { return !beat || beat->isFinished(); });
    beats.append(reply);
}

QCoro::Task<> LanReceiveService::heartbeatsSettled(QString itemId)
{
    const QList<QPointer<QNetworkReply>> beats = m_heartbeats.take(itemId);
    for (const QPointer<QNetworkReply>& beat : beats) {
        if (!beat || beat->isFinished())
            continue;
        QNetworkReply* pending = beat.data();
        co_await qCoro(pending, &QNetworkReply::finished);
    }
}

} // namespace zorva
