#pragma once
// What the prayer mushaf reader watches: it starts and pauses listening through a
// speech source (none when the speech model is not installed), feeds every transcript
// to its follower, and publishes the listening status, the follow status, the word to
// keep in sight, the word to light and the current ayah.

#include "features/prayer_mushaf/services/prayer_follower.h"
#include "features/prayer_mushaf/services/prayer_speech_source.h"
#include "utils/observable.h"

#include <QCoroTask>
#include <QMetaObject>

#include <memory>
#include <optional>

namespace zorva {

enum class PrayerMushafListening { Off, Preparing, Listening, NoMicrophone, Unavailable, Failed };

class PrayerMushafController : public Observable {
    Q_OBJECT
public:
    using WordValue = ObservableValue<std::optional<int>>;

    PrayerMushafController(std::shared_ptr<const PrayerMushafCorpus> corpus, std::unique_ptr<PrayerSpeechSource> source,
                           std::optional<int> startWord, QObject* parent = nullptr);
    ~PrayerMushafController() override;

    // Nothing when disposed, without a source, or while preparing or listening.
    // Never throws: failures become statuses.
    QCoro::Task<> start();
    QCoro::Task<> pause();
    // Follows from this word (clamped to the corpus) with the next words heard.
    void anchorAt(int word);
    // No notice after this; the source is stopped and let go in the background.
    void dispose();

    bool hasRecognizer() const { return m_hasSource; }
    PrayerMushafListening listening() const { return m_listening; }
    PrayerFollowStatus status() const { return m_follower.status(); }
    std::optional<int> focusWord() const;
    std::optional<PrayerMushafAyah> currentAyah() const;
    const std::shared_ptr<const PrayerMushafCorpus>& corpus() const { return m_corpus; }

    // The last matched word, to light.
    WordValue& highlight() { return m_highlight; }
    // The word to keep in sight.
    WordValue& focus() { return m_focus; }

private:
    void onTranscript(const RecitationTranscript& transcript);
    void onError(const QString& error);
    void set(PrayerMushafListening listening);
    void notify();

    std::shared_ptr<const PrayerMushafCorpus> m_corpus;
    PrayerFollower m_follower;
    std::unique_ptr<PrayerSpeechSource> m_source;
    bool m_hasSource = false;
    QMetaObject::Connection m_transcripts;
    QMetaObject::Connection m_errors;
    WordValue m_highlight;
    WordValue m_focus;
    int m_attempt = 0;
    bool m_disposed = false;
    PrayerMushafListening m_listening = PrayerMushafListening::Off;
};

} // namespace zorva
