/*
 * Turns the classroom's records into JSON and back, and holds the small sums they need. A reader
 * refuses anything but an object, takes its fields through the helpers at the top, and returns
 * nullopt once a required field is missing, so a caller gets a usable record or none. Fields that
 * are not required fall back to an empty text, 0 or an empty list. The lists inside a submission
 * go through classroomListOf, which calls each element's own fromJson and drops what it refuses,
 * so one bad session does not cost the whole submission. Writer and reader share key names as
 * plain strings: rename a key in both or the value is lost.
 */
#include "features/classroom/classroom_records.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zorva {

namespace {

// A missing key reads as absent; anything present is read leniently.
std::optional<qint64> classroomInt(const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end())
        return std::nullopt;
    return jsonLenientInt(*found);
}

// Suits fields where missing and 0 mean the same, such as due. Fields that must tell the two
// apart, such as from and week, call classroomInt instead.
qint64 classroomIntOr0(const Json& object, const char* key) { return classroomInt(object, key).value_or(0); }

// A missing key gives a null QString, which isEmpty() treats like an empty one, so the checks for
// required ids need only one test.
QString classroomText(const Json& object, const char* key)
{
    const auto found = object.find(key);
    return found == object.end() ? QString() : jsonTextForm(*found);
}

// The clamp works on the 64-bit value before it is narrowed: 4294967297 becomes 100, where
// narrowing first would wrap it to 1. A missing score reads as 0.
int classroomScore(const Json& object, const char* key)
{
    return int(std::clamp<qint64>(classroomIntOr0(object, key), 0, 100));
}

// The pointer leads into the object passed in, so it is good only while that JSON lives unchanged.
// nullptr stands for a missing key and for a value that is not an array.
const Json* classroomList(const Json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_array() ? &*found : nullptr;
}

// The millis count from the epoch in UTC; the result shows that instant in the computer's own time
// zone.
QDateTime classroomLocalTime(qint64 millis) { return QDateTime::fromMSecsSinceEpoch(millis); }

} // namespace

int classroomRoundedMean(const std::vector<qint64>& values)
{
    // Keeps the division below from becoming 0 / 0.
    if (values.empty())
        return 0;
    qint64 sum = 0;
    for (qint64 value : values)
        sum += value;
    // For 85 and 86 the sum is 171 and the mean 85.5, which gives 86; integer division would give
    // 85.
    return int(std::llround(double(sum) / double(values.size())));
}

Json RosterStudent::toJson() const
{
    return Json{{"id", id}, {"name", name}, {"halaqa", halaqaId}, {"key", publicKeyHex}, {"last", lastSubmissionMillis}};
}

std::optional<RosterStudent> RosterStudent::fromJson(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    RosterStudent student;
    student.id = classroomText(value, "id");
    // The id is the one required field, as the other records point to a student by it. A student
    // without a name or group is still read.
    if (student.id.isEmpty())
        return std::nullopt;
    student.name = classroomText(value, "name");
    student.halaqaId = classroomText(value, "halaqa");
    student.publicKeyHex = classroomText(value, "key");
    student.lastSubmissionMillis = classroomIntOr0(value, "last");
    return student;
}

Json Halaqa::toJson() const { return Json{{"id", id}, {"name", name}}; }

std::optional<Halaqa> Halaqa::fromJson(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    // Filled by position, id before name. Both are QString, so swapping the members in the struct
    // would swap the values without a compile error.
    Halaqa halaqa{classroomText(value, "id"), classroomText(value, "name")};
    if (halaqa.id.isEmpty())
        return std::nullopt;
    return halaqa;
}

std::optional<QDateTime> Assignment::dueAt() const
{
    // Without this test a task with no deadline would show as due at the start of 1970.
    if (due == 0)
        return std::nullopt;
    return classroomLocalTime(due);
}

// Leaves out id, teacher, student and issued, so a copy issued again later with the same title,
// pages, deadline and note still counts as the same work. Use operator== where those fields matter
// too.
bool Assignment::sameWork(const Assignment& other) const
{
    return title == other.title && from == other.from && to == other.to && due == other.due && note == other.note;
}

Json Assignment::toJson() const
{
    return Json{{"id", id},         {"teacher", teacher}, {"studentId", studentId}, {"studentName", studentName},
                {"title", title},   {"from", from},       {"to", to},               {"issued", issued},
                {"due", due},       {"note", note}};
}

std::optional<Assignment> Assignment::fromJson(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    Assignment assignment;
    assignment.id = classroomText(value, "id");
    assignment.studentId = classroomText(value, "studentId");
    const std::optional<qint64> from = classroomInt(value, "from");
    const std::optional<qint64> to = classroomInt(value, "to");
    // A page range has no sensible default, so a missing page or one below 1 refuses the
    // assignment. Each pointer test stands before the dereference it protects, so keep the order
    // of this condition.
    if (assignment.id.isEmpty() || assignment.studentId.isEmpty() || !from || *from < 1 || !to || *to < 1)
        return std::nullopt;
    assignment.teacher = classroomText(value, "teacher");
    assignment.studentName = classroomText(value, "studentName");
    assignment.title = classroomText(value, "title");
    assignment.from = *from;
    assignment.to = *to;
    assignment.issued = classroomIntOr0(value, "issued");
    assignment.due = classroomIntOr0(value, "due");
    assignment.note = classroomText(value, "note");
    return assignment;
}

Json SubmittedSession::toJson() const
{
    // Started as an array so that a session without pages writes an empty list; a plain Json would
    // be written as null.
    Json pageList = Json::array();
    for (int page : pages)
        pageList.push_back(page);
    return Json{{"id", id},       {"at", at},       {"pages", pageList}, {"words", words},
                {"mistakes", mistakes}, {"score", score}, {"note", note}};
}

std::optional<SubmittedSession> SubmittedSession::fromJson(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    SubmittedSession session;
    session.id = classroomText(value, "id");
    if (session.id.isEmpty())
        return std::nullopt;
    session.at = classroomIntOr0(value, "at");
    if (const Json* list = classroomList(value, "pages")) {
        for (const Json& entry : *list) {
            const std::optional<qint64> page = jsonLenientInt(entry);
            // Both bounds are tested on the 64-bit value, before it is narrowed to int. An unfit
            // page is skipped alone: 12, 0, 11 is read as 12, 11.
            if (page && *page >= 1 && *page <= std::numeric_limits<int>::max())
                session.pages.push_back(int(*page));
        }
    }
    session.words = classroomIntOr0(value, "words");
    session.mistakes = classroomIntOr0(value, "mistakes");
    session.score = classroomScore(value, "score");
    session.note = classroomText(value, "note");
    return session;
}

Json SubmittedMistake::toJson() const { return Json{{"s", s}, {"a", a}, {"w", w}, {"t", t}, {"n", n}}; }

std::optional<SubmittedMistake> SubmittedMistake::fromJson(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    const std::optional<qint64> s = classroomInt(value, "s");
    const std::optional<qint64> a = classroomInt(value, "a");
    const std::optional<qint64> w = classroomInt(value, "w");
    const std::optional<qint64> n = classroomInt(value, "n");
    // The text t may be empty, since the report can name the word by s, a and w. The four numbers
    // may not be missing, and a count below 1 is no mistake.
    if (!s || !a || !w || !n || *n < 1)
        return std::nullopt;
    return SubmittedMistake{*s, *a, *w, classroomText(value, "t"), *n};
}

QDateTime Submission::submittedAt() const { return classroomLocalTime(at); }

// Lengths are counted in UTF-16 units, and the cap itself still fits: an id of 128 passes, one of
// 129 does not. fromJson does not call this, so code that takes in a submission has to ask for it.
bool Submission::withinLimits() const
{
    const auto idFits = [](const QString& text) { return text.size() <= kMaxSubmittedId; };
    if (!idFits(id) || !idFits(studentId) || studentName.size() > kMaxSubmittedName)
        return false;
    return std::all_of(done.begin(), done.end(), idFits) &&
           std::all_of(sessions.begin(), sessions.end(), [&](const SubmittedSession& s) { return idFits(s.id); }) &&
           std::all_of(mistakes.begin(), mistakes.end(),
                       [](const SubmittedMistake& m) { return m.t.size() <= kMaxSubmittedWord; });
}

int Submission::averageScore() const
{
    // Widened to qint64 so that sessions share the rounding that the report uses for grades.
    std::vector<qint64> scores;
    for (const SubmittedSession& session : sessions)
        scores.push_back(session.score);
    return classroomRoundedMean(scores);
}

Json Submission::toJson() const
{
    Json doneList = Json::array();
    for (const QString& id : done)
        doneList.push_back(id);
    Json object{{"id", id},
                {"studentId", studentId},
                {"studentName", studentName},
                {"at", at},
                {"done", doneList},
                {"sessions", classroomJsonOf(sessions)},
                {"mistakes", classroomJsonOf(mistakes)},
                {"key", key}};
    // Left out when unknown, so that reading it back gives unknown again and not 0 pages, which is
    // a real figure.
    if (week)
        object["week"] = *week;
    return object;
}

std::optional<Submission> Submission::fromJson(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    Submission submission;
    submission.id = classroomText(value, "id");
    submission.studentId = classroomText(value, "studentId");
    if (submission.id.isEmpty() || submission.studentId.isEmpty())
        return std::nullopt;
    submission.studentName = classroomText(value, "studentName");
    submission.at = classroomIntOr0(value, "at");
    if (const Json* list = classroomList(value, "done")) {
        for (const Json& entry : *list) {
            // Dropped before jsonTextForm sees it, so a null can never turn into an id.
            if (entry.is_null())
                continue;
            QString id = jsonTextForm(entry);
            if (!id.isEmpty())
                submission.done.push_back(std::move(id));
        }
    }
    if (const Json* list = classroomList(value, "sessions"))
        submission.sessions = classroomListOf<SubmittedSession>(*list);
    if (const Json* list = classroomList(value, "mistakes"))
        submission.mistakes = classroomListOf<SubmittedMistake>(*list);
    submission.key = classroomText(value, "key");
    const std::optional<qint64> week = classroomInt(value, "week");
    // A negative count makes the week unknown but keeps the submission; 0 is kept as a count.
    if (week && *week >= 0)
        submission.week = *week;
    return submission;
}

// The assignment decides when both ids are set. The prefix keeps an assignment and a session with
// equal ids apart: for student st_1 and the id x, one gives a:st_1:x and the other s:st_1:x.
QString Grade::id() const
{
    if (!assignmentId.isEmpty())
        return QStringLiteral("a:") + studentId + u':' + assignmentId;
    return QStringLiteral("s:") + studentId + u':' + sessionId;
}

Json Grade::toJson() const
{
    return Json{{"studentId", studentId}, {"assignmentId", assignmentId}, {"sessionId", sessionId},
                {"score", score},         {"note", note},                 {"at", at}};
}

std::optional<Grade> Grade::fromJson(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    Grade grade;
    grade.studentId = classroomText(value, "studentId");
    grade.assignmentId = classroomText(value, "assignmentId");
    grade.sessionId = classroomText(value, "sessionId");
    // With neither id, id() would give the same text for every such grade of a student, and they
    // would take each other's place.
    if (grade.studentId.isEmpty() || (grade.assignmentId.isEmpty() && grade.sessionId.isEmpty()))
        return std::nullopt;
    grade.score = classroomScore(value, "score");
    grade.note = classroomText(value, "note");
    grade.at = classroomIntOr0(value, "at");
    return grade;
}

} // namespace zorva
