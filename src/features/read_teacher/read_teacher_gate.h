#pragma once
// The way into the teacher's side: it asks the service where the signed-in
// account stands. A verified teacher gets the desk in the gate's own place;
// anyone else sees where their application stands with the action that fits
// (apply, apply again, withdraw), and the application form below the cards.
// A pending application is asked about again every minute, so the desk opens
// by itself once it is approved.

#include "content/live/read_teacher_models.h"
#include "features/read_teacher/read_teacher_apply.h"
#include "features/read_teacher/read_teacher_desk.h"
#include "features/read_teacher/read_teacher_store.h"
#include "widgets/zorva_themed_widget.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace zorva {

class Clock;
class ClockTimer;
class ReadTeacherService;
class ZorvaBodySlot;

struct TeacherGateOptions {
    static constexpr std::chrono::milliseconds kRecheckPeriod{60000};

    std::chrono::milliseconds recheckPeriod = kRecheckPeriod;
    // Empty: the system's open-files dialog.
    ReadDocumentPicker pickDocuments;
    // What the desk is built with; its clock is the gate's too.
    TeacherDeskOptions desk;
};

// A date of the gate's cards: the medium date with the year, in local time, in
// the interface language's digits.
QString readGateDate(const QDateTime& time, bool arabic);

class TeacherGateScreen : public ZorvaThemedWidget {
    Q_OBJECT
public:
    // `suggested` is the student's identity the door knows, the form's first answer.
    TeacherGateScreen(std::shared_ptr<ReadTeacherService> service, ReadStudent suggested,
                      TeacherGateOptions options = {}, QWidget* parent = nullptr);
    ~TeacherGateScreen() override;

    const std::optional<ReadStanding>& standing() const { return m_standing; }
    bool failed() const { return bool(m_error); }
    bool formOpen() const { return m_formOpen; }
    bool rechecking() const;
    // While the standing says the account teaches.
    TeacherDeskScreen* desk() const { return m_desk; }
    ReadApplicationForm* form() const { return m_form; }

    QCoro::Task<> load();
    void retry();
    QCoro::Task<> withdraw();
    QCoro::Task<> filed(ReadApplication application);
    void openForm();

signals:
    void shown();

protected:
    void restyle() override;

private:
    ReadStudent initialFor(const ReadStanding& standing) const;
    bool banned(const ReadStanding& standing) const;
    void rebuild();
    QWidget* makeCards();
    void dropForm();

    std::shared_ptr<ReadTeacherService> m_service;
    ReadStudent m_suggested;
    TeacherGateOptions m_options;
    Clock& m_clock;
    std::shared_ptr<bool> m_alive;

    std::optional<ReadStanding> m_standing;
    std::exception_ptr m_error;
    bool m_formOpen = false;
    bool m_withdrawing = false;
    std::unique_ptr<ClockTimer> m_recheck;

    ZorvaBodySlot* m_slot = nullptr;
    QPointer<TeacherDeskScreen> m_desk;
    QPointer<ReadApplicationForm> m_form;
};

} // namespace zorva
