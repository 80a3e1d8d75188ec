#pragma once
// A disk that fills up: while a FullDisk lives, writes past `limit` bytes of any
// file this process writes fail (EFBIG, as ENOSPC would on a full disk) instead of
// ending the process.

#include <sys/resource.h>

#include <csignal>

namespace zorva::test {

class FullDisk {
public:
    explicit FullDisk(rlim_t limit)
    {
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit small = m_old;
        small.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_signal);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit m_old{};
    void (*m_signal)(int) = nullptr;
};

} // namespace zorva::test
