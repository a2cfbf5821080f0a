#pragma once
// CPU seconds by a POSIX clock: CLOCK_PROCESS_CPUTIME_ID counts every thread of the process (work
// spread over workers, or done by a library's own threads), CLOCK_THREAD_CPUTIME_ID the calling
// thread alone. On a shared machine the wall clock says little; these say what the work cost.
#include <ctime>

namespace zelo::bench {

inline double cpuSekunden(clockid_t uhr = CLOCK_PROCESS_CPUTIME_ID)
{
    timespec t{};
    clock_gettime(uhr, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

}  // namespace zelo::bench
