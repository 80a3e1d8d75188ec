/*
 * Fills the reader's box from a copy in the documents folder when it has no file yet, then opens
 * it and hands it out. Construction only works out paths; initialize() makes the folder, calls
 * readLegacy() if there is no box file, and opens the box last. The box and readLegacy() judge
 * content by the same readerBoxShape(), so a file refused as a box is also refused for migration.
 */
#include "services/reader_storage.h"

#include "base/async.h"
#include "base/atomic_file.h"
#include "base/log.h"
#include "base/private_files.h"
#include "services/key_value_box.h"
#include "services/safe_json_file.h"
#include "utils/clock.h"

#include "mushafcore/reader_box.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <stdexcept>

namespace zorva {

namespace {

// Every key the reader keeps in its box. A box holds some of them from its first
// write on; an object with none of them is another file (the settings, a
// profile's data) and must not become the box's backup.
const QSet<QString>& readerBoxKnownKeys()
{
    using namespace mushafcore::StorageConstants;
    static const QSet<QString> keys = [] {
        QSet<QString> names;
        for (const char* key :
             {kBookmarks, kLastPage, kStoppedAyahs, kIsDownloadedCodeV4Fonts, kFontsSelected, kIsTajweed,
              kIsTenRecitations, kFontsDownloadedList, kIsBold, kFontSize, kDisplayMode, kPageFlow, kBookFillsWindow,
              kPageCurl, kPageZoom, kMushafScale, kSurahFrameStyle, kPageFrameStyle, kMushafPrint, kThematicMushaf, kAudioSpeed,
              kAutoScrollMinutesPerJuz, kAutoScrollStopCondition, kAutoScrollPageCount,
              // Kept by the reader's audio, tafsir and hint code under names of their own.
              "SURAH_READER_INDEX", "AYAH_READER_INDEX", "AYAH_AUDIO_PLAYER_SOUND", "LAST_SURAH",
              "SELECTED_SURAH_INDEX", "LAST_POSITION", "SURAH_END_ACTION", "TAFSEER_VAL", "TRANS", "IS_TAFSEER",
              "TAFSIR_CATALOG_VERSION", "custom_tafsirs_v3", "zorva_hide_multiselect_hint",
              "zorva_seen_bookmark_removal_hint"})
            names.insert(QString::fromLatin1(key));
        return names;
    }();
    return keys;
}

// Returns the reason for refusal, or nothing when the object may be a box. One known key is
// enough: {"last_page":3,"x":1} passes, {"app.locale":"en"} does not.
std::optional<QString> readerBoxShape(const Json& value)
{
    if (std::optional<QString> refused = safe_json::requireObject(value))
        return refused;
    // Removing the last key writes an empty object, which must still open as the box.
    if (value.empty())
        return std::nullopt;
    for (const auto& member : value.items()) {
        if (readerBoxKnownKeys().contains(fromStd(member.key())))
            return std::nullopt;
    }
    return QStringLiteral("none of the reader's keys");
}

} // namespace

// m_boxFolder is declared before m_box, so it is already set when the box is built from it.
ReaderStorage::ReaderStorage(QString appDataFolder, DocumentsFolder documentsFolder, Clock& clock)
    : m_boxFolder(QDir(appDataFolder).filePath(kFolderName))
    , m_documentsFolder(std::move(documentsFolder))
    , m_box(std::make_unique<KeyValueBox>(m_boxFolder, kBoxFile, clock, readerBoxShape))
{
}

// Defined here because the header only declares KeyValueBox, and unique_ptr needs the complete
// type to delete it.
ReaderStorage::~ReaderStorage() = default;

ReaderStorage& ReaderStorage::instance()
{
    // Built on the first call, so the application's names must be set before then: Qt derives the
    // data folder from them. The documents folder is asked for only if readLegacy() runs.
    static ReaderStorage storage(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
        [] {
            const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            if (folder.isEmpty())
                throw std::runtime_error("the system names no documents folder");
            return folder;
        },
        Clock::system());
    return storage;
}

std::optional<QByteArray> ReaderStorage::readLegacy() const
{
    QString folder;
    try {
        folder = m_documentsFolder();
    } catch (...) {
        logLine(QStringLiteral("Reader storage: legacy directory unavailable: ") + errorText(std::current_exception()));
        return std::nullopt;
    }
    const QString main = QDir(folder).filePath(kBoxFile);
    // The first copy that passes every check wins; a failure with one candidate only moves on to
    // the next.
    for (const QString& candidate : {main, main + QStringLiteral(".bak")}) {
        safe_json::StoredBytes stored;
        try {
            stored = safe_json::readStored(candidate);
        } catch (const FileSystemError& error) {
            logLine(QStringLiteral("Reader storage: legacy copy unavailable: ") + QString::fromUtf8(error.what()));
            continue;
        }
        // No file is the normal case on a first start, so it is not logged.
        if (stored.kind == safe_json::StoredBytes::Kind::Missing)
            continue;
        if (stored.kind != safe_json::StoredBytes::Kind::Bytes) {
            logLine(QStringLiteral("Reader storage: legacy copy passed over (") + stored.refusal() +
                    QStringLiteral("): ") + candidate);
            continue;
        }
        const QByteArray bytes = stored.bytes;
        Json value;
        // No shape is passed here: a decodable file of the wrong shape is skipped silently below,
        // not logged as invalid.
        if (const std::optional<QString> error = safe_json::formatError(bytes, &value)) {
            logLine(QStringLiteral("Reader storage: invalid legacy copy: ") + *error);
            continue;
        }
        // Some other JSON file of that name is not a box: passed over like a non-object.
        if (!readerBoxShape(value))
            return bytes;
    }
    return std::nullopt;
}

QCoro::Task<> ReaderStorage::initialize()
{
    if (!makePrivateFolders(m_boxFolder))
        throw FileSystemError(m_boxFolder, QStringLiteral("cannot create the folder"));
    const QString boxFile = QDir(m_boxFolder).filePath(kBoxFile);
    // Even a damaged box counts as existing; open() then deals with it and its backup, and the
    // legacy files are not read.
    if (!QFileInfo::exists(boxFile)) {
        if (const std::optional<QByteArray> legacy = readLegacy()) {
            // Written under another name first, so a start killed before commit() finds no box and
            // migrates again.
            AtomicFile box(boxFile, boxFile + QStringLiteral(".migrating"));
            box.write(*legacy);
            box.commit();
        }
    }
    // Must follow the migration, since it loads the file just put in place. If it throws, m_opened
    // stays false and box() stays null.
    co_await m_box->open();
    m_opened = true;
}

} // namespace zorva
