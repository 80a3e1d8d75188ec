#include "base/bounded_read.h"

#include "base/file_system_error.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorva {
namespace {

QByteArray pattern(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

TEST(ReadAtMostTest, ReadsTheFileUpToTheLimitWithRoomOnlyForWhatItHolds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr qint64 kCap = 16 * 1024 * 1024;
    struct Case {
        const char* name;
        qint64 size;
        qint64 limit;
        qint64 expected;
    };
    const Case cases[] = {
        {"empty", 0, kCap + 1, 0},
        {"small", 300, kCap + 1, 300},
        {"past the first room", 100'000, kCap + 1, 100'000},
        {"at the limit", 5000, 5000, 5000},
        {"longer than the limit", 5001, 5000, 5000},
        {"much longer than the limit", 3'000'000, 70'000, 70'000},
        {"no limit", 10, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(dir.filePath(QString::fromLatin1(c.name)));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.write(pattern(c.size));
        file.seek(0);
        const QByteArray bytes = readAtMost(file, c.limit);
        EXPECT_EQ(bytes, pattern(c.expected));
        // The cap is a bound, not what is set aside for a small file.
        EXPECT_LE(bytes.capacity(), std::max<qint64>(c.expected + 64 * 1024, 64 * 1024));
    }
}

// A device whose size is wrong, as a file that grows after it was measured, or one
// of /proc that says it holds nothing.
class MisstatedDevice : public QIODevice {
public:
    MisstatedDevice(QByteArray bytes, qint64 claimed) : m_bytes(std::move(bytes)), m_claimed(claimed)
    {
        open(QIODevice::ReadOnly);
    }
    qint64 size() const override { return m_claimed; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 count = std::min(maxSize, qint64(m_bytes.size()) - m_at);
        std::memcpy(data, m_bytes.constData() + m_at, size_t(count));
        m_at += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_claimed;
    qint64 m_at = 0;
};

TEST(ReadAtMostTest, ADeviceThatHoldsMoreThanItsSizeIsReadToItsEndOrTheLimit)
{
    struct Case {
        const char* name;
        qint64 claimed;
        qint64 limit;
        qint64 expected;
    };
    const Case cases[] = {
        {"says nothing", 0, 1'000'000, 200'000},
        {"says less", 1000, 1'000'000, 200'000},
        {"says less, limit between", 1000, 150'001, 150'001},
        {"says more", 900'000, 1'000'000, 200'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MisstatedDevice device(pattern(200'000), c.claimed);
        EXPECT_EQ(readAtMost(device, c.limit), pattern(c.expected));
    }
}

TEST(ReadAtMostTest, ReadsFromTheDevicesPosition)
{
    QBuffer buffer;
    buffer.setData(pattern(40'000));
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    ASSERT_TRUE(buffer.seek(30'000));
    EXPECT_EQ(readAtMost(buffer, 50'000), pattern(40'000).mid(30'000));
}

// Only a regular file at the path is opened; a pipe (which a plain open would wait
// on until a writer came), a link to a file elsewhere, a folder or nothing at all
// throw, telling which, and none of them is read.
TEST(OpenStoredFileTest, OpensOnlyARegularFileAndNeverWaitsOnAPipe)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("stored"));
    const QString foreign = dir.filePath(QStringLiteral("foreign"));
    {
        QFile out(foreign);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("planted");
    }
    const struct {
        const char* name;
        std::function<void()> put;
        int osError; // 0: opened
        Links links = Links::Refused;
    } cases[] = {
        {"a regular file",
         [&] {
             QFile out(path);
             ASSERT_TRUE(out.open(QIODevice::WriteOnly));
             out.write(pattern(100'000));
         },
         0},
        {"an empty file",
         [&] {
             QFile out(path);
             ASSERT_TRUE(out.open(QIODevice::WriteOnly));
         },
         0},
        {"nothing", [] {}, ENOENT},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }, ENODEV},
        {"a link to a file elsewhere", [&] { ASSERT_TRUE(QFile::link(foreign, path)); }, ELOOP},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(path)); }, ENODEV},
        {"a link followed to a file", [&] { ASSERT_TRUE(QFile::link(foreign, path)); }, 0, Links::Followed},
        {"a link followed to a pipe",
         [&] {
             ASSERT_EQ(::mkfifo(QFile::encodeName(foreign + QStringLiteral(".pipe")).constData(), 0600), 0);
             ASSERT_TRUE(QFile::link(foreign + QStringLiteral(".pipe"), path));
         },
         ENODEV, Links::Followed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        QDir(path).removeRecursively();
        c.put();
        // Should the pipe be opened for reading, a writer answers it with bytes no
        // case expects, so an open that waited fails rather than hanging.
        std::atomic<bool> done{false};
        std::thread writer([&] {
            sigset_t pipeSignal;
            sigemptyset(&pipeSignal);
            sigaddset(&pipeSignal, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
            while (!done) {
                // Followed, to reach a pipe behind a link too.
                const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    struct stat info {};
                    const bool fifo = ::fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode);
                    if (fifo)
                        (void)!::write(fd, "planted", 7);
                    ::close(fd);
                    if (fifo)
                        return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        int thrown = 0;
        QByteArray bytes;
        try {
            const std::unique_ptr<QFile> file = openStoredFile(path, c.links);
            ASSERT_NE(file, nullptr);
            EXPECT_TRUE(file->isOpen());
            bytes = file->readAll();
        } catch (const FileSystemError& error) {
            thrown = error.osError();
            EXPECT_EQ(error.path(), path);
        }
        done = true;
        writer.join();
        EXPECT_EQ(thrown, c.osError);
        if (c.links == Links::Refused)
            EXPECT_NE(bytes, QByteArray("planted"));
        if (c.osError == 0) {
            QFile in(path);
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            EXPECT_EQ(bytes, in.readAll());
        }
    }
}

// The file handed back reads as a plain file does: blocking, seekable, to its end.
TEST(OpenStoredFileTest, TheOpenedFileSeeksAndReadsAsUsual)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("stored"));
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(pattern(300'000));
    }
    const std::unique_ptr<QFile> file = openStoredFile(path);
    EXPECT_EQ(file->size(), 300'000);
    EXPECT_FALSE(file->isSequential());
    ASSERT_TRUE(file->seek(250'000));
    EXPECT_EQ(file->readAll(), pattern(300'000).mid(250'000));
    EXPECT_EQ(::fcntl(file->handle(), F_GETFL) & O_NONBLOCK, 0);
}

} // namespace
} // namespace zorva
