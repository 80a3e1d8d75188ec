/*
 * Checks the class records' JSON readers on damaged input, then drives the store through a fake
 * profile store held in memory. The store tests act through the public coroutines, waiting for
 * each one, and compare both what the store returns and the raw JSON underneath. Each test builds
 * its state step by step, so the order of calls matters: later expectations count the records that
 * earlier saves, imports and deletes left behind.
 */
#include "features/classroom/classroom_store.h"

#include "support/fake_tool_data.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

TEST(ClassroomRecordsTest, ReadersAreLenientAndRefuseRecordsWithoutTheirRequiredFields)
{
    // A stored list with every kind of damage the readers meet.
    const Json students = Json::parse(R"([
        {"id": "", "name": "empty id"}, {"name": "no id"}, 7,
        {"id": 12, "name": 5, "halaqa": "h1", "last": "1700"},
        {"id": "st_b", "last": 12.9}
    ])");
    const std::vector<RosterStudent> roster = classroomListOf<RosterStudent>(students);
    // Of the five entries, the empty id, the missing id and the bare 7 are dropped.
    ASSERT_EQ(roster.size(), 2u);
    // Scalars of the wrong type are converted: the numbers 12 and 5 become text and the text
    // "1700" becomes a number. The fraction 12.9 in the next record is cut to 12.
    EXPECT_EQ(roster[0], (RosterStudent{u"12"_qs, u"5"_qs, u"h1"_qs, {}, 1700}));
    EXPECT_EQ(roster[1].lastSubmissionMillis, 12);

    struct Case {
        const char* what;
        const char* json;
        bool kept;
    };
    // Each refused case differs from the whole one in a single field, so a failure points at one
    // rule. The whole case also shows that "3" as text is accepted for a number.
    const Case assignments[] = {
        {"whole", R"({"id":"a","studentId":"s","from":1,"to":"3"})", true},
        {"from 0", R"({"id":"a","studentId":"s","from":0,"to":3})", false},
        {"to missing", R"({"id":"a","studentId":"s","from":1})", false},
        {"no student", R"({"id":"a","from":1,"to":3})", false},
        {"to not a number", R"({"id":"a","studentId":"s","from":1,"to":"x"})", false},
    };
    for (const Case& c : assignments)
        EXPECT_EQ(Assignment::fromJson(Json::parse(c.json)).has_value(), c.kept) << c.what;

    // Damage inside a submission costs only the damaged part. Null and empty `done` entries go
    // while 3 becomes "3", the session without an id and the "junk" entry go, score 150 is held to
    // 100, and pages "0" and -2 are dropped. Mistakes with `n` missing or 0 are dropped, and week
    // -1 reads as no week.
    const Json submission = Json::parse(R"({"id":"sub_1","studentId":"s","at":"50","done":[null,"","a1",3],
        "sessions":[{"id":"x","score":150,"pages":[3,"0",-2,"7"]},{"score":20},"junk"],
        "mistakes":[{"s":2,"a":255,"w":3,"n":4},{"s":1,"a":1,"w":1},{"s":1,"a":1,"w":2,"n":0}],
        "week":-1})");
    const std::optional<Submission> read = Submission::fromJson(submission);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->at, 50);
    EXPECT_EQ(read->done, (std::vector<QString>{u"a1"_qs, u"3"_qs}));
    ASSERT_EQ(read->sessions.size(), 1u);
    EXPECT_EQ(read->sessions[0].score, 100);
    EXPECT_EQ(read->sessions[0].pages, (std::vector<int>{3, 7}));
    ASSERT_EQ(read->mistakes.size(), 1u);
    EXPECT_FALSE(read->week);
    // Written back in key order, without the absent week.
    EXPECT_EQ(jsonText(read->toJson()),
              uR"({"id":"sub_1","studentId":"s","studentName":"","at":50,"done":["a1","3"],"sessions":[{"id":"x","at":0,"pages":[3,7],"words":0,"mistakes":0,"score":100,"note":""}],"mistakes":[{"s":2,"a":255,"w":3,"t":"","n":4}],"key":""})"_qs);
    // Week 0 is a real value and must stay distinct from an absent week.
    Json withWeek = submission;
    withWeek["week"] = 0;
    EXPECT_EQ(Submission::fromJson(withWeek)->week, 0);

    // A score below the range is raised to 0. The second grade names neither a session nor an
    // assignment, so there is nothing to attach it to and it is refused.
    const std::optional<Grade> grade = Grade::fromJson(Json::parse(R"({"studentId":"s","sessionId":"x","score":-5})"));
    ASSERT_TRUE(grade);
    EXPECT_EQ(grade->score, 0);
    EXPECT_EQ(grade->id(), u"s:s:x");
    EXPECT_FALSE(Grade::fromJson(Json::parse(R"({"studentId":"s","score":50})")));
}

class ClassroomStoreTest : public ::testing::Test {
protected:
    void SetUp() override { data.active = u"teacher"_qs; }
    void TearDown() override { test::drain(); }

    // Returns the stored JSON without passing it through the record readers, so tests can count
    // entries that `roster` would leave out.
    Json section() const { return data.stored(u"teacher"_qs, ClassroomStore::kSection); }
    static Submission submission(const QString& id, const QString& student, qint64 at)
    {
        Submission s;
        s.id = id;
        s.studentId = student;
        s.studentName = u"sent name"_qs;
        s.at = at;
        return s;
    }

    test::FakeToolData data;
    ClassroomStore store{data};
};

TEST_F(ClassroomStoreTest, ImportOutcomesPinOnlyAKeyTheTeacherTrustedAndRefuseOthers)
{
    // The store does not know the key "other". It has to survive each rewrite of the section,
    // which is checked after the imports.
    data.sections[{u"teacher"_qs, ClassroomStore::kSection}] = Json{{"other", "kept"}};
    // One student has no key and the other has KEY3 with a newest time of 900, so the cases reach
    // both the waiting and the filing branch.
    test::wait(store.saveStudent({u"s1"_qs, u"Student One"_qs, {}, {}, 0}));
    test::wait(store.saveStudent({u"s2"_qs, u"Student Two"_qs, {}, u"KEY3"_qs, 900}));
    using O = SubmissionImportOutcome;
    struct Case {
        const char* what;
        Submission submission;
        QString key;
        SubmissionImportResult expected;
        bool writes;
    };
    // The cases run in order on one store and build on each other: the second repeats the first to
    // show that an identical waiting file causes no write, and the third adds a second key for the
    // same student.
    const Case cases[] = {
        {"no key on file: it waits", submission(u"a"_qs, u"s1"_qs, 500), u"KEY1"_qs, {O::awaitingConfirmation, u"Student One"_qs}, true},
        {"the same file again still waits", submission(u"a"_qs, u"s1"_qs, 500), u"KEY1"_qs, {O::awaitingConfirmation, u"Student One"_qs}, false},
        {"a second computer waits beside it", submission(u"b"_qs, u"s1"_qs, 600), u"KEY2"_qs, {O::awaitingConfirmation, u"Student One"_qs}, true},
        {"not on the roster", submission(u"c"_qs, u"ghost"_qs, 600), u"KEY1"_qs, {O::unknownStudent, u"sent name"_qs}, false},
        {"older file of the key on file", submission(u"d"_qs, u"s2"_qs, 100), u"KEY3"_qs, {O::accepted, u"Student Two"_qs}, true},
        {"another machine than the one on file", submission(u"f"_qs, u"s2"_qs, 700), u"KEY1"_qs, {O::identityMismatch, u"Student Two"_qs}, false},
    };
    for (const Case& c : cases) {
        // The difference in `updates` counts the writes of this one import, which shows that a
        // refusal stops before the update.
        const int before = data.updates;
        EXPECT_EQ(test::wait(store.importSubmission(c.submission, c.key)), c.expected) << c.what;
        EXPECT_EQ(data.updates - before, c.writes ? 1 : 0) << c.what;
    }
    EXPECT_TRUE(test::wait(store.roster())[0].publicKeyHex.isEmpty()) << "nothing pinned without the teacher";
    EXPECT_EQ(test::wait(store.pendingDevices()),
              (std::vector<PendingDevice>{{u"s1"_qs, u"Student One"_qs, u"KEY2"_qs, u"sent name"_qs, 1, 600},
                                          {u"s1"_qs, u"Student One"_qs, u"KEY1"_qs, u"sent name"_qs, 1, 500}}));

    // The teacher trusts KEY1: its work is filed, the other computer's goes, and KEY1 is the key from now on.
    EXPECT_EQ(test::wait(store.trustDevice(u"s1"_qs, u"KEY1"_qs)), 1);
    EXPECT_TRUE(test::wait(store.pendingDevices()).empty());
    EXPECT_EQ(test::wait(store.importSubmission(submission(u"e"_qs, u"s1"_qs, 700), u"KEY1"_qs)),
              (SubmissionImportResult{O::accepted, u"Student One"_qs}));
    // Submission b was waiting under KEY2 before KEY1 was trusted. Sent again, it no longer waits,
    // because a different key is now on file.
    EXPECT_EQ(test::wait(store.importSubmission(submission(u"b"_qs, u"s1"_qs, 600), u"KEY2"_qs)).outcome,
              O::identityMismatch);
    EXPECT_EQ(test::wait(store.trustDevice(u"s1"_qs, u"KEY2"_qs)), 0) << "a key on file is not replaced";
    const std::vector<RosterStudent> roster = test::wait(store.roster());
    EXPECT_EQ(roster[0].publicKeyHex, u"KEY1");
    EXPECT_EQ(roster[0].lastSubmissionMillis, 700);
    // An older submission leaves the newest time in place.
    EXPECT_EQ(roster[1].lastSubmissionMillis, 900);
    const std::vector<Submission> received = test::wait(store.submissions());
    // The three are e at 700, a at 500 and d at 100, newest first. Submission a arrived through
    // `trustDevice`, the other two were filed directly.
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].id, u"e");
    EXPECT_EQ(received[0].key, u"KEY1");
    EXPECT_EQ(received[1].id, u"a");
    EXPECT_EQ(section()["other"], "kept");

    // Refused work goes; a student's waiting work is capped, the oldest going first.
    for (int i = 0; i < ClassroomStore::kMaxPendingPerStudent + 3; ++i)
        test::wait(store.importSubmission(submission(u"w"_qs + QString::number(i), u"s3"_qs, i), u"KEY9"_qs));
    EXPECT_TRUE(test::wait(store.pendingDevices()).empty()) << "s3 is not on the roster";
    // Imports made before the student existed left nothing behind, so the same 23 ids can be sent
    // again. This time they wait, and the cap of 20 pushes out the first three, w0 to w2.
    test::wait(store.saveStudent({u"s3"_qs, u"Three"_qs, {}, {}, 0}));
    for (int i = 0; i < ClassroomStore::kMaxPendingPerStudent + 3; ++i)
        test::wait(store.importSubmission(submission(u"w"_qs + QString::number(i), u"s3"_qs, i), u"KEY9"_qs));
    const std::vector<PendingDevice> waiting = test::wait(store.pendingDevices());
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0].waiting, ClassroomStore::kMaxPendingPerStudent);
    test::wait(store.refuseDevice(u"s3"_qs, u"KEY9"_qs));
    EXPECT_TRUE(test::wait(store.pendingDevices()).empty());
    // Refusing a key drops its work but pins nothing, so the student still has no key.
    EXPECT_TRUE(test::wait(store.roster())[2].publicKeyHex.isEmpty());

    // Without an active profile nothing can be stored: an import returns the default result, whose
    // outcome is `unknownStudent`, and reads come back empty.
    data.active.reset();
    EXPECT_EQ(test::wait(store.importSubmission(submission(u"z"_qs, u"s1"_qs, 1), u"KEY1"_qs)).outcome, O::unknownStudent);
    EXPECT_TRUE(test::wait(store.roster()).empty());
}

TEST_F(ClassroomStoreTest, DeletesTakeWhatBelongsAndLeaveTheRest)
{
    // The entry with the empty id is one the readers drop. It disappears as soon as the roster is
    // rewritten, which happens when submission x is filed for s2 below.
    data.sections[{u"teacher"_qs, ClassroomStore::kSection}] = Json::parse(R"({"students":[{"id":""},
        {"id":"s1","name":"One","halaqa":"h1"},{"id":"s2","name":"Two","halaqa":"h1","key":"K"},{"id":"s3","halaqa":"h2"}],
        "halaqat":[{"id":"h1","name":"A"},{"id":"h2","name":"B"},{"id":"h3","name":"Empty"}]})");
    test::wait(store.saveAssignment({u"a1"_qs, {}, u"s1"_qs, {}, {}, 1, 2, 10, 0, {}}));
    test::wait(store.saveAssignment({u"a2"_qs, {}, u"s2"_qs, {}, {}, 1, 2, 20, 0, {}}));
    test::wait(store.importSubmission(submission(u"x"_qs, u"s2"_qs, 5), u"K"_qs));
    // Student s3 has no key, so y waits in "pending" while x, signed by the key on file, is
    // received at once.
    test::wait(store.importSubmission(submission(u"y"_qs, u"s3"_qs, 6), u"K3"_qs));
    test::wait(store.saveGrade({u"s1"_qs, u"a1"_qs, {}, 80, {}, 1}));
    // Same student and same assignment as the grade before, so 90 replaces 80 and the total stays
    // at two.
    test::wait(store.saveGrade({u"s1"_qs, u"a1"_qs, {}, 90, u"better"_qs, 2}));
    test::wait(store.saveGrade({u"s2"_qs, {}, u"x"_qs, 70, {}, 3}));
    ASSERT_EQ(test::wait(store.grades()).size(), 2u);
    EXPECT_EQ(test::wait(store.grades())[0].score, 90);
    EXPECT_EQ(test::wait(store.assignmentsIssued())[0].id, u"a2");

    // An empty group: only "halaqat" changes, the stored roster (its bad entry too) stays.
    data.sections[{u"teacher"_qs, ClassroomStore::kSection}]["students"].push_back(Json{{"id", ""}});
    test::wait(store.deleteHalaqa(u"h3"_qs));
    // Four are the three students plus the bad entry just added. A roster rewrite would have
    // brought this down to three.
    EXPECT_EQ(section()["students"].size(), 4u);
    EXPECT_EQ(section()["halaqat"].size(), 2u);

    test::wait(store.deleteHalaqa(u"h1"_qs));
    std::vector<RosterStudent> roster = test::wait(store.roster());
    ASSERT_EQ(roster.size(), 3u);
    EXPECT_EQ(roster[0].halaqaId, u"");
    EXPECT_EQ(roster[1].publicKeyHex, u"K");
    EXPECT_EQ(roster[2].halaqaId, u"h2");
    // Clearing the group of s1 and s2 rewrote the roster, and the bad entry went with it.
    EXPECT_EQ(section()["students"].size(), 3u);

    // Takes assignment a2, submission x and the grade for x along, which leaves a1 and its grade
    // for the counts below.
    test::wait(store.deleteStudent(u"s2"_qs));
    EXPECT_EQ(test::wait(store.roster()).size(), 2u);
    EXPECT_EQ(test::wait(store.pendingDevices()).size(), 1u) << "s3's waiting work stays";
    test::wait(store.deleteStudent(u"s3"_qs));
    EXPECT_TRUE(test::wait(store.pendingDevices()).empty()) << "and goes with s3";
    EXPECT_EQ(test::wait(store.roster()).size(), 1u);
    EXPECT_EQ(test::wait(store.assignmentsIssued()).size(), 1u);
    EXPECT_TRUE(test::wait(store.submissions()).empty());
    ASSERT_EQ(test::wait(store.grades()).size(), 1u);

    // Deleting an assignment keeps its grade.
    test::wait(store.deleteAssignment(u"a1"_qs));
    EXPECT_TRUE(test::wait(store.assignmentsIssued()).empty());
    EXPECT_EQ(test::wait(store.grades()).size(), 1u);
}

// The six saves are started before any is waited for. If they read the same starting roster and
// wrote independently, later writes would overwrite earlier ones and fewer than six students would
// remain.
TEST_F(ClassroomStoreTest, ChangesStartedTogetherAllLand)
{
    std::vector<QCoro::Task<>> tasks;
    for (int i = 0; i < 6; ++i)
        tasks.push_back(store.saveStudent({u"s"_qs + QString::number(i), {}, {}, {}, 0}));
    for (QCoro::Task<>& task : tasks)
        test::wait(std::move(task));
    EXPECT_EQ(test::wait(store.roster()).size(), 6u);
}

} // namespace
} // namespace zorva
