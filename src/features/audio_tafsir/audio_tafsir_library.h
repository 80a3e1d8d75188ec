#pragma once
// The audio tafsir's two collections: the long one, recorded in parts that an
// installed pack carries and that the packaged seed file lists, and the short
// one, streamed from its podcast (see mukhtasar_player.h). This header holds the
// long collection's parts and index and the stored choice of collection.

#include "utils/json_fwd.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QString>

#include <optional>

namespace zorva {

class ContentRoot;
class SettingsStore;

// The order is stored data: account sync carries the position.
enum class AudioTafsirCollection { sarmad, mukhtasar };
QString toName(AudioTafsirCollection collection);
// Nothing for an unknown name.
std::optional<AudioTafsirCollection> audioTafsirCollectionFromName(const QString& name);

inline constexpr const char* kAudioTafsirCollectionKey = "audioTafsir.collection";
// The stored choice; sarmad when absent or unknown.
AudioTafsirCollection readAudioTafsirCollection(const SettingsStore& settings);
QCoro::Task<> writeAudioTafsirCollection(SettingsStore& settings, AudioTafsirCollection collection);

inline constexpr const char* kAudioTafsirSeedId = "library/audio_tafsir_seed.json";
inline constexpr const char* kAudioTafsirPartsPrefix = "audio/tafsir/sarmad";
inline constexpr const char* kAudioTafsirPackId = "audio.tafsir.sarmad";

// One recorded part of the long collection.
class TafsirTrack {
public:
    TafsirTrack(int surah, QString fileName, std::optional<int> from = std::nullopt,
                std::optional<int> to = std::nullopt);

    int surah() const { return m_surah; }
    const QString& fileName() const { return m_fileName; }
    std::optional<int> from() const { return m_from; }
    std::optional<int> to() const { return m_to; }
    QString contentId() const;

    // Nothing when the record is not a valid part.
    static std::optional<TafsirTrack> fromJson(const Json* json);

    bool operator==(const TafsirTrack&) const = default;

private:
    static const QRegularExpression& name();

    int m_surah;
    QString m_fileName;
    std::optional<int> m_from;
    std::optional<int> m_to;
};

class TafsirIndex {
public:
    TafsirIndex() = default;

    const QList<TafsirTrack>& tracks() const { return m_tracks; }
    // Each surah's parts in track order; surahs() ascends.
    QList<TafsirTrack> bySurah(int surah) const { return m_bySurah.value(surah); }
    const QList<int>& surahs() const { return m_surahs; }
    bool isEmpty() const { return m_tracks.isEmpty(); }

    // Any value, or none: an index of the valid parts, possibly empty.
    static TafsirIndex parse(const Json* json);

private:
    QList<TafsirTrack> m_tracks;
    QList<int> m_surahs;
    QHash<int, QList<TafsirTrack>> m_bySurah;
};

class AudioTafsirLibrary {
public:
    // The seed's index. A good index is kept for the whole run; a missing or bad
    // seed gives an empty index, and the next call reads the seed again.
    static QCoro::Task<TafsirIndex> load(const ContentRoot& root);
    // An installed pack or the machine content folder provides the parts.
    static bool installed(const ContentRoot& root);
    // Tests start each case without a kept index.
    static void forgetIndex();
};

} // namespace zorva
