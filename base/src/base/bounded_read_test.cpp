#include "base/bounded_read.h"

#include "base/atomic_file.h"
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
#include <optional>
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

// Should a pipe at the path be opened for reading, this writer answers it with bytes
// no case expects, so an open that waited fails rather than hanging.
class PlantedPipeWriter {
public:
    explicit PlantedPipeWriter(const QString& path)
        : m_thread([this, name = QFile::encodeName(path)] {
              sigset_t pipeSignal;
              sigemptyset(&pipeSignal);
              sigaddset(&pipeSignal, SIGPIPE);
              pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
              while (!m_done) {
                  // Followed, to reach a pipe behind a link too.
                  const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
                  if (fd >= 0) {
                      struct stat info {};
                      const bool fifo = ::fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode);
                      if (fifo)
                          (void)!::write(fd, kPlanted, sizeof kPlanted - 1);
                      ::close(fd);
                      if (fifo)
                          return;
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
          })
    {
    }
    ~PlantedPipeWriter()
    {
        m_done = true;
        m_thread.join();
    }
    PlantedPipeWriter(const PlantedPipeWriter&) = delete;
    PlantedPipeWriter& operator=(const PlantedPipeWriter&) = delete;

    static constexpr char kPlanted[] = "planted";

private:
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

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
        std::optional<PlantedPipeWriter> writer;
        writer.emplace(path);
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
        writer.reset();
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

// What the program keeps and reads back whole (feeds, thumbnails, progress files) is
// read only when a plain file of at most the cap is there: a pipe planted in its place
// would have held the reader, and a link would have read what it names.
TEST(ReadWholeFileTest, ReadsOnlyAPlainFileWithinTheCap)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("kept"));
    const QString foreign = dir.filePath(QStringLiteral("elsewhere"));
    {
        QFile out(foreign);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("not the program's");
    }
    const struct {
        const char* name;
        std::function<void()> put;
        std::optional<QByteArray> read;
    } cases[] = {
        {"a regular file",
         [&] {
             QFile out(path);
             ASSERT_TRUE(out.open(QIODevice::WriteOnly));
             out.write(pattern(70'000));
         },
         pattern(70'000)},
        {"a file at the cap",
         [&] {
             QFile out(path);
             ASSERT_TRUE(out.open(QIODevice::WriteOnly));
             ASSERT_TRUE(out.resize(kWholeFileCap));
         },
         QByteArray(kWholeFileCap, '\0')},
        {"a file past the cap",
         [&] {
             QFile out(path);
             ASSERT_TRUE(out.open(QIODevice::WriteOnly));
             ASSERT_TRUE(out.resize(kWholeFileCap + 1));
         },
         std::nullopt},
        {"nothing", [] {}, std::nullopt},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }, std::nullopt},
        {"a link to a file elsewhere", [&] { ASSERT_TRUE(QFile::link(foreign, path)); }, std::nullopt},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(path)); }, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        QDir(path).removeRecursively();
        c.put();
        std::optional<QByteArray> read;
        {
            PlantedPipeWriter writer(path);
            read = readWholeFile(path);
        }
        EXPECT_EQ(read.has_value(), c.read.has_value());
        if (read && c.read)
            EXPECT_TRUE(*read == *c.read) << read->size() << " bytes";
    }
}

// A pipe is told from its place and never opened, not even without waiting: an open
// for reading lets a writer that waits on the pipe go on (and, in a test, lets a
// watcher think the code under test read it).
TEST(OpenStoredFileTest, APipeIsToldFromItsPlaceAndNeverOpened)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const QString link = dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(path, link));
    const struct {
        const char* name;
        std::function<void()> look;
    } looks[] = {
        {"a stored read", [&] { EXPECT_EQ(readStoredFile(path, 100).kind, StoredRead::Kind::NotRegular); }},
        {"a stored open", [&] { EXPECT_THROW(openStoredFile(path), FileSystemError); }},
        {"an open that follows links", [&] { EXPECT_THROW(openStoredFile(link, Links::Followed), FileSystemError); }},
    };
    for (const auto& l : looks) {
        SCOPED_TRACE(l.name);
        // A writer waits on the pipe until a reader opens it.
        std::atomic<bool> through{false};
        std::thread writer([&] {
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
            through = true;
            if (fd >= 0)
                ::close(fd);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        l.look();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(through) << "the pipe was opened";
        // The test's own reader lets the writer end.
        const int release = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        writer.join();
        if (release >= 0)
            ::close(release);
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
