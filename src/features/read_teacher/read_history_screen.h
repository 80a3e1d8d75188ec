#pragma once
// The past read-to-a-teacher sessions of this account, as a student or as a
// teacher: a row per session with its length and rating, the student's rating
// of an unrated session, and the report of the other side to the makers.

#include "content/live/read_teacher_models.h"

#include <QCoroTask>
#include <QList>
#include <QUrl>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <optional>


namespace zorva {

class ReadTeacherService;
class ZorvaBodySlot;

// Where a report goes, from its message; none when this build names no support
// number, and then no report is offered.
using ReadReportAddress = std::function<std::optional<QUrl>(const QString& message)>;
// This build's address (ReadReport::address).
ReadReportAddress readBuildReportAddress();

class ReadHistoryScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kRouteName = "read-teacher-history";

    // `gender` is the viewer's; `asTeacher` lists the sessions the viewer taught.
    ReadHistoryScreen(ReadTeacherService& service, ReadGender gender, bool asTeacher,
                      ReadReportAddress reportAddress = readBuildReportAddress(), QWidget* parent = nullptr);
    // The openers' form: the page shares the service.
    ReadHistoryScreen(std::shared_ptr<ReadTeacherService> service, ReadGender gender, bool asTeacher,
                      ReadReportAddress reportAddress = readBuildReportAddress(), QWidget* parent = nullptr);
    ~ReadHistoryScreen() override;

    bool asTeacher() const { return m_asTeacher; }
    // The sessions last loaded; empty while loading or after a failure.
    const QList<ReadRequest>& sessions() const { return m_sessions; }
    bool loading() const { return m_loading; }
    // Asks the service again and shows what it answers.
    void reload();

signals:
    // A load finished, well or not, and the body shows its result.
    void loaded();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QCoro::Task<> load();
    void showBody();
    QWidget* buildList();
    QCoro::Task<> rate(ReadRequest session);
    void leave();

    std::shared_ptr<ReadTeacherService> m_serviceHold;
    ReadTeacherService& m_service;
    ReadGender m_gender;
    bool m_asTeacher;
    ReadReportAddress m_reportAddress;
    QList<ReadRequest> m_sessions;
    std::exception_ptr m_failure;
    bool m_loading = false;
    int m_generation = 0;
    ZorvaBodySlot* m_body = nullptr;
};

// Pushes the history as the page "read-teacher-history" over `context`.
void openReadHistory(QWidget* context, std::shared_ptr<ReadTeacherService> service, ReadGender gender, bool asTeacher);

// The report of the other side of `session`; nothing happens when `address`
// gives no link for the report.
QCoro::Task<> showReadReport(QWidget* context, ReadRequest session, bool asTeacher,
                             ReadReportAddress address = readBuildReportAddress());

} // namespace zorva
