#pragma once
// Adhkar audio: the clip map ("library/adhkar_audio.json": audio key to a pack clip
// number or a surah) and the player of one deck. The player steps aside for prayer
// alerts, pauses for the sleep timer, and always lets the latest toggle or stop win
// over an earlier load that is still running.

#include "services/alert_audio_focus.h"
#include "services/sleep_timer.h"
#include "utils/json.h"
#include "utils/observable.h"

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace mushafcore {
class AudioCtrl;
class MediaBackend;
enum class ProcessingState;
}

namespace zorva {

class ContentRoot;

struct AdhkarClip {
    std::optional<int> surah;  // a surah of the reader's recitation
    std::optional<int> number; // a clip of the adhkar audio pack

    static std::optional<AdhkarClip> fromJson(const Json& value);
    // "audio/adhkar/<n>.mp3"
    static QString contentId(int number);
    bool operator==(const AdhkarClip&) const = default;
};

using AdhkarClipMap = QHash<QString, AdhkarClip>;

namespace AdhkarAudioMap {
inline const QString kContentId = QStringLiteral("library/adhkar_audio.json");
inline const QString kPackPrefix = QStringLiteral("audio/adhkar");
// Read once per process; a missing map stays missing until the next start.
QCoro::Task<AdhkarClipMap> load(const ContentRoot& root);
void forgetCache();
} // namespace AdhkarAudioMap

enum class AdhkarAudioState { idle, loading, paused, playing };

// How the player reaches a whole surah in the reader's recitation.
class AdhkarSurahAudio {
public:
    virtual ~AdhkarSurahAudio() = default;
    virtual bool canPlay(int surah) const = 0;
    virtual QCoro::Task<std::optional<QUrl>> source(int surah) = 0;
    // Stops the reader's own recitation, so it never plays over a dhikr.
    virtual QCoro::Task<> silenceReader() = 0;
};

// Surahs in the recitation of the reader's chosen surah reciter, from an installed
// file or its stream, through the recitation controller.
class ReaderSurahAudio final : public AdhkarSurahAudio {
public:
    // The process's recitation controller unless a test gives one; none: no surah plays.
    using Controller = std::function<mushafcore::AudioCtrl*()>;
    explicit ReaderSurahAudio(Controller controller = {});

    bool canPlay(int surah) const override;
    QCoro::Task<std::optional<QUrl>> source(int surah) override;
    QCoro::Task<> silenceReader() override;

private:
    mushafcore::AudioCtrl* controller() const;

    // Optional; empty: the process's recitation controller.
    Controller m_controller;
};

class AdhkarPlayer : public Observable, public AlertFocusTarget, public SleepTimerTarget {
    Q_OBJECT
public:
    using BackendFactory = std::function<std::unique_ptr<mushafcore::MediaBackend>()>;

    // Null surahs: surah clips are not playable. Registers with both services.
    AdhkarPlayer(const ContentRoot& root, BackendFactory makeBackend, AdhkarSurahAudio* surahs,
                 SleepTimer& sleepTimer, AlertAudioFocus& alertFocus, QObject* parent = nullptr);
    ~AdhkarPlayer() override;

    // The surah audio of the application's decks: the reader's recitation.
    static AdhkarSurahAudio& surahAudio();

    // Plays the clip under the key, or pauses and resumes it when already loaded.
    QCoro::Task<> toggle(QString key, AdhkarClip clip);
    QCoro::Task<> stop();
    bool canPlay(const AdhkarClip& clip) const;
    AdhkarAudioState stateFor(const QString& key) const;
    bool packInstalled() const;

    QCoro::Task<> yieldToAlert() override;
    QCoro::Task<> resumeAfterAlert() override;
    QCoro::Task<> sleep() override;

    // Called with the key of a clip that played to its end.
    std::function<void(const QString& key)> onEnded;

private:
    mushafcore::MediaBackend& player();
    QCoro::Task<std::optional<QUrl>> sourceOf(AdhkarClip clip);
    void onProcessing(mushafcore::ProcessingState state);

    const ContentRoot& m_root;
    BackendFactory m_makeBackend;
    AdhkarSurahAudio* m_surahs;
    SleepTimer& m_sleepTimer;
    AlertAudioFocus& m_alertFocus;
    std::unique_ptr<mushafcore::MediaBackend> m_player;
    std::optional<QString> m_key;
    bool m_loading = false;
    std::optional<QString> m_resumeKey;
};

} // namespace zorva
