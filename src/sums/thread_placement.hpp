// Which processor a thread runs on, and keeping a thread off one of them.
//
// Two threads of a run on one processor only take turns, and the system does
// not always split them: with the other processors busy (another program, a
// spinning thread), moving one of the pair over would leave the count of
// threads on each as uneven as before, so the pair stays together.  A helper
// that finds itself on the calling thread's processor moves off it.
#pragma once

#if defined(__linux__)
#include <sched.h>
#endif

namespace calkowanie {

class thread_placement {
public:
    // The processors the calling thread may run on now.
    thread_placement();

    // The processor the calling thread is on, or -1 where the system does
    // not tell.
    static int current();

    // Lets the calling thread run on the processors it could at
    // construction, except `processor`.  Nothing happens where there is no
    // other, or where the system does not allow it.
    void avoid(int processor) const;

private:
#if defined(__linux__)
    cpu_set_t allowed_;
    bool known_ = false;
#elif defined(_WIN32)
    unsigned long long allowed_ = 0;
#endif
};

}  // namespace calkowanie
