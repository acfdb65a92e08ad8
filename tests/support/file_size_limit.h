// A cap on the size of files this process writes, for as long as the object
// lives: writing past it fails with EFBIG, as a full disk would.
#pragma once

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <csignal>

class CFileSizeLimit {
public:
    explicit CFileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        m_ok = ::getrlimit(RLIMIT_FSIZE, &m_old) == 0;
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_ok = m_ok && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~CFileSizeLimit()
    {
        (void)::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    CFileSizeLimit(const CFileSizeLimit&) = delete;
    CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;
    bool ok() const { return m_ok; }

private:
    rlimit m_old {};
    void (*m_oldHandler)(int) = nullptr;
    bool m_ok = false;
};

// What run returns when it runs with files capped at bytes, a full disk.
template <typename TRun>
auto onAFullDisk(rlim_t bytes, TRun run)
{
    CFileSizeLimit limit(bytes);
    EXPECT_TRUE(limit.ok()) << "the file size cap could not be set";
    return run();
}
