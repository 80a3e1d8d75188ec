#pragma once
// The user's own alert sounds: up to ten audio files copied into the
// "prayer_sounds" folder, listed under "prayerAlerts.ownSounds" as
// {"id": "my:<8 hex>", "name", "file"} in the order they were added.

#include "utils/json_fwd.h"
#include "utils/observable.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace zorva {

class PrayerSettingsStorage;

struct PrayerOwnSound {
    QString id;   // "my:" + token
    QString name; // the imported file's base name, as the user had it
    QString file; // token + "." + lower-case extension, inside the library's folder
    bool operator==(const PrayerOwnSound&) const = default;

    Json toJson() const;
    // None unless "id" starts with "my:", "name" is text and "file" is a bare file name.
    static std::optional<PrayerOwnSound> fromJson(const Json& value);
};

// notAudio: the name says audio, but the media backend finds no sound to play in it.
enum class PrayerSoundImportProblem { full, unsupported, unreadable, tooLarge, notAudio };

class PrayerSoundImportException : public std::runtime_error {
public:
    explicit PrayerSoundImportException(PrayerSoundImportProblem problem);
    PrayerSoundImportProblem problem() const { return m_problem; }

private:
    PrayerSoundImportProblem m_problem;
};

class PrayerSoundLibrary : public Observable {
    Q_OBJECT
public:
    static inline const QString kOwnSoundsKey = QStringLiteral("prayerAlerts.ownSounds");
    static constexpr int kMaxSounds = 10;
    static constexpr qint64 kMaxBytes = 26'214'400;

    explicit PrayerSoundLibrary(PrayerSettingsStorage& storage, QObject* parent = nullptr);
    static PrayerSoundLibrary& instance();
    static bool isOwnId(const QString& id) { return id.startsWith(QLatin1String("my:")); }

    // Without a folder: "prayer_sounds" in the application's data folder.
    QCoro::Task<> load(std::optional<QString> folder = std::nullopt);

    const std::vector<PrayerOwnSound>& sounds() const { return m_sounds; }
    bool isFull() const { return int(m_sounds.size()) >= kMaxSounds; }
    std::optional<PrayerOwnSound> sound(const QString& id) const;
    // The sound's file when the library is loaded, knows the id and the file exists.
    std::optional<QString> pathOf(const QString& id) const;

    // Whether a file holds sound that plays; completes false when it does not.
    using AudioProbe = std::function<QCoro::Task<bool>(QString path)>;
    // Without a probe every file with an audio file's name is taken; the
    // process-wide library probes with the media backend.
    void setAudioProbe(AudioProbe probe) { m_probe = std::move(probe); }

    // Copies the file in; throws PrayerSoundImportException.
    QCoro::Task<PrayerOwnSound> add(QString path);
    QCoro::Task<> remove(QString id);

private:
    QCoro::Task<> store(std::vector<PrayerOwnSound> sounds);

    PrayerSettingsStorage& m_storage;
    std::optional<QString> m_folder;
    std::vector<PrayerOwnSound> m_sounds;
    AudioProbe m_probe;
};

// Opens the file with the media backend (libmpv's audio output `audioOutput`,
// empty for its default) and tells whether it loads with a length to play.
QCoro::Task<bool> probeAudioFile(QString path, QString audioOutput = QString());

// An imported sound's file through the library; a published sound's kept download.
std::optional<QString> fileSoundPath(const QString& id, const PrayerSoundLibrary& library);

} // namespace zorva
