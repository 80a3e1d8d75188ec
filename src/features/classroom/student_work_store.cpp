/*
 * Keeps a student's assignments, done marks and paired teacher in one JSON section of the active
 * profile. Readers fetch the section and pick their part, treating missing values as empty.
 * Writers pass a function to update(), which hands it the section to change in place. The first
 * successful import pins the teacher's key, later imports must carry the same key, and
 * unpairTeacher() clears the pin along with the work.
 */
#include "features/classroom/student_work_store.h"

#include "features/classroom/classroom_section.h"

#include <algorithm>

namespace zorva {

namespace {

// A stored value of the wrong type reads as missing.
QString studentWorkText(const Json& section, const char* key) { return jsonString(section, key).value_or(QString()); }

std::vector<Assignment> studentWorkStored(const Json& section)
{
    const auto found = section.find("assignments");
    return found == section.end() ? std::vector<Assignment>() : classroomListOf<Assignment>(*found);
}

// Reads the done ids in stored order, leaving out nulls, empty texts and repeats: ["a", null, "a",
// "b"] gives a, b. A value that is not an array counts as no ids.
QStringList studentWorkDone(const Json& section)
{
    QStringList done;
    const auto found = section.find("done");
    if (found == section.end() || !found->is_array())
        return done;
    for (const Json& entry : *found) {
        if (entry.is_null())
            continue;
        const QString id = jsonTextForm(entry);
        if (!id.isEmpty() && !done.contains(id))
            done << id;
    }
    return done;
}

// Work with a due time comes first, the earliest due on top; work without one (due 0) follows, the
// latest issued on top. Dues 5, 0, 3 become 3, 5, 0. The sort is stable, so ties keep their stored
// order.
void studentWorkSort(std::vector<Assignment>& list)
{
    std::stable_sort(list.begin(), list.end(), [](const Assignment& a, const Assignment& b) {
        if ((a.due != 0) != (b.due != 0))
            return a.due != 0;
        if (a.due != 0)
            return a.due < b.due;
        return a.issued > b.issued;
    });
}

} // namespace

QCoro::Task<Json> StudentWorkStore::section() const
{
    QCoro::Task<Json> reading = readActiveSection(m_profiles, kSection);
    Json stored = co_await std::move(reading);
    co_return stored;
}

QCoro::Task<> StudentWorkStore::update(std::function<void(Json&)> change) const
{
    QCoro::Task<> changing = changeActiveSection(m_profiles, kSection, std::move(change));
    co_await std::move(changing);
}

QCoro::Task<QString> StudentWorkStore::studentId() const
{
    const Json stored = co_await section();
    co_return studentWorkText(stored, "studentId");
}

// Both fields come from a single read of the section, so the name and the key belong together.
QCoro::Task<PairedTeacher> StudentWorkStore::teacher() const
{
    const Json stored = co_await section();
    co_return PairedTeacher{studentWorkText(stored, "teacherName"), studentWorkText(stored, "teacherKey")};
}

QCoro::Task<std::vector<Assignment>> StudentWorkStore::assignments() const
{
    const Json stored = co_await section();
    std::vector<Assignment> list = studentWorkStored(stored);
    studentWorkSort(list);
    co_return list;
}

QCoro::Task<QStringList> StudentWorkStore::doneIds() const
{
    const Json stored = co_await section();
    co_return studentWorkDone(stored);
}

QCoro::Task<> StudentWorkStore::setDone(QString id, bool done) const
{
    std::function<void(Json&)> change = [id, done](Json& s) {
        QStringList ids = studentWorkDone(s);
        const bool has = ids.contains(id);
        // Nothing to change, so the section is left as it is. Otherwise the list is written back
        // as studentWorkDone() read it, without nulls or repeats.
        if (has == done)
            return;
        if (done)
            ids << id;
        else
            ids.removeAll(id);
        Json list = Json::array();
        for (const QString& entry : std::as_const(ids))
            list.push_back(entry);
        s["done"] = list;
    };
    QCoro::Task<> changing = update(std::move(change));
    co_await std::move(changing);
}

// Merges incoming work into the section. An empty list or a different pinned key returns before
// anything is written, and a mismatch reports the stored teacher's name, not the sender's. The
// done marks are left alone, so work already ticked off stays so after an update.
AssignmentImportResult StudentWorkStore::importInto(Json& section, const std::vector<Assignment>& incoming,
                                                    const QString& teacherKeyHex, const QString& studentId,
                                                    const QString& teacherName)
{
    if (incoming.empty())
        return {AssignmentImportOutcome::empty, 0, 0, teacherName};
    const QString pinned = studentWorkText(section, "teacherKey");
    if (!pinned.isEmpty() && pinned != teacherKeyHex)
        return {AssignmentImportOutcome::teacherMismatch, 0, 0, studentWorkText(section, "teacherName")};
    std::vector<Assignment> kept = studentWorkStored(section);
    studentWorkSort(kept);
    int added = 0;
    int updated = 0;
    for (const Assignment& assignment : incoming) {
        // Searched afresh for each item, because push_back() may move the list's storage. An id
        // that comes twice in one import is therefore matched against its first copy.
        const auto found = std::find_if(kept.begin(), kept.end(), [&](const Assignment& a) { return a.id == assignment.id; });
        if (found == kept.end()) {
            kept.push_back(assignment);
            ++added;
        } else if (!found->sameWork(assignment)) {
            *found = assignment;
            ++updated;
        }
    }
    section["assignments"] = classroomJsonOf(kept);
    section["teacherKey"] = teacherKeyHex;
    section["teacherName"] = teacherName;
    section["studentId"] = studentId;
    // New work outranks changed work: 1 added and 2 updated gives accepted, 0 and 2 gives updated,
    // 0 and 0 gives duplicate. A duplicate import still stores the teacher's name and the student
    // id again.
    const AssignmentImportOutcome outcome = added > 0     ? AssignmentImportOutcome::accepted
                                            : updated > 0 ? AssignmentImportOutcome::updated
                                                          : AssignmentImportOutcome::duplicate;
    return {outcome, added, updated, teacherName};
}

QCoro::Task<AssignmentImportResult> StudentWorkStore::importAssignments(std::vector<Assignment> incoming,
                                                                        QString teacherKeyHex, QString studentId,
                                                                        QString teacherName) const
{
    // The result is shared with the change function, which update() takes over, so it can be read
    // here after the wait. Until that function has run it holds the empty outcome.
    auto result = std::make_shared<AssignmentImportResult>();
    *result = {AssignmentImportOutcome::empty, 0, 0, teacherName};
    std::function<void(Json&)> change = [result, incoming, teacherKeyHex, studentId, teacherName](Json& s) {
        *result = importInto(s, incoming, teacherKeyHex, studentId, teacherName);
    };
    QCoro::Task<> changing = update(std::move(change));
    co_await std::move(changing);
    const AssignmentImportResult out = *result;
    co_return out;
}

QCoro::Task<> StudentWorkStore::unpairTeacher() const
{
    std::function<void(Json&)> change = [](Json& s) {
        // With teacherKey gone, importInto() finds no pin and accepts the next teacher's key.
        for (const char* key : {"teacherKey", "teacherName", "studentId", "assignments", "done"})
            s.erase(key);
    };
    QCoro::Task<> changing = update(std::move(change));
    co_await std::move(changing);
}

} // namespace zorva
