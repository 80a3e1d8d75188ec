#pragma once
// Plays the pronunciation of Quran words on a player of its own, so a word can
// be heard without disturbing the recitation: one word, every word of an ayah,
// or a segment of an ayah repeated a number of times or looped for a number of
// seconds. Clips come from an installed pack, else from the application's
// word-clip stream. While a clip plays the current word is published to the
// reader, which highlights it on the page.

#include "mushafcore/page_reader_state.h"
#include "mushafcore/reader_value.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace mushafcore {

class MediaBackend;

// The player the service drives: a playlist of local files, looped or not.
class WordAudioPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Replaces the playlist; completes when its first file is ready. Throws on failure.
    virtual QCoro::Task<> setFiles(QList<QString> paths) = 0;
    virtual void setLooping(bool looping) = 0;
    virtual QCoro::Task<> play() = 0;
    virtual QCoro::Task<> stop() = 0;

signals:
    void currentIndexChanged(int index);
    // The last entry played to its end (never while looping).
    void completed();
};

// The player on the reader's media backend (libmpv, or a fake in tests).
class MediaWordAudioPlayer final : public WordAudioPlayer {
    Q_OBJECT
public:
    explicit MediaWordAudioPlayer(std::unique_ptr<MediaBackend> backend, QObject* parent = nullptr);
    ~MediaWordAudioPlayer() override;

    QCoro::Task<> setFiles(QList<QString> paths) override;
    void setLooping(bool looping) override { m_looping = looping; }
    QCoro::Task<> play() override;
    QCoro::Task<> stop() override;
    MediaBackend& backend() const { return *m_backend; }

private:
    std::unique_ptr<MediaBackend> m_backend;
    bool m_looping = false;
};

// The application's word-clip source (downloads into its clip cache).
class WordAudioStreamSource {
public:
    virtual ~WordAudioStreamSource() = default;
    virtual std::optional<QString> cachedWordClip(const QString& name) = 0;
    virtual QCoro::Task<std::optional<QString>> fetchWordClip(QString name) = 0;
    virtual void cancelPending() = 0;
};

class WordAudioService : public QObject {
    Q_OBJECT
public:
    using PlayerFactory = std::function<std::unique_ptr<WordAudioPlayer>()>;
    // Spoken words of an ayah (the layout's words less the end mark); 0 while no layout.
    using WordCounter = std::function<int(int surah, int ayah)>;

    // The default player is libmpv's; the default counter reads the reader's layout.
    explicit WordAudioService(PlayerFactory playerFactory = {}, WordCounter counter = {}, QObject* parent = nullptr);
    ~WordAudioService() override;

    static WordAudioService& instance();
    // Tests: replaces the process's service (null: a default one is made on next use).
    static void installInstance(std::unique_ptr<WordAudioService> service);

    // "002_255_001.mp3".
    static QString clipName(const WordRef& word);

    void init() { m_initialised = true; }
    bool isInitialised() const { return m_initialised; }
    bool isInstalled() const;
    bool isAvailable() const { return isInstalled() || streamSource != nullptr; }
    int getAyahWordCount(int surah, int ayah) const;

    QCoro::Task<> playWord(WordRef word, bool announceOffline);
    QCoro::Task<> playAyahWords(int surah, int ayah);
    QCoro::Task<> playWordRange(int surah, int ayah, int fromWord, int toWord, std::optional<int> repeatCount,
                                std::optional<int> loopSeconds);
    QCoro::Task<> stop();

    ReaderValue<bool> isPlaying{false};
    ReaderValue<bool> isLoading{false};
    ReaderValue<std::optional<WordRef>> currentWord;
    ReaderValue<bool> isPlayingAyah{false};
    ReaderValue<bool> isPlayingRange{false};

    // Filled by the application's stream binding; the source must outlive the service's use of it.
    WordAudioStreamSource* streamSource = nullptr;
    std::function<void()> onOffline;

    // What the loaded playlist plays, entry by entry.
    const std::vector<WordRef>& queue() const { return m_queue; }
    bool hasStopTimer() const;
    int generation() const { return m_generation; }
    WordAudioPlayer* player() const { return m_player.get(); }

signals:
    // Any of the five observable members changed.
    void stateChanged();

private:
    struct WordFile {
        WordRef word;
        QString path;
    };
    QCoro::Task<std::optional<QString>> wordPath(WordRef word);
    QCoro::Task<std::vector<WordFile>> wordFiles(int surah, int ayah, std::vector<int> numbers);
    WordAudioPlayer& ensurePlayer();
    // Loads and starts the playlist of `m_queue`; false when a newer request took over meanwhile.
    QCoro::Task<bool> startPlaylist(int generation, QList<QString> paths);
    void setCurrentWord(std::optional<WordRef> word);
    void listenForPlayback();
    void dropListeners();
    void nothingToPlay(bool announce);
    // `operation`: 0 playWord, 1 playAyahWords, 2 playWordRange.
    void failed(int operation, const QString& error, bool clearAyah, bool clearRange);

    PlayerFactory m_playerFactory;
    WordCounter m_counter;
    std::unique_ptr<WordAudioPlayer> m_player;
    bool m_initialised = false;
    int m_generation = 0;
    std::vector<WordRef> m_queue;
    QPointer<QTimer> m_stopTimer;
    QList<QMetaObject::Connection> m_listeners;
};

} // namespace mushafcore
