#pragma once
// Gzip-compressed JSON among the packaged assets, decoded once per run (shared
// between callers that ask at the same time) and kept uncompressed in a disk
// cache, so that later runs skip the decompression. A disk copy is written
// atomically; a copy that does not decode as JSON, or whose document the
// caller's shape check refuses, is thrown away and the asset decoded again, so
// a damaged or foreign copy never outlives one start.

#include <QCoroTask>
#include <QFuture>
#include <QString>

#include <nlohmann/json.hpp>

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mushafcore {

// Decoded asset documents. Key order does not matter in them, and the plain
// type keeps lookups in large objects (the word table) logarithmic.
using AssetJson = nlohmann::json;

// Wrong top-level kind, a bad value in a data file, an unknown enumeration text.
class FormatError : public std::runtime_error {
public:
    explicit FormatError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

class AssetLoadError : public std::runtime_error {
public:
    explicit AssetLoadError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

struct GzipJsonAssetService {
    bool useDiskCache = true;
    QString cacheVersion = QStringLiteral("v1");
    QString cacheFolderName = QStringLiteral("mushafcore_json_cache");

    // The caller's reading of a decoded document: throws FormatError (or one of
    // the JSON library's exceptions) for a document of the wrong shape. It runs
    // before the value is handed over; a disk copy it refuses is deleted and the
    // asset decoded again, and what the asset itself fails with reaches the caller.
    using ShapeCheck = std::function<void(const AssetJson& document)>;
    // A caller's own reading of an asset's UTF-8 text, for a document too large to
    // decode whole: returns why the text is not JSON (nothing when it is) and throws
    // FormatError for JSON of the wrong shape. It runs on a worker thread.
    using TextReader = std::function<std::optional<std::string>(std::string_view utf8)>;

    QCoro::Task<QString> loadText(QString assetPath, std::optional<QString> fallbackPlainAssetPath = std::nullopt) const;
    // Decoded under the strict rules of base/strict_json.h.
    QCoro::Task<AssetJson> loadJsonDynamic(QString assetPath, ShapeCheck check = {}) const;
    // The text read by `reader` on a worker thread, so that the interface does not
    // wait on it, under the disk-copy rules of loadJsonDynamic: a refused disk copy
    // is deleted and the asset read again; what the asset fails with reaches the
    // caller, text that is not JSON as FormatError "Invalid JSON in <path>: <why>".
    QCoro::Task<void> readTextInWorker(QString assetPath, TextReader reader) const;
    // The text of the asset under `root` read by `reader` in a worker started now,
    // beside the texts kept in memory: for a reading started before its caller
    // needs it. The answer is what refused the text, nothing when it was taken; on
    // a refusal the caller reads the asset the usual way, which replaces a bad copy.
    QFuture<std::exception_ptr> readAheadInWorker(QString root, QString assetPath, TextReader reader) const;
    // Throws FormatError "Expected JSON Map in <path>" for any other value.
    QCoro::Task<AssetJson> loadJsonMap(QString assetPath, ShapeCheck check = {}) const;

    // Gunzip, then strict UTF-8. Throws on either failure.
    static QString decodeGzipBytesToString(const QByteArray& bytes);

    // The disk copy of an asset; nothing when the cache folder cannot be had.
    std::optional<QString> diskCopyPath(const QString& assetPath) const;

    // Forgets every text kept in memory, once the loads still running have ended (tests).
    static void clearMemory();
    // Forgets one asset's text, for a caller that keeps what it read from it: the
    // largest texts would otherwise stay in memory beside their own reading. A
    // later load reads the disk copy.
    static void releaseText(const QString& assetPath);
    // Whether the asset's text is held in memory.
    static bool holdsText(const QString& assetPath);
    // How many inner loads have run since start (tests count shared loads).
    static int innerLoadCount();
};

} // namespace mushafcore
