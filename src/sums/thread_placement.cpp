/*
 * Records the processors allowed at construction, then lets a thread run on that set minus one.
 * Each avoid() starts again from the recorded set, so a later call replaces the earlier exclusion
 * instead of adding to it. On other systems nothing is recorded or changed.
 */
#include "thread_placement.hpp"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace calkowanie {

#if defined(__linux__)

thread_placement::thread_placement()
{
    CPU_ZERO(&allowed_);
    known_ = sched_getaffinity(0, sizeof allowed_, &allowed_) == 0;
}

int thread_placement::current()
{
    return sched_getcpu();
}

void thread_placement::avoid(int processor) const
{
    // Also catches the -1 that current() gives when sched_getcpu() fails.
    if (!known_ || processor < 0 || processor >= CPU_SETSIZE) {
        return;
    }
    cpu_set_t others = allowed_;
    CPU_CLR(processor, &others);
    if (CPU_COUNT(&others) != 0) {
        // A failure leaves the thread where it was, which is only slower.
        sched_setaffinity(0, sizeof others, &others);
    }
}

#elif defined(_WIN32)

thread_placement::thread_placement()
{
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) != 0) {
        allowed_ = process;
    }
}

int thread_placement::current()
{
    return static_cast<int>(GetCurrentProcessorNumber());
}

void thread_placement::avoid(int processor) const
{
    if (processor < 0 || processor >= 64) {
        return;
    }
    // Allowed 0b1011 without processor 1 leaves 0b1001; a mask that could not be read stays 0, so
    // the thread is left alone.
    const unsigned long long others = allowed_ & ~(1ULL << processor);
    if (others != 0) {
        SetThreadAffinityMask(GetCurrentThread(), static_cast<DWORD_PTR>(others));
    }
}

#else

thread_placement::thread_placement() = default;

int thread_placement::current()
{
    return -1;
}

void thread_placement::avoid(int) const {}

#endif

}  // namespace calkowanie
