// The address-space limit of this process set to what it has mapped now
// plus `room` bytes, and restored when the object goes: a reader that asks
// for more than the data in front of it can justify fails at once, where
// the machine would otherwise pay for it.
#pragma once

#include "support/process_memory.h"

#include <cstdint>

#include <sys/resource.h>

namespace vemo {
namespace test {

class CAddressSpaceLimit {
public:
    explicit CAddressSpaceLimit(uint64_t room)
    {
        ok = ::getrlimit(RLIMIT_AS, &m_saved) == 0;
        const qint64 mapped = processStatusBytes("VmSize");
        if (!ok || mapped <= 0) {
            ok = false;
            return;
        }
        struct rlimit limit = m_saved;
        limit.rlim_cur = rlim_t(uint64_t(mapped) + room);
        ok = m_saved.rlim_max == RLIM_INFINITY || limit.rlim_cur <= m_saved.rlim_max;
        ok = ok && ::setrlimit(RLIMIT_AS, &limit) == 0;
    }
    ~CAddressSpaceLimit() { (void)::setrlimit(RLIMIT_AS, &m_saved); }
    CAddressSpaceLimit(const CAddressSpaceLimit&) = delete;
    CAddressSpaceLimit& operator=(const CAddressSpaceLimit&) = delete;
    bool ok = false;

private:
    struct rlimit m_saved {};
};

} // namespace test
} // namespace vemo
