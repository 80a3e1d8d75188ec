#pragma once
// The memorization schedule: the list of plans, the setup of a new one (pace,
// direction and starting point), and the daily dashboard of the open plan with
// its progress, pacing stopwatch, streaks and the steps of the current portion.

#include "features/memorization/memorization_recorder.h"
#include "features/memorization/memorization_store.h"

#include "mushafcore/quran_models.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLineEdit;
class QTimer;

namespace mushafcore {
class MediaBackend;
}

namespace zorva {

class ZorvaBodySlot;

class ZorvaButton;
class ZorvaText;

// Texts of the interface language, with Arabic-Indic digits in Arabic.
QString memPaceName(MemorizationPace pace, int perDay);
QString memFinishEstimate(int days);
QString memPageRange(int a, int b);
QString memPortionLabel(const MemorizationPlan& plan);
QString memPacingHint(const MemorizationPlan& plan);
QString memStepLabel(MemStep step);
QString memStepHint(MemStep step, const MemorizationPlan& plan, int page);
// The juz that holds a page, for the exact-page hint.
int memJuzForHint(int page);

struct MemVisibleStep {
    QString icon;
    int page = 1;
    MemStep step = MemStep::memorize;
};
std::vector<MemVisibleStep> memVisibleSteps(const MemorizationPlan& plan);

// The ayah a step of a page starts from: with a start ayah, the page's ayah with
// that surah and number; otherwise, or when none matches, the page's first ayah.
std::optional<mushafcore::AyahModel> memFirstAyah(const std::vector<mushafcore::AyahModel>& pageAyahs,
                                                  std::optional<MemAyahPosition> start);

// What the dashboard asks of the reader outside it: a page's ayat, the tafsir
// window of one ayah (number in its surah, unique number, dark, 0-based page),
// and the recitation from an ayah with the player the listen controls follow.
struct MemReaderFacade {
    std::function<std::vector<mushafcore::AyahModel>(int page)> pageAyahs;
    std::function<QCoro::Task<>(QWidget* context, int numberInSurah, int uniqueNumber, bool dark, int pageIndex)>
        showTafsir;
    // `singleAyah` false goes on with the ayat after it.
    std::function<QCoro::Task<>(QWidget* context, int uniqueNumber, bool singleAyah)> playAyah;
    // The recitation controller's player; none while there is no controller.
    std::function<mushafcore::MediaBackend*()> player;
    // Clears the controller's own playing flag, so it does not start the player again.
    std::function<void()> clearPlaying;
    static MemReaderFacade reader();
};

enum class MemPacingStatus { waiting, onPace, overPace };
MemPacingStatus memPacingStatus(int seconds, bool running, int lower, int upper);

// Title, message, one number field with a hint under it, Cancel and a confirm
// button enabled only for a whole number from 1 to `maximum`.
class MemNumberPrompt : public QWidget {
    Q_OBJECT
public:
    MemNumberPrompt(const QString& title, const QString& message, const QString& label, const QString& confirm,
                    int maximum, std::function<QString(int)> hint, QWidget* parent = nullptr);
    QLineEdit* field() const { return m_field; }
    ZorvaButton* confirmButton() const { return m_confirm; }
    ZorvaText* hintText() const { return m_hint; }
    std::optional<int> value() const { return m_value; }

private:
    void revalidate();
    void submit();

    int m_maximum;
    std::function<QString(int)> m_hintOf;
    QLineEdit* m_field;
    ZorvaText* m_hint;
    ZorvaButton* m_confirm;
    std::optional<int> m_value;
};

// Direction, the exact-page prompt and the juz list; closes with the order and
// the start page as a two-entry list.
class MemStartPicker : public QWidget {
    Q_OBJECT
public:
    explicit MemStartPicker(QWidget* parent = nullptr);
    MemorizationOrder order() const { return m_order; }
    void setOrder(MemorizationOrder order);
    // Juz numbers in the order listed.
    const std::vector<int>& listedJuz() const { return m_listed; }
    void chooseJuz(int juz);

private:
    void rebuild();

    MemorizationOrder m_order = MemorizationOrder::forward;
    std::vector<int> m_listed;
    QWidget* m_body;
};

// A plan name of at most 40 characters; Save closes with the trimmed name unless it is blank.
class MemRenameDialog : public QWidget {
    Q_OBJECT
public:
    explicit MemRenameDialog(const QString& name, QWidget* parent = nullptr);
    QLineEdit* field() const { return m_field; }
    void submit();

private:
    QLineEdit* m_field;
};

// A stopwatch against the portion's target window.
class MemPacingSheet : public QWidget {
    Q_OBJECT
public:
    MemPacingSheet(int lower, int upper, const QString& hint, QWidget* parent = nullptr);
    ~MemPacingSheet() override;
    bool running() const { return m_running; }
    qint64 elapsedMs() const;
    void toggle();
    void reset();

private:
    void refresh();

    int m_lower;
    int m_upper;
    bool m_running = false;
    qint64 m_kept = 0;
    QElapsedTimer m_watch;
    QTimer* m_tick;
    ZorvaText* m_time;
    ZorvaText* m_status;
    QWidget* m_bar;
    ZorvaButton* m_toggle;
};

class MemorizationScreen : public QWidget {
    Q_OBJECT
public:
    // Without `makeRecorder` the record step shows no record controls.
    MemorizationScreen(ProfileToolData& profiles, Clock& clock,
                       std::function<QCoro::Task<>(QWidget*, int)> openPage = {},
                       MemorizationRecorderMaker makeRecorder = {}, QWidget* parent = nullptr);
    ~MemorizationScreen() override;

    bool loading() const { return m_loading; }
    bool creating() const { return m_creating; }
    const std::vector<MemorizationPlan>& plans() const { return m_plans; }
    const MemorizationPlan* openPlan() const;
    MemorizationStore& store() { return m_store; }
    // The open plan's recorder; none without a plan, a profile or a way to record.
    MemorizationRecorder* recorder() const { return m_recorder.get(); }

    // None returns to the list (or the setup when there are no plans).
    void openPlanId(std::optional<QString> id, bool creating = false);
    void newPlan();
    // A tile of the setup: asks for pages a day first when `pace` is `pages`.
    QCoro::Task<> choosePace(MemorizationPace pace);
    QCoro::Task<> rename(MemorizationPlan plan);
    QCoro::Task<> remove(MemorizationPlan plan);
    QCoro::Task<> toggle(MemStep step);
    QCoro::Task<> finish();
    // The tafsir step: the tafsir of the portion's first ayah; the mushaf at the page
    // when the page has no ayah or the tafsir cannot be shown.
    QCoro::Task<> openTafsirStep(int page, std::optional<MemAyahPosition> start);
    // The listen step: the recitation from the portion's first ayah on, with the
    // listen controls under the step until it ends or the learner stops it; the
    // mushaf at the page when the page has no ayah or the recitation cannot start.
    QCoro::Task<> openListenStep(int page, std::optional<MemAyahPosition> start);
    bool listening() const { return m_listening; }
    QCoro::Task<> listenStop();
    void setReaderFacade(MemReaderFacade facade) { m_reader = std::move(facade); }
    void goBack();

protected:
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<> load();
    void replaceLocal(const MemorizationPlan& plan);
    void rebuild();
    QWidget* buildList();
    QWidget* buildSetup();
    QWidget* buildDashboard(const MemorizationPlan& plan);
    QWidget* buildFinished();
    QWidget* planMenuButton(const MemorizationPlan& plan);
    void openPacing(const MemorizationPlan& plan);
    void guarded(QCoro::Task<> task, const QString& what);
    // The recorder follows the open plan: a new plan, a new recorder.
    void followRecorder();
    void dropRecorder();
    // The ayah a step of `page` starts from, through the reader facade.
    std::optional<mushafcore::AyahModel> stepAyah(int page, std::optional<MemAyahPosition> start) const;
    void beginListenTransport();
    void cancelListenWatch();
    void setListening(bool on);

    MemorizationStore m_store;
    ProfileToolData& m_profiles;
    std::function<QCoro::Task<>(QWidget*, int)> m_openPage;
    MemReaderFacade m_reader = MemReaderFacade::reader();
    MemorizationRecorderMaker m_makeRecorder;
    std::unique_ptr<MemorizationRecorder> m_recorder;
    std::vector<MemorizationPlan> m_plans;
    std::optional<QString> m_openId;
    bool m_loading = true;
    bool m_loadFailed = false;
    bool m_creating = false;
    bool m_busy = false;
    // The listen controls show while listening; the watch ends it with the recitation.
    bool m_listening = false;
    bool m_listenStarted = false;
    QList<QMetaObject::Connection> m_listenWatch;
    QPointer<QWidget> m_listenControls;
    QPointer<QWidget> m_listenDivider;
    QWidget* m_back;
    ZorvaText* m_title;
    QWidget* m_actions;
    ZorvaBodySlot* m_holder;
};

QCoro::Task<> openMemorizationSchedule(QWidget* context);

} // namespace zorva
