/*
 * Turns the packaged seed file into a sorted index of recorded parts, and stores which collection
 * the listener chose. load() reads the seed and hands it to TafsirIndex::parse(), which keeps the
 * records that TafsirTrack::fromJson() accepts and drops the others without an error. The seed's
 * web addresses supply only file names; the audio itself is found under the parts prefix of the
 * content root. A non-empty index is shared by later calls through keptIndex().
 */
#include "features/audio_tafsir/audio_tafsir_library.h"

#include "content/content_root.h"
#include "services/settings_store.h"
#include "utils/json.h"

#include <QSet>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace zorva {

namespace {

std::optional<TafsirIndex>& keptIndex()
{
    static std::optional<TafsirIndex> kept;
    return kept;
}

} // namespace

// These names are what the settings store holds, so renaming one makes stored choices unknown and
// they fall back to sarmad.
QString toName(AudioTafsirCollection collection)
{
    switch (collection) {
    case AudioTafsirCollection::sarmad: return QStringLiteral("sarmad");
    case AudioTafsirCollection::mukhtasar: return QStringLiteral("mukhtasar");
    }
    return {};
}

std::optional<AudioTafsirCollection> audioTafsirCollectionFromName(const QString& name)
{
    // A new collection has to be added to this list as well as to toName(), or its stored name is
    // never recognised.
    for (AudioTafsirCollection value : {AudioTafsirCollection::sarmad, AudioTafsirCollection::mukhtasar})
        if (toName(value) == name)
            return value;
    return std::nullopt;
}

AudioTafsirCollection readAudioTafsirCollection(const SettingsStore& settings)
{
    const std::optional<QString> stored = settings.readString(QString::fromLatin1(kAudioTafsirCollectionKey));
    return audioTafsirCollectionFromName(stored.value_or(QString())).value_or(AudioTafsirCollection::sarmad);
}

QCoro::Task<> writeAudioTafsirCollection(SettingsStore& settings, AudioTafsirCollection collection)
{
    co_await settings.writeString(QString::fromLatin1(kAudioTafsirCollectionKey), toName(collection));
}

// --- parts

TafsirTrack::TafsirTrack(int surah, QString fileName, std::optional<int> from, std::optional<int> to)
    : m_surah(surah), m_fileName(std::move(fileName)), m_from(from), m_to(to)
{
}

QString TafsirTrack::contentId() const
{
    return QString::fromLatin1(kAudioTafsirPartsPrefix) + QLatin1Char('/') + m_fileName;
}

// "002-1-25.mp3" captures 002, 1 and 25; "114.mp3" captures only the surah. The closing \z refuses
// a trailing newline, which $ would let through.
const QRegularExpression& TafsirTrack::name()
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{3})(?:-(\\d{1,3})-(\\d{1,3}))?\\.mp3\\z"));
    return pattern;
}

std::optional<TafsirTrack> TafsirTrack::fromJson(const Json* json)
{
    if (!json || !json->is_object())
        return std::nullopt;
    const auto surahAt = json->find("sura_id");
    const auto urlAt = json->find("url");
    if (surahAt == json->end() || urlAt == json->end() || !surahAt->is_number() || !urlAt->is_string())
        return std::nullopt;
    const std::optional<int> number = jsonIntegral<int>(*surahAt, JsonWhole::Whole);
    if (!number || *number < 1 || *number > 114)
        return std::nullopt;
    const int surah = *number;

    const QUrl address(QString::fromStdString(urlAt->get<std::string>()), QUrl::StrictMode);
    if (!address.isValid() || address.isRelative() || address.scheme() != u"https" || address.host().isEmpty())
        return std::nullopt;
    const QStringList segments = address.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (segments.isEmpty())
        return std::nullopt;
    const QString fileName = address.path().section(QLatin1Char('/'), -1);
    // The name's leading digits must agree with sura_id: "002.mp3" under surah 3 is refused. A
    // path ending in a slash gives an empty name and does not match.
    const QRegularExpressionMatch match = name().match(fileName);
    if (!match.hasMatch() || match.captured(1).toInt() != surah)
        return std::nullopt;
    if (!match.hasCaptured(2))
        return TafsirTrack(surah, fileName);
    const int first = match.captured(2).toInt();
    const int last = match.captured(3).toInt();
    // A range of one ayah such as 7-7 is valid; 0-5 and 9-4 are not.
    if (first < 1 || last < first)
        return std::nullopt;
    return TafsirTrack(surah, fileName, first, last);
}

// --- index

TafsirIndex TafsirIndex::parse(const Json* json)
{
    TafsirIndex index;
    if (!json || !json->is_object())
        return index;
    const auto tafasir = json->find("tafasir");
    if (tafasir == json->end() || !tafasir->is_object())
        return index;
    const auto soar = tafasir->find("soar");
    if (soar == tafasir->end() || !soar->is_array())
        return index;
    QSet<QString> seen;
    for (const Json& record : *soar) {
        std::optional<TafsirTrack> track = TafsirTrack::fromJson(&record);
        // The first record with a given file name wins, and later ones are skipped even if their
        // address differs.
        if (!track || seen.contains(track->fileName()))
            continue;
        seen.insert(track->fileName());
        index.m_tracks.append(std::move(*track));
    }
    // A part without a range counts as starting at 0, so it precedes ranged parts: 8-20, whole,
    // 1-7 becomes whole, 1-7, 8-20. The grouping below relies on this order to keep surahs()
    // ascending.
    std::stable_sort(index.m_tracks.begin(), index.m_tracks.end(), [](const TafsirTrack& a, const TafsirTrack& b) {
        if (a.surah() != b.surah())
            return a.surah() < b.surah();
        return a.from().value_or(0) < b.from().value_or(0);
    });
    for (const TafsirTrack& track : index.m_tracks) {
        if (!index.m_bySurah.contains(track.surah()))
            index.m_surahs.append(track.surah());
        index.m_bySurah[track.surah()].append(track);
    }
    return index;
}

// --- library

QCoro::Task<TafsirIndex> AudioTafsirLibrary::load(const ContentRoot& root)
{
    if (keptIndex())
        co_return *keptIndex();
    const std::optional<QByteArray> bytes = co_await root.read(QString::fromLatin1(kAudioTafsirSeedId));
    std::optional<Json> document;
    if (bytes)
        document = tryParseJson(*bytes);
    TafsirIndex index = TafsirIndex::parse(document ? &*document : nullptr);
    // Keeping an empty index would hide a seed that becomes readable later in the run.
    if (!index.isEmpty())
        keptIndex() = index;
    co_return index;
}

bool AudioTafsirLibrary::installed(const ContentRoot& root)
{
    return root.providesPrefix(QString::fromLatin1(kAudioTafsirPartsPrefix));
}

void AudioTafsirLibrary::forgetIndex() { keptIndex().reset(); }

} // namespace zorva
