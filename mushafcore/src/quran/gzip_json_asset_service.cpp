#include "mushafcore/gzip_json_asset_service.h"

#include "base/atomic_file.h"
#include "base/bounded_read.h"
#include "base/file_system_error.h"
#include "base/gzip.h"
#include "base/strict_json.h"
#include "mushafcore/packaged_assets.h"
#include "quran/reader_directories.h"
#include "quran/reader_log.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFuture>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QtConcurrent>

#include <atomic>
#include <exception>

namespace mushafcore {

namespace {

struct InnerLoad {
    QString text;
    QString error;
    bool fromDisk = false;
};

struct AssetTables {
    QHash<QString, QString> cache;
    QHash<QString, QFuture<InnerLoad>> inflight;
    // Keys whose text came from a disk copy rather than from the asset.
    QSet<QString> fromDisk;
};

AssetTables& assetTables()
{
    static AssetTables tables;
    return tables;
}

std::atomic<int> innerLoads{0};

QString cacheKeyOf(const QString& assetPath) { return assetPath + QStringLiteral("::text"); }

std::optional<QString> decodeUtf8Strict(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// No copy is larger than the text an asset may inflate to.
constexpr qint64 kDiskCopyCap = qint64(512) << 20;

// A copy that is no regular file (a pipe would hold the start for ever), a link
// or too large counts as missing: the asset is decoded again and its copy
// written in that place.
std::optional<QString> tryReadDiskCopy(const std::optional<QString>& path)
{
    if (!path)
        return std::nullopt;
    zorva::StoredRead stored;
    try {
        stored = zorva::readStoredFile(*path, kDiskCopyCap);
    } catch (const zorva::FileSystemError& error) {
        readerLog(QStringLiteral("GzipJsonAssetService"), QStringLiteral("disk copy not read: ") + QString::fromUtf8(error.what()));
        return std::nullopt;
    }
    if (stored.kind != zorva::StoredRead::Kind::Bytes || stored.bytes.isEmpty())
        return std::nullopt;
    return decodeUtf8Strict(stored.bytes);
}

// A failure only costs the next run a decode: the text is still served from memory.
void writeDiskCopy(const std::optional<QString>& path, const QString& text)
{
    if (!path)
        return;
    try {
        zorva::writeFileAtomic(*path, text.toUtf8());
    } catch (const zorva::FileSystemError& error) {
        readerLog(QStringLiteral("GzipJsonAssetService"), QStringLiteral("disk copy not written: ") + QString::fromUtf8(error.what()));
    }
}

QString decodeAsset(const QString& root, const QString& assetPath)
{
    const QByteArray bytes = PackagedAssets::readFrom(root, assetPath);
    if (assetPath.endsWith(QStringLiteral(".gz")))
        return GzipJsonAssetService::decodeGzipBytesToString(bytes);
    const std::optional<QString> text = decodeUtf8Strict(bytes);
    if (!text)
        throw FormatError(QStringLiteral("Invalid UTF-8 in ") + assetPath);
    return *text;
}

// Runs in a worker on copied inputs.
InnerLoad innerLoad(QString root, QString assetPath, std::optional<QString> fallback, std::optional<QString> diskPath)
{
    ++innerLoads;
    if (std::optional<QString> copy = tryReadDiskCopy(diskPath))
        return {*copy, {}, true};
    try {
        QString text = decodeAsset(root, assetPath);
        writeDiskCopy(diskPath, text);
        return {text, {}, false};
    } catch (const std::exception& error) {
        if (!fallback)
            return {{}, QString::fromUtf8(error.what()), false};
    }
    if (std::optional<QString> copy = tryReadDiskCopy(diskPath))
        return {*copy, {}, true};
    try {
        QString text = decodeAsset(root, *fallback);
        // Under the disk name of the first asset, so the next run finds it there.
        writeDiskCopy(diskPath, text);
        return {text, {}, false};
    } catch (const std::exception& error) {
        return {{}, QString::fromUtf8(error.what()), false};
    }
}

FormatError invalidJsonIn(const QString& assetPath, const std::string& why)
{
    return FormatError(QStringLiteral("Invalid JSON in ") + assetPath + QStringLiteral(": ") + QString::fromStdString(why));
}

// What a caller's reading refused the text with, or nothing when it was taken:
// a shape failure, never a fault of the program.
template <typename Read>
std::exception_ptr refusalOf(Read&& read)
{
    try {
        read();
    } catch (const FormatError&) {
        return std::current_exception();
    } catch (const nlohmann::json::exception&) {
        return std::current_exception();
    }
    return nullptr;
}

// The document of an asset's text as its caller reads it: nothing on success
// (the value in `value`), else what refused it.
std::exception_ptr readDocument(const QString& text, const QString& assetPath,
                                const GzipJsonAssetService::ShapeCheck& check, AssetJson& value)
{
    const QByteArray bytes = text.toUtf8();
    std::string error;
    std::optional<AssetJson> decoded =
        zorva::decodeStrictJson<AssetJson>(std::string_view(bytes.constData(), size_t(bytes.size())), &error);
    if (!decoded)
        return std::make_exception_ptr(invalidJsonIn(assetPath, error));
    if (check) {
        if (std::exception_ptr refused = refusalOf([&] { check(*decoded); }))
            return refused;
    }
    value = std::move(*decoded);
    return nullptr;
}

// The same for a caller's own reader; runs in a worker.
std::exception_ptr readWithReader(const QString& text, const QString& assetPath,
                                  const GzipJsonAssetService::TextReader& reader)
{
    const QByteArray bytes = text.toUtf8();
    return refusalOf([&] {
        if (const std::optional<std::string> why = reader(std::string_view(bytes.constData(), size_t(bytes.size()))))
            throw invalidJsonIn(assetPath, *why);
    });
}

// One reading of an asset's text: nothing when it was taken, else what refused it.
using AssetTextAttempt = std::function<QFuture<std::exception_ptr>(const QString& text)>;

// A disk copy that does not decode (cut short, overwritten) or holds another
// document than the asset's is thrown away and the asset decoded again, which
// also rewrites the copy.
QCoro::Task<void> readAssetTextReplacingCopy(const GzipJsonAssetService& service, QString assetPath,
                                             AssetTextAttempt attempt)
{
    const QString text = co_await service.loadText(assetPath);
    // Futures and readers are named, never temporaries in an awaited expression:
    // GCC destroys such a temporary twice.
    QFuture<std::exception_ptr> reading = attempt(text);
    const std::exception_ptr refused = co_await reading;
    if (!refused)
        co_return;
    AssetTables& tables = assetTables();
    const QString key = cacheKeyOf(assetPath);
    if (!tables.fromDisk.contains(key))
        std::rethrow_exception(refused);
    tables.cache.remove(key);
    tables.fromDisk.remove(key);
    if (const std::optional<QString> path = service.useDiskCache ? service.diskCopyPath(assetPath) : std::nullopt)
        QFile::remove(*path);
    const QString fresh = co_await service.loadText(assetPath);
    QFuture<std::exception_ptr> readingAgain = attempt(fresh);
    if (const std::exception_ptr failed = co_await readingAgain)
        std::rethrow_exception(failed);
}

} // namespace

QString GzipJsonAssetService::decodeGzipBytesToString(const QByteArray& bytes)
{
    const std::optional<QByteArray> plain = zorva::gunzip(bytes);
    if (!plain)
        throw FormatError(QStringLiteral("gzip: damaged, cut short or too large"));
    const std::optional<QString> text = decodeUtf8Strict(*plain);
    if (!text)
        throw FormatError(QStringLiteral("Invalid UTF-8 in decompressed asset"));
    return *text;
}

std::optional<QString> GzipJsonAssetService::diskCopyPath(const QString& assetPath) const
{
    QString folder;
    try {
        folder = ReaderDirectories::folder(cacheFolderName);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    const QByteArray safeName =
        assetPath.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::KeepTrailingEquals);
    return QDir(folder).filePath(cacheVersion + u'/' + QString::fromLatin1(safeName) + QStringLiteral(".json"));
}

QCoro::Task<QString> GzipJsonAssetService::loadText(QString assetPath, std::optional<QString> fallbackPlainAssetPath) const
{
    AssetTables& tables = assetTables();
    const QString key = cacheKeyOf(assetPath);
    if (const auto found = tables.cache.constFind(key); found != tables.cache.constEnd())
        co_return *found;
    // Loads are shared per packaged root and only while they run: a load whose
    // awaiter went away before it finished must not hand its old answer (or its
    // failure) to a later caller, nor a load from another root to this one.
    const QString root = PackagedAssets::root();
    const QString flight = root + u'\n' + key;
    QFuture<InnerLoad> pending;
    if (const auto found = tables.inflight.constFind(flight);
        found != tables.inflight.constEnd() && !found->isFinished()) {
        pending = *found;
    } else {
        const std::optional<QString> diskPath = useDiskCache ? diskCopyPath(assetPath) : std::nullopt;
        pending = QtConcurrent::run(innerLoad, root, assetPath, fallbackPlainAssetPath, diskPath);
        tables.inflight.insert(flight, pending);
    }
    const InnerLoad result = co_await pending;
    if (const auto mine = tables.inflight.constFind(flight); mine != tables.inflight.constEnd() && mine->isFinished())
        tables.inflight.remove(flight);
    if (!result.error.isEmpty())
        throw AssetLoadError(result.error);
    tables.cache.insert(key, result.text);
    if (result.fromDisk)
        tables.fromDisk.insert(key);
    co_return result.text;
}

QCoro::Task<AssetJson> GzipJsonAssetService::loadJsonDynamic(QString assetPath, ShapeCheck check) const
{
    AssetJson value;
    AssetTextAttempt decode = [&](const QString& text) {
        return QtFuture::makeReadyFuture(readDocument(text, assetPath, check, value));
    };
    co_await readAssetTextReplacingCopy(*this, assetPath, std::move(decode));
    co_return std::move(value);
}

QCoro::Task<void> GzipJsonAssetService::readTextInWorker(QString assetPath, TextReader reader) const
{
    AssetTextAttempt readInWorker = [&](const QString& text) {
        return QtConcurrent::run(readWithReader, text, assetPath, reader);
    };
    co_await readAssetTextReplacingCopy(*this, assetPath, std::move(readInWorker));
}

QFuture<std::exception_ptr> GzipJsonAssetService::readAheadInWorker(QString root, QString assetPath,
                                                                    TextReader reader) const
{
    const std::optional<QString> diskPath = useDiskCache ? diskCopyPath(assetPath) : std::nullopt;
    return QtConcurrent::run([root = std::move(root), assetPath = std::move(assetPath), diskPath,
                              reader = std::move(reader)]() -> std::exception_ptr {
        const InnerLoad loaded = innerLoad(root, assetPath, std::nullopt, diskPath);
        if (!loaded.error.isEmpty())
            return std::make_exception_ptr(AssetLoadError(loaded.error));
        return readWithReader(loaded.text, assetPath, reader);
    });
}

QCoro::Task<AssetJson> GzipJsonAssetService::loadJsonMap(QString assetPath, ShapeCheck check) const
{
    ShapeCheck mapCheck = [assetPath, check](const AssetJson& document) {
        if (!document.is_object())
            throw FormatError(QStringLiteral("Expected JSON Map in ") + assetPath);
        if (check)
            check(document);
    };
    co_return co_await loadJsonDynamic(assetPath, std::move(mapCheck));
}

void GzipJsonAssetService::clearMemory()
{
    // A load its caller gave up on still runs in its worker and writes its disk copy
    // when done: waited for here, so that it cannot write into folders that are
    // removed next (a test's temporary home comes back otherwise).
    for (QFuture<InnerLoad>& load : assetTables().inflight)
        load.waitForFinished();
    assetTables().inflight.clear();
    assetTables().cache.clear();
    assetTables().fromDisk.clear();
}

void GzipJsonAssetService::releaseText(const QString& assetPath)
{
    const QString key = cacheKeyOf(assetPath);
    assetTables().cache.remove(key);
    assetTables().fromDisk.remove(key);
}

bool GzipJsonAssetService::holdsText(const QString& assetPath)
{
    return assetTables().cache.contains(cacheKeyOf(assetPath));
}

int GzipJsonAssetService::innerLoadCount() { return innerLoads.load(); }

} // namespace mushafcore
