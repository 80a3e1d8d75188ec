#pragma once
// The ayah video window, opened from the reader's ayah menu: a range of at most five
// ayat, the reciter, the texts under the ayah, the background and a name, then
// "Make the video" runs the job under a progress dialog that can cancel it and
// shows the clip in the result dialog. Failures come back as one line of text.

#include "features/ayah_video/ayah_video_job.h"
#include "features/audio/installed_reciters.h"
#include "features/prayer_mushaf/services/whisper_speech_source.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QProgressBar;
class QLineEdit;
class QToolButton;

namespace zorva {

class AyahVideoBackgroundSection;
class ContentRoot;
class PackDownloadButton;
class ProfileToolData;
class SettingsStore;
class ZorvaButton;
class ZorvaChoiceChip;
class ZorvaDialog;
class ZorvaText;

struct AyahVideoWindowServices {
    const ContentRoot* contentRoot = nullptr;
    SettingsStore* settings = nullptr;
    std::function<QCoro::Task<std::optional<QString>>(QWidget*)> pickBackground;
    std::function<QCoro::Task<std::optional<QString>>(QWidget*, QString suggested)> pickSaveLocation;
    std::function<AyahVideoJobServices()> jobServices;
    std::function<int(int surah)> ayahCount;
    // Where the microphone chosen in the prayer mushaf's settings is read; none: the
    // system's default input.
    ProfileToolData* profiles = nullptr;
    // The recorder over the window, from the microphone (none: the default input).
    std::function<QCoro::Task<std::optional<AyahVideoTake>>(QWidget*, std::optional<SpeechMicrophone>,
                                                            QList<AyahVideoText>)>
        recordVoice;
    // The pack of the ayah reciter the recitation controller has chosen, offered when
    // no ayah reciter is installed; none when that reciter comes in no pack.
    std::function<std::optional<QString>()> reciterPackId;
    std::function<QCoro::Task<QList<AyahVideoText>>(int surah, int from, int to)> texts;

    static AyahVideoWindowServices app(const ContentRoot* root);
};

class AyahVideoWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMostAyat = 5;
    static constexpr int kNameLimit = 30;

    AyahVideoWindow(int surah, int from, int to, AyahVideoWindowServices services, QWidget* parent = nullptr);
    ~AyahVideoWindow() override;

    int from() const { return m_from; }
    int to() const { return m_to; }
    QString errorText() const;
    bool isBusy() const { return m_busy; }
    ZorvaButton* makeButton() const { return m_make; }
    QComboBox* reciterBox() const { return m_reciterBox; }
    // The download of the chosen reciter's pack, shown while no ayah reciter is installed.
    PackDownloadButton* reciterDownload() const { return m_reciterDownload; }
    ZorvaChoiceChip* englishChip() const { return m_english; }
    ZorvaChoiceChip* muyassarChip() const { return m_muyassar; }
    QLineEdit* nameField() const { return m_name; }
    AyahVideoBackgroundSection* backgrounds() const { return m_backgrounds; }
    QToolButton* stepperButton(bool toStepper, bool more) const;
    const QList<InstalledReciter>& reciters() const { return m_reciters; }

    void setRange(int from, int to);
    enum class VoiceKind { reciter, mine };
    void setVoiceKind(VoiceKind kind);
    VoiceKind voiceKind() const { return m_voiceKind; }
    const std::optional<AyahVideoTake>& take() const { return m_take; }
    // Keeps a take of the current range (what the recorder hands back).
    void keepTake(AyahVideoTake take);
    QCoro::Task<> record();
    QCoro::Task<> create();
    QCoro::Task<> scanReciters();

    // Control characters and direction marks out, trimmed, at most 30 code units.
    static QString cleanName(const QString& text);
    static QString failureText(AyahVideoFailure failure);

private:
    QWidget* buildRange();
    QWidget* buildVoice();
    void refresh();
    void dropTake();

    int m_surah;
    int m_from;
    int m_to;
    int m_ayahCount;
    AyahVideoWindowServices m_services;
    QList<InstalledReciter> m_reciters;
    bool m_scanned = false;
    std::optional<QString> m_reciter;
    bool m_busy = false;
    QString m_error;
    VoiceKind m_voiceKind = VoiceKind::reciter;
    std::optional<AyahVideoTake> m_take;
    ZorvaChoiceChip* m_reciterKind = nullptr;
    ZorvaChoiceChip* m_mineKind = nullptr;
    QWidget* m_mineRow = nullptr;
    ZorvaText* m_takeText = nullptr;
    ZorvaButton* m_record = nullptr;

    ZorvaText* m_fromValue = nullptr;
    ZorvaText* m_toValue = nullptr;
    QToolButton* m_fromLess = nullptr;
    QToolButton* m_fromMore = nullptr;
    QToolButton* m_toLess = nullptr;
    QToolButton* m_toMore = nullptr;
    QComboBox* m_reciterBox = nullptr;
    ZorvaText* m_noReciter = nullptr;
    PackDownloadButton* m_reciterDownload = nullptr;
    QWidget* m_scanning = nullptr;
    ZorvaChoiceChip* m_english = nullptr;
    ZorvaChoiceChip* m_muyassar = nullptr;
    AyahVideoBackgroundSection* m_backgrounds = nullptr;
    QLineEdit* m_name = nullptr;
    ZorvaText* m_errorLine = nullptr;
    ZorvaButton* m_make = nullptr;
    QMetaObject::Connection m_registryWatch;
};

// The progress dialog's body: the stage, the bar and cancel.
class AyahVideoProgress : public QWidget {
    Q_OBJECT
public:
    explicit AyahVideoProgress(AyahVideoJob* job, QWidget* parent = nullptr);
    ZorvaText* stageLine() const { return m_stage; }
    ZorvaButton* cancelButton() const { return m_cancel; }
    static QString stageText(AyahVideoStage stage);

private:
    void refresh();
    QPointer<AyahVideoJob> m_job;
    ZorvaText* m_stage = nullptr;
    QProgressBar* m_bar = nullptr;
    ZorvaButton* m_cancel = nullptr;
};

QCoro::Task<> openAyahVideo(QWidget* context, int surah, int from, int to);

// The start-up hooks: install() sweeps the work area; offerWhenSupported() has a
// worker look for the renderer and, once it is found present, puts the video action
// into the reader's ayah menu. The look loads FFmpeg and its codecs' libraries, and
// while it does the dynamic loader and a worker are taken: the start offers it once
// the window's first frame is out.
struct AyahVideoBinding {
    static void install(const ContentRoot* root);
    static void offerWhenSupported();
};

} // namespace zorva
