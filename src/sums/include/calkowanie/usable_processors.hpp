// How many processors this process may run on.
#pragma once

namespace calkowanie {

// The processors in the process's affinity mask (taskset, cgroup cpusets, a
// Windows job or `start /affinity`), which may be fewer than the machine
// has; threads beyond it only take turns on the same cores.  Falls back to
// std::thread::hardware_concurrency() where the mask cannot be read, and is
// never below 1.
unsigned usable_processors();

}  // namespace calkowanie
