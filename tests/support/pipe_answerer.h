#pragma once
// Stands in for a writer that never comes: should the pipe at `path` be opened
// for reading, it is answered with bytes that are not the file's, so a reader that
// waited on it goes on and is caught taking them rather than holding the test.
// The path may still hold something else when it starts (a test that puts the
// pipe there later, while the code under test runs): until a pipe is there, it
// only looks.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorva::test {

class PipeAnswerer {
public:
    explicit PipeAnswerer(QString path, QByteArray planted = QByteArrayLiteral("planted bytes"))
        : m_path(std::move(path)), m_planted(std::move(planted)), m_thread([this] { run(); })
    {
    }
    PipeAnswerer(const PipeAnswerer&) = delete;
    PipeAnswerer& operator=(const PipeAnswerer&) = delete;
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
                    (void)!::write(fd, m_planted.constData(), size_t(m_planted.size()));
                }
                ::close(fd);
                if (fifo)
                    return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    QString m_path;
    QByteArray m_planted;
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_readerCame{false};
    std::thread m_thread;
};

} // namespace zorva::test
