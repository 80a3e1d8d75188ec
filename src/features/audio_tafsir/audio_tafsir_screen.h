#pragma once
// The audio tafsir screen: the choice between the long collection (parts from an
// installed pack) and the short one (streamed per surah), the surah list, the
// middle pane of the chosen collection, the ayat pane that follows whatever
// plays, and the bar of the active player. It owns both players and the one
// load of the written tafsir; closing it ends all audio tafsir playback.

#include "features/audio_tafsir/audio_tafsir_library.h"
#include "features/audio_tafsir/written_tafsir.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;
class QHBoxLayout;

namespace zorva {

class AudioTafsirCollectionSwitch;
class AudioTafsirPlayer;
class AudioTafsirPlayerBar;
class AudioTafsirSurahList;
class ContentDownloads;
class ContentRoot;
class MukhtasarPlayer;
class MukhtasarStream;
class SettingsStore;
class TafsirAyatPane;
class WrittenTafsirLoad;
struct StreamPlayerOptions;

// Pushes the screen as the route "audio_tafsir"; completes when it closes.
QCoro::Task<> openAudioTafsir(QWidget* context);

class AudioTafsirScreen : public QWidget {
    Q_OBJECT
public:
    // `root` may be null: only the streamed collection is offered then. The
    // process's feed and stream player settings unless given.
    AudioTafsirScreen(const ContentRoot* root, SettingsStore& settings, MukhtasarStream* feed = nullptr,
                      const StreamPlayerOptions* streamOptions = nullptr, QWidget* parent = nullptr);
    ~AudioTafsirScreen() override;

    AudioTafsirPlayer* sarmadPlayer() const { return m_sarmad.get(); }
    MukhtasarPlayer& mukhtasarPlayer() const { return *m_mukhtasar; }
    AudioTafsirCollection collection() const { return m_collection; }
    // What the content area shows: "mukhtasar", "download", "index-loading",
    // "index-failed", "no-playable" or "sarmad".
    const QString& view() const { return m_view; }
    bool offered() const;
    AudioTafsirCollectionSwitch* collectionSwitch() const { return m_switch; }
    AudioTafsirSurahList* surahList() const { return m_list; }
    QWidget* middlePane() const { return m_middle; }
    TafsirAyatPane* ayatPane() const { return m_ayatPane; }
    AudioTafsirPlayerBar* playerBar() const { return m_bar; }
    int sarmadSurah() const;

    void choose(AudioTafsirCollection collection);
    QCoro::Task<> playSarmad(QList<TafsirTrack> tracks, int index);
    QCoro::Task<> playMukhtasar(int surah);
    void retryIndex();

private:
    enum class IndexState { loading, ready, failed };

    QCoro::Task<> loadIndex();
    QCoro::Task<> remember(AudioTafsirCollection collection);
    void onContentChanged();
    void refresh();
    void refreshPlayers();
    QWidget* buildContent(const QString& view, const QList<int>& playable);
    QWidget* panes(QWidget* list, QWidget* middle);
    // The middle pane of the selected surah.
    QWidget* middleFor(const QString& view);
    void replaceMiddle();
    // The surah and span the ayat pane should show; none when nothing plays.
    std::optional<std::pair<int, AyahSpan>> ayatTarget() const;
    WrittenTafsirLoad* writtenTafsir();
    void retryWritten();
    QList<TafsirTrack> playableParts(int surah) const;
    QList<int> playableSurahs() const;

    const ContentRoot* m_root;
    SettingsStore& m_settings;
    std::unique_ptr<AudioTafsirPlayer> m_sarmad;
    std::unique_ptr<MukhtasarPlayer> m_mukhtasar;
    TafsirIndex m_index;
    IndexState m_indexState = IndexState::loading;
    int m_indexAttempt = 0;
    AudioTafsirCollection m_collection;
    std::optional<int> m_sarmadSurah;
    int m_mukhtasarSurah = 1;
    QPointer<WrittenTafsirLoad> m_written;
    bool m_writtenMissing = false;

    QString m_view;
    QString m_contentKey;
    AudioTafsirCollectionSwitch* m_switch = nullptr;
    QVBoxLayout* m_contentBox;
    QWidget* m_content = nullptr;
    AudioTafsirSurahList* m_list = nullptr;
    QWidget* m_middle = nullptr;
    int m_middleSurah = 0;
    QHBoxLayout* m_paneRow = nullptr;
    QWidget* m_ayatRule = nullptr;
    TafsirAyatPane* m_ayatPane = nullptr;
    QVBoxLayout* m_barBox;
    AudioTafsirPlayerBar* m_bar = nullptr;
    QString m_barKind;
};

} // namespace zorva
