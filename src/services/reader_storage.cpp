#include "services/reader_storage.h"

#include "base/async.h"
#include "base/atomic_file.h"
#include "base/log.h"
#include "services/key_value_box.h"
#include "services/safe_json_file.h"
#include "utils/clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <stdexcept>

namespace zorva {

ReaderStorage::ReaderStorage(QString appDataFolder, DocumentsFolder documentsFolder, Clock& clock)
    : m_boxFolder(QDir(appDataFolder).filePath(kFolderName))
    , m_documentsFolder(std::move(documentsFolder))
    , m_clock(clock)
    , m_box(std::make_unique<KeyValueBox>(m_boxFolder, kBoxFile, clock))
{
}

ReaderStorage::~ReaderStorage() = default;

ReaderStorage& ReaderStorage::instance()
{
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
    for (const QString& candidate : {main, main + QStringLiteral(".bak")}) {
        QFile file(candidate);
        if (!file.exists())
            continue;
        if (!file.open(QIODevice::ReadOnly)) {
            logLine(QStringLiteral("Reader storage: legacy copy unavailable: ") +
                    FileSystemError(candidate, file.errorString()).what());
            continue;
        }
        const QByteArray bytes = file.readAll();
        Json value;
        if (const std::optional<QString> error = safe_json::formatError(bytes, &value)) {
            logLine(QStringLiteral("Reader storage: invalid legacy copy: ") + *error);
            continue;
        }
        if (value.is_object())
            return bytes;
    }
    return std::nullopt;
}

QCoro::Task<> ReaderStorage::initialize()
{
    if (!QDir().mkpath(m_boxFolder))
        throw FileSystemError(m_boxFolder, QStringLiteral("cannot create the folder"));
    const QString boxFile = QDir(m_boxFolder).filePath(kBoxFile);
    if (!QFileInfo::exists(boxFile)) {
        if (const std::optional<QByteArray> legacy = readLegacy()) {
            AtomicFile box(boxFile, boxFile + QStringLiteral(".migrating"));
            box.write(*legacy);
            box.commit();
        }
    }
    co_await m_box->open();
    m_opened = true;
}

} // namespace zorva
