/*
 * Keeps imported alert sounds as two halves that belong together: audio files in one folder and a
 * JSON list in the settings storage. load() has to run before add() or pathOf() can work, because
 * it sets the folder. An import is checked, probed if a probe is set, copied under a random name
 * and only then listed, while a removal goes the other way, list first and file after. Both
 * changes pass through store(), which replaces the list in memory, writes it and then notifies.
 */
#include "features/prayer_alerts/prayer_sound_library.h"

#include "base/atomic_file.h"
#include "base/bounded_read.h"
#include "base/file_system_error.h"
#include "content/feeds/dashboard_sounds.h"
#include "features/prayer_alerts/prayer_alert_sounds.h"

#include "features/prayer_times/prayer_settings.h"
#include "services/settings_store.h"
#include "utils/crypto.h"
#include "utils/json.h"

#include "mushafcore/mpv_media_backend.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace zorva {

namespace {

// Compared with a lower-cased suffix, so entries here must be lower case. "Fajr Adhan.MP3" matches
// as "mp3".
const QStringList kAcceptedExtensions = {
    QStringLiteral("mp3"), QStringLiteral("m4a"), QStringLiteral("aac"),  QStringLiteral("wav"),
    QStringLiteral("ogg"), QStringLiteral("opus"), QStringLiteral("wma"), QStringLiteral("flac"),
};

// Becomes the what() text of the exception; the default branch covers unreadable.
const char* problemText(PrayerSoundImportProblem problem)
{
    switch (problem) {
    case PrayerSoundImportProblem::full:
        return "the sound library is full";
    case PrayerSoundImportProblem::unsupported:
        return "the file is not a supported audio format";
    case PrayerSoundImportProblem::tooLarge:
        return "the file is too large";
    case PrayerSoundImportProblem::notAudio:
        return "the file holds no sound that plays";
    default:
        return "the file could not be read";
    }
}

// The picked file as it stands now, not as it was looked at before the probe:
// only a plain file (a link of the person's is followed), never more than the
// limit, and under its own name only once whole, so a failed import leaves no
// half-copied sound behind.
void copyPicked(const QString& path, const QString& target)
{
    using Problem = PrayerSoundImportProblem;
    std::unique_ptr<QFile> source;
    try {
        source = openStoredFile(path, Links::Followed);
    } catch (const FileSystemError&) {
        throw PrayerSoundImportException(Problem::unreadable);
    }
    // A file of exactly 26,214,400 bytes is still accepted; one byte more is refused.
    if (source->size() > PrayerSoundLibrary::kMaxBytes)
        throw PrayerSoundImportException(Problem::tooLarge);
    try {
        AtomicFile copy(target);
        qint64 copied = 0;
        // Reads in steps of at most 1 MiB. With 26,214,400 bytes already copied, room is 1, so a
        // further byte is still read and trips the limit. Without the + 1, room would be 0, the
        // empty chunk would look like the end of the file, and a cut-off copy would be committed.
        for (;;) {
            // Never more than one byte past the limit in all.
            const qint64 room = std::min<qint64>(1 << 20, PrayerSoundLibrary::kMaxBytes + 1 - copied);
            const QByteArray chunk = readAtMost(*source, room);
            // Tested before the empty check, because a failed read can also give no bytes and
            // would then pass for the end of the file.
            if (source->error() != QFileDevice::NoError)
                throw PrayerSoundImportException(Problem::unreadable);
            if (chunk.isEmpty())
                break;
            copied += chunk.size();
            // It grew past the limit since it was looked at.
            if (copied > PrayerSoundLibrary::kMaxBytes)
                throw PrayerSoundImportException(Problem::tooLarge);
            copy.write(chunk);
        }
        // The file had content when add() looked at it but may have been emptied since.
        if (copied == 0)
            throw PrayerSoundImportException(Problem::unreadable);
        copy.commit();
    } catch (const FileSystemError&) {
        throw PrayerSoundImportException(Problem::unreadable);
    }
}

} // namespace

// The keys must stay the same as those fromJson() reads, or stored sounds would be dropped at the
// next load.
Json PrayerOwnSound::toJson() const
{
    Json json = Json::object();
    json["id"] = toStd(id);
    json["name"] = toStd(name);
    json["file"] = toStd(file);
    return json;
}

// Gives nullopt for a bad entry instead of throwing, so load() can skip that one and keep the
// rest.
std::optional<PrayerOwnSound> PrayerOwnSound::fromJson(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    const auto id = jsonString(value, "id");
    const auto name = jsonString(value, "name");
    const auto file = jsonString(value, "file");
    if (!id || !name || !file || !PrayerSoundLibrary::isOwnId(*id))
        return std::nullopt;
    // Only a bare name stays inside the folder: no directory part, no "." or "..".
    if (file->isEmpty() || file->contains(QLatin1Char('/')) || file->contains(QLatin1Char('\\'))
        || *file == QLatin1String(".") || *file == QLatin1String(".."))
        return std::nullopt;
    return PrayerOwnSound{*id, *name, *file};
}

PrayerSoundImportException::PrayerSoundImportException(PrayerSoundImportProblem problem)
    : std::runtime_error(problemText(problem)), m_problem(problem)
{
}

PrayerSoundLibrary::PrayerSoundLibrary(PrayerSettingsStorage& storage, QObject* parent)
    : Observable(parent), m_storage(storage)
{
}

PrayerSoundLibrary& PrayerSoundLibrary::instance()
{
    // The storage is created before the library, which holds a reference to it, and so is
    // destroyed after it. The third static exists only to run its lambda once, on the first call.
    // The caller still has to await load().
    static SettingsStorePrayerStorage storage(SettingsStore::instance());
    static PrayerSoundLibrary library(storage);
    static const bool probing = [] {
        library.setAudioProbe([](QString path) { return probeAudioFile(std::move(path)); });
        return true;
    }();
    Q_UNUSED(probing);
    return library;
}

// A file whose length is unknown or zero counts as not audio, and so does one the backend fails to
// open: its MediaError becomes false, not an exception for the caller.
QCoro::Task<bool> probeAudioFile(QString path, QString audioOutput)
{
    try {
        mushafcore::MpvMediaBackend backend(mushafcore::MpvMediaBackend::Options{std::move(audioOutput)});
        // Nothing is played: the backend only loads the file, paused, to learn its length.
        QList<QUrl> items{QUrl::fromLocalFile(path)};
        co_await backend.open(std::move(items));
        const std::optional<mushafcore::Micros> length = backend.duration();
        backend.stop();
        co_return length && *length > mushafcore::Micros::zero();
    } catch (const mushafcore::MediaError& error) {
        qDebug().noquote() << "[prayer-sounds] not audio: " + error.message();
        co_return false;
    }
}

// Missing text, text that does not parse or JSON that is not an array all leave an empty list, and
// observers are notified in each case.
QCoro::Task<> PrayerSoundLibrary::load(std::optional<QString> folder)
{
    m_folder = folder ? *folder
                      : QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                            .filePath(QStringLiteral("prayer_sounds"));
    co_await m_storage.ensureLoaded();
    std::vector<PrayerOwnSound> sounds;
    if (const auto text = m_storage.readString(kOwnSoundsKey)) {
        if (const auto list = tryParseJson(text->toUtf8()); list && list->is_array()) {
            for (const Json& entry : *list) {
                if (auto sound = PrayerOwnSound::fromJson(entry))
                    sounds.push_back(std::move(*sound));
            }
        }
    }
    m_sounds = std::move(sounds);
    notifyChanged();
}

std::optional<PrayerOwnSound> PrayerSoundLibrary::sound(const QString& id) const
{
    for (const PrayerOwnSound& sound : m_sounds) {
        if (sound.id == id)
            return sound;
    }
    return std::nullopt;
}

// Looks at the disk on each call, so a listed sound whose file has gone gives nullopt while its
// entry stays in the list.
std::optional<QString> PrayerSoundLibrary::pathOf(const QString& id) const
{
    const auto known = sound(id);
    if (!m_folder || !known)
        return std::nullopt;
    const QString path = QDir(*m_folder).filePath(known->file);
    return QFileInfo(path).isFile() ? std::optional(path) : std::nullopt;
}

QCoro::Task<> PrayerSoundLibrary::store(std::vector<PrayerOwnSound> sounds)
{
    // Set before the write is awaited, so sounds() and isFull() already see the new list while the
    // write is pending; observers hear of it only afterwards.
    m_sounds = std::move(sounds);
    Json list = Json::array();
    for (const PrayerOwnSound& sound : m_sounds)
        list.push_back(sound.toJson());
    co_await m_storage.writeString(kOwnSoundsKey, jsonText(list));
    notifyChanged();
}

// The checks run in a fixed order that decides which problem is reported: a full library comes
// before a wrong extension, and that before a missing file. The path is taken by value because it
// is used again after the probe has suspended the coroutine.
QCoro::Task<PrayerOwnSound> PrayerSoundLibrary::add(QString path)
{
    using Problem = PrayerSoundImportProblem;
    if (!m_folder)
        throw PrayerSoundImportException(Problem::unreadable);
    if (isFull())
        throw PrayerSoundImportException(Problem::full);
    const QFileInfo source(path);
    const QString extension = source.suffix().toLower();
    if (!kAcceptedExtensions.contains(extension))
        throw PrayerSoundImportException(Problem::unsupported);
    if (!source.isFile() || !source.isReadable() || source.size() == 0)
        throw PrayerSoundImportException(Problem::unreadable);
    if (source.size() > kMaxBytes)
        throw PrayerSoundImportException(Problem::tooLarge);
    // A file with an audio name that holds no sound would leave the adhan silent at its time.
    if (m_probe) {
        const bool audio = co_await m_probe(path);
        if (!audio)
            throw PrayerSoundImportException(Problem::notAudio);
        // Another import may have finished while the probe ran. With nine sounds, two overlapping
        // calls can both pass the first check; the later one stops here.
        if (isFull())
            throw PrayerSoundImportException(Problem::full);
    }

    // Four random bytes give eight hex digits, shared by id and file name: "0a1b2c3d" makes
    // "my:0a1b2c3d" and "0a1b2c3d.mp3". The user's own file name never reaches the folder, only
    // the name field.
    const QString token = QString::fromLatin1(crypto::randomBytes(4).toHex());
    const QString file = token + QLatin1Char('.') + extension;
    const QString target = QDir(*m_folder).filePath(file);
    if (!QDir().mkpath(*m_folder))
        throw PrayerSoundImportException(Problem::unreadable);
    // Copied before the sound is listed, so a failed copy throws with the list untouched.
    copyPicked(path, target);
    const PrayerOwnSound sound{QStringLiteral("my:") + token, source.completeBaseName(), file};
    std::vector<PrayerOwnSound> sounds = m_sounds;
    sounds.push_back(sound);
    co_await store(std::move(sounds));
    co_return sound;
}

// An unknown id changes nothing and notifies no one.
QCoro::Task<> PrayerSoundLibrary::remove(QString id)
{
    const auto known = sound(id);
    if (!known)
        co_return;
    std::vector<PrayerOwnSound> sounds;
    for (const PrayerOwnSound& each : m_sounds) {
        if (each.id != id)
            sounds.push_back(each);
    }
    co_await store(std::move(sounds));
    if (!m_folder)
        co_return;
    // By now the entry is gone from the list, so a file that cannot be deleted is only logged and
    // the removal still stands.
    QFile file(QDir(*m_folder).filePath(known->file));
    if (file.exists() && !file.remove())
        qDebug().noquote() << "[prayer-sounds] " + known->file + " not deleted: " + file.errorString();
}

// The id's form decides where to look; an id of neither kind, such as a bundled tone's, gives
// nullopt.
std::optional<QString> fileSoundPath(const QString& id, const PrayerSoundLibrary& library)
{
    if (PrayerSoundLibrary::isOwnId(id))
        return library.pathOf(id);
    if (isDashboardSoundId(id))
        return DashboardSounds::instance().pathOf(id);
    return std::nullopt;
}

} // namespace zorva
