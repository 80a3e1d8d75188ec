// What stands at a stored file's place and is no file of its own (a pipe, a link
// to a file elsewhere, a folder) is never taken as the file's content by the
// readers of installed content and of items offered to the network: each treats
// it as it treats a file it cannot read, and none waits on the pipe.

#include "content/content_registry.h"
#include "content/content_root.h"
#include "features/lan/lan_item.h"
#include "support/pack_builder.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorva {
namespace {

constexpr char kPlanted[] = "planted bytes";

// Stands in for a writer that never comes: should the pipe at `path` be opened
// for reading, it is answered with bytes that are not the file's, so a reader that
// waited on it goes on and is caught taking them rather than holding the test.
class PipeAnswerer {
public:
    explicit PipeAnswerer(QString path) : m_path(std::move(path)), m_thread([this] { run(); }) {}
    // Joins the writer, then tells whether the pipe was opened for reading: the
    // writer's open gets through only while a reader holds the pipe.
    bool stopAndTellWhetherAReaderCame()
    {
        m_done = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_readerCame;
    }
    ~PipeAnswerer() { stopAndTellWhetherAReaderCame(); }

private:
    void run()
    {
        // A reader that closes first must not end the test with SIGPIPE.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        while (!m_done) {
            const int fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW);
            if (fd >= 0) {
                struct stat info {};
                const bool fifo = ::fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode);
                if (fifo) {
                    m_readerCame = true;
                    (void)!::write(fd, kPlanted, sizeof kPlanted - 1);
                }
                ::close(fd);
                if (fifo)
                    return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    QString m_path;
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_readerCame{false};
    std::thread m_thread;
};

TEST(StoredPlaceTest, APipeALinkOrAFolderAtAStoredFileIsNeverTakenAsItsContent)
{
    test::TempDir dir;
    const ContentPaths paths = ContentPaths::under(dir.path(QStringLiteral("user")), dir.path(QStringLiteral("machine")));
    ContentRegistry registry{paths};
    ContentRoot root{paths, registry, test::TestKeyPair::generate().publicHex, dir.path(QStringLiteral("assets"))};
    const QString foreign = dir.write(QStringLiteral("elsewhere/foreign"), kPlanted);
    const QString packFolder = paths.packDir(QStringLiteral("quran.a"));

    const struct {
        const char* name;
        QString path;
        std::function<void()> expectNotTaken;
        // A file the person picked may be a link of theirs, followed to a plain file.
        bool followsLinks = false;
    } sites[] = {
        {"an installed content file", QDir(packFolder).filePath(QStringLiteral("text/a.json")),
         [&] {
             EXPECT_EQ(root.readBytes(FileContent{QDir(packFolder).filePath(QStringLiteral("text/a.json"))}),
                       std::nullopt);
         }},
        {"an installed pack's manifest", QDir(packFolder).filePath(QLatin1String(ContentRegistry::kManifestFile)),
         [&] {
             dir.write(QDir(packFolder).filePath(QLatin1String(ContentRegistry::kInstalledMarker)), "");
             test::wait(registry.scan());
             EXPECT_TRUE(registry.installed().isEmpty());
             const QString reason = registry.rejected().value(QStringLiteral("quran.a"));
             EXPECT_TRUE(reason.startsWith(QStringLiteral("could not read the manifest: "))) << reason.toStdString();
         }},
        {"a file offered to the network", dir.path(QStringLiteral("lan/offer.zip")),
         [&] {
             EXPECT_THROW(test::wait(LanItem::fromFile(dir.path(QStringLiteral("lan/offer.zip")), LanItemKind::pack,
                                                       std::nullopt)),
                          std::runtime_error);
         },
         true},
    };
    const struct {
        const char* name;
        std::function<void(const QString&)> put;
        bool isLink = false;
    } places[] = {
        {"a pipe", [](const QString& at) { ASSERT_EQ(::mkfifo(QFile::encodeName(at).constData(), 0600), 0); }},
        {"a link to a file elsewhere", [&](const QString& at) { ASSERT_TRUE(QFile::link(foreign, at)); }, true},
        {"a folder", [](const QString& at) { ASSERT_TRUE(QDir().mkpath(at)); }},
    };
    for (const auto& site : sites) {
        for (const auto& place : places) {
            if (site.followsLinks && place.isLink)
                continue;
            SCOPED_TRACE(std::string(site.name) + " is " + place.name);
            QDir(packFolder).removeRecursively();
            QDir(dir.path(QStringLiteral("lan"))).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(QFileInfo(site.path).absolutePath()));
            place.put(site.path);
            PipeAnswerer answerer(site.path);
            site.expectNotTaken();
            EXPECT_FALSE(answerer.stopAndTellWhetherAReaderCame()) << "the pipe was opened for reading";
        }
    }
}

} // namespace
} // namespace zorva
