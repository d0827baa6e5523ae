/*
 * Counts the processors this program may run on, taking the affinity mask before the machine's
 * total, since a restricted process can use fewer than exist. The answer is at least 1.
 */
#include "calkowanie/usable_processors.hpp"

#include <thread>

#if defined(_WIN32)
#include <windows.h>
#elif defined(__linux__)
#include <sched.h>
#endif

namespace calkowanie {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)

// WebAssembly built without threads runs on its one thread, however many
// processors the browser's machine has.
unsigned usable_processors()
{
    return 1;
}

#else

namespace {

unsigned from_affinity_mask()
{
#if defined(_WIN32)
    DWORD_PTR process_mask = 0;
    DWORD_PTR system_mask = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask) == 0) {
        return 0;
    }
    unsigned count = 0;
    // Each pass clears the lowest set bit: 0b1011 becomes 0b1010, then 0b1000, then 0, which
    // counts 3.
    for (; process_mask != 0; process_mask &= process_mask - 1) {
        ++count;
    }
    return count;
#elif defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) {
        return 0;
    }
    return static_cast<unsigned>(CPU_COUNT(&set));
#else
    return 0;
#endif
}

}  // namespace

unsigned usable_processors()
{
    unsigned count = from_affinity_mask();
    // Zero means the mask gave no answer; hardware_concurrency() may return 0 too, hence the floor
    // below.
    if (count == 0) {
        count = std::thread::hardware_concurrency();
    }
    return count == 0 ? 1 : count;
}

#endif

}  // namespace calkowanie
