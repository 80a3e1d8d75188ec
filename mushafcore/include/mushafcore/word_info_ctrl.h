#pragma once
// The word information feature's one controller: the selected word and kind,
// which kinds exist, the persisted ten-recitations switch that colours the
// page's qira'at differences, and the word audio requests the user starts.
// Listeners hear changes on four channels: "word_info_data", "word_info_kind",
// "word_info_download" and "word_info_audio".

#include "mushafcore/reader_value.h"
#include "mushafcore/word_info_repository.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace mushafcore {

class WordAudioService;
struct PageReaderState;
namespace test {
struct WordInfoCtrlReset;
}

class WordInfoCtrl : public QObject {
    Q_OBJECT
public:
    // Null service: the process's word audio service.
    explicit WordInfoCtrl(WordAudioService* audio = nullptr, QObject* parent = nullptr);
    ~WordInfoCtrl() override;

    static WordInfoCtrl& instance();
    static bool hasInstance();
    // The word sheet's selection and the ten-recitations colouring in a view's
    // state, while the process's controller exists. While the colouring shows, a
    // word of a surah whose readings are not loaded yet has them loaded after the
    // frame, and the reader draws its pages again once they are.
    static void fillPageState(PageReaderState& state);

    WordInfoRepository& repository() { return m_repository; }
    WordAudioService& audio() const;

    ReaderValue<WordInfoKind> selectedKind{WordInfoKind::recitations};
    ReaderValue<std::optional<WordRef>> selectedWord;
    int recitationsRevision() const { return m_recitationsRevision; }

    // The ten-recitations switch: index 1 is on; stored under "isTenRecitations".
    int tabIndex() const { return m_tabIndex; }
    void setTabIndex(int index);
    bool isTenRecitations() const { return m_tabIndex == 1; }

    // Whether the tajweed-by-ayah notes are installed: TajweedAyaCtrl's answer
    // unless replaced; empty: they are not.
    std::function<bool()> tajweedAvailable;

    void setSelectedWord(const WordRef& word);
    void clearSelectedWord();
    void setSelectedKind(WordInfoKind kind);
    bool isKindAvailable(WordInfoKind kind) const;
    std::vector<WordInfoKind> availableKinds() const;
    // The sheet's tabs: the available kinds, and meaning when its download can be offered.
    std::vector<WordInfoKind> shownKinds() const;
    WordInfoKind defaultKind() const;

    QCoro::Task<std::optional<QiraatWordInfo>> getWordInfo(WordInfoKind kind, WordRef word);
    std::optional<QiraatWordInfo> getRecitationsInfoSync(const WordRef& word) const;
    QCoro::Task<> prewarmRecitationsSurahs(QSet<int> surahs);

    bool isWordAudioAvailable() const;
    QCoro::Task<> playWordAudio(WordRef word, bool announceOffline = true);
    QCoro::Task<> playAyahWordsAudio(WordRef word);
    QCoro::Task<> stopWordAudio();
    QCoro::Task<> playWordRangeLoop(int surah, int ayah, int fromWord, int toWord, std::optional<int> repeatCount,
                                    std::optional<int> loopSeconds);

    void onClose();
    // The meaning pack came or went.
    void onMeaningContentChanged();

signals:
    void notified(const QStringList& ids);

private:
    // Tests close and forget the process's controller through it.
    friend struct test::WordInfoCtrlReset;
    static std::unique_ptr<WordInfoCtrl>& processSlot();

    void rebuild(const QStringList& ids) { emit notified(ids); }
    // Gathers the surahs the views drew without their readings, and loads them once the frame is done.
    void prewarmAfterFrame(int surah);
    QCoro::Task<> prewarmGathered();

    WordAudioService* m_audio;
    WordInfoRepository m_repository;
    int m_recitationsRevision = 0;
    int m_tabIndex = 0;
    bool m_closed = false;
    QSet<int> m_gathered;
    bool m_prewarmQueued = false;
};

// The application's hold on the word-meaning pack: its download control for
// the word sheet, and the call that tells the reader the pack changed.
class WordMeaningPack {
public:
    static WordMeaningPack& instance();
    // Builds the pack's download button under `context`; empty when the application offers none.
    std::function<QWidget*(QWidget* context)> downloadControl;
    void contentChanged();
};

} // namespace mushafcore
