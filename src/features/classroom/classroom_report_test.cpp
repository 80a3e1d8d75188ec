/*
 * Checks the report's figures and its CSV against files kept beside the code. SetUp puts a stored
 * classroom section behind a ClassroomStore and reads the five lists through it, so the tests work
 * on records that have passed the real readers. One test looks at single figures and the group
 * filter; the other compares the whole export byte for byte and lets Python's csv module read it.
 */
#include "features/classroom/classroom_report.h"
#include "features/classroom/classroom_store.h"

#include "support/fake_tool_data.h"
#include "support/scoped_time_zone.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/wait.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Uses EXPECT and not ASSERT, which cannot be used in a function that returns a value. A file that
// won't open fails the test, yet the test goes on with empty bytes.
QByteArray reportTestData(const char* name)
{
    QFile file(::test::sourceDir() + u"/src/features/classroom/testdata/"_qs + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

class ClassroomReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The section on the next line is filed under this same profile id; change both together.
        data.active = u"t"_qs;
        data.sections[{u"t"_qs, ClassroomStore::kSection}] = parseJson(reportTestData("classroom_section.json"));
        const ClassroomStore store(data);
        students = test::wait(store.roster());
        halaqat = test::wait(store.halaqat());
        assignments = test::wait(store.assignmentsIssued());
        submissions = test::wait(store.submissions());
        grades = test::wait(store.grades());
    }
    void TearDown() override { test::drain(); }

    std::vector<StudentReport> build(std::optional<QString> group = {}) const
    {
        return ClassroomReport::build(assignments, grades, group, halaqat, students, submissions);
    }

    // The export writes local times, so without a fixed zone its dates would change with the
    // machine. Declared first, it is set before the other members are made and undone after they
    // are gone.
    test::ScopedTimeZone zone{"Asia/Riyadh"};
    test::FakeToolData data;
    std::vector<RosterStudent> students;
    std::vector<Halaqa> halaqat;
    std::vector<Assignment> assignments;
    std::vector<Submission> submissions;
    std::vector<Grade> grades;
};

TEST_F(ClassroomReportTest, FiguresComeFromTheLatestSubmission)
{
    const std::vector<StudentReport> reports = build();
    ASSERT_EQ(reports.size(), 3u);
    const StudentReport& ali = reports[0];
    // The older submission, with more sessions and every assignment done, does not count.
    EXPECT_EQ(ali.issuedCount, 3);
    EXPECT_EQ(ali.doneCount, 2);
    // 200 / 3 is 66.67, rounded up.
    EXPECT_EQ(ali.completionPercent(), 67);
    EXPECT_EQ(ali.sessionCount, 2);
    EXPECT_EQ(ali.sessionAverage, 86);
    EXPECT_EQ(ali.gradeAverage, 88);
    EXPECT_EQ(ali.pagesLast7Days, 12);
    // More words than this are cut off; the first is the one missed most often.
    ASSERT_EQ(ali.worstWords.size(), 5u);
    EXPECT_EQ(ali.worstWords[0].t, u"w6");
    const StudentReport& bilal = reports[1];
    EXPECT_EQ(bilal.issuedCount, 1);
    // This student was given one assignment and sent nothing, so there is no date and the weekly
    // pages are unknown, not 0.
    EXPECT_EQ(bilal.completionPercent(), 0);
    EXPECT_FALSE(bilal.lastActivity());
    EXPECT_FALSE(bilal.pagesLast7Days);
    // A group that no longer exists reads as none.
    EXPECT_EQ(reports[2].halaqaName, u"");

    ASSERT_EQ(build(u"h1"_qs).size(), 1u);
    EXPECT_TRUE(build(u"h2"_qs).empty());
}

TEST_F(ClassroomReportTest, TheCsvIsTheFixtureByteForByteAndPythonReadsIt)
{
    const QByteArray csv = ClassroomReport::toCsv(build()).toUtf8();
    const QByteArray fixture = reportTestData("classroom_report.csv");
    // Compared as bytes, so a change in the leading mark, the quoting or the line ends fails here
    // too.
    EXPECT_EQ(csv, fixture) << csv.toStdString();

    const QString python = QStandardPaths::findExecutable(u"python3"_qs);
    ASSERT_FALSE(python.isEmpty()) << "python3 is needed";
    test::TempDir dir;
    dir.write(u"report.csv"_qs, csv);
    QProcess process;
    // A CSV reader independent of the writer. The utf-8-sig codec takes off the leading mark,
    // which would otherwise stick to the first heading, and the empty newline leaves the line ends
    // to the csv module.
    process.start(python, {u"-c"_qs, u"import csv, json, sys\n"
                                     u"with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                                     u"    rows = list(csv.reader(f))\n"
                                     u"print(json.dumps(rows))\n"_qs,
                           dir.path(u"report.csv"_qs)});
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const Json rows = parseJson(process.readAllStandardOutput().trimmed());
    // The headings and three students.
    ASSERT_EQ(rows.size(), 4u);
    for (const Json& row : rows)
        EXPECT_EQ(row.size(), 11u);
    EXPECT_EQ(rows[0][0], "student");
    // The doubled quotes come back as single ones.
    EXPECT_EQ(rows[1][0], "Ali \"the\" Reader");
    EXPECT_EQ(rows[1][1], halaqat[0].name.toStdString());
    EXPECT_EQ(rows[1][8], "2025-03-01T14:05:09.120");
    // Counts fall from 5 to 1. The second word has no text, so its numbers name it.
    EXPECT_EQ(rows[1][10], "w6(5) 2:255:3(4) w4(3) word1(2) w3(1)");
    EXPECT_EQ(rows[2][9], "");
    // The comma lies inside the quotes and does not start a new cell.
    EXPECT_EQ(rows[3][0], "Carim, Jr");
}

} // namespace
} // namespace zorva
