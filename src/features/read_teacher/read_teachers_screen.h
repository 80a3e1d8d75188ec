#pragma once
// The student's side from choosing a teacher to being called: the teachers of
// the student's gender on line for one track, one request to one of them, the
// request while it waits in that teacher's queue, and the call screen opened by
// itself as soon as the teacher calls back. A computer gets no push
// notifications, so the screen asks again and again: the whole list on the
// refresh period, the waiting request on the shorter poll period. It also greets
// with the daily safety notice and a teacher's invitation to reconnect, shows
// the server's cooldown between requests, and makes sure a waiting request is
// withdrawn when the student leaves the screen (after asking) or quits the
// application (through an exit task).

#include "content/live/read_teacher_models.h"
#include "features/read_teacher/read_teacher_store.h"
#include "utils/clock_timer.h"
#include "widgets/zorva_live_region.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QWidget>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace zorva {

class AppExitTasks;
class Clock;
class ReadTeacherService;
class ZorvaBodySlot;

// Pushes the call screen of the student's request over `context` and completes
// when that screen has closed.
using ReadCallOpener =
    std::function<QCoro::Task<>(QWidget* context, std::shared_ptr<ReadTeacherService> service, ReadRequest request)>;
// The past sessions of the student, in the student's view: a new page, or null.
using ReadHistoryMaker = std::function<QWidget*(std::shared_ptr<ReadTeacherService> service, ReadGender gender)>;

struct ReadTeachersOptions {
    static constexpr std::chrono::milliseconds kRefreshPeriod{10000};
    static constexpr std::chrono::milliseconds kPollPeriod{4000};

    std::chrono::milliseconds refreshPeriod = kRefreshPeriod;
    std::chrono::milliseconds pollPeriod = kPollPeriod;
    // Empty: a ringing request cannot be answered from this screen (logged).
    ReadCallOpener openCall;
    // Empty: no "Past sessions" action.
    ReadHistoryMaker history;
    // None: the application's.
    AppExitTasks* exitTasks = nullptr;
};

class ReadTeachersScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPadding = 24;
    static constexpr int kCardGap = 8;

    ReadTeachersScreen(std::shared_ptr<ReadTeacherService> service, ReadTeacherStore store, ReadTrack track,
                       ReadStudent student, std::optional<QString> notice, Clock& clock,
                       ReadTeachersOptions options = {}, QWidget* parent = nullptr);
    ~ReadTeachersScreen() override;

    const ReadStudent& student() const { return m_student; }
    ReadTrack track() const { return m_track; }
    // None until the first list came, and again after a change of gender.
    const std::optional<QList<ReadTeacher>>& teachers() const { return m_teachers; }
    const std::optional<ReadMine>& mine() const { return m_mine; }
    // The failure of the last refresh, none after a successful one.
    std::exception_ptr error() const { return m_error; }
    const std::optional<QString>& requesting() const { return m_requesting; }
    bool inCall() const { return m_inCall; }
    bool leaving() const { return m_leaving; }
    // The student's open request, when it waits in the queue.
    bool pending() const;
    // The cooldown's end while it lies ahead.
    std::optional<QDateTime> cooldownEnd() const;
    bool mayRequest() const;
    // What screen readers are told as it changes: the banner's count, the waiting
    // card's message and the empty state.
    const ZorvaLiveRegion& bannerRegion() const { return m_bannerRegion; }
    const ZorvaLiveRegion& queuedRegion() const { return m_queuedRegion; }
    const ZorvaLiveRegion& emptyRegion() const { return m_emptyRegion; }

    // Asks for the list and the student's own request at once; the greeting
    // follows the first list that comes (or any, when asked).
    QCoro::Task<> refresh(bool withGreeting = false);
    // Asks first, then sends one request to the teacher.
    QCoro::Task<> requestTeacher(ReadTeacher teacher);
    QCoro::Task<> withdraw();
    // What back does: closes at once without a waiting request, else asks first
    // and withdraws it.
    QCoro::Task<> leave();
    QCoro::Task<> editDetails();
    void openHistory();

signals:
    // Something the screen shows has changed.
    void viewChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void adopt(const ReadMine& mine);
    void updateExitTask(const std::optional<ReadRequest>& request);
    // False when the withdraw failed and the request may still wait.
    QCoro::Task<bool> withdrawOpen();
    QCoro::Task<> poll(QString requestId);
    QCoro::Task<> greet(std::optional<ReadNudge> nudge);
    QCoro::Task<> answerNudge(ReadNudge nudge);
    QCoro::Task<> openCall(ReadRequest request);
    void tickCooldown();
    void closePage();
    void rebuild();
    void rebuildBar();
    QWidget* listBody();

    std::shared_ptr<ReadTeacherService> m_service;
    ReadTeacherStore m_store;
    ReadTrack m_track;
    ReadStudent m_student;
    std::optional<QString> m_notice;
    Clock& m_clock;
    ReadTeachersOptions m_options;
    AppExitTasks& m_exitTasks;

    std::optional<QList<ReadTeacher>> m_teachers;
    std::exception_ptr m_error;
    std::optional<ReadMine> m_mine;
    std::optional<QString> m_requesting;
    bool m_inCall = false;
    bool m_greeted = false;
    bool m_leaving = false;
    bool m_barPending = false;

    ClockTimer m_refreshTimer;
    ClockTimer m_pollTimer;
    ClockTimer m_cooldownTimer;

    ZorvaBodySlot* m_bar = nullptr;
    ZorvaBodySlot* m_banner = nullptr;
    ZorvaBodySlot* m_queued = nullptr;
    ZorvaBodySlot* m_cooldown = nullptr;
    ZorvaBodySlot* m_body = nullptr;
    // The screen rebuilds every second while a cooldown runs: the same words are not read again.
    ZorvaLiveRegion m_bannerRegion;
    ZorvaLiveRegion m_queuedRegion;
    ZorvaLiveRegion m_emptyRegion;
};

} // namespace zorva
