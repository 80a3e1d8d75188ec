#pragma once
// The prayer mushaf's two screens: the entry screen that home opens ("prayer_mushaf"),
// which loads the corpus and the preferences, lists the microphones and offers the
// speech model's pack; and the reader ("prayer_mushaf_reader"), which follows the
// recitation over the large-print column and keeps the place.

#include "features/prayer_mushaf/services/prayer_mushaf_controller.h"
#include "features/prayer_mushaf/services/prayer_mushaf_store.h"
#include "features/prayer_mushaf/widgets/prayer_mushaf_start_picker.h"

#include <QCoroTask>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QComboBox;
class QStackedWidget;
class QVBoxLayout;
class QVariantAnimation;

namespace zorva {

class ContentRoot;
class PackDownloadButton;
class PrayerMushafView;
class ProfileToolData;
class WindowShownWatch;
class ZorvaText;

// The content id of the speech model and the pack that brings it.
inline constexpr const char* kPrayerSpeechModelId = "speech/quran/whisper-base-ar-quran-q8_0.bin";
inline constexpr const char* kPrayerSpeechPackId = "speech.quran";

// How the prayer mushaf hears: where the speech model is and how a source is made
// over it. The desktop's reads the content root and makes a WhisperSpeechSource; a
// scripted user hands down its own.
struct PrayerMushafSpeech {
    // The model file on disk; none when it is not installed (a packaged asset does not count).
    std::function<std::optional<QString>()> modelPath;
    std::function<std::unique_ptr<PrayerSpeechSource>(const QString& modelPath,
                                                      const std::optional<SpeechMicrophone>& microphone)>
        makeSource;
};

struct PrayerMushafServices {
    const ContentRoot* root = nullptr;
    // Tells when installed packs change (the content registry).
    Observable* packs = nullptr;
    ProfileToolData* profiles = nullptr;
    PrayerMushafSpeech speech;
    std::function<QCoro::Task<std::shared_ptr<const PrayerMushafCorpus>>()> loadCorpus;
    // The present audio inputs; throws when they cannot be read.
    std::function<QCoro::Task<std::vector<SpeechMicrophone>>()> microphones;
    PrayerMushafPages pages;
    // The page of an ayah in the active print, below 1 when none.
    std::function<int(int uq)> pageOf;
    // Holds the display awake while the reader is open (hold true, release false).
    std::function<void(bool hold)> keepAwake;

    // These services with every empty field filled from the application.
    PrayerMushafServices resolved(const QWidget* context) const;
};

// The present audio inputs with a non-empty id, labels trimmed (the id when empty).
QCoro::Task<std::vector<SpeechMicrophone>> prayerMushafSystemMicrophones();

// Pushes "prayer_mushaf"; completes when it closes.
QCoro::Task<> openPrayerMushaf(QWidget* context);

class PrayerMushafReaderScreen;

class PrayerMushafScreen : public QWidget {
    Q_OBJECT
public:
    explicit PrayerMushafScreen(PrayerMushafServices services, QWidget* parent = nullptr);
    ~PrayerMushafScreen() override;

    // "pending", "failed" or "list".
    QString view() const { return m_view; }
    bool hasRecognizer() const;
    QWidget* quickStartCard() const { return m_quickStart; }
    QWidget* chooseCard() const { return m_choose; }
    QWidget* recognizerCard() const { return m_recognizerCard; }
    QComboBox* microphoneMenu() const { return m_micMenu; }
    ZorvaText* microphoneMessage() const { return m_micMessage; }
    QAbstractButton* refreshMicsButton() const { return m_refreshMics; }
    const std::optional<std::vector<SpeechMicrophone>>& microphones() const { return m_mics; }
    std::optional<SpeechMicrophone> selectedMicrophone() const;
    PrayerMushafStore& store() { return *m_store; }

    QCoro::Task<> quickStart();
    QCoro::Task<> chooseSurah();
    void pickMicrophone(std::optional<SpeechMicrophone> microphone);
    void refreshMicrophones();

private:
    struct Loaded {
        std::shared_ptr<const PrayerMushafCorpus> corpus;
        PrayerMushafPrefs prefs;
    };
    QCoro::Task<> load();
    void retry();
    void rebuild();
    void ensureMics();
    QCoro::Task<> readMics();
    QCoro::Task<> open(std::optional<int> startAyahUq);

    PrayerMushafServices m_services;
    std::unique_ptr<PrayerMushafStore> m_store;
    std::optional<Loaded> m_loaded;
    bool m_loadFailed = false;
    bool m_loading = false;
    std::optional<std::vector<SpeechMicrophone>> m_mics;
    bool m_micsFailed = false;
    std::optional<SpeechMicrophone> m_pickedMic;
    bool m_micPicked = false;
    bool m_micsRequested = false;
    QString m_view;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_quickStart = nullptr;
    QWidget* m_choose = nullptr;
    QWidget* m_recognizerCard = nullptr;
    QComboBox* m_micMenu = nullptr;
    ZorvaText* m_micMessage = nullptr;
    QAbstractButton* m_refreshMics = nullptr;
};

class PrayerMushafReaderScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSaveDelayMs = 3000;
    static constexpr double kFontStep = 4;
    static constexpr int kPulseMs = 1400;

    PrayerMushafReaderScreen(std::shared_ptr<const PrayerMushafCorpus> corpus, PrayerMushafStore& store,
                             PrayerMushafPrefs prefs, std::optional<int> startAyahUq, PrayerMushafServices services,
                             QWidget* parent = nullptr);
    ~PrayerMushafReaderScreen() override;

    PrayerMushafController& controller() { return *m_ctrl; }
    PrayerMushafView* view() const { return m_view; }
    bool searchPanelShown() const;
    std::optional<int> anchorUq() const { return m_anchorUq; }
    double fontSize() const { return m_fontSize; }
    bool light() const { return m_light; }
    bool chromeShown() const { return m_chromeShown; }
    QString statusText() const;
    QString searchTitle() const;
    QString positionText() const;
    QAbstractButton* largerButton() const { return m_larger; }
    QAbstractButton* smallerButton() const { return m_smaller; }
    QAbstractButton* backgroundButton() const { return m_background; }
    QAbstractButton* statusButton() const { return m_statusButton; }
    QAbstractButton* resumeButton() const { return m_resume; }
    PackDownloadButton* downloadButton() const { return m_download; }
    bool saveTimerRunning() const { return m_saveTimer.isActive(); }

    void followFrom(const PrayerMushafAyah& ayah, bool announce);
    QCoro::Task<> chooseSurah();
    void toggleListening();
    void stepFont(double delta);
    void toggleLight();
    void toggleChrome();
    // The window was hidden or minimised (false), or is on screen again (true).
    void applicationShown(bool shown);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildController(std::optional<int> startWord);
    void onController();
    void onContentChanged();
    void save(int uq);
    void flush();
    void refresh();
    void applyPalette();
    bool needsAttention() const;
    std::optional<QString> problemText() const;
    QString where(const PrayerMushafAyah& ayah) const;
    void showView();

    std::shared_ptr<const PrayerMushafCorpus> m_corpus;
    PrayerMushafStore& m_store;
    PrayerMushafPrefs m_prefs;
    PrayerMushafServices m_services;
    std::unique_ptr<PrayerMushafController> m_ctrl;
    double m_fontSize;
    bool m_light;
    bool m_chromeShown = true;
    std::optional<int> m_anchorUq;
    std::optional<int> m_announcedUq;
    std::optional<int> m_pendingUq;
    QTimer m_saveTimer;
    bool m_resumeOnReturn = false;
    bool m_closed = false;
    // Follows the window, not the application: on X11 hiding or minimising it
    // never makes the application hidden.
    WindowShownWatch* m_shownWatch = nullptr;

    QWidget* m_bar = nullptr;
    QAbstractButton* m_choose = nullptr;
    QAbstractButton* m_smaller = nullptr;
    QAbstractButton* m_larger = nullptr;
    QAbstractButton* m_background = nullptr;
    QStackedWidget* m_main = nullptr;
    QWidget* m_search = nullptr;
    QWidget* m_circle = nullptr;
    QVariantAnimation* m_pulse = nullptr;
    ZorvaText* m_searchTitle = nullptr;
    ZorvaText* m_searchHint = nullptr;
    QAbstractButton* m_resume = nullptr;
    PrayerMushafView* m_view = nullptr;
    ZorvaText* m_position = nullptr;
    QWidget* m_statusBar = nullptr;
    QAbstractButton* m_statusButton = nullptr;
    ZorvaText* m_statusText = nullptr;
    PackDownloadButton* m_download = nullptr;
};

} // namespace zorva
