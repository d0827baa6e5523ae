// Preloaded into the program by plot_signal_test.py: a signal arrives just
// after the picture is written and before it replaces the target, the moment
// when a new file stands beside the target.
#include <dlfcn.h>

#include <csignal>
#include <cstdlib>

extern "C" int rename(const char* from, const char* to)
{
    if (const char* signal_number = std::getenv("CALKOWANIE_RAISE_BEFORE_RENAME")) {
        std::raise(std::atoi(signal_number));
    }
    using rename_function = int (*)(const char*, const char*);
    static const auto real = reinterpret_cast<rename_function>(dlsym(RTLD_NEXT, "rename"));
    return real(from, to);
}
