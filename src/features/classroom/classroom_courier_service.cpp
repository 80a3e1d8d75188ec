/*
 * Stored class records become signed text files here, and such files become records again, with
 * one building and one importing method for each side. Building gathers data from the stores and
 * issues it under the device identity and the sender's name. Importing parses the text for the one
 * kind it accepts, checks the payload and only then hands it to a store; a refused file comes back
 * as a CourierFailure value. The student id links both directions: it arrives with an assignment
 * file and goes back in each submission.
 */
#include "features/classroom/classroom_courier_service.h"

#include "features/classroom/classroom_store.h"
#include "features/mistakes/word_mistake_store.h"
#include "features/mushaf/reading_log.h"
#include "features/tasmee/tasmee_session_store.h"
#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "utils/clock.h"

namespace zorva {

ClassroomCourierService::ClassroomCourierService(DeviceIdentity identity, ProfileManager& profiles, Clock& clock)
    : m_identity(std::move(identity)), m_profiles(profiles), m_clock(clock)
{
}

QString ClassroomCourierService::senderName() const
{
    // With no active profile the name is empty, and an assignment file is still issued.
    const std::optional<ProfileModel> active = m_profiles.activeProfile();
    return active ? ProfileDisplayName::displayName(*active, AppLocalizations::of()) : QString();
}

QCoro::Task<QString> ClassroomCourierService::buildAssignmentFile(RosterStudent student) const
{
    const ClassroomStore store(m_profiles);
    const std::vector<Assignment> issued = co_await store.assignmentsIssued();
    // Starts as an array, so a student with no assignments gets an empty list and not null. The
    // loop keeps the order in which the store gave them.
    Json list = Json::array();
    for (const Assignment& assignment : issued) {
        if (assignment.studentId == student.id)
            list.push_back(assignment.toJson());
    }
    Json payload{{"studentId", student.id}, {"studentName", student.name}, {"assignments", list}};
    const CourierDocument document =
        CourierDocument::issue(m_identity, senderName(), CourierKind::assignment, std::move(payload), m_clock);
    co_return document.encode();
}

QCoro::Task<SubmissionFileOutcome> ClassroomCourierService::importSubmissionFile(QString text) const
{
    const CourierParseResult parsed = CourierDocument::parse(text, CourierKind::submission);
    // A rejected file must leave here, since std::get below throws when the result holds no
    // accepted document.
    if (const auto* rejected = std::get_if<CourierRejected>(&parsed))
        co_return CourierFailure{rejected->rejection};
    // Refers into parsed, which lives as long as the coroutine, so it stays valid across the wait
    // below.
    const CourierDocument& document = std::get<CourierAccepted>(parsed).document;
    const std::optional<Submission> submission = Submission::fromJson(document.payload);
    // Names the teacher's screens draw: a longer one is no student's.
    if (!submission || !submission->withinLimits() || document.issuerName.size() > kMaxSubmittedName)
        co_return CourierFailure{CourierRejection::badPayload};
    const ClassroomStore store(m_profiles);
    QCoro::Task<SubmissionImportResult> filing = store.importSubmission(*submission, document.issuerPublicKey);
    const SubmissionImportResult result = co_await std::move(filing);
    co_return SubmissionFileResult{document.issuerName, {result}};
}

QCoro::Task<std::optional<QString>> ClassroomCourierService::buildSubmissionFile() const
{
    const StudentWorkStore work(m_profiles);
    const QString studentId = co_await work.studentId();
    if (studentId.isEmpty())
        co_return std::nullopt;
    const TasmeeSessionStore tasmee(m_profiles);
    const std::vector<TasmeeSession> sessions = co_await tasmee.list();
    WordMistakeStore mistakeStore(m_profiles);
    const WordMistakeMap mistakes = co_await mistakeStore.read();
    const QStringList done = co_await work.doneIds();

    // One reading of the clock gives the submission's time, its id and the day from which the
    // pages are counted, so these three agree even around midnight.
    const QDateTime now = m_clock.now();
    Submission submission;
    submission.at = now.toMSecsSinceEpoch();
    // Without an active profile there is no log to count, and the week keeps its default.
    if (const std::optional<QString> profileId = m_profiles.activeId()) {
        QCoro::Task<int> counting = ReadingLog::pagesInLastDays(m_profiles, *profileId, now.date());
        const int week = co_await std::move(counting);
        submission.week = week;
    }
    // For student 7 at 5000 ms the id is "sub_7_5000", so a file built at a later millisecond gets
    // an id of its own.
    submission.id = QStringLiteral("sub_") + studentId + u'_' + QString::number(submission.at);
    submission.studentId = studentId;
    submission.studentName = senderName();
    for (const QString& id : done)
        submission.done.push_back(id);
    for (const TasmeeSession& session : sessions) {
        SubmittedSession sent;
        sent.id = session.id;
        sent.at = session.from;
        sent.pages = session.pages;
        sent.words = session.words;
        // Only the number of marks goes with the session, not the marks themselves.
        sent.mistakes = qint64(session.marks.size());
        sent.score = session.score();
        sent.note = session.note;
        submission.sessions.push_back(std::move(sent));
    }
    // Filled by position, so the order here must follow the fields of SubmittedMistake. The map's
    // key is not sent.
    for (const auto& [key, mark] : mistakes)
        submission.mistakes.push_back(SubmittedMistake{mark.s, mark.a, mark.w, mark.t, mark.n});
    const CourierDocument document =
        CourierDocument::issue(m_identity, senderName(), CourierKind::submission, submission.toJson(), m_clock);
    co_return document.encode();
}

QCoro::Task<AssignmentFileOutcome> ClassroomCourierService::importAssignmentFile(QString text) const
{
    const CourierParseResult parsed = CourierDocument::parse(text, CourierKind::assignment);
    if (const auto* rejected = std::get_if<CourierRejected>(&parsed))
        co_return CourierFailure{rejected->rejection};
    const CourierDocument& document = std::get<CourierAccepted>(parsed).document;
    // A missing id becomes an empty string, so it is refused by the same check as an empty one.
    const auto studentIdValue = document.payload.find("studentId");
    const QString studentId =
        studentIdValue == document.payload.end() ? QString() : jsonTextForm(*studentIdValue);
    if (studentId.isEmpty())
        co_return CourierFailure{CourierRejection::badPayload};
    std::vector<Assignment> assignments;
    const auto list = document.payload.find("assignments");
    // A file without the list is still accepted: it brings no assignments but passes the student
    // id on to the work store.
    if (list != document.payload.end())
        assignments = classroomListOf<Assignment>(*list);
    const StudentWorkStore work(m_profiles);
    QCoro::Task<AssignmentImportResult> importing =
        work.importAssignments(std::move(assignments), document.issuerPublicKey, studentId, document.issuerName);
    const AssignmentImportResult result = co_await std::move(importing);
    co_return result;
}

} // namespace zorva
