/*
 * Plays a surah as one recording and tracks the ayah being heard by comparing the player's
 * position with a table of time marks. play loads the table, connects the player and seeks; after
 * that the player's status and position signals drive the state, and the end of a surah starts the
 * next one. A token raised by play, stop and dispose lets a play that wakes after an await see
 * that it was overtaken, and m_loading makes the signal handlers ignore the player while play is
 * at work. Repeating an ayah is done by a timer that seeks back.
 */
#include "features/audio/riwayah_recitation.h"

#include "content/stream/media_stream_player.h"
#include "theme/app_pictures.h"
#include "utils/clock.h"
#include "base/async.h"
#include "base/json_number.h"
#include "base/log.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include <algorithm>

namespace zorva {

using namespace std::chrono_literals;

namespace {

constexpr int kRiwayahSurahs = 114;

// Throws when the asset has no file or cannot be opened; the exception surfaces at the co_await in
// timingFor, and play turns it into m_failed.
QCoro::Task<QByteArray> readRiwayahAsset(QString assetPath)
{
    const QString path = AppPictures::assetFile(assetPath);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        throw std::runtime_error(("no asset " + assetPath).toStdString());
    co_return file.readAll();
}

} // namespace

// --- the timing

RiwayahTiming RiwayahTiming::fromJson(const QJsonObject& map)
{
    const QJsonValue surahs = map.value(QStringLiteral("surahs"));
    // The entries carry no surah numbers: marksOf finds surah n at index n - 1, so the list must
    // be complete.
    if (!surahs.isArray() || surahs.toArray().size() != kRiwayahSurahs)
        throw RiwayahTimingError("riwayah timing: expected 114 surahs");
    RiwayahTiming timing;
    timing.m_marks.reserve(kRiwayahSurahs);
    for (const QJsonValue& element : surahs.toArray()) {
        // N ayat need N + 1 marks: [0, 5000, 9000] is two ayat, 0 to 5000 ms and 5000 to 9000 ms.
        if (!element.isArray() || element.toArray().size() < 2)
            throw RiwayahTimingError("riwayah timing: a surah has no ayat");
        std::vector<qint64> marks;
        for (const QJsonValue& mark : element.toArray()) {
            if (!mark.isDouble())
                throw RiwayahTimingError("riwayah timing: a mark is not a number");
            // A fraction is cut off; a mark past a qint64 is refused, not converted.
            const std::optional<qint64> read = integralFromDouble<qint64>(mark.toDouble(), JsonWhole::Truncate);
            if (!read)
                throw RiwayahTimingError("riwayah timing: a mark is out of range");
            const qint64 value = *read;
            // Strictly rising marks give every ayah a length above zero, and the binary search in
            // ayahAt relies on them.
            if (!marks.empty() && value <= marks.back())
                throw RiwayahTimingError("riwayah timing: marks do not rise");
            marks.push_back(value);
        }
        timing.m_marks.push_back(std::move(marks));
    }
    return timing;
}

const std::vector<qint64>& RiwayahTiming::marksOf(int surah) const
{
    if (surah < 1 || surah > int(m_marks.size()))
        throw RiwayahTimingError("riwayah timing: no surah " + std::to_string(surah));
    return m_marks[size_t(surah - 1)];
}

int RiwayahTiming::ayahCount(int surah) const { return int(marksOf(surah).size()) - 1; }

// Ayat count from 1. Ayah 0 becomes the largest size_t, so at() throws std::out_of_range instead
// of reading before the marks.
std::chrono::milliseconds RiwayahTiming::startOf(int surah, int ayah) const
{
    return std::chrono::milliseconds(marksOf(surah).at(size_t(ayah - 1)));
}

std::chrono::milliseconds RiwayahTiming::endOf(int surah, int ayah) const
{
    return std::chrono::milliseconds(marksOf(surah).at(size_t(ayah)));
}

// Gives 0 before the first mark. With marks 500, 5000 and 9000, a position of 300 ms gives 0, 5000
// ms gives 2, and 12000 ms still gives 2.
int RiwayahTiming::ayahAt(int surah, std::chrono::microseconds position) const
{
    const std::vector<qint64>& marks = marksOf(surah);
    const qint64 ms = position.count() / 1000;
    // The starts are marks 0..N-1; the last mark only ends the last ayah.
    const auto starts = marks.end() - 1;
    const auto after = std::upper_bound(marks.begin(), starts, ms);
    return int(after - marks.begin());
}

// --- the recitation

RiwayahRecitation& RiwayahRecitation::instance()
{
    static RiwayahRecitation* recitation = [] {
        StreamPlayerOptions options;
        options.resumable = true;
        return new RiwayahRecitation(std::make_unique<MediaStreamPlayer>(std::move(options)), Clock::system(),
                                     readRiwayahAsset);
    }();
    return *recitation;
}

RiwayahRecitation::RiwayahRecitation(std::unique_ptr<MediaStreamPlayer> player, Clock& clock, AssetReader readAsset,
                                     QObject* parent)
    : Observable(parent), m_player(std::move(player)), m_clock(clock), m_readAsset(std::move(readAsset))
{
    m_statusWatch = QObject::connect(m_player.get(), &Observable::changed, this, &RiwayahRecitation::onStatusChanged);
}

RiwayahRecitation::~RiwayahRecitation() { dispose(); }

bool RiwayahRecitation::isPlaying() const
{
    return m_reciter && m_player && m_player->status() == StreamStatus::playing;
}

QCoro::Task<std::shared_ptr<const RiwayahTiming>> RiwayahRecitation::timingFor(RiwayahReciter reciter)
{
    // A reciter's table is read once and then shared. A failed read or parse stores nothing, so
    // the next call tries again.
    const auto found = m_timings.find(reciter.id);
    if (found != m_timings.end()) {
        // co_return moves from what it is given: hand it a copy, never the stored one.
        std::shared_ptr<const RiwayahTiming> cached = found->second;
        co_return cached;
    }
    const QByteArray text = co_await m_readAsset(reciter.timingAsset());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        throw RiwayahTimingError(("riwayah timing: " + error.errorString()).toStdString());
    auto timing = std::make_shared<const RiwayahTiming>(RiwayahTiming::fromJson(document.object()));
    m_timings[reciter.id] = timing;
    co_return timing;
}

QCoro::Task<> RiwayahRecitation::play(RiwayahReciter reciter, int surah, int ayah)
{
    const quint64 token = ++m_playToken;
    m_loopTimer.stop();
    m_repeat = false;
    m_reciter = reciter;
    m_surah = surah;
    m_ayah = ayah;
    m_failed = false;
    // Set before the first await, so that status changes during connect do not reach
    // onStatusChanged as if a surah had ended.
    m_loading = true;
    notifyChanged();

    QPointer<RiwayahRecitation> self(this);
    try {
        std::shared_ptr<const RiwayahTiming> timing = co_await timingFor(reciter);
        if (!self)
            co_return;
        if (token == m_playToken) {
            // With 7 ayat, ayah 9 becomes 7 and ayah 0 becomes 1. A surah outside the table throws
            // here and ends in the catch below.
            const int clamped = std::clamp(ayah, 1, timing->ayahCount(surah));
            m_timing = timing;
            m_ayah = clamped;
            QList<QUrl> recording{reciter.surahUrl(surah)};
            co_await m_player->connect(std::move(recording));
            if (!self)
                co_return;
            if (token == m_playToken) {
                if (m_player->status() != StreamStatus::playing) {
                    m_failed = true;
                } else {
                    // Connected once and kept for later plays; a second connection would call
                    // onPosition twice per signal.
                    if (!m_positionWatch)
                        m_positionWatch = QObject::connect(m_player.get(), &MediaStreamPlayer::positionChanged, this,
                                                           &RiwayahRecitation::onPosition);
                    // Ayah 1 plays from the very start of the recording, including whatever
                    // precedes its first mark; seekToAyah does the same with 0 ms.
                    if (clamped > 1)
                        m_player->seek(timing->startOf(surah, clamped));
                }
            }
        }
    } catch (const std::exception& error) {
        if (self && token == m_playToken) {
            logLine(QStringLiteral("[riwayah] ") + QString::number(surah) + QStringLiteral(" by ") + reciter.id +
                    QStringLiteral(" did not play: ") + QString::fromUtf8(error.what()));
            m_failed = true;
        }
    }
    if (self && token == m_playToken) {
        m_loading = false;
        notifyChanged();
    }
}

void RiwayahRecitation::onStatusChanged()
{
    if (!m_reciter || m_loading)
        return;
    switch (m_player->status()) {
    case StreamStatus::idle: {
        const auto duration = m_player->duration();
        // Idle can mean the end or a stop. Only a known duration, reached to within kEndMargin,
        // counts as the end.
        if (duration == 0ms || m_player->position() + kEndMargin < duration) {
            // Stopped from outside, by another stream taking the audio for instance.
            release();
            return;
        }
        fireAndForget(onSurahEnded(), QStringLiteral("[riwayah] the next surah"));
        return;
    }
    case StreamStatus::offline:
    case StreamStatus::failed:
        m_failed = true;
        notifyChanged();
        return;
    case StreamStatus::connecting:
    case StreamStatus::playing:
    case StreamStatus::paused:
        notifyChanged();
        return;
    }
}

QCoro::Task<> RiwayahRecitation::onSurahEnded()
{
    if (!m_reciter)
        co_return;
    const RiwayahReciter reciter = *m_reciter;
    // The recording can finish before a loop tick sees the closing mark, so repeating a surah's
    // last ayah may need a new play.
    if (m_repeat && m_ayah > 0) {
        QPointer<RiwayahRecitation> self(this);
        co_await play(reciter, m_surah, m_ayah);
        if (self)
            toggleRepeat(); // play turned it off
    } else if (m_surah >= kRiwayahSurahs) {
        co_await stop();
    } else {
        co_await play(reciter, m_surah + 1, 1);
    }
}

void RiwayahRecitation::onPosition(std::chrono::milliseconds position)
{
    if (!m_timing || !m_reciter || m_loading)
        return;
    const int ayah = m_timing->ayahAt(m_surah, position);
    if (ayah == m_ayah)
        return;
    // A repeated ayah may be sought back to, never left forwards.
    if (m_repeat && m_ayah >= 1 && ayah > m_ayah)
        return;
    m_ayah = ayah;
    notifyChanged();
}

void RiwayahRecitation::toggleRepeat()
{
    m_repeat = !m_repeat;
    m_loopTimer.stop();
    if (m_repeat)
        m_loopTimer.startPeriodic(m_clock, kLoopTick, [this] { onLoopTick(); });
    notifyChanged();
}

void RiwayahRecitation::onLoopTick()
{
    if (!m_timing || m_loading || m_ayah == 0 || m_player->status() != StreamStatus::playing)
        return;
    // If ayah 2 runs from 5000 to 9000 ms, a tick at 9040 ms seeks back to 5000. This works
    // because onPosition holds m_ayah at 2 past its end while repeating.
    if (m_player->position() >= m_timing->endOf(m_surah, m_ayah))
        m_player->seek(m_timing->startOf(m_surah, m_ayah));
}

// The ayah must exist in the current surah; unlike in play, it is not clamped.
void RiwayahRecitation::seekToAyah(int ayah)
{
    if (!m_timing)
        return;
    m_ayah = ayah;
    notifyChanged();
    m_player->seek(ayah == 1 ? 0ms : m_timing->startOf(m_surah, ayah));
}

// From m_ayah 0, before the first mark, this goes to ayah 1. On the last ayah of surah 114 nothing
// happens.
QCoro::Task<> RiwayahRecitation::skipToNext()
{
    if (!m_reciter || !m_timing)
        co_return;
    if (m_ayah < m_timing->ayahCount(m_surah))
        seekToAyah(m_ayah + 1);
    else if (m_surah < kRiwayahSurahs)
        co_await play(*m_reciter, m_surah + 1, 1);
}

QCoro::Task<> RiwayahRecitation::skipToPrevious()
{
    if (!m_reciter || !m_timing)
        co_return;
    // From ayah 1 or 0 this leads to the last ayah of the surah before, whose count comes from the
    // same table.
    if (m_ayah >= 2)
        seekToAyah(m_ayah - 1);
    else if (m_surah > 1)
        co_await play(*m_reciter, m_surah - 1, m_timing->ayahCount(m_surah - 1));
    else
        seekToAyah(1);
}

QCoro::Task<> RiwayahRecitation::pauseOrResume()
{
    if (!m_reciter)
        co_return;
    if (m_player->status() == StreamStatus::playing)
        m_player->pause();
    else
        co_await m_player->resume();
    notifyChanged();
}

QCoro::Task<> RiwayahRecitation::stop()
{
    ++m_playToken;
    // Read before release clears it. release runs before the player's stop, so an idle status that
    // follows finds no reciter in onStatusChanged and is ignored.
    const bool hadReciter = m_reciter.has_value();
    release();
    if (hadReciter)
        co_await m_player->stop();
}

// Resets this object's state without touching the player, which is already idle when
// onStatusChanged calls this.
void RiwayahRecitation::release()
{
    m_loopTimer.stop();
    m_repeat = false;
    m_loading = false;
    m_reciter.reset();
    m_timing.reset();
    m_surah = 0;
    m_ayah = 0;
    notifyChanged();
}

void RiwayahRecitation::dispose()
{
    if (!m_player)
        return;
    ++m_playToken;
    m_loopTimer.stop();
    // The watches are cut before the player is disposed, so its signals no longer reach this
    // object.
    QObject::disconnect(m_positionWatch);
    QObject::disconnect(m_statusWatch);
    m_player->dispose();
}

} // namespace zorva
