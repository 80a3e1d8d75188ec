/*
 * Tests DiskSpace at three levels: the parser on literal df output, freeBytes() with a shell
 * script in place of df, and freeBytes() with the system's own df. The script writes its arguments
 * to a file beside itself, which lets a test see exactly what the process received.
 */
#include "platform/disk_space.h"

#include "support/temp_dir.h"
#include "support/wait.h"

#include <QFile>
#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::TempDir;

// A stand-in df: notes its arguments, prints `output` and exits with `code`.
QString fakeDf(const TempDir& dir, const QByteArray& output, int code = 0)
{
    // The quoted 'OUT' keeps the shell from expanding anything in the output. The output must be
    // empty or end in a newline, or the closing OUT would not stand on its own line.
    const QString script = dir.write(QStringLiteral("bin/df"),
                                     "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args\"\ncat <<'OUT'\n"
                                         + output + "OUT\nexit " + QByteArray::number(code) + "\n");
    // Without the execute permission QProcess could not start the script.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return script;
}

const QByteArray kHeader = "Filesystem     1024-blocks      Used Available Capacity Mounted on\n";

TEST(DiskSpaceTest, ParsesTheDataLine)
{
    struct Case {
        const char* name;
        QByteArray output;
        std::optional<qint64> bytes;
    };
    // The third number counts, in blocks of 1024 bytes: 40960 gives 41,943,040. The parser wants
    // exactly two non-blank lines, header and data, and a number beyond qint64 fails in
    // toLongLong().
    const Case cases[] = {
        {"plain", kHeader + "/dev/sda1 102400 51200 40960 56% /\n", 40960 * 1024LL},
        {"spaces in the mount point and blank lines",
         "\n" + kHeader + "  \n/dev/sdb1   500   100   400   20% /media/my disk   \n\n", 400 * 1024LL},
        {"large volume", kHeader + "tank 9000000000 1 8000000000 1% /tank\n", 8'000'000'000LL * 1024},
        {"header only", kHeader, std::nullopt},
        {"two data lines", kHeader + "a 1 1 1 1% /\nb 2 2 2 2% /b\n", std::nullopt},
        {"no percent", kHeader + "/dev/sda1 100 50 40 56 /\n", std::nullopt},
        {"no mount point", kHeader + "/dev/sda1 100 50 40 56%\n", std::nullopt},
        {"too large to count", kHeader + "x 1 1 99999999999999999999 1% /\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DiskSpace::parseDfOutput(c.output), c.bytes) << c.name;
}

TEST(DiskSpaceTest, MeasuresTheNearestExistingParentWithoutAShell)
{
    TempDir dir;
    const QString df = fakeDf(dir, kHeader + "/dev/x 1000 10 990 1% /\n");
    // A quote and a $ in the name reach df untouched: no shell reads them.
    const QString existing = dir.path(QStringLiteral("it's $HOME"));
    QDir().mkpath(existing);
    // The last three folders do not exist, so the path climbs to the existing one; 990 blocks make
    // 1,013,760 bytes.
    const auto bytes = test::wait(DiskSpace(df).freeBytes(existing + QStringLiteral("/not/yet/there")));
    EXPECT_EQ(bytes, 990 * 1024LL);
    EXPECT_EQ(dir.read(QStringLiteral("bin/args")), "-P\n-k\n" + existing.toUtf8() + "\n");
}

TEST(DiskSpaceTest, FailuresAnswerNothing)
{
    TempDir dir;
    // The output is well formed here, so the exit code alone makes the answer empty.
    EXPECT_EQ(test::wait(DiskSpace(fakeDf(dir, kHeader + "/dev/x 1 1 1 1% /\n", 1)).freeBytes(dir.path())),
              std::nullopt);
    EXPECT_EQ(test::wait(DiskSpace(dir.path(QStringLiteral("no-such-df"))).freeBytes(dir.path())), std::nullopt);
    EXPECT_EQ(test::wait(DiskSpace(fakeDf(dir, "garbage\n")).freeBytes(dir.path())), std::nullopt);
}

TEST(DiskSpaceTest, RealDfMeasuresATemporaryFolder)
{
    TempDir dir;
    const auto bytes = test::wait(DiskSpace().freeBytes(dir.path(QStringLiteral("a/b"))));
    ASSERT_TRUE(bytes.has_value());
    EXPECT_GT(*bytes, 0);
    // df -k counts whole blocks of 1024 bytes.
    EXPECT_EQ(*bytes % 1024, 0);
}

TEST(DiskSpaceTest, ExistingFolderClimbsToTheRoot)
{
    EXPECT_EQ(DiskSpace::existingFolder(QStringLiteral("/definitely/not/here")), QStringLiteral("/"));
    TempDir dir;
    // The path is cleaned before the climb, so "x/.." drops out although x does not exist.
    EXPECT_EQ(DiskSpace::existingFolder(dir.path(QStringLiteral("x/../y/z"))), dir.path());
}

} // namespace
} // namespace zorva
